// The score window on the song: scrolling and following playback, and pictures of the first
// page of three songs imported from MIDI files built here (a piano piece on a grand staff, a
// melody with lyrics as a karaoke file carries them, a drum track).
#include <musictables.h>
#include <scoremouse.h>
#include <scorewnd.h>
#include <staffpalette.h>

#include "differing_pixels.h"
#include "note_tracks.h"
#include "smf_bytes.h"
#include "user/screen.h"
#include "xvfb_display.h"
#include "test_events.h"
#include "windows_program.h"

#include <editing.h>
#include <editors.h>
#include <mouseactivation.h>
#include <linkora.h>
#include <program.h>
#include <services.h>
#include <timeconv.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::vector<std::vector<int>> aSounded;  // the immediate output: status, key, velocity

}  // namespace

// The manager's immediate output, noted instead of sent.
extern "C" INT16 STOREMIDIOUT(INT16, const BYTE* lpMessage, INT16) {
  aSounded.push_back({lpMessage[0], lpMessage[1], lpMessage[2]});
  return 1;
}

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

struct SONG {
  std::string sName;
  Bytes bytes;
  BYTE cClef;
};

std::vector<SONG> ThreeSongs() {
  return {{"score_piano", PianoPiece(), CLEF_PIANO},
          {"score_karaoke", KaraokeMelody(), CLEF_TREBLE},
          {"score_drums", DrumTrack(), CLEF_PERCUSSION}};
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
    StartFrame();
    hControls = LoadLibrary("OVCTRL.dll");  // the palette's and dialogs' classes
  }
  void TearDown() override {
    EndFrame();
    if (hControls >= 32) FreeLibrary(hControls);
    hControls = 0;
    FreeSong();
  }
  HINSTANCE hControls = 0;
  HWND OpenScore() {
    MDICREATESTRUCT mcs{"TVScoreWClass", "Score", hInst, 0, 0, 620, 420, 0, 0};
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    DispatchWaiting();
    return hScoreWnd;
  }
  // Imported, its note tracks shown in the song's clef, beamed, without the grid.
  static void ShowSong(const SONG& s) {
    ASSERT_TRUE(ImportBytes(s.bytes));
    for (TRACK& t : stTracks) {
      t.bPlay = t.hEvents != 0;
      if (t.hEvents) t.cClef = s.cClef;
    }
    stSongHdr.bBeamNotes = 1;
    stSongHdr.bShowGrid = 0;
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
  for (const SONG& s : ThreeSongs()) {
    SCOPED_TRACE(s.sName);
    TearDown();
    SetUp();  // each song in a program of its own
    ASSERT_NE(OpenScore(), 0);
    ShowSong(s);
    Picture((s.sName + ".png").c_str());
    EXPECT_TRUE(std::filesystem::exists(OutputPath(s.sName + ".png")));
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
  SharpenFlatten(0, 0, 0, TRUE);
  SharpenFlatten(0, 1, 480, FALSE);
  EXPECT_EQ(StoredNotes(), (std::vector<int>{127, 0}));
  SharpenFlatten(0, 0, 0, FALSE);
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
  EXPECT_FALSE(DropScoreEvent(0, 0, 0, 960, nRowTop[1] + stScreenView.nAscent * 2, FALSE));
  EXPECT_EQ(StoredNotes(), std::vector<int>{67});
  // a drop on the track itself moves the note to the drop's tick and pitch
  EXPECT_TRUE(DropScoreEvent(0, 0, 0, 960, IndexY(41), FALSE));
  EVENTLIST* lpList = GetTrackEvents(0);
  EXPECT_EQ(+ListEvents(lpList)[0].lTime, 960);
  EXPECT_EQ(ListEvents(lpList)[0].cData1, 71);
  EXPECT_EQ(+ListEvents(lpList)[0].lOffTime, 1440);
  GlobalUnlock(stTracks[0].hEvents);
}

TEST_F(ScoreEditTest, F8OpensThePaletteAtTheToolAndItsButtonsChooseTools) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  SendMessage(hwnd, WM_KEYDOWN, VK_F8, 0);
  ASSERT_NE(hStaffTools, 0);
  EXPECT_TRUE(IsDlgButtonChecked(hStaffTools, 842));  // the note tool with its quarter
  SendMessage(hwnd, WM_KEYDOWN, VK_F8, 0);
  EXPECT_EQ(hStaffTools, 0);
  struct BUTTONCASE {
    int nButton;
    std::int16_t nTool;
    BYTE cStatus;
    BYTE cGlyph;  // of a symbol
    LONG lEnd;    // of a note
  };
  for (const BUTTONCASE c : {BUTTONCASE{895, TOOL_SYMBOL, EV_SYMBOL, 85, 0}, BUTTONCASE{892, TOOL_SYMBOL, EV_SYMBOL, 0, 0},
                             BUTTONCASE{844, TOOL_NOTE, 0x90, 0, 119}, BUTTONCASE{891, TOOL_TEXT, EV_MARK, 0, 0},
                             BUTTONCASE{849, TOOL_ERASER, EV_MARK, 0, 0}}) {
    SendMessage(hwnd, UM_COMMAND, 553, 0);  // Show Tools
    ASSERT_NE(hStaffTools, 0);
    SendMessage(hStaffTools, WM_COMMAND, static_cast<WPARAM>(c.nButton), 0);
    EXPECT_EQ(hStaffTools, 0) << c.nButton;  // closed after its command: the toolboxes are not locked
    EXPECT_EQ(nScoreTool, c.nTool) << c.nButton;
    EXPECT_EQ(stInsertTemplate.cStatus, c.cStatus) << c.nButton;
    if (c.cStatus == EV_SYMBOL) {
      EXPECT_EQ(stInsertTemplate.cData2, c.cGlyph);
    }
    if (c.cStatus == 0x90) {
      EXPECT_EQ(+stInsertTemplate.lOffTime, c.lEnd);
    }
  }
  EXPECT_EQ(StaffToolButton(TOOL_SYMBOL, MakeEvent(EV_SYMBOL, 0, 0, 85)), 895);
  EXPECT_EQ(StaffToolButton(TOOL_TEXT, MakeEvent(EV_MARK, 0)), 891);
}

