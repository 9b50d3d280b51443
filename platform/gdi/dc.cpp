/*
 * Keeps the device contexts behind their handles and does the clipped drawing that goes through
 * them. A context joins a surface, an origin and a visible region with a state of selected objects
 * and attributes; Save and Restore stack that state. Pens and brushes are first resolved into a
 * Paint, which Fill then applies to the surface within the device clip. That clip is derived from
 * the surface, origin, visible region and the state's clip, so a change to one of them has to be
 * followed by UpdateDeviceClip. The API functions at the end look up the handle and return a
 * failure value when there is no such context.
 */
#include "dc.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::gdi {
namespace {

// Created on first use, so it does not depend on the order in which globals are initialised.
HandleTable<DeviceContext>& DCs() {
  static HandleTable<DeviceContext> table(0x4001, 2);
  return table;
}

constexpr std::array<std::uint8_t, 8> kHatches[6] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal, top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

}  // namespace

// The shared pointer keeps the context alive for the caller even if its handle is deleted
// meanwhile.
std::shared_ptr<DeviceContext> FindDC(HDC hdc) { return DCs().Find(hdc); }
HDC AddDC(std::shared_ptr<DeviceContext> dc) { return DCs().Add(std::move(dc)); }

// State holds each selected object beside its handle, so drawing needs no lookup. The device clip
// is not yet computed here; Memory and OnSurface both see to that before handing the context out.
DeviceContext::DeviceContext(std::shared_ptr<Surface> surface, bool memory)
    : surface_(std::move(surface)), memory_(memory) {
  Objects& objects = Objects::Get();
  state_.pen = objects.Stock(BLACK_PEN);
  state_.brush = objects.Stock(WHITE_BRUSH);
  state_.font = objects.Stock(SYSTEM_FONT);
  state_.penObject = objects.Find(state_.pen);
  state_.brushObject = objects.Find(state_.brush);
  state_.fontObject = objects.Find(state_.font);
  visible_ = Region(surface_->Bounds());
}

std::shared_ptr<DeviceContext> DeviceContext::Memory() {
  Objects& objects = Objects::Get();
  HBITMAP bitmap = objects.DefaultBitmap();
  auto object = objects.Find(bitmap);
  // A memory DC needs a surface from the start, so it begins on the default bitmap until another
  // is selected.
  std::shared_ptr<DeviceContext> dc(new DeviceContext(As<Bitmap>(object)->surface, true));
  dc->state_.bitmap = bitmap;
  dc->state_.bitmapObject = object;
  dc->UpdateDeviceClip();
  return dc;
}

std::shared_ptr<DeviceContext> DeviceContext::OnSurface(std::shared_ptr<Surface> surface, POINT origin,
                                                        const Region& visible) {
  std::shared_ptr<DeviceContext> dc(new DeviceContext(std::move(surface), false));
  dc->SetVisible(origin, visible);
  return dc;
}

// Origin and visible region are replaced together, as the region is given relative to that origin
// and one clip is computed from both.
void DeviceContext::SetVisible(POINT origin, const Region& visible) {
  origin_ = origin;
  visible_ = visible;
  UpdateDeviceClip();
}

void DeviceContext::UpdateDeviceClip() {
  // Visible region and clip are combined in the DC's coordinates, then moved by the origin and cut
  // to the surface. With origin 100, visible columns 0 to 200 and a surface 250 wide, columns 100
  // to 250 remain. The final cut keeps Fill from writing outside the pixels.
  Region clip = state_.clip ? visible_.Combined(*state_.clip, Region::Op::And) : visible_;
  clip.Offset(origin_.x, origin_.y);
  deviceClip_ = clip.Combined(Region(surface_->Bounds()), Region::Op::And);
}

