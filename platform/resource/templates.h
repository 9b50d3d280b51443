// Parsed resources of a module, for the parts of the layer that build objects from them: the
// dialog manager (templates), menus, accelerators, GDI bitmaps, cursors and icons.
#pragma once

#include <win16/resource.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::resource {

// A resource named by number or by text, as a template names its menu or an icon control its
// icon; both empty means none.
struct ResourceId {
  WORD number = 0;
  std::string text;

  bool IsNumber() const { return number != 0; }
  bool IsNone() const { return number == 0 && text.empty(); }
  // The form FindResource and the Load functions take; valid while this object lives.
  LPCSTR AsName() const { return IsNumber() ? MAKEINTRESOURCE(number) : text.c_str(); }
  bool operator==(const ResourceId&) const = default;
};

// Positions and sizes are in dialog units.
struct DialogItem {
  DWORD style = 0;  // WS_CHILD and WS_VISIBLE included unless the script removed them
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  std::string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or a registered class
  ResourceId text;        // the caption; for an icon control the icon's name
};

struct DialogFont {
  WORD pointSize = 0;  // 0: the template names no font
  std::string face;
};

struct DialogTemplate {
  DWORD style = 0;  // DS_SETFONT set when a font is named
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  ResourceId menu;
  std::string className;  // empty: the system's dialog class
  std::string caption;
  DialogFont font;
  std::vector<DialogItem> items;
};

struct MenuItem {
  std::string text;  // with its '&' mnemonic and any "\t" accelerator text
  WORD id = 0;       // 0 for a popup or a separator
  bool popup = false;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  bool inactive = false;
  bool menuBarBreak = false;
  bool menuBreak = false;
  bool help = false;
  std::vector<MenuItem> items;  // a popup's items, never empty
};

struct MenuTemplate {
  std::vector<MenuItem> items;  // the menu bar, never empty
};

struct Accelerator {
  WORD key = 0;  // a virtual key when virtKey is set, else a character code
  WORD command = 0;
  bool virtKey = false;
  bool noInvert = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool operator==(const Accelerator&) const = default;
};

struct AcceleratorTable {
  std::vector<Accelerator> entries;
};

// A packed device-independent bitmap inside a module; the spans stay valid while the module is
// loaded.
struct Bitmap {
  int width = 0;
  int height = 0;        // rows, always positive
  bool topDown = false;  // rows run from the top; otherwise the bottom row comes first
  WORD bitCount = 0;     // 1, 4, 8, 16, 24 or 32
  int stride = 0;        // bytes per row, a multiple of 4
  std::span<const BYTE> colours;  // 4 bytes per entry: blue, green, red, 0
  std::span<const BYTE> pixels;   // height rows of stride bytes
  std::span<const BYTE> dib;      // the whole packed bitmap: header, colours, pixels
};

struct Cursor {
  POINT hotSpot{};
  Bitmap image;
};

// Each Find* returns nothing when the module has no such resource or its bytes are malformed.
std::optional<DialogTemplate> FindDialog(HINSTANCE instance, LPCSTR name);
std::optional<MenuTemplate> FindMenu(HINSTANCE instance, LPCSTR name);
std::optional<Bitmap> FindBitmap(HINSTANCE instance, LPCSTR name);
std::span<const BYTE> FindBitmapBits(HINSTANCE instance, LPCSTR name);  // the packed bitmap
std::optional<Cursor> FindCursor(HINSTANCE instance, LPCSTR name);
std::optional<Bitmap> FindIcon(HINSTANCE instance, LPCSTR name);
// The table a LoadAccelerators handle names, or null.
std::shared_ptr<const AcceleratorTable> FindAccelerators(HACCEL accelerators);

}  // namespace platform::resource
