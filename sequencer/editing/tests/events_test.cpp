// One event edited in its dialog and put back into its list, a new event inserted through the
// chooser, the MCI editor's block, and the event list's rows and moves over a list with hidden
// kinds.
#include "editing_fixture.h"
#include "editing_ids.h"
#include "eventedit.h"
#include "eventlist.h"

#include <win16/controls.h>
#include <win16/dialog.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace editing_test;

// The tests address events by their index in the track's list, where the end event takes the last
// place. Results are read back through Events, which copies the list without that end event.
class EventsTest : public EditingTest {};

// Holds the track's list locked while the editor runs and gives back EditEvent's answer, 1 when
// the change was stored. The track must already have a list.
std::int16_t Edit(std::int16_t nTrack, LONG lIndex, std::vector<Step> stSteps) {
  std::int16_t nResult = 0;
  EVENTLIST* lpList = Lock(nTrack);
  RunWith(std::move(stSteps), [&] { nResult = EditEvent(hFrameWnd, nTrack, 1, lpList, lIndex); });
  Unlock(nTrack);
  return nResult;
}

// The first edit changes just the velocity, so the event keeps index 0. The second moves the start
// to 1920, behind the notes at 480 and 960, so the event must be found at index 2.
TEST_F(EventsTest, ANoteChangedInPlaceStaysAndAMovedOneIsResorted) {
  AddEvents(0, {Note(0, 60, 100, 480), Note(480, 62, 90, 480), Note(960, 64, 80, 480)});
  EXPECT_EQ(Edit(0, 0, {Picture("noteedit.png"), SetText(IDC_EVVALUE, "50"), Click(IDOK)}), 1);
  EXPECT_EQ(Events(0)[0].cData2, 50);
  EXPECT_EQ(lEditedIndex, 0);
  // Cleared after the first edit, so that the check at the end speaks for the second one alone.
  bSongChanged = 0;
  // Measure 2 puts the first note after the second.
  EXPECT_EQ(Edit(0, 0, {SetText(IDC_EVMEASURE, "2"), Click(IDOK)}), 1);
  EXPECT_EQ(Times(0), (std::vector<LONG>{480, 960, 1920}));
  EXPECT_EQ(lEditedIndex, 2);
  EXPECT_EQ(Events(0)[2].cData1, 60);
  // The off time moves along with the start, which keeps the length of 480.
  EXPECT_EQ(+Events(0)[2].lOffTime, 1920 + 480);
  EXPECT_TRUE(bSongChanged);
}

// A refused OK must leave the dialog open with the focus in the bad field. Cancel then closes it,
// since no correction is typed.
TEST_F(EventsTest, TheEditorsRefuseOutOfRangeFieldsAndStayOpen) {
  struct Case {
    EVENT stEvent;
    int nField;
    const char* szTyped;
    int nMessage;
  };
  const Case cases[] = {{Note(0, 60, 100, 480), IDC_EVVALUE, "0", IDS_BADVELOCITY},
                        {Note(0, 60, 100, 480), IDC_EVBEAT, "0", IDS_BADBEATS},
                        {Note(0, 60, 100, 480), IDC_EVTICK, "480", IDS_BADTICKS},
                        {Channel(0xA0, 0, 60, 10), IDC_EVTICK, "480", IDS_BADTICKS},
                        {Channel(0xC0, 0, 5), IDC_EVPROGRAM, "128", IDS_BADPROGRAM},
                        {Channel(0xE0, 0, 0, 64), IDC_EVVALUE, "8192", IDS_BADBEND}};
  for (const Case& c : cases) {
    // A fresh song for each case keeps the event under edit at index 0, the index that Edit is
    // given.
    StartEmptySong();
    AddEvents(0, {c.stEvent});
    stServices.errors.clear();
    Edit(0, 0, {SetText(c.nField, c.szTyped), Click(IDOK),
                Check([&] { EXPECT_EQ(GetFocus(), GetDlgItem(ActiveDialog(), c.nField)) << c.szTyped; }), Click(IDCANCEL)});
    EXPECT_EQ(stServices.errors, std::vector<int>{c.nMessage}) << c.szTyped;
  }
}

