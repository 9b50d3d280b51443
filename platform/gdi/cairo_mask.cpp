/*
 * Turns polygons, thick lines and ellipses into masks of covered pixels by drawing them with Cairo
 * on a temporary one-bit surface. Each public function works out bounds large enough for its shape
 * and passes Rasterise a callback that draws in device coordinates. Rasterise shifts those
 * coordinates to the surface, runs the callback and copies the set bits into the mask. No state
 * outlives a call.
 */
#include "cairo_mask.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>

namespace platform::gdi {
namespace {

// Needs at least one point, which both callers check first, as the starting values are inside out.
// Right and bottom are excluded: (2,3) and (5,3) with margin 1 give left 1, top 2, right 7, bottom
// 5.
RECT BoundsOf(const std::vector<POINT>& points, int margin) {
  RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (POINT p : points) {
    r.left = std::min(r.left, p.x); r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x + 1); r.bottom = std::max(r.bottom, p.y + 1);
  }
  return RECT{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

static_assert(std::endian::native == std::endian::little, "one-bit Cairo rows are read little-endian");

// Runs draw on a one-bit Cairo surface over bounds and copies the covered pixels out.
template <class Draw>
Mask Rasterise(const RECT& bounds, Draw&& draw) {
  Mask mask(bounds);
  int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // Empty bounds give an empty mask without creating a Cairo surface.
  if (w <= 0 || h <= 0) return mask;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_A1, w, h), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  // The mask knows just covered or not covered, so partial coverage must not arise.
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  // Puts the corner of bounds at pixel 0,0, so that draw can use device coordinates unchanged; the
  // loop below adds the corner back.
  cairo_translate(cr.get(), -bounds.left, -bounds.top);
  draw(cr.get());
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    // Column 35, for example, is bit 3 of word 1.
    for (int x = 0; x < w; ++x) {
      // One-bit pixels are packed into native 32-bit words, the first pixel in the low bit
      // on this (little-endian) host.
      if ((row[x / 32] >> (x % 32)) & 1) mask.Set(bounds.left + x, bounds.top + y);
    }
  }
  return mask;
}

// Whole coordinates are pixel corners to Cairo. A shift of 0 runs the path along the corners, as a
// fill wants; 0.5 runs it through the centres, as a pen does.
void Path(cairo_t* cr, const std::vector<POINT>& points, double shift) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) cairo_move_to(cr, points[i].x + shift, points[i].y + shift);
    else cairo_line_to(cr, points[i].x + shift, points[i].y + shift);
  }
}

}  // namespace

Mask FillPolygonMask(const std::vector<POINT>& points, bool winding) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return Mask(RECT{0, 0, 0, 0});
  return Rasterise(BoundsOf(points, 1), [&](cairo_t* cr) {
    Path(cr, points, 0);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  });
}

Mask StrokeMask(const std::vector<POINT>& points, int width, bool closed) {
  if (points.empty()) return Mask(RECT{0, 0, 0, 0});
  // The margin holds half the pen, its round ends and some rounding: width 5 adds 4 pixels on each
  // side.
  return Rasterise(BoundsOf(points, width / 2 + 2), [&](cairo_t* cr) {
    Path(cr, points, 0.5);
    // A lone point would leave a path with no segment to stroke; a line back to itself makes the
    // round caps draw a dot.
    if (points.size() == 1) cairo_line_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    if (closed) cairo_close_path(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  });
}

Mask StrokeEllipseMask(const RECT& box, int width, bool arc, POINT start, POINT end) {
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  // The radii reach the centres of the outermost pixels: a box from 0 to 11 has centre 5.5 and
  // radius 5, so it runs from 0.5 to 10.5. The minimum of 0.5 keeps the scale below from being
  // zero, which Cairo rejects.
  double rx = std::max(0.5, (box.right - box.left - 1) / 2.0), ry = std::max(0.5, (box.bottom - box.top - 1) / 2.0);
  int margin = width / 2 + 2;
  RECT bounds{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
  return Rasterise(bounds, [&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (arc) {
      // Cairo's angles grow clockwise on screen; the arc runs counter-clockwise.
      double from = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
      // Dividing by the radii turns the point into the unit circle's coordinates, where the arc is
      // drawn.
      double to = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
      cairo_arc_negative(cr, 0, 0, 1, from, to);
    } else {
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    }
    // The path keeps its shape after the restore, but the pen is then measured in unscaled pixels.
    // Stroking under the scale would stretch the line's thickness with the ellipse.
    cairo_restore(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  });
}

}  // namespace platform::gdi
