// The pattern window in the editors' test frame: the sheet's list of the 255 patterns and the
// selected pattern's fields, the transport on the manager's clock (noted here, with a clock the
// test runs and stops), erasing, loading and saving pattern files, cut and paste, and the track
// pattern list's Play and Stop.
#include "patternops.h"

#include "dialog_script.h"
#include "pattern_events.h"
#include "windows_program.h"

#include <editors.h>
#include <mouseactivation.h>
#include <patterns.h>
#include <playback.h>
#include <program.h>
#include <services.h>
#include <song.h>

#include <linkora.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The manager's clock as the test sets it: running or not, and its speed.
struct CLOCK {
  bool bRunning = false;
  // 1 is normal speed and 2 is fast. Starting and stopping leave it alone; only the two forward
  // calls change it.
  LONG lSpeed = 1;
  LONG lSyncMode = 0;
  // The manager calls in the order they came, as text, so a test compares the whole sequence at
  // once.
  std::vector<std::string> calls;
} stClock;

void Note(const std::string& sCall) { stClock.calls.push_back(sCall); }

}  // namespace

extern "C" {
// The position comes from stServices, not from stClock, so SETMIDITICKPOSITION is noted but does
// not move what is reported here. Items not listed answer 0.
LONG INFOMIDI(INT16 nItem) {
  switch (nItem) {
    case II_RUNNING: return stClock.bRunning ? 1 : 0;
    case II_SPEED: return stClock.lSpeed;
    case II_SYNCMODE: return stClock.lSyncMode;
    case II_TICKPOS: return stServices.lPosition;
    default: return 0;
  }
}
// The comma operator runs the note, then the state change, and returns the final 1. The functions
// below work the same way, so a later INFOMIDI call sees the new state.
INT16 STOPMIDICLOCK() { return Note("STOP"), stClock.bRunning = false, 1; }
INT16 STARTMIDICLOCK(INT16) { return Note("START"), stClock.bRunning = true, 1; }
INT16 REWINDMIDI() { return Note("REWIND"), 1; }
INT16 FASTFORWARDMIDI() { return Note("FF"), stClock.lSpeed = 2, 1; }
INT16 NORMFORWARDMIDI() { return Note("NORMAL"), stClock.lSpeed = 1, 1; }
LONG SETMIDITICKPOSITION(LONG lTicks) { return Note("POSITION " + std::to_string(lTicks)), lTicks; }
// Only the presence of a map is noted, which is enough to tell a pattern's own tempo from the
// song's tempo map.
INT16 SETMIDITEMPOMAP(INT16, MIDIRING* lpMap) { return Note(lpMap ? "TEMPOMAP" : "NO TEMPOMAP"), 1; }
void SETFLAGSMIDI(INT16 nItem, INT16 nValue) { Note("FLAG " + std::to_string(nItem) + " " + std::to_string(nValue)); }
}

namespace {

constexpr int IDC_LIST = 100;

// The sheet's handle is read at each call, so the helper follows the window the current test
// created.
LRESULT Sheet(int nId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hPatternSheet, nId, message, wParam, lParam);
}

std::string Text(int nId) {
  char szText[64] = "";
  GetDlgItemText(hPatternSheet, nId, szText, sizeof szText);
  return szText;
}

// A list line: the number and the name in 15 columns.
std::string LineOf(int nNumber, const std::string& sName) {
  // The name must have at most 15 characters, since the unsigned subtraction would wrap beyond
  // that. "Groove" with number 3 becomes "3. Groove" followed by nine spaces.
  return std::to_string(nNumber) + ". " + sName + std::string(15 - sName.size(), ' ');
}

std::string Line(int nLine) {
  char szText[64] = "";
  Sheet(IDC_LIST, LB_GETTEXT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(szText));
  return szText;
}

// Setting the selection by message sends no notification, so LBN_SELCHANGE is sent by hand;
// without it the sheet would keep the previous pattern's fields.
void SelectPattern(int nPattern) {
  Sheet(IDC_LIST, LB_SETCURSEL, static_cast<WPARAM>(nPattern));
  Command(hPatternSheet, IDC_LIST, LBN_SELCHANGE);
}

