// Bitmaps from BMP bytes (resources and files), and PNG output.
#include "objects.h"

#include <cairo.h>

#include <cstring>
#include <memory>

namespace platform::gdi {
namespace {

// Little-endian reads over bytes it does not own. U8, U16 and U32 do no bounds check, so a caller
// must have asked Has about the range first.
class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  // Subtracting after the first test avoids the overflow that offset + count could have with
  // values taken from the picture.
  bool Has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16); }
  // Built byte by byte, so neither the alignment of the data nor the host's byte order matters.
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)); }
  std::uint8_t U8(std::size_t at) const { return bytes_[at]; }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
};

// What ReadHeader finds out. The offsets count from the start of the buffer, a file header
// included, and the contents are meaningful only after it has returned true.
struct BmpHeader {
  std::size_t infoAt;     // start of the info header
  std::size_t paletteAt;  // start of the colour table
  std::size_t bitsAt;     // start of the pixel rows
  int width, height;      // height positive: rows bottom-up
  bool topDown;
  int bitCount;
  int paletteSize;
  int paletteEntryBytes;  // 3 for the old core header, 4 otherwise
};

bool ReadHeader(const Reader& in, std::size_t size, BmpHeader& h) {
  std::size_t base = 0;
  // Resources hold the picture without the 14-byte file header that files begin with, so its
  // absence is not an error.
  bool fileHeader = in.Has(0, 14) && in.U8(0) == 'B' && in.U8(1) == 'M';
  if (fileHeader) base = 14;
  if (!in.Has(base, 12)) return false;
  std::uint32_t infoSize = in.U32(base);
  h.infoAt = base;
  // The 12-byte core header has 16-bit sizes, no compression field and no count of used colours,
  // so the palette is taken as full: 16 entries at 4 bits.
  if (infoSize == 12) {
    h.width = in.U16(base + 4);
    h.height = static_cast<std::int16_t>(in.U16(base + 6));
    h.bitCount = in.U16(base + 10);
    h.paletteSize = h.bitCount <= 8 ? 1 << h.bitCount : 0;
    h.paletteEntryBytes = 3;
  } else {
    // At least 40 bytes must be there, which covers the fields read below, the last of them ending
    // at byte 36.
    if (infoSize < 40 || !in.Has(base, infoSize)) return false;
    h.width = static_cast<std::int32_t>(in.U32(base + 4));
    h.height = static_cast<std::int32_t>(in.U32(base + 8));
    h.bitCount = in.U16(base + 14);
    if (in.U32(base + 16) != 0) return false;  // compressed pictures are not read
    std::uint32_t used = in.U32(base + 32);
    // A used count of 0 means the full palette, such as 256 entries at 8 bits. Above 8 bits the
    // pixels hold their own colours and no palette is read.
    h.paletteSize = h.bitCount <= 8 ? (used ? static_cast<int>(used) : 1 << h.bitCount) : 0;
    h.paletteEntryBytes = 4;
  }
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) return false;
  if (h.paletteSize > 256) return false;
  // A negative height marks rows stored from the top down; the sign is kept in topDown and the
  // height made positive for the loops.
  h.topDown = h.height < 0;
  if (h.topDown) h.height = -h.height;
  if (h.width < 1 || h.height < 1 || h.width > 16384 || h.height > 16384) return false;
  h.paletteAt = base + infoSize;
  h.bitsAt = h.paletteAt + static_cast<std::size_t>(h.paletteSize) * h.paletteEntryBytes;
  // The file header may place the rows further on, leaving a gap. An offset pointing into the
  // headers or palette is ignored, and the rows are taken to follow the palette.
  if (fileHeader && in.U32(10) >= h.bitsAt) h.bitsAt = in.U32(10);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  std::size_t stride = (static_cast<std::size_t>(h.width) * h.bitCount + 31) / 32 * 4;
  // Palette and rows must both lie within the bytes; the unchecked reads in PaletteEntry and
  // CreateBitmapFromBmp depend on this.
  return in.Has(h.paletteAt, h.bitsAt - h.paletteAt) && in.Has(h.bitsAt, stride * h.height) && size > 0;
}

