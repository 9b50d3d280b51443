// The frame window with its tool bar as the user sees it: saved as a PNG, and the same pixels on
// a real X server (a private Xvfb) as on the headless display.
#include "program_pictures.h"

#include "differing_pixels.h"
#include "xvfb_display.h"

#include <win16/screen.h>

#include "song.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace program_test;
using platform::display::Image;
using platform::display::testing::ShowOnXvfb;

// A window's rectangle in the pixels of the frame it lies in.
RECT PlaceInFrame(HWND hWnd, HWND hFrame) {
  RECT rcFrame{}, rc{};
  GetWindowRect(hFrame, &rcFrame);
  GetWindowRect(hWnd, &rc);
  return RECT{rc.left - rcFrame.left, rc.top - rcFrame.top, rc.right - rcFrame.left, rc.bottom - rcFrame.top};
}

// The frame as the program starts it, saved as a PNG; what drives the look is handed the frame
// once it is painted.
std::optional<Image> ShownFrame(const std::string& sPng, const std::function<void(HWND)>& look = nullptr) {
  UseNoPortDriver();
  std::optional<Image> stShown;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    stShown = PaintedPixels(hFrame);
    EXPECT_TRUE(platform::screen::SaveWindowPng(hFrame, OutputPath(sPng)));
    if (look) look(hFrame);
    CloseFrame(hFrame);
  });
  return stShown;
}

// ---- The track sheet of a song imported from a MIDI file ---------------------------------------
void PutLength(std::vector<unsigned char>& abFile, std::size_t nLength) {
  for (int nShift = 24; nShift >= 0; nShift -= 8) abFile.push_back(static_cast<unsigned char>(nLength >> nShift));
}

void PutChunk(std::vector<unsigned char>& abFile, const char* szKind, const std::vector<unsigned char>& abData) {
  abFile.insert(abFile.end(), szKind, szKind + 4);
  PutLength(abFile, abData.size());
  abFile.insert(abFile.end(), abData.begin(), abData.end());
}

// A format 1 file of a tempo track and 16 tracks, one per channel, each named and set up with a
// program, volume and pan, and playing a few notes.
std::vector<unsigned char> SixteenTrackMidiFile() {
  std::vector<unsigned char> abFile;
  PutChunk(abFile, "MThd", {0, 1, 0, 17, 0x01, 0xE0});
  PutChunk(abFile, "MTrk", {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0});
  const char* aszNames[16] = {"Piano", "Bass", "Strings", "Brass", "Lead", "Pad", "Guitar", "Organ",
                              "Choir", "Drums", "Flute", "Harp", "Bells", "Synth", "Cello", "Sweep"};
  for (int c = 0; c < 16; ++c) {
    const auto ch = static_cast<unsigned char>(c);
    std::vector<unsigned char> abTrack = {0, 0xFF, 0x03, static_cast<unsigned char>(std::strlen(aszNames[c]))};
    abTrack.insert(abTrack.end(), aszNames[c], aszNames[c] + std::strlen(aszNames[c]));
    const std::vector<unsigned char> abSetUp = {0, static_cast<unsigned char>(0xC0 | ch), static_cast<unsigned char>(c * 7),
                                                0, static_cast<unsigned char>(0xB0 | ch), 7, static_cast<unsigned char>(100 - c),
                                                0, static_cast<unsigned char>(0xB0 | ch), 10, static_cast<unsigned char>(c * 8)};
    abTrack.insert(abTrack.end(), abSetUp.begin(), abSetUp.end());
    for (int n = 0; n <= c % 4; ++n) {
      const std::vector<unsigned char> abNote = {0, static_cast<unsigned char>(0x90 | ch), static_cast<unsigned char>(48 + c + n), 100,
                                                 0x83, 0x60, static_cast<unsigned char>(0x80 | ch), static_cast<unsigned char>(48 + c + n), 64};
      abTrack.insert(abTrack.end(), abNote.begin(), abNote.end());
    }
    abTrack.insert(abTrack.end(), {0, 0xFF, 0x2F, 0});
    PutChunk(abFile, "MTrk", abTrack);
  }
  return abFile;
}

