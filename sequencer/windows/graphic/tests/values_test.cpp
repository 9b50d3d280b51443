// The work on the events of a view: No Dups, Thin, the value operations, Smooth and Fill, the
// pen's value under the pointer and the velocity setting.
#include "values.h"

#include "editing.h"
#include "test_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the raw bend, 0 to 16383, and splits it into seven low bits in the first data byte and
// seven high bits in the second: 8192 becomes 0 and 64. The tests expect shown values, which are
// 8192 lower.
EVENT Bend(LONG lTime, std::int16_t nRaw, BYTE cChan = 0) {
  return MakeEvent(static_cast<BYTE>(0xE0 | cChan), lTime, static_cast<BYTE>(nRaw % 128), static_cast<BYTE>(nRaw / 128));
}
// The value comes before the controller number here, the reverse of their order in the event.
EVENT Control(LONG lTime, BYTE cValue, BYTE cNumber = 7, BYTE cChan = 0) {
  return MakeEvent(static_cast<BYTE>(0xB0 | cChan), lTime, cNumber, cValue);
}
// Every test note lasts 100 ticks and has no release velocity of its own.
EVENT Note(LONG lTime, BYTE cKey, BYTE cVelocity, BYTE cChan = 0) {
  EVENT e = MakeEvent(static_cast<BYTE>(0x90 | cChan), lTime, cKey, cVelocity);
  e.cOffVel = OFFVEL_NONE;
  e.lOffTime = lTime + 100;
  return e;
}

class ValuesTest : public ::testing::Test {
 protected:
  // The event filter is global and the operations leave it changed, so it is put back along with
  // the song. The view is of track 0.
  void SetUp() override {
    FreeSong();
    NewSong();
    stEventFilter = stDefaultFilter;
    s = NewGraphState(0, 1);
  }
  void TearDown() override {
    // The list is set only after Fill has run, so a test that never filled it has nothing to
    // unlock.
    if (lpList) GlobalUnlock(stTracks[0].hEvents);
  }
  void Fill(const std::vector<EVENT>& aEvents) {
    // Each insertion returns the list to use from then on; the earlier pointer must not be kept.
    lpList = GetTrackEvents(0);
    for (const EVENT& e : aEvents) lpList = InsertTrackEvent(e, 0, lpList);
  }
  // The events of the view's kind, in list order, as their shown values.
  std::vector<int> Values(bool bKeyMode = false) {
    std::vector<int> a;
    // Stops one short of the count to leave out the end event.
    for (LONG i = 0; i < lpList->lCount - 1; ++i) a.push_back(ViewValue(ListEvents(lpList)[i], s.cViewKind, bKeyMode));
    return a;
  }
  std::vector<LONG> Times() {
    std::vector<LONG> a;
    for (LONG i = 0; i < lpList->lCount - 1; ++i) a.push_back(+ListEvents(lpList)[i].lTime);
    return a;
  }
  // Runs a dialog operation as OK with these values would.
  void Change(VALUEOP eOp, BOOL16 bKeyMode, std::int16_t nValue1, std::int16_t nValue2 = 0) {
    // The order matters. SetValueRanges resets the operands to their defaults, so the test's
    // values go in after it, and SetFilterRange narrows a filter that SetViewFilter must already
    // have built.
    SetViewFilter(bKeyMode, s);
    SetValueRanges(bKeyMode, s);
    stValueRanges.nValue1 = nValue1;
    stValueRanges.nValue2 = nValue2;
    SetFilterRange(bKeyMode, s);
    ChangeValues(eOp, bKeyMode, 0, TIME_END, s, lpList);
    // Puts the global filter back so that the operation's settings don't reach later calls.
    stEventFilter = stDefaultFilter;
  }
  GRAPHSTATE s{};
  EVENTLIST* lpList = nullptr;
};

// Raw 8192 shows as 0 and 9000 as 808. The repeat at tick 10 goes, the first of the pair stays.
TEST_F(ValuesTest, NoDupsOnPitchBendRemovesTheRepeatOnly) {
  s.cViewKind = VIEW_BEND;
  Fill({Bend(0, 8192), Bend(10, 8192), Bend(20, 9000)});
  RemoveDuplicates(0, TIME_END, s, lpList);
  EXPECT_EQ(Values(), (std::vector<int>{0, 808}));
  EXPECT_EQ(Times(), (std::vector<LONG>{0, 20}));
}

