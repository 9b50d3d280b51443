// The track mixer as the user sees it, on the 16 tracks of a song imported from a MIDI file
// (each with its own channel, volume, pan and effect sends): saved as a PNG, and the same pixels
// on a private Xvfb.
#include "mixer.h"

#include "smf_bytes.h"
#include "window_pictures.h"
#include "windows_program.h"

#include "differing_pixels.h"
#include "user/screen.h"

#include "xvfb.h"

#include <editors.h>
#include <services.h>

#include <win16/controls.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::display::Image;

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
  const RECT rc = StartPictureFrame(800, 480);
  MDICREATESTRUCT mcs{"TVMixerWClass", "Track Mixer", hInst, 0, 0, rc.right, 320, 0, 0};
  SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  RestoreFromIcon(hTrackMixer);
  stTracks[2].bPlay = 0;  // the drums muted
  stTracks[4].bSolo = 1;
  SendMessage(hTrackMixer, UM_SONGCHANGED, 0, 0);
  stShown = SaveShownWindow(hTrackMixer, sPng);
  EndFrame();
  return stShown;
}

using MixerPictureTest = WindowPictureTest;

TEST_F(MixerPictureTest, SixteenImportedTracksShowTheirStrips) {
  const std::optional<Image> stShown = ShownMixer("tivrel_track_mixer.png");
  ASSERT_TRUE(stShown);
  EXPECT_GT(stShown->width, 400);
  EXPECT_EQ(stTracks[15].cVolume, 115);  // the import gave the last track its volume
}

TEST_F(MixerPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  ExpectSamePixelsOnXvfb("tivrel_track_mixer", ShownMixer);
}

Image Repainted() {
  InvalidateRect(hTrackMixer, nullptr, TRUE);
  UpdateWindow(hTrackMixer);
  DispatchWaiting();
  return platform::user::ShownPixels(hTrackMixer).value_or(Image{});
}

Image Scrolled(WORD wCode) {
  SendMessage(hTrackMixer, WM_HSCROLL, wCode, 0);
  UpdateWindow(hTrackMixer);
  DispatchWaiting();
  return platform::user::ShownPixels(hTrackMixer).value_or(Image{});
}

// A line scroll moves the strips' pixels and paints only the strip that comes into view: what
// it shows is what a whole repaint shows, either way.
TEST_F(MixerPictureTest, AStripScrolledIntoViewShowsWhatAWholeRepaintShows) {
  ASSERT_TRUE(ImportBytes(SixteenTrackFile()));
  const RECT rc = StartPictureFrame(640, 480);
  MDICREATESTRUCT mcs{"TVMixerWClass", "Track Mixer", hInst, 0, 0, rc.right, 320, 0, 0};
  SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  DispatchWaiting();
  const Image stAtStart = Repainted();
  const Image stRight = Scrolled(SB_LINERIGHT);
  EXPECT_EQ(platform::display::testing::DifferingPixels(stRight, Repainted()), 0);
  EXPECT_GT(platform::display::testing::DifferingPixels(stRight, stAtStart), 0);
  const Image stBack = Scrolled(SB_LINELEFT);
  EXPECT_EQ(platform::display::testing::DifferingPixels(stBack, stAtStart), 0);
  EndFrame();
}

}  // namespace
