// Tasks and interrupt-time threads share the kernel's tables.
#include <win16/kernel.h>

#include "test_home.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 300;

// Takes a plain function pointer, so the test bodies cannot capture and reach their handles
// through statics. A failed ASSERT in a body ends only that thread's work, and the join still
// waits for all of them.
void RunTogether(void (*body)(int)) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (auto& thread : threads) thread.join();
}

// Each thread works on a block of its own, where a mix-up of handles would show as a wrong number,
// and also locks one block common to all.
TEST(KernelConcurrency, MemoryFromManyThreads) {
  HGLOBAL shared = GlobalAlloc(GHND | GMEM_SHARE, 64);
  static HGLOBAL sharedBlock;
  sharedBlock = shared;
  RunTogether([](int t) {
    for (int round = 0; round < kRounds; ++round) {
      HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
      ASSERT_NE(mem, 0);
      auto* bytes = static_cast<int*>(GlobalLock(mem));
      bytes[0] = t;
      GlobalUnlock(mem);
      // Growing a movable block must keep its handle and contents; the address may change, so it
      // is locked afresh below.
      ASSERT_EQ(GlobalReAlloc(mem, 256, GMEM_MOVEABLE), mem);
      EXPECT_EQ(*static_cast<int*>(GlobalLock(mem)), t);
      GlobalUnlock(mem);
      EXPECT_EQ(GlobalFree(mem), 0);
      GlobalLock(sharedBlock);
      GlobalPageLock(sharedBlock);
      GlobalPageUnlock(sharedBlock);
      GlobalUnlock(sharedBlock);
    }
  });
  // The low byte of the flags is the lock count. It is back at 0 only if no lock or unlock of any
  // thread was lost.
  EXPECT_EQ(GlobalFlags(shared) & 0xFF, 0u);
  EXPECT_EQ(GlobalFree(shared), 0);
}

// Locks taken again on a locked block (no mutex) meet unlocks to zero and moves of the block
// (under its mutex): no lock is lost, and no address handed out is stale while it is locked.
TEST(KernelConcurrency, LockingALockedBlockAgainWhileItMoves) {
  static HGLOBAL moving;
  moving = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  ASSERT_NE(moving, 0);
  RunTogether([](int t) {
    for (int round = 0; round < kRounds * 10; ++round) {
      // The size alternates between 64 and 128 bytes. The result is not checked, because other
      // threads may hold the block at that moment.
      if (t == 0) {  // moves it whenever nobody holds it
        GlobalReAlloc(moving, 64 + DWORD(round % 2) * 64, GMEM_MOVEABLE);
        continue;
      }
      auto* outer = static_cast<BYTE*>(GlobalLock(moving));
      ASSERT_NE(outer, nullptr);
      auto* inner = static_cast<BYTE*>(GlobalLock(moving));
      // The outer lock pins the block, so a second lock must give the same address.
      EXPECT_EQ(inner, outer);
      inner[t] = BYTE(round);  // a byte of each thread's own
      // This thread still holds its outer lock, so the count cannot have reached zero. The write
      // after it goes through the first address, which must still be valid.
      EXPECT_TRUE(GlobalUnlock(moving));
      outer[kThreads + t] = BYTE(round);
      GlobalUnlock(moving);
    }
  });
  EXPECT_EQ(GlobalFlags(moving) & 0xFF, 0u);
  EXPECT_EQ(GlobalFree(moving), 0);
}

TEST(KernelConcurrency, SettingsWritesFromManyThreadsAllLand) {
  TestHome();
  // A null key deletes the whole section, so keys left by an earlier run cannot make the checks
  // pass.
  WritePrivateProfileString("Threads", nullptr, nullptr, "THREADS.INI");
  RunTogether([](int t) {
    for (int round = 0; round < 20; ++round) {
      std::string key = "T" + std::to_string(t) + "R" + std::to_string(round);
      ASSERT_TRUE(WritePrivateProfileString("Threads", key.c_str(), "1", "THREADS.INI"));
      EXPECT_EQ(GetPrivateProfileInt("Threads", key.c_str(), 0, "THREADS.INI"), 1u);
    }
  });
  // Reading all 120 keys again after the join finds updates lost later: a writer that replaced the
  // file from an old reading would drop keys its rivals had already checked.
  for (int t = 0; t < kThreads; ++t)
    for (int round = 0; round < 20; ++round) {
      std::string key = "T" + std::to_string(t) + "R" + std::to_string(round);
      EXPECT_EQ(GetPrivateProfileInt("Threads", key.c_str(), 0, "THREADS.INI"), 1u) << key;
    }
}

// Loads and frees overlap, so the module's use count keeps rising and falling and may reach zero
// between rounds. The procedure is therefore looked up again after each load.
TEST(KernelConcurrency, ModulesFromManyThreads) {
  TestHome();
  RunTogether([](int) {
    for (int round = 0; round < 30; ++round) {
      HINSTANCE module = LoadLibrary("KTESTMOD.DLL");
      // LoadLibrary reports failure with values below 32.
      ASSERT_GE(module, 32);
      using SumProc = int (*)(int, int);
      auto sum = reinterpret_cast<SumProc>(GetProcAddress(module, "ktestsum"));
      ASSERT_NE(sum, nullptr);
      EXPECT_EQ(sum(1, 2), 3);
      FreeLibrary(module);
    }
  });
  // With each load matched by a free, the module must be gone.
  EXPECT_EQ(GetModuleHandle("KTESTMOD"), 0);
}

}  // namespace
