// Every shape and fill of the drawing layer on one 320 x 240 picture: GDI's reference picture,
// drawn again by the window tests inside a window.
#include "every_primitive.h"

namespace gdi_test {

namespace {

// Selects an object for the life of the guard and deletes it afterwards.
class Selected {
 public:
  // SelectObject returns the object it replaced. The destructor puts that back before deleting its
  // own, because an object should not be deleted while a DC still holds it; nested guards unwind
  // in reverse order, so each restores what it found.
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

}  // namespace

// Every shape and fill, once, on one canvas.
void DrawEveryPrimitive(HDC dc) {
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    MoveTo(dc, 5, 5);
    // LineTo leaves out its end pixel, and the next segment starts there and paints it.
    LineTo(dc, 60, 5);
    LineTo(dc, 60, 30);
    LineTo(dc, 5, 45);
  }
  const int styles[] = {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  for (int i = 0; i < 4; ++i) {
    Selected pen(dc, CreatePen(styles[i], 1, RGB(0, 0, 255)));
    // Styles at even indexes fill their gaps with yellow, the others let the picture show through.
    SetBkMode(dc, i % 2 ? TRANSPARENT : OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    MoveTo(dc, 70, 5 + i * 6);
    LineTo(dc, 150, 5 + i * 6);
  }
  // Background mode and colour are DC state that Selected does not cover, so they are reset by
  // hand.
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
    // The outline runs counter-clockwise about the centre (30, 115): from upper right over the top
    // to the left, a 135-degree wedge.
    Pie(dc, 5, 90, 55, 140, 55, 90, 5, 115);
    Selected pen(dc, CreatePen(PS_SOLID, 3, RGB(160, 0, 160)));
    Chord(dc, 60, 90, 110, 140, 110, 140, 60, 90);
  }
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Arc(dc, 115, 90, 165, 140, 165, 115, 115, 115);
    Selected wide(dc, CreatePen(PS_SOLID, 4, RGB(0, 100, 200)));
    // From straight below the centre (195, 115), through the right side, to the upper right.
    Arc(dc, 170, 90, 220, 140, 195, 140, 220, 90);
  }
  {
    // The points are joined every second one, so the edges cross and the middle is wound twice:
    // ALTERNATE leaves it open, WINDING fills it.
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
    // Rows are padded to 16 bits: the pattern goes in the first byte, leftmost pixel in the top
    // bit, and the second is zero.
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
    // Where this overlaps the first rectangle, x 240 to 269 and y 10 to 24, the brush is combined
    // with itself by exclusive or and gives black.
    PatBlt(dc, 240, 10, 40, 20, PATINVERT);
    PatBlt(dc, 250, 30, 20, 10, DSTINVERT);
    PatBlt(dc, 280, 5, 10, 35, BLACKNESS);
  }
  for (int i = 0; i < 20; ++i) SetPixel(dc, 280 + i, 50 + i, RGB(255, 0, i * 12));
  {
    // A dotted rubber band, and shapes outlined by wide pens.
    Selected dotted(dc, CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    // Stock objects are not the caller's to delete, so the hollow brush is selected by hand rather
    // than through Selected.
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
    // Filling starts at the ellipse's centre and spreads until it meets black, so the outline must
    // be a closed black line.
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
  // Starting at 112 with width -32 covers columns 112 down to 81, mirrored and twice as wide.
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
  // With black text on white the mask keeps the picture under its white part and clears it under
  // the 8 x 8 square.
  BitBlt(dc, 140, 205, 16, 16, source, 0, 0, SRCAND);
  SelectObject(source, old);
  DeleteObject(mask);
  DeleteObject(picture);
  DeleteDC(source);
}

}  // namespace gdi_test
