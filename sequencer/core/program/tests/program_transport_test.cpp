// The transport state machine: the manager's messages sent to the frame, the flags and radio
// buttons they leave and what the manager is told; and the tool bar's buttons driving the
// manager through the test port driver, with the displays following the clock.
#include "program_fixture.h"

#include "song.h"
#include "toolbar_ids.h"

#include <win16/dialog.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace program_test;

struct STATE {
  BOOL16& bPlaying = Global<BOOL16>("bPlaying");
  BOOL16& bRecording = Global<BOOL16>("bRecording");
  BOOL16& bStopRequested = Global<BOOL16>("bStopRequested");
  BOOL16& bDisablePlayback = Global<BOOL16>("bDisablePlayback");
  std::int16_t& nMeterUnit = Global<std::int16_t>("nMeterUnit");
  std::int16_t& nMeterBeats = Global<std::int16_t>("nMeterBeats");
  std::int16_t& nSyncMode = Global<std::int16_t>("nSyncMode");
  SONGHDR& stHeader = Global<SONGBLOCK>("stSong").stHeader;
};

int CheckedTransportButton() {
  const HWND hToolBar = Global<HWND>("hToolBar");
  for (int nId = IDC_RECORD; nId <= IDC_FASTFORWARD; ++nId)
    if (IsDlgButtonChecked(hToolBar, nId)) return nId;
  return 0;
}

// One manager message in a set-up state, and what it must leave.
struct TRANSITION {
  const char* szName;
  std::function<void(STATE&)> setUp;
  UINT wMessage;
  WPARAM wParam;
  LPARAM lParam;
  std::function<void(STATE&)> check;
};

void StopTheClock(STATE& s) {
  STOPMIDICLOCK();
  WaitFor([] { return !INFOMIDI(II_RUNNING); });
  s.bPlaying = 0;
}

// What the manager posted for an earlier case (a stop, and the parameters the frame sets on it)
// is handled before the next case: a marker meter posted behind it is seen only once all that
// was queued before it is done. Three rounds, for a stop whose handling posts what follows.
void DrainFrameQueue(HWND hFrame, STATE& s) {
  const std::int16_t nBeats = s.nMeterBeats;
  for (std::int16_t nMarker = 91; nMarker <= 93; ++nMarker) {
    PostMessage(hFrame, IM_PARAMCHANGED, II_BEATS, nMarker);
    EXPECT_TRUE(WaitFor([&] { return s.nMeterBeats == nMarker; }));
  }
  SendMessage(hFrame, IM_PARAMCHANGED, II_BEATS, nBeats);
}

