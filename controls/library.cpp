// Library start and end, the class table, the shared drawing objects and the value functions.
#include "library.h"

#include "procs.h"
#include "values.h"

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/menu.h>
#include <win16/resource.h>

#include <cstring>
#include <vector>

namespace ovctrl {
namespace {

// One copy for every program that loads the library.
struct LibraryState {
  HINSTANCE hInstance = 0;
  // Set only once LibMain has finished, and cleared by WEP; while it is set, a further LibMain
  // call returns at once.
  bool bRegistered = false;
  SharedObjects stShared;
  // Null here, or in lpfnWait, means the system's own clock or wait is used.
  OVCTICKSOURCE lpfnTicks = nullptr;
  OVCWAITER lpfnWait = nullptr;
};
LibraryState gLib;

struct ClassSpec {
  const char* szName;
  UINT wStyle;
  // Bytes reserved in each window through cbWndExtra. A window procedure that stores more there
  // needs a larger number. OrvnDlg passes its messages to DefDlgProc, which keeps dialog data of
  // its own in these bytes.
  int nExtra;
  WNDPROC lpfnProc;
};

// The two styles differ in 0x0008, CS_DBLCLKS. The text classes go without it, so a quick second
// click reaches them as another button-down message rather than a double click.
constexpr UINT kStyleDbl = 0x400B;
constexpr UINT kStyleNoDbl = 0x4003;

const ClassSpec kClasses[] = {
    {"OVIncButton", kStyleDbl, 6, INCBUTTONWNDFN},
    {"OVFaderScroll", kStyleDbl, 12, OVFADERWNDFN},
    {"OVRotaryPot", kStyleDbl, 12, OVPOTWNDFN},
    {"OVSwitch", kStyleDbl, 12, OVSWITCHWNDFN},
    {"OVLed", kStyleDbl, 12, OVLEDWNDFN},
    {"OVMeter", kStyleDbl, 22, OVMETERWNDFN},
    {"OVMouseText", kStyleNoDbl, 2, OVMOUSETXTPROC},
    {"OVSMouseText", kStyleNoDbl, 2, OVSMOUSETXTPROC},
    {"OVBitRadioButton", kStyleDbl, 10, OVBITRADIOWINFN},
    {"OVGroup", kStyleDbl, 4, OVGROUPWNDFN},
    {"OVChkRadioButton", kStyleDbl, 6, OVCHKRADIOWINFN},
    {"OrvnDlg", kStyleDbl, 30, OVCLDEFDLGPROC},
};

// The two text classes use cursors from the library's resources, so hInstance must be set before
// this runs. OVGroup registers no cursor, and the rest get the system arrow.
HCURSOR ClassCursor(const ClassSpec& entry) {
  if (std::strcmp(entry.szName, "OVMouseText") == 0) return LoadLibraryCursor(905);
  if (std::strcmp(entry.szName, "OVSMouseText") == 0) return LoadLibraryCursor(900);
  if (std::strcmp(entry.szName, "OVGroup") == 0) return 0;
  return LoadCursor(0, IDC_ARROW);
}

bool RegisterClasses() {
  for (const ClassSpec& entry : kClasses) {
    WNDCLASS wc{};
    wc.style = entry.wStyle;
    wc.lpfnWndProc = entry.lpfnProc;
    wc.cbWndExtra = entry.nExtra;
    wc.hInstance = gLib.hInstance;
    wc.hCursor = ClassCursor(entry);
    wc.hbrBackground = std::strcmp(entry.szName, "OrvnDlg") == 0 ? HBRUSH{15} : HBRUSH{0};
    wc.lpszClassName = entry.szName;
    // The first failure ends registration, and LibMain then reports failure without creating the
    // shared objects.
    if (RegisterClass(&wc) == 0) return false;
  }
  return true;
}

// System colours and thumb sizes are read once, when LibMain runs, so the shared objects keep the
// values of that moment. The stipple brush is made from its bitmap, which therefore has to be
// loaded first.
void CreateSharedObjects() {
  SharedObjects& s = gLib.stShared;
  s.hbrFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  s.hbrShadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  s.hbrText = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
  s.hpenShadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  s.hpenHighlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  s.hpenFace = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  s.hpenText = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  s.hbmStipple = LoadLibraryBitmap(99);
  s.hbrStipple = CreatePatternBrush(s.hbmStipple);
  s.nThumbX = GetSystemMetrics(SM_CXHTHUMB);
  s.nThumbY = GetSystemMetrics(SM_CYVTHUMB);
}

void DeleteSharedObjects() {
  SharedObjects& s = gLib.stShared;
  // The stipple brush stands before its bitmap in the list, so the bitmap is deleted only after
  // the brush made from it. Handles that were never created are 0 and are skipped.
  for (HGDIOBJ object : {s.hbrFace, s.hbrShadow, s.hbrText, s.hpenShadow, s.hpenHighlight, s.hpenFace,
                         s.hpenText, s.hbrStipple, s.hbmStipple}) {
    if (object != 0) DeleteObject(object);
  }
  // Clearing the handles keeps a second call from deleting them again.
  s = SharedObjects{};
}

// ---- Pictures from packed device-independent bitmaps -----------------------------------------
DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Returns 0x00RRGGBB. Packed pixels start at the high end of a byte: at 1 bit, x = 10 is byte 1
// shifted right by 5; at 4 bits, x = 3 is the low half of byte 1. At 24 bits the bytes 10 20 30
// (hex) become 0x302010.
DWORD PixelAt(const BYTE* row, int x, WORD bits, const BYTE* palette, DWORD colours) {
  DWORD index = 0;
  switch (bits) {
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
    case 8: index = row[x]; break;
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    case 32: return Le32(row + 4 * x) & 0xFFFFFF;
    default: return 0;
  }
  // A palette may be shorter than the bit depth allows; an index past its end gives black instead
  // of reading beyond it.
  if (index >= colours) return 0;
  const BYTE* quad = palette + 4 * index;  // blue, green, red, reserved
  return quad[0] | (quad[1] << 8) | (quad[2] << 16);
}

}  // namespace

HINSTANCE LibraryInstance() { return gLib.hInstance; }
const SharedObjects& Shared() { return gLib.stShared; }
DWORD TickCount() { return gLib.lpfnTicks ? gLib.lpfnTicks() : GetTickCount(); }

void WaitForInput(DWORD milliseconds) {
  if (gLib.lpfnWait) gLib.lpfnWait(milliseconds);
  else WaitMessageTimeout(milliseconds);
}

// Accepts only an uncompressed bitmap with a 40-byte header, 1, 4, 8, 24 or 32 bits per pixel and
// sides of at most 8192; anything else returns 0. The rows are converted to 32-bit pixels, top row
// first, and the new bitmap belongs to the caller.
HBITMAP BitmapFromDib(const void* bytes, DWORD size) {
  const auto* dib = static_cast<const BYTE*>(bytes);
  // The size test comes first, so the header fields are not read from a block too short to hold
  // them.
  if (dib == nullptr || size < 40 || Le32(dib) != 40) return 0;
  const auto width = static_cast<std::int32_t>(Le32(dib + 4));
  const auto rawHeight = static_cast<std::int32_t>(Le32(dib + 8));
  const WORD bits = Le16(dib + 14);
  if (Le32(dib + 16) != 0 || width <= 0 || rawHeight == 0 || width > 8192) return 0;
  // A negative height marks rows stored from the top down; a positive one means the bottom row
  // comes first.
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  if (height > 8192) return 0;
  DWORD colours = 0;
  if (bits == 1 || bits == 4 || bits == 8) colours = DWORD{1} << bits;
  else if (bits != 24 && bits != 32) return 0;
  // A nonzero used-colours field gives the palette's length, also ahead of true-colour bits.
  if (const DWORD used = Le32(dib + 32); used != 0) colours = used;
  // Rows are padded to whole groups of four bytes: 10 pixels at 24 bits are 240 bits, which take 8
  // groups or 32 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // Pixels follow the header and the palette's four-byte entries: with 256 colours they start at
  // 40 + 1024 = 1064.
  const std::size_t pixels = 40 + 4 * static_cast<std::size_t>(colours);
  // Tested before the loop, which reads rows without further checks.
  if (pixels + stride * height > size) return 0;
  std::vector<DWORD> rgb(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // For a bottom-up picture of height 4, y = 0 reads stored row 3, so rgb is filled from the top
    // either way.
    const BYTE* row = dib + pixels + stride * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const DWORD bgr = PixelAt(row, x, bits, dib + 40, colours);
      rgb[static_cast<std::size_t>(y) * width + x] = bgr;  // blue first in the file: 0x00RRGGBB
    }
  }
  return CreateBitmap(width, height, 1, 32, rgb.data());
}

