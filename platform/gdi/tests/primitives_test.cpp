/*
 * Checks the shapes that GDI draws by their pixels, and the objects and attributes of the DC that
 * draws them. One test compares a whole scene with a stored picture; others draw on small white
 * canvases and probe pixels on an edge and just past it, where a result wrong by one would show.
 * Shapes are also repeated through inverting operations and swept over many sizes. Pens and
 * brushes made here leave the DC before they are deleted.
 */
#include "every_primitive.h"
#include "gdi_test_support.h"

#include <functional>
#include <vector>

namespace {

using gdi_test::Canvas;
using gdi_test::DrawEveryPrimitive;

TEST(Primitives, EveryPrimitiveMatchesItsReference) {
  Canvas canvas(320, 240);
  DrawEveryPrimitive(canvas.dc());
  EXPECT_TRUE(gdi_test::MatchesReference(canvas.surface(), "primitives"));
}

TEST(Primitives, LinesLeaveOutTheirEndPointAndRectanglesTheirRightAndBottomEdge) {
  Canvas canvas(20, 20);
  HDC dc = canvas.dc();
  MoveTo(dc, 2, 2);
  LineTo(dc, 6, 2);
  EXPECT_EQ(GetPixel(dc, 5, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 2), RGB(255, 255, 255));
  // The position moves to the end point although that pixel is not drawn. x is in the low word and
  // y in the high one, so (6, 2) reads as 0x00020006.
  EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(6, 2)));

  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Right and bottom are exclusive: the shape covers x 2 to 5 and y 5 to 8, which makes (5, 8) its
  // last pixel.
  Rectangle(dc, 2, 5, 6, 9);
  EXPECT_EQ(GetPixel(dc, 5, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 5, 9), RGB(255, 255, 255));
  // Without a pen the filled rectangle is one pixel smaller still.
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  // With a pen this would cover x 10 to 13 and y 5 to 8; without one the fill ends at x 12 and y
  // 7.
  Rectangle(dc, 10, 5, 14, 9);
  EXPECT_EQ(GetPixel(dc, 12, 7), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 13, 7), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 12, 8), RGB(255, 255, 255));
  SelectObject(dc, pen);
  // A rectangle far larger than the bitmap fills what there is of it.
  Rectangle(dc, -30000, -30000, 30000, 30000);
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(0, 0, 0));
  // The canvas is all black by now, so the ellipse needs a fresh white ground.
  PatBlt(dc, 0, 0, 20, 20, WHITENESS);
  // An ellipse stays inside its box.
  Ellipse(dc, 2, 12, 12, 18);
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(GetPixel(dc, x, 18), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, x, 11), RGB(255, 255, 255));
  }
  // The box spans x 2 to 11 and y 12 to 17. On row 15, next to the middle, the ellipse must reach
  // both outermost columns, and x 12 must stay white.
  EXPECT_EQ(GetPixel(dc, 12, 15), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 11, 15), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 15), RGB(0, 0, 0));
  SelectObject(dc, brush);
}

// Drawn twice with an inverting raster operation, every shape leaves the picture as it was.
TEST(Primitives, XorTwiceRestoresEveryPixel) {
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    bool onlyPen = false;  // draws nothing without a pen
  };
  // The edges of this star cross each other, so the two fill modes treat its centre differently:
  // alternate leaves it empty, winding fills it.
  const POINT star[] = {{30, 10}, {45, 55}, {8, 27}, {52, 27}, {15, 55}};
  const std::vector<Case> cases = {
      {"line", [](HDC dc) { MoveTo(dc, 3, 4); LineTo(dc, 57, 41); }, true},
      {"polyline", [&](HDC dc) { Polyline(dc, star, 5); }, true},
      {"polygon alternate", [&](HDC dc) { SetPolyFillMode(dc, ALTERNATE); Polygon(dc, star, 5); }},
      {"polygon winding", [&](HDC dc) { SetPolyFillMode(dc, WINDING); Polygon(dc, star, 5); }},
      {"rectangle", [](HDC dc) { Rectangle(dc, 5, 5, 50, 40); }},
      {"round rectangle", [](HDC dc) { RoundRect(dc, 5, 5, 50, 40, 15, 11); }},
      {"ellipse", [](HDC dc) { Ellipse(dc, 5, 5, 51, 40); }},
      {"arc", [](HDC dc) { Arc(dc, 5, 5, 50, 50, 50, 5, 5, 50); }, true},
      {"pie", [](HDC dc) { Pie(dc, 5, 5, 50, 50, 50, 27, 27, 5); }},
      {"chord", [](HDC dc) { Chord(dc, 5, 5, 50, 50, 5, 50, 50, 5); }},
      {"invert rect", [](HDC dc) { RECT r{3, 3, 40, 30}; InvertRect(dc, &r); }},
      {"pattern invert", [](HDC dc) { PatBlt(dc, 2, 2, 50, 50, PATINVERT); }},
      {"destination invert", [](HDC dc) { PatBlt(dc, 2, 2, 50, 50, DSTINVERT); }},
  };
  // The pens vary style, width and operation. Both R2_XORPEN and R2_NOT undo themselves when
  // applied a second time.
  const struct {
    const char* name;
    int style;
    int width;
    int rop;
  } pens[] = {{"solid xor", PS_SOLID, 1, R2_XORPEN}, {"dotted not", PS_DOT, 1, R2_NOT},
              {"dashed xor on opaque background", PS_DASH, 1, R2_XORPEN}, {"wide xor", PS_SOLID, 5, R2_XORPEN},
              {"null pen xor", PS_NULL, 1, R2_XORPEN}};
  for (const auto& pen : pens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with " + pen.name);
      Canvas canvas(60, 60);
      gdi_test::PaintNoise(canvas.surface());
      // This is a copy of the noise, which the drawing below cannot change.
      auto before = canvas.surface().pixels;
      HDC dc = canvas.dc();
      HPEN hpen = CreatePen(pen.style, pen.width, RGB(90, 200, 17));
      HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(255, 0, 128));
      HGDIOBJ oldPen = SelectObject(dc, hpen);
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      SetROP2(dc, pen.rop);
      SetBkColor(dc, RGB(1, 2, 3));
      // With an opaque background the gaps between dashes are drawn too, in the background colour,
      // so they also have to cancel out on the second pass.
      SetBkMode(dc, pen.style == PS_DASH ? OPAQUE : TRANSPARENT);
      c.draw(dc);
      // Guards against an empty success: a shape that drew nothing would pass the restore check
      // below. Lines and arcs under the null pen are exempt, since they have no inside to fill.
      if (pen.style != PS_NULL || !c.onlyPen) {
        EXPECT_NE(canvas.surface().pixels, before);
      }
      // The case starts from scratch, the line with its own MoveTo, so both passes cover the same
      // pixels.
      c.draw(dc);
      EXPECT_EQ(canvas.surface().pixels, before);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(hpen);
      DeleteObject(brush);
    }
  }
}

