// Bitmaps and the block transfers between device contexts.
#include "dc.h"

#include <algorithm>
#include <cstring>

using platform::gdi::Bitmap;
using platform::gdi::DeviceContext;
using platform::gdi::FindDC;
using platform::gdi::GdiObject;
using platform::gdi::Objects;
using platform::gdi::Paint;
using platform::gdi::Span;
using platform::gdi::Surface;

namespace {

// A null surface gives handle 0 instead of an object without pixels.
HBITMAP AddBitmap(std::shared_ptr<Surface> surface) {
  return surface ? Objects::Get().Add(GdiObject{Bitmap{std::move(surface)}}) : 0;
}

// Reads source pixels for a destination, converting between monochrome and colour.
class SourceReader {
 public:
  // The three colours are turned into pixel values once here, ahead of the per-pixel calls. The
  // reader keeps a reference to pixels, so that surface must outlive it.
  SourceReader(const Surface& pixels, const DeviceContext& src, const DeviceContext& dst)
      : surface_(pixels), convert_(src.Monochrome() != dst.Monochrome()),
        toColour_(src.Monochrome()), srcBk_(src.PixelOf(src.State().bkColor)),
        dstText_(dst.PixelOf(dst.State().textColor)), dstBk_(dst.PixelOf(dst.State().bkColor)) {}

  bool Converts() const { return convert_; }
  std::uint32_t operator()(int x, int y) const {
    std::uint32_t s = surface_.At(x, y);
    if (!convert_) return s;
    // Monochrome to colour: 0 takes the destination's text colour, anything else its background
    // colour.
    if (toColour_) return s ? dstBk_ : dstText_;
    // Colour to monochrome: a pixel equal to the source DC's background becomes white, all others
    // black.
    return s == srcBk_ ? 0xFFFFFF : 0;
  }

