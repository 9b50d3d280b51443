// The song editor's grid as plain arithmetic over the song: where each shown measure starts,
// which measures of a track hold events, the cell under a point, and the block a drag over
// measures marks.
#pragma once

#include "song.h"

#include <cstdint>
#include <vector>

// The start ticks of the shown measures from the first one, two more than shown: the song's
// meter changes when it has a conductor, else the song header's meter.
std::vector<LONG> MeasureStarts(std::int16_t nFirstMeasure, int nColumns);

// One flag per shown measure: the track holds an event (its end included) inside it.
std::vector<bool> CellFlags(std::int16_t nTrack, const std::vector<LONG>& stStarts);

// The measure (0-based) a tick lies in, by the same meter as the starts.
std::int16_t MeasureOfTick(LONG lTick);

struct GRIDCELL {
  std::int16_t nMeasure;
  std::int16_t nTrack;
};
// The cell at a point of the grid; a row only partly shown at the bottom, or a point below the
// last row, gives the last track there is.
GRIDCELL CellAt(int x, int y, std::int16_t nFirstMeasure, std::int16_t nFirstTrack, int nCellWidth, int nRowHeight);

// The song editor window's cell: one measure wide, one track row high.
struct CELLSIZE {
  int nWidth;
  int nHeight;
};
CELLSIZE SongEditorCell();

// The block from the start of measure a up to the tick before measure b (a or b -1: that end
// stays); a click without a drag (a = b) leaves the two ends equal, never reversed.
void SetBlockFromMeasures(std::int16_t nFrom, std::int16_t nTo, std::int16_t nFirstMeasure,
                          const std::vector<LONG>& stStarts);
