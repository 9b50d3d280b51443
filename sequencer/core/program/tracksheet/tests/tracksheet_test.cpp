// The track sheet's plain parts: its geometry and cell texts, the caret keys over the shared
// selection, Num + and Num - with the bytes they hand the interface manager, the key map a
// routed track installs, and the copy of a track's channels into their destinations.
#include "tracksheet.h"

#include "keymapfile.h"
#include "keymaprouting.h"
#include "playback.h"
#include "test_services.h"
#include "fake_manager.h"

#include <linkora.h>
#include <win16/keys.h>
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the track sheet's functions without a window, against the global song and a fake manager
// that records what it is sent. SetUp gives each test freshly initialised tracks, an empty
// selection and an empty record, because the functions under test read and write those globals
// directly. A test then sets up tracks, selection or caret, calls one function, and compares the
// cell text, the selection, the recorded messages or the event lists. The helpers read the
// recorded messages and the event lists back as plain vectors, so that a failure prints readable
// values.
class TrackSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stManager = MANAGERCALLS{};
    for (std::int16_t t = 0; t < NUM_TRACKS; ++t) InitTrack(t);
    std::memset(stSelected, 0, sizeof stSelected);
    bRecording = 0;
  }
  void TearDown() override { FreeSong(); }
};

// The three bytes of each message sent, with its port.
std::vector<std::vector<int>> Sent() {
  std::vector<std::vector<int>> messages;
  for (const auto& m : stManager.sent) messages.push_back({m[0], m[1], m[2], m[3]});
  return messages;
}

// The buffer has the size the header promises for the longest cell; returning a string lets the
// tests compare contents instead of pointers.
std::string Cell(const TRACK& t, int nColumn) {
  char szText[CELL_TEXT_SIZE];
  TrackCellText(t, nColumn, szText);
  return szText;
}

TEST_F(TrackSheetTest, ColumnsAndRowsComeFromTheFontsMetrics) {
  // The height 13 gives rows of 15 pixels. Column 1 starts at character 29, so its text is at x
  // 203 and its left boundary at 200: x 200 still hits column 0, and 201 hits column 1.
  const SHEETLAYOUT l = MakeSheetLayout(13, 7);  // boundary i: position i * 7 - 3
  EXPECT_EQ(l.nRowHeight, 15);
  EXPECT_EQ(ColumnTextX(l, 1), 29 * 7);
  EXPECT_EQ(ColumnBoundary(l, 1), 29 * 7 - 3);
  EXPECT_EQ(ColumnFromX(l, ColumnBoundary(l, 1)), 0) << "a shared boundary belongs to the left column";
  EXPECT_EQ(ColumnFromX(l, ColumnBoundary(l, 1) + 1), 1);
  EXPECT_EQ(ColumnFromX(l, ColumnBoundary(l, 0) - 1), -1) << "the track numbers";
  EXPECT_EQ(ColumnFromX(l, ColumnBoundary(l, 13) + 1), -1) << "the event count";
  EXPECT_EQ(ColumnFromX(l, ColumnBoundary(l, 13)), 12);
  // The header takes y 0 to 14, so y 15 is the first data row and shows the top track, 5. With ten
  // rows the last data pixel is 164: 164 / 15 is 10, one row of which is the header, which gives 5
  // + 9 = 14. From 165 on the answer is 65, beyond any track index.
  EXPECT_EQ(TrackFromY(l, 14, 5, 10), -1);
  EXPECT_EQ(TrackFromY(l, -40, 5, 10), -1) << "above the window while a drag holds the mouse";
  EXPECT_EQ(TrackFromY(l, 15, 5, 10), 5);
  EXPECT_EQ(TrackFromY(l, 15 * 11 - 1, 5, 10), 14);
  EXPECT_EQ(TrackFromY(l, 15 * 11, 5, 10), 65) << "below the whole rows";
}

