// Reading one pixel of a module's packed bitmap.
#include "user/bitmap_pixels.h"

namespace platform::user {

namespace {

// Entries are four bytes, blue first, with the fourth unused: index 2 reads bytes 8, 9 and 10. An
// index past the table gives black.
std::uint32_t PaletteColour(const resource::Bitmap& bitmap, unsigned index) {
  const std::size_t at = std::size_t{index} * 4;
  if (at + 3 > bitmap.colours.size()) return 0;
  return std::uint32_t{bitmap.colours[at + 2]} << 16 | std::uint32_t{bitmap.colours[at + 1]} << 8 | bitmap.colours[at];
}

}  // namespace

std::uint32_t PixelOf(const resource::Bitmap& bitmap, int x, int y) {
  // Rows stored bottom-up are counted from the other end: with height 10, y = 0 is row 9.
  const int row = bitmap.topDown ? y : bitmap.height - 1 - y;
  const BYTE* line = bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.stride;
  switch (bitmap.bitCount) {
    // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
    case 1: return PaletteColour(bitmap, (line[x / 8] >> (7 - x % 8)) & 1);
    case 4: return PaletteColour(bitmap, (line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return PaletteColour(bitmap, line[x]);
    case 16: {
      const unsigned word = line[x * 2] | line[x * 2 + 1] << 8;  // 5-5-5
      // Each five-bit part moves to the top of its byte, so the brightest, 31, becomes 248.
      return ((word >> 10) & 31) << 19 | ((word >> 5) & 31) << 11 | (word & 31) << 3;
    }
    default: {
      const BYTE* p = line + static_cast<std::size_t>(x) * (bitmap.bitCount / 8);
      return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
  }
}

}  // namespace platform::user
