// Pixel rules: raster operations, coverage masks and the shapes' own rasterisers.
#pragma once

#include "region.h"

#include <cstdint>
#include <vector>

namespace platform::gdi {

constexpr std::uint32_t kRgbMask = 0xFFFFFF;

// The binary raster operations R2_BLACK (1) .. R2_WHITE (16): code - 1 is the truth table,
// bit 3 for pen 1 / dest 1, bit 2 for pen 1 / dest 0, bit 1 for 0 / 1, bit 0 for 0 / 0.
inline std::uint32_t Rop2(int code, std::uint32_t p, std::uint32_t d) {
  switch (code) {
    case 1: return 0;
    case 2: return ~(p | d) & kRgbMask;
    case 3: return ~p & d;
    case 4: return ~p & kRgbMask;
    case 5: return p & ~d & kRgbMask;
    case 6: return ~d & kRgbMask;
    case 7: return p ^ d;
    case 8: return ~(p & d) & kRgbMask;
    case 9: return p & d;
    case 10: return ~(p ^ d) & kRgbMask;
    case 11: return d;
    case 12: return (~p | d) & kRgbMask;
    case 13: return p;
    case 14: return (p | ~d) & kRgbMask;
    case 15: return p | d;
    default: return kRgbMask;
  }
}

// A ternary raster operation by its truth table: bit (P << 2 | S << 1 | D) of table gives the
// result for pattern, source and destination bits P, S and D.
inline std::uint32_t Rop3(std::uint8_t table, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (table) {
    case 0x00: return 0;
    case 0x11: return ~(s | d) & kRgbMask;
    case 0x33: return ~s & kRgbMask;
    case 0x44: return s & ~d & kRgbMask;
    case 0x55: return ~d & kRgbMask;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xBB: return (~s | d) & kRgbMask;
    case 0xC0: return p & s;
    case 0xCC: return s;
    case 0xEE: return s | d;
    case 0xF0: return p;
    case 0xFB: return (p | ~s | d) & kRgbMask;
    case 0xFF: return kRgbMask;
    default: break;
  }
  std::uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((table >> i) & 1)) continue;
    std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    result |= term;
  }
  return result & kRgbMask;
}

constexpr bool RopUsesSource(std::uint8_t t) { return ((t >> 2) ^ t) & 0x33; }
constexpr bool RopUsesPattern(std::uint8_t t) { return ((t >> 4) ^ t) & 0x0F; }

// One byte per pixel over a bounding rectangle: the pixels a shape covers, each once.
class Mask {
 public:
  explicit Mask(const RECT& bounds);
  const RECT& Bounds() const { return bounds_; }
  bool Inside(int x, int y) const {
    return x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom;
  }
  void Set(int x, int y) { if (Inside(x, y)) bits_[Index(x, y)] = 1; }
  bool Test(int x, int y) const { return Inside(x, y) && bits_[Index(x, y)]; }
  void Add(const Mask& other);
  void Subtract(const Mask& other);
  // Row runs of covered pixels, top to bottom.
  std::vector<Span> Spans() const;
  // Pixels inside the closed outline: neither on it nor reachable from the border around it.
  Mask Interior() const;
  std::uint8_t* Row(int y) { return &bits_[Index(bounds_.left, y)]; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y - bounds_.top) * (bounds_.right - bounds_.left) + (x - bounds_.left);
  }
  RECT bounds_;
  std::vector<std::uint8_t> bits_;
};

// A line from a to b without its end point; each pixel appears once.
std::vector<POINT> LinePixels(POINT a, POINT b);

// The outline of the ellipse in the box (right and bottom excluded), 8-connected.
void AddEllipseOutline(Mask& mask, const RECT& box);
// The part of that outline running counter-clockwise from the radial through start to the one
// through end (the whole outline when both radials coincide).
void AddArcOutline(Mask& mask, const RECT& box, POINT start, POINT end);
// Where the radial through p meets the ellipse of the box.
POINT EllipsePointOnRadial(const RECT& box, POINT p);
void AddRoundRectOutline(Mask& mask, const RECT& box, int cornerWidth, int cornerHeight);
void AddLine(Mask& mask, POINT a, POINT b, bool withEnd);

}  // namespace platform::gdi
