/*
 * Runs the track and pattern event lists through insertion, growth, trimming, note closing and
 * deletion, and compares the whole list, its header fields and the counts kept in the song's
 * records. The fixture empties the one global song before a test and frees it afterwards. Events
 * built by the helpers go in through the insertion functions, whose result replaces the list
 * pointer, and the list is then flattened into rows for comparison. Where a failure is expected,
 * the recorded service calls show what the list code asked of the rest of the program, and in
 * which order.
 */
#include "test_services.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Gives the same event as MakeEvent. The open off-velocity matters for notes: the closing
// functions look for it, and a zero there would read as a note already ended.
EVENT Make(BYTE cStatus, LONG lTime, BYTE cData1 = 0, BYTE cData2 = 0) {
  EVENT stEvent{};
  stEvent.cStatus = cStatus;
  stEvent.lTime = lTime;
  stEvent.cData1 = cData1;
  stEvent.cData2 = cData2;
  stEvent.cOffVel = OFFVEL_OPEN;
  stEvent.lOffTime = lTime;
  return stEvent;
}

// The channel goes into the low four bits of the status, so it must be 0 to 15. The velocity is
// 100 because a note-on of velocity 0 counts as the end of a note.
EVENT OpenNote(LONG lTime, BYTE cNote, BYTE cChan = 0) { return Make(0x90 | cChan, lTime, cNote, 100); }

// (status, time, first data byte) of every event, the end event included.
using Row = std::tuple<int, LONG, int>;
// Walks exactly lCount events, so comparing the rows also checks the count and that nothing
// follows the end event. The list must be locked.
std::vector<Row> Rows(EVENTLIST* lpList) {
  std::vector<Row> rows;
  for (LONG i = 0; i < lpList->lCount; ++i) {
    EVENT e = ListEvents(lpList)[i];
    LONG lTime = e.lTime;  // packed: copied before it binds to a reference
    rows.emplace_back(e.cStatus, lTime, e.cData1);
  }
  return rows;
}

class EventListTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptySong(); }
  void TearDown() override { FreeSong(); }

  // Inserts into track n, keeping the list pointer as the callers must.
  EVENTLIST* Insert(std::int16_t nTrack, std::initializer_list<EVENT> events) {
    EVENTLIST* lpList = GetTrackEvents(nTrack);
    for (const EVENT& e : events) lpList = InsertTrackEvent(e, nTrack, lpList);
    return lpList;
  }
};

TEST_F(EventListTest, NewListsHoldOnlyTheEndEventWithRoomFor512) {
  EVENTLIST* lpTrack = GetTrackEvents(3);
  ASSERT_NE(lpTrack, nullptr);
  // ListBytes(512) is (512 + 2) * 16 = 8224: the header takes one slot of 16 bytes, and one more
  // slot lies beyond the capacity.
  EXPECT_EQ(GlobalSize(stTracks[3].hEvents), 8224u);
  EXPECT_EQ(lpTrack->lCapacity, 512);
  EXPECT_EQ(lpTrack->lPlayIndex, 1);
  EXPECT_EQ(Rows(lpTrack), (std::vector<Row>{{EV_END, 0, 0}}));
  // The plus sign makes a copy of the packed field; the macro takes its arguments by reference,
  // and a misaligned member cannot be bound to one.
  EXPECT_EQ(+stTracks[3].lEvents, 0);  // set by the first insertion
  EXPECT_EQ(+stTracks[3].lpEvents, MakeFarPointer(stTracks[3].hEvents));

  // Set before the list is made, because a new pattern list puts its end event at the pattern's
  // length.
  stPatterns[7].lLength = 3840;
  EVENTLIST* lpPattern = GetPatternEvents(7);
  ASSERT_NE(lpPattern, nullptr);
  EXPECT_EQ(lpPattern->lPlayIndex, 0);
  EXPECT_EQ(Rows(lpPattern), (std::vector<Row>{{EV_END, 3840, 0}}));
  // A pattern's count includes the end event from the creation of the list on, unlike a track's.
  EXPECT_EQ(+stPatterns[7].lEvents, 1);
}

