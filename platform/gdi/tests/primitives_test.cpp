#include "gdi_test_support.h"

#include <functional>
#include <vector>

namespace {

using gdi_test::Canvas;

// Selects an object for the life of the guard and deletes it afterwards.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), previous_(SelectObject(dc, object)) {}
  ~Selected() {
    SelectObject(dc_, previous_);
    DeleteObject(object_);
  }

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
};

// Every shape and fill, once, on one canvas.
void DrawEveryPrimitive(HDC dc) {
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    MoveTo(dc, 5, 5);
    LineTo(dc, 60, 5);
    LineTo(dc, 60, 30);
    LineTo(dc, 5, 45);
  }
  const int styles[] = {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  for (int i = 0; i < 4; ++i) {
    Selected pen(dc, CreatePen(styles[i], 1, RGB(0, 0, 255)));
    SetBkMode(dc, i % 2 ? TRANSPARENT : OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    MoveTo(dc, 70, 5 + i * 6);
    LineTo(dc, 150, 5 + i * 6);
  }
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  {
    Selected pen(dc, CreatePen(PS_SOLID, 5, RGB(200, 0, 0)));
    MoveTo(dc, 160, 8);
    LineTo(dc, 210, 40);
  }
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 128, 0)));
    Selected brush(dc, CreateSolidBrush(RGB(128, 255, 128)));
    Rectangle(dc, 5, 55, 45, 85);
    RoundRect(dc, 50, 55, 100, 85, 16, 12);
    Ellipse(dc, 105, 55, 150, 85);
    Ellipse(dc, 155, 55, 165, 85);
  }
  {
    Selected brush(dc, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160)));
    Pie(dc, 5, 90, 55, 140, 55, 90, 5, 115);
    Selected pen(dc, CreatePen(PS_SOLID, 3, RGB(160, 0, 160)));
    Chord(dc, 60, 90, 110, 140, 110, 140, 60, 90);
  }
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Arc(dc, 115, 90, 165, 140, 165, 115, 115, 115);
    Selected wide(dc, CreatePen(PS_SOLID, 4, RGB(0, 100, 200)));
    Arc(dc, 170, 90, 220, 140, 195, 140, 220, 90);
  }
  {
    const POINT star[] = {{30, 150}, {45, 195}, {8, 167}, {52, 167}, {15, 195}};
    Selected brush(dc, CreateSolidBrush(RGB(255, 160, 0)));
    SetPolyFillMode(dc, ALTERNATE);
    Polygon(dc, star, 5);
    POINT moved[5];
    for (int i = 0; i < 5; ++i) moved[i] = POINT{star[i].x + 55, star[i].y};
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, moved, 5);
    const POINT zigzag[] = {{120, 150}, {135, 195}, {150, 150}, {165, 195}, {180, 150}};
    Polyline(dc, zigzag, 5);
  }
  {
    static const WORD checker[] = {0xAA00, 0x5500, 0xAA00, 0x5500, 0xAA00, 0x5500, 0xAA00, 0x5500};
    std::uint8_t bits[16];
    for (int i = 0; i < 8; ++i) { bits[2 * i] = static_cast<std::uint8_t>(checker[i] >> 8); bits[2 * i + 1] = 0; }
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    SetTextColor(dc, RGB(128, 0, 0));
    SetBkColor(dc, RGB(255, 220, 220));
    RECT r{190, 150, 230, 195};
    FillRect(dc, &r, brush);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    RECT frame{235, 150, 275, 195};
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inverted{240, 160, 270, 185};
    InvertRect(dc, &inverted);
    DeleteObject(brush);
    DeleteObject(pattern);
  }
  {
    Selected brush(dc, CreateSolidBrush(RGB(0, 160, 160)));
    PatBlt(dc, 230, 5, 40, 20, PATCOPY);
    PatBlt(dc, 240, 10, 40, 20, PATINVERT);
    PatBlt(dc, 250, 30, 20, 10, DSTINVERT);
    PatBlt(dc, 280, 5, 10, 35, BLACKNESS);
  }
  for (int i = 0; i < 20; ++i) SetPixel(dc, 280 + i, 50 + i, RGB(255, 0, i * 12));
  {
    // A dotted rubber band, and shapes outlined by wide pens.
    Selected dotted(dc, CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    HGDIOBJ hollow = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, 175, 55, 225, 85);
    SelectObject(dc, hollow);
    SetBkMode(dc, OPAQUE);
    Selected wide(dc, CreatePen(PS_SOLID, 3, RGB(0, 120, 0)));
    Selected brush(dc, CreateSolidBrush(RGB(230, 230, 255)));
    Ellipse(dc, 232, 50, 270, 84);
    Selected inside(dc, CreatePen(PS_INSIDEFRAME, 4, RGB(120, 0, 0)));
    Rectangle(dc, 290, 75, 316, 100);
  }
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Selected brush(dc, CreateSolidBrush(RGB(255, 255, 128)));
    Ellipse(dc, 230, 90, 300, 140);
    Selected fill(dc, CreateSolidBrush(RGB(100, 50, 0)));
    FloodFill(dc, 265, 115, RGB(0, 0, 0));
  }
  // Blits: a small picture copied, inverted, stretched and mirrored, and a monochrome one
  // through the text and background colours.
  HDC source = CreateCompatibleDC(dc);
  HBITMAP picture = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(source, picture);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) SetPixel(source, x, y, RGB(x * 16, y * 16, 128));
  BitBlt(dc, 5, 205, 16, 16, source, 0, 0, SRCCOPY);
  BitBlt(dc, 25, 205, 16, 16, source, 0, 0, NOTSRCCOPY);
  StretchBlt(dc, 45, 205, 32, 32, source, 0, 0, 16, 16, SRCCOPY);
  StretchBlt(dc, 81 + 31, 205, -32, 16, source, 0, 0, 16, 16, SRCCOPY);
  HBITMAP mono = CreateCompatibleBitmap(source, 16, 16);  // the DC now holds colour: colour
  SelectObject(source, old);
  DeleteObject(mono);
  HBITMAP mask = CreateCompatibleBitmap(source, 16, 16);  // back to the first bitmap: monochrome
  SelectObject(source, mask);
  PatBlt(source, 0, 0, 16, 16, WHITENESS);
  PatBlt(source, 4, 4, 8, 8, BLACKNESS);
  SetTextColor(dc, RGB(0, 0, 200));
  SetBkColor(dc, RGB(220, 220, 255));
  BitBlt(dc, 120, 205, 16, 16, source, 0, 0, SRCCOPY);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  BitBlt(dc, 140, 205, 16, 16, source, 0, 0, SRCAND);
  SelectObject(source, old);
  DeleteObject(mask);
  DeleteObject(picture);
  DeleteDC(source);
}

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
  EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(6, 2)));

  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 2, 5, 6, 9);
  EXPECT_EQ(GetPixel(dc, 5, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 5, 9), RGB(255, 255, 255));
  // Without a pen the filled rectangle is one pixel smaller still.
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 10, 5, 14, 9);
  EXPECT_EQ(GetPixel(dc, 12, 7), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 13, 7), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 12, 8), RGB(255, 255, 255));
  SelectObject(dc, pen);
  // A rectangle far larger than the bitmap fills what there is of it.
  Rectangle(dc, -30000, -30000, 30000, 30000);
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(0, 0, 0));
  PatBlt(dc, 0, 0, 20, 20, WHITENESS);
  // An ellipse stays inside its box.
  Ellipse(dc, 2, 12, 12, 18);
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(GetPixel(dc, x, 18), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, x, 11), RGB(255, 255, 255));
  }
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
      auto before = canvas.surface().pixels;
      HDC dc = canvas.dc();
      HPEN hpen = CreatePen(pen.style, pen.width, RGB(90, 200, 17));
      HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(255, 0, 128));
      HGDIOBJ oldPen = SelectObject(dc, hpen);
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      SetROP2(dc, pen.rop);
      SetBkColor(dc, RGB(1, 2, 3));
      SetBkMode(dc, pen.style == PS_DASH ? OPAQUE : TRANSPARENT);
      c.draw(dc);
      if (pen.style != PS_NULL || !c.onlyPen) {
        EXPECT_NE(canvas.surface().pixels, before);
      }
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
  for (int w = 4; w <= 60; w += 3)
    for (int h = 4; h <= 60; h += 5) {
      PatBlt(dc, 0, 0, 100, 100, WHITENESS);
      Ellipse(dc, 10, 10, 10 + w, 10 + h);
      ASSERT_EQ(GetPixel(dc, 10 + w / 2, 10 + h / 2), RGB(255, 0, 0)) << w << " x " << h;
      if (w < 10 || h < 10) continue;
      PatBlt(dc, 0, 0, 100, 100, WHITENESS);
      // A quarter slice to the lower right of the centre: counter-clockwise from bottom to right.
      Pie(dc, 10, 10, 10 + w, 10 + h, 10 + w / 2, 10 + h, 10 + w, 10 + h / 2);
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
  EXPECT_FALSE(FloodFill(dc, 5, 5, RGB(0, 0, 0)));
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
  EXPECT_FALSE(DeleteObject(pen));
}

TEST(Primitives, RestoreDCBringsBackObjectsAndAttributes) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  HGDIOBJ original = SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetTextColor(dc, RGB(9, 9, 9));
  SaveDC(dc);
  SetROP2(dc, R2_NOT);
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(SelectObject(dc, original), original);
  EXPECT_FALSE(RestoreDC(dc, 1));
  DeleteObject(red);
}

}  // namespace