const std::vector<TRANSITION>& Transitions() {
  static const std::vector<TRANSITION> aCases = {
      {"StartedPlays", [](STATE&) {}, IM_STARTED, 0, 0,
       [](STATE& s) {
         EXPECT_EQ(s.bPlaying, 1);
         EXPECT_EQ(s.bStopRequested, 0);
         EXPECT_EQ(CheckedTransportButton(), IDC_PLAY);
       }},
      {"StartedWhileRecordingChecksRecord", [](STATE& s) { s.bRecording = 1; }, IM_STARTED, 0, 0,
       [](STATE& s) {
         EXPECT_EQ(CheckedTransportButton(), IDC_RECORD);
         s.bRecording = 0;
       }},
      {"StartedIsIgnoredWithPlaybackDisabled", [](STATE& s) { s.bDisablePlayback = 1; }, IM_STARTED, 0, 0,
       [](STATE& s) {
         EXPECT_EQ(s.bPlaying, 0);
         s.bDisablePlayback = 0;
       }},
      {"StoppedRewindsToTheStartTime",
       [](STATE& s) {
         s.bPlaying = 1;
         s.stHeader.bAutoRewind = 1;
         s.stHeader.bStartTime = 1;
         s.stHeader.lStartTime = 960;
       },
       IM_STOPPED, 0, 4000,
       [](STATE& s) {
         EXPECT_EQ(s.bPlaying, 0);
         EXPECT_EQ(INFOMIDI(II_TICKPOS), 960);
         EXPECT_EQ(CheckedTransportButton(), IDC_STOP);
         s.stHeader.bAutoRewind = 0;
         s.stHeader.bStartTime = 0;
       }},
      {"StoppedInACycleStartsAgainFromTheStart",
       [](STATE& s) {
         s.bPlaying = 1;
         s.stHeader.bLoop = 1;
       },
       IM_STOPPED, 0, 4000,
       [](STATE& s) {
         EXPECT_TRUE(INFOMIDI(II_RUNNING));
         EXPECT_EQ(s.bPlaying, 1) << "the restart's IM_STARTED was handled";
         s.stHeader.bLoop = 0;
         StopTheClock(s);
       }},
      {"StoppedInACycleAfterStopPressedStops",
       [](STATE& s) {
         s.bPlaying = 1;
         s.bStopRequested = 1;
         s.stHeader.bLoop = 1;
       },
       IM_STOPPED, 0, 4000,
       [](STATE& s) {
         EXPECT_FALSE(INFOMIDI(II_RUNNING));
         EXPECT_EQ(s.bPlaying, 0);
         EXPECT_EQ(s.bStopRequested, 0);
         s.stHeader.bLoop = 0;
       }},
      {"StoppedUnderMidiSyncNeitherCyclesNorRewinds",
       [](STATE& s) {
         SETMIDITICKPOSITION(500);
         s.bPlaying = 1;
         s.nSyncMode = 1;
         s.stHeader.bLoop = 1;
         s.stHeader.bAutoRewind = 1;
       },
       IM_STOPPED, 0, 500,
       [](STATE& s) {
         EXPECT_FALSE(INFOMIDI(II_RUNNING));
         EXPECT_EQ(INFOMIDI(II_TICKPOS), 500);
         EXPECT_EQ(s.bPlaying, 0);
         s.nSyncMode = 0;
         s.stHeader.bLoop = 0;
         s.stHeader.bAutoRewind = 0;
       }},
      {"PositionBeyondTheStopTimeStopsTheClock",
       [](STATE& s) {
         SETMIDITICKPOSITION(0);
         STARTMIDICLOCK(0);
         s.bPlaying = 1;
         s.stHeader.bStopTime = 1;
         s.stHeader.lStopTime = 1920;
       },
       IM_POSITION, 0, 1921,
       [](STATE& s) {
         EXPECT_TRUE(WaitFor([] { return !INFOMIDI(II_RUNNING); }));
         s.stHeader.bStopTime = 0;
         StopTheClock(s);
       }},
      {"RewoundEndsWithStopChecked", [](STATE&) {}, IM_REWOUND, 0, 0,
       [](STATE&) { EXPECT_EQ(CheckedTransportButton(), IDC_STOP); }},
      {"ParamBeatsShowsTheMeter", [](STATE&) {}, IM_PARAMCHANGED, II_BEATS, 3,
       [](STATE& s) { EXPECT_EQ(s.nMeterBeats, 3); }},
      {"ParamBeatLengthGivesTheUnit", [](STATE&) {}, IM_PARAMCHANGED, II_BEATLEN, 240,
       [](STATE& s) { EXPECT_EQ(s.nMeterUnit, 8); }},
      {"ParamBeatLengthZeroKeepsTheUnit", [](STATE& s) { s.nMeterUnit = 4; }, IM_PARAMCHANGED, II_BEATLEN, 0,
       [](STATE& s) { EXPECT_EQ(s.nMeterUnit, 4); }},
      {"ParamSpeedChecksFastForward", [](STATE&) {}, IM_PARAMCHANGED, II_SPEED, 2,
       [](STATE&) { EXPECT_EQ(CheckedTransportButton(), IDC_FASTFORWARD); }},
  };
  return aCases;
}

TEST(ProgramTransportTest, TheManagersMessagesMoveTheStateMachine) {
  UseNoPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    STATE s;
    for (const TRANSITION& c : Transitions()) {
      SCOPED_TRACE(c.szName);
      DrainFrameQueue(hFrame, s);
      s.bPlaying = s.bRecording = s.bStopRequested = 0;
      c.setUp(s);
      SendMessage(hFrame, c.wMessage, c.wParam, c.lParam);
      c.check(s);
    }
    EXPECT_EQ(SendMessage(hFrame, IM_TEMPOMAPREQUEST, 0, 0), 1);
    CloseFrame(hFrame);
  });
}

// While the song plays, nothing replaces it and nothing locates it.
TEST(ProgramTransportTest, WhilePlayingFileCommandsAndLocatingDoNothing) {
  UseNoPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    STATE s;
    s.bPlaying = 1;
    const std::string sFile = TestDir() + "/playing.mid";
    std::ofstream(sFile) << "not a MIDI file";
    std::strcpy(Global<char[256]>("szOpenPath"), sFile.c_str());
    SetWindowText(hFrame, "Tivrel - kept");
    for (WPARAM wId : {100, 101, 107, 110, 203, 204, 212, 710}) {
      PostMessage(hFrame, WM_COMMAND, wId, 0);
      WaitFor([] { return NewestBox() != 0 || FindWindow(nullptr, "Open Song"); }, 1);
      EXPECT_EQ(NewestBox(), 0) << wId;
      EXPECT_EQ(FindWindow(nullptr, "Open Song"), 0) << wId;
    }
    EXPECT_EQ(TextOf(hFrame), "Tivrel - kept");
    s.bPlaying = 0;
    CloseFrame(hFrame);
  });
}

std::string ItemText(HWND hDialog, int nId) {
  char szText[64] = "";
  GetDlgItemText(hDialog, nId, szText, sizeof szText);
  return szText;
}

