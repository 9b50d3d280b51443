// The reader of the input rings: the manager writes each message as status, port, [4-byte tick
// time], data bytes, and the data of a system-exclusive message as bare bytes after its F0; the
// reader takes them back out one message at a time, moving only its own read index.
#include "record.h"

#include "playback.h"
#include "takes.h"

#include <program.h>

#include <win16/kernel.h>
#include <win16/user.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD DATA_HEADER = 8;  // a data block: capacity, length, then the bytes
constexpr LONG CAPTURE_STEP = 512;
constexpr BYTE PORT_ALL = 128;
constexpr WPARAM CMD_RECORD = 300;  // Record, Play, Stop, Rewind, Fast Forward follow it
constexpr int REMOTE_NOTES = 5;

// A system-exclusive message being captured, which lives across calls until the next status
// byte arrives; one per ring.
struct CAPTURE {
  HGLOBAL hData = 0;
  LONG lTime = 0;
  std::int16_t nPort = 0;
};
CAPTURE stMainCapture, stSecondCapture;

// ---- The ring, as its consumer sees it -----------------------------------------------------------
WORD WriteIndex(MIDIRING* lpRing) { return __atomic_load_n(&lpRing->wWrite, __ATOMIC_ACQUIRE); }
void ConsumeTo(MIDIRING* lpRing, WORD wRead) { __atomic_store_n(&lpRing->wRead, wRead, __ATOMIC_RELEASE); }
WORD After(const MIDIRING* lpRing, WORD wIndex) { return static_cast<WORD>((wIndex + 1) % lpRing->wSize); }
int Waiting(const MIDIRING* lpRing, WORD wRead, WORD wWrite) { return (wWrite - wRead + lpRing->wSize) % lpRing->wSize; }
BYTE ByteAt(MIDIRING* lpRing, WORD wIndex) { return RingData(lpRing)[wIndex]; }

// Data bytes that follow a status in the ring: -1 for the system messages, whose data runs up
// to the next status byte.
int DataCount(BYTE cStatus) {
  static constexpr int anCounts[8] = {2, 2, 2, 2, 1, 1, 2, -1};
  return anCounts[(cStatus >> 4) & 7];
}

// ---- Capture -------------------------------------------------------------------------------------
LONG BlockField(const BYTE* lpBlock, int nField) {
  LONG l;
  std::memcpy(&l, lpBlock + 4 * nField, 4);
  return l;
}
void SetBlockField(BYTE* lpBlock, int nField, LONG l) { std::memcpy(lpBlock + 4 * nField, &l, 4); }

void StartCapture(CAPTURE& stCapture, std::int16_t nPort, LONG lTime) {
  const bool bWanted = bRecording && (stSongHdr.cRecPort == PORT_ALL || stSongHdr.cRecPort == nPort) &&
                       FilterRecordEvent(EV_SYSEX, lTime);
  if (!bWanted) return;
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DATA_HEADER + CAPTURE_STEP + 1);
  auto* lpBlock = hData ? static_cast<BYTE*>(GlobalLock(hData)) : nullptr;
  if (!lpBlock) {
    if (hData) GlobalFree(hData);
    return;
  }
  SetBlockField(lpBlock, 0, CAPTURE_STEP);
  GlobalUnlock(hData);
  stCapture = CAPTURE{hData, lTime, nPort};
}

void DropCapture(CAPTURE& stCapture) {
  if (stCapture.hData) GlobalFree(stCapture.hData);
  stCapture = CAPTURE{};
}

// Appends a run of data bytes; a full block grows by a step, and a block that cannot grow drops
// the capture.
void AppendToCapture(CAPTURE& stCapture, MIDIRING* lpRing, WORD wFrom, WORD wTo) {
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(stCapture.hData));
  for (WORD w = wFrom; lpBlock && w != wTo; w = After(lpRing, w)) {
    LONG lCapacity = BlockField(lpBlock, 0);
    const LONG lLength = BlockField(lpBlock, 1);
    if (lLength >= lCapacity) {
      GlobalUnlock(stCapture.hData);
      lCapacity += CAPTURE_STEP;
      const bool bGrown = GlobalReAlloc(stCapture.hData, DATA_HEADER + lCapacity + 1, GMEM_MOVEABLE | GMEM_ZEROINIT) != 0;
      lpBlock = bGrown ? static_cast<BYTE*>(GlobalLock(stCapture.hData)) : nullptr;
      if (!lpBlock) break;
      SetBlockField(lpBlock, 0, lCapacity);
    }
    lpBlock[DATA_HEADER + lLength] = ByteAt(lpRing, w);
    SetBlockField(lpBlock, 1, lLength + 1);
  }
  if (lpBlock)
    GlobalUnlock(stCapture.hData);
  else
    DropCapture(stCapture);
}

// The captured message as an event; the block shrinks to its length. False when it cannot.
bool EndCapture(CAPTURE& stCapture, bool bMain, EVENT& stOut) {
  const HGLOBAL hData = stCapture.hData;
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hData));
  const LONG lLength = lpBlock ? BlockField(lpBlock, 1) : 0;
  const bool bRoomy = lpBlock && BlockField(lpBlock, 0) > lLength;
  if (lpBlock) GlobalUnlock(hData);
  bool bKept = lpBlock != nullptr;
  if (bRoomy) {
    bKept = GlobalReAlloc(hData, DATA_HEADER + lLength + 1, GMEM_MOVEABLE) != 0 && (lpBlock = static_cast<BYTE*>(GlobalLock(hData)));
    if (bKept) {
      SetBlockField(lpBlock, 0, lLength);
      GlobalUnlock(hData);
    }
  }
  if (!bKept) {
    DropCapture(stCapture);
    return false;
  }
  stOut = MakeEvent(EV_SYSEX, bMain ? stCapture.lTime : 0);
  SetEventData(stOut, hData);
  stCapture = CAPTURE{};
  return true;
}