// The signed value has 8192 added and is split into seven-bit halves, the low one in cData1: 8191
// becomes 16383, or 127 and 127, while 0 becomes 8192, or 0 and 64. The status must keep its
// channel.
TEST_F(EventsTest, ABendReadsSignedAndStoresItsTwoSevenBitHalves) {
  struct Case {
    const char* szTyped;
    BYTE cData1, cData2;
  };
  for (const Case& c : {Case{"-8192", 0, 0}, Case{"8191", 127, 127}, Case{"0", 0, 64}}) {
    StartEmptySong();
    AddEvents(0, {Channel(0xE3, 0, 0, 64)});
    Edit(0, 0, {Check([] { EXPECT_EQ(ItemText(IDC_EVVALUE), "0"); }), SetText(IDC_EVVALUE, c.szTyped), Click(IDOK)});
    EXPECT_EQ(Events(0)[0].cData1, c.cData1) << c.szTyped;
    EXPECT_EQ(Events(0)[0].cData2, c.cData2) << c.szTyped;
    EXPECT_EQ(Events(0)[0].cStatus, 0xE3);
  }
}

// Button 840 writes 3 beats and 479 ticks, 1919 in all, one tick short of a full measure. The
// beats field is padded with spaces, so the comparison needs them too.
TEST_F(EventsTest, TheNoteButtonsWriteTheDurationAndTheOffVelocityFollowsItsBox) {
  AddEvents(0, {Note(0, 60, 100, 480)});
  Edit(0, 0, {Click(840), Check([] {
                EXPECT_EQ(ItemText(IDC_EVDURBEATS), "     3");
                EXPECT_EQ(ItemText(IDC_EVDURTICKS), "479");
              }),
              Click(842), Click(IDC_EVDOTTED), Click(IDC_EVDOTTED), Click(IDOK)});
  // 479, then half again twice: 718, 1077.
  EXPECT_EQ(+Events(0)[0].lOffTime, 1077);
  // The off velocity box was not touched, so the value that Note gave must survive the changes of
  // duration.
  EXPECT_EQ(Events(0)[0].cOffVel, 64);
}

TEST_F(EventsTest, TheTrackEndCannotGoBeforeTheLastEventAndALaterOneRaisesTheSongLength) {
  AddEvents(0, {Note(1920, 60, 100, 480)});
  // Events leaves the end event out, so its size is exactly the index of that end event.
  const LONG lEndIndex = static_cast<LONG>(Events(0).size());
  stServices.errors.clear();
  // The end stands at tick 1 of measure 2. Measure 1 would put it at time 1, before the note at
  // 1920, so OK is refused and Cancel has to close the dialog.
  Edit(0, lEndIndex, {Picture("trackend.png"), Check([] { EXPECT_EQ(ItemText(IDC_EVLASTEVENT), "002:01:000"); }),
                      SetText(IDC_EVMEASURE, "1"), Click(IDOK), Click(IDCANCEL)});
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_ENDTOOEARLY});
  bSongChanged = 0;
  // Set below the new end of 17281, so that the edit has to raise it.
  stSongHdr.lSongLength = 3840;
  EXPECT_EQ(Edit(0, lEndIndex, {SetText(IDC_EVMEASURE, "10"), Click(IDOK)}), 1);
  EXPECT_EQ(EndTime(0), 9 * 1920 + 1);  // the end stood one tick after the note's start
  EXPECT_EQ(+stSongHdr.lSongLength, 9 * 1920 + 1);
  EXPECT_TRUE(bSongChanged);  // a moved end is a change to save
}

