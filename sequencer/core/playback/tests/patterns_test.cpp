// Pattern mode: the feeder's passes in the main output ring, the position text, recording folded
// into the pattern, and the rounding of a pattern's length.
#include "take_fixture.h"

#include "keymapfile.h"

#include <string>

namespace {

using namespace take_test;

class PatternTest : public TakeTest {
 protected:
  void SetUp() override {
    TakeTest::SetUp();
    bRecording = 0;
    bPatternMode = 1;
    nCurPattern = 0;
  }
  void TearDown() override {
    ReleasePatternNotes();
    TakeTest::TearDown();
  }
};

// A 4/4 pattern of 1,920 started at 0: the first feed stores its pass at 0..1919, a position of
// 1,439 stores nothing more, and 1,440 (a beat before the wrap) stores the pass at 1920..3839,
// with the note-off owed from the first pass before it.
TEST_F(PatternTest, EachFeedPutsAPassIntoTheRingABeatAhead) {
  FillPattern(0, {Note(0, 60, 100), Note(960, 62, 480)}, 1920);
  StartPatternPlay(5000);  // a pattern always starts from its beginning
  EXPECT_EQ(TakeOut(), (std::vector<Bytes>{Out(0x90, 0, 60, 100), Out(0x80, 100, 60, 64), Out(0x90, 960, 62, 100)}));
  out_.clear();
  FillPatternBuffer(1439);
  EXPECT_TRUE(TakeOut().empty());
  FillPatternBuffer(1440);
  EXPECT_EQ(TakeOut(), (std::vector<Bytes>{Out(0x80, 1440, 62, 64), Out(0x90, 1920, 60, 100), Out(0x80, 2020, 60, 64),
                                           Out(0x90, 2880, 62, 100)}));
  EXPECT_EQ(+stPatterns[0].lPassOffset, 3840);
}

// A pass that does not fit the ring goes in over several feeds, none lost or repeated, a
// system-exclusive message longer than the whole ring among them: the feeder never waits for
// room, it goes on at the next position.
TEST_F(PatternTest, APassLargerThanTheRingGoesInOverSeveralFeeds) {
  std::vector<EVENT> stEvents;
  for (LONG i = 0; i < 400; ++i) stEvents.push_back(Note(i * 4, static_cast<BYTE>(i % 100), 2));
  Bytes abLong(5000);
  for (size_t i = 0; i < abLong.size(); ++i) abLong[i] = static_cast<BYTE>(i % 128);
  stEvents.push_back(Sysex(801, abLong));
  FillPattern(0, stEvents, 1920);
  StartPatternPlay(0);
  int nFeeds = 1;
  for (; nFeeds < 20 && TakeOut().size() < 801; ++nFeeds) FillPatternBuffer(0);
  const std::vector<Bytes>& stOut = out_;
  EXPECT_GE(nFeeds, 3);
  // The 400 notes, the ends of all but the last (owed until the next pass) and the message's
  // two records.
  ASSERT_EQ(stOut.size(), 801u);
  for (LONG i = 0; i < 200; ++i) {
    EXPECT_EQ(stOut[2 * i], Out(0x90, i * 4, static_cast<BYTE>(i % 100), 100)) << i;
    EXPECT_EQ(stOut[2 * i + 1], Out(0x80, i * 4 + 2, static_cast<BYTE>(i % 100), 64)) << i;
  }
  Bytes abSysex = Out(0xF0, 801, 0, 0);
  abSysex.resize(5);
  abSysex.insert(abSysex.end(), abLong.begin(), abLong.end());
  EXPECT_EQ(stOut[401], abSysex);
  EXPECT_EQ(stOut[402], Bytes({0xF7, 0x21, 0x03, 0, 0}));
}

// With MIDI echo off the pattern's key map sends a note to its mapped key; with echo on the
// player hears the map through the manager, and the feeder sends the note as it is.
TEST_F(PatternTest, TheKeyMapAppliesOnlyWithEchoOff) {
  hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  lpMaps[2].stKeys[60] = KEYMAPENTRY{"", 72, 255, 255};
  GlobalUnlock(hKeyMaps);
  FillPattern(0, {Note(0, 60, 10)}, 1920);
  stPatterns[0].cKeyMap = 2;
  for (const auto& [bEcho, cNote] : {std::pair<BOOL16, BYTE>{0, 72}, {1, 60}}) {
    bEchoOn = bEcho;
    out_.clear();
    StartPatternPlay(0);
    EXPECT_EQ(TakeOut().front(), Out(0x90, 0, cNote, 100)) << "echo " << bEcho;
    ReleasePatternNotes();
  }
  GlobalFree(hKeyMaps);
  hKeyMaps = 0;
}

// A pattern of no length has nowhere to wrap to: nothing is fed.
TEST_F(PatternTest, APatternOfNoLengthFeedsNothing) {
  FillPattern(0, {Note(0, 60, 10)}, 1920);
  stPatterns[0].lLength = 0;
  StartPatternPlay(0);
  FillPatternBuffer(100);
  EXPECT_TRUE(TakeOut().empty());
}

TEST(PatternPositionTest, IsMeasureBeatAndTickWithinThePattern) {
  PATTERN stPattern{};
  stPattern.cBeats = 4;
  stPattern.cBeatUnit = 4;
  stPattern.lLength = 1920;
  char szText[PATTERN_POSITION_SIZE];
  PatternPositionText(stPattern, 2500, szText);
  EXPECT_STREQ(szText, "1:02:100");
  stPattern.cBeats = 3;
  stPattern.cBeatUnit = 8;
  stPattern.lLength = 1440;  // two measures of three beats of 240 ticks
  PatternPositionText(stPattern, 1440 * 2 + 1000, szText);
  EXPECT_STREQ(szText, "2:02:040");
}

// A note played into a 1,920-tick pattern at position 2,000 is stored at 80 with the length it
// was played for; a take always adds to what the pattern holds.
TEST_F(PatternTest, ARecordedNoteFoldsIntoThePatternWithItsPlayedLength) {
  FillPattern(0, {Note(500, 50, 100)}, 1920);
  bRecording = 1;
  ASSERT_TRUE(StartPatternRecord(0));
  StartPatternPlay(0);
  Deliver(lpMainIn, {0x90, 64, 90}, 2000);
  Deliver(lpMainIn, {0x80, 64, 30}, 2150);
  Deliver(lpMainIn, {0x90, 65, 90}, 3000);
  RecordPatternInput();
  ASSERT_TRUE(EndPatternRecord(3100));
  EXPECT_EQ(Notes(stPatterns[0].hEvents),
            (std::vector<NOTE>{{0x90, 80, 64, 230}, {0x90, 500, 50, 600}, {0x90, 1080, 65, 1180}}));
  EXPECT_EQ(stServices.calls.back(), "SendToChildren " + std::to_string(UM_TRACKSETTINGS) + " 0 0");
}

// A pattern take that records nothing leaves the pattern its own list.
TEST_F(PatternTest, ATakeOfNothingLeavesThePattern) {
  FillPattern(0, {Note(500, 50, 100)}, 1920);
  const HGLOBAL hOld = stPatterns[0].hEvents;
  ASSERT_TRUE(StartPatternRecord(0));
  ASSERT_TRUE(EndPatternRecord(3100));
  EXPECT_EQ(+stPatterns[0].hEvents, hOld);
  EXPECT_EQ(+stPatterns[0].lEvents, 2);
  EXPECT_FALSE(StartPatternRecord(-1));
}

// The end event always lies at the length: the events before it decide. A last event at or
// beyond the length lengthens the pattern to the end of its measure; one inside it changes
// nothing.
TEST(RoundPatternLengthTest, LengthensToTheMeasureOfTheLastEvent) {
  struct CASE {
    BYTE cBeats;
    LONG lLength;
    LONG lLast;
    LONG lRounded;
  };
  for (const CASE& c : {CASE{3, 1440, 1500, 2880}, CASE{4, 1920, 1919, 1920}, CASE{4, 1920, 1920, 3840}, CASE{4, 1920, 100, 1920}}) {
    StartEmptySong();
    PATTERN& stPattern = stPatterns[1];
    stPattern.cBeats = c.cBeats;
    stPattern.lLength = c.lLength;
    EVENTLIST* lpList = GetPatternEvents(1);
    ListEvents(lpList)[1] = ListEvents(lpList)[0];  // the end event, after one placed without folding
    ListEvents(lpList)[0] = MakeEvent(0x90, c.lLast, 60, 90);
    lpList->lCount = 2;
    RoundPatternLength(1, lpList);
    EXPECT_EQ(+stPattern.lLength, c.lRounded) << c.lLast;
    EXPECT_EQ(+ListEvents(lpList)[1].lTime, c.lRounded);
    GlobalUnlock(stPattern.hEvents);
  }
  FreeSong();
}

}  // namespace