 private:
  const Surface& surface_;
  bool convert_, toColour_;
  std::uint32_t srcBk_, dstText_, dstBk_;
};

// Right and bottom are excluded whatever the signs: x 10 with w -4 covers 6 to 9.
RECT Normalize(int x, int y, int w, int h) {
  if (w < 0) { x += w; w = -w; }
  if (h < 0) { y += h; h = -h; }
  return RECT{x, y, x + w, y + h};
}

// A stretched picture with a negative width runs from x leftwards, x included.
RECT MirroredExtent(int x, int y, int w, int h) {
  // The extra one keeps x itself in the picture: x 10 with w -4 gives left 7 and right 11, the
  // pixels 7 to 10.
  return Normalize(w < 0 ? x + 1 : x, h < 0 ? y + 1 : y, w, h);
}

// Combines every clipped pixel of the device rectangle; source(x, y) gives the source pixel
// for a destination pixel.
template <class Source>
void Combine(DeviceContext& dst, const RECT& rect, std::uint8_t table, const Paint& pattern, Source&& source) {
  // When the table needs no source, the callback is not called at all and s stays 0.
  bool usesSource = platform::gdi::RopUsesSource(table);
  Surface& target = dst.Target();
  for (int y = rect.top; y < rect.bottom; ++y) {
    // The device clip is already cut to the surface's bounds, so the parts handed back can index
    // the row directly. Clipping here also keeps source from being asked about hidden pixels.
    dst.DeviceClip().ClipSpan(Span{y, rect.left, rect.right}, [&](const Span& part) {
      std::uint32_t* row = &target.At(0, part.y);
      for (int x = part.x0; x < part.x1; ++x) {
        std::uint32_t p = 0;
        if (!pattern.none) pattern.At(x, part.y, p);
        std::uint32_t s = usesSource ? source(x, part.y) : 0;
        row[x] = platform::gdi::Rop3(table, p, s, row[x]);
      }
    });
  }
}

// The ternary table is held in bits 16 to 23 of the code: 0x00CC0020 gives 0xCC, a plain copy.
std::uint8_t TableOf(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFF); }

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 1 || height < 1 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return 0;
  auto surface = platform::gdi::MakeSurface(width, height, bitsPerPixel == 1);
  if (!surface) return 0;
  if (bitsPerPixel == 1) std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
  if (bits && bitsPerPixel == 1) {
    const auto* bytes = static_cast<const std::uint8_t*>(bits);
    // One-bit rows are padded to 16 bits: a width of 17 takes two words, so 4 bytes. The leftmost
    // pixel is the high bit, so x 10 is read from byte 1, shifted right by 5.
    int stride = (width + 15) / 16 * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        surface->At(x, y) = (bytes[y * stride + x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
  } else if (bits) {
    const auto* words = static_cast<const std::uint8_t*>(bits);
    // 32-bit rows have no padding, so one index runs through the whole picture. memcpy reads each
    // word whatever the alignment of bits, and the mask drops the top byte to keep pixels in 24
    // bits.
    for (std::size_t i = 0; i < surface->pixels.size(); ++i) {
      std::uint32_t word;
      std::memcpy(&word, words + 4 * i, 4);
      surface->pixels[i] = word & 0xFFFFFF;
    }
  }
  return AddBitmap(surface);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  return bitmap ? CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits) : 0;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  // Sizes below 1 are raised to 1, so a request for 0 x 0 yields a 1 x 1 bitmap. The surface is
  // one-bit when the DC is.
  auto surface = platform::gdi::MakeSurface(std::max(width, 1), std::max(height, 1), dc->Monochrome());
  if (!surface) return 0;
  std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
  return AddBitmap(surface);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = FindDC(hdc);
  std::uint8_t table = TableOf(rop);
  // A table that needs a source is refused, as there is no DC here to read from.
  if (!dc || platform::gdi::RopUsesSource(table)) return FALSE;
  RECT rect = dc->ToDevice(Normalize(x, y, width, height));
  Combine(*dc, rect, table, dc->BrushPaint(), [](int, int) { return 0u; });
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  std::uint8_t table = TableOf(rop);
  // Without a source the src handle is not looked up and may be 0; negative sizes are then
  // accepted too, since PatBlt normalises them.
  if (!platform::gdi::RopUsesSource(table)) return PatBlt(dest, x, y, width, height, rop);
  auto dst = FindDC(dest);
  auto source = FindDC(src);
  if (!dst || !source || width < 0 || height < 0) return FALSE;
  RECT rect = dst->ToDevice(RECT{x, y, x + width, y + height});
  POINT from = source->ToDevice(POINT{xSrc, ySrc});
  // Only where the source has pixels.
  const Surface& s = source->Target();
  // dx and dy lead from a destination pixel to its source pixel. With rect.left 20 and from.x 5,
  // dx is -15, so a source 50 wide limits the destination to columns 15 to 64.
  int dx = from.x - rect.left, dy = from.y - rect.top;
  rect.left = std::max(rect.left, -dx); rect.top = std::max(rect.top, -dy);
  rect.right = std::min(rect.right, s.width - dx); rect.bottom = std::min(rect.bottom, s.height - dy);
  // A blit wholly outside the source draws nothing and still counts as success.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return TRUE;

  // A blit within one surface reads from a copy, so overlapping moves come out right.
  std::shared_ptr<Surface> copy;
  if (source->TargetPtr() == dst->TargetPtr()) copy = std::make_shared<Surface>(s);
  const Surface& pixels = copy ? *copy : s;
  SourceReader read(pixels, *source, *dst);
  Paint pattern = platform::gdi::RopUsesPattern(table) ? dst->BrushPaint() : Paint{};

  // 0xCC keeps just the source, so without conversion whole runs can be copied. memcpy needs
  // separate memory, which the copy above provides when both DCs share a surface.
  if (table == 0xCC && !read.Converts()) {
    Surface& target = dst->Target();
    for (int row = rect.top; row < rect.bottom; ++row)
      dst->DeviceClip().ClipSpan(Span{row, rect.left, rect.right}, [&](const Span& part) {
        std::memcpy(&target.At(part.x0, part.y), &pixels.At(part.x0 + dx, part.y + dy),
                    sizeof(std::uint32_t) * (part.x1 - part.x0));
      });
    return TRUE;
  }
  Combine(*dst, rect, table, pattern, [&](int px, int py) { return read(px + dx, py + dy); });
  return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop) {
  // Equal, non-negative sizes need no scaling. BitBlt skips pixels outside the source, whereas the
  // path below repeats the edge pixels.
  if (width == widthSrc && height == heightSrc && width >= 0 && height >= 0)
    return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, rop);
  std::uint8_t table = TableOf(rop);
  if (!platform::gdi::RopUsesSource(table)) return PatBlt(dest, x, y, width, height, rop);
  auto dst = FindDC(dest);
  auto source = FindDC(src);
  if (!dst || !source || width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0) return FALSE;
  // Opposite signs of the two widths (or heights) mirror the picture.
  bool mirrorX = (width < 0) != (widthSrc < 0), mirrorY = (height < 0) != (heightSrc < 0);
  RECT rect = dst->ToDevice(MirroredExtent(x, y, width, height));
  RECT from = source->ToDevice(MirroredExtent(xSrc, ySrc, widthSrc, heightSrc));
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int ws = from.right - from.left, hs = from.bottom - from.top;
  std::shared_ptr<Surface> copy;
  // As in BitBlt, reading and writing the same surface would pick up pixels already changed.
  if (source->TargetPtr() == dst->TargetPtr()) copy = std::make_shared<Surface>(source->Target());
  const Surface& pixels = copy ? *copy : source->Target();
  SourceReader read(pixels, *source, *dst);
  Paint pattern = platform::gdi::RopUsesPattern(table) ? dst->BrushPaint() : Paint{};
  Combine(*dst, rect, table, pattern, [&](int px, int py) -> std::uint32_t {
    int i = px - rect.left, j = py - rect.top;
    // Mirroring is done on the destination index, as both rectangles have been normalised: with w
    // 4, column 0 samples as column 3.
    if (mirrorX) i = w - 1 - i;
    if (mirrorY) j = h - 1 - j;
    // Samples at the centre of the destination pixel. From 2 to 4 columns the indices are 0, 0, 1,
    // 1; from 4 to 2 they are 1 and 3. The products are 64-bit, so large sizes do not overflow an
    // int.
    int sx = from.left + static_cast<int>((2LL * i + 1) * ws / (2LL * w));
    int sy = from.top + static_cast<int>((2LL * j + 1) * hs / (2LL * h));
    // A source rectangle reaching past the surface would index outside its pixels; clamping
    // repeats the border pixel instead.
    sx = std::clamp(sx, 0, pixels.width - 1);
    sy = std::clamp(sy, 0, pixels.height - 1);
    return read(sx, sy);
  });
  return TRUE;
}
