// The pattern windows' work on the song: lengths in measures and beats, resizing with the events
// past the new end deleted, cloning with events of the destination's own (and never a shared
// list when it fails), and the tracks' pattern lists.
#include "patternops.h"

#include "pattern_events.h"
#include "test_services.h"

#include <song.h>

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

EVENT WithText(BYTE cStatus, LONG lTime, const char* szText) {
  EVENT e = MakeEvent(cStatus, lTime);
  const DWORD dwLength = static_cast<DWORD>(std::strlen(szText));
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwLength + 9);
  auto* lpData = static_cast<BYTE*>(GlobalLock(hData));
  std::memcpy(lpData, &dwLength, 4);
  std::memcpy(lpData + 4, &dwLength, 4);
  std::memcpy(lpData + 8, szText, dwLength);
  GlobalUnlock(hData);
  SetEventData(e, hData);
  return e;
}

class PatternsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptySong(); }
  void TearDown() override { FreeSong(); }
};

TEST_F(PatternsTest, ATwoMeasureThreeFourPatternResizedToOneMeasureTwoBeatsLosesWhatLiesPastIt) {
  PATTERN& p = stPatterns[2];
  p.cBeats = 3;
  p.cBeatUnit = 4;
  p.lLength = 2880;
  AddEvents(2, {MakeEvent(0x90, 0, 60, 100), MakeEvent(0x90, 2399, 62, 100), MakeEvent(0x90, 2400, 64, 100),
                MakeEvent(0x90, 2700, 65, 100)});
  EXPECT_EQ(PatternLength(2).lMeasures, 2);
  EXPECT_EQ(PatternLength(2).lBeats, 0);
  const LONG lNew = PatternTicks(3, 4, 1, 2);
  EXPECT_EQ(lNew, 2400);

  ResizePattern(2, lNew);
  EXPECT_EQ(Times(2), (std::vector<LONG>{0, 2399, 2400}));  // the end event last, at the new end
  EXPECT_EQ(+p.lLength, 2400);
  EXPECT_EQ(+p.lEvents, 3);

  ResizePattern(2, 3840);  // longer: nothing lost, the end moves out
  EXPECT_EQ(Times(2), (std::vector<LONG>{0, 2399, 3840}));
  ResizePattern(5, 960);  // no list: the length alone
  EXPECT_EQ(+stPatterns[5].lLength, 960);
}

TEST_F(PatternsTest, AClonedPatternHasEventsAndDataBlocksOfItsOwn) {
  lstrcpy(stPatterns[2].szName, "Groove");
  AddEvents(2, {MakeEvent(0x90, 0, 60, 100), WithText(EV_MARK, 480, "Fill")});
  ASSERT_TRUE(CopyPattern(2, 7));
  const PATTERN& d = stPatterns[7];
  EXPECT_STREQ(d.szName, "Groove");
  EXPECT_NE(d.hEvents, stPatterns[2].hEvents);
  EXPECT_EQ(+d.lEvents, +stPatterns[2].lEvents);
  EXPECT_EQ(Times(7), Times(2));
  auto* lpSource = static_cast<EVENTLIST*>(GlobalLock(stPatterns[2].hEvents));
  auto* lpCopy = static_cast<EVENTLIST*>(GlobalLock(d.hEvents));
  EXPECT_EQ(+lpCopy->lPlayIndex, 0);
  EXPECT_NE(EventData(ListEvents(lpCopy)[1]), EventData(ListEvents(lpSource)[1]));
  GlobalUnlock(stPatterns[2].hEvents);
  GlobalUnlock(d.hEvents);
  FreeSong();  // each list frees its own blocks once
  NewSong();
  EXPECT_FALSE(CopyPattern(3, 3));  // onto itself: nothing
}

TEST_F(PatternsTest, AFailedCloneLeavesTheDestinationWithoutEventsNeverSharingTheSources) {
  AddEvents(2, {MakeEvent(0x90, 0, 60, 100), WithText(EV_MARK, 240, "A")});
  AddEvents(4, {MakeEvent(0x90, 0, 50, 100)});
  // A block that cannot be read makes the copy of the source's data fail.
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stPatterns[2].hEvents));
  EVENT& stBroken = ListEvents(lpList)[1];
  const HGLOBAL hKept = EventData(stBroken);
  SetEventData(stBroken, 0x7FF0);
  GlobalUnlock(stPatterns[2].hEvents);
  stServices.errors.clear();

  EXPECT_FALSE(CopyPattern(2, 4));
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_TRACKFULL});
  EXPECT_EQ(stPatterns[4].hEvents, HGLOBAL{0});
  EXPECT_EQ(+stPatterns[4].lEvents, 0);
  EXPECT_NE(stPatterns[2].hEvents, HGLOBAL{0});

  lpList = static_cast<EVENTLIST*>(GlobalLock(stPatterns[2].hEvents));
  SetEventData(ListEvents(lpList)[1], hKept);
  GlobalUnlock(stPatterns[2].hEvents);
}

TEST_F(PatternsTest, ATracksPatternListGrowsBySixteenAndStopsAtItsLimit) {
  TRACK& t = stTracks[0];
  for (std::int16_t i = 0; i < 16; ++i) ASSERT_TRUE(InsertTrackPattern(0, t.nPatCount, i));
  EXPECT_EQ(+t.nPatAlloc, 16);
  ASSERT_TRUE(InsertTrackPattern(0, 0, 99));  // the 17th, in front
  EXPECT_EQ(+t.nPatAlloc, 32);
  EXPECT_EQ(+t.nPatCount, 17);
  auto* lpEntries = static_cast<std::int16_t*>(GlobalLock(t.hPatList));
  EXPECT_EQ(lpEntries[0], 99);
  EXPECT_EQ(lpEntries[1], 0);
  EXPECT_EQ(lpEntries[16], 15);
  GlobalUnlock(t.hPatList);

  t.nPatCount = PATLIST_MAX;  // as full as a list may be
  t.nPatAlloc = PATLIST_MAX;
  stServices.errors.clear();
  EXPECT_FALSE(InsertTrackPattern(0, 0, 1));
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_PATTERNLIMIT});
  t.nPatCount = 17;
  t.nPatAlloc = 32;
}

}  // namespace
