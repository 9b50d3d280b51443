// The track mixer as the user sees it, on the 16 tracks of a song imported from a MIDI file
// (each with its own channel, volume, pan and effect sends): saved as a PNG, and the same pixels
// on a private Xvfb.
#include "mixer.h"

#include "smf_bytes.h"
#include "windows_program.h"

#include "display/headless.h"
#include "display/x11.h"
#include "user/screen.h"
#include "differing_pixels.h"
#include "xvfb.h"

#include <editors.h>
#include <services.h>

#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using platform::display::Image;

std::string OutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

// A tempo track and 16 tracks, one per channel: a name, the channel's set-up controllers and a
// note.
Bytes SixteenTrackFile() {
  const char* const aszNames[16] = {"Piano", "Bass", "Drums", "Strings", "Brass", "Organ", "Guitar", "Choir",
                                    "Flute", "Harp", "Synth", "Pad", "Lead", "Bells", "Cello", "Sax"};
  Bytes stFile = Header(1, 17, 480) + Track(Bytes{0x00} + Meta(0x51, {0x07, 0xA1, 0x20}) + END_OF_TRACK);
  for (BYTE c = 0; c < 16; ++c) {
    const BYTE cStatus = static_cast<BYTE>(0xB0 | c);
    const Bytes stSetup = Bytes{0x00, cStatus, 7, static_cast<BYTE>(40 + c * 5)} + Bytes{0x00, cStatus, 10, static_cast<BYTE>(c * 8)} +
                          Bytes{0x00, cStatus, 91, static_cast<BYTE>(127 - c * 6)} + Bytes{0x00, cStatus, 93, static_cast<BYTE>(c * 4)};
    const Bytes stNote = Bytes{0x00, static_cast<BYTE>(0x90 | c), 60, 100} + VarLen(480) + Bytes{static_cast<BYTE>(0x80 | c), 60, 64};
    stFile = stFile + Track(Bytes{0x00} + Meta(0x03, Text(aszNames[c])) + stSetup + stNote + END_OF_TRACK);
  }
  return stFile;
}

std::optional<Image> ShownMixer(const std::string& sPng) {
  FreeSong();
  NewSong();
  std::optional<Image> stShown;
  if (!ImportBytes(SixteenTrackFile())) return stShown;
  StartFrame();
  MoveWindow(stWindows.hFrame, 0, 0, 800, 480, TRUE);
  RECT rc{};
  GetClientRect(stWindows.hFrame, &rc);
  MoveWindow(hMDIClient, 0, 0, rc.right, rc.bottom, TRUE);
  MDICREATESTRUCT mcs{"TVMixerWClass", "Track Mixer", hInst, 0, 0, rc.right, 320, 0, 0};
  SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  DispatchWaiting();
  stTracks[2].bPlay = 0;  // the drums muted
  stTracks[4].bSolo = 1;
  SendMessage(hTrackMixer, UM_SONGCHANGED, 0, 0);
  UpdateWindow(hTrackMixer);
  DispatchWaiting();
  stShown = platform::user::ShownPixels(hTrackMixer);
  EXPECT_TRUE(platform::screen::SaveWindowPng(hTrackMixer, OutputPath(sPng)));
  EndFrame();
  return stShown;
}

class MixerPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hControls_ = LoadLibrary("OVCTRL.dll");
    ASSERT_GE(hControls_, 32);
  }
  void TearDown() override {
    FreeSong();
    if (hControls_ >= 32) FreeLibrary(hControls_);
  }

 private:
  HINSTANCE hControls_ = 0;
};

TEST_F(MixerPictureTest, SixteenImportedTracksShowTheirStrips) {
  const std::optional<Image> stShown = ShownMixer("tivrel_track_mixer.png");
  ASSERT_TRUE(stShown);
  EXPECT_GT(stShown->width, 400);
  EXPECT_EQ(stTracks[15].cVolume, 115);  // the import gave the last track its volume
}

TEST_F(MixerPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  const std::optional<Image> stHeadless = ShownMixer("tivrel_track_mixer_headless.png");
  ASSERT_TRUE(stHeadless);
  auto stServer = platform::display::testing::XvfbServer::Start(96);
  ASSERT_TRUE(stServer) << "Xvfb would not start";
  platform::user::UseDisplay(platform::display::X11Backend::Open(stServer->DisplayName(), 1));
  const std::optional<Image> stX11 = ShownMixer("tivrel_track_mixer_x11.png");
  platform::user::UseDisplay(std::make_unique<platform::display::HeadlessBackend>());
  ASSERT_TRUE(stX11);
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  EXPECT_EQ(platform::display::testing::DifferingPixels(*stX11, *stHeadless), 0);
}

}  // namespace
