/*
 * Checks the global and local heap calls by their answers: sizes, flags, lock counts, addresses
 * and failure results. The tests share no fixture; a heap test allocates the handles it works on.
 * The usual path is allocate, lock to get a pointer, unlock, then reallocate or free, with checks
 * between the steps. That order matters, because a locked block refuses to be freed or to grow,
 * and a pointer is good only until its unlocked block is reallocated.
 */
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(GlobalMemory, FlagsSizeAndLockCounts) {
  // GHND asks for moveable, zero-filled memory, so the first and last bytes must read 0. The odd
  // size shows that GlobalSize reports what was asked for and not a rounded figure.
  HGLOBAL mem = GlobalAlloc(GHND | GMEM_SHARE, 4111);
  ASSERT_NE(mem, 0);
  EXPECT_EQ(GlobalSize(mem), 4111u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[4110], 0);
  EXPECT_EQ(GlobalLock(mem), bytes);  // a locked block stays where it is
  // The low byte of the flags is the lock count, here 2. GMEM_SHARE comes back above it, while the
  // moveable and zero-fill bits of the request do not.
  EXPECT_EQ(GlobalFlags(mem), GMEM_SHARE | 2);
  // The answer tells whether the block is still locked: the count goes from 2 to 1 (true), then to
  // 0 (false), and stays there instead of wrapping.
  EXPECT_TRUE(GlobalUnlock(mem));
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_FALSE(GlobalUnlock(mem));  // unlocking an unlocked block changes nothing
  EXPECT_EQ(GlobalFlags(mem), GMEM_SHARE);
  // GlobalFree answers 0 for success and hands the handle back on failure, so the second free
  // below returns mem.
  EXPECT_EQ(GlobalFree(mem), 0);
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_EQ(GlobalFree(mem), mem);
}

TEST(GlobalMemory, ALockedBlockIsNotFreed) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(GlobalLock(mem), nullptr);
  // A refused free leaves the block whole, and the same call succeeds once the one lock is undone.
  EXPECT_EQ(GlobalFree(mem), mem);
  EXPECT_EQ(GlobalSize(mem), 16u);
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemory, AReusedHandleCarriesNoStaleLock) {
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 32);
  GlobalLock(first);
  GlobalLock(first);
  // Page locks are counted apart from ordinary locks: the two unlocks below are enough for the
  // free to succeed while this page lock is still held.
  GlobalPageLock(first);
  GlobalUnlock(first);
  GlobalUnlock(first);
  ASSERT_EQ(GlobalFree(first), 0);
  std::vector<HGLOBAL> others;
  HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 64);
  // The skipped handles are kept so that they can be freed later. The limit of 1000 ends the loop
  // if the old value never returns, and the assertion after it then fails.
  while (second != first && others.size() < 1000) {  // freed slots come back oldest first
    others.push_back(second);
    second = GlobalAlloc(GMEM_MOVEABLE, 64);
  }
  ASSERT_EQ(second, first);
  for (HGLOBAL other : others) GlobalFree(other);
  EXPECT_EQ(GlobalFlags(second) & 0xFF, 0u);
  EXPECT_EQ(GlobalPageUnlock(second), 0u);
  EXPECT_EQ(GlobalSize(second), 64u);
  EXPECT_EQ(GlobalFree(second), 0);
}

// A block locked again through this thread's memory of recent blocks: the handle of a freed
// block that names a new one must reach the new one.
TEST(GlobalMemory, LockingAgainReachesTheBlockTheHandleNamesNow) {
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 8);
  auto* old = static_cast<BYTE*>(GlobalLock(first));
  // The repeated lock is the one that can be answered from memory, so it is made before the free
  // to give a stale entry the chance to exist.
  ASSERT_EQ(GlobalLock(first), old);
  GlobalUnlock(first);
  GlobalUnlock(first);
  ASSERT_EQ(GlobalFree(first), 0);
  // The handle names nothing now, even though this thread locked it a moment ago.
  EXPECT_EQ(GlobalLock(first), nullptr);
  std::vector<HGLOBAL> others;
  HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 128);
  while (second != first && others.size() < 1000) {
    others.push_back(second);
    second = GlobalAlloc(GMEM_MOVEABLE, 128);
  }
  ASSERT_EQ(second, first);
  auto* now = static_cast<BYTE*>(GlobalLock(second));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(GlobalLock(second), now);
  now[127] = 1;  // the new block's storage, not the old one's
  // A lock answered from memory must be counted like any other, so the low byte is 2 and the
  // unlocks answer true at 1 and false at 0.
  EXPECT_EQ(GlobalFlags(second) & 0xFF, 2u);
  EXPECT_TRUE(GlobalUnlock(second));
  EXPECT_FALSE(GlobalUnlock(second));
  EXPECT_EQ(GlobalFree(second), 0);
  for (HGLOBAL other : others) GlobalFree(other);
}

