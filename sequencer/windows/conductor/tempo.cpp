// The primitives on the conductor's tempo changes.
#include "condblock.h"

#include "playback.h"
#include "services.h"

#include <cstdlib>

namespace {

constexpr int NEAR_TEMPO = 4;  // how far from the pointer's tempo a change is still hit

// Both ends count, so a range from a tick to itself still holds that tick, and one that ends
// before it starts holds nothing.
bool InRange(LONG lTime, LONG lFrom, LONG lTo) { return lFrom <= lTime && lTime <= lTo; }

// The header tempo applies until the first tempo change, so a change at tick 0 is copied into it.
// The display follows only while the position is 0.
void SetInitialTempo(std::int16_t nTempo) {
  stSongHdr.nTempo = nTempo;
  if (INFOMIDI(INFO_POSITION) == 0) ShowTempo(nTempo);
}

// Calls fnChange for every tempo change but the final record inside from..to.
template <class CHANGE>
void ForEachTempo(ConductorBlock& stBlock, LONG lFrom, LONG lTo, CHANGE fnChange) {
  for (int n = 0; n < stBlock.Count() - 1; ++n)
    if (IsTempoChange(stBlock[n].cType) && InRange(stBlock[n].lTime, lFrom, lTo)) fnChange(stBlock[n]);
}

// Only values within nLowest..nHighest reach fnValue, and its result goes through ClampTempo
// before it is stored.
template <class VALUE>
void ChangeTempoValues(LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest, VALUE fnValue) {
  ConductorBlock stBlock(false);
  if (!stBlock.Exists()) return;
  ForEachTempo(stBlock, lFrom, lTo, [&](CONDEVENT& r) {
    if (r.nValue >= nLowest && r.nValue <= nHighest) r.nValue = ClampTempo(fnValue(r.nValue));
  });
}

}  // namespace

// Answers 1 once the change is in, 0 without a block or room. Both refusals come before the end
// record and song length are touched.
std::int16_t InsertTempo(std::int16_t nTempo, LONG lTick) {
  ConductorBlock stBlock(true);
  if (!stBlock.Exists()) return 0;
  if (!stBlock.MakeRoom(sizeof(CONDEVENT))) return 0;
  CONDEVENT& stEnd = stBlock.Last();
  if (stEnd.lTime <= lTick) {
    // The end record has to stay behind the change: with the end and the song length at 960, a
    // change at 960 moves both to 961.
    stEnd.lTime = lTick + 1;
    if (lTick >= stSongHdr.lSongLength) stSongHdr.lSongLength = lTick + 1;
  }
  stBlock.InsertInOrder(CONDEVENT{CT_TEMPO, lTick, nTempo});
  if (lTick == 0) SetInitialTempo(nTempo);
  return 1;
}

void DeleteTempoRange(LONG lFrom, LONG lTo) {
  ConductorBlock stBlock(false);
  if (!stBlock.Exists()) return;
  // Records are only marked during the loop and dropped together by Squeeze, so no index shifts
  // under the loop.
  ForEachTempo(stBlock, lFrom, lTo, [](CONDEVENT& r) { r.cType = CT_DELETED; });
  stBlock.Squeeze();
}

void DeleteConductorRecord(int nIndex) {
  ConductorBlock stBlock(false);
  if (stBlock.Exists() && nIndex >= 0 && nIndex < stBlock.Count() - 1) stBlock.Remove(nIndex);
}

// Answers the index of the first match in record order, or -1. For a pointer at 120, tempos 116 to
// 124 match.
int FindTempoNear(std::int16_t nTempo, LONG lFrom, LONG lTo) {
  ConductorBlock stBlock(false);
  if (!stBlock.Exists()) return -1;
  for (int n = 0; n < stBlock.Count() - 1; ++n) {
    const CONDEVENT& r = stBlock[n];
    if (IsTempoChange(r.cType) && std::abs(r.nValue - nTempo) <= NEAR_TEMPO && InRange(r.lTime, lFrom, lTo)) return n;
  }
  return -1;
}

// Puts one change per whole tempo between the neighbours of lTick. From 100 at tick 0 to 104 at
// 1920 there are 4 steps of 480 ticks: 101 at 480, 102 at 960, 103 at 1440.
void FillTempoRamp(LONG lTick) {
  TEMPOPOINT stPrev{0, MIN_TEMPO}, stNext{stSongHdr.lSongLength, MIN_TEMPO};
  bool bPrev = false, bNext = false;
  {
    // The inner scope ends this block object before InsertTempo opens its own.
    ConductorBlock stBlock(false);
    if (stBlock.Exists()) {
      for (int n = 0; n < stBlock.Count() - 1; ++n) {
        const CONDEVENT& r = stBlock[n];
        if (!IsTempoChange(r.cType)) continue;
        // The last change before lTick and the first after it win; one exactly at lTick is
        // neither. A side without a change keeps MIN_TEMPO at tick 0 or at the song's end.
        if (r.lTime < lTick) stPrev = {r.lTime, r.nValue}, bPrev = true;
        if (r.lTime > lTick && !bNext) stNext = {r.lTime, r.nValue}, bNext = true;
      }
    }
  }
  if (!bPrev && !bNext) return;
  const int nSteps = std::abs(stNext.nTempo - stPrev.nTempo);
  // Tempos less than two apart have no whole value between them; the test also keeps the division
  // below from a zero divisor.
  if (stNext.lTime == stPrev.lTime || nSteps < 2) return;
  const LONG lStep = (stNext.lTime - stPrev.lTime) / nSteps;
  const int nDirection = stNext.nTempo > stPrev.nTempo ? 1 : -1;
  for (int i = 1; i < nSteps; ++i)
    InsertTempo(static_cast<std::int16_t>(stPrev.nTempo + i * nDirection), stPrev.lTime + i * lStep);
  bSongChanged = 1;
}