TEST(ProgramTransportTest, TheToolBarsButtonsDriveTheManagerAndTheDisplaysFollow) {
  UseTestPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    STATE s;
    const HWND hToolBar = Global<HWND>("hToolBar");
    const std::string sAtStart = ItemText(hToolBar, IDC_BIGDISPLAY);
    EXPECT_EQ(sAtStart, "1:01:000");
    s.stHeader.bAutoRewind = 0;  // so that Rewind has something to do
    // An empty song ends at once, and its end stops the clock: this one is long enough to play,
    // even fast forward, for as long as the test takes.
    s.stHeader.lSongLength = 1920 * 10000;

    SendMessage(hToolBar, WM_COMMAND, IDC_PLAY, 0);
    EXPECT_TRUE(INFOMIDI(II_RUNNING));
    EXPECT_TRUE(WaitFor([&] { return s.bPlaying && CheckedTransportButton() == IDC_PLAY; }));
    EXPECT_TRUE(WaitFor([&] { return ItemText(hToolBar, IDC_BIGDISPLAY) != sAtStart; }))
        << "the position follows the clock";

    SendMessage(hToolBar, WM_COMMAND, IDC_FASTFORWARD, 0);
    EXPECT_TRUE(WaitFor([] { return INFOMIDI(II_SPEED) > 1 && CheckedTransportButton() == IDC_FASTFORWARD; }))
        << "running " << INFOMIDI(II_RUNNING) << ", speed " << INFOMIDI(II_SPEED) << ", playing " << s.bPlaying
        << ", checked " << CheckedTransportButton();

    SendMessage(hToolBar, WM_COMMAND, IDC_STOP, 0);
    EXPECT_TRUE(WaitFor([&] { return !INFOMIDI(II_RUNNING) && !s.bPlaying && CheckedTransportButton() == IDC_STOP; }))
        << "running " << INFOMIDI(II_RUNNING) << ", playing " << s.bPlaying << ", checked " << CheckedTransportButton();
    EXPECT_GT(INFOMIDI(II_TICKPOS), 0);

    SendMessage(hToolBar, WM_COMMAND, IDC_REWIND, 0);
    EXPECT_TRUE(WaitFor([&] { return INFOMIDI(II_TICKPOS) == 0 && ItemText(hToolBar, IDC_BIGDISPLAY) == sAtStart; }));
    EXPECT_EQ(CheckedTransportButton(), IDC_STOP);
    CloseFrame(hFrame);
  });
}

}  // namespace

namespace {

// While the Patterns window is the active child the frame's transport commands (the keys'
// accelerators) go to its pattern sheet: Play plays the selected pattern in pattern mode, the
// song stays where it was, and Stop ends pattern mode.
TEST(ProgramTransportTest, TransportCommandsPlayTheSelectedPatternWhileThePatternsWindowIsActive) {
  UseTestPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    STATE s;
    s.stHeader.lSongLength = 1920 * 10000;
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIACTIVATE, Global<HWND>("hPatternFrame"), 0);
    ASSERT_TRUE(WaitFor([] { return Global<BOOL16>("bPatternWindowActive") != 0; }));
    SendMessage(hFrame, WM_COMMAND, IDC_PLAY, 0);
    EXPECT_TRUE(WaitFor([] { return Global<BOOL16>("bPatternMode") != 0 && INFOMIDI(II_RUNNING); }));
    EXPECT_EQ(s.bPlaying, 0);
    SendMessage(hFrame, WM_COMMAND, IDC_STOP, 0);
    EXPECT_TRUE(WaitFor([] { return !INFOMIDI(II_RUNNING) && Global<BOOL16>("bPatternMode") == 0; }));
    CloseFrame(hFrame);
  });
}

// Closing stops the clock before it asks; when the user stays, the stop has gone through the
// state machine: nothing plays, the tool bar shows Stop, and a cycle did not start again.
TEST(ProgramTransportTest, AClosingThatIsCancelledLeavesTheSongStopped) {
  UseTestPortDriver();
  std::vector<std::string> asBoxes;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    STATE s;
    s.stHeader.lSongLength = 1920 * 10000;
    s.stHeader.bLoop = 1;
    SendMessage(Global<HWND>("hToolBar"), WM_COMMAND, IDC_PLAY, 0);
    ASSERT_TRUE(WaitFor([&] { return s.bPlaying && CheckedTransportButton() == IDC_PLAY; }));
    Global<BOOL16>("bSongChanged") = 1;
    PostMessage(hFrame, WM_CLOSE, 0, 0);
    asBoxes.push_back(AnswerBox(IDNO));
    asBoxes.push_back(AnswerBox(IDNO));
    EXPECT_TRUE(WaitFor([&] { return !s.bPlaying && CheckedTransportButton() == IDC_STOP; }))
        << "playing " << s.bPlaying << ", checked " << CheckedTransportButton();
    EXPECT_FALSE(INFOMIDI(II_RUNNING));
    s.stHeader.bLoop = 0;
    Global<BOOL16>("bSongChanged") = 0;
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asBoxes, (std::vector<std::string>{"Sequence has changed ...\nSave it?", "Sure you want to Exit ?"}));
}

}  // namespace
