// The byte layout the resource compiler writes into a module and the layer reads back.
// All numbers are little-endian. A "name" is 0xFF and a WORD number, or a NUL-terminated text
// (empty for none). A "text" is NUL-terminated.
//
// Image:       "LKRS", WORD version, WORD count, then count entries:
//              WORD type (RT_*), name, DWORD offset from the image start, DWORD size.
// Dialog:      DWORD style, DWORD exStyle, short x, y, cx, cy, WORD item count, name menu,
//              text class, text caption, WORD point size, text face; then each item:
//              DWORD style, DWORD exStyle, short x, y, cx, cy, WORD id, text class, name text.
// Menu:        items in order, each WORD flags (MenuFlag), WORD id unless a popup, text;
//              a popup's items follow it; the last item of every level has MenuFlag::End.
// String:      16 strings, each WORD length and its characters (no NUL).
// Accelerator: entries of BYTE flags (AccelFlag), WORD key, WORD command; the last one has
//              AccelFlag::End.
// Bitmap/icon: a packed bitmap (see dib.h). Cursor: WORD hot x, WORD hot y, a packed bitmap.
#pragma once

#include "resource/templates.h"

#include <win16/types.h>

#include <cstddef>

namespace platform::resource::format {

constexpr char kMagic[4] = {'L', 'K', 'R', 'S'};
constexpr WORD kVersion = 1;
constexpr BYTE kNumberedName = 0xFF;

// The symbols a module or an executable exports for its image:
// const unsigned char* symbol(std::size_t* size).
constexpr const char* kModuleAccessor = "lk_module_resources";
constexpr const char* kProgramAccessor = "lk_program_resources";
using Accessor = const unsigned char* (*)(std::size_t* size);

enum class Type : WORD {
  Cursor = 1,
  Bitmap = 2,
  Icon = 3,
  Menu = 4,
  Dialog = 5,
  String = 6,
  Accelerator = 9,
};

namespace MenuFlag {
constexpr WORD Grayed = 0x0001;
constexpr WORD Inactive = 0x0002;
constexpr WORD Checked = 0x0008;
constexpr WORD Popup = 0x0010;
constexpr WORD MenuBarBreak = 0x0020;
constexpr WORD MenuBreak = 0x0040;
constexpr WORD End = 0x0080;
constexpr WORD Separator = 0x0800;
constexpr WORD Help = 0x4000;
}  // namespace MenuFlag

namespace AccelFlag {
constexpr BYTE VirtKey = 0x01;
constexpr BYTE NoInvert = 0x02;
constexpr BYTE Shift = 0x04;
constexpr BYTE Control = 0x08;
constexpr BYTE Alt = 0x10;
constexpr BYTE End = 0x80;
}  // namespace AccelFlag

// The options a script names, the flag each one sets, and the field it fills.
struct MenuOption {
  const char* keyword;
  WORD flag;
  bool MenuItem::*field;
};
inline constexpr MenuOption kMenuOptions[] = {
    {"CHECKED", MenuFlag::Checked, &MenuItem::checked},
    {"GRAYED", MenuFlag::Grayed, &MenuItem::grayed},
    {"INACTIVE", MenuFlag::Inactive, &MenuItem::inactive},
    {"MENUBARBREAK", MenuFlag::MenuBarBreak, &MenuItem::menuBarBreak},
    {"MENUBREAK", MenuFlag::MenuBreak, &MenuItem::menuBreak},
    {"HELP", MenuFlag::Help, &MenuItem::help},
};

struct AccelOption {
  const char* keyword;
  BYTE flag;
  bool Accelerator::*field;
};
inline constexpr AccelOption kAccelOptions[] = {
    {"VIRTKEY", AccelFlag::VirtKey, &Accelerator::virtKey},
    {"NOINVERT", AccelFlag::NoInvert, &Accelerator::noInvert},
    {"SHIFT", AccelFlag::Shift, &Accelerator::shift},
    {"CONTROL", AccelFlag::Control, &Accelerator::control},
    {"ALT", AccelFlag::Alt, &Accelerator::alt},
};

constexpr int kStringsPerBlock = 16;
constexpr WORD StringBlockOf(WORD id) { return static_cast<WORD>(id / kStringsPerBlock + 1); }

}  // namespace platform::resource::format