// The event at 5 has the same value but another channel, so it is no repeat; the one at 10 repeats
// tick 0 on channel 0. Controller 10 at tick 15 doesn't pass the view's filter.
TEST_F(ValuesTest, NoDupsKeepsTheFirstOfEachChannelAndLeavesOtherControllers) {
  s.cViewKind = VIEW_CONTROLLER;
  s.cController = 7;
  Fill({Control(0, 50), Control(5, 50, 7, 1), Control(10, 50), Control(15, 50, 10)});
  RemoveDuplicates(0, TIME_END, s, lpList);
  EXPECT_EQ(Times(), (std::vector<LONG>{0, 5, 15}));
}

TEST_F(ValuesTest, ThinOnSixControllersKeepsTheFirstThirdAndFifth) {
  s.cViewKind = VIEW_CONTROLLER;
  s.cController = 7;
  Fill({Control(0, 1), Control(10, 2), Control(20, 3), Control(30, 4), Control(40, 5), Control(50, 6)});
  ThinEvents(0, TIME_END, s, lpList);
  EXPECT_EQ(Values(), (std::vector<int>{1, 3, 5}));
}

TEST_F(ValuesTest, TheValueOperationsChangeTheValuesOfTheView) {
  struct CASE {
    const char* szName;
    BYTE cKind;
    VALUEOP eOp;
    BOOL16 bKeyMode;
    std::int16_t nValue1, nValue2;
    std::vector<EVENT> aEvents;
    std::vector<int> aExpected;
  };
  // Bends are built raw but expected as shown, so raw 1 is -8191. Results beyond the range stop at
  // its end: 100 at 200 per cent gives 127, and a bend of 5000 gives 8191. A shift moves bends
  // away from the centre on both sides, and inverting -8192 stops at 8191 because 8192 doesn't
  // fit.
  const std::vector<CASE> aCases = {
      {"scale 100", VIEW_BEND, VALUEOP::SCALE, 0, 100, 0, {Bend(0, 1), Bend(1, 16383)}, {-8191, 8191}},
      {"scale 200", VIEW_CONTROLLER, VALUEOP::SCALE, 0, 200, 0, {Control(0, 100), Control(1, 30)}, {127, 60}},
      {"scale 200 bend", VIEW_BEND, VALUEOP::SCALE, 0, 200, 0, {Bend(0, 8192 + 5000)}, {8191}},
      {"limit 20..100", VIEW_CONTROLLER, VALUEOP::LIMIT, 0, 20, 100, {Control(0, 10), Control(1, 120), Control(2, 50)}, {20, 100, 50}},
      {"shift +10 bend", VIEW_BEND, VALUEOP::SHIFT, 0, 10, 0, {Bend(0, 8192 - 100), Bend(1, 8192 + 100)}, {-110, 110}},
      {"invert keys", VIEW_NOTEON, VALUEOP::INVERT, 1, 0, 0, {Note(0, 60, 90)}, {67}},
      {"invert bend", VIEW_BEND, VALUEOP::INVERT, 0, 0, 0, {Bend(0, 0), Bend(1, 8192), Bend(2, 8192 + 4000)}, {8191, 0, -4000}},
  };
  for (const CASE& c : aCases) {
    // Each case needs a fresh song, so the fixture's own steps are run by hand inside the loop.
    SetUp();
    s.cViewKind = c.cKind;
    s.cController = 7;
    Fill(c.aEvents);
    Change(c.eOp, c.bKeyMode, c.nValue1, c.nValue2);
    EXPECT_EQ(Values(c.bKeyMode), c.aExpected) << c.szName;
    TearDown();
    // Cleared so that the next TearDown, including the fixture's final one, doesn't unlock the
    // same list again.
    lpList = nullptr;
  }
}