TEST_F(ScoreEditTest, ADraggedNoteSoundsEachPitchItPassesAndLandsOnTheScale) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 1);  // G major
  InsertTrackEvent(Note(0, 64, 480), 0, nullptr);  // E4
  GlobalUnlock(stTracks[0].hEvents);
  nScoreTool = TOOL_ARROW;
  aSounded.clear();
  const int x = FirstBeatX();
  platform::screen::Drag(hwnd, POINT{x, IndexY(37)}, POINT{x, IndexY(39)}, VK_LBUTTON);  // two degrees up
  DispatchWaiting();
  EXPECT_EQ(StoredNotes(), std::vector<int>{67});  // E4 to G4
  ASSERT_GE(aSounded.size(), 4u);
  EXPECT_EQ(aSounded.front(), (std::vector<int>{0x90, 64, 100}));
  EXPECT_EQ(aSounded.back(), (std::vector<int>{0x90, 67, 0}));  // released at the drop
  int nOn = 0;
  for (const auto& m : aSounded) nOn += m[2] != 0 ? 1 : -1;
  EXPECT_EQ(nOn, 0);  // every pitch that sounded was released
}

TEST_F(ScoreEditTest, ASelectionDraggedPastTheRightEdgeScrollsOnAndGrowsTheBlock) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  stSongHdr.lSongLength = 16 * 1920;  // room to scroll
  nScoreTool = TOOL_ARROW;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int y = IndexY(41);
  SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(FirstBeatX(), y));
  SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(rc.right + 30, y));  // out of the window
  SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);  // a tick of the drag's timer
  EXPECT_EQ(GetWindowWord(hwnd, WW_FIRSTMEASURE), 1);
  EXPECT_LT(+lBlockStart, 120);  // the anchor, on the first beat
  EXPECT_GE(+lBlockEnd, 3 * 1920);  // past the measures that were shown
  SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELONG(rc.right + 30, y));
  SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);  // released: no more scrolling
  EXPECT_EQ(GetWindowWord(hwnd, WW_FIRSTMEASURE), 1);
}

