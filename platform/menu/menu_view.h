// Laying out and drawing menus: the bar in a window's frame and pop-ups in windows of their own.
#pragma once

#include "menu_model.h"

namespace platform::menu {

constexpr int kPopupItemHeight = 16;
constexpr int kSeparatorHeight = 8;

// Lays the bar's items out in `bar` (window coordinates) and draws them.
void PaintMenuBar(HDC hdc, const RECT& bar, HMENU menu);
// Lays the bar's items out without drawing; answers false for no menu.
bool LayOutMenuBar(HMENU menu, const RECT& bar);
// Lays the pop-up's items out and answers its window size (x wide, y high).
POINT LayOutPopup(HMENU menu);
// A shown pop-up window for the menu, at a screen point, owned by `owner`; never activated.
HWND OpenPopupWindow(HMENU menu, POINT screen, HWND owner);
void RedrawPopupWindow(HWND popup);

}  // namespace platform::menu
