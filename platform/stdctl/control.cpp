/*
 * Gives the control classes their common ground: messages to the parent, colours, caption text,
 * fonts and the registration of the classes themselves. Painting code selects a font through
 * FontInDc for a scope and gets its brush from AskColours, which lets the parent choose first and
 * otherwise sets the window colours in the DC. RegisterStandardClass looks a name up in a table of
 * class records and registers the matching procedure with the system.
 */
#include "control.h"

#include "listbox.h"
#include "scrollbar.h"

#include "user/atoms.h"

#include <iterator>
#include <vector>

namespace platform::stdctl {

void Notify(HWND control, WORD code) {
  SendMessage(GetParent(control), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
              MAKELONG(control, code));
}

HBRUSH AskColours(HWND control, HDC dc, WORD type) {
  const HWND parent = GetParent(control);
  if (parent) {
    const auto brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELONG(control, type)));
    if (brush) return brush;
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

HBRUSH FillBackground(HWND control, HDC dc, WORD type) {
  const HBRUSH brush = AskColours(control, dc, type);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, brush);
  return brush;
}

DWORD ControlStyle(HWND control) { return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & 0xFFFF; }

std::string TextOf(HWND control) {
  // One byte more than the length, because GetWindowText counts the terminator in the size it is
  // given; the length it answers then trims the string.
  std::string text(static_cast<std::size_t>(GetWindowTextLength(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

FontInDc::FontInDc(HDC dc, HFONT font)
    : dc_(dc), previous_(SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT))) {}

FontInDc::~FontInDc() { SelectObject(dc_, previous_); }

void DrawFocusFrame(HDC dc, const RECT& rect) {
  // Every other pixel inverted, so a second call takes it away again.
  for (int x = rect.left; x < rect.right; x += 2) {
    PatBlt(dc, x, rect.top, 1, 1, DSTINVERT);
    PatBlt(dc, x, rect.bottom - 1, 1, 1, DSTINVERT);
  }
  // Begins two pixels down and stops above the bottom row: the loop before has already inverted
  // the corner, and inverting it again would wipe it out.
  for (int y = rect.top + 2; y < rect.bottom - 1; y += 2) {
    PatBlt(dc, rect.left, y, 1, 1, DSTINVERT);
    PatBlt(dc, rect.right - 1, y, 1, 1, DSTINVERT);
  }
}

int LineHeight(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

namespace {

struct StandardClass {
  const char* name;
  WNDPROC proc;
  UINT style;
  LPCSTR cursor;
};

const StandardClass kStandardClasses[] = {
    {"BUTTON", ButtonProc, CS_DBLCLKS, IDC_ARROW},
    {"STATIC", StaticProc, 0, IDC_ARROW},
    {"EDIT", EditProc, CS_DBLCLKS, IDC_IBEAM},
    {"LISTBOX", ListBoxProc, CS_DBLCLKS, IDC_ARROW},
    {"COMBOBOX", ComboBoxProc, CS_DBLCLKS, IDC_ARROW},
    {"SCROLLBAR", ScrollBarProc, CS_DBLCLKS, IDC_ARROW},
};

}  // namespace

bool RegisterStandardClass(LPCSTR name) {
  // A class may also be named by an atom, which has a zero high word and is no pointer; it must be
  // turned away before the name is read as a string.
  if (!name || (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0) return false;
  for (const auto& cls : kStandardClasses) {
    if (!platform::user::EqualsIgnoringCase(cls.name, name)) continue;
    WNDCLASS wc{};
    wc.style = cls.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = cls.proc;
    wc.hCursor = LoadCursor(0, cls.cursor);
    wc.lpszClassName = cls.name;
    return RegisterClass(&wc) != 0;
  }
  return false;
}

}  // namespace platform::stdctl
