/*
 * Checks the arithmetic of scaling and the choice of a back end, none of which needs a running X
 * server. The scale tests cover the factor taken from the screen or from text, the shrinking of an
 * enlarged image and the clipping of areas. The back end tests change environment variables
 * through ScopedEnv, which puts the old values back at the end of each block.
 */
#include "display/backend.h"
#include "display/x11.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::display {
namespace {

using testing::ScopedEnv;

TEST(ScaleTest, ScreenResolutionGivesAWholeFactor) {
  // The factor steps up just above a quarter past a multiple of 96: 120 is still 1 and 121 is 2,
  // 216 is still 2 and 217 is 3. It stays within 1 to 8.
  const std::pair<double, int> cases[] = {{0, 1},   {72, 1},  {96, 1},  {120, 1}, {121, 2},
                                          {144, 2}, {192, 2}, {216, 2}, {217, 3}, {288, 3},
                                          {10000, 8}};
  for (auto [dpi, scale] : cases) EXPECT_EQ(ScaleForDpi(dpi), scale) << dpi;
}

TEST(ScaleTest, OverrideIsAWholeFactorOrIgnored) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {nullptr, std::nullopt}, {"", std::nullopt}, {"1", 1},          {"3", 3},
      {"8", 8},                {"0", std::nullopt}, {"9", std::nullopt}, {"-2", std::nullopt},
      {"2x", std::nullopt},    {"1.5", std::nullopt}};
  for (auto [text, scale] : cases) EXPECT_EQ(ParseScale(text), scale) << (text ? text : "(unset)");
}

TEST(ScaleTest, UnscaleNeedsWholeBlocksOfOneColour) {
  Image big{4, 2, {1, 1, 2, 2, 1, 1, 2, 2}};
  EXPECT_EQ(Unscale(big, 2), (Image{2, 1, {1, 2}}));
  EXPECT_EQ(Unscale(big, 1), big);
  // Pixel 7 is the bottom right of the second 2 x 2 block, which then holds 2, 2, 2, 3 and has no
  // single colour to shrink to.
  big.pixels[7] = 3;
  EXPECT_FALSE(Unscale(big, 2));
}

TEST(ScaleTest, AreasAreClippedToTheWindow) {
  RECT inside = ClipToWindow(RECT{-5, 2, 50, 8}, 40, 30);
  EXPECT_EQ(inside.left, 0);
  EXPECT_EQ(inside.top, 2);
  EXPECT_EQ(inside.right, 40);
  EXPECT_EQ(inside.bottom, 8);
  RECT outside = ClipToWindow(RECT{45, 2, 50, 8}, 40, 30);
  // An area wholly outside comes back empty; its exact edges are left open.
  EXPECT_LE(outside.right, outside.left);
}

TEST(BackendChoiceTest, HeadlessWithoutADisplayOrWhenAskedOrWhenTheServerIsAbsent) {
  {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv choice("LINKORA_DISPLAY", nullptr);
    EXPECT_EQ(OpenBackend()->Name(), "headless");
  }
  {
    ScopedEnv display("DISPLAY", ":0");
    ScopedEnv choice("LINKORA_DISPLAY", "headless");
    EXPECT_EQ(OpenBackend()->Name(), "headless");
  }
  {
    // A display nobody serves: the programs still run, showing nothing.
    ScopedEnv display("DISPLAY", ":65000");
    ScopedEnv choice("LINKORA_DISPLAY", nullptr);
    EXPECT_EQ(OpenBackend()->Name(), "headless");
  }
}

}  // namespace
}  // namespace platform::display