TEST_F(TrackSheetTest, CellsShowTheSettingsAndTheirNones) {
  // A copy of the track, so the settings below leave the song's own track as it was.
  TRACK t = stTracks[0];
  std::strcpy(t.szName, "Twenty characters!!!");
  t.nMode = MODE_LINEAR;
  t.cKeyMap = 128;
  t.cChan = 128;
  t.cProg = 128;
  t.cVolume = 128;
  t.cPan = 64;
  t.lEvents = 1;
  t.nBank = 5;
  t.bRoland = 1;
  // Pan is shown relative to the centre, so 64 reads 0. The event count leaves out the end event:
  // one stored event reads 0.
  const struct {
    int nColumn;
    const char* szText;
  } cases[] = {{0, "Twenty characters!!!"}, {4, "Linear "}, {5, " --"}, {7, " --"}, {9, "  5R"},
               {10, " ---"},                {11, " ---"},    {12, "  0"}, {13, " 0      "}};
  for (const auto& c : cases) EXPECT_EQ(Cell(t, c.nColumn), c.szText) << "column " << c.nColumn;
  t.cKeyMap = 2;
  t.cChan = 9;
  t.cPan = 0;
  t.bRoland = 0;
  t.nBank = 300;
  t.lEvents = 0;
  t.nMode = MODE_LINK;
  // Map and channel are stored from 0 and shown from 1, so 2 reads 3 and 9 reads 10. A track
  // without any stored event also reads 0, not -1.
  const struct {
    int nColumn;
    const char* szText;
  } others[] = {{4, "Link   "}, {5, " 3"}, {7, "10"}, {9, "  300"}, {12, "-64"}, {13, " 0      "}};
  for (const auto& c : others) EXPECT_EQ(Cell(t, c.nColumn), c.szText) << "column " << c.nColumn;
  t.cPan = 128;
  EXPECT_EQ(Cell(t, 12), " ---") << "a pan of 128 is none, as everywhere";
}

TEST_F(TrackSheetTest, ShiftArrowsGrowAndShrinkTheRangeFromTheAnchor) {
  SHEETVIEW v{0, 11};
  SelectTrackRange(3, 3);
  nCaretTrack = nAnchorTrack = 3;
  // Shift moves the caret and leaves the anchor at 3, so four steps down select 3 to 7 and four
  // steps up must deselect 7 to 4 again.
  for (int i = 0; i < 4; ++i) MoveTrackCaret(VK_DOWN, TRUE, v);
  std::vector<int> selected;
  for (int t = 0; t < NUM_TRACKS; ++t)
    if (stSelected[t]) selected.push_back(t);
  EXPECT_EQ(selected, (std::vector<int>{3, 4, 5, 6, 7}));
  for (int i = 0; i < 4; ++i) MoveTrackCaret(VK_UP, TRUE, v);
  EXPECT_EQ(FirstSelectedTrack(), 3);
  EXPECT_EQ(std::count(std::begin(stSelected), std::end(stSelected), 1), 1);
  // Without Shift the selection collapses to the caret's track and the anchor moves along, so the
  // next Shift range starts from 2.
  EXPECT_EQ(MoveTrackCaret(VK_UP, FALSE, v), 2);
  EXPECT_EQ(FirstSelectedTrack(), 2);
  EXPECT_EQ(std::count(std::begin(stSelected), std::end(stSelected), 1), 1);
  EXPECT_EQ(nAnchorTrack, 2);
}

TEST_F(TrackSheetTest, TheCaretStopsAtTheEndsAndTheViewFollowsIt) {
  SHEETVIEW v{0, 11};
  nCaretTrack = nAnchorTrack = 0;
  // -1 reports that the caret could not move; the same holds for a step down from track 63.
  EXPECT_EQ(MoveTrackCaret(VK_UP, FALSE, v), -1);
  EXPECT_EQ(MoveTrackCaret(VK_END, FALSE, v), 63);
  EXPECT_EQ(v.nTopTrack, 53) << "with 11 rows the last first track is 53";
  EXPECT_EQ(MoveTrackCaret(VK_DOWN, FALSE, v), -1);
  // A page is the 11 visible rows: the caret goes from 63 to 52 and the top track from 53 to 42.
  EXPECT_EQ(MoveTrackCaret(VK_PRIOR, FALSE, v), 52);
  EXPECT_EQ(v.nTopTrack, 42);
  // Page Up without Shift left the anchor at 52, so Shift+Home selects 0 to 52 and nothing after
  // it.
  EXPECT_EQ(MoveTrackCaret(VK_HOME, TRUE, v), 0);
  EXPECT_EQ(FirstSelectedTrack(), 0);
  EXPECT_TRUE(stSelected[52] && !stSelected[53]);
  v = SHEETVIEW{0, 11};
  // With the top track at 0, track 10 is on the last of the 11 rows, so one step down leaves the
  // window.
  nCaretTrack = nAnchorTrack = 10;
  MoveTrackCaret(VK_DOWN, FALSE, v);
  EXPECT_EQ(v.nTopTrack, 1) << "a caret below the rows scrolls them by one";
}