// Answers each modal dialog an edit opens with OK, once it is up.
void AnswerOk(HWND, UINT, UINT, DWORD) {
  const HWND hActive = GetActiveWindow();
  if (!hActive || hActive == hFrameWnd || GetParent(hActive) == hMDIClient) return;
  SendMessage(hActive, WM_COMMAND, IDOK, 0);
}

TEST_F(ScoreEditTest, TheEraserInsideTheBlockDeletesTheBlockThroughTheDeleteDialog) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  for (const LONG lTime : {0, 480, 960, 2400}) InsertTrackEvent(Note(lTime, 67, 240), 0, nullptr);
  GlobalUnlock(stTracks[0].hEvents);
  ClearTrackSelection();
  stSelected[0] = 1;
  lBlockStart = 0;
  lBlockEnd = 1920;
  nScoreTool = TOOL_ERASER;
  const UINT wTimer = SetTimer(0, 0, 10, AnswerOk);
  ClickAt(hwnd, NoteAreaLeft(&stScreenView, 0) + NoteAreaWidth(&stScreenView, 0) / 2, IndexY(45));
  KillTimer(0, wTimer);
  EXPECT_EQ(StoredNotes(), std::vector<int>{67});  // the note after the block stays
  EXPECT_EQ(+lBlockStart, +lBlockEnd);             // the block is cleared
}

TEST_F(ScoreEditTest, ThePasteToolPastesTheClipboardAtTheClick) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  EVENTLIST* lpTrack = InsertTrackEvent(Note(0, 72, 240), 0, nullptr);
  const UINT wTimer = SetTimer(0, 0, 10, AnswerOk);
  CutCopyEvents(0, 479, 0, 1, 0, lpTrack);  // the first beat to the clipboard
  GlobalUnlock(stTracks[0].hEvents);
  nScoreTool = TOOL_PASTE;
  ClickAt(hwnd, NoteAreaLeft(&stScreenView, 1), IndexY(45));  // the second measure's start
  KillTimer(0, wTimer);
  EVENTLIST* lpList = GetTrackEvents(0);
  std::vector<LONG> times;
  for (LONG i = 0; i < lpList->lCount; ++i)
    if ((ListEvents(lpList)[i].cStatus & 0xF0) == 0x90) times.push_back(+ListEvents(lpList)[i].lTime);
  GlobalUnlock(stTracks[0].hEvents);
  EXPECT_EQ(times, (std::vector<LONG>{0, 1920}));
  EXPECT_EQ(nScoreTool, TOOL_PASTE);  // the paste tool stays
}

TEST_F(ScoreEditTest, OnAPatternTrackTheNoteGoesIntoThePatternUnderTheClick) {
  stPatterns[3].cBeats = 4;
  stPatterns[3].cBeatUnit = 4;
  stPatterns[3].lLength = 1920;
  stTracks[0].nMode = MODE_PATTERN;
  stTracks[0].nPatCount = 2;
  stTracks[0].hPatList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(std::int16_t));
  auto* lpChain = static_cast<std::int16_t*>(GlobalLock(stTracks[0].hPatList));
  lpChain[0] = lpChain[1] = 3;
  GlobalUnlock(stTracks[0].hPatList);
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  ClickAt(hwnd, NoteAreaLeft(&stScreenView, 1) + 2, IndexY(41));  // the second measure: the second entry
  ASSERT_NE(+stPatterns[3].hEvents, 0);
  EVENTLIST* lpList = GetPatternEvents(3);
  ASSERT_GE(lpList->lCount, 1);
  EXPECT_EQ(+ListEvents(lpList)[0].lTime, 0);  // relative to the entry
  EXPECT_EQ(ListEvents(lpList)[0].cData1, 71);
  GlobalUnlock(stPatterns[3].hEvents);
  EXPECT_EQ(+stTracks[0].hEvents, 0);  // the track's own list untouched
  nScoreTool = TOOL_PASTE;
  const auto nBeeps = platform::dialog::BeepCount();
  ClickAt(hwnd, NoteAreaLeft(&stScreenView, 0) + 2, IndexY(45));
  EXPECT_EQ(platform::dialog::BeepCount(), nBeeps + 1);  // a pattern track takes no paste
}

