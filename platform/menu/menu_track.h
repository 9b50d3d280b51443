// The modal loops that run an open menu: the bar by mouse or keyboard, a window's system menu
// and TrackPopupMenu. Called by DefWindowProc.
#pragma once

#include <win16/menu.h>

#include <optional>

namespace platform::menu {

// A press on the bar at the screen point.
void TrackMenuBarByMouse(HWND wnd, POINT screen);
// Alt or F10 alone (0), or Alt with a character: a mnemonic of the bar, or ' ' for the system menu.
void TrackMenuBarByKey(HWND wnd, char key);
void TrackSystemMenu(HWND wnd);

}  // namespace platform::menu

namespace platform::menu {

// DefWindowProc's part for menus: a press on the bar or the system-menu box, Alt and F10,
// Alt with a mnemonic (WM_SYSCHAR) and the system commands; none for other messages.
std::optional<LRESULT> MenuBehaviour(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::menu
