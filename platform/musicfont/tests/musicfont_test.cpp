// The music face: its geometry (half a staff space = ascent * 2 / 23, a head centred one ascent
// below its origin, the staff's lowest line on the baseline) and a drawing for every code.
#include "gdi_test_support.h"

#include <win16/gdi.h>
#include <win16/musicfont.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using gdi_test::Canvas;

// Rows and columns of ink drawn by one code at (x, y).
struct INK {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool Empty() const { return left > right; }
};

INK InkOf(Canvas& canvas, BYTE code, int x, int y) {
  PatBlt(canvas.dc(), 0, 0, 200, 200, WHITENESS);
  const char text[1] = {static_cast<char>(code)};
  TextOut(canvas.dc(), x, y, text, 1);
  INK ink;
  const auto& s = canvas.surface();
  for (int row = 0; row < s.height; ++row)
    for (int col = 0; col < s.width; ++col)
      if (s.At(col, row) != 0xFFFFFF) {
        ink.left = std::min(ink.left, col);
        ink.right = std::max(ink.right, col);
        ink.top = std::min(ink.top, row);
        ink.bottom = std::max(ink.bottom, row);
      }
  return ink;
}

class MusicFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(*MusicFontFile(), '\0') << "lilypond-fonts is not installed";
    font_ = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 2, 1, 2, 0x52, MUSIC_FACE);
    old_ = SelectObject(canvas_.dc(), font_);
    GetTextMetrics(canvas_.dc(), &tm_);
  }
  void TearDown() override {
    SelectObject(canvas_.dc(), old_);
    DeleteObject(font_);
  }
  double Space() const { return tm_.tmAscent * 4 / 23.0; }
  Canvas canvas_{200, 200};
  HFONT font_{};
  HGDIOBJ old_{};
  TEXTMETRIC tm_{};
};

TEST_F(MusicFontTest, TheStaffSpaceFollowsTheAscent) {
  EXPECT_NEAR(Space(), 24 / 4.0, 0.3);  // four staff spaces to the em
  const INK staff = InkOf(canvas_, 61, 10, 20);
  EXPECT_EQ(staff.bottom, 20 + tm_.tmAscent);  // lowest line on the baseline
  EXPECT_NEAR(staff.bottom - staff.top, 4 * Space(), 1.5);
}

TEST_F(MusicFontTest, HeadsAndAccidentalsAreCentredOneAscentBelowTheOrigin) {
  for (const BYTE code : {246, 250, 119, 35, 110, 226}) {
    SCOPED_TRACE(int{code});
    const INK ink = InkOf(canvas_, code, 10, 20);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20 + tm_.tmAscent, 1.0);
  }
  const INK head = InkOf(canvas_, 246, 10, 20);
  EXPECT_NEAR(head.bottom - head.top + 1, Space(), 1.5);  // a head fills one space
}

TEST_F(MusicFontTest, ClefsSitOnTheirLines) {
  const int bottomLine = 20 + tm_.tmAscent;
  // the treble clef's curl round the G line, one space up; the bass clef's dots round the F
  // line, three spaces up: both reach above and below them
  for (const auto& [code, line] : {std::pair<BYTE, double>{38, 1}, {63, 3}, {66, 2}}) {
    SCOPED_TRACE(int{code});
    const INK ink = InkOf(canvas_, code, 10, 40);
    EXPECT_LT(ink.top, bottomLine + 20 - line * Space());
    EXPECT_GT(ink.bottom, bottomLine + 20 - line * Space());
  }
}

// Where the printed score places them (the upper half one step above a staff's origin, the lower
// one 2 steps and half an ascent above the lower staff's), the brace's halves meet the grand
// staff's top and bottom lines.
TEST_F(MusicFontTest, TheBraceHalvesEndAtTheGrandStaffsOuterLines) {
  const double step = tm_.tmAscent * 2 / 23.0;
  const int y = 30, gap = tm_.tmHeight;
  const INK upper = InkOf(canvas_, 167, 10, y - static_cast<int>(step));
  EXPECT_NEAR(upper.bottom, y + tm_.tmAscent - 4 * Space(), Space());
  const INK lower = InkOf(canvas_, 234, 10, y + gap - static_cast<int>(2 * step + tm_.tmAscent / 2));
  EXPECT_NEAR(lower.top, y + gap + tm_.tmAscent, Space());
}

TEST_F(MusicFontTest, EveryCodeASymbolCanHoldDrawsSomething) {
  ABC widths[256];
  ASSERT_TRUE(GetCharABCWidths(canvas_.dc(), 33, 254, widths + 33));
  for (int code = 33; code <= 254; ++code) EXPECT_GT(widths[code].abcB, 0u) << code;
}

}  // namespace