// The score's client area less its scroll bars, as the display shows it; the frame around it
// is the display's own.
std::optional<platform::display::Image> ClientPixels() {
  const auto window = platform::user::ShownPixels(hScoreWnd);
  if (!window) return std::nullopt;
  RECT rcWindow{}, rcClient{};
  GetWindowRect(hScoreWnd, &rcWindow);
  GetClientRect(hScoreWnd, &rcClient);
  POINT pt{0, 0};
  ClientToScreen(hScoreWnd, &pt);
  const int nScrollBar = GetSystemMetrics(SM_CXVSCROLL);
  platform::display::Image client;
  client.width = rcClient.right - nScrollBar;
  client.height = rcClient.bottom - nScrollBar;
  client.pixels.resize(static_cast<std::size_t>(client.width) * client.height);
  for (int y = 0; y < client.height; ++y)
    for (int x = 0; x < client.width; ++x)
      client.pixels[static_cast<std::size_t>(y) * client.width + x] = window->At(pt.x - rcWindow.left + x, pt.y - rcWindow.top + y);
  return client;
}

// The same window on a private X server shows the same client pixels as on the headless display.
TEST_F(ScoreWindowTest, AnXServerShowsTheSameScores) {
  LK_NEED_XVFB();
  auto shown = [this](const SONG& s, const std::string& sDisplay) {
    TearDown();
    SetUp();
    EXPECT_NE(OpenScore(), 0);
    ShowSong(s);
    Picture((s.sName + "_" + sDisplay + ".png").c_str());
    return ClientPixels();
  };
  const std::vector<SONG> songs = ThreeSongs();
  std::vector<std::optional<platform::display::Image>> headless, x11;  // the clients
  for (const SONG& s : songs) headless.push_back(shown(s, "headless"));
  TearDown();
  const bool shownOnXvfb = platform::display::testing::ShowOnXvfb([&] {
    StartSmfTest();
    StartFrame();
    for (const SONG& s : songs) x11.push_back(shown(s, "x11"));
    TearDown();
  });
  SetUp();
  ASSERT_TRUE(shownOnXvfb) << "Xvfb would not start";
  for (std::size_t i = 0; i < songs.size(); ++i) {
    SCOPED_TRACE(songs[i].sName);
    ASSERT_TRUE(headless[i] && x11[i]);
    EXPECT_EQ(platform::display::testing::DifferingPixels(*x11[i], *headless[i]), 0);
  }
}

// The click that brings the score to the front enters no note, and losing activation closes the
// palette.
TEST_F(ScoreEditTest, AFirstClickOnTheInactiveScoreOnlyActivatesIt) {
  const HWND hwnd = OpenTrack(CLEF_TREBLE, 0);
  SendMessage(hwnd, WM_KEYDOWN, VK_F8, 0);
  ASSERT_NE(hStaffTools, 0);
  OpenPlainChild();
  EXPECT_EQ(hStaffTools, 0);
  EXPECT_EQ(ClickActivation(hwnd), MA_ACTIVATEANDEAT);
  EXPECT_EQ(ActiveChild(), hwnd);
  EXPECT_NE(ClickActivation(hwnd), MA_ACTIVATEANDEAT);  // active now, the next one edits
}

}  // namespace