HBITMAP LoadModuleBitmap(HINSTANCE instance, WORD id) { return LoadBitmap(instance, MAKEINTRESOURCE(id)); }

HBITMAP LoadLibraryBitmap(WORD id) { return LoadModuleBitmap(gLib.hInstance, id); }

HCURSOR LoadLibraryCursor(WORD id) { return LoadCursor(gLib.hInstance, MAKEINTRESOURCE(id)); }

// Sent, not posted: the parent has handled the WM_COMMAND before the control continues. The
// control's ID goes in wParam, and the caller chooses both words of lParam.
void Notify(HWND wnd, WORD low, WORD high) {
  SendMessage(GetParent(wnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(wnd)), MAKELONG(low, high));
}

}  // namespace ovctrl

using namespace ovctrl;

namespace {

void Redraw(HWND wnd, BOOL redraw) {
  if (!redraw) return;
  InvalidateRect(wnd, nullptr, FALSE);
  // Paints at once instead of waiting for the message queue to run empty.
  UpdateWindow(wnd);
}

LONG GetParam(HWND wnd, WORD index) { return static_cast<LONG>(SendMessage(wnd, OVC_GETPARAM, index, 0)); }
LRESULT SetParam(HWND wnd, WORD index, LONG value) { return SendMessage(wnd, OVC_SETPARAM, index, value); }

LRESULT AnswerCtlColor(HWND, WPARAM hdc) {
  SetBkColor(static_cast<HDC>(hdc), GetSysColor(COLOR_BTNFACE));
  SetTextColor(static_cast<HDC>(hdc), GetSysColor(COLOR_BTNTEXT));
  // The brush stays the library's: the window that receives it must not delete it.
  return Shared().hbrFace;
}

bool IsCtlColorOf(UINT message, LPARAM lParam, std::initializer_list<WPARAM> types) {
  if (message != WM_CTLCOLOR) return false;
  for (WPARAM type : types) {
    // In 16-bit Windows the high word of WM_CTLCOLOR's lParam holds the kind of control.
    if (HIWORD(lParam) == type) return true;
  }
  return false;
}

}  // namespace