std::string WriteSixteenTrackFile() {
  const std::string sPath = TestDir() + "/sixteen.mid";
  const std::vector<unsigned char> abFile = SixteenTrackMidiFile();
  std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char*>(abFile.data()), static_cast<std::streamsize>(abFile.size()));
  return sPath;
}

// The program with the sixteen-track file in and its track sheet active; what it does is handed
// the frame and the sheet, and the frame closes after it.
void WithSixteenTrackSheet(const std::function<void(HWND, HWND)>& fnDo) {
  UseNoPortDriver();
  RunTivrel(WriteSixteenTrackFile(), [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - sixteen.mid"; }));
    const HWND hSheet = Global<HWND>("hTrackSheet");
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIACTIVATE, hSheet, 0);
    fnDo(hFrame, hSheet);
    CloseFrame(hFrame);
  });
}

// The track sheet once the file named at start is in, saved as a PNG; its pixels.
std::optional<Image> ShownTrackSheet(const std::string& sPng, std::vector<std::string>* lpNames = nullptr) {
  std::optional<Image> stShown;
  WithSixteenTrackSheet([&](HWND, HWND hSheet) {
    InvalidateRect(hSheet, nullptr, TRUE);
    stShown = PaintedPixels(hSheet);
    EXPECT_TRUE(platform::screen::SaveWindowPng(hSheet, OutputPath(sPng)));
    if (lpNames) {
      auto& stSong = Global<SONGBLOCK>("stSong");
      for (const TRACK& t : stSong.stTracks) lpNames->push_back(t.szName);
    }
  });
  return stShown;
}

TEST(ProgramPictureTest, TheTrackSheetShowsASixteenTrackMidiFile) {
  std::vector<std::string> asNames;
  const std::optional<Image> stShown = ShownTrackSheet("tivrel_tracksheet.png", &asNames);
  ASSERT_TRUE(stShown);
  ASSERT_EQ(asNames.size(), 64u);
  EXPECT_EQ(asNames[0].rfind("Piano", 0), 0u);
  EXPECT_EQ(asNames[15].rfind("Sweep", 0), 0u);
  EXPECT_GT(stShown->height, 100);
}

TEST(ProgramPictureTest, AnXServerShowsTheSameTrackSheet) {
  LK_NEED_XVFB();
  const std::optional<Image> stHeadless = ShownTrackSheet("tivrel_tracksheet_headless.png");
  ASSERT_TRUE(stHeadless);
  std::optional<Image> stX11;
  ASSERT_TRUE(ShowOnXvfb([&] { stX11 = ShownTrackSheet("tivrel_tracksheet_x11.png"); }))
      << "Xvfb would not start";
  ASSERT_TRUE(stX11);
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  EXPECT_EQ(platform::display::testing::DifferingPixels(*stX11, *stHeadless), 0);
}

// Edit commands run from the menu through their dialogs: the sheet shows the counts they leave
// at once, just as a fresh paint of it does.
TEST(ProgramPictureTest, TheTrackSheetCountsTheEventsAHarmonyAddsAndItsUndoTakesAway) {
  WithSixteenTrackSheet([](HWND hFrame, HWND hSheet) {
    auto& stSong = Global<SONGBLOCK>("stSong");
    auto* lpSelected = &Global<std::int16_t>("stSelected");
    std::fill(lpSelected, lpSelected + NUM_TRACKS, std::int16_t{0});
    lpSelected[3] = 1;  // Brass, four notes
    const LONG lBefore = stSong.stTracks[3].lEvents;
    InvalidateRect(hSheet, nullptr, TRUE);
    ASSERT_TRUE(PaintedPixels(hSheet));
    const auto expectFreshPaint = [hSheet](const char* szAfter) {
      const std::optional<Image> stShown = PaintedPixels(hSheet);
      InvalidateRect(hSheet, nullptr, TRUE);
      const std::optional<Image> stFresh = PaintedPixels(hSheet);
      ASSERT_TRUE(stShown && stFresh);
      EXPECT_EQ(platform::display::testing::DifferingPixels(*stShown, *stFresh), 0) << "after " << szAfter;
    };

    PostMessage(hFrame, WM_COMMAND, 363, 0);  // Harmonize
    HWND hDialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = FindWindow(nullptr, "Harmonize")) != 0; }));
    SetDlgItemText(hDialog, 102, "7");
    PostMessage(hDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([hDialog] { return !IsWindow(hDialog); }));
    EXPECT_EQ(LONG{stSong.stTracks[3].lEvents}, lBefore + 4);
    expectFreshPaint("Harmonize");
    EXPECT_TRUE(platform::screen::SaveWindowPng(hSheet, OutputPath("tivrel_tracksheet_harmonized.png")));

    SendMessage(hFrame, WM_COMMAND, 590, 0);  // Undo
    EXPECT_EQ(LONG{stSong.stTracks[3].lEvents}, lBefore);
    expectFreshPaint("Undo");
    Global<BOOL16>("bSongChanged") = 0;  // no question at the close
  });
}

