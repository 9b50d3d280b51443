// Following external MIDI clock, song position and time code on the sync input.
#include "fixture.h"

namespace {

// What the fake driver returns when asked to change the sync mode: 1 accepts, 0 refuses. SetUp
// puts it back to 1 before each test.
INT16 nSyncAnswer;
// SetUp leaves this one alone, so a test that installs AnswerStripe sets it before striping.
INT16 nStripeAnswer;
INT16 AnswerSetSync(INT16, INT16) { return nSyncAnswer; }
INT16 AnswerStripe() { return nStripeAnswer; }

// The sync port is input 1, which is also where Feed sends by default, so a test passes 0 to play
// a foreign input. Posts to window 0x300 are those for the setup window.
class SyncTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InstallFakeInputs(4);
    nSyncAnswer = 1;
    stDriverEntries[0].lpfnSetSync = AnswerSetSync;
    nSyncPort = 1;
    hSetupWnd = 0x300;
  }
  static void Feed(std::initializer_list<int> anBytes, INT16 nInput = 1) {
    for (int n : anBytes) STOREINBYTES(static_cast<INT16>(n), nInput);
  }
  // The eight quarter frames of a time, rate index 0..3 for 24, 25, 29 drop and 30.
  static void FeedTime(int h, int m, int s, int f, int nRate) {
    // Low nibble before high, and the last piece shares the top hour bit with the rate.
    // 01:00:00:00 at rate index 3 gives nibbles 0 0 0 0 0 0 1 6, so the last two messages are F1
    // 61 and F1 76.
    const int anNibbles[8] = {f & 15, f >> 4, s & 15, s >> 4, m & 15, m >> 4, h & 15, (h >> 4) | (nRate << 1)};
    for (int i = 0; i < 8; ++i) Feed({0xF1, (i << 4) | anNibbles[i]});
  }
  // The data nibble is 0 whatever the time, so expectations after these pieces rest on their
  // number and order.
  static void FeedPiece(int nPiece) { Feed({0xF1, nPiece << 4}); }
  void OpenTimed() { Open(OM_TICKS, &stIn_, &stOut_); }
  TestRing stIn_{256};
  TestRing stOut_{256};
};

TEST_F(SyncTest, QuarterFramesOfATimeAtEachRate) {
  // Drop frame skips two frame numbers in each minute except every tenth: 54 minutes of an hour
  // lose 108, and 108000 - 108 = 107892. In ten minutes nine lose 18.
  struct CASE {
    WORD wRate;
    DWORD h, m, s, f, dwExpected;
  } astCases[] = {
      {30, 1, 0, 0, 0, 432000},         // 30 x 60 x 60 x 4
      {25, 1, 0, 0, 0, 360000},
      {24, 1, 0, 0, 0, 345600},
      {29, 1, 0, 0, 0, 107892 * 4},     // an hour of drop frame
      {29, 0, 10, 0, 0, 17982 * 4},     // 18 frames fewer than at 30
      {30, 0, 10, 0, 0, 18000 * 4},
      {29, 0, 1, 0, 2, (1798 + 2) * 4}, // the minute drops its first two frame numbers
  };
  for (const CASE& c : astCases)
    EXPECT_EQ(TimeToQuarterFrames(c.wRate, c.h, c.m, c.s, c.f), c.dwExpected) << c.wRate << " " << c.m;
}

TEST_F(SyncTest, TheReceivedRateAndTimeAreTakenAtEachRate) {
  SETFLAGSMIDI(II_SYNCMODE, 2);
  const WORD awRates[4] = {24, 25, 29, 30};
  // The eighth piece completes a time that was true at the first, two frames earlier, so the
  // locked position is the fed time plus 8 quarter frames: 345600 + 8 at 24, (107892 + 2) x 4 in
  // drop frame.
  const DWORD adwLocked[4] = {345608, 360008, 107894 * 4, 432008};  // 01:00:00:02
  for (int nRate = 0; nRate < 4; ++nRate) {
    STOPMIDICLOCK();  // clears the lock of the rate before
    FeedTime(1, 0, 0, 0, nRate);
    EXPECT_EQ(wFrameRate, awRates[nRate]);
    EXPECT_EQ(wPieceMask, PIECES_LOCKED);
    EXPECT_EQ(dwMtcPos, adwLocked[nRate]);
    EXPECT_EQ(INFOMIDI(II_MTCFRAMES), static_cast<LONG>(adwLocked[nRate] / 4));
  }
}

