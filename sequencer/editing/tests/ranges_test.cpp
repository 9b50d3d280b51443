// The range operations: delete, shift, the re-sort, insert time, and the next event of playback
// across them.
#include "editing_fixture.h"

namespace {

using namespace editing_test;

class RangesTest : public EditingTest {};

std::vector<EVENT> Spaced(std::initializer_list<LONG> stTimes) {
  std::vector<EVENT> stEvents;
  BYTE cKey = 40;
  for (LONG lTime : stTimes) stEvents.push_back(Note(lTime, cKey++, 100, 10));
  return stEvents;
}

TEST_F(RangesTest, DeleteRangeRemovesTheInclusiveRangeAndNeverTheEndEvent) {
  AddEvents(0, Spaced({0, 1000, 1500, 1999, 2000}));
  const LONG lEnd = EndTime(0);
  for (BOOL16 bFilter : {0, 1}) {
    EVENTLIST* lpList = Lock(0);
    DeleteEventRange(1000, 1999, bFilter, lpList, 0, 1, 0);
    Unlock(0);
    EXPECT_EQ(Times(0), (std::vector<LONG>{0, 2000})) << bFilter;
    EXPECT_EQ(EndTime(0), lEnd);
    EXPECT_EQ(+stTracks[0].lEvents, 3);
    lpList = Lock(0);
    DeleteEventRange(0, TIME_END, bFilter, lpList, 0, 1, 0);  // everything, the end event aside
    Unlock(0);
    EXPECT_TRUE(Events(0).empty());
    EXPECT_EQ(EndTime(0), lEnd);
    AddEvents(0, Spaced({0, 1000, 1500, 1999, 2000}));
  }
}

TEST_F(RangesTest, RemoveHoleOnTheBlockPullsLaterEventsBackByToMinusFrom) {
  AddEvents(0, Spaced({500, 1000, 1999, 2000, 3000}));
  EVENTLIST* lpList = Lock(0);
  DeleteEventRange(1000, 1999, 0, lpList, 0, 1, 1);
  Unlock(0);
  EXPECT_EQ(Times(0), (std::vector<LONG>{500, 1001, 2001}));
  const EVENT stMoved = Events(0)[1];
  EXPECT_EQ(+stMoved.lOffTime, 1011);
}

TEST_F(RangesTest, DeleteWithTheFilterTakesOnlyWhatPassesAndFreesTheirData) {
  AddEvents(0, {Note(100, 60, 100, 10), Channel(0xB0, 150, 7, 90), WithData(EV_SYSEX, 200, "\x43\x10"), Note(300, 62, 100, 10)});
  SetFilterTypes(0x41, 128);  // notes and system exclusive
  EVENTLIST* lpList = Lock(0);
  DeleteEventRange(0, 250, 1, lpList, 0, 1, 0);
  Unlock(0);
  const std::vector<EVENT> stLeft = Events(0);
  ASSERT_EQ(stLeft.size(), 2u);
  EXPECT_EQ(stLeft[0].cStatus, 0xB0);
  EXPECT_EQ(stLeft[1].cStatus, 0x90);
}

// The playback index names the next event to play; deleting that very event must leave the one
// that takes its place next, not step back onto one already played.
TEST_F(RangesTest, DeletingKeepsTheNextEventToPlay) {
  struct Case {
    LONG lFrom, lTo;
    LONG lPlayIndex, lAfter;
  };
  const Case cases[] = {
      {100, 100, 2, 1},  // before the index: the index follows its event
      {200, 200, 2, 2},  // the next event itself: its successor is next
      {300, 300, 2, 2},  // after it
      {100, 300, 2, 1},  // a stretch across it
  };
  for (const Case& c : cases) {
    for (BOOL16 bFilter : {0, 1}) {
      StartEmptySong();
      AddEvents(0, Spaced({0, 100, 200, 300, 400}));
      EVENTLIST* lpList = Lock(0);
      lpList->lPlayIndex = c.lPlayIndex;
      DeleteEventRange(c.lFrom, c.lTo, bFilter, lpList, 0, 1, 0);
      EXPECT_EQ(lpList->lPlayIndex, c.lAfter) << c.lFrom << ".." << c.lTo << " filter " << bFilter;
      Unlock(0);
    }
  }
  StartEmptySong();
  AddEvents(0, Spaced({0, 100, 200}));
  EVENTLIST* lpList = Lock(0);
  lpList->lPlayIndex = 1;
  DeleteEvent(1, lpList, 0, 1);
  EXPECT_EQ(lpList->lPlayIndex, 1);
  EXPECT_EQ(+ListEvents(lpList)[1].lTime, 200);
  Unlock(0);
}

TEST_F(RangesTest, ShiftEarlierClampsStartsAtZeroAndNoteEndsAtOne) {
  AddEvents(0, {Note(100, 60, 100, 100), Channel(0xB0, 150, 7, 90)});
  EVENTLIST* lpList = Lock(0);
  ShiftEventRange(-300, 0, 200, 0, lpList);
  Unlock(0);
  const std::vector<EVENT> stEvents = Events(0);
  EXPECT_EQ(+stEvents[0].lTime, 0);
  EXPECT_EQ(+stEvents[0].lOffTime, 1);
  EXPECT_EQ(+stEvents[1].lTime, 0);
  EXPECT_EQ(+stEvents[1].lOffTime, 0);
}

TEST_F(RangesTest, ShiftResortsStablyAndKeepsTheEndEventLast) {
  AddEvents(0, {Channel(0xC0, 100, 1), Channel(0xC0, 200, 2), Channel(0xC0, 300, 3), Channel(0xC0, 300, 4)});
  EVENTLIST* lpList = Lock(0);
  ShiftEventRange(200, 100, 100, 0, lpList);  // program 1 lands on 300, where it stood before the two
  Unlock(0);
  std::vector<int> stOrder;
  for (const EVENT& e : Events(0)) stOrder.push_back(e.cData1);
  EXPECT_EQ(stOrder, (std::vector<int>{2, 1, 3, 4}));
  // A shift that carries the end event back before later events puts it behind them again.
  const LONG lEnd = EndTime(0);
  lpList = Lock(0);
  ShiftEventRange(-lEnd, lEnd, lEnd, 0, lpList);
  Unlock(0);
  EXPECT_EQ(EndTime(0), 301);
  EXPECT_EQ(Events(0).size(), 4u);
}

// The re-sort is stable however far the events lie from their places: a list in reverse order
// (past what sorting by insertion takes) comes out in time order, equal times in the order they
// stood, the end event last.
TEST_F(RangesTest, TheReSortIsStableAlsoForAListFarOutOfOrder) {
  std::vector<LONG> stTimes;
  for (LONG n = 0; n < 300; ++n) stTimes.push_back(5000 + n * 16);
  EVENTLIST* lpList = GetTrackEvents(0);
  ASSERT_NE(lpList, nullptr);
  const EVENT stEnd = ListEvents(lpList)[lpList->lCount - 1];
  for (std::size_t n = 0; n < stTimes.size(); ++n) {
    // Pairs of equal times in falling order, told apart by their keys in the order they stand.
    EVENT e = Note(stTimes[stTimes.size() - 1 - n] / 32 * 32, static_cast<BYTE>(n % 100), 100, 10);
    lpList = InsertTrackEvent(e, 0, lpList);
  }
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount - 1; ++i) lpEvents[i].lTime = 900000 - static_cast<LONG>(i / 2) * 32;
  lpEvents[lpList->lCount - 1] = stEnd;
  lpEvents[lpList->lCount - 1].lTime = 900001;
  std::vector<BYTE> stKeysBefore;
  for (LONG i = 0; i < lpList->lCount - 1; ++i) stKeysBefore.push_back(lpEvents[i].cData1);
  SortEventBlock(lpList);
  for (LONG i = 1; i < lpList->lCount; ++i) ASSERT_LE(+lpEvents[i - 1].lTime, +lpEvents[i].lTime) << i;
  for (LONG i = 0; i + 1 < lpList->lCount - 1; i += 2) {
    ASSERT_EQ(+lpEvents[i].lTime, +lpEvents[i + 1].lTime);
    // The pair that stood at positions 2k, 2k+1 (counted from the end) keeps its order.
    const LONG nPair = (lpList->lCount - 1) / 2 - 1 - i / 2;
    EXPECT_EQ(lpEvents[i].cData1, stKeysBefore[static_cast<std::size_t>(2 * nPair)]) << i;
    EXPECT_EQ(lpEvents[i + 1].cData1, stKeysBefore[static_cast<std::size_t>(2 * nPair + 1)]) << i;
  }
  EXPECT_EQ(lpEvents[lpList->lCount - 1].cStatus, EV_END);
  GlobalUnlock(stTracks[0].hEvents);
}

