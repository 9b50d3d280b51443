// Helpers of the drawing tests: canvases and reference pictures.
#pragma once

#include <gtest/gtest.h>

#include "surface.h"

#include <win16/gdi.h>

#include <string>

namespace gdi_test {

// A memory DC holding a colour bitmap of the given size, filled white; frees both.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  platform::gdi::Surface& surface() const { return *platform::gdi::SurfaceOfBitmap(bitmap_); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// Saves the surface as name.png in $LINKORA_TEST_OUTPUT and compares it pixel for pixel with
// the committed reference of that name. With LK_GDI_REGENERATE=1 in the environment the
// picture becomes the new reference instead.
::testing::AssertionResult MatchesReference(const platform::gdi::Surface& surface, const std::string& name);

// A deterministic coloured background, so that inverting operations show on every channel.
void PaintNoise(platform::gdi::Surface& surface);

}  // namespace gdi_test