TEST_F(SyncTest, TimeCodeLocksAtTheOffsetAndTheClockStartsAtTheNextQuarterFrame) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 2);
  SETFLAGSMIDI(II_STARTDELAY, 0);
  SETMTCOFFSETMIDI(1, 0, 0, 0);
  // Two frames short of the offset, because the lock adds them: 00:59:59:28 becomes 01:00:00:00,
  // which is 432000 quarter frames and song position 0.
  FeedTime(0, 59, 59, 28, 3);
  EXPECT_EQ(dwMtcPos, 432000u);
  EXPECT_EQ(PostedOf(IM_LOCATED).back().lParam, 0);
  EXPECT_FALSE(bRunning);
  FeedPiece(0);
  EXPECT_TRUE(bRunning);
  EXPECT_TRUE(bChasing);
  // From the start on, dwMtcPos counts from the offset and no longer from midnight, which is why
  // II_MTCFRAMES below adds the 432000 back.
  EXPECT_EQ(dwMtcPos, 1u);
  EXPECT_EQ(PostedOf(IM_SYNCSTATUS), (std::vector<POSTED>{{0x300, IM_SYNCSTATUS, 1, 0}}));
  EXPECT_EQ(PostedOf(IM_STARTED).front(), (POSTED{0x100, IM_STARTED, 0, 0}));
  EXPECT_TRUE(stWorld.stSent.empty());  // an external start posts: it is interrupt time
  for (int nPiece = 1; nPiece < 8; ++nPiece) FeedPiece(nPiece);
  // 8 quarter frames at 120 a second, and at 120 bpm 0.96 ticks a millisecond.
  EXPECT_EQ(dwMsecPos, 66u);
  // 66 x 0.96 = 63.36, cut to 63; the unrounded 66.67 ms would give 64.
  EXPECT_EQ(dwTickPos, 63u);
  EXPECT_EQ(INFOMIDI(II_MTCFRAMES), (8 + 432000) / 4);
  EXPECT_EQ(INFOMIDI(II_MTCBASE), 3600000);  // the base programs add for absolute time code
}

TEST_F(SyncTest, APieceOutOfOrderWhileChasingStopsTheClock) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 2);
  FeedTime(0, 0, 0, 0, 3);
  FeedPiece(0);
  ASSERT_TRUE(bChasing);
  // Piece 1 is due after piece 0. The same code 5 is posted to the setup window and kept as the
  // last error.
  FeedPiece(3);
  EXPECT_FALSE(bRunning);
  EXPECT_FALSE(bChasing);
  EXPECT_EQ(PostedOf(IM_STATUS).back(), (POSTED{0x300, IM_STATUS, 5, 0}));
  EXPECT_EQ(INFOMIDI(II_LASTERROR), 5);
  EXPECT_FALSE(PostedOf(IM_STOPPED).empty());
}

TEST_F(SyncTest, WithoutQuarterFramesFor500MsTheLockIsLostRunningOrNot) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 2);
  FeedTime(0, 0, 10, 0, 3);  // locked, waiting for the offset: the clock does not run
  // A tick is 1 ms in this fixture, so the next single Tick is the 500th.
  Tick(499);
  EXPECT_TRUE(PostedOf(IM_SYNCSTATUS).empty());
  Tick();
  EXPECT_EQ(PostedOf(IM_SYNCSTATUS), (std::vector<POSTED>{{0x300, IM_SYNCSTATUS, 15, 0}}));
  EXPECT_EQ(wPieceMask, 0);

  stWorld.stPosted.clear();
  FeedTime(0, 0, 0, 0, 3);
  FeedPiece(0);
  ASSERT_TRUE(bRunning);
  Tick(500);
  EXPECT_FALSE(bRunning);
  EXPECT_EQ(PostedOf(IM_SYNCSTATUS), (std::vector<POSTED>{{0x300, IM_SYNCSTATUS, 1, 0}, {0x300, IM_SYNCSTATUS, 15, 0}}));
}

