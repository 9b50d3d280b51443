// Writing and checking the clipboard block.
#include "clipblock.h"

#include "blockreader.h"
#include "editing.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes in front of the payload in an event's data block; DataLength reads the payload length
// from the first four.
constexpr DWORD DATA_HEADER_SIZE = 8;

// Both ends of the range are included. Times are compared unsigned, so a negative event time
// counts as a very late one. Sizing and writing both select through this test, which keeps their
// results equal.
bool InCopy(const EVENT& e, const CLIPRANGE& r) {
  const auto dwTime = static_cast<DWORD>(e.lTime);
  return static_cast<DWORD>(r.lFrom) <= dwTime && dwTime <= static_cast<DWORD>(r.lTo) && (!r.bFilter || MatchEventFilter(e));
}

// The bytes of an event's data block that the clipboard carries: its first size field, within
// the block's real size; none for a missing block or one that cannot be locked.
DWORD DataLength(const EVENT& e, const BYTE** lplpBytes) {
  *lplpBytes = nullptr;
  const HGLOBAL hData = EventData(e);
  const DWORD dwSize = hData ? GlobalSize(hData) : 0;
  if (dwSize < DATA_HEADER_SIZE) return 0;
  auto* lpData = static_cast<const BYTE*>(GlobalLock(hData));
  if (!lpData) return 0;
  DWORD dwLength;
  std::memcpy(&dwLength, lpData, sizeof dwLength);
  // A length field larger than the block is cut to what is there: a 20-byte block that claims 100
  // yields 12. A non-null pointer leaves the block locked until ReleaseData.
  dwLength = std::min(dwLength, dwSize - DATA_HEADER_SIZE);
  *lplpBytes = lpData + DATA_HEADER_SIZE;
  return dwLength;
}

void ReleaseData(const EVENT& e, const BYTE* lpBytes) {
  if (lpBytes) GlobalUnlock(EventData(e));
}

// Channel messages other than note-offs, and the special kinds: what a list may hold besides
// its end event.
bool IsListEvent(BYTE cStatus) {
  return (cStatus >= 0x90 && cStatus < 0xF0) || HasEventData(cStatus) || cStatus == EV_SYMBOL;
}

}  // namespace

// Must count exactly what WriteClipSection writes, because the buffer is allocated from this sum
// and the writer checks no bound.
DWORD ClipSectionSize(const EVENTLIST* lpList, const CLIPRANGE& stRange) {
  DWORD dwSize = sizeof(LONG);
  if (!lpList) return dwSize;
  const EVENT* lpEvents = ListEvents(const_cast<EVENTLIST*>(lpList));
  // Stops one short of the count, so the list's end event is not copied.
  for (LONG i = 0; i + 1 < lpList->lCount; ++i) {
    const EVENT& e = lpEvents[i];
    if (!InCopy(e, stRange)) continue;
    dwSize += sizeof(EVENT);
    if (!HasEventData(e.cStatus)) continue;
    const BYTE* lpBytes;
    dwSize += sizeof(LONG) + DataLength(e, &lpBytes);
    ReleaseData(e, lpBytes);
  }
  return dwSize;
}

// Writes the count, then all events, then the data of the special ones in the same event order. No
// index links the two parts, so a reader pairs them by order alone.
DWORD WriteClipSection(BYTE* lpOut, const EVENTLIST* lpList, const CLIPRANGE& stRange) {
  BYTE* lpCount = lpOut;
  BYTE* lpNext = lpOut + sizeof(LONG);
  LONG lCount = 0;
  const EVENT* lpEvents = lpList ? ListEvents(const_cast<EVENTLIST*>(lpList)) : nullptr;
  const LONG lEnd = lpList ? lpList->lCount - 1 : 0;
  for (LONG i = 0; i < lEnd; ++i) {
    if (!InCopy(lpEvents[i], stRange)) continue;
    EVENT e = lpEvents[i];
    // Times become relative to the start of the range: with lFrom 480, an event at 600 is stored
    // at 120.
    e.lTime -= stRange.lFrom;
    e.lOffTime -= stRange.lFrom;
    // A memory handle means nothing to the program that pastes, so it is cleared in the copy; the
    // bytes follow in the second pass.
    if (HasEventData(e.cStatus)) SetEventData(e, 0);
    std::memcpy(lpNext, &e, sizeof e);
    lpNext += sizeof e;
    ++lCount;
  }
  for (LONG i = 0; i < lEnd; ++i) {
    const EVENT& e = lpEvents[i];
    if (!HasEventData(e.cStatus) || !InCopy(e, stRange)) continue;
    const BYTE* lpBytes;
    const DWORD dwLength = DataLength(e, &lpBytes);
    std::memcpy(lpNext, &dwLength, sizeof dwLength);
    if (dwLength) std::memcpy(lpNext + sizeof dwLength, lpBytes, dwLength);
    lpNext += sizeof dwLength + dwLength;
    ReleaseData(e, lpBytes);
  }
  std::memcpy(lpCount, &lCount, sizeof lCount);
  return static_cast<DWORD>(lpNext - lpOut);
}

// The sections point into lpBlock, so the block must stay locked while they are used. After FALSE,
// stSections may still hold the sections that passed before the failure.
BOOL ParseClipBlock(const BYTE* lpBlock, DWORD dwSize, LONG* lpSpan, std::vector<CLIPSECTION>& stSections) {
  stSections.clear();
  BlockReader stReader(lpBlock, dwSize);
  std::int16_t nSections;
  if (!stReader.ReadValue(*lpSpan) || !stReader.ReadValue(nSections) || nSections < 0) return FALSE;
  for (std::int16_t n = 0; n < nSections; ++n) {
    CLIPSECTION stSection{};
    // With the whole event array known to fit, the reads in the loop below cannot fail.
    if (!stReader.ReadValue(stSection.lCount) || !stReader.Holds(stSection.lCount, sizeof(EVENT))) return FALSE;
    stSection.lpEvents = stReader.Here();
    LONG lSpecials = 0;
    for (LONG i = 0; i < stSection.lCount; ++i) {
      EVENT e;
      stReader.Read(&e, sizeof e);
      if (!IsListEvent(e.cStatus)) return FALSE;
      if (HasEventData(e.cStatus)) ++lSpecials;
    }
    stSection.lpData = stReader.Here();
    for (LONG i = 0; i < lSpecials; ++i) {
      LONG lLength;
      // Holds also refuses a negative length, so the cast in the skip below is exact.
      if (!stReader.ReadValue(lLength) || !stReader.Holds(lLength, 1)) return FALSE;
      stReader.Skip(static_cast<DWORD>(lLength));
    }
    stSection.dwDataBytes = static_cast<DWORD>(stReader.Here() - stSection.lpData);
    stSections.push_back(stSection);
  }
  // Bytes left after the last section are accepted, which matters because GlobalSize may report
  // more than was asked for.
  return TRUE;
}
