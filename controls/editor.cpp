/*
 * Describes the library's control classes to a dialog editor. LISTCLASSES hands over a global
 * block that names each class and gives the export ordinals of its information, style and flags
 * functions. The information functions build their records through MakeInfo, with sizes, default
 * styles, bitmaps and cursors for each variant. The flags functions turn a style value back into
 * text for a resource script, nearly all through WriteFlags. The one piece of state is the
 * editor's resource loader, stored by LISTCLASSES and read through EditorResourceLoader.
 */
#include "editor.h"

#include "library.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace ovctrl {
namespace {

// Replaced at each LISTCLASSES call, and null until the first one.
RESOURCELOADPROC lpfnResourceLoad = nullptr;

// Export ordinals of the class list's functions.
struct ClassOrdinals {
  const char* szClass;
  WORD wInfo, wStyle, wFlags;
};
// The order here is the order the editor receives. The ordinals must match the library's export
// table. OVSMouseText shares its style and flags functions, 41 and 42, with OVMouseText, and the
// two radio button classes count downwards.
constexpr ClassOrdinals kClassList[11] = {
    {"OVIncButton", 2, 3, 4},       {"OVFaderScroll", 13, 14, 15},  {"OVRotaryPot", 18, 19, 20},
    {"OVSwitch", 23, 24, 25},       {"OVLed", 28, 29, 30},          {"OVMeter", 35, 36, 37},
    {"OVMouseText", 40, 41, 42},    {"OVSMouseText", 46, 41, 42},   {"OVBitRadioButton", 61, 60, 59},
    {"OVGroup", 51, 52, 53},        {"OVChkRadioButton", 64, 63, 62},
};

// Not a plain pointer but a pair: instance 0x1234 with ordinal 13 gives 0x1234000D.
DWORD ExportAddress(WORD ordinal) { return (static_cast<DWORD>(LibraryInstance()) << 16) | ordinal; }

// strncpy adds no zero when the source fills the space, so the last byte is set by hand. A 20-byte
// field keeps at most 19 characters; size must be at least 1.
void CopyName(char* dest, std::size_t size, const char* src) {
  std::strncpy(dest, src, size - 1);
  dest[size - 1] = '\0';
}

struct TypeSpec {
  const char* szDescr;
  WORD wWidth, wHeight;
  DWORD dwStyle;
  WORD wBitmap, wCursor;
};

constexpr DWORD kChildVisible = 0x50000000;

// Returns an unlocked movable block that passes to the caller, or 0 if it cannot be allocated or
// locked. GMEM_ZEROINIT leaves the fields not set here, wType and bReserved, at zero. The list may
// hold at most 12 types, the length of stType, and nothing here checks that.
HGLOBAL MakeInfo(const char* className, const char* title, std::initializer_list<TypeSpec> types) {
  const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CTLINFO));
  if (block == 0) return 0;
  auto* info = static_cast<CTLINFO*>(GlobalLock(block));
  if (info == nullptr) {
    GlobalFree(block);
    return 0;
  }
  info->wVersion = 0x100;
  info->wCtlTypes = static_cast<WORD>(types.size());
  CopyName(info->szClass, sizeof info->szClass, className);
  CopyName(info->szTitle, sizeof info->szTitle, title);
  int i = 0;
  for (const TypeSpec& entry : types) {
    CTLTYPE& type = info->stType[i++];
    type.wWidth = entry.wWidth;
    type.wHeight = entry.wHeight;
    type.dwStyle = kChildVisible | entry.dwStyle;
    CopyName(type.szDescr, sizeof type.szDescr, entry.szDescr);
    // Loaded anew on every call; the handles travel in the record and are not released here.
    type.hToolBit = LoadLibraryBitmap(entry.wBitmap);
    type.hDropCurs = LoadLibraryCursor(entry.wCursor);
  }
  GlobalUnlock(block);
  return block;
}

// Writes the text, cut to the buffer's size with its terminating zero.
HINSTANCE WriteFlags(const std::string& text, LPSTR buffer, WORD size) {
  if (buffer != nullptr && size > 0) {
    // One byte is kept for the zero: "IB_DOWN" into a buffer of 5 becomes "IB_D". A null buffer or
    // a size of 0 skips the writing, and the return value is the same either way.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1u);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return LibraryInstance();
}

constexpr WORD kBig = 0x8000;  // sizes the editor takes as pixels rather than dialog units

}  // namespace

RESOURCELOADPROC EditorResourceLoader() { return lpfnResourceLoad; }

}  // namespace ovctrl

using namespace ovctrl;