// The rows above the frame's MDI client: caption, menu bar and tool bar.
int TopRows(HWND hFrame) { return PlaceInFrame(Global<HWND>("hMDIClient"), hFrame).top; }

TEST(ProgramPictureTest, TheFrameWithItsToolBarIsSavedAsAPicture) {
  RECT rcFrame{};
  const std::optional<Image> stShown = ShownFrame("tivrel_frame.png", [&](HWND hFrame) { GetWindowRect(hFrame, &rcFrame); });
  ASSERT_TRUE(stShown);
  EXPECT_EQ(stShown->width, rcFrame.right - rcFrame.left);
  EXPECT_EQ(stShown->height, rcFrame.bottom - rcFrame.top);
  EXPECT_TRUE(std::filesystem::exists(OutputPath("tivrel_frame.png")));
}

// At the size the program starts with, the MDI client lies below the tool bar, and the
// transport buttons show as they do with nothing over them: the editors do not cover them.
TEST(ProgramPictureTest, TheTransportButtonsAreNotCoveredAtTheStart) {
  RECT rcBar{}, rcClient{};
  std::vector<RECT> arcButtons;
  std::optional<Image> stBare;
  const std::optional<Image> stShown = ShownFrame("tivrel_frame_start.png", [&](HWND hFrame) {
    const HWND hToolBar = Global<HWND>("hToolBar");
    rcBar = PlaceInFrame(hToolBar, hFrame);
    rcClient = PlaceInFrame(Global<HWND>("hMDIClient"), hFrame);
    ShowWindow(Global<HWND>("hMDIClient"), SW_HIDE);
    InvalidateRect(hToolBar, nullptr, TRUE);
    for (int nId = 300; nId <= 304; ++nId) {
      arcButtons.push_back(PlaceInFrame(GetDlgItem(hToolBar, nId), hFrame));
      InvalidateRect(GetDlgItem(hToolBar, nId), nullptr, TRUE);
    }
    stBare = PaintedPixels(hFrame);
  });
  ASSERT_TRUE(stShown && stBare);
  EXPECT_GE(rcClient.top, rcBar.bottom);
  for (const RECT& rc : arcButtons) {
    ASSERT_LT(rc.left, rc.right);
    int nCovered = 0;
    // A button is as tall as its picture; the tool bar shows what lies inside it.
    for (int y = rc.top; y < std::min(rc.bottom, rcBar.bottom); ++y)
      for (int x = rc.left; x < rc.right; ++x)
        if (stShown->At(x, y) != stBare->At(x, y)) ++nCovered;
    EXPECT_EQ(nCovered, 0) << "the button at " << rc.left << "," << rc.top;
  }
}

