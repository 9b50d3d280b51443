// The range operations that every edit command shares: delete, shift, the stable re-sort and
// the opening of a gap, over one list or over the selected tracks. The playback index of a list
// keeps naming the next event to play, so that an edit while the song plays neither skips an
// event nor plays one twice.
#include "editing.h"

#include "lists.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

BOOL16 bAllEvents;
BOOL16 bUseFilter;
std::int16_t nEditOption;
std::int16_t nEditValue;
LONG lEditFrom = 0;
LONG lEditTo = -1;
LONG lShiftAmount;
BOOL16 bShiftBackward;

namespace {

bool InRange(const EVENT& e, LONG lFrom, LONG lTo) { return EventInRange(e, lFrom, lTo, FALSE); }

bool Processed(const EVENT& e, LONG lFrom, LONG lTo, BOOL16 bFilter) { return EventInRange(e, lFrom, lTo, bFilter); }

DWORD SortKey(const EVENT& e) { return static_cast<DWORD>(e.lTime); }

// An edit moves most events by a few places: such a list sorts by insertion in a few moves an
// event. Stable; false, with the list still a permutation of itself, once the moves pass the budget.
bool SortByInsertion(EVENT* lpEvents, std::size_t nCount, std::size_t nBudget) {
  std::size_t nMoves = 0;
  for (std::size_t i = 1; i < nCount; ++i) {
    if (SortKey(lpEvents[i - 1]) <= SortKey(lpEvents[i])) continue;
    const EVENT stEvent = lpEvents[i];
    std::size_t j = i;
    for (; j > 0 && SortKey(lpEvents[j - 1]) > SortKey(stEvent); --j) {
      if (++nMoves > nBudget) break;
      lpEvents[j] = lpEvents[j - 1];
    }
    lpEvents[j] = stEvent;
    if (nMoves > nBudget) return false;
  }
  return true;
}

// A stable sort by time that takes linear time, as a track of a million events needs after a
// transform: by insertion while the list is nearly in order, else a radix sort over 11-bit digits
// of the unsigned time, least significant first, where a digit every event shares costs no pass.
// Without room for the radix sort's second buffer it falls back on the library's stable sort.
void SortByTime(EVENT* lpEvents, LONG lCount) {
  constexpr int DIGIT_BITS = 11;
  constexpr DWORD DIGIT_MASK = (1u << DIGIT_BITS) - 1;
  constexpr std::size_t MOVES_PER_EVENT = 8;
  const auto nCount = static_cast<std::size_t>(lCount);
  const auto Earlier = [](const EVENT& a, const EVENT& b) { return SortKey(a) < SortKey(b); };
  if (SortByInsertion(lpEvents, nCount, nCount * MOVES_PER_EVENT)) return;
  std::unique_ptr<EVENT[]> lpScratch(new (std::nothrow) EVENT[nCount]);
  if (!lpScratch) {
    std::stable_sort(lpEvents, lpEvents + nCount, Earlier);
    return;
  }
  EVENT* lpFrom = lpEvents;
  EVENT* lpTo = lpScratch.get();
  for (int nShift = 0; nShift < 32; nShift += DIGIT_BITS) {
    std::array<std::size_t, DIGIT_MASK + 1> anStart{};
    for (std::size_t i = 0; i < nCount; ++i) ++anStart[(SortKey(lpFrom[i]) >> nShift) & DIGIT_MASK];
    if (std::find(anStart.begin(), anStart.end(), nCount) != anStart.end()) continue;
    std::size_t nSum = 0;
    for (std::size_t& n : anStart) nSum += std::exchange(n, nSum);
    for (std::size_t i = 0; i < nCount; ++i) lpTo[anStart[(SortKey(lpFrom[i]) >> nShift) & DIGIT_MASK]++] = lpFrom[i];
    std::swap(lpFrom, lpTo);
  }
  if (lpFrom != lpEvents) std::copy(lpFrom, lpFrom + nCount, lpEvents);
}

void FreeData(EVENT& e) {
  if (HasEventData(e.cStatus) && EventData(e)) GlobalFree(EventData(e));
  SetEventData(e, 0);
}

// a - b within the 32-bit range.
LONG Difference(LONG a, LONG b) {
  return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(a) - b, -TIME_END, TIME_END));
}

