// Event lists of tracks and patterns: one movable block each, a header and the events in time
// order, always ending with the end event.
#include "services.h"
#include "song.h"

#include <cstring>
#include <limits>

namespace {

EVENT EndEvent(LONG lTime) {
  EVENT stEnd{};
  stEnd.cStatus = EV_END;
  stEnd.lTime = lTime;
  stEnd.cOffVel = OFFVEL_OPEN;
  stEnd.lOffTime = lTime;
  return stEnd;
}

// A list's owner is a TRACK or a PATTERN: both keep the list in lEvents, hEvents and lpEvents.
// The records are packed, so their fields are read and written by value, never bound to
// references.
template <class OWNER>
EVENTLIST* LockList(OWNER& stOwner) {
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stOwner.hEvents));
  stOwner.lpEvents = lpList ? MakeFarPointer(stOwner.hEvents) : 0;
  return lpList;
}

// A new list: room for 512 events and only the end event.
template <class OWNER>
EVENTLIST* CreateList(OWNER& stOwner, LONG lEndTime, LONG lPlayIndex) {
  HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(LIST_STEP));
  if (!hList) return nullptr;
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  if (!lpList) {
    GlobalFree(hList);
    return nullptr;
  }
  lpList->lCapacity = LIST_STEP;
  lpList->lCount = 1;
  lpList->lPlayIndex = lPlayIndex;
  ListEvents(lpList)[0] = EndEvent(lEndTime);
  stOwner.hEvents = hList;
  stOwner.lpEvents = MakeFarPointer(hList);
  return lpList;
}

template <class OWNER>
EVENTLIST* GetListOrCreate(OWNER& stOwner, LONG lEndTime, LONG lPlayIndex) {
  EVENTLIST* lpList = stOwner.hEvents ? LockList(stOwner) : CreateList(stOwner, lEndTime, lPlayIndex);
  if (!lpList) ErrorBox(IDS_CANTLOCKTRACK);
  return lpList;
}

// A failed growth ends a running take and stops the clock before the message is shown.
void StopRecordingForFailure(bool bPattern) {
  if (!bRecording) return;
  bRecording = 0;
  LONG lPosition = INFOMIDI(INFO_POSITION);
  if (bPattern)
    EndPatternRecord(lPosition);
  else
    EndTrackRecord(lPosition);
  STOPMIDICLOCK();
}

// Reallocates the list to a new capacity. On failure the old block stays valid and locked as the
// caller had it, and null comes back.
template <class OWNER>
EVENTLIST* ResizeList(OWNER& stOwner, LONG lNewCapacity, bool bPattern) {
  HGLOBAL hOld = stOwner.hEvents;
  GlobalUnlock(hOld);
  HGLOBAL hNew = GlobalReAlloc(hOld, ListBytes(lNewCapacity), GMEM_MOVEABLE);
  if (!hNew) {
    LockList(stOwner);
    StopRecordingForFailure(bPattern);
    ErrorBox(IDS_TRACKFULL);
    return nullptr;
  }
  stOwner.hEvents = hNew;
  EVENTLIST* lpList = LockList(stOwner);
  if (!lpList) {
    StopRecordingForFailure(bPattern);
    ErrorBox(IDS_CANTLOCKRECORD);
    return nullptr;
  }
  lpList->lCapacity = lNewCapacity;
  return lpList;
}

LONG TrackEventLimit() {
  return (dwWinFlags & WF_STANDARD) ? MAX_TRACK_EVENTS_STANDARD : MAX_TRACK_EVENTS;
}

EVENTLIST* GrowTrackList(TRACK& stOwner, EVENTLIST* lpList) {
  LONG lLimit = TrackEventLimit();
  LONG lNewCapacity = lpList->lCapacity + LIST_STEP;
  if (lNewCapacity >= lLimit) lNewCapacity = lLimit;
  if (lLimit <= lpList->lCapacity || lpList->lCount >= lLimit) {
    ErrorBox(IDS_TRACKFULL);
    return nullptr;
  }
  return ResizeList(stOwner, lNewCapacity, false);
}

// One past a time, kept within the 32-bit range so that the end event can always follow it.
LONG TimeAfter(LONG lTime) { return lTime == std::numeric_limits<LONG>::max() ? lTime : lTime + 1; }