// The object's type decides which slot it goes into, and the handle it replaces is returned so
// that the caller can put it back. A region is the exception: its contents become the clip, and
// the result is the clip's kind, not a handle.
HGDIOBJ DeviceContext::Select(HGDIOBJ handle) {
  auto object = Objects::Get().Find(handle);
  if (!object) return 0;
  // Handle and object have to change together, as BrushPaint relies on them matching.
  auto swap = [&](HGDIOBJ& current, std::shared_ptr<GdiObject>& currentObject) {
    HGDIOBJ old = current;
    current = handle;
    currentObject = object;
    return old;
  };
  if (As<Pen>(object)) return swap(state_.pen, state_.penObject);
  if (As<Brush>(object)) return swap(state_.brush, state_.brushObject);
  if (As<FontObject>(object)) return swap(state_.font, state_.fontObject);
  if (auto* region = As<RegionObject>(object)) return static_cast<HGDIOBJ>(SetClip(region->region));
  if (auto* bitmap = As<Bitmap>(object)) {
    // Other DCs draw on a surface given to them, which a bitmap may not replace.
    if (!memory_) return 0;
    HGDIOBJ old = swap(state_.bitmap, state_.bitmapObject);
    // The new bitmap may have another size, so the visible region and device clip are rebuilt for
    // it. A clip set earlier stays in force.
    surface_ = bitmap->surface;
    visible_ = Region(surface_->Bounds());
    UpdateDeviceClip();
    return old;
  }
  return 0;
}

int DeviceContext::Save() {
  saved_.push_back(state_);
  // The depth after pushing serves as the level for Restore; the first save gives 1, leaving 0
  // free for failure.
  return static_cast<int>(saved_.size());
}

bool DeviceContext::Restore(int level) {
  int count = static_cast<int>(saved_.size());
  // Negative levels count back from the latest save: with three saved, -1 means 3 and -3 means 1.
  if (level < 0) level = count + 1 + level;
  if (level < 1 || level > count) return false;
  state_ = saved_[level - 1];
  // Drops the restored level and those saved after it: going back to 1 of 3 leaves none.
  saved_.resize(level - 1);
  // The selected bitmap is part of the state, so the surface has to follow it back. Other DCs keep
  // their surface and their current visible region.
  if (memory_) {
    surface_ = As<Bitmap>(state_.bitmapObject)->surface;
    visible_ = Region(surface_->Bounds());
  }
  UpdateDeviceClip();
  return true;
}

// The region is in the DC's coordinates; nullopt means no clip beyond the visible region. Returns
// the kind of the clip that results.
int DeviceContext::SetClip(std::optional<Region> clip) {
  state_.clip = std::move(clip);
  UpdateDeviceClip();
  return ClipKind();
}

int DeviceContext::ClipKind() const { return deviceClip_.Kind(); }

RECT DeviceContext::ClipBox() const {
  RECT box = deviceClip_.Box();
  // An empty clip's box is returned as it is; shifting it by the origin would give it a position
  // that means nothing.
  if (!deviceClip_.Empty()) {
    box.left -= origin_.x; box.right -= origin_.x;
    box.top -= origin_.y; box.bottom -= origin_.y;
  }
  return box;
}

Pen DeviceContext::CurrentPen() const { return *As<Pen>(state_.penObject); }

Paint DeviceContext::PenPaint() const {
  Pen pen = CurrentPen();
  // An empty Paint makes Fill return at once, so a null pen draws nothing under any raster
  // operation.
  if (pen.style == PS_NULL) return Paint{};
  return SolidPaint(PixelOf(pen.color));
}

Paint DeviceContext::BackgroundPaint() const { return SolidPaint(PixelOf(state_.bkColor)); }

