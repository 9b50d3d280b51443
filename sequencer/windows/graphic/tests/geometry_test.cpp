// The graphic editor's state at creation, its scrolling, zoom, layout and the palette's tables.
#include "graphstate.h"

#include "test_services.h"

#include <win16/controls.h>

#include <gtest/gtest.h>

namespace {

class GeometryTest : public ::testing::Test {
 protected:
  // The tests write to the global tracks, so each one starts from a freshly built song.
  void SetUp() override {
    FreeSong();
    NewSong();
  }
};

// Compares two tracks whose key map and channel differ. The note's status carries the channel in
// its low four bits: channel 9 turns 0x90 into 0x99. The template's off time is its length less
// one, 120 giving 119.
TEST_F(GeometryTest, ADrumTrackStartsWithNamedRowsSnapHeadsAndSixteenths) {
  stTracks[3].cKeyMap = 2;
  stTracks[3].cChan = 9;
  const GRAPHSTATE d = NewGraphState(3, 1);
  EXPECT_EQ(+d.nZoom, 4);
  EXPECT_EQ(+d.nTicksPerPixel, 10);
  EXPECT_EQ(+d.bSnap, 1);
  EXPECT_EQ(+d.nSnapTicks, 60);
  EXPECT_EQ(+d.bShowLengths, 0);
  EXPECT_EQ(+d.stNoteTemplate.lTime, 120);
  EXPECT_EQ(+d.stNoteTemplate.lOffTime, 119);
  EXPECT_EQ(d.stNoteTemplate.cStatus, 0x99);

  // Channel 128 is outside 0 to 15, and the template's status stays at plain 0x90 instead of
  // taking it in.
  stTracks[4].cKeyMap = 128;
  stTracks[4].cChan = 128;
  const GRAPHSTATE k = NewGraphState(4, 1);
  EXPECT_EQ(+k.nZoom, 2);
  EXPECT_EQ(RowHeight(k), 6);
  EXPECT_EQ(+k.nTicksPerPixel, 20);
  EXPECT_EQ(+k.bSnap, 0);
  EXPECT_EQ(+k.bShowLengths, 1);
  EXPECT_EQ(+k.stNoteTemplate.lTime, 480);
  EXPECT_EQ(k.stNoteTemplate.cStatus, 0x90);
  EXPECT_EQ(k.stNoteTemplate.cOffVel, OFFVEL_NONE);
}

TEST_F(GeometryTest, VerticalScrollKeepsTheTopRowWithinTheKeys) {
  struct CASE {
    std::int16_t p;
    WPARAM wRequest;
    std::int16_t nThumb, nExpected;
  };
  // A page is 12 rows, so 100 goes down to 112, while a page up from 5 stops at 0. Only
  // SB_THUMBPOSITION takes the thumb's value; tracking and the end of a scroll leave the row where
  // it was.
  const CASE aCases[] = {
      {120, SB_PAGEDOWN, 0, 115}, {127, SB_PAGEDOWN, 0, 127}, {100, SB_PAGEDOWN, 0, 112}, {5, SB_PAGEUP, 0, 0},
      {0, SB_PAGEUP, 0, 0},       {0, SB_LINEUP, 0, 0},       {127, SB_LINEDOWN, 0, 127}, {48, SB_LINEDOWN, 0, 49},
      {48, SB_THUMBPOSITION, 90, 90}, {48, SB_THUMBTRACK, 90, 48}, {48, SB_ENDSCROLL, 0, 48},
  };
  for (const CASE& c : aCases)
    EXPECT_EQ(ScrollTopRow(c.p, c.wRequest, c.nThumb), c.nExpected) << c.p << " request " << c.wRequest;
}

TEST_F(GeometryTest, HorizontalScrollStaysWithinTheTotalLessAPage) {
  // The arguments after the request are the thumb, the page and the total. With a page of 4 in 20
  // measures, lines and pages stop at 16.
  EXPECT_EQ(ScrollFirstMeasure(0, SB_LINEUP, 0, 4, 20), 0);
  EXPECT_EQ(ScrollFirstMeasure(15, SB_LINEDOWN, 0, 4, 20), 16);
  EXPECT_EQ(ScrollFirstMeasure(16, SB_LINEDOWN, 0, 4, 20), 16);
  EXPECT_EQ(ScrollFirstMeasure(14, SB_PAGEDOWN, 0, 4, 20), 16);
  EXPECT_EQ(ScrollFirstMeasure(2, SB_PAGEUP, 0, 4, 20), 0);
  // A thumb position is held to the total itself, so 999 becomes 20 and not 16.
  EXPECT_EQ(ScrollFirstMeasure(0, SB_THUMBPOSITION, 999, 4, 20), 20);
  // A track's editor reaches 48,000 ticks past the song's end: 25 measures of 4/4 from 0.
  GRAPHSTATE s = NewGraphState(0, 1);
  // A 4/4 measure is 1,920 ticks, and 48,000 / 1,920 = 25.
  EXPECT_EQ(TotalMeasures(s), 25);
  s.nTicksPerPixel = 20;
  // 400 pixels at 20 ticks each are 8,000 ticks, which hold four whole measures of 1,920.
  EXPECT_EQ(PageMeasures(s, 0, 400), 4);
}

TEST_F(GeometryTest, RowsShowKeysFromTheTopRowDownAndKeyZeroNeverRisesAboveTheBottom) {
  // The key is 127 less the top row less the rows passed: 127 - 48 - 0 = 79. In the next case
  // pixel 35 is still in row 5 at height 6, so 127 - 50 - 5 = 72. Pixels beyond either end give
  // key 127 or 0.
  EXPECT_EQ(KeyAtRow(0, 48, 6), 79);
  EXPECT_EQ(KeyAtRow(5 * 6 + 5, 50, 6), 72);
  EXPECT_EQ(KeyAtRow(-1, 0, 6), 127);
  EXPECT_EQ(KeyAtRow(10000, 48, 6), 0);
  // A height of 60 shows ten rows of 6, so the highest top row is 128 - 10 = 118.
  EXPECT_EQ(LimitTopRow(120, 60, 6), 118);
  EXPECT_EQ(LimitTopRow(48, 60, 6), 48);
}

TEST_F(GeometryTest, ZoomHalvesAndDoublesTheTicksPerPixelWithinFiveToEighty) {
  EXPECT_EQ(ZoomIn(10), 5);
  EXPECT_EQ(ZoomIn(5), 5);
  EXPECT_EQ(ZoomOut(40), 80);
  EXPECT_EQ(ZoomOut(80), 80);
}

TEST_F(GeometryTest, SnapRoundsDownToTheGridAndAZeroGridIsNoSnap) {
  GRAPHSTATE s = NewGraphState(0, 1);
  s.bSnap = 1;
  s.nSnapTicks = 120;
  EXPECT_EQ(SnapTick(s, 250), 240);
  // A zero grid must leave the tick unchanged, even with snap on, as rounding to it would divide
  // by zero.
  s.nSnapTicks = 0;
  EXPECT_EQ(SnapTick(s, 250), 250);
  s.bSnap = 0;
  s.nSnapTicks = 120;
  EXPECT_EQ(SnapTick(s, 250), 250);
}

TEST_F(GeometryTest, TheSplitBarAtItsLowestLimitLeavesTheControllerPaneOnePixelAndResizesKeepIt) {
  GRAPHSTATE s = NewGraphState(0, 1);
  const int nBottom = 400;
  // The requested row lies 50 pixels below the window, so the limit decides the result.
  SetSplit(s, LimitSplitRow(nBottom + 50, nBottom), nBottom);
  PANELAYOUT l = LayoutPanes(s, 600, nBottom);
  EXPECT_EQ(l.stCtrl.cy, 1);
  // The split bar fills the two pixels between the panes.
  EXPECT_EQ(l.stNotes.y + l.stNotes.cy + 2, l.stCtrl.y);
  // A second layout at the same size must not move the split, or the panes would drift with
  // repeated layouts.
  l = LayoutPanes(s, 600, nBottom);
  EXPECT_EQ(l.stCtrl.cy, 1);
  EXPECT_EQ(l.stKeyboard.cx, nKeyboardWidth);
  EXPECT_EQ(l.stNotes.x, nKeyboardWidth);
}

TEST_F(GeometryTest, TheNoteLengthTableFindsTheFirstRowAtMostTheLength) {
  struct CASE {
    LONG lLength;
    std::int16_t nButton;
    BOOL16 bTriplet, bDotted;
  };
  // The lengths needn't equal a note value exactly: 1080 gives the same plain 841 row that a
  // shorter note of that kind would reach.
  const CASE aCases[] = {{1400, 841, 0, 1}, {1300, 840, 1, 0}, {720, 842, 0, 1}, {1080, 841, 0, 0}, {480, 842, 0, 0}, {40, 845, 1, 0}};
  for (const CASE& c : aCases) {
    const NOTELENGTH* lpRow = FindNoteLength(c.lLength);
    // An assertion, not an expectation, because the lines below dereference the row.
    ASSERT_NE(lpRow, nullptr) << c.lLength;
    EXPECT_EQ(lpRow->nButton, c.nButton) << c.lLength;
    EXPECT_EQ(lpRow->bTriplet, c.bTriplet) << c.lLength;
    EXPECT_EQ(lpRow->bDotted, c.bDotted) << c.lLength;
  }
  // 30 is shorter than the last row, so a caller has to be ready for null.
  EXPECT_EQ(FindNoteLength(30), nullptr);
  // Button numbers rise as velocity falls, from 882 for 127 to 889 for 15. A velocity between two
  // buttons still finds one, as 100 does.
  EXPECT_EQ(VelocityButton(100), 884);
  EXPECT_EQ(VelocityButton(127), 882);
  EXPECT_EQ(ButtonVelocity(882), 127);
  EXPECT_EQ(ButtonVelocity(889), 15);
}

}  // namespace