TEST_F(EventListTest, AnExistingListIsLockedAgainNotReplaced) {
  EVENTLIST* lpList = Insert(0, {Make(0xB0, 10, 7, 90)});
  HGLOBAL hList = stTracks[0].hEvents;
  GlobalUnlock(hList);
  EVENTLIST* lpAgain = GetTrackEvents(0);
  EXPECT_EQ(+stTracks[0].hEvents, hList);
  EXPECT_EQ(Rows(lpAgain), Rows(lpList));
}

TEST_F(EventListTest, EqualTimesKeepInsertionOrderAndTheEndEventStaysLast) {
  // The sixth event, at 50, must land behind the second and ahead of those at 100. The end event
  // comes to 101, one tick after the latest time.
  EVENTLIST* lpList = Insert(0, {Make(0xB0, 100, 1), Make(0xB0, 50, 2), Make(0xB0, 100, 3),
                                 Make(0xC0, 0, 4), Make(0xB0, 100, 5), Make(0xB0, 50, 6)});
  EXPECT_EQ(Rows(lpList), (std::vector<Row>{{0xC0, 0, 4},
                                            {0xB0, 50, 2},
                                            {0xB0, 50, 6},
                                            {0xB0, 100, 1},
                                            {0xB0, 100, 3},
                                            {0xB0, 100, 5},
                                            {EV_END, 101, 0}}));
  // Six events and the end event.
  EXPECT_EQ(+stTracks[0].lEvents, 7);
}

TEST_F(EventListTest, TheEndEventAndTheSongLengthFollowTheLatestEvent) {
  struct Case {
    std::int16_t nTrack;
    LONG lTime;
    LONG lTrackEnd;
    LONG lSongLength;
  };
  // The cases build on one another: the song is not emptied between them, so a row's end and song
  // length depend on the rows above it. In the last row one tick more would overflow a LONG, so
  // the end event shares the tick and only its place in the list keeps it last.
  const Case cases[] = {
      {0, 0, 1, 1},           // at the end event's time: it moves one tick later
      {0, 1, 2, 2},           // the song length is raised once reached
      {0, 1919, 1920, 1920},  // past the end
      {0, 700, 1920, 1920},   // before the end: nothing moves
      {1, 500, 501, 1920},    // another track's end moves, the longer song stays
      {1, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},  // the last tick: the end stays after it
  };
  for (const Case& c : cases) {
    EVENTLIST* lpList = GetTrackEvents(c.nTrack);
    lpList = InsertTrackEvent(Make(0xB0, c.lTime), c.nTrack, lpList);
    GlobalUnlock(stTracks[c.nTrack].hEvents);
    const EVENT& stLast = ListEvents(lpList)[lpList->lCount - 1];
    EXPECT_EQ(stLast.cStatus, EV_END) << c.lTime;
    EXPECT_EQ(+stLast.lTime, c.lTrackEnd) << c.lTime;
    EXPECT_EQ(+stSongHdr.lSongLength, c.lSongLength) << c.lTime;
  }
}

TEST_F(EventListTest, InsertionWithoutAListCreatesIt) {
  // A null list pointer is a valid argument: the insertion then makes the track's list itself and
  // returns it locked.
  EVENTLIST* lpList = InsertTrackEvent(Make(0x90, 480, 60, 100), 5, nullptr);
  ASSERT_NE(lpList, nullptr);
  EXPECT_EQ(Rows(lpList), (std::vector<Row>{{0x90, 480, 60}, {EV_END, 481, 0}}));
  EXPECT_EQ(+stTracks[5].lEvents, 2);
}

TEST_F(EventListTest, ThePlayIndexKeepsPointingAtItsEvent) {
  EVENTLIST* lpList = Insert(0, {Make(0xB0, 0, 1), Make(0xB0, 100, 2), Make(0xB0, 200, 3)});
  lpList->lPlayIndex = 1;
  // The new event takes slot 1, the very slot the play index names, and pushes the event at 100 to
  // slot 2. The index must therefore move for an insertion at its own slot as well.
  lpList = InsertTrackEvent(Make(0xB0, 50, 4), 0, lpList);   // before it
  EXPECT_EQ(lpList->lPlayIndex, 2);
  lpList = InsertTrackEvent(Make(0xB0, 150, 5), 0, lpList);  // after it
  EXPECT_EQ(lpList->lPlayIndex, 2);
  EXPECT_EQ(ListEvents(lpList)[lpList->lPlayIndex].cData1, 2);
}

