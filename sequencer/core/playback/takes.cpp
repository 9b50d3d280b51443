// Takes of tracks and patterns.
#include "takes.h"

#include "patterns.h"
#include "playback.h"
#include "record.h"
#include "services.h"

#include <win16/dialog.h>
#include <win16/kernel.h>

#include <algorithm>
#include <vector>

namespace {

constexpr BYTE PORT_ALL = 128;
constexpr BYTE CHAN_KEEP = 128;
constexpr INT16 CHANNEL_AS_RECEIVED = 255;
constexpr UINT LOCK_COUNT = 0x00FF;  // of GlobalFlags
constexpr int IDC_TRANSPORT_FIRST = 300;  // the transport radio buttons: Record .. Fast Forward
constexpr int IDC_TRANSPORT_STOP = 302;
constexpr int IDC_TRANSPORT_LAST = 304;

// The owner's list; the records are packed, so their fields are read and written by value.
HGLOBAL OwnerList(const TAKE& stTake) {
  return stTake.bPattern ? stPatterns[stTake.nOwner].hEvents : stTracks[stTake.nOwner].hEvents;
}

LONG ListCount(HGLOBAL hList) {
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return 0;
  const LONG lCount = lpList->lCount;
  GlobalUnlock(hList);
  return lCount;
}

void SetOwnerList(const TAKE& stTake, HGLOBAL hList) {
  const LONG lCount = ListCount(hList);
  if (stTake.bPattern) {
    PATTERN& stPattern = stPatterns[stTake.nOwner];
    stPattern.hEvents = hList;
    stPattern.lpEvents = 0;
    stPattern.lEvents = lCount;
  } else {
    TRACK& stTrack = stTracks[stTake.nOwner];
    stTrack.hEvents = hList;
    stTrack.lpEvents = 0;
    stTrack.lEvents = lCount;
  }
}

// The data blocks that a list's events hold, sorted.
std::vector<HGLOBAL> HeldBlocks(HGLOBAL hList) {
  std::vector<HGLOBAL> ahBlocks;
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return ahBlocks;
  const EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount; ++i)
    if (HasEventData(lpEvents[i].cStatus) && EventData(lpEvents[i])) ahBlocks.push_back(EventData(lpEvents[i]));
  GlobalUnlock(hList);
  std::sort(ahBlocks.begin(), ahBlocks.end());
  return ahBlocks;
}

// Frees a list that a take leaves behind, with those of its data blocks that the kept list does
// not hold too.
void FreeLeftList(HGLOBAL hLeft, HGLOBAL hKept) {
  if (!hLeft) return;
  const std::vector<HGLOBAL> ahKept = HeldBlocks(hKept);
  for (HGLOBAL hBlock : HeldBlocks(hLeft))
    if (!std::binary_search(ahKept.begin(), ahKept.end(), hBlock)) GlobalFree(hBlock);
  GlobalFree(hLeft);
}

// Notes of the take still held when it ends are ended at the position: a pattern's note lasts
// from the time it was played, which its end field still holds.
void CloseHeldNotes(const TAKE& stTake, HGLOBAL hList, LONG lPosition) {
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount; ++i) {
    EVENT& e = lpEvents[i];
    if ((e.cStatus & 0xF0) != 0x90 || e.cOffVel != OFFVEL_OPEN || e.lTime < stTake.lFirstNote) continue;
    const LONG lStart = e.lTime, lPlayed = e.lOffTime;
    e.cOffVel = OFFVEL_NONE;
    e.lOffTime = stTake.bPattern ? lStart + std::max<LONG>(0, lPosition - lPlayed) : std::max(lStart, lPosition);
  }
  GlobalUnlock(hList);
}

// Gives back the room a kept take does not need.
void TrimTake(HGLOBAL hList, LONG lSpare) {
  const LONG lCount = ListCount(hList);
  if (!GlobalReAlloc(hList, ListBytes(lCount + lSpare), GMEM_MOVEABLE)) return;
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  if (!lpList) return;
  lpList->lCapacity = lCount + lSpare;
  GlobalUnlock(hList);
}

// Counts an inserted event; a note's time as stored (a pattern's folded into its length) may be
// the take's first.
void NoteRecorded(TAKE& stTake, const EVENT& stEvent) {
  ++stTake.lCount;
  if ((stEvent.cStatus & 0xF0) != 0x90) return;
  const auto dwLength = static_cast<DWORD>(stTake.bPattern ? LONG{stPatterns[stTake.nOwner].lLength} : 0);
  const auto dwTime = static_cast<DWORD>(stEvent.lTime);
  const LONG lStored = dwLength && dwTime >= dwLength ? static_cast<LONG>(dwTime % dwLength) : stEvent.lTime;
  stTake.lFirstNote = std::min(stTake.lFirstNote, lStored);
}

// Inserts one recorded message; the list, or null when the insertion failed.
EVENTLIST* Record(TAKE& stTake, const EVENT& stEvent, EVENTLIST* lpList) {
  const std::int16_t nOwner = stTake.nOwner;
  if (IsNoteOff(stEvent)) {
    if (stTake.bPattern)
      ClosePatternNote(stEvent, nOwner, lpList);
    else
      CloseRecordNote(stEvent, lpList);
    return lpList;
  }
  lpList = stTake.bPattern ? InsertPatternEvent(stEvent, nOwner, lpList) : InsertTrackEvent(stEvent, nOwner, lpList);
  if (lpList) NoteRecorded(stTake, stEvent);
  return lpList;
}

}  // namespace

