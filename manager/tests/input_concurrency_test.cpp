// Two inputs of one driver delivering at the same time into one connection's ring.
#include "fixture.h"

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

TEST_F(InputConcurrencyTest, TwoInputsNeverInterleaveTheirEvents) {
  InstallFakeInputs(2);
  TestRing stIn(2 * NOTES * 4 + 16);
  Open(OM_IMMEDIATE, &stIn, nullptr, 0);
  std::thread stFirst(PlayNotes, 0);
  std::thread stSecond(PlayNotes, 1);
  stFirst.join();
  stSecond.join();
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

}  // namespace
