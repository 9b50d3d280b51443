// The ring exports: storing into output rings, taking events out of input rings.
#include "manager.h"
#include "ring.h"

#include <win16/kernel.h>

#include <atomic>
#include <limits>
#include <optional>
#include <thread>

namespace {

// Stores into one connection's output ring take turns, whichever threads make them, and so do
// takes from its input ring; a turn waits for nothing while it is held, so the wait always ends.
std::atomic_flag afStoreBusy[MAX_APPS];
std::atomic_flag afTakeBusy[MAX_APPS];

class RingTurn {
 public:
  explicit RingTurn(std::atomic_flag& afBusy) : afBusy_(afBusy) {
    while (afBusy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~RingTurn() { afBusy_.clear(std::memory_order_release); }
  RingTurn(const RingTurn&) = delete;
  RingTurn& operator=(const RingTurn&) = delete;

 private:
  std::atomic_flag& afBusy_;
};

// Writes bytes from wWrite on, wrapping; returns the index after them.
WORD PutBytes(MIDIRING* lpRing, WORD wWrite, const BYTE* lpBytes, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    RingData(lpRing)[wWrite] = lpBytes[i];
    wWrite = NextIndex(lpRing, wWrite);
  }
  return wWrite;
}

// Data bytes from lpData up to the first status byte, while more than one byte stays free and
// the caller's block has bytes left.
int CopyDataBytes(MIDIRING* lpRing, WORD& wWrite, const BYTE* lpData, int nFree, long lReadable,
                  bool& bEnded) {
  int nCopied = 0;
  bEnded = false;
  while (nFree > 1 && nCopied < lReadable) {
    if (IsStatus(lpData[nCopied])) {
      bEnded = true;
      break;
    }
    RingData(lpRing)[wWrite] = lpData[nCopied];
    wWrite = NextIndex(lpRing, wWrite);
    ++nCopied;
    --nFree;
  }
  return nCopied;
}

// How far the caller's message may be read: to the end of its block when it lies in one; else
// the message itself marks its end.
long ReadableBytes(const BYTE* lpMessage) {
  const std::optional<DWORD> dwBytes = platform::BlockBytesFrom(lpMessage);
  return dwBytes ? static_cast<long>(*dwBytes) : std::numeric_limits<long>::max();
}

}  // namespace

int SystemDataLength(BYTE cStatus) {
  if (cStatus == 0xF1 || cStatus == 0xF3) return 1;
  return cStatus == 0xF2 ? 2 : 0;
}

int DataLength(BYTE cStatus) {
  static constexpr int anLength[8] = {2, 2, 2, 2, 1, 1, 2, -1};
  return anLength[(cStatus >> 4) & 7];
}

INT16 StoreMidiOut(APPSLOT& stApp, const BYTE* lpMessage, INT16 nPort) {
  MIDIRING* lpRing = stApp.lpOutRing;
  if (!lpRing || lpRing->wSize == 0) return 0;
  RingTurn stTurn(afStoreBusy[&stApp - stApps]);
  const bool bTimed = IsTimedMode(stApp.bMode);
  const int nStamp = bTimed ? 4 : 0;
  const WORD wStart = LoadIndex(lpRing->wWrite);
  const WORD wRead = LoadIndex(lpRing->wRead);
  const int nFree = RingFreeRoom(lpRing, wStart, wRead);
  const BYTE c = lpMessage[0];
  WORD wWrite = wStart;
  int nConsumed;
  bool bEnded = false;
  if (!IsStatus(c)) {
    // Continuation data of system exclusive: bare bytes for the port of the last event.
    if (nFree < 2) return 0;
    nConsumed = CopyDataBytes(lpRing, wWrite, lpMessage, nFree, ReadableBytes(lpMessage), bEnded);
  } else {
    const int d = DataLength(c);
    const int nNeeded = d + (bTimed ? 7 : 3);  // a variable message counts d as -1
    if (nNeeded + 1 > nFree) return 0;
    wWrite = PutBytes(lpRing, wWrite, &c, 1);
    if (c == MIDI_ENDMARK) {
      nConsumed = 1;
    } else {
      const BYTE cPort = static_cast<BYTE>(nPort);
      wWrite = PutBytes(lpRing, wWrite, &cPort, 1);
      const int nHeader = nStamp + (d > 0 ? d : 0);
      wWrite = PutBytes(lpRing, wWrite, lpMessage + 1, nHeader);
      nConsumed = 1 + nHeader;
      if (c == 0xF0) {
        nConsumed += CopyDataBytes(lpRing, wWrite, lpMessage + nConsumed, nFree - 2 - nStamp,
                                   ReadableBytes(lpMessage) - nConsumed, bEnded);
      } else if (d < 0) {
        // Other system messages carry their fixed data; nothing after them is read.
        const int nData = SystemDataLength(c);
        if (nNeeded + nData + 1 > nFree) return 0;
        wWrite = PutBytes(lpRing, wWrite, lpMessage + nConsumed, nData);
        nConsumed += nData;
      }
    }
  }
  if (bEnded) ++nConsumed;
  // A store that raced with another into the same ring is refused: its bytes are not exposed.
  if (!PublishIndexIf(lpRing->wWrite, wStart, wWrite)) return 0;
  return static_cast<INT16>(nConsumed);
}

namespace {

// Data bytes from wIndex up to the next status byte or the write index.
int CountDataBytes(MIDIRING* lpRing, WORD wIndex, WORD wWrite) {
  int nCount = 0;
  while (wIndex != wWrite && !IsStatus(RingByte(lpRing, wIndex))) {
    ++nCount;
    wIndex = NextIndex(lpRing, wIndex);
  }
  return nCount;
}

WORD Advance(const MIDIRING* lpRing, WORD wIndex, int nSteps) {
  return static_cast<WORD>((wIndex + nSteps) % lpRing->wSize);
}

}  // namespace

INT16 MessageInLength(APPSLOT& stApp) {
  MIDIRING* lpRing = stApp.lpInRing;
  if (!lpRing || lpRing->wSize == 0) return 0;
  const WORD wWrite = LoadIndex(lpRing->wWrite);
  const WORD wRead = ValidReadIndex(lpRing);
  if (wRead == wWrite) return 0;
  const BYTE c = RingByte(lpRing, wRead);
  if (!IsStatus(c)) return static_cast<INT16>(CountDataBytes(lpRing, wRead, wWrite));
  const int nStamp = IsTimedMode(stApp.bMode) ? 4 : 0;
  const int d = DataLength(c);
  if (d >= 0) return static_cast<INT16>(2 + d + nStamp);
  const WORD wData = Advance(lpRing, wRead, 2 + nStamp);
  return static_cast<INT16>(2 + nStamp + CountDataBytes(lpRing, wData, wWrite));
}

INT16 TakeMessageIn(APPSLOT& stApp, BYTE* lpDest, INT16 nSize) {
  RingTurn stTurn(afTakeBusy[&stApp - stApps]);
  const INT16 nLength = MessageInLength(stApp);
  if (nLength == 0) return 0;
  MIDIRING* lpRing = stApp.lpInRing;
  const WORD wWrite = LoadIndex(lpRing->wWrite);
  WORD wRead = LoadIndex(lpRing->wRead);
  INT16 nCopied = 0;
  while (nCopied < nLength && nCopied < nSize && wRead != wWrite) {
    lpDest[nCopied++] = RingByte(lpRing, wRead);
    wRead = NextIndex(lpRing, wRead);
  }
  PublishIndex(lpRing->wRead, wRead);
  return nCopied;
}

INT16 RingFill(const MIDIRING* lpRing) {
  if (lpRing->wSize == 0) return 0;
  MIDIRING* lpMutable = const_cast<MIDIRING*>(lpRing);
  const WORD wWrite = LoadIndex(lpMutable->wWrite);
  const WORD wRead = LoadIndex(lpMutable->wRead);
  return static_cast<INT16>((wWrite + lpRing->wSize - wRead) % lpRing->wSize);
}