// Steps 3 to 5 of an insertion: the event lands after every event of its time and before the
// end event, which always stays last.
LONG PlaceEvent(EVENTLIST* lpList, const EVENT& stEvent) {
  EVENT* lpEvents = ListEvents(lpList);
  LONG i = lpList->lCount;
  while (i > 0 && (lpEvents[i - 1].cStatus == EV_END || lpEvents[i - 1].lTime > stEvent.lTime)) {
    lpEvents[i] = lpEvents[i - 1];
    --i;
  }
  if (lpList->lPlayIndex >= i) ++lpList->lPlayIndex;
  lpEvents[i] = stEvent;
  return ++lpList->lCount;
}

void MoveTrackEnd(EVENTLIST* lpList, LONG lTime) {
  EVENT& stLast = ListEvents(lpList)[lpList->lCount - 1];
  if (stLast.cStatus != EV_END || stLast.lTime > lTime) return;
  stLast.lTime = TimeAfter(lTime);
  stLast.lOffTime = stLast.lTime;
  if (lTime >= stSongHdr.lSongLength) stSongHdr.lSongLength = TimeAfter(lTime);
}

// Events recorded in later passes fold into the pattern.
LONG FoldIntoPattern(LONG lTime, LONG lLength) {
  auto dwTime = static_cast<DWORD>(lTime);
  auto dwLength = static_cast<DWORD>(lLength);
  if (dwLength == 0 || dwTime < dwLength) return lTime;
  return static_cast<LONG>(dwTime % dwLength);
}

template <class OWNER>
void TrimList(OWNER& stOwner) {
  if (!stOwner.hEvents) return;
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stOwner.hEvents));
  if (!lpList) return;
  LONG lCount = lpList->lCount;
  bool bTooRoomy = lCount < lpList->lCapacity - LIST_STEP;
  GlobalUnlock(stOwner.hEvents);
  if (!bTooRoomy) return;
  HGLOBAL hNew = GlobalReAlloc(stOwner.hEvents, ListBytes(lCount), GMEM_MOVEABLE);
  if (!hNew) return;
  stOwner.hEvents = hNew;
  lpList = static_cast<EVENTLIST*>(GlobalLock(hNew));
  if (!lpList) return;
  lpList->lCapacity = lCount;
  stOwner.lEvents = lCount;
  GlobalUnlock(hNew);
}

BYTE ReleaseVelocity(const EVENT& stNoteOff) {
  bool bNoteOnZero = (stNoteOff.cStatus & 0xF0) == 0x90 && stNoteOff.cData2 == 0;
  return bNoteOnZero ? OFFVEL_NONE : stNoteOff.cData2;
}

bool IsOpenNoteFor(const EVENT& stNote, const EVENT& stNoteOff) {
  return stNote.cStatus == (0x90 | (stNoteOff.cStatus & 0x0F)) && stNote.cOffVel == OFFVEL_OPEN &&
         stNote.cData1 == stNoteOff.cData1;
}

}  // namespace

EVENTLIST* GetTrackEvents(std::int16_t nTrack) { return GetListOrCreate(stTracks[nTrack], 0, 1); }

EVENTLIST* GetPatternEvents(std::int16_t nPattern) {
  PATTERN& stPattern = stPatterns[nPattern];
  bool bNew = stPattern.hEvents == 0;
  EVENTLIST* lpList = GetListOrCreate(stPattern, stPattern.lLength, 0);
  if (!lpList || !bNew) return lpList;
  stPattern.lEvents = 1;
  if (bPatternMode && stPattern.lLength > 0) {
    LONG lPosition = INFOMIDI(INFO_POSITION);
    stPattern.lPassOffset = lPosition - lPosition % stPattern.lLength;
  }
  return lpList;
}

EVENTLIST* InsertTrackEvent(EVENT stEvent, std::int16_t nTrack, EVENTLIST* lpList) {
  if (!lpList) lpList = GetTrackEvents(nTrack);
  if (!lpList) return nullptr;
  TRACK& stTrack = stTracks[nTrack];
  if (lpList->lCount >= lpList->lCapacity) {
    lpList = GrowTrackList(stTrack, lpList);
    if (!lpList) return nullptr;
  }
  MoveTrackEnd(lpList, stEvent.lTime);
  stTrack.lEvents = PlaceEvent(lpList, stEvent);
  return lpList;
}

