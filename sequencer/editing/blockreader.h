// A reader over a memory block of known size that cannot pass its end: every count taken from
// the block is checked against what remains before it is used.
#pragma once

#include <win16/types.h>

#include <cstring>

class BlockReader {
 public:
  BlockReader(const BYTE* lpBytes, DWORD dwSize) : lpNext(lpBytes), dwLeft(lpBytes ? dwSize : 0) {}

  bool Read(void* lpDest, DWORD dwBytes) {
    if (dwBytes > dwLeft) return false;
    std::memcpy(lpDest, lpNext, dwBytes);
    return Skip(dwBytes);
  }
  template <class T>
  bool ReadValue(T& value) {
    return Read(&value, sizeof value);
  }
  bool Skip(DWORD dwBytes) {
    if (dwBytes > dwLeft) return false;
    lpNext += dwBytes;
    dwLeft -= dwBytes;
    return true;
  }
  // True when nCount records of dwSize bytes each can still follow.
  bool Holds(LONG lCount, DWORD dwSize) const {
    return lCount >= 0 && static_cast<unsigned long long>(lCount) * dwSize <= dwLeft;
  }
  const BYTE* Here() const { return lpNext; }
  DWORD Remaining() const { return dwLeft; }

 private:
  const BYTE* lpNext;
  DWORD dwLeft;
};