TEST_F(EventListTest, ListsGrowBy512AndAreTrimmedWhenMoreThan512SlotsAreFree) {
  EVENTLIST* lpList = GetTrackEvents(2);
  for (LONG i = 1; i < 512; ++i) lpList = InsertTrackEvent(Make(0xB0, i), 2, lpList);
  EXPECT_EQ(lpList->lCount, 512);
  EXPECT_EQ(lpList->lCapacity, 512);  // 511 events and the end event fill it

  lpList = InsertTrackEvent(Make(0xB0, 512), 2, lpList);  // the list's 513th event
  ASSERT_NE(lpList, nullptr);
  EXPECT_EQ(lpList->lCapacity, 1024);
  EXPECT_EQ(GlobalSize(stTracks[2].hEvents), 1026u * 16);
  EXPECT_EQ(lpList->lCount, 513);
  // The times start at 1, so slot 510 holds time 511.
  EXPECT_EQ(+ListEvents(lpList)[510].lTime, 511);  // the moved block kept the events

  while (lpList->lCount > 512) DeleteEvent(0, lpList, 2, 1);
  // The lock is given back before the trim, which resizes the block; the list is then fetched
  // anew, since its address may have changed.
  GlobalUnlock(stTracks[2].hEvents);
  TrimTrackEvents(2);  // 512 free slots: not more than 512
  EXPECT_EQ(GlobalSize(stTracks[2].hEvents), 1026u * 16);

  lpList = GetTrackEvents(2);
  while (lpList->lCount > 100) DeleteEvent(0, lpList, 2, 1);
  GlobalUnlock(stTracks[2].hEvents);
  // Now 1024 - 100 = 924 slots are free, so the capacity is cut to the 100 events held, the end
  // event among them.
  TrimTrackEvents(2);
  lpList = GetTrackEvents(2);
  EXPECT_EQ(lpList->lCapacity, 100);
  EXPECT_EQ(+stTracks[2].lEvents, 100);
  EXPECT_EQ(GlobalSize(stTracks[2].hEvents), 102u * 16);
  EXPECT_EQ(ListEvents(lpList)[99].cStatus, EV_END);

  // The trim left no free slot, so a single insertion already forces a growth: 100 + 512 = 612.
  lpList = InsertTrackEvent(Make(0xB0, 5), 2, lpList);  // full again: grows by 512
  EXPECT_EQ(lpList->lCapacity, 612);
}

TEST_F(EventListTest, TrimmingAllListsReachesEveryTrackAndPattern) {
  // Grown to 1,024 slots, then back to 10 events.
  auto roomy = [](EVENTLIST* lpList, auto insert) {
    // 599 insertions and the end event make 600 events, which takes one growth to 1024 slots.
    for (LONG i = 1; i < 600; ++i) lpList = insert(lpList, i);
    // The count is cut by hand and the end event copied from slot 599 to slot 9, so the short list
    // still ends properly. The dropped events are control changes, which own no data block.
    lpList->lCount = 10;
    ListEvents(lpList)[9] = ListEvents(lpList)[599];
  };
  // The first and last index, to catch a loop over the tracks that starts late or stops early; the
  // patterns below are chosen likewise.
  for (std::int16_t n : {0, 63}) {
    roomy(GetTrackEvents(n), [n](EVENTLIST* lp, LONG t) { return InsertTrackEvent(Make(0xB0, t), n, lp); });
    GlobalUnlock(stTracks[n].hEvents);
  }
  for (std::int16_t n : {0, 254}) {
    roomy(GetPatternEvents(n), [n](EVENTLIST* lp, LONG t) { return InsertPatternEvent(Make(0xB0, t), n, lp); });
    GlobalUnlock(stPatterns[n].hEvents);
  }
  TrimTrackEvents(-1);
  TrimPatternEvents(-1);
  for (HGLOBAL hList : {stTracks[0].hEvents, stTracks[63].hEvents, stPatterns[0].hEvents, stPatterns[254].hEvents})
    EXPECT_EQ(GlobalSize(hList), 12u * 16) << hList;
  EXPECT_EQ(+stTracks[63].lEvents, 10);
  EXPECT_EQ(+stPatterns[254].lEvents, 10);
}

