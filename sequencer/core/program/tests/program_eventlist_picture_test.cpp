// The event list window over a track imported from a MIDI file, as a PNG, and the same pixels on
// a private X server as on the headless display.
#include "program_pictures.h"

#include "song.h"
#include "differing_pixels.h"
#include "xvfb_display.h"

#include <win16/menu.h>
#include <win16/screen.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace program_test;
using platform::display::Image;
using platform::display::testing::ShowOnXvfb;

// Appends one chunk: the kind, the size of the data as four bytes with the highest first, then the
// data. The size comes from the vector, so callers never count bytes. Exactly four characters of
// szKind are copied, without a terminator, so it must hold at least four.
void PutChunk(std::vector<unsigned char>& abFile, const char* szKind, const std::vector<unsigned char>& abData) {
  abFile.insert(abFile.end(), szKind, szKind + 4);
  const auto n = static_cast<unsigned>(abData.size());
  abFile.insert(abFile.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
  abFile.insert(abFile.end(), abData.begin(), abData.end());
}

// A tempo track and one track "Melody" of every kind the list shows: a program, controllers,
// a bend, key pressure, aftertouch and notes.
std::string WriteMelodyFile() {
  std::vector<unsigned char> abFile;
  // Format 1 with two tracks, at 0x01E0 = 480 ticks to the quarter note.
  PutChunk(abFile, "MThd", {0, 1, 0, 2, 0x01, 0xE0});
  // The tempo 0x07A120 is 500000 microseconds to the quarter, which is 120 beats a minute.
  PutChunk(abFile, "MTrk", {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0});
  // Every event starts with its delta time, here 0, so all of these fall on the first tick. The
  // bend's data 0, 0x40 is the centre position.
  std::vector<unsigned char> abTrack = {0, 0xFF, 0x03, 6, 'M', 'e', 'l', 'o', 'd', 'y', 0, 0xC0, 24, 0, 0xB0, 7, 100,
                                        0, 0xB0, 10, 64, 0, 0xE0, 0, 0x40, 0, 0xD0, 30, 0, 0xA0, 60, 40};
  for (int n = 0; n < 24; ++n) {
    // Steps of 5 modulo 17 keep the keys within 60 to 76: 60, 65, 70, 75, then 63. A key first
    // repeats at the eighteenth note.
    const auto cKey = static_cast<unsigned char>(60 + (n * 5) % 17);
    // The delta 0x81 0x70 is 1 * 128 + 112 = 240 ticks, an eighth note. The next note starts on
    // the tick where this one ends.
    abTrack.insert(abTrack.end(), {0, 0x90, cKey, static_cast<unsigned char>(60 + n), 0x81, 0x70, 0x80, cKey, 64});
  }
  abTrack.insert(abTrack.end(), {0, 0xE0, 0, 0, 0, 0xFF, 0x2F, 0});
  PutChunk(abFile, "MTrk", abTrack);
  const std::string sPath = TestDir() + "/melody.mid";
  std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char*>(abFile.data()), static_cast<std::streamsize>(abFile.size()));
  return sPath;
}

// Looks only at direct children of the MDI client. The 0 for no match lets callers poll it until
// the window has been created.
HWND FindEventList(HWND hClient) {
  for (HWND h = GetWindow(hClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char szClass[32] = "";
    GetClassName(h, szClass, sizeof szClass);
    if (std::strcmp(szClass, "TVEventWClass") == 0) return h;
  }
  return 0;
}

// The Event Editor command on the imported track; the window's pixels and title.
std::optional<Image> ShownEventList(const std::string& sPng, std::string* lpTitle = nullptr) {
  UseNoPortDriver();
  // A failed ASSERT in the driver leaves only the lambda, so the image stays empty and the caller
  // has to check it.
  std::optional<Image> stShown;
  RunTivrel(WriteMelodyFile(), [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - melody.mid"; }));
    auto& stSong = Global<SONGBLOCK>("stSong");
    auto* lpSelected = &Global<std::int16_t>("stSelected");
    // Selects the track by name and deselects all others, so the test does not depend on where the
    // import puts it.
    for (int n = 0; n < NUM_TRACKS; ++n) lpSelected[n] = std::strcmp(stSong.stTracks[n].szName, "Melody") == 0;
    PostMessage(hFrame, WM_COMMAND, 551, 0);
    const HWND hClient = Global<HWND>("hMDIClient");
    ASSERT_TRUE(WaitFor([&] { return FindEventList(hClient) != 0; }));
    const HWND hList = FindEventList(hClient);
    // Sent rather than posted, so the window has been maximized before its pixels are read.
    SendMessage(hClient, WM_MDIMAXIMIZE, hList, 0);
    stShown = PaintedPixels(hList);
    EXPECT_TRUE(platform::screen::SaveWindowPng(hList, OutputPath(sPng)));
    if (lpTitle) *lpTitle = TextOf(hList);
    CloseFrame(hFrame);
  });
  return stShown;
}

TEST(ProgramEventListPictureTest, TheEventListShowsATrackOfAMidiFile) {
  std::string sTitle;
  ASSERT_TRUE(ShownEventList("tivrel_eventlist.png", &sTitle));
  EXPECT_NE(sTitle.find(": Melody"), std::string::npos) << sTitle;
}

TEST(ProgramEventListPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  const std::optional<Image> stHeadless = ShownEventList("tivrel_eventlist_headless.png");
  ASSERT_TRUE(stHeadless);
  std::optional<Image> stX11;
  ASSERT_TRUE(ShowOnXvfb([&] { stX11 = ShownEventList("tivrel_eventlist_x11.png"); }))
      << "Xvfb would not start";
  ASSERT_TRUE(stX11);
  // Unequal sizes end the test here, so pixels are compared only between images of the same
  // dimensions.
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  EXPECT_EQ(platform::display::testing::DifferingPixels(*stX11, *stHeadless), 0);
}

}  // namespace
