// Icons: the standard symbols, drawn by the layer, and the modules' own pictures.
// A module's icon is a bitmap whose magenta (255, 0, 255) pixels are the see-through ones, as
// with cursors; icons are 32 by 32 pixels.
#include "windowing.h"

#include "handle_table.h"
#include "resource/templates.h"
#include "user/bitmap_pixels.h"
#include "user/resource_key.h"

#include <win16/gdi.h>

#include <map>
#include <string>
#include <utility>

namespace platform::user {

namespace {

// Hands out icon handles and draws the icons behind them. LoadIcon records what an icon is, either
// a standard symbol or a module and resource name, and keeps one handle for each such pair.
// DrawIcon looks the handle up, then either draws the symbol with GDI calls or finds the module's
// bitmap again and copies it pixel by pixel. Both share the one Icons object, which holds the
// handle table and the index of loaded names.
constexpr WORD kFirstIconHandle = 0x3001;
constexpr WORD kIconHandleStep = 2;
constexpr int kIconSize = 32;
constexpr std::uint32_t kSeeThrough = 0xFF00FF;

enum class Symbol { Application, Hand, Question, Exclamation, Asterisk };

// Keyed by the number that a resource id carries in its pointer value.
const std::map<std::uintptr_t, Symbol> kStandardIcons{
    {32512, Symbol::Application}, {32513, Symbol::Hand},     {32514, Symbol::Question},
    {32515, Symbol::Exclamation}, {32516, Symbol::Asterisk},
};

// Holds no pixels. When symbol is set it alone decides the drawing; otherwise instance and name
// lead back to the bitmap.
struct IconPicture {
  HINSTANCE instance;
  std::optional<Symbol> symbol;
  std::string name;  // a module's icon: its name, or "#id"
};

// The table goes from handle to picture and the map from module and name to handle. Entries are
// only ever added.
struct Icons {
  HandleTable<IconPicture> table{kFirstIconHandle, kIconHandleStep};
  std::map<std::pair<HINSTANCE, std::string>, HICON> loaded;
};

// Made on first use and never deleted, so handles still resolve while other static objects are
// being destroyed.
Icons& TheIcons() {
  static auto* icons = new Icons;
  return *icons;
}

// The number check comes first so that the address of a real string is never looked up as an id.
std::optional<Symbol> StandardSymbolOf(LPCSTR name) {
  if (!IsResourceNumber(name)) return std::nullopt;
  auto found = kStandardIcons.find(reinterpret_cast<std::uintptr_t>(name));
  if (found == kStandardIcons.end()) return std::nullopt;
  return found->second;
}

// ---- The standard symbols, as the old ones looked: a stop sign, a question, a warning, a note --
void DrawDisc(HDC hdc, const RECT& r, COLORREF fill) {
  const HBRUSH brush = CreateSolidBrush(fill);
  const HGDIOBJ oldBrush = SelectObject(hdc, brush);
  const HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  Ellipse(hdc, r.left, r.top, r.right, r.bottom);
  // The old pen and brush go back before the delete, as GDI objects must not be deleted while
  // selected.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(brush);
}

void DrawGlyph(HDC hdc, const RECT& r, const char* glyph, COLORREF colour) {
  // A negative height asks for the character height without internal leading. A box 32 high gives
  // -32 * 3 / 4 = -24.
  const HFONT font = CreateFont(-(r.bottom - r.top) * 3 / 4, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                DEFAULT_PITCH, "Times New Roman");
  const HGDIOBJ old = SelectObject(hdc, font);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(hdc, colour);
  RECT box = r;
  DrawText(hdc, glyph, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(hdc, oldColour);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, old);
  DeleteObject(font);
}

void DrawCross(HDC hdc, const RECT& r) {
  const HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
  const HGDIOBJ old = SelectObject(hdc, pen);
  // For a 32 pixel box the inset is 32 / 4 + 1 = 9, so the strokes run between 9 and 23 and stay
  // within the disc.
  const int inset = (r.right - r.left) / 4 + 1;
  MoveTo(hdc, r.left + inset, r.top + inset);
  LineTo(hdc, r.right - inset, r.bottom - inset);
  MoveTo(hdc, r.right - inset, r.top + inset);
  LineTo(hdc, r.left + inset, r.bottom - inset);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void DrawTriangle(HDC hdc, const RECT& r, COLORREF fill) {
  // Right and bottom lie just outside the box, hence the - 1. A 32 pixel box at (0, 0) gives the
  // corners (16, 0), (31, 31) and (0, 31).
  const POINT corners[3] = {{(r.left + r.right) / 2, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  const HBRUSH brush = CreateSolidBrush(fill);
  const HGDIOBJ oldBrush = SelectObject(hdc, brush);
  const HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  Polygon(hdc, corners, 3);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(brush);
}

// A small window: a white client under a blue caption, in a black frame.
void DrawApplication(HDC hdc, const RECT& r) {
  const RECT body{r.left + 2, r.top + 4, r.right - 2, r.bottom - 4};
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
  FillRect(hdc, &body, white);
  const RECT caption{body.left, body.top, body.right, body.top + 6};
  FillRect(hdc, &caption, blue);
  // The frame comes after both fills, which would otherwise paint over it.
  FrameRect(hdc, &body, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteObject(blue);
  DeleteObject(white);
}

// The filled shape is drawn first in each case, since it would cover the cross or the glyph.
void DrawSymbol(HDC hdc, const RECT& r, Symbol symbol) {
  switch (symbol) {
    case Symbol::Application: DrawApplication(hdc, r); break;
    case Symbol::Hand:
      DrawDisc(hdc, r, RGB(255, 0, 0));
      DrawCross(hdc, r);
      break;
    case Symbol::Question:
      DrawDisc(hdc, r, RGB(255, 255, 255));
      DrawGlyph(hdc, r, "?", RGB(0, 0, 255));
      break;
    case Symbol::Exclamation:
      DrawTriangle(hdc, r, RGB(255, 255, 0));
      // Starting the box 4 pixels lower moves the mark's centre down by 2, towards the wide part
      // of the triangle, and shrinks the font height from 24 to 21.
      DrawGlyph(hdc, RECT{r.left, r.top + 4, r.right, r.bottom}, "!", RGB(0, 0, 0));
      break;
    case Symbol::Asterisk:
      DrawDisc(hdc, r, RGB(255, 255, 255));
      DrawGlyph(hdc, r, "i", RGB(0, 0, 255));
      break;
  }
}

// A larger bitmap is cut off at 32 by 32; a smaller one is drawn at its own size, not stretched.
void DrawPicture(HDC hdc, int x, int y, const resource::Bitmap& bitmap) {
  for (int row = 0; row < std::min(bitmap.height, kIconSize); ++row) {
    for (int column = 0; column < std::min(bitmap.width, kIconSize); ++column) {
      const std::uint32_t pixel = PixelOf(bitmap, column, row);
      // Skipped pixels leave whatever the device context already shows.
      if (pixel == kSeeThrough) continue;
      // The bitmap value has red in the high byte and a COLORREF has it in the low one, so the
      // parts are repacked: 0xFF8000 becomes RGB(255, 128, 0).
      SetPixel(hdc, x + column, y + row, RGB(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF));
    }
  }
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

// The same name in the same module gives the same handle each time; instance 0 with an IDI_ id
// gives a standard symbol.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  Icons& icons = TheIcons();
  const auto key = std::pair{instance, ResourceKeyOf(name)};
  if (auto found = icons.loaded.find(key); found != icons.loaded.end()) return found->second;
  // Only instance 0 can give a standard symbol; a module using the same number gets its own icon.
  const std::optional<Symbol> symbol = instance == 0 ? StandardSymbolOf(name) : std::nullopt;
  // A failed search is not recorded, so a later call looks again.
  if (!symbol && !platform::resource::FindIcon(instance, name)) return 0;
  const HICON handle = icons.table.Add(std::make_shared<IconPicture>(IconPicture{instance, symbol, key.second}));
  if (handle) icons.loaded[key] = handle;
  return handle;
}

// FALSE for a handle the table does not know, or when the module's bitmap can't be found at
// drawing time.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  auto picture = TheIcons().table.Find(icon);
  if (!picture) return FALSE;
  if (picture->symbol) {
    DrawSymbol(hdc, RECT{x, y, x + kIconSize, y + kIconSize}, *picture->symbol);
    return TRUE;
  }
  auto bitmap = platform::resource::FindIcon(picture->instance, ResourceNameOf(picture->name));
  if (!bitmap) return FALSE;
  DrawPicture(hdc, x, y, *bitmap);
  return TRUE;
}
