// What DefWindowProc does for the frame, painting, the cursor and activation.
#include "screen.h"
#include "menu/menu_track.h"
#include "windowing.h"
#include "stdctl/scrollbar.h"

#include <win16/gdi.h>

namespace platform::user {

namespace {

// A child asks its parent first; the class cursor serves the client area, the arrow the rest.
LRESULT SetCursorFor(HWND wnd, HWND cursorWindow, LPARAM lParam) {
  auto window = FindWindowRecord(wnd);
  if (window->IsChild() && SendMessage(window->parent, WM_SETCURSOR, cursorWindow, lParam)) return TRUE;
  // Hit codes such as HTTRANSPARENT are negative, so the low word must be read as signed.
  // Otherwise -1 would become 65535 and pass the test against HTNOWHERE below.
  const auto hit = static_cast<std::int16_t>(LOWORD(lParam));
  if (hit == HTCLIENT) {
    if (!window->windowClass->cursor) return FALSE;
    SetClassCursor(wnd);
    return TRUE;
  }
  if (hit > HTNOWHERE) SetCursor(LoadCursor(0, IDC_ARROW));
  return FALSE;
}

void ClickOnFrame(HWND wnd, LRESULT hit) {
  if (hit == HTREDUCE) ShowWindow(wnd, SW_MINIMIZE);
  if (hit == HTZOOM) ShowWindow(wnd, IsZoomed(wnd) ? SW_RESTORE : SW_SHOWMAXIMIZED);
}

// The flag is stored even when the window is hidden, so a later drawing of the frame can use it.
void ShowActive(const std::shared_ptr<Window>& window, bool active) {
  window->active = active;
  if (IsShown(*window)) DrawFrame(window);
}

// A minimized window with a class icon shows the icon in place of its frame.
bool DrawClassIcon(const Window& window) {
  if (!(window.style & WS_MINIMIZE) || !window.windowClass->icon) return false;
  const HDC dc = GetWindowDC(window.handle);
  DrawIcon(dc, 0, 0, window.windowClass->icon);
  ReleaseDC(window.handle, dc);
  return true;
}

}  // namespace

std::optional<LRESULT> DefaultWindowBehaviour(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  const HWND wnd = window->handle;
  // The menu code sees each message first, and an answer from it ends the handling here. An empty
  // result from this whole function means that it has no default for the message.
  if (auto answer = platform::menu::MenuBehaviour(wnd, message, wParam, lParam)) return answer;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair draws nothing of its own but marks the update region as painted. Without it
      // WM_PAINT would keep coming back.
      BeginPaint(wnd, &ps);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return DefaultEraseBackground(wnd, static_cast<HDC>(wParam));
    case WM_NCPAINT:
      if (!DrawClassIcon(*window)) DrawFrame(window);
      return 0;
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // The rectangle comes in as the window's and goes out as the client area. A child's menu
      // field does not count as a menu bar, so no room is taken for it.
      if (rect) *rect = DefaultClientRect(window->style, window->exStyle, !window->IsChild() && window->menu, *rect);
      return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(*window, MAKEPOINT(lParam));
    case WM_SETCURSOR: return SetCursorFor(wnd, static_cast<HWND>(wParam), lParam);
    case WM_NCACTIVATE: ShowActive(window, wParam != FALSE); return TRUE;
    case WM_ACTIVATE:
      // A minimized window becomes active without taking the keyboard focus.
      if (wParam != WA_INACTIVE && !IsIconic(wnd)) SetFocus(wnd);
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTHSCROLL || wParam == HTVSCROLL)
        platform::stdctl::TrackWindowScrollBar(wnd, static_cast<LRESULT>(wParam), MAKEPOINT(lParam));
      else
        ClickOnFrame(wnd, static_cast<LRESULT>(wParam));
      return 0;
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCSTR>(lParam);
      // A null text is stored as an empty one.
      window->text = text ? text : "";
      if (!window->IsChild()) ScreenWindowTitled(*window);
      // WS_CAPTION consists of two bits, one of which is WS_BORDER, so both must be compared. A
      // window with just a border has no title to redraw.
      if (IsShown(*window) && (window->style & WS_CAPTION) == WS_CAPTION) DrawFrame(window);
      return TRUE;
    }
    default: return std::nullopt;
  }
}

}  // namespace platform::user