// The record filter; system messages are decided by their kind alone.
bool PassesFilter(BYTE cStatus, LONG lTime, bool bPunchWindow) {
  const WORD wFilter = stSongHdr.wRecFilter;
  if (cStatus >= 0xF0) return !(wFilter & (cStatus == 0xF0 || cStatus == 0xF7 ? 0x40 : 0x80));
  static constexpr WORD awKinds[8] = {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0};
  if (wFilter & awKinds[(cStatus >> 4) & 7]) return false;
  if (!stSongHdr.cRecChannels[cStatus & 0x0F]) return false;
  const LONG lPunchIn = stSongHdr.lPunchIn, lPunchOut = stSongHdr.lPunchOut;
  return !bPunchWindow || !stSongHdr.bPunch || (lTime >= lPunchIn && lTime <= lPunchOut);
}

bool IsNoteOn(const EVENT& stEvent) { return (stEvent.cStatus & 0xF0) == 0x90 && stEvent.cData2 > 0; }

}  // namespace

std::int16_t ReadMIDIInput(EVENT* lpBuffer, BOOL16 bMain) {
  MIDIRING* lpRing = bMain ? lpMainIn : lpSecondIn;
  if (!lpRing || lpRing->wSize == 0) return -1;
  CAPTURE& stCapture = bMain ? stMainCapture : stSecondCapture;
  const int nTimeBytes = bMain ? 4 : 0;
  for (;;) {
    const WORD wWrite = WriteIndex(lpRing);
    const WORD wRead = lpRing->wRead;
    if (wRead == wWrite) return -1;
    const BYTE cFirst = ByteAt(lpRing, wRead);
    if (!(cFirst & 0x80)) {
      WORD wEnd = wRead;
      while (wEnd != wWrite && !(ByteAt(lpRing, wEnd) & 0x80)) wEnd = After(lpRing, wEnd);
      if (stCapture.hData) AppendToCapture(stCapture, lpRing, wRead, wEnd);
      ConsumeTo(lpRing, wEnd);
      continue;
    }
    if (stCapture.hData) {
      const std::int16_t nPort = stCapture.nPort;
      if (EndCapture(stCapture, bMain, *lpBuffer)) return nPort;
      continue;
    }
    const int nCount = DataCount(cFirst);
    if (Waiting(lpRing, wRead, wWrite) < 2 + nTimeBytes + std::max(nCount, 0)) return -1;  // not all written yet
    WORD w = After(lpRing, wRead);
    const std::int16_t nPort = ByteAt(lpRing, w);
    w = After(lpRing, w);
    DWORD dwTime = 0;
    for (int i = 0; i < nTimeBytes; ++i, w = After(lpRing, w)) dwTime |= static_cast<DWORD>(ByteAt(lpRing, w)) << (8 * i);
    BYTE abData[2] = {};
    for (int i = 0; i < nCount; ++i, w = After(lpRing, w)) abData[i] = ByteAt(lpRing, w);
    ConsumeTo(lpRing, w);
    if (nCount < 0) {
      if (cFirst == EV_SYSEX) StartCapture(stCapture, nPort, static_cast<LONG>(dwTime));
      continue;
    }
    *lpBuffer = MakeEvent(cFirst, static_cast<LONG>(dwTime), abData[0], abData[1]);
    if (IsNoteOn(*lpBuffer) && RemoteTransport(lpBuffer, nPort, bMain)) continue;
    return nPort;
  }
}

BOOL16 FilterRecordEvent(BYTE cStatus, LONG lTime) { return PassesFilter(cStatus, lTime, true); }

bool IsRecorded(const EVENT& stEvent, std::int16_t nPort) {
  if (stSongHdr.cRecPort != PORT_ALL && stSongHdr.cRecPort != nPort) return false;
  return PassesFilter(stEvent.cStatus, stEvent.lTime, !IsNoteOff(stEvent));
}

BOOL RemoteTransport(const EVENT* lpBuffer, std::int16_t nPort, BOOL16 bMain) {
  if (!bRemoteOn || nPort != nRemotePort || !IsNoteOn(*lpBuffer) || (lpBuffer->cStatus & 0x0F) != cRemoteChannel) return FALSE;
  for (int i = 0; i < REMOTE_NOTES; ++i) {
    if (nRemoteNotes[i] != lpBuffer->cData1) continue;
    // Posted: the command starts or stops the clock, which must not run inside this reader.
    if (!bMain && hFrameWnd) PostMessage(hFrameWnd, WM_COMMAND, CMD_RECORD + i, 0);
    return TRUE;
  }
  return FALSE;
}

void ForgetMainInput() {
  DropWaitingInput(lpMainIn);
  DropCapture(stMainCapture);
}

void DrainSecondInput() {
  EVENT stEvent;
  while (ReadMIDIInput(&stEvent, FALSE) >= 0) DropMessage(stEvent);
}