// Both calls return 0 without opening a dialog, so no script is needed around them. Each one
// reports its own message.
TEST_F(EventsTest, StatusesWithoutAnEditorSayNotImplemented) {
  AddEvents(0, {Channel(0xF2, 0, 0), Channel(0xF8, 0, 0)});
  stServices.errors.clear();
  EVENTLIST* lpList = Lock(0);
  EXPECT_EQ(EditEvent(hFrameWnd, 0, 1, lpList, 0), 0);
  EXPECT_EQ(EditEvent(hFrameWnd, 0, 1, lpList, 1), 0);
  Unlock(0);
  EXPECT_EQ(stServices.errors, (std::vector<int>{1040, 1040}));
}

// Row 1 is the end event, behind the single note. The note is on channel 2 and the track on 5, so
// a status of 0xC5 shows that the channel came from the track. The second OK accepts the program
// editor just as it opened.
TEST_F(EventsTest, InsertingOnTheEndRowTakesTheTracksChannelAndAProgramDefaultsTo120) {
  stTracks[0].cChan = 5;
  AddEvents(0, {Note(0, 60, 100, 480, 2)});
  EVENTLIST* lpList = Lock(0);
  RunWith({Picture("insert.png"), Click(IDC_INSNOTE + 3), Click(IDOK), Picture("program.png"), Click(IDOK)},
          [&] { EXPECT_EQ(InsertEvent(hFrameWnd, 0, 1, lpList, 1), 1); });
  Unlock(0);
  ASSERT_EQ(Events(0).size(), 2u);
  EXPECT_EQ(Events(0)[1].cStatus, 0xC5);
  EXPECT_EQ(Events(0)[1].cData1, 120);
}

// The text has 10 characters. Its stored length of 11 counts the ending zero, and the block has 20
// bytes: 8 for the two length fields, 11 for the text with its zero, and 1 more.
TEST_F(EventsTest, AnMciTextIsStoredInABlockOfItsLengthPlusTenAndAnEmptyOneInNone) {
  EVENTLIST* lpList = Lock(0);
  RunWith({Click(IDC_INSMCI), Click(IDOK), Picture("mci.png"), Check([] { EXPECT_EQ(ItemText(IDC_MCITEXT), ""); }),
           SetText(IDC_MCITEXT, "play cdaud"), Click(IDOK)},
          [&] { EXPECT_EQ(InsertEvent(hFrameWnd, 0, 1, lpList, 0), 1); });
  Unlock(0);
  ASSERT_EQ(Events(0).size(), 1u);
  const EVENT e = Events(0)[0];
  EXPECT_EQ(e.cStatus, EV_MCI);
  const HGLOBAL hData = EventData(e);
  ASSERT_NE(hData, 0);
  EXPECT_EQ(GlobalSize(hData), 20u);
  const auto* lpBlock = static_cast<const BYTE*>(GlobalLock(hData));
  LONG lFields[2];
  std::memcpy(lFields, lpBlock, sizeof lFields);
  EXPECT_EQ(lFields[0], 11);
  EXPECT_EQ(lFields[1], 11);
  EXPECT_STREQ(reinterpret_cast<const char*>(lpBlock + 8), "play cdaud");
  GlobalUnlock(hData);
  // Storing an empty text leaves the event in the list but without a data handle. The handle read
  // above belongs to the old text and is not used after this edit.
  Edit(0, 0, {SetText(IDC_MCITEXT, ""), Click(IDOK)});
  EXPECT_EQ(EventData(Events(0)[0]), 0);
}