// Num + and Num - over the selected tracks, with what each hands the manager.
TEST_F(TrackSheetTest, SteppingACellSendsOnlySevenBitDataAndNothingForNone) {
  // One case: setUp changes the common starting track, sent lists the expected messages with the
  // port first, and sCell is the cell's text after the step.
  struct STEP {
    const char* szName;
    void (*setUp)(TRACK&);
    std::int16_t nColumn, nDelta;
    std::vector<std::vector<int>> sent;
    std::string sCell;
  };
  // Bank 301 goes out as 2 * 128 + 45: controller 0 carries 2, controller 32 carries 45, and the
  // program change follows. A Roland bank sends controller 0 alone and starts again at 0 once the
  // step passes 127. Bank changes need a program to go with them, so a track without one sends
  // nothing. Choosing a channel sends the whole setup, less the values that are none.
  const STEP steps[] = {
      {"volume 127 +1 is none", [](TRACK& t) { t.cVolume = 127; }, 11, 1, {}, " ---"},
      {"volume none +1 is 0", [](TRACK& t) { t.cVolume = 128; }, 11, 1, {{2, 0xB3, 7, 0}}, "  0"},
      {"bank 300 +1", [](TRACK& t) { t.nBank = 300; }, 9, 1, {{2, 0xB3, 0, 2}, {2, 0xB3, 32, 45}, {2, 0xC3, 5, 0}}, "  301"},
      {"Roland bank 127 +1 wraps", [](TRACK& t) { t.nBank = 127, t.bRoland = 1; }, 9, 1, {{2, 0xB3, 0, 0}, {2, 0xC3, 5, 0}}, "  0R"},
      {"Roland bank 300 sends 7 bits", [](TRACK& t) { t.nBank = 299, t.bRoland = 1; }, 9, 1, {{2, 0xB3, 0, 0}, {2, 0xC3, 5, 0}}, "  0R"},
      {"bank without a program", [](TRACK& t) { t.nBank = 1, t.cProg = 128; }, 9, 1, {}, "    2"},
      {"pan 127 +1 is none", [](TRACK& t) { t.cPan = 127; }, 12, 1, {}, " ---"},
      {"pan none -1", [](TRACK& t) { t.cPan = 128; }, 12, -1, {{2, 0xB3, 10, 127}}, " 63"},
      {"program none -1", [](TRACK& t) { t.cProg = 128; }, 10, -1, {{2, 0xB3, 0, 0}, {2, 0xB3, 32, 0}, {2, 0xC3, 127, 0}}, "127"},
      {"muted track", [](TRACK& t) { t.cVolume = 5, t.bPlay = 0; }, 11, 1, {}, "  6"},
      {"channel 16 +1 is none", [](TRACK& t) { t.cChan = 15; }, 7, 1, {}, " --"},
      {"channel none -1 is 16", [](TRACK& t) { t.cChan = 128, t.cVolume = 128, t.cPan = 128; }, 7, -1,
       {{2, 0xBF, 0, 0}, {2, 0xBF, 32, 0}, {2, 0xCF, 5, 0}}, "16"},
      {"map none -1 is 8", [](TRACK& t) { t.cKeyMap = 128; }, 5, -1, {}, " 8"},
      {"port 1 -1 is the last", [](TRACK& t) { t.cPort = 0; }, 6, -1, {}, " 2"},
      {"mode Linear -1 is Link", [](TRACK& t) { t.nMode = MODE_LINEAR; }, 4, -1, {}, "Link   "},
      {"pitch 127 +1 wraps", [](TRACK& t) { t.nTranspose = 127; }, 8, 1, {}, "-127"},
  };
  for (const STEP& s : steps) {
    // Each case starts from a fresh track, so nothing set by the case before it can leak in.
    // Channel 3 is why the expected status bytes end in 3.
    InitTrack(4);
    TRACK& t = stTracks[4];
    t.cChan = 3;
    t.cPort = 2;
    t.cProg = 5;
    t.bPlay = 1;
    t.cPan = 128;
    t.cVolume = 128;
    // Runs after the common values, so that a case can override them, for instance with bPlay 0.
    s.setUp(t);
    std::memset(stSelected, 0, sizeof stSelected);
    stSelected[4] = 1;
    stManager.sent.clear();
    StepTrackCell(s.nColumn, s.nDelta);
    EXPECT_EQ(Sent(), s.sent) << s.szName;
    EXPECT_EQ(Cell(t, s.nColumn), s.sCell) << s.szName;
    for (const auto& m : stManager.sent)
      for (int i = 2; i <= 3; ++i) EXPECT_LT(m[i], 128) << s.szName;
  }
}

