// Output scheduling: due events, maps on the way out, note counters, the end of the song.
#include "fixture.h"

namespace {

// Tests open connections, store messages into their rings, run Tick and compare the bytes the fake
// driver collected in stWorld. Timed rings also need RunClockFromZero before their events can
// leave, while immediate rings drain without it. Maps and note counters are applied on the way
// out, so they are checked against what was sent and not what was stored. Two tests bypass the
// rings and call CountNote or SendMidiMessage directly.
class OutputTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    InstallFakeDriver(4);
  }
  // A failed ASSERT leaves only this helper, so the calling test goes on. Any positive count
  // passes, including a message that was stored in part.
  void Store(INT16 nId, const std::vector<BYTE>& abMessage, INT16 nPort) {
    ASSERT_GT(STOREMIDIOUT(nId, abMessage.data(), nPort), 0);
  }
  TestRing stOut_{512};
};

TEST_F(OutputTest, ATickStampedNoteWaitsForItsTick) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  Store(nId, Note(0x90, 100, 60, 90), 0);
  RunClockFromZero();
  // The loop does not depend on how many ticks one pass advances. As long as nothing is sent the
  // position must be below 100, and the pass that sends must have started below 100, so the note
  // leaves on the first pass that reaches its stamp.
  while (stWorld.stBytes.empty()) {
    const DWORD dwBefore = dwTickPos;
    Tick();
    if (stWorld.stBytes.empty()) EXPECT_LT(dwTickPos, 100u);
    else EXPECT_LT(dwBefore, 100u);
  }
  EXPECT_GE(dwTickPos, 100u);
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x90, 60, 90}));
}

// Map 2 on output 0 channel 9 sends note 36 to note 38 on channel 3; map 1 on channel 0 sends
// note 60 to note 61 on output 2. The counters count what went out.
TEST_F(OutputTest, KeyMapsRewriteNoteChannelAndPort) {
  // In an entry, 255 keeps the original channel or port. The first case turns 0x99 into 0x93 and
  // stays on output 0; the second keeps channel 0 and moves to output 2.
  struct CASE {
    INT16 nMap;
    BYTE cChannel;
    BYTE abEntry[3];
    std::vector<BYTE> abIn;
    INT16 nOutPort;
    std::vector<BYTE> abOut;
  } astCases[] = {{2, 9, {38, 3, 255}, {0x99, 0x24, 0x64}, 0, {0x93, 0x26, 0x64}},
                  {1, 0, {61, 255, 2}, {0x90, 60, 1}, 2, {0x90, 61, 1}}};
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  for (const CASE& stCase : astCases) {
    stWorld.stBytes.clear();
    SETKEYMAP(0, stCase.cChannel, stCase.nMap);
    // The incoming note is the index into the map, so this must be the key that the message stored
    // next will look up.
    SETKEYMAPDATA(stCase.nMap, stCase.abIn[1], stCase.abEntry);
    Store(nId, stCase.abIn, 0);
    Tick();
    EXPECT_EQ(BytesOn(stCase.nOutPort), stCase.abOut);
    // The channel comes from the low half of the status sent: for the first case this is the
    // counter of output 0, channel 3, note 38.
    EXPECT_EQ(abNoteCounters[stCase.nOutPort][stCase.abOut[0] & 0x0F][stCase.abOut[1]], 1);
    EXPECT_EQ(abNoteCounters[0][stCase.cChannel][stCase.abIn[1]], 0);
  }
}

TEST_F(OutputTest, ProgramMapRewritesTheProgram) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  // The assignment is per output and channel, so the message has to be stored for port 1 on
  // channel 0 to pass through map 4.
  SETPROGMAP(1, 0, 4);
  SETPROGMAPDATA(4, 5, 20);
  Store(nId, {0xC0, 0x05}, 1);
  Tick();
  EXPECT_EQ(BytesOn(1), (std::vector<BYTE>{0xC0, 0x14}));
}

TEST_F(OutputTest, NoteCountersNeverGoBelowZero) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  // Velocity 0 makes this a note off, so note 50 gets two note offs without a note on. Note 51
  // goes up to 1 and back to 0.
  Store(nId, {0x90, 50, 0}, 0);
  Store(nId, {0x80, 50, 0}, 0);
  Store(nId, {0x90, 51, 9}, 0);
  Store(nId, {0x80, 51, 0}, 0);
  Tick();
  EXPECT_EQ(abNoteCounters[0][0][50], 0);
  EXPECT_EQ(abNoteCounters[0][0][51], 0);
}