// In MIDI a note-on of velocity 0 means note-off, so the lowest stored velocity is 1. Inverting
// turns 127 into 0, stored as 1, and 40 into 87; scaling by 0 then brings both to 1, and the later
// steps can't lower them.
TEST_F(ValuesTest, NoOperationMakesANoteOnOfVelocityZero) {
  s.cViewKind = VIEW_NOTEON;
  Fill({Note(0, 60, 127), Note(10, 62, 40)});
  Change(VALUEOP::INVERT, 0, 0);
  Change(VALUEOP::SCALE, 0, 0);
  Change(VALUEOP::SHIFT, 0, -127);
  Change(VALUEOP::LIMIT, 0, 0, 0);
  SetNoteVelocities(0, 0, TIME_END, ALL_CHANNELS, 1, lpList);
  EXPECT_EQ(Values(), (std::vector<int>{1, 1}));
}

// From 10 to 14 there are four steps over 480 ticks, so one every 120. Only the three inner events
// are inserted, since both ends exist.
TEST_F(ValuesTest, FillInsertsOneEventPerValueStep) {
  s.cViewKind = VIEW_CONTROLLER;
  s.cController = 7;
  Fill({Control(0, 10), Control(480, 14)});
  lpList = FillRamp(200, s, lpList);
  EXPECT_EQ(Values(), (std::vector<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(Times(), (std::vector<LONG>{0, 120, 240, 360, 480}));
}

TEST_F(ValuesTest, SmoothPutsTheAverageMidwayBetweenNeighbours) {
  s.cViewKind = VIEW_CONTROLLER;
  s.cController = 7;
  Fill({Control(0, 0), Control(100, 100)});
  lpList = SmoothEvents(0, TIME_END, s, lpList);
  EXPECT_EQ(Values(), (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(Times(), (std::vector<LONG>{0, 50, 100}));
}

TEST_F(ValuesTest, ThePenDrawsWithinEachKindsValuesAndABendNeverReaches16384) {
  EXPECT_EQ(ValueAtRow(VIEW_NOTEON, 0, 100), 127);
  // The bottom row gives 2, not 1: 126 * 100 / 100 is 126, and 1 + 127 - 126 = 2.
  EXPECT_EQ(ValueAtRow(VIEW_NOTEON, 100, 100), 2);
  // The scale's top is 16384, but a bend carries 14 bits, so the value stops at 16383.
  EXPECT_EQ(ValueAtRow(VIEW_BEND, 0, 100), 16383);
  EXPECT_EQ(ValueAtRow(VIEW_BEND, -5, 100), 16383);
  EXPECT_EQ(ValueAtRow(VIEW_BEND, 50, 100), 8192);
  s.cViewKind = VIEW_BEND;
  Fill({});
  lpList = InsertValueEvent(ValueAtRow(VIEW_BEND, 0, 100), 0, s, lpList);
  // 16383 fills both data bytes, 127 * 128 + 127.
  EXPECT_EQ(ListEvents(lpList)[0].cData2, 127);
  EXPECT_EQ(ListEvents(lpList)[0].cData1, 127);
}

TEST_F(ValuesTest, ValuesGoToChannelOneWhenTheViewShowsAllChannels) {
  s.cViewKind = VIEW_PROGRAM;
  Fill({});
  lpList = InsertValueEvent(5, 30, s, lpList);
  EXPECT_EQ(ListEvents(lpList)[0].cStatus, 0xC0);
  // The window is 10 to 70 around the event at 30. The next search starts at 31, just past it, and
  // finds nothing.
  EXPECT_EQ(FindEvent(0, 0, 30 - 20, 30 + 40, s, lpList), 0);
  EXPECT_EQ(FindEvent(0, 0, 31, 90, s, lpList), -1);
}

// The note at 5 is on channel 3 and the one at 500 starts after the range, so only the first
// changes.
TEST_F(ValuesTest, PenVelocitiesTouchOnlyTheViewsChannel) {
  Fill({Note(0, 60, 90), Note(5, 62, 90, 3), Note(500, 64, 90)});
  SetNoteVelocities(40, 0, 100, 0, 1, lpList);
  EXPECT_EQ(Values(), (std::vector<int>{40, 90, 90}));
}

}  // namespace
