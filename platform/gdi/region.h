// A set of pixels as y-x banded rectangles: the clip and visible regions of device contexts.
#pragma once

#include <win16/types.h>

#include <vector>

namespace platform::gdi {

// A horizontal run of pixels [x0, x1) on row y.
struct Span {
  int y;
  int x0;
  int x1;
};

class Region {
 public:
  enum class Op { And, Or, Xor, Diff };

  Region() = default;
  explicit Region(const RECT& rect);

  bool Empty() const { return rects_.empty(); }
  bool Simple() const { return rects_.size() == 1; }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  RECT Box() const;
  bool Contains(int x, int y) const;
  bool Overlaps(const RECT& rect) const;
  bool operator==(const Region& other) const { return SameRects(rects_, other.rects_); }

  Region Combined(const Region& other, Op op) const;
  void Offset(int dx, int dy);
  // Rectangles sorted by top, then left; those of one band share top and bottom.
  const std::vector<RECT>& Rects() const { return rects_; }
  // The parts of a span inside the region, in order.
  template <class Visit>
  void ClipSpan(const Span& span, Visit&& visit) const;

 private:
  static bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b);
  std::vector<RECT> rects_;
};

template <class Visit>
void Region::ClipSpan(const Span& span, Visit&& visit) const {
  // Bands are sorted by top; find the first rectangle whose bottom lies below the row.
  std::size_t lo = 0, hi = rects_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (rects_[mid].bottom <= span.y) lo = mid + 1; else hi = mid;
  }
  for (std::size_t i = lo; i < rects_.size() && rects_[i].top <= span.y; ++i) {
    const RECT& r = rects_[i];
    if (r.bottom <= span.y) continue;
    int x0 = span.x0 > r.left ? span.x0 : r.left;
    int x1 = span.x1 < r.right ? span.x1 : r.right;
    if (x0 < x1) visit(Span{span.y, x0, x1});
  }
}

}  // namespace platform::gdi
