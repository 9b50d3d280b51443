/*
 * Keeps the conductor's records as a packed array behind a header in one movable global block,
 * whose handle lives in stSongHdr.hConductor. The constructor locks the block and the destructor
 * unlocks it; in between, callers check Exists before anything else, as the other methods use the
 * header unchecked. An insertion is MakeRoom, then InsertInOrder, and record references taken
 * before MakeRoom may be stale after it.
 */
#include "condblock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WORD FIRST_CAPACITY = 140;
constexpr WORD GROWTH = 70;
// Has to pay for the header as well: the first block is 140 + 15 = 155 bytes in all.
constexpr WORD SLACK = 15;  // allocated beyond the capacity

HGLOBAL CreateConductor() {
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, FIRST_CAPACITY + SLACK);
  auto* lpHeader = hBlock ? static_cast<CONDHEADER*>(GlobalLock(hBlock)) : nullptr;
  if (!lpHeader) {
    if (hBlock) GlobalFree(hBlock);
    return 0;
  }
  lpHeader->wSize = FIRST_CAPACITY;
  lpHeader->wUsed = sizeof(CONDEVENT);
  *reinterpret_cast<CONDEVENT*>(lpHeader + 1) = CONDEVENT{CT_END, stSongHdr.lSongLength, 0};
  GlobalUnlock(hBlock);
  return hBlock;
}

}  // namespace

std::int16_t BeatLengthOf(std::int16_t nBeatUnit) {
  // A whole note is 1920 ticks: unit 4 gives 480, unit 8 gives 240. A refused unit counts as 4.
  return static_cast<std::int16_t>(IsUsableMeter(1, nBeatUnit, 1) ? 1920 / nBeatUnit : 480);
}

ConductorBlock::ConductorBlock(bool bCreate) {
  if (!stSongHdr.hConductor && bCreate) stSongHdr.hConductor = CreateConductor();
  hBlock = stSongHdr.hConductor;
  if (hBlock) Lock();
}

ConductorBlock::~ConductorBlock() {
  if (lpHeader) GlobalUnlock(hBlock);
}

// A block read from a file may claim more than it holds: the counts are kept within its size,
// and a block without its end record gets one.
bool ConductorBlock::Lock() {
  lpHeader = static_cast<CONDHEADER*>(GlobalLock(hBlock));
  if (!lpHeader) return false;
  const WORD wRoom = RealCapacity();
  lpHeader->wSize = std::min(lpHeader->wSize, wRoom);
  // Dividing and multiplying again drops a partial record at the end.
  lpHeader->wUsed = static_cast<WORD>(std::min(lpHeader->wUsed, lpHeader->wSize) / sizeof(CONDEVENT) * sizeof(CONDEVENT));
  if (Count() == 0 && lpHeader->wSize >= sizeof(CONDEVENT)) {
    Records()[0] = CONDEVENT{CT_END, stSongHdr.lSongLength, 0};
    lpHeader->wUsed = sizeof(CONDEVENT);
  }
  // Too small for even one record: the block counts as missing. So Count is at least 1 after a
  // successful lock, and Last is valid.
  if (Count() == 0) {
    GlobalUnlock(hBlock);
    lpHeader = nullptr;
  }
  return lpHeader != nullptr;
}

WORD ConductorBlock::RealCapacity() const {
  const DWORD dwSize = GlobalSize(hBlock);
  // The comparison keeps the unsigned subtraction from wrapping; the cap makes the result fit a
  // WORD.
  return static_cast<WORD>(dwSize > sizeof(CONDHEADER) ? std::min<DWORD>(dwSize - sizeof(CONDHEADER), 0xFFFF) : 0);
}

bool ConductorBlock::MakeRoom(WORD wNeeded) {
  // One step is added without a second check, so wNeeded has to stay within GROWTH.
  if (lpHeader->wSize - lpHeader->wUsed > wNeeded) return true;
  const WORD wCapacity = static_cast<WORD>(lpHeader->wSize + GROWTH);
  if (wCapacity > CONDUCTOR_LIMIT) return false;
  // A locked block can't be moved, so the lock is given up for the reallocation.
  GlobalUnlock(hBlock);
  lpHeader = nullptr;
  const HGLOBAL hGrown = GlobalReAlloc(hBlock, static_cast<DWORD>(wCapacity) + SLACK, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (hGrown) stSongHdr.hConductor = hBlock = hGrown;
  // After a failed reallocation the old block is intact and gets locked again, so the object stays
  // usable though the answer is false.
  if (!Lock() || !hGrown) return false;
  lpHeader->wSize = wCapacity;
  return true;
}

void ConductorBlock::InsertInOrder(const CONDEVENT& stRecord) {
  // Searching from the end puts equal times in order of arrival: 480 into 0, 480, 960 lands at
  // index 2.
  int n = Count();
  while (n > 0 && Records()[n - 1].lTime > stRecord.lTime) --n;
  std::memmove(&Records()[n + 1], &Records()[n], (Count() - n) * sizeof(CONDEVENT));
  Records()[n] = stRecord;
  lpHeader->wUsed = static_cast<WORD>(lpHeader->wUsed + sizeof(CONDEVENT));
}

void ConductorBlock::Remove(int nIndex) {
  std::memmove(&Records()[nIndex], &Records()[nIndex + 1], (Count() - nIndex - 1) * sizeof(CONDEVENT));
  lpHeader->wUsed = static_cast<WORD>(lpHeader->wUsed - sizeof(CONDEVENT));
}

void ConductorBlock::Squeeze() {
  int nKept = 0;
  // Compacts in place and keeps the order; nKept never passes n, so no unread record is
  // overwritten.
  for (int n = 0; n < Count(); ++n)
    if (Records()[n].cType != CT_DELETED) Records()[nKept++] = Records()[n];
  lpHeader->wUsed = static_cast<WORD>(nKept * sizeof(CONDEVENT));
}
