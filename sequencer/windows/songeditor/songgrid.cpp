/*
 * Converts between ticks, measures and points of the grid, and marks which measures of a track
 * hold events. MeasureStarts builds the table of start ticks that CellFlags and
 * SetBlockFromMeasures then work from, so they must be given a table made for the same first
 * measure. With a conductor, times go through the song's meter conversion; without one, measures
 * have one fixed length from the song header. The drawn or dragged block is kept in the shared
 * lBlockStart and lBlockEnd.
 */
#include "songgrid.h"

#include "timeconv.h"

#include <algorithm>

namespace {

// A quarter is 480 ticks, so 3/4 gives 480 * 3 = 1440 and 6/8 gives 240 * 6 = 1440. An unusable
// unit or count becomes 4, as MeasureOfTick divides by the result.
LONG HeaderMeasureLength() {
  const std::int16_t nUnit = IsUsableMeter(1, stSongHdr.nBeatUnit, 1) ? stSongHdr.nBeatUnit : 4;
  const std::int16_t nBeats = stSongHdr.nBeats > 0 ? stSongHdr.nBeats : 4;
  return static_cast<LONG>(1920 / nUnit) * nBeats;
}

// A conversion through the song's own meter, whatever editor is active.
template <class CONVERSION>
auto InSongMeter(CONVERSION fnConvert) {
  // The flag is global, so it is put back once the result is taken.
  const BOOL16 bSaved = bPatternWindowActive;
  bPatternWindowActive = 0;
  const auto result = fnConvert();
  bPatternWindowActive = bSaved;
  return result;
}

LONG SongMeasureStart(std::int16_t nMeasure) {
  return InSongMeter([=] { return MBTToTicks(MBT{nMeasure, 0, 0}); });
}

// From the table while the measure is shown, else through the conversion.
LONG StartOf(std::int16_t nMeasure, std::int16_t nFirstMeasure, const std::vector<LONG>& stStarts) {
  const int i = nMeasure - nFirstMeasure;
  return i >= 0 && i < static_cast<int>(stStarts.size()) ? stStarts[i] : SongMeasureStart(nMeasure);
}

}  // namespace

std::vector<LONG> MeasureStarts(std::int16_t nFirstMeasure, int nColumns) {
  // Ten columns give twelve entries, so the end of a shown measure can be read as the next one's
  // start.
  std::vector<LONG> stStarts(static_cast<std::size_t>(std::max(0, nColumns) + 2));
  const LONG lFirst = SongMeasureStart(nFirstMeasure);
  for (std::size_t i = 0; i < stStarts.size(); ++i)
    stStarts[i] = stSongHdr.hConductor ? SongMeasureStart(static_cast<std::int16_t>(nFirstMeasure + i))
                                       : lFirst + static_cast<LONG>(i) * HeaderMeasureLength();
  return stStarts;
}

std::vector<bool> CellFlags(std::int16_t nTrack, const std::vector<LONG>& stStarts) {
  const std::size_t nColumns = stStarts.size() > 1 ? stStarts.size() - 1 : 0;
  std::vector<bool> stFlags(nColumns);
  const TRACK& t = stTracks[nTrack];
  // A track with a single event counts as empty. The events follow the list header directly in the
  // block.
  const auto* lpList = t.lEvents > 1 && t.hEvents ? static_cast<const EVENTLIST*>(GlobalLock(t.hEvents)) : nullptr;
  if (!lpList) return stFlags;
  const auto* lpEvents = reinterpret_cast<const EVENT*>(lpList + 1);
  std::size_t c = 0;
  // One pass is enough because c never moves back, which relies on events sorted by time. With
  // starts 0, 1920, 3840, an event at 2000 moves c to 1 and flags it.
  for (LONG n = 0; n < lpList->lCount && c < nColumns; ++n) {
    const LONG lTime = lpEvents[n].lTime;
    while (c < nColumns && lTime >= stStarts[c + 1]) ++c;
    if (c < nColumns && lTime >= stStarts[c]) stFlags[c] = true;
  }
  GlobalUnlock(t.hEvents);
  return stFlags;
}

GRIDCELL CellAt(int x, int y, std::int16_t nFirstMeasure, std::int16_t nFirstTrack, int nCellWidth, int nRowHeight) {
  // Division rounds toward zero, so x = -5 would land in the first shown measure; the extra -1
  // makes it the one before.
  const int nMeasure = nFirstMeasure + (nCellWidth > 0 ? x / nCellWidth - (x < 0 ? 1 : 0) : 0);
  const int nTrack = nFirstTrack + (nRowHeight > 0 ? std::max(0, y) / nRowHeight : 0);
  return {static_cast<std::int16_t>(std::max(0, nMeasure)), static_cast<std::int16_t>(std::clamp(nTrack, 0, NUM_TRACKS - 1))};
}

void SetBlockFromMeasures(std::int16_t nFrom, std::int16_t nTo, std::int16_t nFirstMeasure,
                          const std::vector<LONG>& stStarts) {
  if (nFrom != -1) lBlockStart = StartOf(nFrom, nFirstMeasure, stStarts);
  if (nTo >= 1) lBlockEnd = StartOf(nTo, nFirstMeasure, stStarts) - 1;
  // A click at measure 2 in 4/4 gives start 3840 and end 3839, so the end is raised to 3840.
  if (lBlockEnd < lBlockStart) lBlockEnd = lBlockStart;
}

std::int16_t MeasureOfTick(LONG lTick) {
  if (lTick <= 0) return 0;
  // The limit keeps a far tick from wrapping in 16 bits.
  if (!stSongHdr.hConductor) return static_cast<std::int16_t>(std::min<LONG>(lTick / HeaderMeasureLength(), 0x7FFF));
  return InSongMeter([=] {
    MBT stAt{};
    TicksToMBT(lTick, &stAt);
    return stAt.nMeasure;
  });
}
