/*
 * Caches one index per event list handle, so that repeated seeks in an unchanged list skip the
 * full scan. SeekIndexOf compares the cached entry with the list header and rebuilds on a
 * mismatch; FirstAtOrAfter then searches the list with that index. Edits that alter events in
 * place leave count, capacity and stamp alone, so the Forget functions must be called for them.
 */
#include "seekindex.h"

#include <win16/kernel.h>

#include <algorithm>
#include <unordered_map>

namespace {

// An index and what its list looked like when it was made. The stamp is also written into the
// list header's spare word, which nothing else uses and no file stores: a list that was freed and
// made again under the same handle, or read back from a file or a snapshot, carries none.
struct ENTRY {
  SEEKINDEX stIndex;
  LONG lStamp = 0;
  LONG lCount = 0;
  LONG lCapacity = 0;
};

std::unordered_map<HGLOBAL, ENTRY> stIndexes;
LONG lLastStamp;

// Wraps to 1, never 0, because 0 marks an entry or list without a stamp.
LONG NextStamp() {
  lLastStamp = lLastStamp == 0x7FFFFFFF ? 1 : lLastStamp + 1;
  return lLastStamp;
}

void Build(SEEKINDEX& stIndex, const EVENTLIST* lpList) {
  const EVENT* lpEvents = ListEvents(const_cast<EVENTLIST*>(lpList));
  const LONG lCount = std::max<LONG>(lpList->lCount, 0);
  stIndex.aChase.clear();
  stIndex.bSorted = true;
  stIndex.lEnd = lCount;
  LONG lPrevious = 0;
  for (LONG i = 0; i < lCount; ++i) {
    const BYTE cStatus = lpEvents[i].cStatus;
    if (cStatus == EV_END) {
      stIndex.lEnd = i;
      break;
    }
    const LONG lTime = lpEvents[i].lTime;
    // One time lower than its predecessor rules out binary search for the whole list.
    if (lTime < lPrevious) stIndex.bSorted = false;
    lPrevious = lTime;
    if (IsChaseEvent(cStatus)) stIndex.aChase.push_back({i, cStatus, lpEvents[i].cData1});
  }
}

bool Matches(const ENTRY& e, const EVENTLIST* lpList) {
  return e.lStamp == lpList->lSpare && e.lCount == lpList->lCount && e.lCapacity == lpList->lCapacity;
}

bool AtOrAfter(const EVENT& e, LONG lOffset, LONG lTick) {
  // Summed in 64 bits, since time plus offset could overflow a LONG.
  return static_cast<std::int64_t>(e.lTime) + lOffset >= lTick;
}

}  // namespace

const SEEKINDEX& SeekIndexOf(HGLOBAL hList, EVENTLIST* lpList) {
  ENTRY& e = stIndexes[hList];
  // A new entry has stamp 0 and would match an empty, zeroed header, hence the second test. The
  // returned reference survives later insertions into the map, but not the erasing of its entry.
  if (Matches(e, lpList) && e.lStamp != 0) return e.stIndex;
  Build(e.stIndex, lpList);
  e.lStamp = lpList->lSpare = NextStamp();
  e.lCount = lpList->lCount;
  e.lCapacity = lpList->lCapacity;
  return e.stIndex;
}

void ForgetSeekIndex(HGLOBAL hList) { stIndexes.erase(hList); }

void ForgetSeekIndexes(std::int16_t nOwner, std::int16_t bIsTrack) {
  if (nOwner < 0) {
    for (const TRACK& t : stTracks) ForgetSeekIndex(t.hEvents);
  } else if (bIsTrack && nOwner < NUM_TRACKS) {
    ForgetSeekIndex(stTracks[nOwner].hEvents);
  } else if (!bIsTrack && nOwner < NUM_PATTERNS) {
    ForgetSeekIndex(stPatterns[nOwner].hEvents);
  }
}

void PruneSeekIndexes() {
  std::erase_if(stIndexes, [](const auto& stEntry) {
    return std::none_of(std::begin(stTracks), std::end(stTracks), [&](const TRACK& t) { return t.hEvents == stEntry.first; });
  });
}

LONG FirstAtOrAfter(EVENTLIST* lpList, const SEEKINDEX& stIndex, LONG lFrom, LONG lOffset, LONG lTick) {
  const EVENT* lpEvents = ListEvents(lpList);
  const LONG lStart = std::clamp<LONG>(lFrom, 0, stIndex.lEnd);
  if (!stIndex.bSorted) {
    LONG i = lStart;
    while (i < stIndex.lEnd && !AtOrAfter(lpEvents[i], lOffset, lTick)) ++i;
    return i;
  }
  // The offset shifts all times equally, so sorted order holds: times 0, 480, 960 with offset 1920
  // and tick 2300 give position 1 (2400).
  const EVENT* lpFound = std::partition_point(lpEvents + lStart, lpEvents + stIndex.lEnd,
                                              [&](const EVENT& e) { return !AtOrAfter(e, lOffset, lTick); });
  return static_cast<LONG>(lpFound - lpEvents);
}