TEST_F(TrackSheetTest, SteppingActsOnEverySelectedTrackAndRoutesAfterAChannel) {
  stSelected[1] = stSelected[3] = 1;
  stTracks[1].bSolo = 0;
  stTracks[3].bSolo = 1;
  // Solo is a flag, so a step of -1 flips it just as +1 would: track 1 turns on while track 3
  // turns off.
  StepTrackCell(2, -1);
  EXPECT_EQ(stTracks[1].bSolo, 1);
  EXPECT_EQ(stTracks[3].bSolo, 0);
  EXPECT_EQ(stTracks[2].bSolo, 0);
  StepTrackCell(7, 1);
  // One routing call for each of the two selected tracks.
  EXPECT_EQ(stManager.nRouted, 2);
  bRecording = 1;
  StepTrackCell(7, 1);
  EXPECT_EQ(stManager.nRouted, 2) << "a recording keeps its routing";
}

TEST_F(TrackSheetTest, AMapOnAllChannelsGoesIntoTheManagersMapSevenOnChannelsZeroToFifteen) {
  hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  // A reversed keyboard, key k to 127 - k, so that swapped source and target keys would show up in
  // the comparison.
  for (int k = 0; k < 128; ++k) lpMaps[3].stKeys[k] = KEYMAPENTRY{{}, static_cast<BYTE>(127 - k), 9, 255};
  GlobalUnlock(hKeyMaps);
  // Map 3 of the song is loaded into the manager's map 7, and channel 128 stands for all channels,
  // which gives sixteen assignments on port 1.
  ApplyKeyMap(1, 128, 3);
  ASSERT_EQ(stManager.keyData.size(), 128u);
  EXPECT_EQ(stManager.keyData[0], (std::vector<int>{7, 0, 127, 9, 255}));
  EXPECT_EQ(stManager.keyData[127], (std::vector<int>{7, 127, 0, 9, 255}));
  std::vector<std::vector<int>> expected;
  for (int c = 0; c < 16; ++c) expected.push_back({1, c, 7});
  EXPECT_EQ(stManager.keyMaps, expected);

  stManager.keyMaps.clear();
  stManager.keyData.clear();
  ApplyKeyMap(1, 4, 128);
  EXPECT_TRUE(stManager.keyData.empty());
  EXPECT_EQ(stManager.keyMaps, (std::vector<std::vector<int>>{{1, 4, 255}})) << "no map assigns none";
  GlobalFree(hKeyMaps);
  // The handle is global, so it must not keep naming the freed block when later tests run.
  hKeyMaps = 0;
}