extern "C" {

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  if (gLib.bRegistered) return 1;
  // Set before anything else, because the cursors, the classes and the stipple bitmap are all
  // loaded or registered under this instance.
  gLib.hInstance = instance;
  LoadLibraryCursor(900);
  LoadLibraryCursor(901);
  LoadLibraryCursor(902);
  if (!RegisterClasses()) return 0;
  CreateSharedObjects();
  // Set last, so a start that failed at registration can be tried again.
  gLib.bRegistered = true;
  return 1;
}

// Undoes LibMain; with bRegistered cleared, a later LibMain registers the classes and makes the
// shared objects afresh.
int WEP(int) {
  DeleteSharedObjects();
  for (const ClassSpec& entry : kClasses) UnregisterClass(entry.szName, gLib.hInstance);
  gLib.bRegistered = false;
  return 1;
}

void OvcSetClock(OVCTICKSOURCE ticks, OVCWAITER wait) {
  gLib.lpfnTicks = ticks;
  gLib.lpfnWait = wait;
}

// The limits are asked of the control itself and the value is clamped to them before it is sent.
// The result is the control's answer to OVC_SETPARAM, or 0 if wnd is not a window.
std::int16_t OVCSETPOS(HWND wnd, std::int16_t value, BOOL redraw) {
  if (!IsWindow(wnd)) return 0;
  const auto min = static_cast<std::int16_t>(GetParam(wnd, OVC_MIN));
  const auto max = static_cast<std::int16_t>(GetParam(wnd, OVC_MAX));
  const LRESULT answer = SetParam(wnd, OVC_VALUE, ClampPos(value, min, max));
  Redraw(wnd, redraw);
  return static_cast<std::int16_t>(answer);
}

