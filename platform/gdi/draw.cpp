// Lines, shapes, pixels and flood fills.
#include "cairo_mask.h"
#include "dc.h"

#include <algorithm>
#include <cmath>
#include <span>

using platform::gdi::DeviceContext;
using platform::gdi::FindDC;
using platform::gdi::Mask;
using platform::gdi::Paint;
using platform::gdi::Pen;
using platform::gdi::Span;

namespace {

// Larger shapes than this are refused rather than rasterised.
constexpr long long kMaxShapeArea = 1LL << 26;

// On and off runs of the styled pens, in pixels; the pattern runs on across a call's segments.
std::span<const int> DashesOf(int style) {
  // The arrays are static because the returned span points into them after the call. Entries
  // alternate on, off, starting with on, and each pattern has an even count, so wrapping from the
  // last run to the first keeps the alternation.
  static constexpr int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                       kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    // An empty span means an unbroken line; solid, null and inside-frame pens end up here.
    default: return {};
  }
}

// The pixels a pen puts down in one call: on its strokes, and in the gaps of a styled pen.
struct Strokes {
  explicit Strokes(const RECT& bounds) : on(bounds), off(bounds) {}
  Mask on;
  Mask off;
};

// A negative amount shrinks the box and can turn a small one inside out, so callers that shrink
// check for an empty result.
RECT Inflate(RECT r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Needs at least one point. Right and bottom are exclusive: (2,3) and (5,3) give {2,3,6,4}.
RECT BoundsOf(const std::vector<POINT>& points) {
  RECT r{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (POINT p : points) {
    r.left = std::min(r.left, p.x); r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x + 1); r.bottom = std::max(r.bottom, p.y + 1);
  }
  return r;
}

// The product is taken in 64 bits so that a long, tall box cannot wrap round to a small area. A
// box of 8192 x 8192 is exactly at the limit and still passes.
bool Drawable(const RECT& r) {
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top) <= kMaxShapeArea;
}

RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Pens of width 0 or 1 take the thin path, which works pixel by pixel; wider ones are stroked as a
// mask.
bool Wide(const Pen& pen) { return pen.width > 1 && pen.style != PS_NULL; }

// Thin segments between the points (end points left out), styled by the pen.
void AddThinPolyline(Strokes& strokes, const std::vector<POINT>& points, bool closed, const Pen& pen) {
  std::span<const int> dashes = DashesOf(pen.style);
  // The dash state lives outside the segment loop, so corners do not restart the pattern. With
  // PS_DOT, pixels 0 to 2 are on, 3 to 5 off, and pixel 6 starts again at run 0. Even runs are the
  // strokes, odd runs the gaps.
  std::size_t run = 0;
  int left = dashes.empty() ? 0 : dashes[0];
  // A closed outline has one more segment, from the last point back to the first, which the modulo
  // below supplies: four points give four segments closed, three open.
  std::size_t segments = closed ? points.size() : points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    // Each segment omits its end point because the next one starts there; a joint is thus set once
    // and uses up one step of the dash pattern. An open line leaves its last point unpainted.
    for (POINT p : platform::gdi::LinePixels(points[i], points[(i + 1) % points.size()])) {
      bool on = dashes.empty() || run % 2 == 0;
      (on ? strokes.on : strokes.off).Set(p.x, p.y);
      if (!dashes.empty() && --left == 0) {
        run = (run + 1) % dashes.size();
        left = dashes[run];
      }
    }
  }
}

Strokes PolylineStrokes(const std::vector<POINT>& points, bool closed, const Pen& pen) {
  // Half the pen width lies on either side of the path, plus two spare pixels: a pen of width 5
  // gets a margin of 4.
  RECT bounds = Inflate(BoundsOf(points), pen.width / 2 + 2);
  Strokes strokes(bounds);
  if (pen.style == PS_NULL) return strokes;
  // A wide pen fills just the on mask, whatever its style, so it leaves no gaps to paint.
  if (Wide(pen)) strokes.on.Add(platform::gdi::StrokeMask(points, pen.width, closed));
  else AddThinPolyline(strokes, points, closed, pen);
  return strokes;
}

// Paints a shape: its inside with the brush, then its strokes with the pen (and the gaps of a
// styled pen with the background colour when the background is opaque).
void PaintShape(DeviceContext& dc, const Mask* inside, const Strokes& strokes) {
  // The masks are painted one after the other with the same raster op. Callers take the strokes
  // out of the inside first; under an op such as R2_XORPEN a shared pixel would otherwise be
  // combined twice.
  int rop = dc.State().rop2;
  if (inside) dc.Fill(inside->Spans(), dc.BrushPaint(), rop);
  dc.Fill(strokes.on.Spans(), dc.PenPaint(), rop);
  if (dc.State().bkMode == OPAQUE && dc.CurrentPen().style != PS_NULL)
    dc.Fill(strokes.off.Spans(), dc.BackgroundPaint(), rop);
}