// Inserting may return a different list pointer, so each insertion uses the one returned before
// it. The lock is released at the end and the cached pointer cleared, as it may not be used after
// that. The helper returns void because ASSERT_NE needs it.
void AddEvents(std::int16_t nTrack, const std::vector<EVENT>& events) {
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  ASSERT_NE(lpList, nullptr);
  for (const EVENT& e : events) lpList = InsertTrackEvent(e, nTrack, lpList);
  stTracks[nTrack].lEvents = lpList->lCount;
  GlobalUnlock(stTracks[nTrack].hEvents);
  stTracks[nTrack].lpEvents = 0;
}

// Stops one short of lCount to leave out the end event. A track without a list gives an empty
// vector.
std::vector<int> Statuses(std::int16_t nTrack) {
  std::vector<int> statuses;
  auto* lpList = stTracks[nTrack].hEvents ? static_cast<EVENTLIST*>(GlobalLock(stTracks[nTrack].hEvents)) : nullptr;
  if (!lpList) return statuses;
  for (LONG i = 0; i + 1 < lpList->lCount; ++i) statuses.push_back(ListEvents(lpList)[i].cStatus);
  GlobalUnlock(stTracks[nTrack].hEvents);
  return statuses;
}

TEST_F(TrackSheetTest, AChannelSplitCopiesEachChannelsEventsToItsTrack) {
  AddEvents(0, {MakeEvent(0x92, 0, 60, 90), MakeEvent(0x90, 10, 61, 90), MakeEvent(0xC5, 20, 3), MakeEvent(0x9F, 30, 62, 1)});
  for (std::int16_t& d : SplitTable) d = -1;
  // Channel index c goes to track index c + 7: 2 to 9, 5 to 12 and 15 to 22. Channels 0 and 1 keep
  // -1, so the 0x90 event is copied nowhere.
  for (int c = 2; c < 16; ++c) SplitTable[c] = static_cast<std::int16_t>(9 + c - 2);  // channel 3 on to track 10 on
  stSelected[0] = 1;
  CopyChannelsOfTrack(0);
  EXPECT_EQ(Statuses(9), std::vector<int>{0x92});
  EXPECT_EQ(Statuses(12), std::vector<int>{0xC5});
  EXPECT_EQ(Statuses(22), std::vector<int>{0x9F});
  // The copied event and the end event.
  EXPECT_EQ(LONG{stTracks[22].lEvents}, 2);
  EXPECT_EQ(Statuses(0).size(), 4u) << "the source keeps its events";
  EXPECT_TRUE(Statuses(8).empty());
}

TEST_F(TrackSheetTest, MergeAddsEachOtherSelectedTrackOnceWithDataOfItsOwn) {
  EVENT stLyric = MakeEvent(EV_LYRIC, 5);
  const HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  // The block now belongs to the lyric event and, once that is inserted, to track 0, so the test
  // does not free it itself.
  SetEventData(stLyric, hText);
  AddEvents(0, {MakeEvent(0x90, 0, 60, 90), stLyric});
  AddEvents(1, {MakeEvent(0x91, 3, 61, 90)});
  stSelected[0] = stSelected[1] = 1;
  // Track 1 is both selected and the destination, and must not be merged into itself. The times 0,
  // 3 and 5 interleave the two tracks, so the order below shows that events are placed by time,
  // not appended.
  MergeTracksInto(1);
  EXPECT_EQ(Statuses(1), (std::vector<int>{0x90, 0x91, EV_LYRIC}));
  EXPECT_EQ(LONG{stTracks[1].lEvents}, 4);
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[1].hEvents));
  const HGLOBAL hCopied = EventData(ListEvents(lpList)[2]);
  GlobalUnlock(stTracks[1].hEvents);
  EXPECT_NE(hCopied, 0);
  EXPECT_NE(hCopied, hText) << "the copy owns a block of its own";
  // Erasing the source frees its lyric block; the merged track must keep its three events.
  EraseTracks(0, FALSE);
  EXPECT_EQ(HGLOBAL{stTracks[0].hEvents}, 0);
  EXPECT_EQ(Statuses(1).size(), 3u);
}

}  // namespace
