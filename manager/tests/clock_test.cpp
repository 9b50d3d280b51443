// The tick routine's clock: derivation, tempo map playback, locating, position messages.
#include "fixture.h"

namespace {

// Drives the clock through ticks and locates and checks the positions, tempo and messages that
// come out. The fixture holds an output ring for timed connections and a tempo map that InstallMap
// fills and hands to the manager. Many tests set dwRawClock just short of a round value, or locate
// straight to it, so that results can be checked by hand: at 120 bpm and 480 ticks to the beat,
// 1000 ms is 960 ticks. Others cover who owns the map, refused input, position acknowledgements
// and late timer callbacks.
class ClockTest : public ManagerTest {
 protected:
  // A tempo map of the given records, owned by the connection.
  void InstallMap(INT16 nAppId, std::initializer_list<TEMPOEVENT> stRecords) {
    BYTE* lpData = stMap_.Data();
    for (const TEMPOEVENT& stRec : stRecords) {
      std::memcpy(lpData, &stRec, sizeof stRec);
      lpData += sizeof stRec;
    }
    // A byte offset, not a record count. The read index works the same way: the tests below expect
    // 7 after one record and 14 after two.
    stMap_->wWrite = static_cast<WORD>(lpData - stMap_.Data());
    ASSERT_EQ(SetTempoMap(nAppId, stMap_.Get()), 1);
  }
  // Needs a running clock, or the loop never ends. It may stop a few milliseconds past the target,
  // because the position moves in whole steps.
  void TickUntilMsec(DWORD dwMsecs) {
    while (dwMsecPos < dwMsecs) Tick();
  }
  TestRing stMap_{0x4000};
  TestRing stOut_{256};
};

TEST_F(ClockTest, SixMillisecondTicksAt120BpmAdvanceFiveOrSixTicks) {
  Open(OM_TICKS, nullptr, &stOut_);
  RunClockFromZero();
  DWORD dwLast = 0;
  for (int i = 0; i < 200; ++i) {
    Tick();
    EXPECT_EQ(dwTickPos, static_cast<DWORD>(dwMsecPos * 0.96)) << dwMsecPos;
    // 6 ms is 5.76 ticks, so the truncated position moves by 5 or 6. Comparing with the total as
    // well shows that the fractions do not get lost.
    EXPECT_TRUE(dwTickPos - dwLast == 5 || dwTickPos - dwLast == 6) << dwMsecPos;
    dwLast = dwTickPos;
  }
  // Puts the next 6 ms tick exactly on 1000 ms.
  dwRawClock = 994;
  Tick();
  EXPECT_EQ(dwMsecPos, 1000u);
  EXPECT_EQ(dwTickPos, 960u);
}

TEST_F(ClockTest, TempoRecordAt960HalvesTheRate) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  InstallMap(nId, {{TE_TEMPO, 960, 60}, {TE_END, 0, 0}});
  RunClockFromZero();
  dwRawClock = 994;
  Tick();
  ASSERT_EQ(dwTickPos, 960u);
  EXPECT_EQ(wBpm, 60);
  EXPECT_EQ(dwMsecBase, 1000u);
  TickUntilMsec(2000);
  // The second 1000 ms run at 60 bpm, where a beat of 480 ticks takes the whole second. The margin
  // covers the step past 2000 ms.
  EXPECT_NEAR(static_cast<double>(dwTickPos), 960.0 + 480.0, 1.0);
  const auto stTempo = PostedOf(IM_PARAMCHANGED);
  ASSERT_FALSE(stTempo.empty());
  EXPECT_EQ(stTempo.front(), (POSTED{0x100, IM_PARAMCHANGED, II_TEMPO, 60}));
}

TEST_F(ClockTest, ARecordIsDueAtItsTickAndNotBefore) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  RunClockFromZero();
  Tick(10);
  const DWORD dwNow = dwTickPos;
  // Installed while the clock runs, so that one record is due at the current tick and the other
  // one tick later. Only the first may be taken by the direct call.
  InstallMap(nId, {{TE_BEATS, dwNow, 3}, {TE_BEATS, dwNow + 1, 7}});
  EXPECT_TRUE(PlayTempoMap());
  EXPECT_EQ(wBeatsPerBar, 3);
  EXPECT_FALSE(PlayTempoMap());
  Tick();
  EXPECT_EQ(wBeatsPerBar, 7);
}

TEST_F(ClockTest, LocateTicksWithoutMap) {
  Open(OM_TICKS, nullptr, &stOut_);
  EXPECT_EQ(LocateTicks(960), 960);
  EXPECT_EQ(dwMsecPos, 1000u);
  EXPECT_EQ(dwNextClock, 960u);
  EXPECT_EQ(dwNextBeat, 960u);
  // Tick 960 is the third beat of a bar of four: two beats are gone, and two more remain until the
  // accent.
  EXPECT_EQ(wBeatsToAccent, 2);
  const auto stLocated = PostedOf(IM_LOCATED);
  ASSERT_EQ(stLocated.size(), 1u);
  EXPECT_EQ(stLocated[0].lParam, 960);
}