// The open-file dialog, answered with a whole path.
std::vector<Step> ChooseFile(const std::string& sPath) {
  // The path is copied into the step, which runs only when the dialog is open, after the caller's
  // string may be gone.
  return {Do([sPath](HWND h) { SetDlgItemText(h, 801, sPath.c_str()); }), Press(IDOK)};
}

class PatternWindowTest : public ::testing::Test {
 protected:
  // The control library is loaded before the sheet is created, and a handle below 32 is a Win16
  // error code. The clock is reset before the window exists, so whatever the window asks of it
  // while opening gets the defaults. Creating the MDI child also creates the sheet, which is why
  // hPatternSheet is checked afterwards.
  void SetUp() override {
    hControls_ = LoadLibrary("OVCTRL.dll");
    ASSERT_GE(hControls_, 32);
    StartEmptySong();
    stClock = CLOCK{};
    StartFrame();
    MDICREATESTRUCT mcs{"TVPatFrameWClass", "Patterns", hInst, 0, 0, 400, 300, 0, 0};
    hPatternFrame = static_cast<HWND>(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(hPatternSheet, 0);
    DispatchWaiting();
  }
  // The windows go first, then the song they show, then the control library. The two mode flags
  // are globals that would otherwise leak into the next test. Removing the folder is no error when
  // no test file was made.
  void TearDown() override {
    EndFrame();
    EXPECT_EQ(hPatternSheet, 0);  // the frame took its sheet with it
    bPatternMode = 0;
    bRecording = 0;
    FreeSong();
    if (hControls_ >= 32) FreeLibrary(hControls_);
    std::filesystem::remove_all(sDir_);
  }
  // The folder is made on first use, so tests without files leave none behind.
  std::string TempPath(const char* szName) {
    std::filesystem::create_directories(sDir_);
    return sDir_ + "/" + szName;
  }

 private:
  HINSTANCE hControls_ = 0;
  // The process id keeps test programs running at the same time out of each other's folder.
  std::string sDir_ = (std::filesystem::temp_directory_path() / ("patternwnd-" + std::to_string(::getpid()))).string();
};

// The frame takes the sheet's size at its first size message: the whole list shows.
TEST_F(PatternWindowTest, TheFrameFitsItsSheet) {
  RECT rcFrame, rcList;
  GetClientRect(hPatternFrame, &rcFrame);
  GetWindowRect(GetDlgItem(hPatternSheet, IDC_LIST), &rcList);
  // GetWindowRect gives screen coordinates, so the corner is converted to the frame's client area
  // before it is compared.
  POINT ptBottomRight{rcList.right, rcList.bottom};
  ScreenToClient(hPatternFrame, &ptBottomRight);
  EXPECT_LE(ptBottomRight.y, rcFrame.bottom);
  EXPECT_LE(ptBottomRight.x, rcFrame.right);
  // Together with the checks above, this holds the frame from both sides: the list is not cut off,
  // and less than 10 pixels are left below it.
  EXPECT_LT(rcFrame.bottom - ptBottomRight.y, 10);
  RECT rcSheet;
  GetClientRect(hPatternSheet, &rcSheet);
  EXPECT_EQ(rcSheet.right, rcFrame.right);
  EXPECT_EQ(rcSheet.bottom, rcFrame.bottom);
}

TEST_F(PatternWindowTest, TheSheetListsEveryPatternAndShowsTheSelectedOnesFields) {
  PATTERN& p = stPatterns[2];
  lstrcpy(p.szName, "Groove");
  p.cBeats = 3;
  p.nTempo = 96;
  p.cPort = 1;
  p.cChan = 9;
  p.lLength = 2 * 1440 + 480;  // two measures of 3/4 and a beat
  AddEvents(2, {MakeEvent(0x99, 0, 36, 100), MakeEvent(0x99, 480, 38, 100)});
  // The fields were written straight into the song, so the sheet has to be told before its lines
  // can be compared.
  SendMessage(hPatternFrame, UM_SONGCHANGED, 0, 0);

  EXPECT_EQ(Sheet(IDC_LIST, LB_GETCOUNT), NUM_PATTERNS);
  EXPECT_EQ(Sheet(IDC_LIST, LB_GETCURSEL), 0);
  EXPECT_EQ(Line(2), LineOf(3, "Groove"));
  EXPECT_EQ(Line(254), LineOf(255, ""));
  EXPECT_EQ(Text(102), "All");  // pattern 1 listens to every channel

  SelectPattern(2);
  EXPECT_EQ(Text(108), LineOf(3, "Groove"));
  EXPECT_EQ(Text(107), "96");
  // A 3/4 measure has 1440 ticks, so 3360 ticks are two whole measures with 480 left, one beat.
  EXPECT_EQ(Text(104), "2");
  EXPECT_EQ(Text(105), "1");
  EXPECT_EQ(Text(316), "3\n4");
  // Port and channel are stored from 0 and shown from 1: port 1 reads "2" and channel 9 reads
  // "10".
  EXPECT_EQ(Text(101), "2");
  EXPECT_EQ(Text(102), "10");
  EXPECT_EQ(Text(109), "3");  // the end event counts
  EXPECT_EQ(nCurPattern, 2);
  EXPECT_EQ(SendMessage(hPatternFrame, UM_QUERYKIND, 0, 0), 4);

  bPatternMode = 1;  // another pattern plays: the selection shows, the playing one stays
  SelectPattern(5);
  EXPECT_EQ(Text(108), LineOf(6, ""));
  EXPECT_EQ(nCurPattern, 2);
}

// Each case: the clock as it is, the button, the manager calls and whether pattern mode began.
struct TRANSPORTCASE {
  // Named in the trace, so that a failure tells which case it belongs to.
  const char* szName;
  bool bRunning;
  LONG lSpeed;
  int nButton;
  std::vector<std::string> calls;
};

// Each case puts the clock in a state, presses one button and compares every manager call in
// order. The settings must all come before START, and a fast start is the normal start followed by
// FF.
TEST_F(PatternWindowTest, TheTransportPlaysTheSelectedPatternOnItsOwnTempoAndMeter) {
  stPatterns[3].cBeats = 3;
  stPatterns[3].cBeatUnit = 8;
  stPatterns[3].nTempo = 140;
  stSongHdr.bMetroPlay = 1;
  stSongHdr.bAccent = 0;
  // The values follow pattern 3: 3 beats, tempo 140, and 240 for an eighth-note beat, half of the
  // 480 that the record test expects for a quarter.
  const std::vector<std::string> stStart = {"NO TEMPOMAP", "FLAG 33 240", "FLAG 9 3",  "FLAG 8 140", "FLAG 27 0",
                                            "FLAG 10 1",   "FLAG 18 0",   "POSITION 0", "START"};
  std::vector<std::string> stFastStart = stStart;
  stFastStart.push_back("FF");
  const TRANSPORTCASE aCases[] = {
      {"Play, stopped", false, 1, 301, stStart},
      {"FF, stopped", false, 1, 304, stFastStart},
      {"Play while playing stops", true, 1, 301, {"STOP", "REWIND", "POSITION 0"}},
      {"FF while playing goes fast", true, 1, 304, {"FF"}},
      {"FF when fast is normal speed", true, 2, 304, {"NORMAL"}},
      {"Play when fast is normal speed", true, 2, 301, {"NORMAL"}},
      {"Stop, playing", true, 1, 302, {"STOP", "REWIND", "POSITION 0"}},
      {"Stop, stopped", false, 1, 302, {}},
      {"Rewind, stopped", false, 1, 303, {"REWIND", "POSITION 0"}},
      {"Rewind, playing", true, 1, 303, {}},
  };
  for (const TRANSPORTCASE& c : aCases) {
    SCOPED_TRACE(c.szName);
    // The selection comes before the clock is replaced, so calls it might make are not counted
    // with the button's. Pattern mode is cleared as well, because an earlier case may have left it
    // on.
    SelectPattern(3);
    stClock = CLOCK{c.bRunning, c.lSpeed, 0, {}};
    bPatternMode = 0;
    Command(hPatternSheet, c.nButton);
    EXPECT_EQ(stClock.calls, c.calls);
    // Pattern mode may begin only from a stopped clock and only with Play or FF. In the other
    // cases it must stay at the 0 set above.
    EXPECT_EQ(bPatternMode != 0, !c.bRunning && (c.nButton == 301 || c.nButton == 304));
  }
  EXPECT_EQ(SendDlgItemMessage(hPatternSheet, 302, BM_GETCHECK, 0, 0), 1);  // Stop with nothing running
  EXPECT_EQ(GetFocus(), GetDlgItem(hPatternSheet, IDC_LIST));
}

// Pattern 6 keeps its defaults, so the flags carry 4 beats and tempo 120. Compared with plain
// playing, the sequence gains "FLAG 3 0" for the external sync and "FLAG 28 2", whose value is the
// lead-in set here.
TEST_F(PatternWindowTest, RecordArmsATakeOnThePatternWithTheCountInAndAnExternalSyncGoesInternal) {
  stSongHdr.bMetroRecord = 1;
  stSongHdr.cLeadIn = 2;
  stSongHdr.bAccent = 0;
  // Set after the fixture has reset the clock, and before the button, which reads it.
  stClock.lSyncMode = 1;
  SelectPattern(6);

  Command(hPatternSheet, 300);

  EXPECT_EQ(bRecording, 1);
  EXPECT_EQ(bPatternMode, 1);
  EXPECT_EQ(nCurPattern, 6);
  const std::vector<std::string> stExpected = {"NO TEMPOMAP", "FLAG 3 0",   "FLAG 33 480", "FLAG 9 4",   "FLAG 8 120",
                                               "FLAG 27 1",   "FLAG 28 2",  "FLAG 10 1",   "FLAG 18 0",  "POSITION 0",
                                               "START"};
  EXPECT_EQ(stClock.calls, stExpected);
  // The take is ended here, so TearDown does not close the window in the middle of a recording.
  EndPatternRecord(0);
}

TEST_F(PatternWindowTest, EraseAsksFirstAndLeavesTheDefaultsOfANewPattern) {
  lstrcpy(stPatterns[4].szName, "Fill");
  stPatterns[4].nTempo = 90;
  AddEvents(4, {MakeEvent(0x90, 0, 60, 100)});
  SendMessage(hPatternFrame, UM_SONGCHANGED, 0, 0);
  SelectPattern(4);

  // The refused erase comes first and must leave name and events alone, so the same pattern serves
  // the second half.
  stServices.bQuestionAnswer = FALSE;
  SendMessage(hPatternFrame, UM_COMMAND, 552, 0);
  EXPECT_STREQ(stPatterns[4].szName, "Fill");
  EXPECT_NE(+stPatterns[4].hEvents, 0);

  stServices.bQuestionAnswer = TRUE;
  stServices.calls.clear();
  SendMessage(hPatternFrame, UM_COMMAND, 594, 0);  // Delete erases too
  // Only the first call is compared: the question has to come before anything else, and further
  // calls may follow it.
  EXPECT_EQ(stServices.calls.front(), "QuestionBox 1096");
  EXPECT_STREQ(stPatterns[4].szName, "");
  EXPECT_EQ(+stPatterns[4].hEvents, 0);
  EXPECT_EQ(+stPatterns[4].nTempo, 120);
  EXPECT_EQ(Line(4), LineOf(5, ""));
  EXPECT_EQ(Text(109), "0");
  EXPECT_EQ(Sheet(IDC_LIST, LB_GETCURSEL), 4);
}

TEST_F(PatternWindowTest, ASavedPatternLoadsIntoAnotherAndABadFileLeavesThePatternAsItWas) {
  lstrcpy(stPatterns[1].szName, "Riff");
  stPatterns[1].nTempo = 132;
  AddEvents(1, {MakeEvent(0x90, 0, 60, 100), MakeEvent(0x90, 960, 64, 100)});
  const std::string sFile = TempPath("riff.tvp");
  SelectPattern(1);
  // The command runs the file dialog inside SendMessage, so the script has to be in place before
  // the message is sent.
  RunScript(ChooseFile(sFile), [] { return static_cast<int>(SendMessage(hPatternFrame, UM_COMMAND, 871, 0)); });
  ASSERT_TRUE(std::filesystem::exists(sFile));

  lstrcpy(stPatterns[8].szName, "Kept");
  AddEvents(8, {MakeEvent(0x90, 240, 50, 100)});
  const std::string sBad = TempPath("bad.tvp");
  std::FILE* lpBad = std::fopen(sBad.c_str(), "wb");
  // The file holds just these 13 characters and no pattern data.
  std::fputs("TivrelPatterX", lpBad);
  std::fclose(lpBad);
  SelectPattern(8);
  RunScript(ChooseFile(sBad), [] { return static_cast<int>(SendMessage(hPatternFrame, UM_COMMAND, 870, 0)); });
  EXPECT_STREQ(stPatterns[8].szName, "Kept");
  // The one note is still there, with the end event at the default length of 1920.
  EXPECT_EQ(Times(8), (std::vector<LONG>{240, 1920}));

  // Cleared after the failed load, so the flag checked below can only come from the good one.
  bSongChanged = 0;
  RunScript(ChooseFile(sFile), [] { return static_cast<int>(SendMessage(hPatternFrame, UM_COMMAND, 870, 0)); });
  EXPECT_STREQ(stPatterns[8].szName, "Riff");
  EXPECT_EQ(+stPatterns[8].nTempo, 132);
  EXPECT_EQ(Times(8), Times(1));
  // Equal times with different handles: the loaded pattern has an event block of its own.
  EXPECT_NE(+stPatterns[8].hEvents, +stPatterns[1].hEvents);
  EXPECT_EQ(Line(8), LineOf(9, "Riff"));
  EXPECT_EQ(bSongChanged, 1);
}

TEST_F(PatternWindowTest, CutEmptiesThePatternAndPasteFillsOneWithoutEvents) {
  AddEvents(2, {MakeEvent(0x90, 0, 60, 100), MakeEvent(0x90, 480, 62, 100)});
  stSelected[5] = 1;  // a selected track takes nothing of what goes to a pattern
  stSongHdr.lSongLength = 4 * 1920;  // the dialogs' All Events reach to the song's end
  SelectPattern(2);
  RunScript({Press(IDOK)}, [] { return static_cast<int>(SendMessage(hPatternFrame, UM_COMMAND, 591, 0)); });
  // Cutting all events keeps the list and its end event, unlike erasing, which frees the list.
  EXPECT_EQ(Times(2), (std::vector<LONG>{1920}));

  // Paste has to create the list for this pattern. The result holds the two cut notes and an end
  // event at 1920, so the sheet counts 3.
  ASSERT_EQ(+stPatterns[7].hEvents, 0);
  SelectPattern(7);
  RunScript({Press(IDOK)}, [] { return static_cast<int>(SendMessage(hPatternFrame, UM_COMMAND, 593, 0)); });
  EXPECT_EQ(Times(7), (std::vector<LONG>{0, 480, 1920}));
  EXPECT_EQ(Text(109), "3");
  EXPECT_EQ(+stTracks[5].hEvents, 0);

  SelectPattern(9);  // without events nothing but Paste has a list to work on: no dialog opens
  SendMessage(hPatternFrame, UM_COMMAND, 352, 0);
  EXPECT_EQ(+stPatterns[9].hEvents, 0);
  // The selection flags are global and TearDown leaves them alone, so the track is deselected
  // here.
  stSelected[5] = 0;
}

// The right button on any control of the sheet opens the pattern menu there; its first item
// opens the graphic editor on the selected pattern.
TEST_F(PatternWindowTest, TheRightButtonOnAnyControlOpensThePatternMenu) {
  SelectPattern(4);
  for (int nId : {301, 108, IDC_LIST}) {
    // Reset on each pass, so the value checked below must come from this pass's menu and not from
    // an earlier one.
    stWindows.lGraphParam = -1;
    platform::screen::Click(GetDlgItem(hPatternSheet, nId), POINT{3, 3}, VK_RBUTTON);
    // The keys come once the menu's loop runs: posted messages would go before the click.
    SetTimer(0, 0, 20, [](HWND, UINT, UINT wTimer, DWORD) {
      // The timer stops itself, so the keys are posted once. Down moves to the first item and
      // Return chooses it. The lambda captures nothing, since it has to convert to a plain timer
      // callback.
      KillTimer(0, wTimer);
      for (UINT wKey : {VK_DOWN, VK_RETURN}) PostMessage(hPatternSheet, WM_KEYDOWN, wKey, 0);
    });
    DispatchWaiting();
    EXPECT_EQ(stWindows.lGraphParam, MAKELONG(4, 0)) << nId;
    // The editor goes again, so that it covers nothing of the sheet.
    const auto hEditor = static_cast<HWND>(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0));
    // The comparison keeps the pattern window alive when no editor opened and it is still the
    // active child; the later passes need it.
    if (hEditor && hEditor != hPatternFrame) SendMessage(hMDIClient, WM_MDIDESTROY, hEditor, 0);
    DispatchWaiting();
  }
}

