// A device context: its drawing state and the one place where pixels meet the surface.
#pragma once

#include "objects.h"
#include "raster.h"
#include "region.h"
#include "surface.h"

#include <optional>
#include <vector>

namespace platform::gdi {

// What a shape's pixels become: an 8 x 8 tile of colours, each with a flag saying whether it
// paints at all (hatch gaps on a transparent background do not); a solid colour is one entry.
struct Paint {
  bool none = true;
  bool solid = true;
  std::uint32_t color = 0;
  std::array<std::uint32_t, 64> tile{};
  std::array<bool, 64> opaque{};
  POINT origin{0, 0};  // device point where the tile starts

  bool At(int x, int y, std::uint32_t& out) const {
    if (solid) { out = color; return true; }
    int i = ((y - origin.y) & 7) * 8 + ((x - origin.x) & 7);
    out = tile[i];
    return opaque[i];
  }
};

inline Paint SolidPaint(std::uint32_t pixel) {
  Paint paint;
  paint.none = false;
  paint.color = pixel;
  return paint;
}

struct DCState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;  // memory DCs only
  std::shared_ptr<GdiObject> penObject, brushObject, fontObject, bitmapObject;
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int polyFillMode = ALTERNATE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;
  POINT position{0, 0};
  POINT brushOrg{0, 0};
  std::optional<Region> clip;  // the application's clip region, in DC coordinates
};

class DeviceContext {
 public:
  // A memory DC starts with a 1 x 1 monochrome bitmap.
  static std::shared_ptr<DeviceContext> Memory();
  static std::shared_ptr<DeviceContext> OnSurface(std::shared_ptr<Surface> surface, POINT origin,
                                                  const Region& visible);

  DCState& State() { return state_; }
  const DCState& State() const { return state_; }
  Surface& Target() { return *surface_; }
  const std::shared_ptr<Surface>& TargetPtr() const { return surface_; }
  bool IsMemory() const { return memory_; }
  bool Monochrome() const { return surface_->monochrome; }
  POINT Origin() const { return origin_; }
  const std::shared_ptr<Device>& OwnDevice() const { return device_; }
  void SetDevice(std::shared_ptr<Device> device) { device_ = std::move(device); }

  HGDIOBJ Select(HGDIOBJ handle);
  int Save();
  bool Restore(int level);
  void SetVisible(POINT origin, const Region& visible);

  // Clip region handling, in DC coordinates.
  int SetClip(std::optional<Region> clip);
  int ClipKind() const;
  RECT ClipBox() const;
  // The region drawing may touch, in surface coordinates.
  const Region& DeviceClip() const { return deviceClip_; }

  POINT ToDevice(POINT p) const { return POINT{p.x + origin_.x, p.y + origin_.y}; }
  RECT ToDevice(const RECT& r) const {
    return RECT{r.left + origin_.x, r.top + origin_.y, r.right + origin_.x, r.bottom + origin_.y};
  }

  std::uint32_t PixelOf(COLORREF color) const { return gdi::PixelOf(color, Monochrome()); }
  Pen CurrentPen() const;
  Paint PenPaint() const;
  Paint BrushPaint(HBRUSH brush) const;
  Paint BrushPaint() const { return BrushPaint(state_.brush); }
  Paint BackgroundPaint() const;

  // Device-coordinate spans, clipped, combined with the destination by a binary raster op.
  void Fill(const std::vector<Span>& spans, const Paint& paint, int rop2);
  void Fill(const Span& span, const Paint& paint, int rop2);
  void FillRect(const RECT& deviceRect, const Paint& paint, int rop2);

 private:
  DeviceContext(std::shared_ptr<Surface> surface, bool memory);
  void UpdateDeviceClip();

  std::shared_ptr<Surface> surface_;
  bool memory_;
  std::shared_ptr<Device> device_;  // null: the display
  POINT origin_{0, 0};
  Region visible_;  // DC coordinates
  Region deviceClip_;
  DCState state_;
  std::vector<DCState> saved_;
};

// The DC behind a handle, or null.
std::shared_ptr<DeviceContext> FindDC(HDC hdc);
HDC AddDC(std::shared_ptr<DeviceContext> dc);

}  // namespace platform::gdi