// The row's texts are compared with their padding. Channels are shown from 1, so 0xCF reads 16,
// and statuses from 0xF0 up show dashes. A length of 720 reads as 1 beat and 240 ticks, and bend
// halves 0 and 64 read as 64 * 128 - 8192 = 0.
TEST_F(EventsTest, EachRowReadsAsItsKind) {
  struct Case {
    EVENT stEvent;
    const char* szChannel;
    const char* szKind;
    const char* szName;
    const char* szValue;
    const char* szRelease;
    const char* szDuration;
  };
  // The case table keeps a pointer into this string, so the string must outlive the table.
  const std::string sLong59(59, 'x');  // a longer text is cut to what the row shows
  EVENT stOpen = Note(0, 60, 100, 720);
  // A note without an off velocity still shows a release of 0, not an empty column.
  stOpen.cOffVel = OFFVEL_NONE;
  const Case cases[] = {
      {stOpen, " 1", "Note", "C4", "100", "  0", "     1:240"},
      {Channel(0xA1, 0, 62, 7), " 2", "Key Pres", "D4", "  7", "", ""},
      {Channel(0xB2, 0, 7, 99), " 3", "Controller", "7. Volume", " 99", "", ""},
      {Channel(0xB2, 0, 3, 0), " 3", "Controller", "3. Undefined", "  0", "", ""},
      {Channel(0xCF, 0, 12), "16", "Program", "", " 12", "", ""},
      {Channel(0xD0, 0, 33), " 1", "Aftertouch", "", " 33", "", ""},
      {Channel(0xE0, 0, 0, 64), " 1", "Pitch Bend", "", "    0", "", ""},
      {Channel(0xE0, 0, 0, 0), " 1", "Pitch Bend", "", "-8192", "", ""},
      {Channel(0xF7, 0, 1, 2), "--", "Unknown Data", " F7   1   2", "", "", ""},
      {Channel(0xF8, 0, 0), "--", "Real Time", "", "", "", ""},
      {Channel(EV_END, 0, 0), "--", "Track End", "", "", "", ""},
      {WithData(EV_LYRIC, 0, "hello"), "--", "Lyric", "hello", "", "", ""},
      {WithData(EV_MCI, 0, std::string(80, 'x')), "--", "MCI Cmd", sLong59.c_str(), "", "", ""},
  };
  for (const Case& c : cases) {
    EVENTROW stRow;
    FormatEventRow(c.stEvent, 1, 0, &stRow);
    EXPECT_STREQ(stRow.szPosition, "   1:01:000");
    EXPECT_STREQ(stRow.szChannel, c.szChannel) << c.szKind;
    EXPECT_STREQ(stRow.szKind, c.szKind);
    EXPECT_STREQ(stRow.szName, c.szName) << c.szKind;
    EXPECT_STREQ(stRow.szValue, c.szValue) << c.szKind;
    EXPECT_STREQ(stRow.szRelease, c.szRelease) << c.szKind;
    EXPECT_STREQ(stRow.szDuration, c.szDuration) << c.szKind;
    // These events never enter a track, so their data blocks are freed here.
    if (HasEventData(c.stEvent.cStatus)) GlobalFree(EventData(c.stEvent));
  }
  EVENTROW stRow;
  // One measure of 1920, three beats of 480 and 7 ticks, 3367 in all, read as measure 2, beat 4,
  // tick 7.
  FormatEventRow(Channel(0x90, 1920 + 3 * 480 + 7, 60, 1), 1, 0, &stRow);
  EXPECT_STREQ(stRow.szPosition, "   2:04:007");
}

// Notes on channel 1 and controllers on channel 2, alternating; the window shows notes only.
class EventListMovesTest : public EditingTest {
 protected:
  // Index i stands at time i * 10: even indexes 0 to 18 are notes, odd ones are controllers, and
  // the end event has index 20. The list is locked only after the events are in.
  void SetUp() override {
    EditingTest::SetUp();
    std::vector<EVENT> stEvents;
    for (int i = 0; i < 20; ++i)
      stEvents.push_back(i % 2 ? Channel(0xB1, i * 10, 7, 1) : Note(i * 10, 60, 100, 5));
    AddEvents(0, stEvents);
    lpList_ = Lock(0);
    stRec_ = EVENTLISTWND{1, 0, 0x01, SHOW_ALL_CHANNELS, 1, 0, 0, 0, 0, 0, 0};
  }
  // The list is unlocked before the base class frees the song that owns it.
  void TearDown() override {
    Unlock(0);
    EditingTest::TearDown();
  }
  EVENTLIST* lpList_ = nullptr;
  EVENTLISTWND stRec_{};
};