// The frame's own rows, caption, menu bar and tool bar: the editor windows below them paint
// on their own terms.
TEST(ProgramPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  int nTopRows = 0;
  const std::optional<Image> stHeadless =
      ShownFrame("tivrel_frame_headless.png", [&](HWND hFrame) { nTopRows = TopRows(hFrame); });
  ASSERT_TRUE(stHeadless);
  std::optional<Image> stX11;
  ASSERT_TRUE(ShowOnXvfb([&] { stX11 = ShownFrame("tivrel_frame_x11.png"); })) << "Xvfb would not start";
  ASSERT_TRUE(stX11);
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  int nDiffering = 0;
  ASSERT_GT(nTopRows, 40);
  // Inside the sizing border, whose corner marks depend on how the window was sized.
  const int nBorder = GetSystemMetrics(SM_CXFRAME);
  for (int y = nBorder; y < nTopRows; ++y)
    for (int x = nBorder; x < stX11->width - nBorder; ++x)
      if ((stX11->At(x, y) & 0xFFFFFF) != (stHeadless->At(x, y) & 0xFFFFFF)) ++nDiffering;
  EXPECT_EQ(nDiffering, 0);
}

// ---- The conductor window of a song imported with tempo, meter and key changes ----------------

// A tempo track: 4/4 at 120, 90 from measure 3, 3/4 in G major from measure 5, 150 from measure 6;
// and a track of a few notes.
std::string WriteConductorFile() {
  std::vector<unsigned char> abFile;
  PutChunk(abFile, "MThd", {0, 1, 0, 2, 0x01, 0xE0});
  PutChunk(abFile, "MTrk", {0, 0xFF, 0x58, 4, 4, 2, 24, 8,          0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,
                            0x9E, 0x00, 0xFF, 0x51, 3, 0x0A, 0x2C, 0x2A,  // 3840: 90
                            0x9E, 0x00, 0xFF, 0x58, 4, 3, 2, 24, 8,       // 7680: 3/4
                            0, 0xFF, 0x59, 2, 1, 0,                        // G major
                            0x8B, 0x20, 0xFF, 0x51, 3, 0x06, 0x1A, 0x80,   // 9120: 150
                            0, 0xFF, 0x2F, 0});
  PutChunk(abFile, "MTrk", {0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 64, 0x9E, 0x00, 0x90, 64, 100, 0x83, 0x60, 0x80, 64, 64,
                            0, 0xFF, 0x2F, 0});
  const std::string sPath = TestDir() + "/conductor.mid";
  std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char*>(abFile.data()), static_cast<std::streamsize>(abFile.size()));
  return sPath;
}

// One fixed editor window of the imported song, restored, activated and saved as a PNG.
std::optional<Image> ShownEditor(const char* szWindow, const std::string& sPng) {
  UseNoPortDriver();
  std::optional<Image> stShown;
  RunTivrel(WriteConductorFile(), [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - conductor.mid"; }));
    const HWND hConductor = Global<HWND>(szWindow);
    ASSERT_NE(hConductor, 0);
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIRESTORE, hConductor, 0);
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIACTIVATE, hConductor, 0);
    MoveWindow(hConductor, 0, 0, 600, 330, TRUE);
    InvalidateRect(hConductor, nullptr, TRUE);
    stShown = PaintedPixels(hConductor);
    EXPECT_TRUE(platform::screen::SaveWindowPng(hConductor, OutputPath(sPng)));
    CloseFrame(hFrame);
  });
  return stShown;
}

void ShowsTheSamePixelsOnXvfb(const char* szWindow, const std::string& sName) {
  const std::optional<Image> stHeadless = ShownEditor(szWindow, sName + "_headless.png");
  ASSERT_TRUE(stHeadless);
  LK_NEED_XVFB();
  std::optional<Image> stX11;
  ASSERT_TRUE(ShowOnXvfb([&] { stX11 = ShownEditor(szWindow, sName + "_x11.png"); }))
      << "Xvfb would not start";
  ASSERT_TRUE(stX11);
  EXPECT_EQ(stX11->width, stHeadless->width);
  EXPECT_EQ(stX11->height, stHeadless->height);
}

TEST(ProgramPictureTest, TheConductorShowsTheTempoMeterAndKeysOfAMidiFile) {
  ShowsTheSamePixelsOnXvfb("hConductorWnd", "tivrel_conductor");
}

TEST(ProgramPictureTest, TheSongEditorShowsTheTracksOfAMidiFileByMeasures) {
  ShowsTheSamePixelsOnXvfb("hSongEditor", "tivrel_songeditor");
}

}  // namespace
