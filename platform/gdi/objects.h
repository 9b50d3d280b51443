// GDI objects behind their 16-bit handles: pens, brushes, fonts, bitmaps and regions.
#pragma once

#include "region.h"
#include "surface.h"

#include <handle_table.h>
#include <win16/gdi.h>

#include <array>
#include <memory>
#include <variant>

namespace platform::gdi {

class Font;

struct Pen {
  int style;
  int width;
  COLORREF color;
};

struct Brush {
  UINT style;
  COLORREF color;
  int hatch;
  // BS_PATTERN: a copy of the bitmap's top-left 8 x 8 pixels, taken when the brush is made.
  std::shared_ptr<Surface> pattern;
  HBITMAP patternBitmap;
};

struct Bitmap {
  std::shared_ptr<Surface> surface;
};

struct FontObject {
  explicit FontObject(const LOGFONT& lf) : logfont(lf) {}
  LOGFONT logfont;
  std::shared_ptr<Font> Realized();

 private:
  std::shared_ptr<Font> realized_;
};

struct RegionObject {
  Region region;
};

struct GdiObject {
  std::variant<Pen, Brush, FontObject, Bitmap, RegionObject> value;
  bool stock = false;  // stock objects and system colour brushes outlive DeleteObject
};

template <class T>
T* As(const std::shared_ptr<GdiObject>& object) {
  return object ? std::get_if<T>(&object->value) : nullptr;
}

// Every GDI object of the session; object handles are even, DC handles odd.
class Objects {
 public:
  static Objects& Get();

  HGDIOBJ Add(GdiObject object);
  std::shared_ptr<GdiObject> Find(HGDIOBJ handle) const { return table_.Find(handle); }
  template <class T>
  T* Find(HGDIOBJ handle) const { return As<T>(table_.Find(handle)); }
  bool Delete(HGDIOBJ handle);
  HGDIOBJ Stock(int index) const;
  HBRUSH SysColorBrush(int index) const;
  // The 1 x 1 monochrome bitmap a new memory DC holds.
  HBITMAP DefaultBitmap() const { return defaultBitmap_; }

 private:
  Objects();
  HandleTable<GdiObject> table_{0x4002, 2};
  std::array<HGDIOBJ, 17> stock_{};
  std::array<HBRUSH, 21> sysColorBrushes_{};
  HBITMAP defaultBitmap_ = 0;
};

constexpr int kSysColorCount = 21;

// 0x00RRGGBB from a COLORREF, for a colour or a monochrome surface.
std::uint32_t PixelOf(COLORREF color, bool monochrome);
COLORREF ColorOfPixel(std::uint32_t pixel);

}  // namespace platform::gdi