// The last argument is the direction of the search. Going down, the end event at 20 is found when
// nothing else passes; going up, a search that finds nothing gives -1. The channel is counted from
// 0, so 1 matches 0xB1, and it does not hide a system-exclusive event.
TEST_F(EventListMovesTest, TheShowFilterPassesKindsByBitAndChannelAndAlwaysTheEnd) {
  EXPECT_EQ(FindShownEvent(lpList_, 0x01, SHOW_ALL_CHANNELS, 1, 1), 2);
  EXPECT_EQ(FindShownEvent(lpList_, 0x01, SHOW_ALL_CHANNELS, 19, 1), 20);  // the end event
  EXPECT_EQ(FindShownEvent(lpList_, 0x04, 1, 0, 1), 1);
  EXPECT_EQ(FindShownEvent(lpList_, 0x04, 0, 0, 1), 20);  // channel 1 hides the controllers
  EXPECT_EQ(FindShownEvent(lpList_, 0x01, SHOW_ALL_CHANNELS, 1, -1), 0);
  EXPECT_EQ(FindShownEvent(lpList_, 0x04, SHOW_ALL_CHANNELS, 0, -1), -1);
  EXPECT_TRUE(IsEventShown(Channel(EV_SYSEX, 0, 0), 0x40, 3));
  EXPECT_FALSE(IsEventShown(Channel(EV_LYRIC, 0, 0), 0x40, SHOW_ALL_CHANNELS));
}

// A page is four event rows, counted in shown events and not in indexes, so from 20 it goes back
// to 12 and from there down to 20 again.
TEST_F(EventListMovesTest, HomeEndAndPagesWalkOnlyTheShownRows) {
  const int nRows = 5;  // the header and four event rows
  HomeEndCurrent(lpList_, stRec_, TRUE, FALSE);
  EXPECT_EQ(+stRec_.lFirst, 20);
  EXPECT_EQ(+stRec_.lCurrent, 20);
  EXPECT_EQ(EventAtRow(lpList_, stRec_, nRows - 1, 0), 20);
  // Only the end event is in view, so the row below it answers -1.
  EXPECT_EQ(EventAtRow(lpList_, stRec_, nRows - 1, 1), -1);
  PageCurrent(lpList_, stRec_, nRows, FALSE, FALSE);
  EXPECT_EQ(+stRec_.lFirst, 12);  // four shown notes back: 18, 16, 14, 12
  EXPECT_EQ(+stRec_.lCurrent, 12);
  EXPECT_EQ(+stRec_.nCurRow, 0);
  PageCurrent(lpList_, stRec_, nRows, TRUE, FALSE);
  EXPECT_EQ(+stRec_.lFirst, 20);
  HomeEndCurrent(lpList_, stRec_, FALSE, FALSE);
  EXPECT_EQ(+stRec_.lFirst, 0);
  EXPECT_EQ(EventAtRow(lpList_, stRec_, nRows - 1, 3), 6);
  EXPECT_EQ(ScrollBoxPosition(lpList_, stRec_), 0);
}

