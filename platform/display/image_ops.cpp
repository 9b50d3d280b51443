/*
 * Creates, resizes and copies into images whose rows are packed, one 32-bit value per pixel.
 * Resizing builds on the blank image, and copying first clips its area to both sides, so that
 * neither buffer is overrun.
 */
#include "image_ops.h"

#include <algorithm>

namespace platform::display {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kColourBits = 0xFFFFFF;

std::size_t Offset(int x, int y, int stride) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x);
}

}  // namespace

Image BlankImage(int width, int height) {
  // Negative sizes become 0, so that the pixel count cannot wrap to a huge number.
  width = std::max(width, 0);
  height = std::max(height, 0);
  return Image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kWhite)};
}

void ResizeImage(Image& image, int width, int height) {
  if (width == image.width && height == image.height) return;
  Image resized = BlankImage(width, height);
  int keptWidth = std::min(image.width, resized.width);
  for (int y = 0; y < std::min(image.height, resized.height); ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(Offset(0, y, image.width)), keptWidth,
                resized.pixels.begin() + static_cast<std::ptrdiff_t>(Offset(0, y, resized.width)));
  }
  // The old image is replaced only after the kept rows were copied out of it.
  image = std::move(resized);
}

RECT CopyArea(Image& image, const PixelView& source, const RECT& area) {
  RECT copied = ClipToWindow(ClipToWindow(area, image.width, image.height), source.width, source.height);
  for (int y = copied.top; y < copied.bottom; ++y) {
    // The source steps by its stride, which may exceed its width; the image steps by its width.
    const std::uint32_t* from = source.pixels + Offset(copied.left, y, source.stride);
    std::uint32_t* to = image.pixels.data() + Offset(copied.left, y, image.width);
    std::transform(from, from + (copied.right - copied.left), to,
                   [](std::uint32_t pixel) { return pixel & kColourBits; });
  }
  return copied;
}

}  // namespace platform::display
