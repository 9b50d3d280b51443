/*
 * Set algebra on pixel regions held as lists of half-open rectangles, sorted into horizontal
 * bands. Combined cuts both operands at their top and bottom edges, so the x-coverage inside a
 * strip is constant; IntervalsAt and CombineIntervals then work out that strip in one dimension.
 * Neighbouring intervals and equal adjoining bands are joined, which gives equal pixel sets equal
 * lists. SameRects, Box and ClipSpan depend on that order and form.
 */
#include "region.h"

#include <algorithm>
#include <climits>

namespace platform::gdi {
namespace {

using Intervals = std::vector<std::pair<int, int>>;

// The x-intervals of a region's band that covers [y0, y1), which no band edge crosses.
Intervals IntervalsAt(const std::vector<RECT>& rects, int y0) {
  Intervals out;
  for (const RECT& r : rects)
    if (r.top <= y0 && y0 < r.bottom) out.emplace_back(r.left, r.right);
  return out;
}

bool Inside(Region::Op op, bool a, bool b) {
  switch (op) {
    case Region::Op::And: return a && b;
    case Region::Op::Or: return a || b;
    case Region::Op::Xor: return a != b;
    case Region::Op::Diff: return a && !b;
  }
  return false;
}

// Cuts the x-axis at the edges of both sets and keeps the pieces the operator accepts: [0, 10) Xor
// [5, 15) has edges 0, 5, 10, 15 and gives [0, 5) and [10, 15).
Intervals CombineIntervals(const Intervals& a, const Intervals& b, Region::Op op) {
  std::vector<int> edges;
  for (auto [l, r] : a) { edges.push_back(l); edges.push_back(r); }
  for (auto [l, r] : b) { edges.push_back(l); edges.push_back(r); }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  auto covers = [](const Intervals& set, int x) {
    for (auto [l, r] : set)
      if (l <= x && x < r) return true;
    return false;
  };
  Intervals out;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!Inside(op, covers(a, edges[i]), covers(b, edges[i]))) continue;
    // A piece that starts where the last one ended extends it, so an Or of those two sets yields
    // one [0, 15), not three touching intervals.
    if (!out.empty() && out.back().second == edges[i]) out.back().second = edges[i + 1];
    else out.emplace_back(edges[i], edges[i + 1]);
  }
  return out;
}

}  // namespace

Region::Region(const RECT& rect) {
  // An empty or inverted rectangle leaves the list empty, so no zero-area entry reaches the band
  // code.
  if (rect.left < rect.right && rect.top < rect.bottom) rects_.push_back(rect);
}

int Region::Kind() const {
  if (rects_.empty()) return 1;  // NULLREGION
  return rects_.size() == 1 ? 2 : 3;
}

RECT Region::Box() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // Sorting puts the top edge in the first rectangle and the bottom edge in the last, but left and
  // right can come from any band.
  RECT box{INT_MAX, rects_.front().top, INT_MIN, rects_.back().bottom};
  for (const RECT& r : rects_) {
    box.left = std::min(box.left, r.left);
    box.right = std::max(box.right, r.right);
  }
  return box;
}

bool Region::Contains(int x, int y) const {
  bool inside = false;
  ClipSpan(Span{y, x, x + 1}, [&](const Span&) { inside = true; });
  return inside;
}

bool Region::Overlaps(const RECT& rect) const {
  for (const RECT& r : rects_)
    if (r.left < rect.right && rect.left < r.right && r.top < rect.bottom && rect.top < r.bottom)
      return true;
  return false;
}

Region Region::Combined(const Region& other, Op op) const {
  std::vector<int> rows;
  for (const RECT& r : rects_) { rows.push_back(r.top); rows.push_back(r.bottom); }
  for (const RECT& r : other.rects_) { rows.push_back(r.top); rows.push_back(r.bottom); }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  Region out;
  Intervals previous;
  std::size_t previousFirst = 0;
  int previousBottom = INT_MIN;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    int y0 = rows[i], y1 = rows[i + 1];
    Intervals band = CombineIntervals(IntervalsAt(rects_, y0), IntervalsAt(other.rects_, y0), op);
    // A strip without pixels ends the current run, so bands above and below a gap stay separate.
    if (band.empty()) { previous.clear(); continue; }
    if (band == previous && previousBottom == y0) {
      // Same x-intervals as the band just above: grow it instead of starting a new one.
      for (std::size_t k = previousFirst; k < out.rects_.size(); ++k) out.rects_[k].bottom = y1;
    } else {
      previousFirst = out.rects_.size();
      for (auto [l, r] : band) out.rects_.push_back(RECT{l, y0, r, y1});
      previous = std::move(band);
    }
    previousBottom = y1;
  }
  return out;
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx; r.right += dx;
    r.top += dy; r.bottom += dy;
  }
}

bool Region::SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& p, const RECT& q) {
    return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
  });
}

}  // namespace platform::gdi
