/*
 * Checks raster operations by computing the expected colour with plain bit arithmetic and
 * comparing it with the pixel GDI leaves. Pen and blit operations run from tables on a single
 * pixel, which is reset before each case because the case before has changed it. Further tests
 * cover the conversion between monochrome and colour bitmaps and a blit whose source and
 * destination overlap.
 */
#include "gdi_test_support.h"

#include <vector>

namespace {

using gdi_test::Canvas;

// In each channel these two colours meet in all four bit combinations. In red, F0 is 11110000 and
// 5A is 01011010, so two different binary operations cannot give the same result.
constexpr COLORREF kPen = RGB(0xF0, 0xCC, 0xAA);
constexpr COLORREF kDest = RGB(0x5A, 0x3C, 0x0F);

// The mask clears the top byte, which the inversion would set: Not(kDest) is 0xF0C3A5, not
// 0xFFF0C3A5.
COLORREF Not(COLORREF c) { return ~c & 0xFFFFFF; }

TEST(RasterOps, EveryBinaryOperationOnOnePixel) {
  const COLORREF p = kPen, d = kDest;
  const struct {
    int rop;
    COLORREF expected;
  } cases[] = {
      {R2_BLACK, 0},           {R2_NOTMERGEPEN, Not(p | d)}, {R2_MASKNOTPEN, Not(p) & d},
      {R2_NOTCOPYPEN, Not(p)}, {R2_MASKPENNOT, p & Not(d)},  {R2_NOT, Not(d)},
      {R2_XORPEN, p ^ d},      {R2_NOTMASKPEN, Not(p & d)},  {R2_MASKPEN, p & d},
      {R2_NOTXORPEN, Not(p ^ d)}, {R2_NOP, d},               {R2_MERGENOTPEN, Not(p) | d},
      {R2_COPYPEN, p},         {R2_MERGEPENNOT, p | Not(d)}, {R2_MERGEPEN, p | d},
      {R2_WHITE, 0xFFFFFF},
  };
  Canvas canvas(4, 4);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, kPen);
  HGDIOBJ old = SelectObject(dc, pen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rop);
    SetPixel(dc, 1, 1, kDest);
    SetROP2(dc, c.rop);
    // From (1, 1) to (2, 1) the line is one pixel long, because its end point is left out.
    MoveTo(dc, 1, 1);
    LineTo(dc, 2, 1);
    EXPECT_EQ(GetPixel(dc, 1, 1), c.expected);
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 255));  // the end point stays untouched
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Ternary operations through BitBlt and PatBlt: pattern from a solid brush, source from a
// one-pixel bitmap, destination preset.
TEST(RasterOps, BlitOperationsOnOnePixel) {
  // In the blue byte the values 99, AA and 0F run through all eight combinations of pattern,
  // source and destination bits, so a wrong ternary operation shows there.
  const COLORREF p = RGB(0xF0, 0x0F, 0x99), s = kPen, d = kDest;
  const struct {
    const char* name;
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, s},
      {"SRCPAINT", SRCPAINT, s | d},
      {"SRCAND", SRCAND, s & d},
      {"SRCINVERT", SRCINVERT, s ^ d},
      {"SRCERASE", SRCERASE, s & Not(d)},
      {"NOTSRCCOPY", NOTSRCCOPY, Not(s)},
      {"NOTSRCERASE", NOTSRCERASE, Not(s | d)},
      {"MERGECOPY", MERGECOPY, p & s},
      {"MERGEPAINT", MERGEPAINT, Not(s) | d},
      {"PATCOPY", PATCOPY, p},
      {"PATPAINT", PATPAINT, p | Not(s) | d},
      {"PATINVERT", PATINVERT, p ^ d},
      {"DSTINVERT", DSTINVERT, Not(d)},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
      {"D and (P or S), the disabled-picture stipple", 0x00A803A9, d & (p | s)},
      {"D xor (P and S)", 0x006A01E9, d ^ (p & s)},
  };
  Canvas dest(2, 2), source(2, 2);
  SetPixel(source.dc(), 0, 0, s);
  HBRUSH brush = CreateSolidBrush(p);
  HGDIOBJ old = SelectObject(dest.dc(), brush);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPixel(dest.dc(), 0, 0, d);
    // BitBlt runs the operations without a source as well. The pattern is the brush of the
    // destination DC.
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc(), 0, 0), c.expected);
    // The blit is one pixel wide, so its neighbour keeps the canvas's white.
    EXPECT_EQ(GetPixel(dest.dc(), 1, 0), RGB(255, 255, 255));
  }
  EXPECT_FALSE(PatBlt(dest.dc(), 0, 0, 1, 1, SRCCOPY));  // a source operation needs a source
  SelectObject(dest.dc(), old);
  DeleteObject(brush);
}

TEST(RasterOps, MonochromeAndColourConvertThroughTheTextAndBackgroundColours) {
  Canvas colour(4, 1);
  HDC mono = CreateCompatibleDC(colour.dc());
  // Made compatible with the memory DC, whose initial bitmap is monochrome, this one has one bit
  // per pixel. Asking with the colour DC would give a colour bitmap.
  HBITMAP bits = CreateCompatibleBitmap(mono, 4, 1);
  HGDIOBJ old = SelectObject(mono, bits);
  BITMAP info{};
  GetObject(bits, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 1);

  // Colour to monochrome: the source's background colour becomes white, all else black.
  SetPixel(colour.dc(), 0, 0, RGB(10, 20, 30));
  SetPixel(colour.dc(), 1, 0, RGB(255, 255, 255));
  SetPixel(colour.dc(), 2, 0, RGB(0, 0, 0));
  SetPixel(colour.dc(), 3, 0, RGB(200, 200, 200));
  // Only pixel 0 has this colour, so even the white pixel 1 must turn black.
  SetBkColor(colour.dc(), RGB(10, 20, 30));
  BitBlt(mono, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono, 2, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono, 3, 0), RGB(0, 0, 0));

  // Monochrome to colour: 0 in the destination's text colour, 1 in its background colour.
  SetTextColor(colour.dc(), RGB(1, 2, 3));
  SetBkColor(colour.dc(), RGB(4, 5, 6));
  // The bits are still 1, 0, 0, 0 from the blit above, so pixel 0 takes the background colour and
  // pixel 1 the text colour.
  BitBlt(colour.dc(), 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(colour.dc(), 0, 0), RGB(4, 5, 6));
  EXPECT_EQ(GetPixel(colour.dc(), 1, 0), RGB(1, 2, 3));

  // Drawing colours into a monochrome bitmap snaps them to black or white.
  EXPECT_EQ(SetPixel(mono, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  // SetPixel returns the colour really stored, not the one asked for.
  EXPECT_EQ(SetPixel(mono, 0, 0, RGB(100, 10, 10)), RGB(0, 0, 0));
  SelectObject(mono, old);
  DeleteObject(bits);
  DeleteDC(mono);
}

TEST(RasterOps, OverlappingBlitWithinOneSurfaceMovesThePicture) {
  Canvas canvas(8, 1);
  for (int x = 0; x < 8; ++x) SetPixel(canvas.dc(), x, 0, RGB(x, 0, 0));
  // Pixels 0 to 5 move to 2 to 7. A plain copy from left to right would read pixel 2 after
  // overwriting it, leaving red 0 at x = 4 where 2 is expected.
  BitBlt(canvas.dc(), 2, 0, 6, 1, canvas.dc(), 0, 0, SRCCOPY);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(GetPixel(canvas.dc(), x, 0), RGB(x - 2, 0, 0));
}

}  // namespace
