// What the window code uses of the drawing layer: surfaces of 32-bit pixels, device contexts
// over a part of one, and PNG output.
#pragma once

#include "region.h"

#include <win16/gdi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gdi {

// Pixels are 0x00RRGGBB words, rows top to bottom without padding (Cairo's RGB24 layout).
// A monochrome surface holds only 0x000000 and 0xFFFFFF.
struct Surface {
  Surface(int w, int h, bool mono)
      : width(w), height(h), monochrome(mono), pixels(static_cast<std::size_t>(w) * h, 0xFFFFFF) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const std::uint32_t& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  RECT Bounds() const { return RECT{0, 0, width, height}; }

  int width;
  int height;
  bool monochrome;
  std::vector<std::uint32_t> pixels;
};

// Null for a size beyond these: a request that large is a fault, not a picture.
constexpr int kMaxSurfaceSide = 16384;
constexpr long long kMaxSurfacePixels = 1LL << 26;
std::shared_ptr<Surface> MakeSurface(int width, int height, bool monochrome = false);

// The screen's size, which GetDeviceCaps answers for every DC (1024 x 768 until the display
// back end sets it).
void SetDisplaySize(int width, int height);
POINT DisplaySize();

// A device context whose point (0, 0) is surface point origin and whose drawing stays inside
// visible (in the DC's own coordinates) and the surface. The window code makes a window's DC
// this way over its top-level window's backing surface; DeleteDC releases it.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region& visible);
// Moves an existing surface DC, e.g. when its window moved or its update region changed;
// the DC's own clip region (SelectClipRgn) stays.
BOOL SetSurfaceDCVisible(HDC hdc, POINT origin, const Region& visible);

// A device other than the display that a DC draws for (a printer's page and job): it answers
// GetDeviceCaps for its DC and lives as long as the DC does.
class Device {
 public:
  virtual ~Device() = default;
  virtual int Caps(int index) const = 0;
  // Told of each run of text drawn on its DC, after its pixels: the baseline's start in device
  // pixels, the Latin-1 characters, the font's file and em height, and the run's width.
  virtual void Text(POINT, const std::string&, const std::string&, int, int) {}
};
// A DC over the whole of surface that belongs to device.
HDC CreateDeviceDC(std::shared_ptr<Surface> surface, std::shared_ptr<Device> device);
std::shared_ptr<Device> DeviceOfDC(HDC hdc);

std::shared_ptr<Surface> SurfaceOfDC(HDC hdc);
std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap);

// A region handle holding a copy of region, and the region a handle holds (empty for none).
HRGN CreateRegionHandle(const Region& region);
Region RegionOfHandle(HRGN region);

// A bitmap from BMP bytes, with or without the 14-byte file header ("BM"): 1, 4, 8, 24 and
// 32 bits per pixel, uncompressed; 1-bit pictures come out monochrome. 0 for bad bytes.
HBITMAP CreateBitmapFromBmp(const std::uint8_t* bytes, std::size_t size);

bool SavePng(const Surface& surface, const std::string& path);
// A colour surface from a PNG file, null when it cannot be read.
std::shared_ptr<Surface> LoadPng(const std::string& path);
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);

}  // namespace platform::gdi