std::vector<POINT> DevicePoints(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> out(points, points + count);
  for (POINT& p : out) p = dc.ToDevice(p);
  return out;
}

// PS_INSIDEFRAME keeps a wide pen inside the shape's box.
RECT FrameBox(const DeviceContext& dc, RECT box) {
  Pen pen = dc.CurrentPen();
  // A pen of width 5 moves each side in by 2, so a box from 0 to 20 becomes 2 to 18. The stroke
  // centred on pixel 2 then covers 0 to 4, and the one on 17 covers 15 to 19.
  return pen.style == PS_INSIDEFRAME && pen.width > 1 ? Inflate(box, -(pen.width / 2)) : box;
}

// The one-pixel edges of a rectangle, each pixel once.
void FillFrame(DeviceContext& dc, const RECT& r, const Paint& paint, int rop) {
  // Expects a box at least one pixel wide and high, since the top row is filled unchecked. The
  // tests for a second row and a second column keep a one-pixel-thin box from being painted twice,
  // which would show under raster ops that depend on the destination.
  dc.Fill(Span{r.top, r.left, r.right}, paint, rop);
  if (r.bottom - r.top > 1) dc.Fill(Span{r.bottom - 1, r.left, r.right}, paint, rop);
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dc.Fill(Span{y, r.left, r.left + 1}, paint, rop);
    if (r.right - r.left > 1) dc.Fill(Span{y, r.right - 1, r.right}, paint, rop);
  }
}

enum class Curve { Ellipse, Arc, Pie, Chord };

// Searches the whole mask by squared distance. On a tie the first pixel in row order wins, and an
// empty mask gives back the point itself.
POINT NearestSet(const Mask& mask, POINT p) {
  POINT best = p;
  long long bestDistance = -1;
  const RECT& b = mask.Bounds();
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) {
      if (!mask.Test(x, y)) continue;
      long long d = 1LL * (x - p.x) * (x - p.x) + 1LL * (y - p.y) * (y - p.y);
      if (bestDistance < 0 || d < bestDistance) { bestDistance = d; best = POINT{x, y}; }
    }
  return best;
}

