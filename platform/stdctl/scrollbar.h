// Scroll bars: the window's own (drawn and clicked in its frame) and the SCROLLBAR control.
#pragma once

#include <win16/types.h>

namespace platform::stdctl {

// Draws the window's WS_HSCROLL / WS_VSCROLL bars in its frame.
void DrawWindowScrollBars(HWND wnd);

// A press on the window's bar (hit HTHSCROLL or HTVSCROLL, screen point): tracks it until the
// button goes up, sending the window WM_HSCROLL / WM_VSCROLL.
void TrackWindowScrollBar(HWND wnd, LRESULT hit, POINT screen);

LRESULT ScrollBarProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::stdctl
