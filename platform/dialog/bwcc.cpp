// The style dialogs' classes: a dialog class in the button face, buttons that are the system's
// buttons under other names, and a shade that draws a sunken frame or line.
#include "bwcc_classes.h"

#include "stdctl/control.h"
#include "user/atoms.h"

#include <win16/bwcc.h>
#include <win16/dialog.h>
#include <win16/gdi.h>

namespace platform::dialog {

namespace {

bool IsFaceType(WORD type) { return type == CTLCOLOR_DLG || type == CTLCOLOR_BTN || type == CTLCOLOR_STATIC; }

// The dialog, its buttons and its statics in the button face, unless the dialog procedure
// answered a brush of its own; edits, lists and scroll bars keep the window colours.
LRESULT BorDlgProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT answer = DefDlgProc(wnd, message, wParam, lParam);
  if (message != WM_CTLCOLOR || !IsFaceType(HIWORD(lParam))) return answer;
  if (answer != 0 && static_cast<HBRUSH>(answer) != GetSysColorBrush(COLOR_WINDOW)) return answer;
  const auto dc = static_cast<HDC>(wParam);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  return GetSysColorBrush(COLOR_BTNFACE);
}

void DrawSunken(HDC dc, const RECT& r) {
  const HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
  const HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  const RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
  const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, shadow);
  FillRect(dc, &left, shadow);
  FillRect(dc, &bottom, light);
  FillRect(dc, &right, light);
}

void PaintShade(HWND wnd, HDC dc) {
  RECT client;
  GetClientRect(wnd, &client);
  if (stdctl::ControlStyle(wnd) == BSS_HDIP) {
    const int middle = (client.top + client.bottom) / 2;
    DrawSunken(dc, RECT{client.left, middle - 1, client.right, middle + 1});
  } else {
    DrawSunken(dc, client);
  }
}

// Only lines: the controls it frames lie inside it and show through.
LRESULT BorShadeProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: stdctl::PaintMessage(wnd, PaintShade); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

struct BorClass {
  LPCSTR name;
  WNDPROC proc;
  int extra;
};

const BorClass kBorClasses[] = {
    {BORDLGCLASS, BorDlgProc, DLGWINDOWEXTRA},
    {RADIO_CLASS, stdctl::ButtonProc, 0},
    {CHECK_CLASS, stdctl::ButtonProc, 0},
    {BUTTON_CLASS, stdctl::ButtonProc, 0},
    {SHADE_CLASS, BorShadeProc, 0},
};

}  // namespace

bool RegisterBorClass(LPCSTR name) {
  if (!name || (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0) return false;
  for (const BorClass& cls : kBorClasses) {
    if (!user::EqualsIgnoringCase(cls.name, name)) continue;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = cls.proc;
    wc.cbWndExtra = cls.extra;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = cls.name;
    return RegisterClass(&wc) != 0;
  }
  return false;
}

}  // namespace platform::dialog
