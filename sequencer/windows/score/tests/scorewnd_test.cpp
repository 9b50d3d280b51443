// The score window on the song: scrolling and following playback, and pictures of the first
// page of three songs imported from MIDI files built here (a piano piece on a grand staff, a
// melody with lyrics as a karaoke file carries them, a drum track).
#include <musictables.h>
#include <scoremouse.h>
#include <scorewnd.h>

#include "display/headless.h"
#include "display/x11.h"
#include "note_tracks.h"
#include "smf_bytes.h"
#include "user/screen.h"
#include "xvfb.h"
#include "test_events.h"
#include "windows_program.h"

#include <editors.h>
#include <services.h>
#include <timeconv.h>
#include <win16/controls.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr DWORD QUARTER = 480;

Bytes Conductor(BYTE cBeats, BYTE cSharps) {
  return Track(Bytes{0x00} + Meta(0x51, {0x07, 0xA1, 0x20}) + Bytes{0x00} + Meta(0x58, {cBeats, 2, 24, 8}) + Bytes{0x00} +
               Meta(0x59, {cSharps, 0}) + END_OF_TRACK);
}

// A minuet in G for two hands: a right-hand melody in 3/4 with quarter and eighth runs, a left
// hand of half notes and quarters.
Bytes PianoPiece() {
  const std::vector<BYTE> melody = {74, 67, 69, 71, 72, 74, 67, 67, 76, 72, 74, 76, 78, 79, 67, 67};
  std::vector<NOTE> right, left;
  DWORD t = 0;
  for (std::size_t i = 0; i < melody.size(); ++i) {
    const bool bEighths = i % 6 >= 1 && i % 6 <= 4;
    const DWORD len = bEighths ? QUARTER / 2 : QUARTER;
    right.push_back({t, melody[i], len});
    t += len;
  }
  for (DWORD m = 0; m < 8; ++m) {
    left.push_back({m * 3 * QUARTER, static_cast<BYTE>(m % 2 ? 55 : 43), 2 * QUARTER});
    left.push_back({m * 3 * QUARTER + 2 * QUARTER, 57, QUARTER});
  }
  std::vector<NOTE> both = right;
  both.insert(both.end(), left.begin(), left.end());
  std::sort(both.begin(), both.end(), [](const NOTE& a, const NOTE& b) { return a.dwStart < b.dwStart; });
  return Header(1, 2, QUARTER) + Conductor(3, 1) + NoteTrack("Minuet", 0, both);
}

// A song line with one syllable a note.
Bytes KaraokeMelody() {
  const std::vector<NOTE> notes = {{0, 67, 480},     {480, 67, 480},   {960, 69, 960},   {1920, 67, 960},
                                   {2880, 72, 960},  {3840, 71, 1920}, {5760, 67, 480},  {6240, 67, 480},
                                   {6720, 69, 960},  {7680, 67, 960},  {8640, 74, 960},  {9600, 72, 1920}};
  const std::vector<std::string> lyrics = {"Hap", "py", "birth", "day", "to", "you,", "hap", "py", "birth", "day",
                                           "to", "you!"};
  return Header(1, 2, QUARTER) + Conductor(4, 0) + NoteTrack("Melody", 0, notes, lyrics);
}

// A rock beat on channel 10: bass drum, snare, closed hi-hat in eighths.
Bytes DrumTrack() {
  std::vector<NOTE> notes;
  for (DWORD m = 0; m < 4; ++m)
    for (DWORD e = 0; e < 8; ++e) {
      const DWORD t = m * 1920 + e * 240;
      notes.push_back({t, 42, 240});
      if (e == 0 || e == 5) notes.push_back({t, 36, 240});
      if (e == 2 || e == 6) notes.push_back({t, 38, 240});
    }
  return Header(1, 2, QUARTER) + Conductor(4, 0) + NoteTrack("Drums", 9, notes);
}

std::string OutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

class ScoreWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSmfTest();
    stSongHdr.cMarkFontSize = stSongHdr.cLyricFontSize = 0;  // a new song keeps the last song's: defaults
    StartFrame();
  }
  void TearDown() override {
    EndFrame();
    FreeSong();
  }
  HWND OpenScore() {
    MDICREATESTRUCT mcs{"TVScoreWClass", "Score", hInst, 0, 0, 620, 420, 0, 0};
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    DispatchWaiting();
    return hScoreWnd;
  }
  void Picture(const char* szName) {
    ApplyScoreSettings(1);
    UpdateWindow(hScoreWnd);
    DispatchWaiting();
    EXPECT_TRUE(platform::screen::SaveWindowPng(hScoreWnd, OutputPath(szName)));
  }
};

TEST_F(ScoreWindowTest, AFortyMeasureSongScrollsOverSixtyFiveMeasures) {
  stSongHdr.lSongLength = 76800;
  EXPECT_EQ(ScrollMeasures(), 65);
  const HWND hwnd = OpenScore();
  ASSERT_NE(hwnd, 0);
  SendMessage(hwnd, WM_HSCROLL, SB_THUMBPOSITION, MAKELONG(32767, 0));
  EXPECT_EQ(GetWindowWord(hwnd, WW_FIRSTMEASURE), 62);  // measures 62 to 64 shown
}

TEST_F(ScoreWindowTest, PlaybackEnteringTheNextLineShowsIt) {
  stSongHdr.lSongLength = 76800;
  const HWND hwnd = OpenScore();
  SendMessage(hwnd, UM_FOLLOWMEASURE, 0, 3 * 1920 - 1);
  EXPECT_EQ(GetWindowWord(hwnd, WW_FIRSTMEASURE), 0);
  SendMessage(hwnd, UM_FOLLOWMEASURE, 0, 3 * 1920);
  EXPECT_EQ(GetWindowWord(hwnd, WW_FIRSTMEASURE), 3);
}

TEST_F(ScoreWindowTest, ZoomOutStopsAtFourPoints) {
  stSongHdr.nNoteFontSize = 6;
  stSongHdr.cMarkFontSize = 6;
  stSongHdr.cLyricFontSize = 5;
  const HWND hwnd = OpenScore();
  SendMessage(hwnd, UM_COMMAND, 811, 0);
  EXPECT_EQ(+stSongHdr.nNoteFontSize, 4);
  EXPECT_EQ(stSongHdr.cMarkFontSize, 4);
  EXPECT_EQ(stSongHdr.cLyricFontSize, 4);
}

TEST_F(ScoreWindowTest, PicturesOfThreeImportedSongs) {
  struct SONG {
    const char* szPng;
    Bytes bytes;
    BYTE cClef;
  };
  const SONG songs[] = {{"score_piano.png", PianoPiece(), CLEF_PIANO},
                        {"score_karaoke.png", KaraokeMelody(), CLEF_TREBLE},
                        {"score_drums.png", DrumTrack(), CLEF_PERCUSSION}};
  for (const SONG& s : songs) {
    SCOPED_TRACE(s.szPng);
    TearDown();
    SetUp();  // each song in a program of its own
    ASSERT_NE(OpenScore(), 0);
    ASSERT_TRUE(ImportBytes(s.bytes));
    for (TRACK& t : stTracks) t.bPlay = t.lEvents > 1 || t.hEvents;
    // the imported tracks: the first with notes gets the song's clef
    for (TRACK& t : stTracks)
      if (t.hEvents) t.cClef = s.cClef;
    stSongHdr.bBeamNotes = 1;
    stSongHdr.bShowGrid = 0;
    Picture(s.szPng);
    EXPECT_TRUE(std::filesystem::exists(OutputPath(s.szPng)));
  }
}