Paint DeviceContext::BrushPaint(HBRUSH handle) const {
  // A class background may name a system colour as its index + 1 instead of a brush; no
  // object handle is that small.
  if (handle >= 1 && handle <= kSysColorCount) handle = Objects::Get().SysColorBrush(handle - 1);
  // The selected brush comes from the object the DC holds; other handles are looked up in the
  // table.
  auto object = handle == state_.brush ? state_.brushObject : Objects::Get().Find(handle);
  const Brush* brush = As<Brush>(object);
  // An unknown handle is treated like a null brush and paints nothing.
  if (!brush || brush->style == BS_NULL) return Paint{};
  if (brush->style == BS_SOLID) return SolidPaint(PixelOf(brush->color));
  Paint paint;
  paint.none = false;
  paint.solid = false;
  // The tile is anchored at the brush origin in device coordinates, so areas filled separately
  // line up.
  paint.origin = ToDevice(state_.brushOrg);
  if (brush->style == BS_HATCHED) {
    // A style outside 0 to 5 is brought to the nearest one, keeping the index within the table.
    const auto& rows = kHatches[std::clamp(brush->hatch, 0, 5)];
    std::uint32_t fore = PixelOf(brush->color), back = PixelOf(state_.bkColor);
    for (int i = 0; i < 64; ++i) {
      // i runs through the 8 x 8 tile row by row, with the high bit leftmost: i 26 is row 3,
      // column 2, so the row is shifted right by 5.
      bool line = (rows[i / 8] >> (7 - i % 8)) & 1;
      paint.tile[i] = line ? fore : back;
      // The gaps between the lines are painted only in OPAQUE mode; otherwise what lies beneath
      // shows through.
      paint.opaque[i] = line || state_.bkMode == OPAQUE;
    }
    return paint;
  }
  // Pattern: a monochrome tile takes this DC's text (0) and background (1) colours.
  const Surface& tile = *brush->pattern;
  for (int i = 0; i < 64; ++i) {
    // The tile is 8 x 8 whatever the bitmap's size. A width of 3 repeats as 0, 1, 2, 0, 1, 2, 0,
    // 1, and of a larger bitmap just the top left corner is used.
    std::uint32_t pixel = tile.At(i % 8 % tile.width, i / 8 % tile.height);
    if (tile.monochrome) pixel = PixelOf(pixel ? state_.bkColor : state_.textColor);
    else if (Monochrome()) pixel = PixelOf(ColorOfPixel(pixel));
    paint.tile[i] = pixel;
    paint.opaque[i] = true;
  }
  return paint;
}

// The span is in device coordinates and may reach outside the surface, since ClipSpan passes on
// only the parts within the device clip.
void DeviceContext::Fill(const Span& span, const Paint& paint, int rop2) {
  if (paint.none || rop2 == R2_NOP) return;
  deviceClip_.ClipSpan(span, [&](const Span& part) {
    std::uint32_t* row = &surface_->At(0, part.y);
    if (paint.solid) {
      std::uint32_t p = paint.color;
      // R2_COPYPEN ignores the old pixels, so the run can be filled without reading them.
      if (rop2 == R2_COPYPEN) {
        std::fill(row + part.x0, row + part.x1, p);
        return;
      }
      for (int x = part.x0; x < part.x1; ++x) row[x] = Rop2(rop2, p, row[x]);
      return;
    }
    std::uint32_t p;
    for (int x = part.x0; x < part.x1; ++x)
      if (paint.At(x, part.y, p)) row[x] = Rop2(rop2, p, row[x]);
  });
}

// Spans should not overlap when the operation depends on the old pixel: under R2_NOT a pixel
// covered twice is inverted back.
void DeviceContext::Fill(const std::vector<Span>& spans, const Paint& paint, int rop2) {
  for (const Span& span : spans) Fill(span, paint, rop2);
}

void DeviceContext::FillRect(const RECT& r, const Paint& paint, int rop2) {
  RECT box = deviceClip_.Box();
  // Limiting the rows to the clip's box saves going through hidden ones; left and right are cut
  // span by span in Fill.
  int top = std::max(r.top, box.top), bottom = std::min(r.bottom, box.bottom);
  for (int y = top; y < bottom; ++y) Fill(Span{y, r.left, r.right}, paint, rop2);
}

}  // namespace platform::gdi

using platform::gdi::DeviceContext;
using platform::gdi::FindDC;
using platform::gdi::Objects;

namespace platform::gdi {

namespace {
// Used until SetDisplaySize is called. Atomic, so one thread may read a value while another sets
// it.
std::atomic<int> displayWidth{1024}, displayHeight{768};
}  // namespace

void SetDisplaySize(int width, int height) {
  // A size below 1 is ignored and the previous one stays.
  if (width < 1 || height < 1) return;
  displayWidth = width;
  displayHeight = height;
}

POINT DisplaySize() { return POINT{displayWidth.load(), displayHeight.load()}; }

// Null is the answer for a size that is not positive or exceeds the limits, and callers must check
// for it. The area is computed as long long, since the product of two ints could overflow before
// being compared.
std::shared_ptr<Surface> MakeSurface(int width, int height, bool monochrome) {
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      static_cast<long long>(width) * height > kMaxSurfacePixels)
    return nullptr;
  return std::make_shared<Surface>(width, height, monochrome);
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region& visible) {
  if (!surface) return 0;
  return AddDC(DeviceContext::OnSurface(std::move(surface), origin, visible));
}

