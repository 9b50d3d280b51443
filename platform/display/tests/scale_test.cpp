#include "display/backend.h"
#include "display/x11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::display {
namespace {

TEST(ScaleTest, ScreenResolutionGivesAWholeFactor) {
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
  EXPECT_LE(outside.right, outside.left);
}

class BackendChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Remember("DISPLAY");
    Remember("LINKORA_DISPLAY");
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void Remember(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(BackendChoiceTest, HeadlessWithoutADisplayOrWhenAskedOrWhenTheServerIsAbsent) {
  unsetenv("DISPLAY");
  unsetenv("LINKORA_DISPLAY");
  EXPECT_EQ(OpenBackend()->Name(), "headless");

  setenv("DISPLAY", ":0", 1);
  setenv("LINKORA_DISPLAY", "headless", 1);
  EXPECT_EQ(OpenBackend()->Name(), "headless");

  // A display nobody serves: the programs still run, showing nothing.
  setenv("DISPLAY", ":65000", 1);
  unsetenv("LINKORA_DISPLAY");
  EXPECT_EQ(OpenBackend()->Name(), "headless");
}

}  // namespace
}  // namespace platform::display