// The score on one track of a clef: painted, so that its rows are known.
class ScoreEditTest : public ScoreWindowTest {
 protected:
  HWND OpenTrack(BYTE cClef, std::int16_t nKey) {
    stSongHdr.nInitialKey = nKey;
    stSongHdr.lSongLength = 4 * 1920;
    for (TRACK& t : stTracks) t.bPlay = 0;
    stTracks[0].bPlay = 1;
    stTracks[0].cClef = cClef;
    const HWND hwnd = OpenScore();
    UpdateWindow(hwnd);
    nScoreTool = TOOL_NOTE;
    stInsertTemplate = stScoreNoteTemplate;
    return hwnd;
  }
  // The y of a diatonic index on the first row's upper staff: where its head is centred.
  int IndexY(int nIndex, BYTE cClefRow = CLEF_TREBLE) const {
    const SCOREVIEW& v = stScreenView;
    return nRowTop[0] + v.nAscent + v.nClefOffsets[cClefRow - 1] -
           static_cast<int>(v.fStep * (nIndex - ClefTable[cClefRow].cReference)) + v.nAscent;
  }
  int FirstBeatX() const { return NoteAreaLeft(&stScreenView, 0) + 2; }
  std::vector<int> StoredNotes() {
    std::vector<int> notes;
    EVENTLIST* lpList = GetTrackEvents(0);
    for (LONG i = 0; i < lpList->lCount; ++i)
      if ((ListEvents(lpList)[i].cStatus & 0xF0) == 0x90) notes.push_back(ListEvents(lpList)[i].cData1);
    GlobalUnlock(stTracks[0].hEvents);
    return notes;
  }
  void ClickAt(HWND hwnd, int x, int y) {
    platform::screen::Click(hwnd, POINT{x, y}, VK_LBUTTON);
    DispatchWaiting();
  }
};

TEST_F(ScoreEditTest, TheNoteToolEntersThePitchOfTheKeyUnderTheClick) {
  struct CLICKCASE {
    std::int16_t nKey;
    int nIndex;
    int nExpected;
  };
  // the middle line in C major is B4; the top line in G major is F#5
  for (const CLICKCASE c : {CLICKCASE{0, 41, 71}, CLICKCASE{1, 45, 78}, CLICKCASE{0, 45, 77}}) {
    TearDown();
    SetUp();
    const HWND hwnd = OpenTrack(CLEF_TREBLE, c.nKey);
    EXPECT_EQ(PitchAtPoint(0, IndexY(c.nIndex), 0), c.nExpected);
    ClickAt(hwnd, FirstBeatX(), IndexY(c.nIndex) - 1);
    EXPECT_EQ(StoredNotes(), std::vector<int>{c.nExpected}) << "key " << c.nKey;
  }
}

TEST_F(ScoreEditTest, BelowTheSplitNoteAGrandStaffTakesTheLowerStaff) {
  stTracks[0].cSplitNote = 60;
  OpenTrack(CLEF_PIANO, 0);
  EXPECT_EQ(PitchAtPoint(0, IndexY(35), 0), 60);
  EXPECT_EQ(PitchAtPoint(0, IndexY(34), 0), 59);  // just below C4: B3, from the bass staff
  const int yBassTop = IndexY(33, CLEF_BASS) + stScreenView.nGrandGap;  // A3 on the lower staff
  EXPECT_EQ(PitchAtPoint(0, yBassTop, 0), 57);
}

TEST_F(ScoreEditTest, WithTrackTransposeShownPitchesAreStoredUntransposed) {
  stTracks[0].nTranspose = 2;
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  stScreenView.bUseTranspose = 1;
  UpdateWindow(hwnd);
  InsertTrackEvent(Note(0, 72, 480), 0, nullptr);  // C5, shown as D5
  GlobalUnlock(stTracks[0].hEvents);
  const int yD5 = IndexY(43);
  EXPECT_EQ(HitTestScoreEvent(0, 0, yD5, nullptr), 0);
  nScoreTool = TOOL_NOTE;
  ClickAt(hwnd, NoteAreaLeft(&stScreenView, 0) + NoteAreaWidth(&stScreenView, 0) / 2, yD5);
  EXPECT_EQ(StoredNotes(), (std::vector<int>{72, 72}));  // entered at D5: stored as C5
  stScreenView.bUseTranspose = 0;
}

TEST_F(ScoreEditTest, ThePitchCursorShowsLedgerLinesAndTakesThemAway) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  DispatchWaiting();
  const auto before = platform::user::ShownPixels(hwnd);
  const int x = FirstBeatX();
  EXPECT_EQ(TrackPitchCursor(hwnd, POINT{x, IndexY(49)}), 84);  // C6: two ledger lines
  const auto shown = platform::user::ShownPixels(hwnd);
  EXPECT_EQ(TrackPitchCursor(hwnd, POINT{x, IndexY(39)}), 67);  // G4 needs none: the lines go
  const auto after = platform::user::ShownPixels(hwnd);
  ASSERT_TRUE(before && shown && after);
  EXPECT_NE(*before, *shown);
  EXPECT_EQ(*before, *after);
  ErasePitchCursor(hwnd);
}

