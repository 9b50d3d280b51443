/*
 * Saves a pattern from one slot, reads it into another and checks that the two match, then damages
 * the saved bytes in different places and checks that the target slot stays reset. Each read
 * follows the same order: reset the slot, open the file, read, close.
 */
#include "files_fixture.h"
#include "patternfile.h"
#include "songfile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PatternFileTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptySong(); }
  void TearDown() override { FreeSong(); }

  // What the pattern window does before it reads a file into a slot.
  bool ReadInto(std::int16_t nPattern, const std::string& path) {
    // The reader fills a slot that is already reset; this is also the state a failed read has to
    // leave.
    InitPattern(nPattern);
    HFILE hFile = OpenForReading(path);
    BOOL bRead = ReadPatternFile(hFile, nPattern);
    _lclose(hFile);
    return bRead;
  }

  std::vector<BYTE> SavedPattern() {
    lstrcpy(stPatterns[4].szName, "Fill");
    stPatterns[4].cBeats = 7;
    stPatterns[4].cBeatUnit = 8;
    stPatterns[4].lLength = 1680;
    AddPatternEvents(4, {Note(0, 120, 36, 90), WithText(EV_SYSEX, 240, "\x43\x10"), MakeEvent(EV_LYRIC, 300),
                         MakeEvent(0xB0, 400, 1, 2)});
    EXPECT_TRUE(SavePatternFile(TestPath("fill.TVP").c_str(), 4));
    return ReadBytes(TestPath("fill.TVP"));
  }
};

TEST_F(PatternFileTest, ASavedPatternReadsBackIntoAnotherSlot) {
  auto bytes = SavedPattern();
  // The magic, the version byte and the 48-byte record come first, then five 12-byte events: the
  // four added and the end event. The data follows as a 4-byte length and its bytes, so the lyric
  // without text takes 4 bytes. That makes 132.
  ASSERT_EQ(bytes.size(), 13u + 1 + 48 + 5 * 12 + (4 + 2) + 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), "TivrelPattern");
  EXPECT_EQ(bytes[13], 1);
  ASSERT_TRUE(ReadInto(9, TestPath("fill.TVP")));
  EXPECT_STREQ(stPatterns[9].szName, "Fill");
  EXPECT_EQ(stPatterns[9].cBeats, 7);
  EXPECT_EQ(+stPatterns[9].lLength, 1680);
  SongSnapshot s = TakeSnapshot();
  // A snapshot lists the tracks before the patterns, so slot n is at NUM_TRACKS + n.
  EXPECT_EQ(s.lists[NUM_TRACKS + 9], s.lists[NUM_TRACKS + 4]);
  EXPECT_EQ(s.lists[NUM_TRACKS + 9].size(), 5u);
}

TEST_F(PatternFileTest, APatternWithoutEventsHasNoList) {
  InitPattern(2);
  lstrcpy(stPatterns[2].szName, "Empty");
  ASSERT_TRUE(SavePatternFile(TestPath("empty.TVP").c_str(), 2));
  ASSERT_TRUE(ReadInto(3, TestPath("empty.TVP")));
  EXPECT_STREQ(stPatterns[3].szName, "Empty");
  EXPECT_EQ(+stPatterns[3].lEvents, 0);
  EXPECT_EQ(+stPatterns[3].hEvents, 0);
}

TEST_F(PatternFileTest, BadFilesLeaveTheSlotInItsResetState) {
  auto good = SavedPattern();
  struct Case {
    const char* szName;
    std::function<void(std::vector<BYTE>&)> damage;
    std::vector<int> errors;
  };
  // The record starts at byte 14. Setting the top byte of its count turns 5 into 0x40000005, far
  // above MAX_FILE_EVENTS. Cutting 3 bytes off the end leaves one byte of the lyric's 4-byte
  // length. A magic or record cut short reports 1004, while faults found after the whole record is
  // in report 0.
  const std::vector<Case> cases = {
      {"version 2", [](auto& b) { b[13] = 2; }, {1069}},
      {"bad magic", [](auto& b) { b[0] = 'X'; }, {1068}},
      {"short magic", [](auto& b) { b.resize(4); }, {1004}},
      {"short record", [](auto& b) { b.resize(14 + 20); }, {1004}},
      {"count beyond the file", [](auto& b) { b[14 + offsetof(PATTERN, lEvents) + 3] = 0x40; }, {0}},
      {"cut in the events", [](auto& b) { b.resize(14 + 48 + 30); }, {0}},
      {"cut in the data", [](auto& b) { b.resize(b.size() - 3); }, {0}},
      {"meter of zero", [](auto& b) { b[14 + offsetof(PATTERN, cBeatUnit)] = 0; }, {0}},
  };
  PATTERN stReset = stPatterns[9];
  InitPattern(9);
  stReset = stPatterns[9];
  for (const Case& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    WriteBytes(TestPath("bad.TVP"), bytes);
    stServices.Reset();
    EXPECT_FALSE(ReadInto(9, TestPath("bad.TVP"))) << c.szName;
    EXPECT_EQ(stServices.errors, c.errors) << c.szName;
    // The raw comparison includes the list handle, so a partly read list may not stay attached to
    // the slot.
    EXPECT_EQ(std::memcmp(&stPatterns[9], &stReset, sizeof stReset), 0) << c.szName;
  }
}

}  // namespace
