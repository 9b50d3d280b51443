// The track mixer's table of played moves: reset from the track settings, chased along the
// position, and the MCI command events sent once each as they fall due.
#include "windows_program.h"

#include "mci_event.h"

#include <editors.h>
#include <services.h>
#include <playback.h>

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

EVENT Control(LONG lTime, BYTE cController, BYTE cValue, BYTE cChan = 0) {
  return MakeEvent(static_cast<BYTE>(0xB0 | cChan), lTime, cController, cValue);
}

void FillTrack(std::int16_t nTrack, TRACKMODE nMode, const std::vector<EVENT>& stEvents) {
  stTracks[nTrack].nMode = nMode;
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  for (const EVENT& e : stEvents) lpList = InsertTrackEvent(e, nTrack, lpList);
  GlobalUnlock(stTracks[nTrack].hEvents);
}

class MixerMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSong();
    NewSong();
    stServices.mciCommands.clear();
    stSongHdr.cFx1Ctrl = 91;
    stSongHdr.cFx2Ctrl = 93;
  }
  void TearDown() override { FreeSong(); }

  static std::vector<std::string> Sent() { return std::exchange(stServices.mciCommands, {}); }
};

TEST_F(MixerMovesTest, InitTakesTheTrackSettings) {
  stTracks[0].cVolume = 128;  // not set: the fader shows 0
  stTracks[1] = stTracks[0];
  stTracks[1].cVolume = 100;
  stTracks[1].cPan = 20;
  stTracks[1].cFx1 = 30;
  stTracks[1].cFx2 = 40;
  stMixerMoves[1].lIndex = 17;

  InitMixerMoves();

  EXPECT_EQ(stMixerMoves[0].cVolume, 0);
  EXPECT_EQ(stMixerMoves[1].cVolume, 100);
  EXPECT_EQ(stMixerMoves[1].cPan, 20);
  EXPECT_EQ(stMixerMoves[1].cFx1, 30);
  EXPECT_EQ(stMixerMoves[1].cFx2, 40);
  EXPECT_EQ(+stMixerMoves[1].lIndex, 0);
}

TEST_F(MixerMovesTest, ChaseFollowsTheControllersPlayed) {
  FillTrack(0, MODE_LINEAR, {Control(100, 7, 90), Control(300, 10, 20, 5), Control(400, 91, 33), Control(500, 93, 44),
                             Control(600, 7, 70)});
  InitMixerMoves();
  lPlayStart = 0;

  ChaseMixerMoves(500);

  EXPECT_EQ(stMixerMoves[0].cVolume, 90);
  EXPECT_EQ(stMixerMoves[0].cPan, 20);
  EXPECT_EQ(stMixerMoves[0].cFx1, 33);
  EXPECT_EQ(stMixerMoves[0].cFx2, 44);
  EXPECT_EQ(+stMixerMoves[0].lIndex, 4);
}

TEST_F(MixerMovesTest, DueMciEventsAreSentOnceEachInTimeOrder) {
  FillTrack(0, MODE_LINEAR, {MciEvent(50, "cue b"), MciEvent(300, "play b"), MciEvent(900, "stop b")});
  FillTrack(1, MODE_LINEAR, {MciEvent(200, "play c"), MciEvent(300, "seek c")});
  FillTrack(2, MODE_LOOP, {MciEvent(150, "play loop")});  // the chase follows Linear tracks only
  InitMixerMoves();
  lPlayStart = 100;  // "cue b" lies before the start

  ChaseMixerMoves(99);
  EXPECT_TRUE(Sent().empty());
  ChaseMixerMoves(350);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"play c", "play b", "seek c"}));
  ChaseMixerMoves(350);
  EXPECT_TRUE(Sent().empty());
  ChaseMixerMoves(1000);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"stop b"}));
}

// MCI commands are heard as the notes are: not from a muted track, only from the solo tracks
// when there are any. The controllers are followed all the same.
TEST_F(MixerMovesTest, MutedAndSoloTracksDecideWhichMciEventsRun) {
  struct CASE {
    const char* szName;
    BYTE bPlay0, bSolo0, bPlay1, bSolo1;
    std::vector<std::string> asSent;
  };
  const CASE cases[] = {{"both heard", 1, 0, 1, 0, {"play a", "play b"}},
                        {"first muted", 0, 0, 1, 0, {"play b"}},
                        {"second solo", 1, 0, 1, 1, {"play b"}},
                        {"muted solo", 1, 0, 0, 1, {}}};
  for (const CASE& c : cases) {
    FreeSong();
    NewSong();
    FillTrack(0, MODE_LINEAR, {MciEvent(100, "play a"), Control(150, 7, 90)});
    FillTrack(1, MODE_LINEAR, {MciEvent(200, "play b")});
    stTracks[0].bPlay = c.bPlay0;
    stTracks[0].bSolo = c.bSolo0;
    stTracks[1].bPlay = c.bPlay1;
    stTracks[1].bSolo = c.bSolo1;
    InitMixerMoves();
    lPlayStart = 0;
    ChaseMixerMoves(300);
    EXPECT_EQ(Sent(), c.asSent) << c.szName;
    EXPECT_EQ(stMixerMoves[0].cVolume, 90) << c.szName;
  }
}

// The seek before the start leaves each entry at the play index it reached; the chase goes on
// from there.
TEST_F(MixerMovesTest, ChaseStartsWhereTheSeekLeftTheTrack) {
  FillTrack(0, MODE_LINEAR, {MciEvent(100, "play a"), MciEvent(200, "play b")});
  InitMixerMoves();
  lPlayStart = 100;
  stMixerMoves[0].lIndex = 1;

  ChaseMixerMoves(300);

  EXPECT_EQ(Sent(), (std::vector<std::string>{"play b"}));
}

}  // namespace

// A song read from a file runs its MCI commands only once the user agreed, asked once for it.
TEST_F(MixerMovesTest, ASongFromAFileAsksOnceBeforeItsMciCommandsRun) {
  for (const BOOL bAnswer : {FALSE, TRUE}) {
    FreeSong();
    NewSong();
    FillTrack(0, MODE_LINEAR, {MciEvent(100, "play a")});
    nMciTrust = MCI_UNASKED;
    stServices.bQuestionAnswer = bAnswer;
    stServices.calls.clear();
    AskMciTrust();
    AskMciTrust();
    InitMixerMoves();
    lPlayStart = 0;
    ChaseMixerMoves(300);
    EXPECT_EQ(std::count(stServices.calls.begin(), stServices.calls.end(), "QuestionBox 1130"), 1) << bAnswer;
    EXPECT_EQ(Sent(), bAnswer ? std::vector<std::string>{"play a"} : std::vector<std::string>{}) << bAnswer;
  }
  FreeSong();
  NewSong();
  EXPECT_EQ(nMciTrust, MCI_AGREED);  // a song made here runs its own commands
}