HDC CreateDeviceDC(std::shared_ptr<Surface> surface, std::shared_ptr<Device> device) {
  if (!surface || !device) return 0;
  // The bounds must be taken before surface is moved from in the next statement.
  const Region whole(surface->Bounds());
  auto dc = DeviceContext::OnSurface(std::move(surface), POINT{0, 0}, whole);
  dc->SetDevice(std::move(device));
  return AddDC(std::move(dc));
}

// Null both for an unknown handle and for a DC that has no device of its own.
std::shared_ptr<Device> DeviceOfDC(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->OwnDevice() : nullptr;
}

BOOL SetSurfaceDCVisible(HDC hdc, POINT origin, const Region& visible) {
  auto dc = FindDC(hdc);
  // A memory DC is refused because its visible region follows the selected bitmap.
  if (!dc || dc->IsMemory()) return FALSE;
  dc->SetVisible(origin, visible);
  return TRUE;
}

// Shares the live pixels, not a copy, and keeps them alive. A memory DC that later selects another
// bitmap no longer draws on this surface.
std::shared_ptr<Surface> SurfaceOfDC(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->TargetPtr() : nullptr;
}

std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap) {
  auto* object = Objects::Get().Find<Bitmap>(bitmap);
  return object ? object->surface : nullptr;
}

HRGN CreateRegionHandle(const Region& region) { return Objects::Get().Add(GdiObject{RegionObject{region}}); }

// Returns a copy, so the caller is not affected by later changes to the object. An unknown handle
// gives an empty region.
Region RegionOfHandle(HRGN region) {
  auto* object = Objects::Get().Find<RegionObject>(region);
  return object ? object->region : Region();
}

}  // namespace platform::gdi

// ---- The API ---------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) { return platform::gdi::AddDC(DeviceContext::Memory()); }

BOOL DeleteDC(HDC hdc) { return platform::gdi::DCs().Remove(hdc) ? TRUE : FALSE; }

int SaveDC(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  auto dc = FindDC(hdc);
  return dc && dc->Restore(savedDC) ? TRUE : FALSE;
}

// Every DC but a device's belongs to the display, memory DCs included: they answer for the screen.
int GetDeviceCaps(HDC hdc, int index) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  // A DC with its own device answers for that device and does not reach the screen values below.
  if (dc->OwnDevice()) return dc->OwnDevice()->Caps(index);
  POINT screen = platform::gdi::DisplaySize();
  switch (index) {
    case HORZRES: return screen.x;
    case VERTRES: return screen.y;
    // 254 / 960 is 25.4 / 96 in whole numbers; multiplying first keeps the precision. 1024 pixels
    // give 270, and 768 give 203.
    case HORZSIZE: return screen.x * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE: return screen.y * 254 / 960;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    // A true-colour display would answer -1, which old code takes as fewer than 16 colours
    // and then picks its pictures for the poorest screens.
    case NUMCOLORS: return 256;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = FindDC(hdc);
  return dc ? dc->Select(object) : 0;
}

BOOL DeleteObject(HGDIOBJ object) { return Objects::Get().Delete(object) ? TRUE : FALSE; }

namespace {

// Without a buffer the size needed is returned. With one, at most size bytes are copied, so a
// short buffer receives the first part of the structure, and the result is the number of bytes
// written.
template <class T>
int CopyOut(const T& value, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  int n = std::min(size, static_cast<int>(sizeof(T)));
  if (n <= 0) return 0;
  std::memcpy(buffer, &value, n);
  return n;
}

}  // namespace