TEST(GlobalMemory, PageLockCountsOnly) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 100);
  // Page lock and unlock answer the new count. At 0 a further unlock stays at 0, and the null
  // handle answers 0 as well.
  EXPECT_EQ(GlobalPageLock(mem), 1u);
  EXPECT_EQ(GlobalPageLock(mem), 2u);
  EXPECT_EQ(GlobalPageUnlock(mem), 1u);
  EXPECT_EQ(GlobalPageUnlock(mem), 0u);
  EXPECT_EQ(GlobalPageUnlock(mem), 0u);
  EXPECT_EQ(GlobalPageLock(0), 0u);
  GlobalFree(mem);
}

TEST(GlobalMemory, AnUnlockedMoveableBlockMovesOnReAllocation) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 8);
  auto* before = static_cast<char*>(GlobalLock(mem));
  std::memcpy(before, "ABCDEFGH", 8);
  GlobalUnlock(mem);
  // The handle survives the move and so do the first 8 bytes. GMEM_ZEROINIT covers the added part,
  // bytes 8 to 4095.
  ASSERT_EQ(GlobalReAlloc(mem, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  EXPECT_EQ(GlobalSize(mem), 4096u);
  auto* after = static_cast<char*>(GlobalLock(mem));
  EXPECT_NE(after, before);  // new storage, so a kept pointer is a stale one
  EXPECT_EQ(std::memcmp(after, "ABCDEFGH", 8), 0);
  EXPECT_EQ(after[8], 0);
  EXPECT_EQ(after[4095], 0);
  GlobalUnlock(mem);
  ASSERT_EQ(GlobalReAlloc(mem, 4, GMEM_MOVEABLE), mem);
  EXPECT_EQ(GlobalSize(mem), 4u);
  EXPECT_EQ(std::memcmp(GlobalLock(mem), "ABCD", 4), 0);
  GlobalUnlock(mem);
  GlobalFree(mem);
}

TEST(GlobalMemory, ALockedBlockNeverMoves) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 1024);
  auto* locked = static_cast<char*>(GlobalLock(mem));
  locked[0] = 'x';
  // The refusal is a 0 answer, and the block keeps its size and its lock.
  EXPECT_EQ(GlobalReAlloc(mem, 2048, GMEM_MOVEABLE), 0);  // growing would move it
  EXPECT_EQ(GlobalSize(mem), 1024u);
  ASSERT_EQ(GlobalReAlloc(mem, 512, GMEM_MOVEABLE), mem);  // shrinking stays in place
  // This takes a second lock, so two unlocks must come before the free.
  EXPECT_EQ(GlobalLock(mem), locked);
  EXPECT_EQ(locked[0], 'x');
  GlobalUnlock(mem);
  GlobalUnlock(mem);
  GlobalFree(mem);
}

TEST(GlobalMemory, AFixedBlockMovesOnlyWhenAllowed) {
  HGLOBAL mem = GlobalAlloc(GPTR, 10);
  // GPTR memory is fixed. Flags of 0 give no leave to move it, so growing from 10 to 20 fails;
  // GMEM_MOVEABLE in the next call gives that leave.
  EXPECT_EQ(GlobalReAlloc(mem, 20, 0), 0);
  EXPECT_EQ(GlobalReAlloc(mem, 20, GMEM_MOVEABLE), mem);
  EXPECT_EQ(GlobalSize(mem), 20u);
  GlobalFree(mem);
}

