// Lengths, resizing, cloning and the tracks' pattern lists.
#include "patternops.h"

#include <editing.h>
#include <services.h>
#include <song.h>

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>

namespace {

// Converts pattern lengths between ticks and measures, resizes and copies patterns, and maintains
// each track's list of pattern numbers. Both halves work directly on the song's records and own
// movable global memory through handles, locking a block only while it is being read or changed. A
// copied pattern gets its own event list and data blocks, so that freeing one pattern cannot touch
// another's. Track lists are made on demand, grow in fixed steps, and are released by a separate
// call once they are empty.
constexpr LONG WHOLE_NOTE = 1920;

// A unit of 4 gives 480 ticks and a unit of 8 gives 240; a unit of 0 is treated as 1 to avoid
// dividing by zero.
LONG BeatTicks(BYTE cBeatUnit) { return WHOLE_NOTE / std::max<BYTE>(cBeatUnit, 1); }

// Frees a pattern's events and their data blocks; the pattern holds none after it.
void FreePatternEvents(PATTERN& stPattern) {
  if (stPattern.hEvents) {
    // The data blocks go first, since their handles are found in the events of the list freed
    // next.
    FreeEventData(stPattern.hEvents);
    GlobalFree(stPattern.hEvents);
  }
  stPattern.hEvents = 0;
  stPattern.lpEvents = 0;
  stPattern.lEvents = 0;
}

// Frees the data blocks of the first nCount events of a list being built.
void FreeCopiedData(EVENT* lpEvents, LONG nCount) {
  for (LONG i = 0; i < nCount; ++i)
    if (HasEventData(lpEvents[i].cStatus) && EventData(lpEvents[i])) GlobalFree(EventData(lpEvents[i]));
}

// Returns an independent copy, or 0 with everything it allocated released again; the source is
// only read.
HGLOBAL CopyEventList(HGLOBAL hSource) {
  auto* lpSource = static_cast<EVENTLIST*>(GlobalLock(hSource));
  if (!lpSource) return 0;
  const LONG lCount = lpSource->lCount;
  const HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(lCount));
  auto* lpCopy = hCopy ? static_cast<EVENTLIST*>(GlobalLock(hCopy)) : nullptr;
  bool bCopied = lpCopy != nullptr;
  if (lpCopy) {
    *lpCopy = EVENTLIST{lCount, lCount, 0, 0};
    EVENT* lpEvents = ListEvents(lpCopy);
    // The raw copy still refers to the source's data blocks, so CopyEventData must then give each
    // event its own.
    std::memcpy(lpEvents, ListEvents(lpSource), static_cast<size_t>(lCount) * sizeof(EVENT));
    for (LONG i = 0; i < lCount && bCopied; ++i)
      if (!CopyEventData(lpEvents[i])) {
        // Only the events before i own their data by now; those after it still name the source's
        // blocks, which must not be freed.
        FreeCopiedData(lpEvents, i);
        bCopied = false;
      }
    GlobalUnlock(hCopy);
  }
  GlobalUnlock(hSource);
  if (bCopied) return hCopy;
  if (hCopy) GlobalFree(hCopy);
  return 0;
}

}  // namespace

PATTERNLENGTH PatternLength(std::int16_t nPattern) {
  const PATTERN& p = stPatterns[nPattern];
  // In 4/4 a length of 8640 ticks is 18 beats, giving 4 measures and 2 beats. Ticks short of a
  // whole beat are dropped.
  const LONG lBeats = p.lLength / BeatTicks(p.cBeatUnit);
  const LONG lPerMeasure = std::max<LONG>(p.cBeats, 1);
  return {lBeats / lPerMeasure, lBeats % lPerMeasure};
}

LONG PatternTicks(BYTE cBeats, BYTE cBeatUnit, LONG lMeasures, LONG lBeats) {
  return BeatTicks(cBeatUnit) * (cBeats * lMeasures + lBeats);
}

void ResizePattern(std::int16_t nPattern, LONG lLength) {
  PATTERN& p = stPatterns[nPattern];
  EVENTLIST* lpList = p.hEvents ? static_cast<EVENTLIST*>(GlobalLock(p.hEvents)) : nullptr;
  // Without events only the length needs changing.
  if (!lpList) {
    p.lLength = lLength;
    return;
  }
  if (lLength < p.lLength) DeleteEventRange(lLength, p.lLength, 0, lpList, nPattern, 0, 0);
  EVENT& stEnd = ListEvents(lpList)[lpList->lCount - 1];
  if (stEnd.cStatus == EV_END) stEnd.lTime = lLength;
  // The deletion may have changed the count, so the record takes it from the list again.
  p.lEvents = lpList->lCount;
  p.lLength = lLength;
  GlobalUnlock(p.hEvents);
  p.lpEvents = 0;
}