int GetObject(HGDIOBJ handle, int size, void* buffer) {
  auto object = Objects::Get().Find(handle);
  if (auto* pen = platform::gdi::As<platform::gdi::Pen>(object))
    return CopyOut(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color}, size, buffer);
  if (auto* brush = platform::gdi::As<platform::gdi::Brush>(object)) {
    // For a pattern brush the hatch field carries the handle of its bitmap instead of a hatch
    // style.
    int hatch = brush->style == BS_PATTERN ? brush->patternBitmap : brush->hatch;
    return CopyOut(LOGBRUSH{brush->style, brush->color, hatch}, size, buffer);
  }
  if (auto* font = platform::gdi::As<platform::gdi::FontObject>(object)) return CopyOut(font->logfont, size, buffer);
  if (auto* bitmap = platform::gdi::As<platform::gdi::Bitmap>(object)) {
    const auto& s = *bitmap->surface;
    int bits = s.monochrome ? 1 : 32;
    // Row bytes are rounded up to 16 bits: 10 pixels take 2 bytes in monochrome and 40 at 32 bits.
    // The pixel pointer stays null, so the pixels themselves are not exposed.
    BITMAP info{0, s.width, s.height, (s.width * bits + 15) / 16 * 2, 1, static_cast<BYTE>(bits), nullptr};
    return CopyOut(info, size, buffer);
  }
  return 0;
}

// ---- Attributes ------------------------------------------------------------------------------
namespace {

// Reads the old value before storing the new one and returns it, or fail when there is no such DC.
// The two callables receive the state, so one template serves fields of different types.
template <class T, class Get, class Set>
T Exchange(HDC hdc, T fail, Get get, Set set) {
  auto dc = FindDC(hdc);
  if (!dc) return fail;
  T old = get(dc->State());
  set(dc->State());
  return old;
}

}  // namespace

// Defines a setter and getter pair for one field of the state. valid is an expression over the
// setter's parameter, so that name must stay value. A refused value returns 0 and leaves the DC
// unchanged.
#define LK_DC_ATTRIBUTE(Type, SetName, GetName, field, valid)                                    \
  Type SetName(HDC hdc, Type value) {                                                            \
    if (!(valid)) return 0;                                                                      \
    return Exchange<Type>(hdc, 0, [](auto& s) { return s.field; }, [&](auto& s) { s.field = value; }); \
  }                                                                                              \
  Type GetName(HDC hdc) {                                                                        \
    auto dc = FindDC(hdc);                                                                       \
    return dc ? dc->State().field : 0;                                                           \
  }

// The ranges here are what the drawing code may rely on; the fields marked true accept any value.
LK_DC_ATTRIBUTE(int, SetROP2, GetROP2, rop2, value >= R2_BLACK && value <= R2_WHITE)
LK_DC_ATTRIBUTE(int, SetBkMode, GetBkMode, bkMode, value == TRANSPARENT || value == OPAQUE)
LK_DC_ATTRIBUTE(int, SetPolyFillMode, GetPolyFillMode, polyFillMode, value == ALTERNATE || value == WINDING)
LK_DC_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, true)
LK_DC_ATTRIBUTE(int, SetTextCharacterExtra, GetTextCharacterExtra, charExtra, true)
#undef LK_DC_ATTRIBUTE

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  // Clearing the top byte means a stored colour can never equal CLR_INVALID, so a returned old
  // colour is not mistaken for failure.
  return Exchange<COLORREF>(hdc, CLR_INVALID, [](auto& s) { return s.bkColor; }, [&](auto& s) { s.bkColor = color & 0xFFFFFF; });
}
COLORREF GetBkColor(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->State().bkColor : CLR_INVALID;
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return Exchange<COLORREF>(hdc, CLR_INVALID, [](auto& s) { return s.textColor; }, [&](auto& s) { s.textColor = color & 0xFFFFFF; });
}
COLORREF GetTextColor(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->State().textColor : CLR_INVALID;
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  POINT old = dc->State().brushOrg;
  dc->State().brushOrg = POINT{x, y};
  // The old origin is packed with x in the low word and y in the high one: (3,5) gives 0x00050003.
  // Each part keeps just its low 16 bits, so -1 comes back as 0xFFFF.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}
