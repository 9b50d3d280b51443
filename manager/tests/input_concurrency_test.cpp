// Two inputs of one driver delivering at the same time into one connection's ring.
#include "fixture.h"

#include <win16/hardware.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

using InputConcurrencyTest = ManagerTest;

constexpr int NOTES = 3000;

void PlayNotes(INT16 nInput) {
  for (int i = 0; i < NOTES; ++i) {
    STOREINBYTES(0x90, nInput);
    STOREINBYTES(static_cast<INT16>(i % 128), nInput);
    STOREINBYTES(nInput, nInput);
  }
}

// Runs fn(a) and fn(b) on two threads at once.
template <class FN, class ARG>
void RunTogether(FN fn, ARG a, ARG b) {
  std::thread stFirst(fn, a);
  std::thread stSecond(fn, b);
  stFirst.join();
  stSecond.join();
}

TEST_F(InputConcurrencyTest, TwoInputsNeverInterleaveTheirEvents) {
  InstallFakeInputs(2);
  TestRing stIn(2 * NOTES * 4 + 16);
  Open(OM_IMMEDIATE, &stIn, nullptr, 0);
  RunTogether(PlayNotes, INT16{0}, INT16{1});
  const std::vector<BYTE> ab = stIn.Written();
  ASSERT_EQ(ab.size(), 2u * NOTES * 4);
  int anNext[2] = {0, 0};
  for (std::size_t i = 0; i < ab.size(); i += 4) {
    ASSERT_EQ(ab[i], 0x90) << i;
    const int nInput = ab[i + 1];
    ASSERT_LT(nInput, 2) << i;
    ASSERT_EQ(ab[i + 2], anNext[nInput]++ % 128) << i;
    ASSERT_EQ(ab[i + 3], nInput) << i;
  }
}

// A delivery that finds the ring full reports the overrun while another delivery, made with
// interrupts disabled, waits for the same ring: both must finish.
TEST_F(InputConcurrencyTest, DeliveriesIntoAFullRingNeverDeadlock) {
  InstallFakeInputs(2);
  TestRing stIn(8);
  Open(OM_IMMEDIATE, &stIn, nullptr, 0);
  std::atomic<int> nDone = 0;
  std::thread stPlain([&] {
    PlayNotes(0);
    ++nDone;
  });
  std::thread stDisabled([&] {
    for (int i = 0; i < NOTES; ++i) {
      _disable();
      for (INT16 nByte : {0x90, i % 128, 1}) STOREINBYTES(nByte, 1);
      _enable();
    }
    ++nDone;
  });
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (nDone < 2 && std::chrono::steady_clock::now() < tEnd) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (nDone < 2) {
    std::fprintf(stderr, "deliveries deadlocked\n");
    std::_Exit(1);  // the threads cannot be joined
  }
  stPlain.join();
  stDisabled.join();
  EXPECT_EQ(nLastError, 1);  // input overrun
}

// Two threads storing into one connection: every message lands exactly once.
TEST_F(InputConcurrencyTest, StoresFromTwoThreadsNeitherLoseNorDuplicate) {
  InstallFakeInputs(1);
  TestRing stOut(2 * NOTES * 4 + 16);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut, 0);
  auto Store = [nId](BYTE cStatus) {
    for (int i = 0; i < NOTES; ++i) {
      const BYTE abNote[3] = {cStatus, static_cast<BYTE>(i % 128), static_cast<BYTE>(i / 128)};
      while (STOREMIDIOUT(nId, abNote, 0) == 0) std::this_thread::yield();
    }
  };
  RunTogether(Store, BYTE{0x90}, BYTE{0x91});
  const std::vector<BYTE> ab = stOut.Written();
  ASSERT_EQ(ab.size(), 2u * NOTES * 4);
  std::set<std::pair<int, int>> stSeen;
  for (std::size_t i = 0; i < ab.size(); i += 4) stSeen.insert({ab[i], ab[i + 2] + 128 * ab[i + 3]});
  EXPECT_EQ(stSeen.size(), 2u * NOTES);
}

// Two threads taking from one connection's input ring: every event comes out exactly once.
TEST_F(InputConcurrencyTest, TakesFromTwoThreadsNeitherLoseNorDuplicate) {
  InstallFakeInputs(1);
  TestRing stIn(NOTES * 4 + 16);
  const INT16 nId = Open(OM_IMMEDIATE, &stIn, nullptr, 0);
  for (int i = 0; i < NOTES; ++i)
    for (BYTE c : {BYTE{0x90}, BYTE{0}, static_cast<BYTE>(i % 128), static_cast<BYTE>(i / 128)}) stIn.Data()[stIn->wWrite++] = c;
  std::vector<int> anTaken[2];
  auto Take = [&](int nThread) {
    BYTE abEvent[4];
    while (GETMIDIMESSAGEIN(nId, abEvent, sizeof abEvent) == 4) anTaken[nThread].push_back(abEvent[2] + 128 * abEvent[3]);
  };
  RunTogether(Take, 0, 1);
  std::set<int> stSeen(anTaken[0].begin(), anTaken[0].end());
  stSeen.insert(anTaken[1].begin(), anTaken[1].end());
  EXPECT_EQ(anTaken[0].size() + anTaken[1].size(), static_cast<size_t>(NOTES));
  EXPECT_EQ(stSeen.size(), static_cast<size_t>(NOTES));
}

}  // namespace