TEST_F(ClockTest, LocateEmptiesTimedRingsAndLeavesImmediateOnes) {
  TestRing stImmediate(64);
  Open(OM_TICKS, nullptr, &stOut_);
  Open(OM_IMMEDIATE, nullptr, &stImmediate);
  stOut_->wRead = 3;
  stOut_->wWrite = 20;
  stImmediate->wWrite = 4;
  LocateTicks(0);
  EXPECT_EQ(stOut_->wWrite, 20);  // the program's index stays where the program put it
  // The timed ring is emptied by moving the read index up to the write index.
  EXPECT_EQ(stOut_->wRead, 20);
  EXPECT_EQ(stImmediate->wRead, 0);
  EXPECT_EQ(stImmediate->wWrite, 4);
}

TEST_F(ClockTest, AnIdThatIsNotOpenNeverOwnsTheMap) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  // One id has no open connection and the next is far out of range. Neither may leave an owner
  // behind, and the real id must still be accepted afterwards.
  EXPECT_EQ(SetTempoMap(nId + 1, stMap_.Get()), 0);
  EXPECT_EQ(SetTempoMap(99, stMap_.Get()), 0);
  EXPECT_EQ(nTempoOwner, 0);
  EXPECT_EQ(SetTempoMap(nId, stMap_.Get()), 1);
}

TEST_F(ClockTest, LocateTicksTakesARecordExactlyAtTheTarget) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  InstallMap(nId, {{TE_TEMPO, 0, 120}, {TE_TEMPO, 960, 60}, {TE_TEMPO, 1440, 240}, {TE_END, 0, 0}});
  LocateTicks(960);
  EXPECT_EQ(wBpm, 60);
  EXPECT_EQ(dwMsecPos, 1000u);
  EXPECT_EQ(stMap_->wRead, 14);  // the 1440 record waits for playback
  LocateTicks(1200);               // 240 ticks at 60 bpm: 500 ms more
  EXPECT_EQ(dwMsecPos, 1500u);
  // The bases stay at the 960 record, the last one taken, and the later position is measured from
  // there.
  EXPECT_EQ(dwTickBase, 960u);
  EXPECT_EQ(dwMsecBase, 1000u);
}

TEST_F(ClockTest, LocateMsecsLeavesARecordAtExactlyThatTimeForPlayback) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  InstallMap(nId, {{TE_TEMPO, 0, 120}, {TE_TEMPO, 960, 60}, {TE_END, 0, 0}});
  EXPECT_EQ(LocateMsecs(1000), 1000);
  EXPECT_EQ(dwTickPos, 960u);
  // At the same point LocateTicks would already have taken the 60 bpm record. Here it is left
  // unread, so the old tempo still holds and the read index stands after the first record.
  EXPECT_EQ(wBpm, 120);
  EXPECT_EQ(stMap_->wRead, 7);
  LocateMsecs(1500);
  EXPECT_EQ(wBpm, 60);
  // The 500 ms past the record run at 60 bpm: half a beat, or 240 ticks.
  EXPECT_EQ(dwTickPos, 960u + 240u);
}

TEST_F(ClockTest, AConnectionThatNeverAcknowledgesGetsOnePositionMessage) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  TestRing stOther(64);
  const INT16 nOther = Open(OM_MSECS, nullptr, &stOther, 0x200);
  RunClockFromZero();
  for (int i = 0; i < 100; ++i) {
    Tick();
    // Only the second connection acknowledges, on every tenth tick, so its position messages go on
    // while the first one's stop.
    if (i % 10 == 0) CLOCKACKMIDI(nOther);
  }
  int nFirst = 0, nSecond = 0;
  for (const POSTED& stPost : PostedOf(IM_POSITION)) {
    if (stPost.wParam == nId) ++nFirst;
    if (stPost.wParam == nOther) ++nSecond;
  }
  EXPECT_EQ(nFirst, 1);
  EXPECT_GT(nSecond, 3);
}