TEST_F(EventListTest, ATrackListStopsAtTheLimitOfStandardMode) {
  // The mode flags decide the limit: standard mode gives 62491 events instead of 995935.
  dwWinFlags = WF_STANDARD | WF_PMODE;
  EVENTLIST* lpList = GetTrackEvents(0);
  for (LONG i = 1; i < MAX_TRACK_EVENTS_STANDARD; ++i) {
    lpList = InsertTrackEvent(Make(0xB0, i), 0, lpList);
    ASSERT_NE(lpList, nullptr) << i;
  }
  EXPECT_EQ(lpList->lCount, MAX_TRACK_EVENTS_STANDARD);
  // 122 steps of 512 give 62464 slots, and a full step more would give 62976. The last growth is
  // therefore cut short to end exactly at the limit.
  EXPECT_EQ(lpList->lCapacity, MAX_TRACK_EVENTS_STANDARD);
  EVENTLIST* lpFull = lpList;

  // The null result only reports the refusal. The list itself stays where it was, so a caller that
  // overwrites its sole pointer with the result loses access to it.
  EXPECT_EQ(InsertTrackEvent(Make(0xB0, 1), 0, lpList), nullptr);
  EXPECT_EQ(stServices.calls, (std::vector<std::string>{"ErrorBox 1065"}));
  EXPECT_EQ(lpFull->lCount, MAX_TRACK_EVENTS_STANDARD);  // left as it was, still locked
  EXPECT_EQ(ListEvents(lpFull)[lpFull->lCount - 1].cStatus, EV_END);
}

TEST_F(EventListTest, AFailedGrowthEndsTheTakeAndStopsTheClockBeforeTheMessage) {
  EVENTLIST* lpList = GetTrackEvents(4);
  for (LONG i = 1; i < 512; ++i) lpList = InsertTrackEvent(Make(0xB0, i), 4, lpList);
  // The list is full at 512, so the next insertion has to grow it, and this lock makes that growth
  // fail.
  GlobalLock(stTracks[4].hEvents);  // a second lock: the block cannot move
  bRecording = 1;
  stServices.lPosition = 960;

  EXPECT_EQ(InsertTrackEvent(Make(0xB0, 600), 4, lpList), nullptr);
  // The calls are compared as a sequence, so a message shown ahead of the end of the take or the
  // stop of the clock fails the test too. 960 is the position set above.
  EXPECT_EQ(stServices.calls,
            (std::vector<std::string>{"EndTrackRecord 960", "STOPMIDICLOCK", "ErrorBox 1065"}));
  EXPECT_EQ(bRecording, 0);
  EXPECT_EQ(lpList->lCount, 512);  // the old block is still valid and locked
  EXPECT_EQ(+ListEvents(lpList)[510].lTime, 511);
  // Releases the second lock only; the one from GetTrackEvents is still held.
  GlobalUnlock(stTracks[4].hEvents);
}

TEST_F(EventListTest, AFailedPatternGrowthEndsThePatternTake) {
  EVENTLIST* lpList = GetPatternEvents(4);
  for (LONG i = 1; i < 512; ++i) lpList = InsertPatternEvent(Make(0xB0, i), 4, lpList);
  GlobalLock(stPatterns[4].hEvents);
  bRecording = 1;
  bPatternMode = 1;
  stServices.lPosition = 4000;

  EXPECT_EQ(InsertPatternEvent(Make(0xB0, 600), 4, lpList), nullptr);
  EXPECT_EQ(stServices.calls,
            (std::vector<std::string>{"EndPatternRecord 4000", "STOPMIDICLOCK", "ErrorBox 1065"}));
  EXPECT_EQ(+stPatterns[4].lEvents, 512);

  // The list is still full and locked twice, so the same insertion fails again, this time outside
  // a take.
  bRecording = 0;  // without a take only the message comes
  stServices.calls.clear();
  EXPECT_EQ(InsertPatternEvent(Make(0xB0, 600), 4, lpList), nullptr);
  EXPECT_EQ(stServices.calls, (std::vector<std::string>{"ErrorBox 1065"}));
  GlobalUnlock(stPatterns[4].hEvents);
}

