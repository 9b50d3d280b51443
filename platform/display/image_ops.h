// Pixel copying shared by the back ends.
#pragma once

#include "backend.h"

namespace platform::display {

// A white image: what a new surface starts as.
Image BlankImage(int width, int height);
// Keeps the top-left part that still fits; new pixels are white.
void ResizeImage(Image& image, int width, int height);
// Copies area (clipped to both) from source into image at the same place; the unused top
// byte of each pixel is dropped. Returns the area copied (empty when none).
RECT CopyArea(Image& image, const PixelView& source, const RECT& area);

}  // namespace platform::display
