// The pitch and channel workers: transpose (fixed or conformed to the key), harmonize, rechannel,
// remap and key-map translate.
#include "transforms.h"
#include "walk.h"

#include "services.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::int16_t nRemapFrom = 1;
std::int16_t nRemapTo = 3;

const KEYSCALE KeyScaleTable[NUM_KEYS] = {
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {0, 2, 4, 5, 7, 9, 11}},    // C major, sharps
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {0, 2, 4, 6, 7, 9, 11}},    // G
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {1, 2, 4, 6, 7, 9, 11}},    // D
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {1, 2, 4, 6, 8, 9, 11}},    // A
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {1, 3, 4, 6, 8, 9, 11}},    // E
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {1, 3, 4, 6, 8, 10, 11}},   // B
    {{-1, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {1, 3, 5, 6, 8, 10, 11}},  // F sharp
    {{-1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6}, {1, 3, 5, 6, 8, 10, 12}},  // C sharp
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 2, 4, 5, 7, 9, 10}},    // F
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 2, 3, 5, 7, 9, 10}},    // B flat
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 2, 3, 5, 7, 8, 10}},    // E flat
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 1, 3, 5, 7, 8, 10}},    // A flat
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 1, 3, 5, 6, 8, 10}},    // D flat
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7}, {-1, 1, 3, 5, 6, 8, 10}},   // G flat
    {{0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7}, {-1, 1, 3, 4, 6, 8, 10}},   // C flat
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 2, 4, 5, 7, 9, 11}},    // C major, flats
};