TEST_F(OutputTest, NoteCountersStopAt255InsteadOfWrapping) {
  // A counter that wrapped at 256 would end at 300 - 256 = 44.
  for (int i = 0; i < 300; ++i) CountNote(0, 0x90, 60, 1);
  EXPECT_EQ(abNoteCounters[0][0][60], 255);
}

TEST_F(OutputTest, TwoTimedRingsAlternateOneEventPerPass) {
  TestRing stSecond(512);
  const INT16 nFirst = Open(OM_TICKS, nullptr, &stOut_);
  const INT16 nSecond = Open(OM_TICKS, nullptr, &stSecond);
  for (BYTE n = 0; n < 3; ++n) {
    Store(nFirst, Note(0x90, 0, 10 + n, 1), 0);
    Store(nSecond, Note(0x90, 0, 20 + n, 1), 0);
  }
  RunClockFromZero();
  // All six notes are stamped 0, so one tick sends them all, taking one from each ring in turn and
  // starting with the connection opened first.
  Tick();
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x90, 10, 1, 0x90, 20, 1, 0x90, 11, 1, 0x90, 21, 1, 0x90, 12, 1, 0x90, 22, 1}));
}

TEST_F(OutputTest, TheClockStopsOnceEveryTimedRingHasEnded) {
  TestRing stSecond(512);
  const INT16 nFirst = Open(OM_TICKS, nullptr, &stOut_);
  const INT16 nSecond = Open(OM_TICKS, nullptr, &stSecond);
  const BYTE cEnd = MIDI_ENDMARK;
  STOREMIDIOUT(nFirst, &cEnd, 0);
  RunClockFromZero();
  Tick(5);
  // The second ring is empty but holds no end mark, and an empty ring alone does not count as
  // ended.
  EXPECT_TRUE(bRunning);
  STOREMIDIOUT(nSecond, &cEnd, 0);
  Tick();
  EXPECT_FALSE(bRunning);
  EXPECT_EQ(PostedOf(IM_STOPPED).size(), 2u);
  EXPECT_EQ(stOut_->wRead, 0);  // the end mark is never taken
}

TEST_F(OutputTest, SystemCommonIsTakenWithoutBeingSent) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  Store(nId, {0xF2, 0x00, 0x10}, 0);
  // The F7 closing this block is consumed by the store without entering the ring, so the next line
  // stores it as an event of its own.
  Store(nId, {0xF0, 0x7E, 0x01, 0xF7}, 1);
  Store(nId, {0xF7}, 1);
  Tick();
  EXPECT_EQ(BytesOn(0), std::vector<BYTE>{});
  EXPECT_EQ(BytesOn(1), (std::vector<BYTE>{0xF0, 0x7E, 0x01, 0xF7}));
  EXPECT_EQ(stOut_->wRead, stOut_->wWrite);
}

TEST_F(OutputTest, ContinuationDataGoesToTheLastPort) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  Store(nId, {0xF0, 0x41, 0xF7}, 3);
  // Bare data goes into the ring without a port byte, so the 0 given here is lost and the bytes
  // follow the F0 to port 3.
  Store(nId, {0x10, 0x20, 0xF7}, 0);  // data that did not fit: bare bytes
  Store(nId, {0xF7}, 3);
  Tick();
  EXPECT_EQ(BytesOn(3), (std::vector<BYTE>{0xF0, 0x41, 0x10, 0x20, 0xF7}));
}

TEST_F(OutputTest, ARefusedFirstByteLeavesTheEventForTheNextTick) {
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut_);
  Store(nId, Note(0x90, 0, 60, 90), 0);
  RunClockFromZero();
  // Refusing the status byte means nothing has gone out yet, so the whole event can wait. It is
  // not counted either, or the retry would count it twice.
  stWorld.nRefuseNext = 1;
  Tick();
  EXPECT_TRUE(stWorld.stBytes.empty());
  EXPECT_EQ(abNoteCounters[0][0][60], 0);
  Tick();
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x90, 60, 90}));
}