// Three moves go from note 0 to index 6 at time 60, with the anchor left at 0, so the block spans
// 0 to 60. The fourth reaches index 8 but stays on row 3, the last one, and the first row becomes
// index 2 instead.
TEST_F(EventListMovesTest, ShiftDownMarksTheBlockFromTheAnchorAndAPlainMoveClearsIt) {
  const int nRows = 5;
  for (int k = 0; k < 3; ++k) MoveCurrentDown(lpList_, stRec_, nRows, TRUE);
  EXPECT_EQ(+stRec_.lCurrent, 6);
  EXPECT_EQ(+lBlockStart, 0);
  EXPECT_EQ(+lBlockEnd, 60);
  MoveCurrentDown(lpList_, stRec_, nRows, TRUE);  // the fourth row scrolls the list
  EXPECT_EQ(+stRec_.lFirst, 2);
  EXPECT_EQ(+stRec_.nCurRow, 3);
  // The plain move goes back to index 6. The anchor follows it, so the block shrinks to the single
  // time 60.
  const MOVE stMove = MoveCurrentUp(lpList_, stRec_, nRows, FALSE);
  EXPECT_TRUE(stMove.bTellViews);
  EXPECT_EQ(+lBlockStart, 60);
  EXPECT_EQ(+lBlockEnd, 60);
  EXPECT_EQ(+stRec_.lAnchor, 6);
}

// A drag's auto-scroll walks the shown rows only and stops at either end.
TEST_F(EventListMovesTest, AutoScrollMovesAShownRowAndMarksFromTheAnchor) {
  const int nRows = 5;
  stRec_.lAnchor = 0;
  EXPECT_FALSE(AutoScrollStep(lpList_, stRec_, nRows, FALSE));  // nothing above the first note
  EXPECT_TRUE(AutoScrollStep(lpList_, stRec_, nRows, TRUE));
  EXPECT_EQ(+stRec_.lFirst, 2);
  EXPECT_EQ(+stRec_.lCurrent, 8);  // the last event row: notes 2, 4, 6, 8
  EXPECT_EQ(+lBlockStart, 0);
  EXPECT_EQ(+lBlockEnd, 80);
  // Scrolling up makes the first row current, not the last. That is the anchor's own note, so the
  // block closes to nothing at time 0.
  EXPECT_TRUE(AutoScrollStep(lpList_, stRec_, nRows, FALSE));
  EXPECT_EQ(+stRec_.lFirst, 0);
  EXPECT_EQ(+stRec_.lCurrent, 0);
  EXPECT_EQ(+lBlockEnd, 0);
  stRec_.lFirst = 20;  // the end event alone in view
  EXPECT_FALSE(AutoScrollStep(lpList_, stRec_, nRows, TRUE));
}

}  // namespace

namespace {

// Notes only are shown (0, 20, 40, ...); rows 0..3 were painted from the first note.
TEST_F(EventListMovesTest, FollowMovesTheMarkerInsideThePaintedRowsAndJumpsOutsideThem) {
  // Stands in for a painting of rows 0 to 3, which end at index 6, since no window paints in this
  // test.
  stRec_.lLastShown = 6;
  // Position 35 falls between the notes at 20 and 40, and the later one, index 4 on row 2, is
  // taken. The same position again changes nothing.
  MOVE stMove = FollowPosition(lpList_, stRec_, 35);
  EXPECT_EQ(stMove.eRepaint, MOVED::MARKER);
  EXPECT_EQ(+stRec_.lCurrent, 4);
  EXPECT_EQ(+stRec_.nCurRow, 2);
  EXPECT_EQ(FollowPosition(lpList_, stRec_, 35).eRepaint, MOVED::NOTHING);
  // The painted rows end at time 60, so 150 is outside them. The controller at 150 is hidden, so
  // the note at 160, index 16, becomes the first row and the rows must be repainted.
  stMove = FollowPosition(lpList_, stRec_, 150);
  EXPECT_EQ(stMove.eRepaint, MOVED::ROWS);
  EXPECT_EQ(+stRec_.lFirst, 16);
  EXPECT_EQ(+stRec_.lCurrent, 16);
  EXPECT_EQ(+lBlockStart, 0);  // the block mark is left alone
  FollowPosition(lpList_, stRec_, 100000);
  EXPECT_EQ(+stRec_.lCurrent, 20);  // past the last note: the end event
}

}  // namespace
