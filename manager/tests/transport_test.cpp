// Start, stop, count-in, metronome, MIDI clock output and all-notes-off.
#include "fixture.h"

namespace {

// No timer is installed: the period and step are set by hand, so each Tick moves the clock 6 ms,
// or 5.76 ticks at 120 bpm. That step sets the tolerances and loop bounds in the tests below.
class TransportTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InstallFakeDriver(2);
    wPeriod = 6;
    dwTickStep = 6;
  }
  TestRing stOut_{256};
};

// 26 bytes for a channel: seven controllers of three bytes, channel pressure of two, and the pitch
// wheel centred by 0, 64. Stop is expected to send them in exactly this order.
std::vector<BYTE> ResetsOfChannel(BYTE c) {
  return {static_cast<BYTE>(0xB0 + c), 1, 0,   static_cast<BYTE>(0xB0 + c), 2,   0,   static_cast<BYTE>(0xB0 + c),
          64,                          0, static_cast<BYTE>(0xB0 + c), 7, 127, static_cast<BYTE>(0xB0 + c), 10,
          64,                          static_cast<BYTE>(0xB0 + c), 121, 0, static_cast<BYTE>(0xB0 + c), 123, 0,
          static_cast<BYTE>(0xD0 + c), 0, static_cast<BYTE>(0xE0 + c), 0,   64};
}

TEST_F(TransportTest, CountInOfFourClicksOnEveryBeatThenPlayStarts) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  bCountIn = 1;
  bMetronome = 0;
  SetFlagsMidi(II_COUNTINLEN, 4);
  EXPECT_EQ(InfoMidi(II_COUNTINLEN), 4);
  LocateTicks(3840);
  ASSERT_EQ(StartClock(0), 1);
  EXPECT_TRUE(bCountingIn);
  std::vector<DWORD> stClicks;
  // Four beats are 1920 ticks or 2000 ms, about 334 calls of 6 ms, so 400 is enough and still ends
  // the loop if the count-in hangs.
  for (int i = 0; i < 400 && bCountingIn; ++i) {
    const size_t nBefore = stWorld.stBytes.size();
    Tick();
    // A click is a note on channel 10 (99h) with a velocity; the same message with velocity 0 is
    // its note off and is not counted.
    if (stWorld.stBytes.size() > nBefore && stWorld.stBytes[nBefore].cByte == 0x99 &&
        stWorld.stBytes[nBefore + 2].cByte != 0)
      stClicks.push_back(dwTickPos);
  }
  ASSERT_EQ(stClicks.size(), 4u);
  // During the count-in dwTickPos runs from 0, not from 3840. A click falls on the first tick at
  // or after its beat, less than one step late; an early one would wrap the unsigned difference
  // and fail too.
  for (int i = 0; i < 4; ++i) EXPECT_LT(stClicks[i] - 480u * i, 6u) << i;
  EXPECT_FALSE(bCountingIn);
  EXPECT_EQ(dwTickPos, 3840u);
  for (const POSTED& stPost : PostedOf(IM_COUNTIN)) EXPECT_EQ(stPost, (POSTED{0x100, IM_COUNTIN, static_cast<WPARAM>(nId), 3840}));
  EXPECT_FALSE(PostedOf(IM_COUNTIN).empty());
  // Until the count-in is over, programs hear IM_COUNTIN with the waiting position; the first
  // IM_POSITION comes with the tick after it.
  EXPECT_TRUE(PostedOf(IM_POSITION).empty());
  Tick();
  ASSERT_EQ(PostedOf(IM_POSITION).size(), 1u);
  EXPECT_GE(PostedOf(IM_POSITION)[0].lParam, 3840);
}

TEST_F(TransportTest, ItemZeroGivesNoClicks) {
  Open(OM_TICKS, nullptr, &stOut_);
  bCountIn = 1;
  bMetronome = 0;
  SetFlagsMidi(II_COUNTINLEN, 0);
  StartClock(1);
  Tick(3);
  EXPECT_FALSE(bCountingIn);
  EXPECT_TRUE(stWorld.stBytes.empty());
}

TEST_F(TransportTest, StartBytesWithMidiClockOutput) {
  Open(OM_TICKS, nullptr, &stOut_);
  bClockOut = 1;
  bCountIn = 0;
  ASSERT_EQ(StartClock(0), 1);  // from millisecond position 0: a plain start
  EXPECT_EQ(BytesOn(0), (std::vector<BYTE>{0xFA}));
  EXPECT_EQ(BytesOn(1), (std::vector<BYTE>{0xFA}));
  StopClock();
  stWorld.stBytes.clear();
  LocateTicks(1920);
  stWorld.stBytes.clear();  // the song position after the locate goes to the sync thru target
  ASSERT_EQ(StartClock(0), 1);
  // 1920 ticks are 16 sixteenths of 120, sent low seven bits first as 10h 00h. Away from position
  // 0 the start is a continue, FBh, which needs the song position before it.
  EXPECT_EQ(BytesOn(0), (std::vector<BYTE>{0xF2, 0x10, 0x00, 0xFB}));
  EXPECT_EQ(BytesOn(1), (std::vector<BYTE>{0xF2, 0x10, 0x00, 0xFB}));
}