// An index past a shortened palette gives black instead of reading into the pixel rows. Entries
// are stored blue, green, red, and a fourth byte is not looked at.
std::uint32_t PaletteEntry(const Reader& in, const BmpHeader& h, int index) {
  if (index >= h.paletteSize) return 0;
  std::size_t at = h.paletteAt + static_cast<std::size_t>(index) * h.paletteEntryBytes;
  return (static_cast<std::uint32_t>(in.U8(at + 2)) << 16) | (in.U8(at + 1) << 8) | in.U8(at);
}

}  // namespace

// Any failure returns 0 before a handle is made. The row reads below need no checks of their own
// once ReadHeader has accepted the picture.
HBITMAP CreateBitmapFromBmp(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes) return 0;
  Reader in(bytes, size);
  BmpHeader h{};
  if (!ReadHeader(in, size, h)) return 0;
  bool mono = h.bitCount == 1;
  auto surface = MakeSurface(h.width, h.height, mono);
  if (!surface) return 0;
  std::size_t stride = (static_cast<std::size_t>(h.width) * h.bitCount + 31) / 32 * 4;
  for (int row = 0; row < h.height; ++row) {
    // Bottom-up pictures store the last line first: with height 10, row 0 goes to y 9.
    int y = h.topDown ? row : h.height - 1 - row;
    std::size_t at = h.bitsAt + stride * row;
    for (int x = 0; x < h.width; ++x) {
      std::uint32_t pixel;
      switch (h.bitCount) {
        case 1: pixel = PaletteEntry(in, h, (in.U8(at + x / 8) >> (7 - x % 8)) & 1); break;
        // Two pixels share a byte, the left one in the high half: x 3 is the low half of byte 1.
        case 4: pixel = PaletteEntry(in, h, (in.U8(at + x / 2) >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: pixel = PaletteEntry(in, h, in.U8(at + x)); break;
        default: {
          // Covers 24 and 32 bits, stored blue, green, red; the fourth byte of a 32-bit pixel is
          // skipped.
          std::size_t p = at + static_cast<std::size_t>(x) * (h.bitCount / 8);
          pixel = (static_cast<std::uint32_t>(in.U8(p + 2)) << 16) | (in.U8(p + 1) << 8) | in.U8(p);
        }
      }
      // A one-bit picture goes through its palette colour rather than the raw bit, so a palette
      // with its two colours exchanged still counts.
      surface->At(x, y) = mono ? PixelOf(ColorOfPixel(pixel), true) : pixel;
    }
  }
  return Objects::Get().Add(GdiObject{Bitmap{surface}});
}

bool SavePng(const Surface& surface, const std::string& path) {
  // Cairo's RGB24 rows are our rows; its PNG writer needs a surface it owns.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface.width, surface.height), cairo_surface_destroy);
  // Cairo reports a failed creation through an error surface, not a null pointer, so the status
  // has to be asked.
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  int stride = cairo_image_surface_get_stride(image.get());
  // Copied row by row because Cairo's stride may be wider than the pixels.
  for (int y = 0; y < surface.height; ++y)
    std::memcpy(data + static_cast<std::size_t>(y) * stride, &surface.pixels[static_cast<std::size_t>(y) * surface.width],
                sizeof(std::uint32_t) * surface.width);
  // Cairo must be told that its pixels were changed from outside before it uses the surface again.
  cairo_surface_mark_dirty(image.get());
  return cairo_surface_write_to_png(image.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<Surface> LoadPng(const std::string& path) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
      cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
  // A missing or unreadable file also arrives as an error surface.
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(image.get());
  auto surface = MakeSurface(cairo_image_surface_get_width(image.get()), cairo_image_surface_get_height(image.get()));
  if (!surface) return nullptr;
  const unsigned char* data = cairo_image_surface_get_data(image.get());
  int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < surface->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    // The top byte is dropped. In Cairo's ARGB32 the colours are already multiplied by alpha, so a
    // translucent picture comes out as if laid over black.
    for (int x = 0; x < surface->width; ++x) surface->At(x, y) = row[x] & 0xFFFFFF;
  }
  return surface;
}

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
  auto surface = SurfaceOfBitmap(bitmap);
  // A handle that is not a bitmap has no surface, and nothing is written.
  return surface && SavePng(*surface, path);
}

}  // namespace platform::gdi