void DropMessage(const EVENT& stEvent) {
  if (stEvent.cStatus == EV_SYSEX && EventData(stEvent)) GlobalFree(EventData(stEvent));
}

HGLOBAL CopyForTake(HGLOBAL hList, TAKERANGE stDrop) {
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  if (!lpList) {
    ErrorBox(IDS_CANTLOCKTRACK);
    return 0;
  }
  const LONG lCount = lpList->lCount;
  const HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(lCount + LIST_STEP));
  auto* lpCopy = hCopy ? static_cast<EVENTLIST*>(GlobalLock(hCopy)) : nullptr;
  if (!lpCopy) {
    GlobalUnlock(hList);
    if (hCopy) GlobalFree(hCopy);
    ErrorBox(hCopy ? IDS_CANTLOCKRECORD : IDS_TRACKFULL);
    return 0;
  }
  const EVENT* lpFrom = ListEvents(lpList);
  EVENT* lpTo = ListEvents(lpCopy);
  LONG lCopied = 0;
  for (LONG i = 0; i < lCount; ++i) {
    const LONG lTime = lpFrom[i].lTime;
    if (lpFrom[i].cStatus != EV_END && lTime >= stDrop.lFrom && lTime <= stDrop.lTo) continue;
    lpTo[lCopied++] = lpFrom[i];
  }
  *lpCopy = EVENTLIST{lCount + LIST_STEP, lCopied, 0, 0};
  GlobalUnlock(hCopy);
  GlobalUnlock(hList);
  return hCopy;
}

void BeginTake(TAKE& stTake, bool bPattern, std::int16_t nOwner, HGLOBAL hWorking) {
  stTake = TAKE{};
  stTake.bPattern = bPattern;
  stTake.nOwner = nOwner;
  stTake.hSaved = OwnerList(stTake);
  SetOwnerList(stTake, hWorking);
  ForgetMainInput();
}

bool RecordInput(TAKE& stTake) {
  const HGLOBAL hList = stTake.Running() ? OwnerList(stTake) : HGLOBAL{0};
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) {
    ForgetMainInput();  // nowhere to go, and the ring must not fill
    return false;
  }
  bool bAny = false;
  EVENT stEvent;
  for (std::int16_t nPort; lpList && (nPort = ReadMIDIInput(&stEvent, TRUE)) >= 0;) {
    if (!IsRecorded(stEvent, nPort)) {
      DropMessage(stEvent);
      continue;
    }
    bAny = true;
    lpList = Record(stTake, stEvent, lpList);
    if (!lpList) DropMessage(stEvent);
  }
  if (lpList) {
    GlobalUnlock(hList);
    return bAny;
  }
  // A failed insertion leaves the list as the caller had it, locked: the end of the take must
  // find it free.
  if (GlobalFlags(hList) & LOCK_COUNT) GlobalUnlock(hList);
  StopRecordingForMemory();
  return bAny;
}

BOOL EndTake(TAKE& stTake, LONG lPosition, LONG lSpare) {
  if (!stTake.Running()) return FALSE;
  const HGLOBAL hWorking = OwnerList(stTake);
  if (stTake.lCount != 0) {
    CloseHeldNotes(stTake, hWorking, lPosition);
    FreeLeftList(stTake.hSaved, hWorking);
    TrimTake(hWorking, lSpare);
    SetOwnerList(stTake, hWorking);
    bSongChanged = 1;
  } else {
    FreeLeftList(hWorking, stTake.hSaved);
    SetOwnerList(stTake, stTake.hSaved);
  }
  stTake = TAKE{};
  return TRUE;
}

void StopRecordingForMemory() {
  const LONG lPosition = INFOMIDI(II_TICKPOS);
  if (bPatternMode) {
    EndPatternRecord(lPosition);
    ReleasePatternNotes();
    if (hPatternSheet) CheckRadioButton(hPatternSheet, IDC_TRANSPORT_FIRST, IDC_TRANSPORT_LAST, IDC_TRANSPORT_STOP);
    ShowPatternPosition(lPosition);
  } else {
    bPlaying = 0;
    EndTrackRecord(lPosition);
    StopPlayback();
    CheckTransportButton(IDC_TRANSPORT_STOP);
    ShowPosition(lPosition);
  }
  bRecording = 0;
  // The clock would run on with nothing to play and the transport showing Stop.
  STOPMIDICLOCK();
}

void RouteInput(BYTE cChan, BYTE cPort) {
  const INT16 nChannel = cChan != CHAN_KEEP && bEchoOn ? cChan : CHANNEL_AS_RECEIVED;
  const auto nInputs = static_cast<INT16>(INFOMIDI(II_INPUTS));
  for (INT16 nInput = 0; nInput < nInputs; ++nInput) {
    if (stSongHdr.cRecPort != PORT_ALL && stSongHdr.cRecPort != nInput) continue;
    SETMIDIINCHANNEL(nInput, nChannel);
    SETMIDIINTHRU(nInput, cPort);
  }
}
