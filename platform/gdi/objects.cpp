/*
 * Holds the session's GDI objects in one handle table and answers for stock objects, system
 * colours and colour conversion. The first call to Objects::Get builds the singleton, whose
 * constructor fills the table with stock objects before a caller can add its own. Their stock flag
 * makes Delete report success yet leave them in place, so the handles in stock_ and
 * sysColorBrushes_ stay good. Fonts are stored as a LOGFONT and realised on first use.
 */
#include "objects.h"

#include "font.h"

#include <cstdio>

namespace platform::gdi {
namespace {

// The position is the system colour index, used alike by GetSysColor and by the brushes made in
// the constructor, so the order must not change.
constexpr std::array<COLORREF, kSysColorCount> kSysColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
};

// The trailing true in this and the next two helpers is the stock flag that Delete checks.
GdiObject StockBrush(COLORREF color, UINT style = BS_SOLID) {
  return GdiObject{Brush{style, color, 0, nullptr, 0}, true};
}

GdiObject StockPen(int style, COLORREF color) { return GdiObject{Pen{style, 1, color}, true}; }

GdiObject StockFont(const char* face, int height, int weight, BYTE pitchAndFamily) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.lfWeight = static_cast<std::int16_t>(weight);
  lf.lfPitchAndFamily = pitchAndFamily;
  // snprintf cuts a long name to fit and always terminates it.
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
  return GdiObject{FontObject{lf}, true};
}

}  // namespace

// Fontconfig and FreeType work is put off until the font is needed. A failed realisation stores
// null, so the next call tries again.
std::shared_ptr<Font> FontObject::Realized() {
  if (!realized_) realized_ = Font::Realize(logfont);
  return realized_;
}

Objects& Objects::Get() {
  static Objects objects;
  return objects;
}

// Runs inside the initialisation of Get's static, so it uses the member Add; going through Get
// would re-enter it. Slots not assigned here stay 0, which Stock returns as no object.
Objects::Objects() {
  stock_[WHITE_BRUSH] = Add(StockBrush(RGB(255, 255, 255)));
  stock_[LTGRAY_BRUSH] = Add(StockBrush(RGB(192, 192, 192)));
  stock_[GRAY_BRUSH] = Add(StockBrush(RGB(128, 128, 128)));
  stock_[DKGRAY_BRUSH] = Add(StockBrush(RGB(64, 64, 64)));
  stock_[BLACK_BRUSH] = Add(StockBrush(RGB(0, 0, 0)));
  stock_[NULL_BRUSH] = Add(StockBrush(0, BS_NULL));
  stock_[WHITE_PEN] = Add(StockPen(PS_SOLID, RGB(255, 255, 255)));
  stock_[BLACK_PEN] = Add(StockPen(PS_SOLID, RGB(0, 0, 0)));
  stock_[NULL_PEN] = Add(StockPen(PS_NULL, 0));
  stock_[OEM_FIXED_FONT] = Add(StockFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN));
  stock_[ANSI_FIXED_FONT] = Add(StockFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN));
  stock_[ANSI_VAR_FONT] = Add(StockFont("Helv", 12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
  stock_[SYSTEM_FONT] = Add(StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
  // Shares the handle of the system font, so it must follow that line; earlier it would copy 0.
  stock_[DEVICE_DEFAULT_FONT] = stock_[SYSTEM_FONT];
  stock_[SYSTEM_FIXED_FONT] = Add(StockFont("Courier", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN));
  for (int i = 0; i < kSysColorCount; ++i) sysColorBrushes_[i] = Add(StockBrush(kSysColors[i]));
  defaultBitmap_ = Add(GdiObject{Bitmap{MakeSurface(1, 1, true)}, true});
}

HGDIOBJ Objects::Add(GdiObject object) { return table_.Add(std::make_shared<GdiObject>(std::move(object))); }

// False means an unknown handle. Removing drops the table's reference, so code still holding the
// shared pointer keeps a live object.
bool Objects::Delete(HGDIOBJ handle) {
  auto object = table_.Find(handle);
  if (!object) return false;
  if (!object->stock) table_.Remove(handle);
  return true;
}

HGDIOBJ Objects::Stock(int index) const {
  return index >= 0 && index < static_cast<int>(stock_.size()) ? stock_[index] : 0;
}

HBRUSH Objects::SysColorBrush(int index) const {
  return index >= 0 && index < kSysColorCount ? sysColorBrushes_[index] : 0;
}

// COLORREF keeps red in the low byte, so RGB(255, 128, 0), which is 0x0080FF, becomes 0xFF8000.
std::uint32_t PixelOf(COLORREF color, bool monochrome) {
  std::uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  // The weights add up to 100, so the threshold is a grey of 128: grey 128 gives 12800 and turns
  // white, 127 gives 12700 and turns black. Pure green (15045) is white, pure red (7650) black.
  if (monochrome) return r * 30 + g * 59 + b * 11 >= 12800 ? 0xFFFFFF : 0;
  return (r << 16) | (g << 8) | b;
}

// The casts keep the low byte of each shift, so bits above the 24 colour bits are dropped.
COLORREF ColorOfPixel(std::uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

}  // namespace platform::gdi

// An index out of range gives 0, which is also the value of black, so callers can't tell the two
// apart.
COLORREF GetSysColor(int index) {
  return index >= 0 && index < platform::gdi::kSysColorCount ? platform::gdi::kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) { return platform::gdi::Objects::Get().SysColorBrush(index); }

HGDIOBJ GetStockObject(int index) { return platform::gdi::Objects::Get().Stock(index); }