TEST_F(EventListTest, PatternEventsFoldIntoThePatternLength) {
  struct Case {
    LONG lTime;
    LONG lStored;
  };
  // A new pattern is 1920 ticks long, and the stored time is the remainder: 2000 gives 80, and
  // 3845 gives 5. The division is unsigned, so -1 counts as 4294967295 and is stored at 255, not
  // at 1919.
  const Case cases[] = {{2000, 80}, {1920, 0}, {1919, 1919}, {3840 + 5, 5}, {-1, 0xFFFFFFFFu % 1920}};
  for (const Case& c : cases) {
    // A fresh song for each case, so that the list holds just the one event and its end.
    StartEmptySong();
    EVENTLIST* lpList = InsertPatternEvent(Make(0x90, c.lTime, 60, 100), 9, nullptr);
    ASSERT_NE(lpList, nullptr);
    EXPECT_EQ(Rows(lpList), (std::vector<Row>{{0x90, c.lStored, 60}, {EV_END, 1920, 0}})) << c.lTime;
    EXPECT_EQ(+stPatterns[9].lEvents, 2);
    EXPECT_EQ(+stSongHdr.lSongLength, 1);  // patterns leave the song length alone
  }
}

TEST_F(EventListTest, APatternOfLengthZeroTakesEventsUnfolded) {
  // Length 0 cannot divide a time, so both the folding and the search for the current pass have to
  // leave it out. The end event stays at 0, the pattern's length, and is last by its place in the
  // list although the event before it is later.
  stPatterns[1].lLength = 0;
  bPatternMode = 1;
  stServices.lPosition = 5000;
  EVENTLIST* lpList = InsertPatternEvent(Make(0xB0, 300), 1, nullptr);
  ASSERT_NE(lpList, nullptr);
  EXPECT_EQ(Rows(lpList), (std::vector<Row>{{0xB0, 300, 0}, {EV_END, 0, 0}}));
  EXPECT_EQ(+stPatterns[1].lPassOffset, 0);
}

TEST_F(EventListTest, PatternListsGrowWithoutTheTrackLimit) {
  dwWinFlags = WF_STANDARD;
  EVENTLIST* lpList = GetPatternEvents(0);
  for (LONG i = 1; i < 1100; ++i) lpList = InsertPatternEvent(Make(0xB0, i % 1920), 0, lpList);
  ASSERT_NE(lpList, nullptr);
  // 1099 insertions and the end event make 1100 events, which need two growths: 512, 1024, 1536.
  EXPECT_EQ(lpList->lCapacity, 1536);
  EXPECT_EQ(+stPatterns[0].lEvents, 1100);
}

TEST_F(EventListTest, ANewPatternListInPatternModeStartsAtTheCurrentPass) {
  bPatternMode = 1;
  stServices.lPosition = 5000;
  GetPatternEvents(2);
  // Position 5000 lies in the third pass of 1920 ticks, which began at 2 * 1920 = 3840.
  EXPECT_EQ(+stPatterns[2].lPassOffset, 3840);
}

