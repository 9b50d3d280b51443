/*
 * Backs the drawing tests with a white memory canvas, a comparison against stored PNG pictures and
 * a repeatable noise fill. A test draws through a Canvas's DC and hands the pixels of its bitmap
 * to MatchesReference, which saves them before it judges them, so a failed run leaves a picture to
 * look at.
 */
#include <gtest/gtest.h>

#include "gdi_test_support.h"

#include <cstdlib>
#include <filesystem>

namespace gdi_test {

Canvas::Canvas(int width, int height)
    : dc_(CreateCompatibleDC(0)), bitmap_(CreateBitmap(width, height, 1, 32, nullptr)) {
  // Must come before the fill: a new memory DC holds just a 1 x 1 monochrome bitmap.
  previous_ = SelectObject(dc_, bitmap_);
  RECT all{0, 0, width, height};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

Canvas::~Canvas() {
  // A bitmap has to leave its DC before it can be deleted.
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

::testing::AssertionResult MatchesReference(const platform::gdi::Surface& surface, const std::string& name) {
  const char* output = std::getenv("LINKORA_TEST_OUTPUT");
  std::filesystem::path outDir = output ? output : ".";
  std::filesystem::create_directories(outDir);
  platform::gdi::SavePng(surface, (outDir / (name + ".png")).string());
  std::filesystem::path reference = std::filesystem::path(LK_GDI_REFERENCE_DIR) / (name + ".png");
  const char* regenerate = std::getenv("LK_GDI_REGENERATE");
  if (regenerate && std::string(regenerate) == "1") {
    if (!platform::gdi::SavePng(surface, reference.string()))
      return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess();
  }
  auto expected = platform::gdi::LoadPng(reference.string());
  if (!expected) return ::testing::AssertionFailure() << "no reference picture " << reference;
  // Checked first, so that the loop below stays inside both pictures.
  if (expected->width != surface.width || expected->height != surface.height)
    return ::testing::AssertionFailure() << "size differs from " << reference;
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x)
      if (surface.At(x, y) != expected->At(x, y) && differing++ == 0) { firstX = x; firstY = y; }
  if (differing)
    return ::testing::AssertionFailure() << differing << " pixels differ from " << reference << ", the first at ("
                                         << firstX << ", " << firstY << "); see " << (outDir / (name + ".png"));
  return ::testing::AssertionSuccess();
}

void PaintNoise(platform::gdi::Surface& surface) {
  std::uint32_t state = 12345;
  for (auto& pixel : surface.pixels) {
    state = state * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat quickly, so eight are dropped; the mask keeps 24
    // colour bits.
    pixel = (state >> 8) & 0xFFFFFF;
  }
}

}  // namespace gdi_test