// A change repeats the tempo change before it when it stands at the same tick or carries the same
// tempo; meter and key records between them are no tempo to compare with.
void RemoveDuplicateTempos(LONG lFrom, LONG lTo) {
  ConductorBlock stBlock(false);
  if (!stBlock.Exists()) return;
  // Moves on only to changes that are kept, including those before lFrom, so the first change in
  // the range can be a repeat too. It points into the block and is not used after Squeeze.
  const CONDEVENT* lpPrev = nullptr;
  for (int n = 0; n < stBlock.Count() - 1; ++n) {
    CONDEVENT& r = stBlock[n];
    if (!IsTempoChange(r.cType)) continue;
    if (lpPrev && InRange(r.lTime, lFrom, lTo) && (r.lTime == lpPrev->lTime || r.nValue == lpPrev->nValue))
      r.cType = CT_DELETED;
    else
      lpPrev = &r;
  }
  stBlock.Squeeze();
}

void LimitTempoValues(LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest, std::int16_t nMin,
                      std::int16_t nMax) {
  ChangeTempoValues(lFrom, lTo, nLowest, nHighest, [&](int v) { return v < nMin ? nMin : v > nMax ? nMax : v; });
}

void ShiftTempoValues(LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest, std::int16_t nAmount) {
  ChangeTempoValues(lFrom, lTo, nLowest, nHighest, [&](int v) { return v + nAmount; });
}

void ScaleTempos(std::int16_t nPercent, LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest) {
  ChangeTempoValues(lFrom, lTo, nLowest, nHighest, [&](int v) {
    // The fraction is dropped: 125 at 50 percent gives 62.
    return static_cast<long long>(static_cast<DWORD>(v) * static_cast<WORD>(nPercent) / 100u);
  });
}

// A segment ends at every tempo and beat-length change, so that a later change never alters the
// time of earlier ticks. A tempo or beat length of 0 or below, as a damaged file may hold, is
// passed over.
DWORD TicksToMs(LONG lTick) {
  double dTempo = stSongHdr.nTempo > 0 ? stSongHdr.nTempo : 120;
  double dBeatLen = BeatLengthOf(stSongHdr.nBeatUnit);
  LONG lStart = 0;
  double dSum = 0;
  ConductorBlock stBlock(false);
  for (int n = 0; stBlock.Exists() && n < stBlock.Count(); ++n) {
    const CONDEVENT& r = stBlock[n];
    // Stopping at the first later record relies on the records standing in time order.
    if (r.cType == CT_END || r.lTime > lTick) break;
    if (IsTempoChange(r.cType) && r.nValue > 0) {
      // The finished segment is added at the old tempo before the new one takes over, cut to whole
      // milliseconds. At tempo 120 and beat length 480, 960 ticks add 1000 ms.
      dSum = static_cast<DWORD>(60000.0 * (r.lTime - lStart) / dTempo / dBeatLen + dSum);
      lStart = r.lTime;
      dTempo = r.nValue;
    }
    if (r.cType == CT_BEATLEN && r.nValue > 0) {
      dSum = static_cast<DWORD>(60000.0 * (r.lTime - lStart) / dTempo / dBeatLen + dSum);
      lStart = r.lTime;
      dBeatLen = r.nValue;
    }
  }
  return static_cast<DWORD>((lTick - lStart) * 60000.0 / dTempo / dBeatLen + dSum);
}

std::vector<TEMPOPOINT> TempoChanges(LONG lFrom, LONG lTo) {
  std::vector<TEMPOPOINT> stChanges;
  ConductorBlock stBlock(false);
  // Unlike the editing ranges, lTo itself is left out.
  for (int n = 0; stBlock.Exists() && n < stBlock.Count() - 1 && stBlock[n].lTime < lTo; ++n)
    if (IsTempoChange(stBlock[n].cType) && stBlock[n].lTime >= lFrom) stChanges.push_back({stBlock[n].lTime, stBlock[n].nValue});
  return stChanges;
}

std::int16_t TempoAt(LONG lTick) {
  std::int16_t nTempo = stSongHdr.nTempo;
  ConductorBlock stBlock(false);
  for (int n = 0; stBlock.Exists() && n < stBlock.Count() - 1 && stBlock[n].lTime <= lTick; ++n)
    if (IsTempoChange(stBlock[n].cType)) nTempo = stBlock[n].nValue;
  return nTempo;
}

void RefeedTempoMap() {
  if (!lpTempoRing) return;
  // Emptied before the block is looked for, so old tempos go even when there is no conductor
  // block.
  EmptyRing(lpTempoRing);
  ConductorBlock stBlock(false);
  if (!stBlock.Exists()) return;
  stBlock.Rewind();
  FeedTempoMap();
}