// Ellipses and the parts of them: outline from our own rasteriser (or Cairo for a wide pen),
// inside from the thin outline.
BOOL DrawCurve(HDC hdc, Curve curve, int l, int t, int r, int b, POINT start, POINT end) {
  // The thin outline is built and closed first, since both the fill and a thin pen's strokes come
  // from it. A wide pen's strokes are made separately and then cut out of the fill.
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  RECT box = FrameBox(*dc, dc->ToDevice(Normalized(l, t, r, b)));
  // Checked before the masks are created, because their size follows the box.
  if (!Drawable(box)) return FALSE;
  start = dc->ToDevice(start);
  end = dc->ToDevice(end);
  Pen pen = dc->CurrentPen();
  bool nullPen = pen.style == PS_NULL;
  if (nullPen) { box.right -= 1; box.bottom -= 1; }  // without a pen the shape is one pixel smaller
  // An empty box has nothing to draw and counts as success.
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  Strokes strokes(Inflate(box, pen.width / 2 + 2));
  Mask thin(Inflate(box, 1));
  // Right and bottom are exclusive, so the last pixel is one less: a box from 0 to 10 has its
  // centre at (0 + 10 - 1) / 2 = 4.
  POINT centre{(box.left + box.right - 1) / 2, (box.top + box.bottom - 1) / 2};
  if (curve == Curve::Ellipse) platform::gdi::AddEllipseOutline(thin, box);
  else platform::gdi::AddArcOutline(thin, box, start, end);
  // The arc's own end pixels, so that the straight sides close the outline.
  POINT a = NearestSet(thin, platform::gdi::EllipsePointOnRadial(box, start));
  POINT z = NearestSet(thin, platform::gdi::EllipsePointOnRadial(box, end));
  // The straight sides must be in the thin mask before it is copied to the strokes or asked for
  // its interior. A pie closes through the centre, a chord directly from end to end; an arc stays
  // open.
  if (curve == Curve::Pie) {
    platform::gdi::AddLine(thin, a, centre, true);
    platform::gdi::AddLine(thin, centre, z, true);
  } else if (curve == Curve::Chord) {
    platform::gdi::AddLine(thin, a, z, true);
  }
  if (!nullPen) {
    if (Wide(pen)) {
      strokes.on.Add(platform::gdi::StrokeEllipseMask(box, pen.width, curve != Curve::Ellipse, start, end));
      if (curve == Curve::Pie) strokes.on.Add(platform::gdi::StrokeMask({a, centre, z}, pen.width, false));
      if (curve == Curve::Chord) strokes.on.Add(platform::gdi::StrokeMask({a, z}, pen.width, false));
    } else {
      strokes.on.Add(thin);
    }
  }
  // An open arc encloses nothing, so the brush is not used.
  if (curve == Curve::Arc) {
    PaintShape(*dc, nullptr, strokes);
    return TRUE;
  }
  // The interior leaves out the outline itself. Without a pen nothing else would paint those
  // pixels, so they are added to the brush area.
  Mask inside = thin.Interior();
  if (nullPen) inside.Add(thin);
  // A wide stroke reaches inwards over the interior; removing it keeps brush and pen on separate
  // pixels.
  inside.Subtract(strokes.on);
  PaintShape(*dc, &inside, strokes);
  return TRUE;
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  // The position is kept in DC coordinates. The result packs the old one with x in the low word
  // and y in the high word, so each is cut to 16 bits: 70000 comes back as 4464. A zero result can
  // mean either a missing DC or the position (0,0).
  POINT old = dc->State().position;
  dc->State().position = POINT{x, y};
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

DWORD GetCurrentPosition(HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  POINT p = dc->State().position;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::vector<POINT> points = {dc->ToDevice(dc->State().position), dc->ToDevice(POINT{x, y})};
  // The position moves even if the line is then refused as too large. A thin line omits its end
  // pixel, so a following LineTo paints that joint once; its dash pattern starts afresh, though.
  dc->State().position = POINT{x, y};
  if (!Drawable(BoundsOf(points))) return FALSE;
  PaintShape(*dc, nullptr, PolylineStrokes(points, false, dc->CurrentPen()));
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  auto dc = FindDC(hdc);
  // Fewer than two points make no segment, and BoundsOf relies on there being at least one. The
  // current position is neither used nor changed.
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> device = DevicePoints(*dc, points, count);
  if (!Drawable(BoundsOf(device))) return FALSE;
  PaintShape(*dc, nullptr, PolylineStrokes(device, false, dc->CurrentPen()));
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  auto dc = FindDC(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> device = DevicePoints(*dc, points, count);
  if (!Drawable(BoundsOf(device))) return FALSE;
  Strokes strokes = PolylineStrokes(device, true, dc->CurrentPen());
  Mask inside = platform::gdi::FillPolygonMask(device, dc->State().polyFillMode == WINDING);
  // Strokes and gaps both leave the brush area. With a transparent background the gaps of a styled
  // pen therefore keep what was on the surface.
  inside.Subtract(strokes.on);
  inside.Subtract(strokes.off);
  PaintShape(*dc, &inside, strokes);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  RECT box = FrameBox(*dc, dc->ToDevice(Normalized(left, top, right, bottom)));
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return TRUE;
  Pen pen = dc->CurrentPen();
  // This path and the next need no masks, so the area limit does not apply to them.
  if (pen.style == PS_NULL) {
    // Without a pen the rectangle is one pixel smaller.
    dc->FillRect(RECT{box.left, box.top, box.right - 1, box.bottom - 1}, dc->BrushPaint(), dc->State().rop2);
    return TRUE;
  }
  if (pen.width <= 1 && (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME)) {
    // The common case without masks: the inside, then the four edges, each pixel once.
    int rop = dc->State().rop2;
    dc->FillRect(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, dc->BrushPaint(), rop);
    FillFrame(*dc, box, dc->PenPaint(), rop);
    return TRUE;
  }
  if (!Drawable(box)) return FALSE;
  // Corners are pixels on the outline, hence the minus one on the exclusive right and bottom.
  std::vector<POINT> corners = {{box.left, box.top}, {box.right - 1, box.top},
                                {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
  Strokes strokes = PolylineStrokes(corners, true, pen);
  // In a 1 x 1 box all four corners coincide, and segments that omit their end point have no pixel
  // to give; this one makes the box visible.
  if (box.right - box.left == 1 || box.bottom - box.top == 1) strokes.on.Set(box.left, box.top);
  Mask inside(box);
  // The edge pixels are left out from the start, so the gaps of a styled pen need no subtracting;
  // a wide pen's inner half still does.
  for (int y = box.top + 1; y < box.bottom - 1; ++y)
    for (int x = box.left + 1; x < box.right - 1; ++x) inside.Set(x, y);
  inside.Subtract(strokes.on);
  PaintShape(*dc, &inside, strokes);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  RECT box = FrameBox(*dc, dc->ToDevice(Normalized(left, top, right, bottom)));
  if (!Drawable(box)) return FALSE;
  Pen pen = dc->CurrentPen();
  bool nullPen = pen.style == PS_NULL;
  if (nullPen) { box.right -= 1; box.bottom -= 1; }
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  Mask thin(Inflate(box, 1));
  platform::gdi::AddRoundRectOutline(thin, box, width, height);
  Strokes strokes(Inflate(box, pen.width / 2 + 2));
  // A wide pen: nested outlines, from half the width outside to half inside.
  int lines = nullPen ? 0 : std::max(1, pen.width);
  for (int i = 0; i < lines; ++i) {
    // Width 5 gives offsets 2, 1, 0, -1, -2; width 4 gives 1, 0, -1, -2, the odd line going
    // inside. The corner size changes by twice the offset so that the curves stay nested.
    int by = (lines - 1) / 2 - i;
    platform::gdi::AddRoundRectOutline(strokes.on, Inflate(box, by), width + 2 * by, height + 2 * by);
  }
  // The fill comes from the single outline on the stroke's path, then loses whatever the pen
  // covers.
  Mask inside = thin.Interior();
  if (nullPen) inside.Add(thin);
  inside.Subtract(strokes.on);
  PaintShape(*dc, &inside, strokes);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return DrawCurve(hdc, Curve::Ellipse, left, top, right, bottom, POINT{0, 0}, POINT{0, 0});
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawCurve(hdc, Curve::Arc, l, t, r, b, POINT{xStart, yStart}, POINT{xEnd, yEnd});
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawCurve(hdc, Curve::Pie, l, t, r, b, POINT{xStart, yStart}, POINT{xEnd, yEnd});
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawCurve(hdc, Curve::Chord, l, t, r, b, POINT{xStart, yStart}, POINT{xEnd, yEnd});
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return FALSE;
  // Copies the brush regardless of the DC's raster op, and takes the rectangle as given, without
  // swapping reversed sides.
  dc->FillRect(dc->ToDevice(*rect), dc->BrushPaint(brush), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = dc->ToDevice(*rect);
  // FillFrame paints the top row unchecked, so empty rectangles must stop here.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  FillFrame(*dc, r, dc->BrushPaint(brush), R2_COPYPEN);
  return TRUE;
}

void InvertRect(HDC hdc, const RECT* rect) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return;
  dc->FillRect(dc->ToDevice(*rect), platform::gdi::SolidPaint(0), R2_NOT);  // any paint: NOT ignores it
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(POINT{x, y});
  // The pixel is written directly rather than through Fill, so the clip has to be tested here, and
  // the DC's raster op plays no part.
  if (!dc->DeviceClip().Contains(p.x, p.y)) return CLR_INVALID;
  dc->Target().At(p.x, p.y) = dc->PixelOf(color);
  // Reading the pixel back reports the colour actually stored, which on a monochrome surface can
  // differ from the one asked for.
  return platform::gdi::ColorOfPixel(dc->Target().At(p.x, p.y));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(POINT{x, y});
  if (!dc->DeviceClip().Contains(p.x, p.y)) return CLR_INVALID;
  return platform::gdi::ColorOfPixel(dc->Target().At(p.x, p.y));
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  const auto& clip = dc->DeviceClip();
  POINT seed = dc->ToDevice(POINT{x, y});
  std::uint32_t match = dc->PixelOf(color);
  const auto& surface = dc->Target();
  // FLOODFILLSURFACE spreads over pixels equal to the colour; any other type spreads until it
  // meets the colour.
  auto fillable = [&](int px, int py) {
    bool same = surface.At(px, py) == match;
    return type == FLOODFILLSURFACE ? same : !same;
  };
  if (!clip.Contains(seed.x, seed.y) || !fillable(seed.x, seed.y)) return FALSE;
  // The mask is both the record of visited pixels and the area to paint. The surface stays
  // unchanged during the search, so the brush colour cannot affect which pixels match.
  Mask area(clip.Box());
  std::vector<POINT> stack{seed};
  area.Set(seed.x, seed.y);
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    // Just the four direct neighbours are followed, so the fill does not slip through a diagonal
    // step in a border.
    const POINT next[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    for (POINT q : next) {
      // The order matters: the mask bounds come before the mask lookup, and the clip before the
      // surface is read.
      if (!area.Inside(q.x, q.y) || area.Test(q.x, q.y) || !clip.Contains(q.x, q.y) || !fillable(q.x, q.y))
        continue;
      // Marking a pixel when it is pushed, not when it is popped, puts it on the stack at most
      // once.
      area.Set(q.x, q.y);
      stack.push_back(q);
    }
  }
  dc->Fill(area.Spans(), dc->BrushPaint(), R2_COPYPEN);
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) { return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER); }