// Positions of 16384 sixteenths and more cannot be expressed; their data bytes stay below 0x80.
TEST_F(TransportTest, SongPositionsKeepTheirDataBytesInRange) {
  Open(OM_TICKS, nullptr, &stOut_);
  bClockOut = 1;
  bCountIn = 0;
  abThruTarget[0] = 1;
  // Song position has 14 bits, at most 16383, so 16384 + 5 sixteenths go out as 5.
  LocateTicks(16384u * 120u + 5u * 120u);
  EXPECT_EQ(BytesOn(1), (std::vector<BYTE>{0xF2, 5, 0}));
  stWorld.stBytes.clear();
  StartClock(0);
  EXPECT_EQ(BytesOn(0), (std::vector<BYTE>{0xF2, 5, 0, 0xFB}));
}

TEST_F(TransportTest, MidiClockEveryTwentyTicksFromTheStart) {
  Open(OM_TICKS, nullptr, &stOut_);
  bClockOut = 1;
  bCountIn = 0;
  StartClock(1);
  Tick(100);  // 600 ms: 576 ticks, clocks at 0, 20, ... 560
  const auto abBytes = BytesOn(0);
  EXPECT_EQ(std::count(abBytes.begin(), abBytes.end(), 0xF8), 29);
  stWorld.stBytes.clear();
  StopClock();
  // The stop byte leads, ahead of the bytes that silence the output.
  EXPECT_EQ(BytesOn(0).front(), 0xFC);
}

TEST_F(TransportTest, StartIsSentToTimedConnectionsAndTheSetupWindow) {
  TestRing stImmediate(64);
  Open(OM_TICKS, nullptr, &stOut_, 0x100);
  Open(OM_IMMEDIATE, nullptr, &stImmediate, 0x200);
  hSetupWnd = 0x300;
  bCountIn = 0;
  LocateTicks(960);
  StartClock(0);
  ASSERT_EQ(stWorld.stSent.size(), 2u);
  // The OM_TICKS connection gets its position in ticks, the setup window in milliseconds: 960
  // ticks are 1000 ms. The immediate connection gets no message.
  EXPECT_EQ(stWorld.stSent[0], (POSTED{0x100, IM_STARTED, 0, 960}));
  EXPECT_EQ(stWorld.stSent[1], (POSTED{0x300, IM_STARTED, 0, 1000}));
  // The clock is still running here; a start from the beginning is accepted all the same and
  // reported at 0.
  EXPECT_EQ(StartClock(1), 1);
  EXPECT_EQ(stWorld.stSent[2], (POSTED{0x100, IM_STARTED, 1, 0}));
}

TEST_F(TransportTest, StartIsRefusedWithoutATimedConnection) {
  TestRing stImmediate(64);
  Open(OM_IMMEDIATE, nullptr, &stImmediate);
  EXPECT_EQ(StartClock(1), 0);
  EXPECT_FALSE(bRunning);
}

TEST_F(TransportTest, TheStartupDelayWaitsOnTheRawClock) {
  Open(OM_TICKS, nullptr, &stOut_);
  bCountIn = 0;
  bTimerOn = 1;  // the yield of the fixture runs a tick
  StartClock(1);
  EXPECT_GE(dwRawClock, 0u);
  EXPECT_TRUE(bRunning);
  bTimerOn = 0;
}

TEST_F(TransportTest, StopSilencesCountedNotesAndResetsControllers) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  const BYTE abOn[] = {0x93, 60, 100};
  STOREMIDIOUT(nId, abOn, 1);
  // The same note twice: the counter goes to 2, and stop must send one note off for each, after a
  // single key pressure of 0.
  STOREMIDIOUT(nId, abOn, 1);
  Tick();
  EXPECT_EQ(abNoteCounters[1][3][60], 2);
  stWorld.stBytes.clear();
  StopClock();
  std::vector<BYTE> abExpected = {0xA3, 60, 0, 0x93, 60, 0, 0x93, 60, 0};
  for (BYTE c = 0; c < 16; ++c) {
    const auto abResets = ResetsOfChannel(c);
    abExpected.insert(abExpected.end(), abResets.begin(), abResets.end());
  }
  EXPECT_EQ(BytesOn(1), abExpected);
  EXPECT_EQ(abNoteCounters[1][3][60], 0);
  EXPECT_EQ(BytesOn(0).size(), 3u + 16u * 26u);  // the metronome's click off, then the resets
  bCtrlReset = 0;
  stWorld.stBytes.clear();
  StopClock();
  // The note counters are already 0 and the resets are off, so the click's note off is all that
  // remains.
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x99, 37, 0}));
}

