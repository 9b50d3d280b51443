// Fixtures of the menu and MDI tests: acting on an open menu from its WM_ENTERIDLE, and where
// items lie.
#pragma once

#include "window_test_support.h"

#include <win16/menu.h>

#include <functional>
#include <vector>

namespace menu_test {

// Steps taken one at a time, each when the open menu next waits for input (WM_ENTERIDLE to
// any window of the test class); the step gets the open pop-up's window (0 for the bar alone).
void OnMenuIdle(std::vector<std::function<void(HWND popup)>> steps);
// Steps not yet taken.
std::size_t StepsLeft();

// The middle of an item, in the pop-up window's client coordinates.
POINT PopupItemPoint(HMENU popup, int position);
// The middle of a bar item, in the frame's client coordinates (above the client area).
POINT BarItemPoint(HWND frame, int position);

// Dispatches until nothing is waiting, through the accelerator table first.
void PumpWithAccelerators(HWND frame, HACCEL accelerators);

// A window's picture in $LINKORA_TEST_OUTPUT.
void SaveSnapshot(HWND wnd, const std::string& name);
// The window with the open pop-ups it owns drawn over it where the screen shows them.
void SaveSnapshotWithPopups(HWND wnd, const std::string& name);

}  // namespace menu_test
