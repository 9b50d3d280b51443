// The conductor window's axes: measure widths at a zoom, the meter in force, the tempo under a
// point, and every key's name.
#include "conductor_fixture.h"
#include "condview.h"

#include <cstring>

namespace {

using namespace conductor_test;

TEST_F(ConductorTest, MeasuresAreWholeBeatsWideInTheMeterInForce) {
  EXPECT_EQ(MeasureView(0).Width(20), 96);  // 4/4 at 20 ticks per pixel
  EXPECT_EQ(MeasureView(0).Width(4), 480);
  SetConductor({{CT_BEATS, 3840, 6}, {CT_BEATLEN, 3840, 240}, {CT_KEY, 3840, 15}, End(20000)});
  const MEASUREVIEW stSix = MeasureView(3);
  EXPECT_EQ(stSix.lStart, 3840 + 1440);
  EXPECT_EQ(stSix.nBeats, 6);
  EXPECT_EQ(stSix.nBeatLen, 240);
  EXPECT_EQ(stSix.nKey, 15);
  EXPECT_EQ(MeasureAt(3840 + 1440), 3);
  bPatternWindowActive = 1;  // a pattern editor's meter never counts here
  EXPECT_EQ(MeasureView(3).nBeats, 6);
  bPatternWindowActive = 0;
}

TEST_F(ConductorTest, TheTempoUnderThePointerIsAlwaysOneTo300) {
  struct CASE {
    int y, h, nTempo;
  };
  for (const CASE& c : {CASE{0, 300, 300}, {150, 300, 150}, {299, 300, 1}, {300, 300, 1}, {450, 300, 1},
                        {-20, 300, 300}, {10, 0, 300}}) {
    EXPECT_EQ(TempoAtY(c.y, c.h), c.nTempo) << c.y << " of " << c.h;
  }
  EXPECT_EQ(YOfTempo(150, 300), 150);
  EXPECT_EQ(YOfTempo(0, 300), 299);  // a damaged tempo is drawn as the lowest
}

TEST_F(ConductorTest, EveryKeyHasItsName) {
  for (const char* szName : KeyShortNames) {
    ASSERT_NE(szName, nullptr);
    EXPECT_GT(std::strlen(szName), 0u);
  }
}

}  // namespace