TEST(GlobalMemory, ModifyChangesOnlyTheFlags) {
  HGLOBAL mem = GlobalAlloc(GMEM_FIXED, 10);
  // With GMEM_MODIFY the size argument is ignored, so the 0 does not empty the block. The later
  // growth with flags 0 proves the change, as a fixed block would refuse it.
  ASSERT_EQ(GlobalReAlloc(mem, 0, GMEM_MODIFY | GMEM_MOVEABLE), mem);
  EXPECT_EQ(GlobalSize(mem), 10u);
  EXPECT_EQ(GlobalReAlloc(mem, 20, 0), mem);  // moveable now
  GlobalFree(mem);
}

TEST(GlobalMemory, FailedRequestsLeaveTheBlock) {
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x01000000), 0);  // beyond the 16 MB of a block
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  // Five bytes take the closing NUL along, which the string comparison below needs.
  std::memcpy(GlobalLock(mem), "keep", 5);
  GlobalUnlock(mem);
  // The old block outlives the failed call, so a caller must not overwrite its only handle with
  // the 0 answered here.
  EXPECT_EQ(GlobalReAlloc(mem, 0x01000000, GMEM_MOVEABLE), 0);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(mem)), "keep");
  GlobalUnlock(mem);
  GlobalFree(mem);
  EXPECT_EQ(GlobalReAlloc(0, 16, GMEM_MOVEABLE), 0);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(GlobalMemoryDeathTest, AStalePointerAfterReAllocationIsCaught) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 64);
  // Volatile keeps the compiler from dropping a write whose result is never read.
  auto* stale = static_cast<volatile char*>(GlobalLock(mem));
  GlobalUnlock(mem);
  GlobalReAlloc(mem, 128, GMEM_MOVEABLE);
  // The write runs in a child process, so the parent lives on to free the block.
  EXPECT_DEATH(stale[0] = 1, "heap-use-after-free");
  GlobalFree(mem);
}
#endif

// A far pointer's reach ends with its block, wherever the block moved or shrank to.
TEST(GlobalMemory, AnAddressReachesToItsBlocksEndOnly) {
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, 10);
  auto* lpBytes = static_cast<BYTE*>(GlobalLock(hBlock));
  // The count runs from the address to the end of the block: 10 at the start, 1 at the last byte,
  // and 40 - 30 = 10 after the growth.
  EXPECT_EQ(platform::BlockBytesFrom(lpBytes), 10u);
  EXPECT_EQ(platform::BlockBytesFrom(lpBytes + 9), 1u);
  GlobalUnlock(hBlock);
  ASSERT_EQ(GlobalReAlloc(hBlock, 40, GMEM_MOVEABLE), hBlock);
  // The pointer has to be fetched again, because the unlocked block may have new storage.
  lpBytes = static_cast<BYTE*>(GlobalLock(hBlock));
  EXPECT_EQ(platform::BlockBytesFrom(lpBytes + 30), 10u);
  GlobalUnlock(hBlock);
  const HLOCAL hLocal = LocalAlloc(LMEM_FIXED, 4);
  EXPECT_EQ(platform::BlockBytesFrom(LocalLock(hLocal)), 4u);
  LocalUnlock(hLocal);
  LocalFree(hLocal);
  BYTE abStack[4] = {};
  // A stack address belongs to no block, which is answered by no value rather than by 0.
  EXPECT_EQ(platform::BlockBytesFrom(abStack), std::nullopt);
  GlobalFree(hBlock);
}

TEST(LocalMemory, AllocLockFree) {
  HLOCAL mem = LocalAlloc(LHND, 40);
  ASSERT_NE(mem, 0);
  auto* bytes = static_cast<unsigned char*>(LocalLock(mem));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[39], 0);
  EXPECT_EQ(LocalFree(mem), mem);  // still locked
  // The single lock is undone, so the count reaches 0 and the answer is false, as for global
  // blocks.
  EXPECT_FALSE(LocalUnlock(mem));
  EXPECT_EQ(LocalFree(mem), 0);
  EXPECT_EQ(LocalLock(mem), nullptr);
}

TEST(WinFlags, Report386EnhancedMode) {
  // Comparing with the whole mask requires the three bits together; a test for nonzero would pass
  // with one.
  EXPECT_EQ(GetWinFlags() & (WF_ENHANCED | WF_PMODE | WF_CPU386), WF_ENHANCED | WF_PMODE | WF_CPU386);
  EXPECT_EQ(GetWinFlags() & WF_STANDARD, 0u);
}

}  // namespace