EVENTLIST* InsertPatternEvent(EVENT stEvent, std::int16_t nPattern, EVENTLIST* lpList) {
  if (!lpList) lpList = GetPatternEvents(nPattern);
  if (!lpList) return nullptr;
  PATTERN& stPattern = stPatterns[nPattern];
  if (lpList->lCount >= lpList->lCapacity) {
    lpList = ResizeList(stPattern, lpList->lCapacity + LIST_STEP, true);
    if (!lpList) return nullptr;
  }
  stEvent.lTime = FoldIntoPattern(stEvent.lTime, stPattern.lLength);
  stPattern.lEvents = PlaceEvent(lpList, stEvent);
  return lpList;
}

void TrimTrackEvents(std::int16_t nTrack) {
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n)
    if (nTrack == -1 || nTrack == n) TrimList(stTracks[n]);
}

void TrimPatternEvents(std::int16_t nPattern) {
  for (std::int16_t n = 0; n < NUM_PATTERNS; ++n)
    if (nPattern == -1 || nPattern == n) TrimList(stPatterns[n]);
}

void CloseRecordNote(EVENT stNoteOff, EVENTLIST* lpList) {
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = lpList->lCount - 1; i >= 0; --i) {
    EVENT& stNote = lpEvents[i];
    if (!IsOpenNoteFor(stNote, stNoteOff)) continue;
    stNote.cOffVel = ReleaseVelocity(stNoteOff);
    stNote.lOffTime = stNoteOff.lTime;
    return;
  }
}

// While a pattern records, an open note's end field still holds its time before folding, so the
// played duration is added to its folded start.
void ClosePatternNote(EVENT stNoteOff, std::int16_t /*nPattern*/, EVENTLIST* lpList) {
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount; ++i) {
    EVENT& stNote = lpEvents[i];
    if (!IsOpenNoteFor(stNote, stNoteOff)) continue;
    stNote.cOffVel = ReleaseVelocity(stNoteOff);
    DWORD dwDuration = static_cast<DWORD>(stNoteOff.lTime) - static_cast<DWORD>(stNote.lOffTime);
    stNote.lOffTime = static_cast<LONG>(static_cast<DWORD>(stNote.lTime) + dwDuration);
    return;
  }
}

// The play index names the next event to play: removing an event before it moves it down with
// its event; removing that very event leaves its successor next, so nothing plays twice.
void DeleteEvent(LONG lIndex, EVENTLIST* lpList, std::int16_t nOwner, std::int16_t bIsTrack) {
  if (lIndex < 0 || lIndex >= lpList->lCount || lpList->lCount == 1) return;
  EVENT* lpEvents = ListEvents(lpList);
  EVENT& stEvent = lpEvents[lIndex];
  if (stEvent.cStatus == EV_END) return;
  if (HasEventData(stEvent.cStatus) && EventData(stEvent)) GlobalFree(EventData(stEvent));
  std::memmove(&lpEvents[lIndex], &lpEvents[lIndex + 1],
               static_cast<std::size_t>(lpList->lCount - lIndex - 1) * sizeof(EVENT));
  --lpList->lCount;
  if (lIndex < lpList->lPlayIndex) --lpList->lPlayIndex;
  if (bIsTrack)
    stTracks[nOwner].lEvents = lpList->lCount;
  else
    stPatterns[nOwner].lEvents = lpList->lCount;
  bSongChanged = 1;
}

BOOL CopyEventData(EVENT& stEvent) {
  if (!HasEventData(stEvent.cStatus)) return TRUE;
  HGLOBAL hSource = EventData(stEvent);
  if (!hSource) return TRUE;
  SetEventData(stEvent, 0);
  DWORD dwBytes = GlobalSize(hSource);
  HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, dwBytes);
  if (!hCopy) return FALSE;
  void* lpSource = GlobalLock(hSource);
  void* lpCopy = GlobalLock(hCopy);
  if (lpSource && lpCopy) std::memcpy(lpCopy, lpSource, dwBytes);
  if (lpSource) GlobalUnlock(hSource);
  if (lpCopy) GlobalUnlock(hCopy);
  if (!lpSource || !lpCopy) {
    GlobalFree(hCopy);
    return FALSE;
  }
  SetEventData(stEvent, hCopy);
  return TRUE;
}