TEST_F(SyncTest, WaitingForTheStartPointReportsThePositionFourTimesASecond) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 2);
  SETMTCOFFSETMIDI(1, 0, 0, 0);
  FeedTime(0, 0, 0, 0, 3);  // 8 quarter frames after lock, 30 reached at the 22nd
  // The remainder keeps the pieces in order, which the lock needs. Counting from 8, the 24 pieces
  // end at 32 and pass one report point: 30 quarter frames are a quarter of a second at 30 frames.
  for (int i = 0; i < 24; ++i) FeedPiece(i % 8);
  EXPECT_EQ(PostedOf(IM_STATUS), (std::vector<POSTED>{{0x300, IM_STATUS, 65, 30}}));
  EXPECT_FALSE(bRunning);
}

TEST_F(SyncTest, EchoedQuarterFramesGoToTheSyncInputsThruTarget) {
  TestRing stThru(64);
  lpThruRing = stThru.Get();
  abThruTarget[1] = 2;
  SETFLAGSMIDI(II_SYNCMODE, 2);
  SETFLAGSMIDI(II_ECHOMTC, 1);
  // The second quarter frame comes without its own F1h; the ring still gets it as a whole message,
  // with status and target repeated.
  Feed({0xF1, 0x05, 0x12});
  EXPECT_EQ(stThru.Written(), (std::vector<BYTE>{0xF1, 2, 0x05, 0xF1, 2, 0x12}));
}

TEST_F(SyncTest, MidiClockStartAndThreeClocksGiveTicksZeroTwentyForty) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 1);
  // These 3 ms pass before the start and must not count: dwMsecPos ends at 15, the three times 5
  // ms after the clocks.
  Tick(3);
  Feed({0xFA});
  EXPECT_FALSE(bRunning);  // waits for the first clock
  EXPECT_EQ(PostedOf(IM_STARTED).front(), (POSTED{0x100, IM_STARTED, 1, 0}));
  std::vector<DWORD> adwTicks;
  for (int i = 0; i < 3; ++i) {
    // 24 clocks make a quarter note of 480 ticks, so each is worth 20. The first one marks tick 0
    // and does not advance.
    Feed({0xF8});
    adwTicks.push_back(dwTickPos);
    Tick(5);  // the timer moves the milliseconds, never the ticks
  }
  EXPECT_EQ(adwTicks, (std::vector<DWORD>{0, 20, 40}));
  EXPECT_EQ(dwMsecPos, 15u);
  Feed({0xF8}, 0);  // another input's clock is not heard
  EXPECT_EQ(dwTickPos, 40u);
  Feed({0xFC});
  EXPECT_FALSE(bRunning);
  // A clock alone must not set a stopped run going again.
  Feed({0xF8});
  EXPECT_FALSE(bRunning);
}

TEST_F(SyncTest, AStopBeforeTheFirstClockCancelsTheStart) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 1);
  // The continue is still waiting for its first clock when the stop comes; if it stayed pending,
  // F8h would start the run.
  Feed({0xFB, 0xFC, 0xF8});
  EXPECT_FALSE(bRunning);
}

TEST_F(SyncTest, SongPositionLocatesInSixteenthsOf120Ticks) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 1);
  // The low seven bits come first: 00 08 is 8 x 128 = 1024 sixteenths.
  Feed({0xF2, 0x00, 0x08});
  EXPECT_EQ(dwTickPos, 8u * 128 * 120);
  EXPECT_EQ(dwTickPos, 122880u);
  Feed({0xF2, 0x05, 0x00}, 0);  // from another input: dropped
  EXPECT_EQ(dwTickPos, 122880u);
}

