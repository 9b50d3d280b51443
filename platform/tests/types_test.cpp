/*
 * Checks that packing two words into an LPARAM and taking them out again loses nothing, that a
 * pointer survives the same type, and that coordinates come back signed.
 */
#include <win16/types.h>

#include <gtest/gtest.h>

TEST(Types, PackingKeepsTheSixteenBitWordsOfTheLowThirtyTwoBits) {
  struct Case {
    WORD lo, hi;
    LONG packed;
  };
  const Case cases[] = {
      {0x0000, 0x0000, 0},
      {0x1234, 0x5678, 0x56781234},
      {0xFFFF, 0x0000, 0x0000FFFF},
      {0x0001, 0xFFFF, static_cast<LONG>(0xFFFF0001u)},
  };
  for (const Case& c : cases) {
    LPARAM l = MAKELONG(c.lo, c.hi);
    EXPECT_EQ(l, static_cast<LPARAM>(c.packed));
    EXPECT_EQ(LOWORD(l), c.lo);
    EXPECT_EQ(HIWORD(l), c.hi);
  }
}

TEST(Types, APointerStillFitsAnLParam) {
  int value = 0;
  LPARAM l = reinterpret_cast<LPARAM>(&value);
  EXPECT_EQ(reinterpret_cast<int*>(l), &value);
}

TEST(Types, PointsUnpackSigned) {
  // As a WORD, -5 is 0xFFFB. Unpacking must extend its sign, or x would come back as 65531.
  POINT pt = MAKEPOINT(MAKELONG(static_cast<WORD>(-5), 7));
  EXPECT_EQ(pt.x, -5);
  EXPECT_EQ(pt.y, 7);
  static_assert(sizeof(WPARAM) == 2 && sizeof(HWND) == 2 && sizeof(LPARAM) == sizeof(void*));
}