TEST_F(RangesTest, ShiftingTheEndEventRaisesTheSongLengthAndNeverLowersIt) {
  AddEvents(0, Spaced({0, 1000}));
  const LONG lLength = stSongHdr.lSongLength;
  EVENTLIST* lpList = Lock(0);
  ShiftEventRange(5000, 500, TIME_END, 0, lpList);
  EXPECT_EQ(+stSongHdr.lSongLength, EndTime(0));
  EXPECT_GT(+stSongHdr.lSongLength, lLength);
  const LONG lRaised = stSongHdr.lSongLength;
  ShiftEventRange(-5000, 500, TIME_END, 0, lpList);
  Unlock(0);
  EXPECT_EQ(+stSongHdr.lSongLength, lRaised);
}

// Events behind the next event to play stay behind it, those ahead stay ahead.
TEST_F(RangesTest, AShiftKeepsTheNextEventToPlayAtItsTime) {
  AddEvents(0, Spaced({0, 100, 200, 300}));
  EVENTLIST* lpList = Lock(0);
  lpList->lPlayIndex = 2;  // 0 and 100 were played; 200 is next
  ShiftEventRange(1000, 300, 300, 0, lpList);
  EXPECT_EQ(lpList->lPlayIndex, 2);
  ShiftEventRange(500, 0, 0, 0, lpList);  // a played event moves ahead: it will play at its new time
  EXPECT_EQ(+ListEvents(lpList)[1].lTime, 200);
  EXPECT_EQ(lpList->lPlayIndex, 1);
  Unlock(0);
}