TEST_F(EventListTest, ANoteOffClosesTheLatestOpenNoteInATrack) {
  EVENTLIST* lpList = Insert(0, {OpenNote(0, 60), OpenNote(100, 60), OpenNote(150, 60, 1), OpenNote(200, 62)});
  // Both notes at 0 and 100 match in channel and key; the later one is closed. Its off-velocity is
  // then no longer open, which leaves the note at 0 for the next note-off.
  CloseRecordNote(Make(0x80, 300, 60, 64), lpList);
  EXPECT_EQ(ListEvents(lpList)[0].cOffVel, OFFVEL_OPEN);
  EXPECT_EQ(ListEvents(lpList)[1].cOffVel, 64);
  EXPECT_EQ(+ListEvents(lpList)[1].lOffTime, 300);
  EXPECT_EQ(ListEvents(lpList)[2].cOffVel, OFFVEL_OPEN);  // other channel

  CloseRecordNote(Make(0x90, 400, 60, 0), lpList);  // a note-on of velocity 0
  // OFFVEL_NONE is 128, outside the range of a MIDI velocity, so it cannot be confused with a real
  // release velocity.
  EXPECT_EQ(ListEvents(lpList)[0].cOffVel, OFFVEL_NONE);
  EXPECT_EQ(+ListEvents(lpList)[0].lOffTime, 400);

  CloseRecordNote(Make(0x80, 500, 60, 64), lpList);  // no open note left: dropped
  EXPECT_EQ(+ListEvents(lpList)[0].lOffTime, 400);
  EXPECT_EQ(+ListEvents(lpList)[1].lOffTime, 300);
}

TEST_F(EventListTest, ANoteOffClosesTheEarliestOpenNoteInAPatternKeepingItsDuration) {
  EVENTLIST* lpList = GetPatternEvents(0);
  lpList = InsertPatternEvent(OpenNote(100, 60), 0, lpList);
  lpList = InsertPatternEvent(OpenNote(500, 60), 0, lpList);
  lpList = InsertPatternEvent(OpenNote(2000, 62), 0, lpList);  // the next pass: folds to 80
  // An assertion that stops the test, since the slots used below depend on this order: the note
  // inserted last comes first once folded.
  ASSERT_EQ(Rows(lpList), (std::vector<Row>{{0x90, 80, 62}, {0x90, 100, 60}, {0x90, 500, 60}, {EV_END, 1920, 0}}));

  // The notes at 100 and 500 are both open; in a pattern the earlier one is closed, the reverse of
  // a track.
  ClosePatternNote(Make(0x80, 600, 60, 40), 0, lpList);
  EXPECT_EQ(ListEvents(lpList)[1].cOffVel, 40);
  EXPECT_EQ(+ListEvents(lpList)[1].lOffTime, 600);
  EXPECT_EQ(ListEvents(lpList)[2].cOffVel, OFFVEL_OPEN);

  // The note-off comes in unfolded time, while its note is stored at 80. The note began at 2000
  // and lasted 150 ticks, so its end is stored as 230.
  ClosePatternNote(Make(0x90, 2150, 62, 0), 0, lpList);  // played for 150 ticks
  EXPECT_EQ(ListEvents(lpList)[0].cOffVel, OFFVEL_NONE);
  EXPECT_EQ(+ListEvents(lpList)[0].lOffTime, 80 + 150);
}

TEST_F(EventListTest, DeletingAnEventMovesTheRestAndNeverTheEndEvent) {
  EVENTLIST* lpList = Insert(0, {Make(0xB0, 0, 1), Make(0xB0, 10, 2), Make(0xB0, 20, 3)});
  lpList->lPlayIndex = 2;
  // The deleted event lies before the play index, which drops from 2 to 1 along with the events
  // that move down. The end event keeps its time of 21.
  DeleteEvent(1, lpList, 0, 1);
  EXPECT_EQ(Rows(lpList), (std::vector<Row>{{0xB0, 0, 1}, {0xB0, 20, 3}, {EV_END, 21, 0}}));
  EXPECT_EQ(lpList->lPlayIndex, 1);  // still on the event at 20
  EXPECT_EQ(+stTracks[0].lEvents, 3);
  EXPECT_EQ(bSongChanged, 1);

  // With three events left, slot 2 is the end event, 3 is one past it, and -1 is before the list.
  // All three are refused and the count stays.
  for (LONG lIndex : {2, 3, -1}) DeleteEvent(lIndex, lpList, 0, 1);  // end event, past the end
  EXPECT_EQ(lpList->lCount, 3);

  // Here the event under the play index itself goes, and an index lowered without a check would
  // become -1.
  lpList->lPlayIndex = 0;
  DeleteEvent(0, lpList, 0, 1);
  EXPECT_EQ(lpList->lPlayIndex, 0);  // not before the first event
}

}  // namespace
