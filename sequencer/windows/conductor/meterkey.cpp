// The meter and key changes: triples of beats, beat length and key records at the start of a
// measure, kept with no triple repeating the one before it.
#include "condblock.h"

#include "timeconv.h"

#include <vector>

namespace {

constexpr WORD TRIPLE = 3 * sizeof(CONDEVENT);

bool IsMeterOrKey(BYTE cType) { return cType == CT_BEATS || cType == CT_BEATLEN || cType == CT_KEY; }

// The meter and key in force from the start of a measure.
struct MEASURESTATE {
  std::int16_t nMeasure;
  std::int16_t nBeats;
  std::int16_t nKey;
  std::int16_t nBeatUnit;

  bool SameChange(const MEASURESTATE& o) const {
    return nBeats == o.nBeats && nKey == o.nKey && nBeatUnit == o.nBeatUnit;
  }
  LONG MeasureLength() const { return static_cast<LONG>(nBeats) * BeatLengthOf(nBeatUnit); }
};

MEASURESTATE HeaderState(std::int16_t nMeasure) {
  return {nMeasure, stSongHdr.nBeats, stSongHdr.nInitialKey, stSongHdr.nBeatUnit};
}

std::vector<MEASURESTATE> MeasureStates(ConductorBlock& stBlock) {
  std::vector<MEASURESTATE> stStates;
  MEASURESTATE stRunning = HeaderState(0);
  for (int n = 0; n < stBlock.Count(); ++n) {
    const CONDEVENT r = stBlock[n];
    if (!IsMeterOrKey(r.cType)) continue;
    MBT stAt;
    TicksToMBT(r.lTime, &stAt);
    if (stStates.empty() || stStates.back().nMeasure != stAt.nMeasure) stStates.push_back({});
    if (r.cType == CT_BEATS) stRunning.nBeats = static_cast<std::int16_t>(r.nValue & 0xFF);
    if (r.cType == CT_BEATLEN && r.nValue > 0) stRunning.nBeatUnit = static_cast<std::int16_t>(1920 / r.nValue);
    if (r.cType == CT_KEY) stRunning.nKey = r.nValue;
    stRunning.nMeasure = stAt.nMeasure;
    stStates.back() = stRunning;
  }
  return stStates;
}

void PutState(std::vector<MEASURESTATE>& stStates, const MEASURESTATE& stNew) {
  auto it = stStates.begin();
  while (it != stStates.end() && it->nMeasure < stNew.nMeasure) ++it;
  if (it != stStates.end() && it->nMeasure == stNew.nMeasure)
    *it = stNew;
  else
    stStates.insert(it, stNew);
}

std::vector<MEASURESTATE> WithoutRepeats(const std::vector<MEASURESTATE>& stStates) {
  std::vector<MEASURESTATE> stKept;
  for (const MEASURESTATE& s : stStates)
    if (stKept.empty() || !s.SameChange(stKept.back())) stKept.push_back(s);
  return stKept;
}

// The triple at a tick; an end record at or before it moves one measure of the new meter on.
bool InsertTriple(ConductorBlock& stBlock, const MEASURESTATE& s, LONG lTick) {
  if (!stBlock.MakeRoom(TRIPLE)) return false;
  if (stBlock.Last().lTime <= lTick) stBlock.Last().lTime = lTick + s.MeasureLength();
  stBlock.InsertInOrder(CONDEVENT{CT_BEATS, lTick, s.nBeats});
  stBlock.InsertInOrder(CONDEVENT{CT_BEATLEN, lTick, BeatLengthOf(s.nBeatUnit)});
  stBlock.InsertInOrder(CONDEVENT{CT_KEY, lTick, s.nKey});
  return true;
}

void ChangeExisting(const MEASURESTATE& stNew) {
  ConductorBlock stBlock(false);
  if (!stBlock.Exists() || !stBlock.MakeRoom(TRIPLE)) return;
  std::vector<MEASURESTATE> stStates = MeasureStates(stBlock);
  PutState(stStates, stNew);
  stStates = WithoutRepeats(stStates);
  for (int n = 0; n < stBlock.Count() - 1; ++n)
    if (IsMeterOrKey(stBlock[n].cType)) stBlock[n].cType = CT_DELETED;
  stBlock.Squeeze();
  for (const MEASURESTATE& s : stStates)
    if (!InsertTriple(stBlock, s, MBTToTicks(MBT{s.nMeasure, 0, 0}))) return;
}

void CreateWith(const MEASURESTATE& stNew) {
  const LONG lTick = static_cast<LONG>(stNew.nMeasure) * HeaderState(0).MeasureLength();
  if (lTick > stSongHdr.lSongLength) stSongHdr.lSongLength = lTick + stNew.MeasureLength();
  if (stNew.nMeasure == 0) {
    stSongHdr.nBeats = stNew.nBeats;
    stSongHdr.nBeatUnit = stNew.nBeatUnit;
  }
  ConductorBlock stBlock(true);
  if (!stBlock.Exists()) return;
  if (stNew.nMeasure > 0 && !InsertTriple(stBlock, HeaderState(0), 0)) return;
  InsertTriple(stBlock, stNew, lTick);
}

}  // namespace

// Beats and denominator must give a meter the time conversion can divide by; the call is
// refused otherwise.
void SetMeterAndKey(std::int16_t nBeats, std::int16_t nBeatUnit, std::int16_t nKey, std::int16_t nMeasure) {
  if (!IsUsableMeter(nBeats, nBeatUnit, 1) || nBeats > 0xFF || nMeasure < 0) return;
  const SONGMETER stSongMeter;
  const MEASURESTATE stNew{nMeasure, nBeats, nKey, nBeatUnit};
  if (stSongHdr.hConductor)
    ChangeExisting(stNew);
  else
    CreateWith(stNew);
  RefeedTempoMap();
}