BOOL CopyPattern(std::int16_t nSource, std::int16_t nDest) {
  // Copying onto itself would free the very events that are to be copied.
  if (nSource == nDest) return FALSE;
  PATTERN& stDest = stPatterns[nDest];
  // The old events must be freed before the record is overwritten, or their handle would be lost.
  FreePatternEvents(stDest);
  stDest = stPatterns[nSource];
  stDest.hEvents = 0;  // never the source's list, whatever follows
  stDest.lpEvents = 0;
  stDest.lEvents = 0;
  const HGLOBAL hSource = stPatterns[nSource].hEvents;
  if (!hSource) return TRUE;
  const HGLOBAL hCopy = CopyEventList(hSource);
  if (!hCopy) {
    ErrorBox(IDS_TRACKFULL);
    return FALSE;
  }
  stDest.hEvents = hCopy;
  stDest.lEvents = stPatterns[nSource].lEvents;
  return TRUE;
}

BOOL MakeTrackPatternList(std::int16_t nTrack) {
  TRACK& t = stTracks[nTrack];
  if (t.hPatList) return TRUE;
  t.hPatList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PATLIST_STEP * sizeof(std::int16_t));
  t.nPatCount = 0;
  t.nPatAlloc = t.hPatList ? PATLIST_STEP : 0;
  if (!t.hPatList) return ErrorBox(IDS_NOPATTERNLIST), FALSE;
  return TRUE;
}

void RemoveTrackPattern(std::int16_t nTrack, std::int16_t nAt) {
  TRACK& t = stTracks[nTrack];
  const std::int16_t nCount = t.nPatCount;
  // Positions outside the list are ignored, which also covers a track without entries.
  if (nAt < 0 || nAt >= nCount) return;
  auto* lpEntries = static_cast<std::int16_t*>(GlobalLock(t.hPatList));
  if (!lpEntries) return;
  // With 5 entries and nAt 1, the 3 later entries move down one place. The block keeps its size
  // for later inserts.
  std::memmove(lpEntries + nAt, lpEntries + nAt + 1, static_cast<size_t>(nCount - nAt - 1) * sizeof(std::int16_t));
  t.nPatCount = static_cast<std::int16_t>(nCount - 1);
  GlobalUnlock(t.hPatList);
}

std::int16_t TrackPatternAt(std::int16_t nTrack, std::int16_t nAt) {
  const TRACK& t = stTracks[nTrack];
  auto* lpEntries = nAt >= 0 && nAt < t.nPatCount ? static_cast<std::int16_t*>(GlobalLock(t.hPatList)) : nullptr;
  if (!lpEntries) return -1;
  const std::int16_t nPattern = lpEntries[nAt];
  GlobalUnlock(t.hPatList);
  return nPattern;
}

void FreeEmptyTrackPatternList(std::int16_t nTrack) {
  TRACK& t = stTracks[nTrack];
  if (!t.hPatList || t.nPatCount > 0) return;
  GlobalFree(t.hPatList);
  t.hPatList = 0;
  t.lpPatList = 0;
  t.nPatCount = t.nPatAlloc = t.nPatPos = 0;
}

BOOL InsertTrackPattern(std::int16_t nTrack, std::int16_t nAt, std::int16_t nPattern) {
  TRACK& t = stTracks[nTrack];
  // Checked before growing: steps of 16 reach exactly 32000, so the 16-bit entry count cannot
  // overflow.
  if (t.nPatCount >= PATLIST_MAX) return ErrorBox(IDS_PATTERNLIMIT), FALSE;
  if (!t.hPatList || t.nPatCount >= t.nPatAlloc) {
    const auto nAlloc = static_cast<std::int16_t>((t.hPatList ? t.nPatAlloc : 0) + PATLIST_STEP);
    const DWORD dwBytes = static_cast<DWORD>(nAlloc) * sizeof(std::int16_t);
    const HGLOBAL hList = t.hPatList ? GlobalReAlloc(t.hPatList, dwBytes, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                     : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwBytes);
    // The track's fields are still untouched here, so a failed growth leaves the old list usable.
    if (!hList) return ErrorBox(IDS_NOPATTERNLIST), FALSE;
    if (!t.hPatList) t.nPatCount = 0;
    t.hPatList = hList;
    t.nPatAlloc = nAlloc;
  }
  auto* lpEntries = static_cast<std::int16_t*>(GlobalLock(t.hPatList));
  if (!lpEntries) return ErrorBox(IDS_NOPATTERNLIST), FALSE;
  const std::int16_t nCount = t.nPatCount;
  // With 3 entries, a position of 10 becomes 3 and appends, and a negative one becomes 0 and
  // inserts at the front.
  const std::int16_t nPlace = std::clamp<std::int16_t>(nAt, 0, nCount);
  std::memmove(lpEntries + nPlace + 1, lpEntries + nPlace, static_cast<size_t>(nCount - nPlace) * sizeof(std::int16_t));
  lpEntries[nPlace] = nPattern;
  ++t.nPatCount;
  GlobalUnlock(t.hPatList);
  return TRUE;
}