TEST_F(ScoreEditTest, SharpenAndFlattenKeepTheNoteInRange) {
  OpenTrack(CLEF_TREBLE, 0);
  InsertTrackEvent(Note(0, 127, 480), 0, nullptr);
  InsertTrackEvent(Note(480, 0, 480), 0, nullptr);
  GlobalUnlock(stTracks[0].hEvents);
  SharpenFlatten(0, 0, TRUE);
  SharpenFlatten(0, 1, FALSE);
  EXPECT_EQ(StoredNotes(), (std::vector<int>{127, 0}));
  SharpenFlatten(0, 0, FALSE);
  EXPECT_EQ(StoredNotes(), (std::vector<int>{126, 0}));
}

TEST_F(ScoreEditTest, ADropOnAPatternTrackKeepsTheEventWhereItWas) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  stTracks[1].bPlay = 1;
  stTracks[1].nMode = MODE_PATTERN;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  InsertTrackEvent(Note(0, 67, 480), 0, nullptr);
  GlobalUnlock(stTracks[0].hEvents);
  ASSERT_EQ(nRowTrack[1], 1);
  EXPECT_FALSE(DropScoreEvent(0, 0, 960, nRowTop[1] + stScreenView.nAscent * 2, FALSE));
  EXPECT_EQ(StoredNotes(), std::vector<int>{67});
  // a drop on the track itself moves the note to the drop's tick and pitch
  EXPECT_TRUE(DropScoreEvent(0, 0, 960, IndexY(41), FALSE));
  EVENTLIST* lpList = GetTrackEvents(0);
  EXPECT_EQ(+ListEvents(lpList)[0].lTime, 960);
  EXPECT_EQ(ListEvents(lpList)[0].cData1, 71);
  EXPECT_EQ(+ListEvents(lpList)[0].lOffTime, 1440);
  GlobalUnlock(stTracks[0].hEvents);
}

// The same window on a private X server shows the same client pixels as on the headless display.
TEST_F(ScoreWindowTest, AnXServerShowsTheSameScore) {
  LK_NEED_XVFB();
  auto shown = [this](const char* szPng) {
    TearDown();
    SetUp();
    EXPECT_NE(OpenScore(), 0);
    EXPECT_TRUE(ImportBytes(KaraokeMelody()));
    for (TRACK& t : stTracks) {
      t.bPlay = t.hEvents != 0;
      if (t.hEvents) t.cClef = CLEF_TREBLE;
    }
    stSongHdr.bShowGrid = 0;
    Picture(szPng);
    RECT rcWindow{}, rcClient{};
    GetWindowRect(hScoreWnd, &rcWindow);
    GetClientRect(hScoreWnd, &rcClient);
    POINT pt{0, 0};
    ClientToScreen(hScoreWnd, &pt);
    auto image = platform::user::ShownPixels(hScoreWnd);
    const RECT rc{pt.x - rcWindow.left, pt.y - rcWindow.top, pt.x - rcWindow.left + rcClient.right - 20,
                  pt.y - rcWindow.top + rcClient.bottom - 20};  // the client less its scroll bars
    return std::make_pair(image, rc);
  };
  const auto [headless, rc] = shown("score_karaoke_headless.png");
  auto server = platform::display::testing::XvfbServer::Start(96);
  ASSERT_TRUE(server) << "Xvfb would not start";
  TearDown();
  platform::user::UseDisplay(platform::display::X11Backend::Open(server->DisplayName(), 1));
  StartSmfTest();
  StartFrame();
  const auto [x11, rcX] = shown("score_karaoke_x11.png");
  TearDown();
  platform::user::UseDisplay(std::make_unique<platform::display::HeadlessBackend>());
  SetUp();
  ASSERT_TRUE(headless && x11);
  ASSERT_EQ(rc.left, rcX.left);
  int nDiffering = 0;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x)
      if ((headless->At(x, y) & 0xFFFFFF) != (x11->At(x, y) & 0xFFFFFF)) ++nDiffering;
  EXPECT_EQ(nDiffering, 0);
}

}  // namespace