TEST_F(SyncTest, ExternalStartAndStopInInternalMode) {
  OpenTimed();
  Feed({0xFA});
  EXPECT_FALSE(bRunning);  // not obeyed unless asked
  SETFLAGSMIDI(II_EXTSTART, 1);
  Feed({0xFA});
  EXPECT_TRUE(bRunning);
  Feed({0xFC});
  EXPECT_FALSE(bRunning);
}

TEST_F(SyncTest, RealTimeBytesInsideAMessageLeaveItWhole) {
  OpenTimed();
  SETFLAGSMIDI(II_SYNCMODE, 1);
  Feed({0x90, 0x3C, 0xF8, 0x64, 0xFE});
  Feed({0x90, 0x3C, 0xF8, 0x64}, 0);
  // An entry is status, input, four bytes of time and two data bytes. The time is 0 as no start
  // was received.
  EXPECT_EQ(stIn_.Written(), (std::vector<BYTE>{0x90, 1, 0, 0, 0, 0, 0x3C, 0x64, 0x90, 0, 0, 0, 0, 0, 0x3C, 0x64}));
}

TEST_F(SyncTest, ARefusedSyncModeKeepsTheOldOneAndBroadcastsIt) {
  SETFLAGSMIDI(II_SYNCMODE, 1);
  nSyncAnswer = 0;
  stWorld.stPosted.clear();
  SETFLAGSMIDI(II_SYNCMODE, 2);
  EXPECT_EQ(INFOMIDI(II_SYNCMODE), 1);
  EXPECT_EQ(PostedOf(IM_PARAMCHANGED), (std::vector<POSTED>{{0x300, IM_PARAMCHANGED, II_SYNCMODE, 1}}));
  nSyncAnswer = 1;
  // With the sync port beyond the four inputs, even mode 0, which the driver would now accept, is
  // refused.
  SETFLAGSMIDI(II_SYNCPORT, 9);  // no such input
  SETFLAGSMIDI(II_SYNCMODE, 0);
  EXPECT_EQ(INFOMIDI(II_SYNCMODE), 1);
  // Back to a valid port, so that the next refusal can come from the mode alone.
  SETFLAGSMIDI(II_SYNCPORT, 1);
  SETFLAGSMIDI(II_SYNCMODE, 7);  // no such mode
  EXPECT_EQ(INFOMIDI(II_SYNCMODE), 1);
}

TEST_F(SyncTest, ChangingTheModeStopsARunningClock) {
  OpenTimed();
  RunClockFromZero();
  SETFLAGSMIDI(II_SYNCMODE, 1);
  EXPECT_FALSE(bRunning);
  EXPECT_EQ(STARTMIDICLOCK(0), 0);  // external modes start only from the master
}

TEST_F(SyncTest, StripingIsHandedToTheDriverOrRefusedWithABox) {
  SETFLAGSMIDI(II_STRIPE, 1);
  EXPECT_EQ(stWorld.stBoxes, (std::vector<std::string>{"This Interface Driver doesn't Support SMPTE!"}));
  stDriverEntries[0].lpfnStripeTape = AnswerStripe;
  nStripeAnswer = 1;
  SETFLAGSMIDI(II_STRIPE, 1);
  // The box count tells the outcomes apart: an answer of 1 adds none, an answer of 0 adds a
  // second.
  EXPECT_EQ(stWorld.stBoxes.size(), 1u);
  nStripeAnswer = 0;
  SETFLAGSMIDI(II_STRIPE, 1);
  EXPECT_EQ(stWorld.stBoxes.size(), 2u);
  EXPECT_EQ(INFOMIDI(II_STRIPE), 0);
}

TEST_F(SyncTest, TheTimeCodeItemsOutsideTimeCodeMode) {
  SETMTCOFFSETMIDI(1, 2, 3, 15);
  EXPECT_EQ(INFOMIDI(II_MTCFRAMES), 0);
  EXPECT_EQ(INFOMIDI(II_MTCBASE), 3723500);  // at 30 frames
  // The base follows the new rate without the offset being set again: 15 frames are 500 ms at 30
  // and 600 ms at 25.
  SETFLAGSMIDI(II_FRAMERATE, 25);
  EXPECT_EQ(INFOMIDI(II_MTCBASE), 3723600);
}

}  // namespace
