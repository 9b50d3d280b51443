// Reading one pixel of a module's packed bitmap, as cursors and icons are drawn from them.
#pragma once

#include "resource/templates.h"

#include <cstdint>

namespace platform::user {

// 0xRRGGBB of the pixel at x, y counted from the top-left corner.
std::uint32_t PixelOf(const resource::Bitmap& bitmap, int x, int y);

}  // namespace platform::user