namespace {

// The key walk of TransposeByKey: the key in force and the next conductor record to look at.
// Each thread has its own, as the tracks of a selection are harmonized at once.
thread_local std::int16_t nKeyInForce;
thread_local int nNextRecord;

std::int16_t UsableKey(std::int16_t nKey) { return nKey >= 0 && nKey < NUM_KEYS ? nKey : 0; }

// Follows the conductor's key changes up to the time; the last record (its end) is never read.
void FollowKeyChanges(LONG lTime) {
  const HGLOBAL hBlock = stSongHdr.hConductor;
  const auto* lpHeader = hBlock ? static_cast<const CONDHEADER*>(GlobalLock(hBlock)) : nullptr;
  if (!lpHeader) return;
  const DWORD dwRoom = GlobalSize(hBlock) > sizeof(CONDHEADER) ? GlobalSize(hBlock) - sizeof(CONDHEADER) : 0;
  const int nCount = static_cast<int>(std::min<DWORD>(lpHeader->wUsed, dwRoom) / sizeof(CONDEVENT));
  const auto* lpRecords = reinterpret_cast<const BYTE*>(lpHeader + 1);
  for (; nNextRecord < nCount - 1; ++nNextRecord) {
    CONDEVENT stRecord;
    std::memcpy(&stRecord, lpRecords + nNextRecord * sizeof(CONDEVENT), sizeof stRecord);
    if (static_cast<DWORD>(stRecord.lTime) > static_cast<DWORD>(lTime)) break;
    if (stRecord.cType == CT_KEY) nKeyInForce = UsableKey(stRecord.nValue);
  }
  GlobalUnlock(hBlock);
}

BYTE FixedTranspose(BYTE cNote, std::int16_t nInterval) {
  const int v = cNote + nInterval;
  return static_cast<BYTE>(v < 0 ? 0 : v % 128);
}

BYTE Transposed(const EVENT& e) {
  if (nEditOption) return static_cast<BYTE>(TransposeByKey(e.cData1, nEditValue, e.lTime));
  return FixedTranspose(e.cData1, nEditValue);
}

void ResetKeyWalk() {
  if (nEditOption) TransposeByKey(-1, 0, 0);
}

// The status class and, for a controller, its number of a remap kind.
struct REMAPKIND {
  BYTE cClass;
  BYTE cController;
};

REMAPKIND RemapKind(std::int16_t nKind) {
  if (nKind == 0) return {0xD0, 0};
  if (nKind == 1) return {0xE0, 0};
  return {0xB0, static_cast<BYTE>(std::clamp<int>(nKind - 2, 0, 127))};
}

// The value the source carries: pressure, the bend's MSB or the controller value.
BYTE RemapValue(const EVENT& e) {
  switch (e.cStatus & 0xF0) {
    case 0xD0: return e.cData1;
    default: return e.cData2;
  }
}

void Remap(EVENT& e, REMAPKIND stTo) {
  const BYTE cValue = RemapValue(e);
  e.cStatus = static_cast<BYTE>(stTo.cClass | (e.cStatus & 0x0F));
  switch (stTo.cClass) {
    case 0xD0: e.cData1 = cValue; break;
    case 0xE0: e.cData1 = 0, e.cData2 = cValue; break;
    default: e.cData1 = stTo.cController, e.cData2 = cValue; break;
  }
}

// The most events a track may hold in this mode of the platform.
LONG TrackLimit() { return (dwWinFlags & WF_STANDARD) ? MAX_TRACK_EVENTS_STANDARD : MAX_TRACK_EVENTS; }

// Grows the track's list once to hold lMore events beyond its count, or as many as the track may
// hold; the list stays locked as the caller had it. The room made comes back in lpRoom.
EVENTLIST* MakeRoom(std::int16_t nTrack, EVENTLIST* lpList, LONG lMore, LONG* lpRoom) {
  const LONG lCapacity = std::min<LONG>(lpList->lCount + lMore, TrackLimit());
  *lpRoom = std::max<LONG>(0, std::min<LONG>(lMore, lCapacity - lpList->lCount));
  if (lCapacity <= lpList->lCapacity) return lpList;
  TRACK& stTrack = stTracks[nTrack];
  const HGLOBAL hOld = stTrack.hEvents;
  GlobalUnlock(hOld);
  const HGLOBAL hNew = GlobalReAlloc(hOld, ListBytes(lCapacity), GMEM_MOVEABLE);
  auto* lpGrown = hNew ? static_cast<EVENTLIST*>(GlobalLock(hNew)) : nullptr;
  if (!lpGrown) {
    *lpRoom = 0;
    return static_cast<EVENTLIST*>(GlobalLock(hOld));
  }
  stTrack.hEvents = hNew;
  stTrack.lpEvents = MakeFarPointer(hNew);
  lpGrown->lCapacity = lCapacity;
  return lpGrown;
}

// Merges the copies into the list from its back: each lands after every event of its time and
// before the end event, in their own order, as one insertion after another would place them.
// The next event to play stays the next one.
void MergeCopies(EVENTLIST* lpList, const EVENT* lpCopies, LONG lCopies) {
  EVENT* lpEvents = ListEvents(lpList);
  LONG i = lpList->lCount - 1, j = lCopies - 1, w = lpList->lCount + lCopies - 1;
  const LONG lOldPlay = lpList->lPlayIndex;
  LONG lNewPlay = lOldPlay + lCopies;  // every copy before the next event, until found behind it
  EVENT stEnd = lpEvents[i];
  for (const EVENT* p = lpCopies; p < lpCopies + lCopies; ++p)
    if (stEnd.lTime <= p->lTime) stEnd.lTime = stEnd.lOffTime = p->lTime == TIME_END ? TIME_END : p->lTime + 1;
  lpEvents[w--] = stEnd;
  --i;
  for (; j >= 0; --w) {
    if (i >= 0 && lpEvents[i].lTime > lpCopies[j].lTime) {
      if (i == lOldPlay) lNewPlay = w;
      lpEvents[w] = lpEvents[i--];
    } else {
      lpEvents[w] = lpCopies[j--];
    }
  }
  if (lOldPlay <= i) lNewPlay = lOldPlay;
  lpList->lCount += lCopies;
  lpList->lPlayIndex = lNewPlay;
  RaiseSongLength(static_cast<DWORD>(stEnd.lTime));
}

}  // namespace

