// How many pixels of two pictures of one size differ in colour: the X server's and the
// headless display's pictures of a window must not.
#pragma once

#include "display/backend.h"

namespace platform::display::testing {

inline int DifferingPixels(const Image& a, const Image& b) {
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) ++differing;
  return differing;
}

}  // namespace platform::display::testing
