// Acting as the user on the headless display, by window: the test interface of the window
// tree. Positions are in the given window's client coordinates (negative ones and ones beyond
// the client area reach its frame). Call from a task; the messages arrive when the task next
// looks at its queue. Each call answers false when the window is unknown or the session's
// display is not the headless one.
#pragma once

#include <win16/types.h>

#include <string>

namespace platform::screen {

// "headless" or "x11".
const char* DisplayName();

// Buttons as VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
bool MoveMouse(HWND wnd, POINT pos);
bool Press(HWND wnd, POINT pos, UINT button);
bool Release(HWND wnd, POINT pos, UINT button);
bool Click(HWND wnd, POINT pos, UINT button);
bool DoubleClick(HWND wnd, POINT pos, UINT button);
bool Drag(HWND wnd, POINT from, POINT to, UINT button);
// Keys go to the focus window, whichever it is.
bool KeyDown(UINT vk);
bool KeyUp(UINT vk);
bool PressKey(UINT vk);
bool TypeText(const char* latin1);

// The window's pixels as the screen shows them (either display), as a PNG file.
bool SaveWindowPng(HWND wnd, const std::string& path);

}  // namespace platform::screen