std::int16_t TransposeByKey(std::int16_t nNote, std::int16_t nInterval, LONG lTime) {
  if (nNote < 0) {
    nKeyInForce = UsableKey(stSongHdr.nInitialKey);
    nNextRecord = 0;
    return 0;
  }
  FollowKeyChanges(lTime);
  const KEYSCALE& stKey = KeyScaleTable[nKeyInForce];
  const int v = std::clamp(nNote + nInterval, 0, 127);
  const int nStep = (v / 12) * 7 + stKey.cLetterOf[v % 12];
  if (nStep < 0) return 0;
  return static_cast<std::int16_t>(std::clamp((nStep / 7) * 12 + stKey.cPitchOf[nStep % 7], 0, 127));
}

void TransposeBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!lpList || lpList->lCount < 2) return;
  ResetKeyWalk();
  WalkRange(lFrom, lTo, lpList, [](EVENT& e) {
    if (IsKeyEvent(e)) e.cData1 = Transposed(e);
  });
  bSongChanged = 1;
}

HARMONIZED HarmonizeList(LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST* lpList) {
  if (!lpList || lpList->lCount < 2) return {lpList, true};
  ResetKeyWalk();
  std::vector<EVENT> stCopies;
  // At most one copy an event: reserved once, so that no growth copies what was gathered (only
  // the pages the copies fill are ever touched).
  stCopies.reserve(static_cast<std::size_t>(lpList->lCount));
  WalkRange(lFrom, lTo, lpList, [&](EVENT& e) {
    if (!IsKeyEvent(e)) return;
    EVENT stCopy = e;
    stCopy.cData1 = Transposed(e);
    stCopies.push_back(stCopy);
  });
  if (stCopies.empty()) return {lpList, true};
  LONG lRoom = 0;
  lpList = MakeRoom(nOwner, lpList, static_cast<LONG>(stCopies.size()), &lRoom);
  MergeCopies(lpList, stCopies.data(), lRoom);
  stTracks[nOwner].lEvents = lpList->lCount;
  // The copies that found no room are left out, as a full track ends a run of insertions.
  return {lpList, lRoom == static_cast<LONG>(stCopies.size())};
}

EVENTLIST* HarmonizeBlock(LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST* lpList) {
  const HARMONIZED stDone = HarmonizeList(lFrom, lTo, nOwner, lpList);
  if (!stDone.bAllCopied) ErrorBox(IDS_TRACKFULL);
  return stDone.lpList;
}

void RechannelBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!lpList || lpList->lCount < 2) return;
  const auto cChannel = static_cast<BYTE>(nEditValue & 0x0F);
  WalkRange(lFrom, lTo, lpList, [cChannel](EVENT& e) {
    if (e.cStatus < 0xF0 && e.cStatus >= 0x80) e.cStatus = static_cast<BYTE>((e.cStatus & 0xF0) | cChannel);
  });
  bSongChanged = 1;
}

void RemapBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!lpList || lpList->lCount < 2 || nRemapFrom == nRemapTo) return;
  const REMAPKIND stFrom = RemapKind(nRemapFrom), stTo = RemapKind(nRemapTo);
  WalkRange(lFrom, lTo, lpList, [stFrom, stTo](EVENT& e) {
    if ((e.cStatus & 0xF0) != stFrom.cClass || e.cStatus >= 0xF0) return;
    if (stFrom.cClass == 0xB0 && e.cData1 != stFrom.cController) return;
    Remap(e, stTo);
  });
  bSongChanged = 1;
}

void KeyMapBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList, const KEYMAP& stMap) {
  if (!lpList || lpList->lCount < 2) return;
  WalkRange(lFrom, lTo, lpList, [&stMap](EVENT& e) {
    if (!IsKeyEvent(e)) return;
    // An entry from a damaged file that names no note or no channel leaves that part alone.
    const KEYMAPENTRY& stEntry = stMap.stKeys[e.cData1 & 0x7F];
    if (stEntry.cChan < 16) e.cStatus = static_cast<BYTE>((e.cStatus & 0xF0) | stEntry.cChan);
    if (stEntry.cDestKey < 128) e.cData1 = stEntry.cDestKey;
  });
  bSongChanged = 1;
}
