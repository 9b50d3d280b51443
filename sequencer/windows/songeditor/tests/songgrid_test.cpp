// The song editor's grid: measure starts, cell flags, the cell under a point and the block a
// drag over measures marks.
#include "editing_fixture.h"
#include "songgrid.h"

namespace {

using namespace editing_test;

class SongGridTest : public EditingTest {};

TEST_F(SongGridTest, MeasureStartsFollowTheHeaderMeterOrTheConductor) {
  EXPECT_EQ(MeasureStarts(2, 2), (std::vector<LONG>{3840, 5760, 7680, 9600}));
  stSongHdr.nBeats = 3;
  stSongHdr.nBeatUnit = 0;  // a damaged unit counts as a quarter
  EXPECT_EQ(MeasureStarts(0, 1), (std::vector<LONG>{0, 1440, 2880}));
}

TEST_F(SongGridTest, ANoteInMeasureOneAndTheEndInMeasureThreeFillThoseCells) {
  AddEvents(0, {Note(100, 60, 100, 480)});
  EVENTLIST* lpList = Lock(0);
  reinterpret_cast<EVENT*>(lpList + 1)[lpList->lCount - 1].lTime = 4000;  // the end, in measure 3
  Unlock(0);
  stTracks[0].lEvents = 2;
  EXPECT_EQ(CellFlags(0, MeasureStarts(0, 4)), (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(CellFlags(1, MeasureStarts(0, 4)), std::vector<bool>(5, false));  // no events at all
}

TEST_F(SongGridTest, ADragOverMeasuresMarksTheSameBlockEitherWayAndAClickNone) {
  const std::vector<LONG> stStarts = MeasureStarts(0, 10);
  for (auto [a, b] : {std::pair{4, 7}, {7, 4}}) {
    SetBlockFromMeasures(static_cast<std::int16_t>(std::min(a, b)), static_cast<std::int16_t>(std::max(a, b)), 0, stStarts);
    EXPECT_EQ(+lBlockStart, 4 * 1920);  // measure 5 ..
    EXPECT_EQ(+lBlockEnd, 7 * 1920 - 1);  // .. to the tick before measure 8
  }
  for (std::int16_t m : {0, 5, 20}) {  // shown or not; a click clears the block first
    lBlockStart = lBlockEnd = 0;
    SetBlockFromMeasures(m, m, 0, stStarts);
    EXPECT_EQ(+lBlockStart, m * 1920);
    EXPECT_EQ(+lBlockEnd, +lBlockStart);
  }
}

TEST_F(SongGridTest, ThePointGivesACellInsideTheSong) {
  struct CASE {
    int x, y;
    std::int16_t nFirstTrack;
    GRIDCELL stCell;
  };
  for (const CASE& c : {CASE{25, 5, 0, {2, 0}}, {-3, 5, 0, {0, 0}}, {0, 17 * 10 + 4, 50, {0, 63}},
                        {0, 1000, 60, {0, 63}}, {0, -8, 0, {0, 0}}}) {
    const GRIDCELL stAt = CellAt(c.x, c.y, 0, c.nFirstTrack, 10, 10);
    EXPECT_EQ(stAt.nMeasure, c.stCell.nMeasure) << c.x << "," << c.y;
    EXPECT_EQ(stAt.nTrack, c.stCell.nTrack) << c.x << "," << c.y;
  }
}

}  // namespace