TEST_F(TransportTest, RewindIsRefusedWhileRunning) {
  Open(OM_TICKS, nullptr, &stOut_);
  bCountIn = 0;
  StartClock(1);
  Tick(10);
  const DWORD dwTicks = dwTickPos;
  EXPECT_EQ(RewindClock(), 0);
  EXPECT_EQ(dwTickPos, dwTicks);
  StopClock();
  // Rewind returns 0 here as well as when refused; the position and the single IM_REWOUND show
  // that it worked.
  EXPECT_EQ(RewindClock(), 0);
  EXPECT_EQ(dwTickPos, 0u);
  EXPECT_EQ(PostedOf(IM_REWOUND).size(), 1u);
}

TEST_F(TransportTest, FastForwardDoublesTheStepUntilStop) {
  Open(OM_TICKS, nullptr, &stOut_);
  bCountIn = 0;
  StartClock(1);
  FastForward();
  EXPECT_EQ(dwTickStep, 12u);
  Tick();
  EXPECT_EQ(dwMsecPos, 12u);
  StopClock();
  EXPECT_EQ(dwTickStep, 6u);
}

TEST_F(TransportTest, MetronomeAccentsTheFirstBeatOfEachBar) {
  Open(OM_TICKS, nullptr, &stOut_);
  bCountIn = 0;
  bMetronome = 1;
  bAccent = 1;
  nMetroVelocity = 80;
  nAccentVelocity = 127;
  nAccentNote = 36;
  StartClock(1);
  std::vector<BYTE> abVelocities;
  // The loop ends short of the ninth beat at 3840: the last pass starts at 3833 at most and moves
  // no more than 6 ticks.
  while (dwTickPos < 480 * 8 - 6) {
    const size_t nBefore = stWorld.stBytes.size();
    Tick();
    // Stepping by three relies on the metronome's notes being the sole output.
    for (size_t i = nBefore; i + 2 < stWorld.stBytes.size(); i += 3)
      if (stWorld.stBytes[i + 2].cByte) abVelocities.push_back(stWorld.stBytes[i + 2].cByte);
  }
  EXPECT_EQ(abVelocities, (std::vector<BYTE>{127, 80, 80, 80, 127, 80, 80, 80}));
}

TEST_F(TransportTest, SpeakerMetronomeProgramsChannelTwo) {
  nMetroKind = METRO_SPEAKER;
  stWorld.cGate = 0x10;
  SoundMetronome(true, false);  // note 37: 69 Hz
  // Bits 0 and 1 of port 61h open the speaker and the other bits keep their value, so 10h becomes
  // 13h and returns to 10h. B6h makes timer channel 2 expect the low byte of the divisor first,
  // then the high one.
  EXPECT_EQ(stWorld.stPortWrites, (std::vector<PORTWRITE>{{0x61, 0x13}, {0x43, 0xB6}, {0x42, 17294 & 0xFF}, {0x42, 17294 >> 8}}));
  stWorld.stPortWrites.clear();
  SoundMetronome(false, false);
  EXPECT_EQ(stWorld.stPortWrites, (std::vector<PORTWRITE>{{0x61, 0x10}}));
  EXPECT_TRUE(stWorld.stBytes.empty());
}

TEST_F(TransportTest, SpeakerNotesOutsideTheTableStayInside) {
  nMetroKind = METRO_SPEAKER;
  for (INT16 nNote : {0, 11, 127}) {
    nMetroNote = nNote;
    stWorld.stPortWrites.clear();
    SoundMetronome(true, false);
    ASSERT_EQ(stWorld.stPortWrites.size(), 4u);
    const WORD wDivisor = stWorld.stPortWrites[2].cValue | (stWorld.stPortWrites[3].cValue << 8);
    // The timer chip would take a divisor of 0 as 65536.
    EXPECT_GT(wDivisor, 0);
  }
}

TEST_F(TransportTest, MetronomeSettingsOutOfRangeAreRefused) {
  SetFlagsMidi(II_METRONOTE, 200);
  SetFlagsMidi(II_METROCHANNEL, 16);
  SetFlagsMidi(II_METROVELOCITY, -1);
  EXPECT_EQ(nMetroNote, 37);
  EXPECT_EQ(nMetroChannel, 9);
  EXPECT_EQ(nMetroVelocity, 80);
  // Unlike a refused sync mode, a refused metronome setting is not broadcast.
  EXPECT_TRUE(PostedOf(IM_PARAMCHANGED).empty());
}

}  // namespace