TEST_F(OutputTest, ARefusedDataByteIsRetriedAndThenDropped) {
  hSetupWnd = 0x300;
  const BYTE abNote[] = {0x90, 60, 90};
  // The status byte is accepted before the refusals begin, which puts the failure in the middle of
  // a message.
  stWorld.nAcceptFirst = 1;
  stWorld.nRefuseNext = 2;  // the first data byte goes on its third try
  EXPECT_EQ(SendMidiMessage(3, abNote, 0), 1);
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x90, 60, 90}));
  EXPECT_TRUE(PostedOf(IM_STATUS).empty());
  stWorld.stBytes.clear();
  stWorld.nAcceptFirst = 1;
  stWorld.nRefuseNext = 100;  // a port that never takes again: the rest is dropped, reported once
  // The result is still 1 although the data was lost: the status byte is already out, and keeping
  // the event would send it a second time.
  EXPECT_EQ(SendMidiMessage(3, abNote, 0), 1);
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x90}));
  EXPECT_EQ(PostedOf(IM_STATUS), (std::vector<POSTED>{{0x300, IM_STATUS, 4, 0}}));
  stWorld.stPosted.clear();
  // The refusals left from the 100 set above still apply, so all three tries fail.
  SENDMIDIBYTE(0x40, 0);  // each refused try of SENDMIDIBYTE is reported
  EXPECT_EQ(PostedOf(IM_STATUS).size(), 3u);
  EXPECT_EQ(nLastError, 4);
}

TEST_F(OutputTest, EventsForMissingPortsAreTakenUnsent) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  // The fake driver has four ports. Events for others must still leave the ring, or they would
  // block everything stored behind them.
  Store(nId, {0x90, 60, 90}, 9);
  Store(nId, {0x90, 60, 90}, 200);  // beyond the port table
  Tick();
  EXPECT_TRUE(stWorld.stBytes.empty());
  EXPECT_EQ(stOut_->wRead, stOut_->wWrite);
  EXPECT_EQ(abNoteCounters[9][0][60], 1);  // channel messages count as sent
}

TEST_F(OutputTest, WhileStoppedImmediateRingsDrainAtOnceAndTimedOnesWait) {
  const INT16 nTimed = Open(OM_TICKS, nullptr, &stOut_);
  TestRing stImmediate(512);
  const INT16 nImmediate = Open(OM_IMMEDIATE, nullptr, &stImmediate);
  Store(nTimed, Note(0x90, 0, 1, 1), 0);
  for (int i = 0; i < 20; ++i) Store(nImmediate, {0xB0, 7, static_cast<BYTE>(i)}, 1);
  // The clock was never started, so the timed note stays although its stamp is 0, while all 20
  // messages of 3 bytes leave in this single tick.
  Tick();
  EXPECT_EQ(BytesOn(1).size(), 60u);
  EXPECT_TRUE(BytesOn(0).empty());
}

// The settings a program sends at the start of play must reach the synthesizer before the
// first notes, which are due in the same tick.
TEST_F(OutputTest, WhileRunningImmediateRingsGoOutBeforeTheDueTimedEvents) {
  const INT16 nTimed = Open(OM_TICKS, nullptr, &stOut_);
  TestRing stImmediate(512);
  const INT16 nImmediate = Open(OM_IMMEDIATE, nullptr, &stImmediate);
  RunClockFromZero();
  // The timed connection is opened first and its note stored first, so the expected order cannot
  // come from either of those.
  Store(nTimed, Note(0x90, 0, 36, 80), 0);
  Store(nImmediate, {0xC0, 33}, 0);
  Store(nImmediate, {0xB0, 7, 80}, 0);
  Tick();
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0xC0, 33, 0xB0, 7, 80, 0x90, 36, 80}));
}

TEST_F(OutputTest, AReadIndexBeyondTheCapacityCountsAsZero) {
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut_);
  Store(nId, {0x90, 60, 90}, 0);
  // The ring holds 512 bytes, so 600 is out of range. Reading from 0 finds the four bytes of the
  // stored note, which end at index 4.
  stOut_->wRead = 600;
  stOut_->wWrite = 4;
  Tick();
  EXPECT_EQ(AllBytes(), (std::vector<BYTE>{0x90, 60, 90}));
}

}  // namespace