void SetOwnerCount(std::int16_t nOwner, std::int16_t bIsTrack, LONG lCount) {
  if (bIsTrack)
    stTracks[nOwner].lEvents = lCount;
  else
    stPatterns[nOwner].lEvents = lCount;
}

void DeleteFiltered(EVENTLIST* lpList, LONG lFrom, LONG lTo) {
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount - 1; ++i) {
    if (!Processed(lpEvents[i], lFrom, lTo, TRUE)) continue;
    FreeData(lpEvents[i]);
    lpEvents[i].cStatus = EV_DELETED;
  }
  RemoveDeletedEvents(lpList);
}

void DeleteStretch(EVENTLIST* lpList, LONG lFrom, LONG lTo) {
  EVENT* lpEvents = ListEvents(lpList);
  LONG lFirst = -1, lLast = -1;
  for (LONG i = 0; i < lpList->lCount - 1; ++i) {
    if (!InRange(lpEvents[i], lFrom, lTo)) {
      if (lFirst >= 0) break;  // sorted: nothing later lies inside
      continue;
    }
    if (lFirst < 0) lFirst = i;
    lLast = i;
    FreeData(lpEvents[i]);
  }
  if (lFirst < 0) return;
  const LONG lRemoved = lLast - lFirst + 1;
  std::memmove(&lpEvents[lFirst], &lpEvents[lLast + 1], static_cast<std::size_t>(lpList->lCount - lLast - 1) * sizeof(EVENT));
  lpList->lCount -= lRemoved;
  if (lpList->lPlayIndex > lLast)
    lpList->lPlayIndex -= lRemoved;
  else if (lpList->lPlayIndex > lFirst)
    lpList->lPlayIndex = lFirst;
}

// A negative shift may carry the end event before later events: it goes back behind the latest.
void KeepEndLast(EVENTLIST* lpList) {
  EVENT* lpEvents = ListEvents(lpList);
  const LONG lLast = lpList->lCount - 1;
  if (lpEvents[lLast].cStatus == EV_END) return;
  EVENT* lpEnd = std::find_if(lpEvents, lpEvents + lLast, [](const EVENT& e) { return e.cStatus == EV_END; });
  if (lpEnd == lpEvents + lLast) return;
  EVENT stEnd = *lpEnd;
  std::memmove(lpEnd, lpEnd + 1, static_cast<std::size_t>(lpEvents + lLast - lpEnd) * sizeof(EVENT));
  const LONG lLatest = lpEvents[lLast - 1].lTime;
  if (static_cast<DWORD>(stEnd.lTime) <= static_cast<DWORD>(lLatest))
    stEnd.lTime = stEnd.lOffTime = lLatest < TIME_END ? lLatest + 1 : TIME_END;
  lpEvents[lLast] = stEnd;
  if (static_cast<DWORD>(stEnd.lTime) > static_cast<DWORD>(stSongHdr.lSongLength)) stSongHdr.lSongLength = stEnd.lTime;
}

}  // namespace

// Removes the events marked deleted; the next event to play stays the next one.
void RemoveDeletedEvents(EVENTLIST* lpList) {
  EVENT* lpEvents = ListEvents(lpList);
  LONG lKept = 0, lPlayIndex = lpList->lPlayIndex;
  for (LONG i = 0; i < lpList->lCount; ++i) {
    if (lpEvents[i].cStatus == EV_DELETED) {
      if (i < lpList->lPlayIndex) --lPlayIndex;
      continue;
    }
    lpEvents[lKept++] = lpEvents[i];
  }
  lpList->lCount = lKept;
  lpList->lPlayIndex = lPlayIndex;
}


