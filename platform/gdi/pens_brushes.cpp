// Pens and brushes.
#include "objects.h"

#include <algorithm>

using platform::gdi::Brush;
using platform::gdi::GdiObject;
using platform::gdi::Objects;
using platform::gdi::Pen;

// Returns 0 for a style outside PS_SOLID to PS_INSIDEFRAME.
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
  // Styled pens are one pixel wide; a wider one draws solid.
  if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) style = PS_SOLID;
  // Widths of 0 and below become 1, and the mask drops the COLORREF's high byte, which is no part
  // of the RGB value.
  return Objects::Get().Add(GdiObject{Pen{style, width < 1 ? 1 : width, color & 0xFFFFFF}});
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return Objects::Get().Add(GdiObject{Brush{BS_SOLID, color & 0xFFFFFF, 0, nullptr, 0}});
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  return Objects::Get().Add(GdiObject{Brush{BS_HATCHED, color & 0xFFFFFF, hatch, nullptr, 0}});
}

// The brush owns its tile, so later drawing on the bitmap doesn't alter it. A bitmap smaller than
// 8 pixels gives a smaller tile: 5 x 20 becomes 5 x 8.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto source = platform::gdi::SurfaceOfBitmap(bitmap);
  if (!source) return 0;
  auto tile = platform::gdi::MakeSurface(std::min(8, source->width), std::min(8, source->height), source->monochrome);
  for (int y = 0; y < tile->height; ++y)
    for (int x = 0; x < tile->width; ++x) tile->At(x, y) = source->At(x, y);
  return Objects::Get().Add(GdiObject{Brush{BS_PATTERN, 0, 0, tile, bitmap}});
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return 0;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // Hands out the shared stock handle instead of a new object; deleting it succeeds but leaves
    // it in place.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(brush->lbHatch, brush->lbColor);
    // For this style lbHatch carries the bitmap's handle, not a hatch index.
    case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
    default: return 0;
  }
}
