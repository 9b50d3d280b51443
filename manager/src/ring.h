// Index access to rings shared with programs and interrupt time: the producer publishes wWrite
// after the bytes, the consumer publishes wRead after taking them.
#pragma once

#include <linkora.h>

#include <atomic>

inline WORD LoadIndex(WORD& wIndex) {
  return std::atomic_ref<WORD>(wIndex).load(std::memory_order_acquire);
}

inline void PublishIndex(WORD& wIndex, WORD wValue) {
  std::atomic_ref<WORD>(wIndex).store(wValue, std::memory_order_release);
}

// Publishes only when the index still holds wExpected.
inline bool PublishIndexIf(WORD& wIndex, WORD wExpected, WORD wValue) {
  return std::atomic_ref<WORD>(wIndex).compare_exchange_strong(wExpected, wValue,
                                                               std::memory_order_acq_rel);
}

inline WORD NextIndex(const MIDIRING* lpRing, WORD wIndex) {
  WORD wNext = static_cast<WORD>(wIndex + 1);
  return wNext >= lpRing->wSize ? 0 : wNext;
}

inline BYTE RingByte(MIDIRING* lpRing, WORD wIndex) { return RingData(lpRing)[wIndex]; }

// A read index at or beyond the capacity counts as 0 and is written back so.
inline WORD ValidReadIndex(MIDIRING* lpRing) {
  WORD wRead = LoadIndex(lpRing->wRead);
  if (wRead >= lpRing->wSize) {
    PublishIndex(lpRing->wRead, 0);
    return 0;
  }
  return wRead;
}

inline WORD RingFreeRoom(const MIDIRING* lpRing, WORD wWrite, WORD wRead) {
  if (wWrite < wRead) return static_cast<WORD>(wRead - wWrite);
  if (wWrite > wRead) return static_cast<WORD>(lpRing->wSize - wWrite + wRead);
  return lpRing->wSize;
}

inline bool IsStatus(BYTE c) { return (c & 0x80) != 0; }
