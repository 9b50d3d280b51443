/*
 * Checks bitmaps made from BMP bytes, from raw bits and for a DC, then stretching, pattern brushes
 * and PNG files. MakeBmp builds small files in memory with Put16 and Put32, and most failure cases
 * patch a header field with the same helpers. The other tests read results back with GetPixel or
 * from the surface's pixels. The PNG test writes a real file, in a directory taken from the
 * environment or else the current one.
 */
#include "gdi_test_support.h"

#include <cstring>
#include <vector>

namespace {

using gdi_test::Canvas;

// Stores the low byte first, as BMP fields need: 0x1234 becomes 34 12. The vector must already
// reach at + 1.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, long v) {
  Put16(b, at, static_cast<int>(v & 0xFFFF));
  Put16(b, at + 2, static_cast<int>((v >> 16) & 0xFFFF));
}

// A BMP file as a paint program writes it: bottom-up rows padded to 32 bits.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bitCount, const std::vector<std::uint32_t>& palette,
                                  const std::vector<std::uint8_t>& rowsBottomUp) {
  // Rounds a row up to whole 32-bit words: 2 pixels of 24 bits are 48 bits, (48 + 31) / 32 = 2
  // words, so 8 bytes.
  std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  std::size_t bitsAt = 14 + 40 + palette.size() * 4;
  std::vector<std::uint8_t> b(bitsAt + stride * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<long>(b.size()));
  Put32(b, 10, static_cast<long>(bitsAt));
  // From here on the 40-byte info header is filled in; fields not written keep the vector's zeros,
  // among them compression at offset 30, where 0 means uncompressed.
  Put32(b, 14, 40);
  Put32(b, 18, width);
  Put32(b, 22, height);
  Put16(b, 26, 1);
  Put16(b, 28, bitCount);
  Put32(b, 46, static_cast<long>(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) Put32(b, 54 + 4 * i, static_cast<long>(palette[i]));
  std::memcpy(&b[bitsAt], rowsBottomUp.data(), std::min(rowsBottomUp.size(), stride * height));
  return b;
}

TEST(Bitmaps, BmpFilesOfEachDepthReadTopDown) {
  // 2 x 2 pictures: bottom row first in the file.
  auto mono = MakeBmp(2, 2, 1, {0x000000, 0xFFFFFF}, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
  // The high nibble is the left pixel: 0x12 in the bottom row picks entries 1 and 2, red and
  // green, and 0x30 in the top row picks 3 and 0, blue and black.
  auto four = MakeBmp(2, 2, 4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {0x12, 0, 0, 0, 0x30, 0, 0, 0});
  auto eight = MakeBmp(2, 2, 8, {0x000000, 0x123456}, {1, 0, 0, 0, 0, 1, 0, 0});
  // Pixels are stored blue first, so 56 34 12 reads as 0x123456; two padding bytes fill each
  // 6-byte row to 8.
  auto rgb = MakeBmp(2, 2, 24, {}, {0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool monochrome;
    std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {"1 bit", mono, true, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000},
      {"4 bits", four, false, 0x0000FF, 0x000000, 0xFF0000, 0x00FF00},
      {"8 bits", eight, false, 0x000000, 0x123456, 0x123456, 0x000000},
      {"24 bits", rgb, false, 0x000000, 0xFFFFFF, 0x123456, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = platform::gdi::CreateBitmapFromBmp(c.bytes.data(), c.bytes.size());
    ASSERT_NE(bitmap, 0);
    auto surface = platform::gdi::SurfaceOfBitmap(bitmap);
    EXPECT_EQ(surface->monochrome, c.monochrome);
    EXPECT_EQ(surface->At(0, 0), c.topLeft);
    EXPECT_EQ(surface->At(1, 0), c.topRight);
    EXPECT_EQ(surface->At(0, 1), c.bottomLeft);
    EXPECT_EQ(surface->At(1, 1), c.bottomRight);
    // Without the file header, as a resource holds it.
    HBITMAP resource = platform::gdi::CreateBitmapFromBmp(c.bytes.data() + 14, c.bytes.size() - 14);
    ASSERT_NE(resource, 0);
    // Without the file header there is no offset to the pixels, so they must be located from the
    // info header and palette size.
    EXPECT_EQ(platform::gdi::SurfaceOfBitmap(resource)->pixels, surface->pixels);
    DeleteObject(bitmap);
    DeleteObject(resource);
  }
}

TEST(Bitmaps, BadBmpBytesMakeNoBitmap) {
  auto good = MakeBmp(4, 4, 24, {}, std::vector<std::uint8_t>(48, 0x7F));
  auto truncated = std::vector<std::uint8_t>(good.begin(), good.end() - 1);
  auto compressed = good;
  Put32(compressed, 30, 1);
  auto huge = good;
  // This width is above kMaxSurfaceSide and also asks for far more row data than the buffer holds.
  Put32(huge, 18, 100000);
  auto depth = good;
  Put16(depth, 28, 7);
  auto palette = MakeBmp(2, 2, 8, {}, {0, 0, 0, 0, 0, 0, 0, 0});
  // The file is only 62 bytes long, so a table of 100000 four-byte entries would run past its end.
  Put32(palette, 46, 100000);
  for (const auto* bytes : {&truncated, &compressed, &huge, &depth, &palette})
    EXPECT_EQ(platform::gdi::CreateBitmapFromBmp(bytes->data(), bytes->size()), 0);
  EXPECT_EQ(platform::gdi::CreateBitmapFromBmp(good.data(), 10), 0);
  EXPECT_EQ(platform::gdi::CreateBitmapFromBmp(nullptr, 0), 0);
}

TEST(Bitmaps, MonochromeBitsAndCompatibleBitmaps) {
  const std::uint8_t bits[] = {0xA0, 0x00, 0x50, 0x00};  // rows padded to 16 bits, 1 is white
  HBITMAP bitmap = CreateBitmap(4, 2, 1, 1, bits);
  auto surface = platform::gdi::SurfaceOfBitmap(bitmap);
  EXPECT_EQ(surface->At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(surface->At(1, 0), 0u);
  EXPECT_EQ(surface->At(1, 1), 0xFFFFFFu);
  BITMAP info{};
  EXPECT_EQ(GetObject(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 4);
  // Four 1-bit pixels round up to one 16-bit word, hence 2 bytes.
  EXPECT_EQ(info.bmWidthBytes, 2);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), 0);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), 0);  // refused, not a crash

  // A memory DC is monochrome until a colour bitmap is selected into it.
  HDC memory = CreateCompatibleDC(0);
  HBITMAP first = CreateCompatibleBitmap(memory, 8, 8);
  EXPECT_TRUE(platform::gdi::SurfaceOfBitmap(first)->monochrome);
  Canvas colour(8, 8);
  HBITMAP second = CreateCompatibleBitmap(colour.dc(), 8, 8);
  EXPECT_FALSE(platform::gdi::SurfaceOfBitmap(second)->monochrome);
  EXPECT_EQ(CreateCompatibleBitmap(colour.dc(), 20000, 20000), 0);
  DeleteDC(memory);
  for (HBITMAP b : {bitmap, first, second}) DeleteObject(b);
}

TEST(Bitmaps, StretchBltScalesAndMirrors) {
  Canvas source(2, 2), dest(4, 4);
  SetPixel(source.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(0, 255, 0));
  SetPixel(source.dc(), 0, 1, RGB(0, 0, 255));
  SetPixel(source.dc(), 1, 1, RGB(0, 0, 0));
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
  // Doubling gives each source pixel a 2 x 2 block, so (1, 1) still shows the red of (0, 0) and
  // (2, 1) already the green of (1, 0).
  EXPECT_EQ(GetPixel(dest.dc(), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dest.dc(), 2, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dest.dc(), 3, 3), RGB(0, 0, 0));
  // A negative width draws leftwards from column 3 to column 0, so the right source column lands
  // on the left.
  EXPECT_TRUE(StretchBlt(dest.dc(), 3, 0, -4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc(), 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dest.dc(), 3, 0), RGB(255, 0, 0));
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 0, 1, source.dc(), 0, 0, 2, 2, SRCCOPY));
}

