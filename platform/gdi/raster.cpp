/*
 * Rasterises lines, ellipses, arcs and rounded rectangles into a Mask, one byte per pixel over a
 * rectangle whose right and bottom edges are excluded. The Add functions set the outline's pixels,
 * Interior then finds what the outline encloses, and Spans turns a mask into horizontal runs.
 * Curves share one outline walker, ForEachOutlinePixel, which calls back for each pixel and may
 * report the same one more than once, so callbacks must bear repeats.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::gdi {

// An inverted rectangle collapses to an empty one, which keeps the size from going negative. The
// cast comes before the product so that it is computed in size_t.
Mask::Mask(const RECT& bounds) : bounds_(bounds) {
  if (bounds_.right < bounds_.left) bounds_.right = bounds_.left;
  if (bounds_.bottom < bounds_.top) bounds_.bottom = bounds_.top;
  bits_.assign(static_cast<std::size_t>(bounds_.right - bounds_.left) * (bounds_.bottom - bounds_.top), 0);
}

void Mask::Add(const Mask& other) {
  for (int y = other.bounds_.top; y < other.bounds_.bottom; ++y)
    for (int x = other.bounds_.left; x < other.bounds_.right; ++x)
      if (other.bits_[other.Index(x, y)]) Set(x, y);
}

// Walks this mask's own pixels, so other may have different bounds; Test is asked about points
// that can lie outside them.
void Mask::Subtract(const Mask& other) {
  for (int y = bounds_.top; y < bounds_.bottom; ++y)
    for (int x = bounds_.left; x < bounds_.right; ++x)
      if (other.Test(x, y)) bits_[Index(x, y)] = 0;
}

// Runs come out top to bottom and left to right, with the end excluded: a row 0 1 1 0 1 starting
// at x = 10 gives 11 to 13 and 14 to 15.
std::vector<Span> Mask::Spans() const {
  std::vector<Span> spans;
  const int width = bounds_.right - bounds_.left;
  for (int y = bounds_.top; y < bounds_.bottom; ++y) {
    const std::uint8_t* row = &bits_[static_cast<std::size_t>(y - bounds_.top) * width];
    int x = 0;
    while (x < width) {
      if (!row[x]) { ++x; continue; }
      int start = x;
      while (x < width && row[x]) ++x;
      spans.push_back(Span{y, bounds_.left + start, bounds_.left + x});
    }
  }
  return spans;
}

// Returns the enclosed pixels without the outline itself; an outline with a gap lets the fill in
// and encloses nothing there.
Mask Mask::Interior() const {
  // Outside = 4-connected from a frame one pixel around the bounds; an 8-connected closed
  // outline stops it.
  RECT frame{bounds_.left - 1, bounds_.top - 1, bounds_.right + 1, bounds_.bottom + 1};
  Mask outside(frame);
  // An explicit stack stands in for recursion, which could run very deep on a large mask. Pixels
  // are marked when pushed, so none is pushed twice.
  std::vector<POINT> stack;
  auto visit = [&](int x, int y) {
    if (!outside.Inside(x, y) || outside.Test(x, y) || Test(x, y)) return;
    outside.Set(x, y);
    stack.push_back(POINT{x, y});
  };
  for (int x = frame.left; x < frame.right; ++x) { visit(x, frame.top); visit(x, frame.bottom - 1); }
  for (int y = frame.top; y < frame.bottom; ++y) { visit(frame.left, y); visit(frame.right - 1, y); }
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    visit(p.x + 1, p.y); visit(p.x - 1, p.y); visit(p.x, p.y + 1); visit(p.x, p.y - 1);
  }
  Mask interior(bounds_);
  for (int y = bounds_.top; y < bounds_.bottom; ++y)
    for (int x = bounds_.left; x < bounds_.right; ++x)
      if (!Test(x, y) && !outside.Test(x, y)) interior.Set(x, y);
  return interior;
}

// Bresenham's line from a up to but not including b, stepping along the longer axis; equal points
// give no pixels.
std::vector<POINT> LinePixels(POINT a, POINT b) {
  std::vector<POINT> pixels;
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int steps = std::max(dx, dy);
  pixels.reserve(steps);
  int x = a.x, y = a.y;
  if (dx >= dy) {
    int error = 2 * dy - dx;
    for (int i = 0; i < steps; ++i) {
      pixels.push_back(POINT{x, y});
      // An exact tie is settled by direction, so a line drawn backwards covers the same pixels.
      // From (0,0) to (4,2) it passes (1,1), (2,1) and (3,2), and so it does from (4,2) to (0,0).
      if (error > 0 || (error == 0 && sx > 0)) { y += sy; error -= 2 * dx; }
      error += 2 * dy;
      x += sx;
    }
  } else {
    int error = 2 * dx - dy;
    for (int i = 0; i < steps; ++i) {
      pixels.push_back(POINT{x, y});
      if (error > 0 || (error == 0 && sy > 0)) { x += sx; error -= 2 * dy; }
      error += 2 * dx;
      y += sy;
    }
  }
  return pixels;
}

void AddLine(Mask& mask, POINT a, POINT b, bool withEnd) {
  for (POINT p : LinePixels(a, b)) mask.Set(p.x, p.y);
  // Needed for a last or lone segment, as LinePixels leaves b out; with equal points this sets the
  // single pixel.
  if (withEnd) mask.Set(b.x, b.y);
}

namespace {

struct Ellipse {
  // The box excludes its right and bottom edges, so 0 to 5 covers pixels 0 to 4: the sum is 4, the
  // centre 2 and the radius 2. For 0 to 4 they are 3, 1.5 and 1.5.
  explicit Ellipse(const RECT& box)
      : sumX(box.left + box.right - 1), sumY(box.top + box.bottom - 1),
        cx(sumX / 2.0), cy(sumY / 2.0), rx((box.right - box.left - 1) / 2.0),
        ry((box.bottom - box.top - 1) / 2.0) {}
  int sumX, sumY;  // mirrored pixels add up to these, so the outline is symmetric
  double cx, cy, rx, ry;
};

// Samples the curve along axis a (b being the other): for each a of the near half, the two b
// on the curve, mirrored, where the curve is at most 45 degrees steep (plus half a pixel).
template <class Plot>
void SampleAlong(int first, int sumA, double ca, double ra, int sumB, double cb, double rb, Plot&& plot) {
  for (int a = first; 2 * a <= sumA; ++a) {
    double u = (a - ca) / ra;
    double db = rb * std::sqrt(std::max(0.0, 1 - u * u));
    // The slope of the curve at a is rb² |a - ca| / (ra² db); multiplying out avoids dividing by
    // db, which is 0 at the tip.
    if (rb * rb * (std::abs(a - ca) - 0.5) > ra * ra * db + 1e-9) continue;  // too steep here
    // One side is rounded and the other mirrored from it, since rounding each could break the
    // symmetry. For a 5 x 5 box, a = 1 gives db 1.73, far 4 and near 0.
    int far = static_cast<int>(std::floor(cb + db + 0.5));
    int near = sumB - far;
    plot(a, near); plot(a, far); plot(sumA - a, near); plot(sumA - a, far);
  }
}

// Calls plot for each outline pixel; columns are sampled where the curve is flat, rows where
// it is steep (both half a pixel either side of 45 degrees), so that the outline is thin and
// has no gaps.
template <class Plot>
void ForEachOutlinePixel(const RECT& box, Plot&& plot) {
  if (box.right <= box.left || box.bottom <= box.top) return;
  Ellipse e(box);
  // A box one pixel wide or high has a zero radius, which SampleAlong would divide by, so the
  // whole box is plotted.
  if (e.rx <= 0 || e.ry <= 0) {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) plot(x, y);
    return;
  }
  SampleAlong(box.left, e.sumX, e.cx, e.rx, e.sumY, e.cy, e.ry, plot);
  // The same sampling with the axes exchanged; the lambda swaps the coordinates back.
  SampleAlong(box.top, e.sumY, e.cy, e.ry, e.sumX, e.cx, e.rx, [&](int y, int x) { plot(x, y); });
}

// Screen angle of p about the ellipse centre, counter-clockwise from the right, in [0, 2pi).
double AngleOf(const Ellipse& e, double x, double y) {
  // y is negated because it grows downwards on the screen.
  double a = std::atan2(-(y - e.cy), x - e.cx);
  return a < 0 ? a + 2 * M_PI : a;
}

}  // namespace

void AddEllipseOutline(Mask& mask, const RECT& box) {
  ForEachOutlinePixel(box, [&](int x, int y) { mask.Set(x, y); });
}

// Keeps the outline pixels met going counter-clockwise from start to end. Neither point needs to
// lie on the ellipse, as just its direction from the centre counts.
void AddArcOutline(Mask& mask, const RECT& box, POINT start, POINT end) {
  Ellipse e(box);
  double from = AngleOf(e, start.x, start.y), to = AngleOf(e, end.x, end.y);
  double sweep = to - from;
  // Equal directions give the full ellipse. From 270 to 90 degrees the difference of -180 becomes
  // a sweep of 180 through the right side.
  if (sweep <= 0) sweep += 2 * M_PI;
  ForEachOutlinePixel(box, [&](int x, int y) {
    double offset = AngleOf(e, x, y) - from;
    if (offset < 0) offset += 2 * M_PI;
    if (offset <= sweep + 1e-9) mask.Set(x, y);
  });
}

// Scales the vector from the centre until it meets the ellipse: for a 5 x 5 box at 0, p = (10, 2)
// has dx 8, scale 0.25 and lands on (4, 2). The centre itself counts as pointing right, and a zero
// radius draws the result onto the centre.
POINT EllipsePointOnRadial(const RECT& box, POINT p) {
  Ellipse e(box);
  double dx = p.x - e.cx, dy = p.y - e.cy;
  if (dx == 0 && dy == 0) dx = 1;
  double scale = 1 / std::sqrt((e.rx > 0 ? dx * dx / (e.rx * e.rx) : 1e12) +
                               (e.ry > 0 ? dy * dy / (e.ry * e.ry) : 1e12));
  return POINT{static_cast<int>(std::lround(e.cx + dx * scale)), static_cast<int>(std::lround(e.cy + dy * scale))};
}

// Draws a small ellipse of the corner size, moves its quarters into the corners and joins them
// with straight edges. The box must be at least one pixel each way, as std::clamp needs its limits
// in order.
void AddRoundRectOutline(Mask& mask, const RECT& box, int cornerWidth, int cornerHeight) {
  int w = std::clamp(cornerWidth, 1, box.right - box.left);
  int h = std::clamp(cornerHeight, 1, box.bottom - box.top);
  // For an odd size the middle column or row belongs to both halves: with w = 5, ex = 2 is plotted
  // on the left and, shifted, on the right. With w = 4 the halves are 0 to 1 and 2 to 3.
  int halfW = (w - 1) / 2, halfH = (h - 1) / 2;
  int shiftX = (box.right - box.left) - w, shiftY = (box.bottom - box.top) - h;
  ForEachOutlinePixel(RECT{0, 0, w, h}, [&](int ex, int ey) {
    bool left = ex <= halfW, right = ex >= w - 1 - halfW;
    bool top = ey <= halfH, bottom = ey >= h - 1 - halfH;
    if (left && top) mask.Set(box.left + ex, box.top + ey);
    if (right && top) mask.Set(box.left + ex + shiftX, box.top + ey);
    if (left && bottom) mask.Set(box.left + ex, box.top + ey + shiftY);
    if (right && bottom) mask.Set(box.left + ex + shiftX, box.top + ey + shiftY);
  });
  // The edges start and end on the innermost columns of the corner quarters, so no gap is left. A
  // corner size of 1 gives halfW 0 and a plain rectangle.
  for (int x = box.left + halfW; x <= box.right - 1 - halfW; ++x) {
    mask.Set(x, box.top);
    mask.Set(x, box.bottom - 1);
  }
  for (int y = box.top + halfH; y <= box.bottom - 1 - halfH; ++y) {
    mask.Set(box.left, y);
    mask.Set(box.right - 1, y);
  }
}

}  // namespace platform::gdi