// Stop in the dialog may end only what its own Play began. The first run starts pattern 5 and
// stops it again; in the second the song is already playing, so neither button may reach the
// manager.
TEST_F(PatternWindowTest, TheTrackPatternListPlaysItsChosenPatternAndStopsOnlyWhatItStarted) {
  stTracks[0].nMode = MODE_PATTERN;
  const auto RunList = [](std::vector<Step> stSteps) {
    RunScript(std::move(stSteps), [] { return DialogBoxParam(hInst, "TRACKPATDIAL", hFrameWnd, TRACKPATPROC, 0); });
  };
  RunList({Do([](HWND h) { SendDlgItemMessage(h, 100, LB_SETCURSEL, 5, 0); }), Press(301), Do([](HWND) {
             // The dialog's Play also moves the pattern window's selection, so both show the
             // pattern that is heard.
             EXPECT_EQ(Sheet(IDC_LIST, LB_GETCURSEL), 5);
             EXPECT_EQ(nCurPattern, 5);
             EXPECT_TRUE(stClock.bRunning);
           }),
           Press(302), Do([](HWND) { EXPECT_FALSE(stClock.bRunning); }), Press(IDOK)});

  stClock = CLOCK{true, 1, 0, {}};  // the song plays: Play leaves it, Stop too
  bPatternMode = 0;
  bPlaying = 1;
  RunList({Press(301), Press(302), Do([](HWND) {
             EXPECT_TRUE(stClock.bRunning);
             // An empty call list is stricter than a running clock: it also rules out a stop
             // followed by a new start.
             EXPECT_TRUE(stClock.calls.empty());
           }),
           Press(IDCANCEL)});
  // TearDown does not reset this global, so it is put back here.
  bPlaying = 0;
}

// The plain child takes the activation away first. The answer MA_ACTIVATEANDEAT activates the
// frame and discards the click; once the frame is active, the same click must get through to the
// window.
TEST_F(PatternWindowTest, AFirstClickOnTheInactiveFrameOnlyActivatesIt) {
  OpenPlainChild();
  EXPECT_EQ(ClickActivation(hPatternFrame), MA_ACTIVATEANDEAT);
  EXPECT_EQ(ActiveChild(), hPatternFrame);
  SetCursorOver(hPatternFrame);
  EXPECT_NE(ClickActivation(hPatternFrame), MA_ACTIVATEANDEAT);
}

}  // namespace