TEST(Bitmaps, MonochromePatternBrushPaintsInTextAndBackgroundColours) {
  const std::uint8_t bits[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0};
  HBITMAP stipple = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(stipple);
  DeleteObject(stipple);  // the brush keeps its own copy
  Canvas canvas(16, 8);
  SetTextColor(canvas.dc(), RGB(255, 0, 0));
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  RECT all{0, 0, 16, 8};
  FillRect(canvas.dc(), &all, brush);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 255));  // 1 bits: background
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), RGB(255, 0, 0));  // 0 bits: text colour
  EXPECT_EQ(GetPixel(canvas.dc(), 8, 7), RGB(0, 0, 255));
  // The brush origin shifts the pattern.
  SetBrushOrg(canvas.dc(), 4, 0);
  // With the origin at 4, canvas column 0 shows pattern column (0 - 4) mod 8 = 4, a 0 bit, hence
  // the text colour.
  FillRect(canvas.dc(), &all, brush);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(255, 0, 0));
  LOGBRUSH lb{};
  GetObject(brush, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbStyle, BS_PATTERN);
  DeleteObject(brush);
}

TEST(Bitmaps, PngRoundTrip) {
  Canvas canvas(3, 2);
  // Three different components in a corner pixel make swapped channels or flipped rows show up in
  // the comparison.
  SetPixel(canvas.dc(), 2, 1, RGB(1, 2, 3));
  const char* out = std::getenv("LINKORA_TEST_OUTPUT");
  std::string path = std::string(out ? out : ".") + "/roundtrip.png";
  ASSERT_TRUE(platform::gdi::SaveBitmapPng(canvas.bitmap(), path));
  auto back = platform::gdi::LoadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, canvas.surface().pixels);
  EXPECT_FALSE(platform::gdi::LoadPng(path + ".missing"));
}

}  // namespace