TEST_F(ClockTest, ARefusedTempoMapRequestChangesNothing) {
  const INT16 nOwner = Open(OM_TICKS, nullptr, &stOut_);
  TestRing stOther(64), stOtherMap(64);
  const INT16 nOther = Open(OM_TICKS, nullptr, &stOther, 0x200);
  InstallMap(nOwner, {{TE_END, 0, 0}});
  // The current owner is asked by message whether it gives up the map, and 0 is its refusal.
  // Exactly one message is expected, so the first install must not have asked anyone.
  stWorld.lSendAnswer = 0;
  EXPECT_EQ(SetTempoMap(nOther, stOtherMap.Get()), 0);
  EXPECT_EQ(lpTempoMap, stMap_.Get());
  EXPECT_EQ(nTempoOwner, nOwner);
  ASSERT_EQ(stWorld.stSent.size(), 1u);
  EXPECT_EQ(stWorld.stSent[0].wMsg, IM_TEMPOMAPREQUEST);
  stWorld.lSendAnswer = 1;
  EXPECT_EQ(SetTempoMap(nOther, stOtherMap.Get()), 1);
  EXPECT_EQ(nTempoOwner, nOther);
}

TEST_F(ClockTest, ClosingTheOwnerWithdrawsTheMap) {
  const INT16 nOwner = Open(OM_TICKS, nullptr, &stOut_);
  Open(OM_IMMEDIATE, nullptr, nullptr, 0x200);  // keeps the manager set up
  InstallMap(nOwner, {{TE_END, 0, 0}});
  CloseConnection(nOwner);
  EXPECT_EQ(lpTempoMap, nullptr);
  EXPECT_EQ(nTempoOwner, 0);
}

TEST_F(ClockTest, FastTempoLetsClockBytesFallBehindOnePerTick) {
  InstallFakeDriver(1);
  Open(OM_TICKS, nullptr, &stOut_);
  bClockOut = 1;
  SetBpm(300);  // 6 ms = 14.4 ticks; still below 20
  RunClockFromZero();
  SetBpm(900);  // 43 ticks per timer tick
  Tick(50);
  const auto abBytes = BytesOn(0);
  // 50 ticks cover about 2160 song ticks, enough for 108 clocks at 20 ticks each. With one byte
  // sent per timer tick only 50 go out, and dwNextClock is left behind the position.
  EXPECT_EQ(std::count(abBytes.begin(), abBytes.end(), 0xF8), 50 + 0);  // one per tick, no more
  EXPECT_LT(dwNextClock, dwTickPos);
}

// Values that would divide by zero are refused, or the last good one is kept.
TEST_F(ClockTest, ZeroTempoBeatsAndBeatLengthNeverDivide) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  // A refused value returns the setting still in force.
  EXPECT_EQ(SETMIDIBPM(-5), 120);
  EXPECT_EQ(SETMIDIBEATS(-1), 4);
  SETFLAGSMIDI(II_BEATLEN, 0);
  EXPECT_EQ(wBeatLen, 480);
  SETFLAGSMIDI(II_FRAMERATE, 0);
  EXPECT_EQ(wFrameRate, 30);
  InstallMap(nId, {{TE_TEMPO, 0, 0}, {TE_TEMPOQUIET, 0, 0}, {TE_BEATS, 0, 0}, {TE_BEATLEN, 0, 0}, {TE_END, 0, 0}});
  LocateTicks(1000);
  EXPECT_EQ(wBpm, 120);
  EXPECT_EQ(wBeatsPerBar, 4);
  EXPECT_EQ(wBeatLen, 480);
  EXPECT_EQ(LocateMsecs(500), 0);
  RunClockFromZero();
  // Rewinds the map so that playback meets the same zero records that the locates went through.
  stMap_->wRead = 0;
  Tick(20);
  EXPECT_EQ(wBpm, 120);
  EXPECT_EQ(wBeatsPerBar, 4);
  EXPECT_EQ(wBeatLen, 480);
  EXPECT_GT(dwTickPos, 0u);
}

}  // namespace

namespace {

// The millisecond counter rounds the callbacks of a 6 ms grid at fractional milliseconds to
// intervals of 5 and 7: the clock must keep to real time, and still catch up a late callback.
TEST_F(ClockTest, TimerCallbacksOnAJitteryCounterKeepRealTime) {
  wPeriod = 6;
  dwTickStep = 6;
  dwLastTime = 0;
  dwRawClock = 0;
  for (DWORD dwNow : {5u, 12u, 17u, 24u, 29u, 36u}) {
    CatchUpRawClock(dwNow);
    // Stands in for the tick routine, which adds the regular step after each callback.
    dwRawClock += dwTickStep;
  }
  // Six steps of 6 and no lateness. Measured from the arrival times, the three intervals of 7
  // would each add 1 and give 39.
  EXPECT_EQ(dwRawClock, 36u);
  // The last due time was 36, so 14 ms have passed: 8 are added as lateness and the step brings 6,
  // making 50.
  CatchUpRawClock(50);  // 8 ms late
  dwRawClock += dwTickStep;
  EXPECT_EQ(dwRawClock, 50u);
  dwTickStep = 12;  // fast forward: a callback a little late adds nothing
  // 7 ms have passed, less than the step of 12, so no lateness is added.
  CatchUpRawClock(57);
  EXPECT_EQ(dwRawClock, 50u);
}

}  // namespace