TEST_F(RangesTest, InsertBlockTimeMovesEverythingFromTheBlockStartInTheSelectedTracks) {
  AddEvents(0, Spaced({0, 1000, 2000}));
  AddEvents(1, Spaced({1000}));
  SelectOnly({0});
  lBlockStart = 1000;
  lBlockEnd = 1480;
  const LONG lEnd = EndTime(0);
  InsertBlockTime();
  EXPECT_EQ(Times(0), (std::vector<LONG>{0, 1480, 2480}));
  EXPECT_EQ(EndTime(0), lEnd + 480);
  EXPECT_EQ(Times(1), (std::vector<LONG>{1000}));
  EXPECT_EQ(+lEditFrom, 1000);
  EXPECT_EQ(+lEditTo, TIME_END);
}

TEST_F(RangesTest, ShiftAmountSplitsByTheMeterAndAMeterWithoutBeatsCountsInFourFour) {
  struct Case {
    DWORD dwAmount;
    std::int16_t nBeats, nBeatLen;
    SHIFTPARTS stParts;
  };
  const Case cases[] = {
      {1000, 4, 480, {0, 2, 40}},
      {1920 * 3 + 480 + 7, 4, 480, {3, 1, 7}},
      {1000, 3, 240, {1, 1, 40}},
      {1000, 0, 0, {0, 2, 40}},
      {1000, 4, 0, {0, 2, 40}},
  };
  for (const Case& c : cases) {
    const SHIFTPARTS stParts = SplitShiftAmount(c.dwAmount, c.nBeats, c.nBeatLen);
    EXPECT_EQ(stParts.dwMeasures, c.stParts.dwMeasures) << c.dwAmount << " " << c.nBeats;
    EXPECT_EQ(stParts.dwBeats, c.stParts.dwBeats) << c.dwAmount << " " << c.nBeats;
    EXPECT_EQ(stParts.dwTicks, c.stParts.dwTicks) << c.dwAmount << " " << c.nBeats;
    EXPECT_EQ(JoinShiftAmount(stParts, c.nBeats, c.nBeatLen), c.dwAmount);
  }
}

}  // namespace