// A gap in an outline would let the inside leak away: every size and slice must fill.
TEST(Primitives, EllipsesAndPiesOfEverySizeAreClosedAndFilled) {
  Canvas canvas(100, 100);
  HDC dc = canvas.dc();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  // Widths run 4, 7, ... 58 and heights 4, 9, ... 59, which mixes odd and even sizes in both
  // directions.
  for (int w = 4; w <= 60; w += 3)
    for (int h = 4; h <= 60; h += 5) {
      // Wiped for each shape, or red left by the size before could satisfy the probe.
      PatBlt(dc, 0, 0, 100, 100, WHITENESS);
      Ellipse(dc, 10, 10, 10 + w, 10 + h);
      ASSERT_EQ(GetPixel(dc, 10 + w / 2, 10 + h / 2), RGB(255, 0, 0)) << w << " x " << h;
      // In a tiny slice the probe would hit the outline instead of the fill: for w = 4 its offset
      // is 2 + 0 + 1 = 3, the last column of the box.
      if (w < 10 || h < 10) continue;
      PatBlt(dc, 0, 0, 100, 100, WHITENESS);
      // A quarter slice to the lower right of the centre: counter-clockwise from bottom to right.
      Pie(dc, 10, 10, 10 + w, 10 + h, 10 + w / 2, 10 + h, 10 + w, 10 + h / 2);
      // The probe lies a sixth of the size, plus one, beyond the centre. For 10 x 14 the centre is
      // (15, 17) and the probe (17, 20), well inside the quarter.
      ASSERT_EQ(GetPixel(dc, 10 + w / 2 + w / 6 + 1, 10 + h / 2 + h / 6 + 1), RGB(255, 0, 0)) << w << " x " << h;
    }
  SelectObject(dc, old);
  DeleteObject(red);
}

TEST(Primitives, FloodFillStopsAtTheBorderColourAndRefusesASeedOnIt) {
  Canvas canvas(30, 30);
  HDC dc = canvas.dc();
  Rectangle(dc, 5, 5, 20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  // (5, 5) is a corner of the black outline, and a seed on the border colour fills nothing.
  EXPECT_FALSE(FloodFill(dc, 5, 5, RGB(0, 0, 0)));
  // The outline occupies 5 and 19 in both directions, so the fill has to reach from 6 to 18,
  // corners included, and must not get out to (25, 25).
  EXPECT_TRUE(FloodFill(dc, 10, 10, RGB(0, 0, 0)));
  EXPECT_EQ(GetPixel(dc, 6, 6), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 18, 18), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 25, 25), RGB(255, 255, 255));
  // Surface mode: the white outside, up to anything of another colour.
  EXPECT_TRUE(ExtFloodFill(dc, 25, 25, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(red);
}

TEST(Primitives, StockObjectsSurviveDeleteObjectAndSysColoursFollowTheClassicScheme) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  // Deleting a stock object reports success yet leaves it usable, as the query that follows shows.
  EXPECT_TRUE(DeleteObject(black));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(black, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));
  ASSERT_EQ(GetObject(face, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  // A class background's system colour, given as its index + 1.
  Canvas canvas(2, 2);
  RECT all{0, 0, 2, 2};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(128, 128, 128));
  HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  GetObject(pen, sizeof(lp), &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_TRUE(DeleteObject(pen));
  // The first call ended the handle, so a second one must fail.
  EXPECT_FALSE(DeleteObject(pen));
}

TEST(Primitives, RestoreDCBringsBackObjectsAndAttributes) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // Levels count from 1. The second SaveDC below makes level 2, which -1, meaning the latest,
  // takes off again.
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  HGDIOBJ original = SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetTextColor(dc, RGB(9, 9, 9));
  SaveDC(dc);
  SetROP2(dc, R2_NOT);
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  // Goes back to the state before the red pen was selected: copy mode, black text and the original
  // pen.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  // SelectObject returns what was selected before, so getting the original back proves that the
  // pen was restored.
  EXPECT_EQ(SelectObject(dc, original), original);
  // Both saved levels are used up, so nothing is left to restore.
  EXPECT_FALSE(RestoreDC(dc, 1));
  DeleteObject(red);
}

}  // namespace