extern "C" {

HGLOBAL LISTCLASSES(LPCSTR, WORD, RESOURCELOADPROC loadResource, FARPROC) {
  // Kept before the allocation, so the loader is available even when this call returns 0.
  lpfnResourceLoad = loadResource;
  const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CLASSLIST));
  if (block == 0) return 0;
  auto* list = static_cast<CLASSLIST*>(GlobalLock(block));
  if (list == nullptr) {
    GlobalFree(block);
    return 0;
  }
  // The count, the loop bound, kClassList and stClass in CLASSLIST all use 11; a new class means
  // changing them together.
  list->wCount = 11;
  for (int i = 0; i < 11; ++i) {
    CLASSENTRY& entry = list->stClass[i];
    entry.lpfnInfo = ExportAddress(kClassList[i].wInfo);
    entry.lpfnStyle = ExportAddress(kClassList[i].wStyle);
    entry.lpfnFlags = ExportAddress(kClassList[i].wFlags);
    CopyName(entry.szClass, sizeof entry.szClass, kClassList[i].szClass);
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL INCBUTTONINFO() {
  return MakeInfo("OVIncButton", "", {{"IncButton", 6, 6, 0, 100, 100}, {"DecButton", 6, 6, 1, 101, 101}});
}
HGLOBAL OVFADERINFO() {
  return MakeInfo("OVFaderScroll", "",
                  {{"OVFaderVert", 16, 36, 1, 200, 200}, {"OVFaderHorz", 36, 14, 0, 201, 201}});
}
HGLOBAL OVPOTINFO() { return MakeInfo("OVRotaryPot", "", {{"Potentiometer", 16, 16, 0, 300, 300}}); }
// The rockers' defaults combine style bits: 0xD1 is SW_TOGGLE with SW_ROCKERVT, and 0xD0 is
// SW_TOGGLE with SW_ROCKERHZ. OVSWITCHFLAGS takes them apart again.
HGLOBAL OVSWITCHINFO() {
  return MakeInfo("OVSwitch", "",
                  {{"Push Switch", 16, 8, 0xC0, 400, 400},
                   {"Vertical Rocker", 8, 16, 0xD1, 402, 403},
                   {"Horizontal Rocker", 16, 8, 0xD0, 403, 402}});
}
HGLOBAL OVLEDINFO() {
  return MakeInfo("OVLed", "", {{"Round Led", 6, 6, 1, 500, 500}, {"Square Led", 6, 6, 0, 501, 501}});
}
HGLOBAL OVMETERINFO() {
  return MakeInfo("OVMeter", "",
                  {{"Horizontal Meter", 20, 5, 0, 600, 600}, {"Vertical Meter", 5, 20, 1, 601, 601}});
}
HGLOBAL OVMOUSETXTINFO() { return MakeInfo("OVMouseText", "", {{"ClickText", 24, 12, 0, 700, 700}}); }
HGLOBAL OVSMOUSETXTINFO() { return MakeInfo("OVSMouseText", "", {{"ScrollText", 24, 12, 0, 701, 701}}); }
HGLOBAL OVBITRCBTNINFO() {
  // The top bit marks pixels and the rest is the size, so 63 is stored as 0x803F and 39 as 0x8027.
  constexpr WORD w = kBig | 63, h = kBig | 39;
  return MakeInfo("OVBitRadioButton", "Bit Buttons",
                  {{"Bit Radio", w, h, 9, 800, 800},
                   {"Bit Check", w, h, 3, 801, 801},
                   {"Bit Button", w, h, 0, 720, 720},
                   {"Splash Panel", w, h, 0x8000, 821, 821}});
}
HGLOBAL OVGROUPINFO() {
  // Styles 2 and 3 below are lines, so one of their sides is only 3 pixels.
  constexpr WORD big = kBig | 24, thin = kBig | 3;
  return MakeInfo("OVGroup", "Group/Line Ctrl",
                  {{"", big, big, 1, 103, 103}, {"", big, thin, 2, 104, 104}, {"", thin, big, 3, 105, 105}});
}
HGLOBAL OVCHKRCBTNINFO() {
  constexpr WORD w = kBig | 24;
  return MakeInfo("OVChkRadioButton", "Radio/Check", {{"Radio", w, w, 9, 108, 108}, {"Check", w, w, 3, 109, 109}});
}

HINSTANCE INCBUTTONFLAGS(DWORD style, LPSTR buffer, WORD size) {
  return WriteFlags(style & 1 ? "IB_DOWN" : "IB_UP", buffer, size);
}

// The orientation always comes first, and options are appended: style 0x141 gives "SBS_VERT |
// FS_RULER | OVC_FROZEN".
HINSTANCE OVFADERFLAGS(DWORD style, LPSTR buffer, WORD size) {
  std::string text = style & 1 ? "SBS_VERT" : "SBS_HORZ";
  if (style & 0x40) text += " | FS_RULER";
  if (style & 0x100) text += " | OVC_FROZEN";
  return WriteFlags(text, buffer, size);
}

HINSTANCE OVPOTFLAGS(DWORD style, LPSTR buffer, WORD size) {
  return WriteFlags(style & 0x100 ? "OVC_FROZEN" : "", buffer, size);
}

HINSTANCE OVSWITCHFLAGS(DWORD style, LPSTR buffer, WORD size) {
  // SW_TOGGLE (0xC0) contains the SW_MOMENTARY bit (0x80), so both bits must be set to count as a
  // toggle; 0x80 alone is momentary.
  std::string text = (style & 0xC0) == 0xC0 ? "SW_TOGGLE" : "SW_MOMENTARY";
  if (style & 0x100) text += " | OVC_FROZEN";
  // SW_ROCKERVT (0x11) contains SW_ROCKERHZ (0x10), so the vertical test has to come first. Style
  // 0xD1 gives "SW_TOGGLE | SW_ROCKERVT".
  if ((style & 0x11) == 0x11) text += " | SW_ROCKERVT";
  else if (style & 0x10) text += " | SW_ROCKERHZ";
  return WriteFlags(text, buffer, size);
}

HINSTANCE OVLEDFLAGS(DWORD style, LPSTR buffer, WORD size) {
  return WriteFlags(style & 1 ? "LED_ROUND" : "LED_SQUARE", buffer, size);
}

HINSTANCE OVMETERFLAGS(DWORD style, LPSTR buffer, WORD size) {
  std::string text = style & 1 ? "MET_VERT" : "MET_HORZ";
  text += style & 0x10 ? " | MET_SEGMENTED" : " | MET_FLAT";
  return WriteFlags(text, buffer, size);
}

// Leaves the buffer as it was; the text classes have no style names to report.
HINSTANCE OVMOUSETXTFLAGS(DWORD, LPSTR, WORD) { return LibraryInstance(); }

HINSTANCE OVBITRCBTNFLAG(DWORD style, LPSTR buffer, WORD size) {
  const char* text;
  // The whole low word is compared because BBS_BITMAP is its top bit. The window bits above it
  // drop out: 0x50000009 gives "BS_AUTORADIOBUTTON". A low word that combines values, such as
  // 0x8003, falls to the default.
  switch (style & 0xFFFF) {
    case 0: text = "BS_PUSHBUTTON"; break;
    case 1: text = "BS_DEFPUSHBUTTON"; break;
    case 3: text = "BS_AUTOCHECKBOX"; break;
    case 4: text = "BS_RADIOBUTTON"; break;
    case 9: text = "BS_AUTORADIOBUTTON"; break;
    case 0x8000: text = "BBS_BITMAP"; break;
    default: text = "BS_CHECKBOX"; break;
  }
  return WriteFlags(text, buffer, size);
}

// A kind without a name is written as its number, so that the script gives the same kind back
// (a frame of kind 0 or 6 draws nothing; as "OVS_VBUMP" it would come back as a vertical bump).
HINSTANCE OVGROUPFLAGS(DWORD style, LPSTR buffer, WORD size) {
  static constexpr const char* kKinds[] = {"OVS_GROUP", "OVS_HDIP", "OVS_VDIP", "OVS_HBUMP", "OVS_VBUMP"};
  // Kinds start at 1, hence the subtraction below: style 0x50000003 is kind 3, entry 2,
  // "OVS_VDIP". Kind 6 is written as "6".
  const DWORD kind = style & 0xF;
  if (kind >= OVS_GROUP && kind <= OVS_VBUMP) return WriteFlags(kKinds[kind - OVS_GROUP], buffer, size);
  return WriteFlags(std::to_string(kind), buffer, size);
}

HINSTANCE OVCHKRCBTNFLAG(DWORD style, LPSTR buffer, WORD size) {
  const char* text;
  // Only the low four bits choose the name here, unlike in OVBITRCBTNFLAG, so other bits of the
  // low word do not matter.
  switch (style & 0xF) {
    case 3: text = "BS_AUTOCHECKBOX"; break;
    case 4: text = "BS_RADIOBUTTON"; break;
    case 9: text = "BS_AUTORADIOBUTTON"; break;
    default: text = "BS_CHECKBOX"; break;
  }
  return WriteFlags(text, buffer, size);
}

}  // extern "C"
