// The text of an event's data block: two 32-bit fields (capacity, length), then the text.
#include "eventlist.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD TEXT_OFFSET = 8;

// The first field, trusted only as far as the block really reaches.
LONG TextBytes(const BYTE* lpBlock, DWORD dwBlockSize) {
  if (dwBlockSize < sizeof(LONG)) return 0;
  LONG lField;
  std::memcpy(&lField, lpBlock, sizeof lField);
  const LONG lInBlock = dwBlockSize > TEXT_OFFSET ? static_cast<LONG>(dwBlockSize - TEXT_OFFSET) : 0;
  return std::clamp<LONG>(lField, 0, lInBlock);
}

}  // namespace

std::int16_t GetEventText(HGLOBAL hData, char* szBuffer, std::int16_t nSize) {
  if (!hData || !szBuffer || nSize < 1) return 0;
  const auto* lpBlock = static_cast<const BYTE*>(GlobalLock(hData));
  if (!lpBlock) return 0;
  const LONG lCopy = std::min<LONG>(TextBytes(lpBlock, GlobalSize(hData)), nSize - 1);
  std::memcpy(szBuffer, lpBlock + TEXT_OFFSET, static_cast<std::size_t>(lCopy));
  szBuffer[lCopy] = '\0';
  GlobalUnlock(hData);
  return 1;
}
