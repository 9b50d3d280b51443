// Shapes that Cairo rasterises for us, without anti-aliasing, into a coverage mask.
#pragma once

#include "raster.h"

#include <vector>

namespace platform::gdi {

// Pixels whose centres lie inside the polygon (device coordinates), by the fill rule.
Mask FillPolygonMask(const std::vector<POINT>& points, bool winding);
// A pen of the given width along the path through the pixel centres of points, round ends
// and joins; closed joins the last point to the first.
Mask StrokeMask(const std::vector<POINT>& points, int width, bool closed);
// A wide pen along an ellipse (or its arc from start to end angle) in the box.
Mask StrokeEllipseMask(const RECT& box, int width, bool arc, POINT start, POINT end);

}  // namespace platform::gdi