std::int16_t OVCGETPOS(HWND wnd) {
  if (!IsWindow(wnd)) return 0;
  return static_cast<std::int16_t>(GetParam(wnd, OVC_VALUE));
}

void OVCSETRANGE(HWND wnd, std::int16_t min, std::int16_t max, BOOL redraw) {
  if (!IsWindow(wnd)) return;
  // The value is read before the limits change and sent back last, fitted to the new range, so the
  // control already has both new limits when it arrives.
  const auto value = static_cast<std::int16_t>(GetParam(wnd, OVC_VALUE));
  SetParam(wnd, OVC_MIN, min);
  SetParam(wnd, OVC_MAX, max);
  SetParam(wnd, OVC_VALUE, ValueForRange(value, min, max));
  Redraw(wnd, redraw);
}

// Returns the upper limit as well as storing it. Either pointer may be null; if wnd is not a
// window, neither target is written.
std::int16_t OVCGETRANGE(HWND wnd, std::int16_t* min, std::int16_t* max) {
  if (!IsWindow(wnd)) return 0;
  const auto lo = static_cast<std::int16_t>(GetParam(wnd, OVC_MIN));
  const auto hi = static_cast<std::int16_t>(GetParam(wnd, OVC_MAX));
  if (min != nullptr) *min = lo;
  if (max != nullptr) *max = hi;
  return hi;
}

std::int16_t OVCSETCOLOR(HWND wnd, COLORREF colour, BOOL redraw) {
  if (!IsWindow(wnd)) return 0;
  SetParam(wnd, OVC_COLOR, static_cast<LONG>(colour));
  Redraw(wnd, redraw);
  // The result is 0 in every case and does not carry the previous colour; OVCSETCONTROLPARAM
  // returns the old value.
  return 0;
}

LONG OVCSETCONTROLPARAM(HWND wnd, LONG value, WORD, WORD index, BOOL redraw) {
  if (!IsWindow(wnd)) return 0;
  // Read before the write, so the caller gets the previous value. Unlike OVCSETPOS, this sends the
  // new value without clamping it.
  const LONG old = GetParam(wnd, index);
  SetParam(wnd, index, value);
  Redraw(wnd, redraw);
  return old;
}

LONG OVCGETCONTROLPARAM(HWND wnd, WORD, WORD index) {
  if (!IsWindow(wnd)) return 0;
  return GetParam(wnd, index);
}

// Dialogs, buttons and statics in the button face; edits, lists and scroll bars keep theirs.
LRESULT OVCLDEFDLGPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsCtlColorOf(message, lParam, {CTLCOLOR_BTN, CTLCOLOR_DLG, CTLCOLOR_STATIC})) return AnswerCtlColor(wnd, wParam);
  return DefDlgProc(wnd, message, wParam, lParam);
}

LRESULT OVCLDEFWINDOWPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Takes in message boxes as well as the three kinds OVCLDEFDLGPROC answers; other kinds go on to
  // DefWindowProc.
  if (IsCtlColorOf(message, lParam, {CTLCOLOR_MSGBOX, CTLCOLOR_BTN, CTLCOLOR_DLG, CTLCOLOR_STATIC}))
    return AnswerCtlColor(wnd, wParam);
  return DefWindowProc(wnd, message, wParam, lParam);
}

LRESULT OVCLDEFMDICHILDPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the message box kind is answered here; buttons and statics in an MDI child keep the
  // default colours.
  if (IsCtlColorOf(message, lParam, {CTLCOLOR_MSGBOX})) return AnswerCtlColor(wnd, wParam);
  return DefMDIChildProc(wnd, message, wParam, lParam);
}

}  // extern "C"
