// Activation of top-level windows and the keyboard focus, with the messages the old rules send.
#include "windowing.h"

#include <algorithm>

namespace platform::user {

namespace {

void RaiseTopLevel(HWND wnd) {
  // The front of the list is the topmost window. Erasing first keeps the handle from appearing
  // twice.
  std::vector<HWND>& order = TheDesktop().topLevels;
  std::erase(order, wnd);
  order.insert(order.begin(), wnd);
}

LPARAM OtherWithState(HWND other, HWND wnd) {
  return MAKELONG(other, IsIconic(wnd) ? 1 : 0);
}

}  // namespace

void ActivateWindow(HWND wnd, WPARAM how) {
  Desktop& desktop = TheDesktop();
  const HWND old = desktop.active;
  if (old == wnd) return;
  // Set before any message goes out, so a handler that activates the same window again returns at
  // the check above.
  desktop.active = wnd;
  if (IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, OtherWithState(wnd, old));
  }
  // With 0 or a dead handle nothing is left active, and the focus is dropped too.
  if (!IsWindow(wnd)) {
    desktop.active = 0;
    if (desktop.focus) SetFocus(0);
    return;
  }
  RaiseTopLevel(wnd);
  SendMessage(wnd, WM_NCACTIVATE, TRUE, 0);
  SendMessage(wnd, WM_ACTIVATE, how, OtherWithState(old, wnd));
}

}  // namespace platform::user

using namespace platform::user;

HWND SetFocus(HWND wnd) {
  Desktop& desktop = TheDesktop();
  if (wnd != 0 && !IsWindow(wnd)) return 0;
  const HWND old = desktop.focus;
  if (old == wnd) return old;
  if (wnd) {
    auto top = TopLevelRecordOf(FindWindowRecord(wnd));
    if (top && top->handle != desktop.active) ActivateWindow(top->handle, WA_ACTIVE);
    // The WM_ACTIVATE default calls SetFocus itself. When that has already focused this window,
    // sending the messages again would double them.
    if (desktop.focus == wnd) return old;  // activating it gave it the focus
  }
  // Read again, since activation may have moved the focus after old was taken. The caller still
  // gets old.
  const HWND previous = desktop.focus;
  desktop.focus = wnd;
  if (IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, wnd, 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere, in which case this window is not
  // told it has it.
  if (wnd && desktop.focus == wnd) SendMessage(wnd, WM_SETFOCUS, previous, 0);
  return old;
}

HWND GetFocus() { return TheDesktop().focus; }

HWND SetActiveWindow(HWND wnd) {
  const HWND old = TheDesktop().active;
  auto window = FindWindowRecord(wnd);
  if (wnd != 0 && (!window || window->IsChild())) return old;
  ActivateWindow(wnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return TheDesktop().active; }