void SortEventBlock(EVENTLIST* lpList) {
  if (!lpList || lpList->lCount < 2) return;
  EVENT* lpEvents = ListEvents(lpList);
  // The events already played are marked for the time of the sort, so that the index can be
  // set again behind the played ones of the time it stood at.
  const LONG lPlayIndex = std::clamp<LONG>(lpList->lPlayIndex, 0, lpList->lCount);
  const bool bPlayedAll = lPlayIndex == lpList->lCount;
  const DWORD dwNext = bPlayedAll ? 0 : static_cast<DWORD>(lpEvents[lPlayIndex].lTime);
  for (LONG i = 0; i < lPlayIndex; ++i) lpEvents[i].wSpare2 = 1;
  SortByTime(lpEvents, lpList->lCount);
  LONG lNewIndex = 0;
  for (LONG i = 0; i < lpList->lCount; ++i) {
    const auto dwTime = static_cast<DWORD>(lpEvents[i].lTime);
    if (dwTime < dwNext || (dwTime == dwNext && lpEvents[i].wSpare2)) lNewIndex = i + 1;
    lpEvents[i].wSpare2 = 0;
  }
  lpList->lPlayIndex = bPlayedAll ? lpList->lCount : lNewIndex;
}

void RaiseSongLength(DWORD dwEnd) {
  static std::mutex stMutex;
  std::lock_guard stGuard(stMutex);
  if (dwEnd > static_cast<DWORD>(stSongHdr.lSongLength)) stSongHdr.lSongLength = static_cast<LONG>(dwEnd);
  bSongChanged = 1;
}

void DeleteEventRange(LONG lFrom, LONG lTo, BOOL16 bFilter, EVENTLIST* lpList, std::int16_t nOwner,
                      std::int16_t bIsTrack, BOOL16 bRemoveHole) {
  if (lpList->lCount <= 1) return;
  if (bFilter)
    DeleteFiltered(lpList, lFrom, lTo);
  else
    DeleteStretch(lpList, lFrom, lTo);
  SetOwnerCount(nOwner, bIsTrack, lpList->lCount);
  if (bRemoveHole) ShiftEventRange(Difference(lFrom, lTo), lTo, TIME_END, bFilter, lpList);
  bSongChanged = 1;
}

void ShiftEventRange(LONG lAmount, LONG lFrom, LONG lTo, BOOL16 bFilter, EVENTLIST* lpList) {
  if (lpList->lCount <= 1) return;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount; ++i) {
    EVENT& e = lpEvents[i];
    if (!Processed(e, lFrom, lTo, bFilter)) continue;
    const long long llTime = static_cast<long long>(e.lTime) + lAmount;
    e.lTime = static_cast<LONG>(std::clamp<long long>(llTime, 0, TIME_END));
    if ((e.cStatus & 0xF0) == 0x90) {
      const long long llOff = static_cast<long long>(e.lOffTime) + lAmount;
      e.lOffTime = static_cast<LONG>(std::clamp<long long>(llOff, 1, TIME_END));
    } else {
      e.lOffTime = e.lTime;
    }
    if (e.cStatus == EV_END && static_cast<DWORD>(e.lTime) > static_cast<DWORD>(stSongHdr.lSongLength))
      stSongHdr.lSongLength = e.lTime;
  }
  SortEventBlock(lpList);
  KeepEndLast(lpList);
  bSongChanged = 1;
}

void InsertBlockTime() {
  const LONG lStart = lBlockStart, lLength = Difference(lBlockEnd, lBlockStart);
  ForEachSelectedTrack([&](std::int16_t, EVENTLIST* lpList) { ShiftEventRange(lLength, lStart, TIME_END, 0, lpList); });
  lEditFrom = lBlockStart;
  lEditTo = TIME_END;
}
