// The controls' value arithmetic, without windows.
#include "../values.h"

#include <gtest/gtest.h>

namespace {

using namespace ovctrl;

// The order shows when the limits are crossed: 50 in 100..10 is above the maximum and gives 10,
// where testing the minimum first would give 100.
TEST(SetPos, ClampsAboveMaximumFirstThenBelowMinimum) {
  EXPECT_EQ(ClampPos(200, 0, 127), 127);
  EXPECT_EQ(ClampPos(-5, 0, 127), 0);
  EXPECT_EQ(ClampPos(64, 0, 127), 64);
  EXPECT_EQ(ClampPos(50, 100, 10), 10);  // minimum above maximum: above the maximum wins
}

// Unlike ClampPos, a value above the range does not go to the nearer end: 100 in 10..50 becomes
// 10, not 50.
TEST(SetRange, ValueOutsideTheNewRangeBecomesTheNewMinimum) {
  EXPECT_EQ(ValueForRange(100, 10, 50), 10);
  EXPECT_EQ(ValueForRange(5, 10, 50), 10);
  EXPECT_EQ(ValueForRange(30, 10, 50), 30);
}

// Integer arithmetic on single channels: Dimmed is a quarter (255 to 63), Half is a half (255 to
// 127), Highlight is the middle between the channel and 255 (100 to 177), and Inverse is 255 minus
// the channel (100 to 155).
TEST(ColourRules, PerChannel) {
  EXPECT_EQ(Dimmed(RGB(255, 128, 4)), RGB(63, 32, 1));
  EXPECT_EQ(Half(RGB(255, 128, 4)), RGB(127, 64, 2));
  EXPECT_EQ(Highlight(RGB(255, 0, 100)), RGB(255, 127, 177));
  EXPECT_EQ(Inverse(RGB(255, 0, 100)), RGB(0, 255, 155));
}

TEST(Captions, ColourAndMeterSetUp) {
  EXPECT_EQ(CaptionColour("16711680", 255), 16711680);
  EXPECT_EQ(CaptionColour("", 255), 255);
  // Leading blanks and a sign are accepted, and reading stops at the first character that is no
  // digit.
  EXPECT_EQ(CaptionColour("  -12x", 255), -12);
  const MeterSetup m = MeterCaption("65280 255 10 8");
  EXPECT_EQ(m.crLow, 65280u);
  EXPECT_EQ(m.crHigh, 255u);
  EXPECT_EQ(m.wSegments, 10);
  EXPECT_EQ(m.wBreak, 8);
  const MeterSetup partial = MeterCaption("100");
  EXPECT_EQ(partial.crLow, 100u);
  EXPECT_EQ(partial.wSegments, 5);  // fields the caption does not give keep the class defaults
}

TEST(Fader, VerticalEndsClampAndGrowUpward) {
  // The height 112 less the thumb's 10 and a margin of 2 leaves the 100 pixels of track.
  const FaderGeometry g{true, 16, 112, 16, 10};  // track 100
  EXPECT_EQ(FaderValueFromPoint(g, 8, 2, 0, 127), 127);    // above the track's top
  EXPECT_EQ(FaderValueFromPoint(g, 8, -40, 0, 127), 127);  // dragged out above
  EXPECT_EQ(FaderValueFromPoint(g, 8, 200, 0, 127), 0);    // below the track
  // Half a thumb, 5, is where the track starts. 50 of 100 pixels is 127 * 50 / 100 = 63 after
  // rounding down, taken off the maximum because y grows downward: 64.
  EXPECT_EQ(FaderValueFromPoint(g, 8, 5 + 50, 0, 127), 127 - 63);
}

TEST(Fader, HorizontalOffsetRoundsDown) {
  const FaderGeometry g{false, 118, 14, 16, 10};  // track 100
  // Half the thumb's width is 8, so the pointer is 50 pixels along: 127 * 50 / 100 = 63.
  EXPECT_EQ(FaderValueFromPoint(g, 8 + 50, 7, 0, 127), 63);
  EXPECT_EQ(FaderValueFromPoint(g, 0, 7, 0, 127), 0);
  EXPECT_EQ(FaderValueFromPoint(g, 500, 7, 0, 127), 127);
}

TEST(Fader, NegativeMinimumMapsTheWholeTravel) {
  const FaderGeometry g{false, 118, 14, 16, 10};
  EXPECT_EQ(FaderValueFromPoint(g, 0, 7, -64, 63), -64);
  // The span is still 127, so halfway gives 63 steps counted up from -64, which is -1.
  EXPECT_EQ(FaderValueFromPoint(g, 8 + 50, 7, -64, 63), -1);
  EXPECT_EQ(FaderValueFromPoint(g, 500, 7, -64, 63), 63);
  const FaderGeometry v{true, 16, 112, 16, 10};
  EXPECT_EQ(FaderValueFromPoint(v, 8, 0, -64, 63), 63);
  EXPECT_EQ(FaderValueFromPoint(v, 8, 300, -64, 63), -64);
}

TEST(Fader, ThumbAtTheTopForTheMaximum) {
  const FaderGeometry v{true, 16, 112, 16, 10};
  // Position 1 is just inside the frame, and the other end is 1 + 100 = 101. The maximum sits at 1
  // when vertical and at 101 when horizontal.
  EXPECT_EQ(FaderThumbPos(v, 127, 0, 127), 1);
  EXPECT_EQ(FaderThumbPos(v, 0, 0, 127), 101);
  const FaderGeometry h{false, 118, 14, 16, 10};
  EXPECT_EQ(FaderThumbPos(h, 127, 0, 127), 101);
  EXPECT_EQ(FaderThumbPos(h, -64, -64, 63), 1);
}

TEST(Fader, DegenerateTrackOrRangeGivesTheMinimum) {
  // A height equal to the thumb's leaves no track, which would otherwise be a zero or negative
  // divisor.
  EXPECT_EQ(FaderValueFromPoint({true, 16, 10, 16, 10}, 8, 3, 5, 100), 5);
  EXPECT_EQ(FaderValueFromPoint({true, 16, 112, 16, 10}, 8, 3, 5, 5), 5);
}

struct PotCase {
  int x, y;
  std::int16_t expected;
};

// The results fit a travel of 270 degrees that starts 45 degrees clockwise from straight down.
// Left is 45 degrees into it: 127 * 45 / 270 = 21.2, cut to 21.
TEST(Pot, AnglesMapOntoTheTravel) {
  // A 41 x 41 pot: centre (20, 20).
  const PotCase cases[] = {
      {20, 0, 63},    // straight up
      {40, 20, 105},  // right
      {0, 20, 21},    // left
      {20, 40, 0},    // exactly straight down: left half of the dead zone
      {21, 40, 127},  // a little right of straight down
      {20, 20, 127},  // the centre counts as 45 degrees and a little more
  };
  for (const PotCase& c : cases) EXPECT_EQ(PotValueFromPoint(41, 41, c.x, c.y, 0, 127), c.expected) << c.x << "," << c.y;
}

TEST(Pot, NegativeMinimumTurnsFromTheMinimum) {
  EXPECT_EQ(PotValueFromPoint(41, 41, 20, 40, -64, 63), -64);
  EXPECT_EQ(PotValueFromPoint(41, 41, 21, 40, -64, 63), 63);
  EXPECT_EQ(PotValueFromPoint(41, 41, 20, 0, -64, 63), 0);  // -0.5, truncated toward zero
  // -64 + 21.2 is -42.8, cut toward zero to -42. The cut comes after the minimum is added; cutting
  // 21.2 first would give -43.
  EXPECT_EQ(PotValueFromPoint(41, 41, 0, 20, -64, 63), -42);
}

TEST(Pot, PointerRunsFromLowerLeftToLowerRight) {
  const POINT min = PotPointerEnd(41, 41, 0, 0, 127);
  const POINT max = PotPointerEnd(41, 41, 127, 0, 127);
  EXPECT_LT(min.x, 20);
  EXPECT_GT(min.y, 20);
  EXPECT_GT(max.x, 20);
  EXPECT_GT(max.y, 20);
  // 64 lies just past the middle of 0..127, hence the tolerance of one pixel.
  const POINT mid = PotPointerEnd(41, 41, 64, 0, 127);
  EXPECT_NEAR(mid.x, 20, 1);
  EXPECT_LT(mid.y, 10);
}

TEST(Switch, StylesAndRockerHalves) {
  EXPECT_TRUE(IsToggle(0xC0));
  EXPECT_FALSE(IsToggle(0x80));
  EXPECT_TRUE(IsVerticalRocker(0x11));
  EXPECT_FALSE(IsVerticalRocker(0x10));
  // A vertical rocker 8 x 16: off acts above the middle, on below it, never on it.
  EXPECT_TRUE(RockerPressActs(0x11, false, 4, 3, 8, 16));
  EXPECT_FALSE(RockerPressActs(0x11, false, 4, 12, 8, 16));
  EXPECT_TRUE(RockerPressActs(0x11, true, 4, 12, 8, 16));
  // 8 is the exact middle of a height of 16, and it belongs to neither half.
  EXPECT_FALSE(RockerPressActs(0x11, true, 4, 8, 8, 16));
  EXPECT_FALSE(RockerPressActs(0x11, false, 4, 8, 8, 16));
  // Horizontal: off acts right of the middle, on left of it.
  EXPECT_TRUE(RockerPressActs(0x10, false, 12, 4, 16, 8));
  EXPECT_FALSE(RockerPressActs(0x10, false, 3, 4, 16, 8));
  EXPECT_TRUE(RockerPressActs(0x10, true, 3, 4, 16, 8));
  EXPECT_TRUE(RockerPressActs(0xC0, false, 0, 0, 16, 8));  // a push switch acts anywhere
  EXPECT_EQ(ToggledValue(0, 0, 127), 127);
  EXPECT_EQ(ToggledValue(127, 0, 127), 0);
}

TEST(Meter, LitCountAndZones) {
  EXPECT_EQ(MeterLitCount(5, 2, 0, 5), 2);
  // 10 * 64 / 127 is 5.04, rounded down to 5 segments.
  EXPECT_EQ(MeterLitCount(10, 64, 0, 127), 5);
  EXPECT_EQ(MeterLitCount(5, 9, 0, 5), 5);   // outside the range: held to the ends
  EXPECT_EQ(MeterLitCount(0, 3, 0, 5), 0);
  EXPECT_EQ(MeterLitCount(5, 3, 4, 4), 0);
  using Z = Zone;
  // A zone runs from its first number up to but not including its second, and empty zones are left
  // out. With 2 lit and the break at 3, segment 2 is the low colour, dimmed.
  EXPECT_EQ(MeterZones(2, 3, 5), (std::vector<MeterZone>{{0, 2, Z::Low}, {2, 3, Z::DimLow}, {3, 5, Z::DimHigh}}));
  EXPECT_EQ(MeterZones(4, 3, 5), (std::vector<MeterZone>{{0, 3, Z::Low}, {3, 4, Z::High}, {4, 5, Z::DimHigh}}));
  EXPECT_EQ(MeterZones(0, 3, 5), (std::vector<MeterZone>{{0, 3, Z::DimLow}, {3, 5, Z::DimHigh}}));
  EXPECT_EQ(MeterZones(5, 5, 5), (std::vector<MeterZone>{{0, 5, Z::Low}}));
  EXPECT_EQ(MeterZones(5, 3, 5), (std::vector<MeterZone>{{0, 3, Z::Low}, {3, 5, Z::High}}));
}

TEST(Meter, Boundaries) {
  EXPECT_EQ(MeterBoundary(true, 0, 5, 10, 50), 51);
  EXPECT_EQ(MeterBoundary(true, 5, 5, 10, 50), 1);
  // Vertical boundaries count from the bottom: 50 * (5 - 2) / 5 + 1 = 31. The horizontal one
  // counts from the left: 50 * 2 / 5 + 1 = 21.
  EXPECT_EQ(MeterBoundary(true, 2, 5, 10, 50), 31);
  EXPECT_EQ(MeterBoundary(false, 2, 5, 50, 10), 21);
}

TEST(StepRepeater, FirstAfter250ThenEvery100) {
  StepRepeater r(1000);
  std::vector<DWORD> due;
  for (DWORD t = 1000; t <= 1480; t += 10) {
    if (r.Due(t)) due.push_back(t - 1000);
  }
  EXPECT_EQ(due, (std::vector<DWORD>{250, 350, 450}));
  // The next step is due at 1550, so 70 remain; from that time on the answer stays 0 instead of
  // wrapping below it.
  EXPECT_EQ(r.Remaining(1480), 70u);
  EXPECT_EQ(r.Remaining(1550), 0u);
  EXPECT_EQ(r.Remaining(1600), 0u);
  StepRepeater wrapping(0xFFFFFF00);
  EXPECT_FALSE(wrapping.Due(0xFFFFFF00 + 249));
  // The sum wraps to 4, so an elapsed time must come from unsigned subtraction and not from
  // comparing the two times.
  EXPECT_TRUE(wrapping.Due(0xFFFFFF00 + 250 + 10));  // across the 32-bit wrap
}

TEST(BitmapNumbering, ByIdAndScreen) {
  EXPECT_FALSE(IsLowResolution(480, 16));
  EXPECT_TRUE(IsLowResolution(350, 16));
  EXPECT_TRUE(IsLowResolution(768, -1));
  EXPECT_EQ(BitmapBase(1, false), 1001);
  EXPECT_EQ(BitmapBase(1, true), 2001);
  // The offsets add to the base: 1001 + 2000 for pressed, and 2001 + 4000 for focus in the
  // low-resolution set.
  EXPECT_EQ(BitmapBase(1, false) + PRESSED_OFFSET, 3001);
  EXPECT_EQ(BitmapBase(1, true) + FOCUS_OFFSET, 6001);
  EXPECT_EQ(FallbackPicture(1500), 1999);
  EXPECT_EQ(FallbackPicture(2500), 2999);
}

}  // namespace
