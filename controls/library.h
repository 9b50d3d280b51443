// What the controls share inside the library: the instance, the drawing objects made at start,
// the time source, pictures and cursors of the library, and the notification.
#pragma once

#include "include/ovctrl.h"

#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/user.h>

namespace ovctrl {

struct SharedObjects {
  HBRUSH hbrFace = 0, hbrShadow = 0, hbrText = 0;
  HPEN hpenShadow = 0, hpenHighlight = 0, hpenFace = 0, hpenText = 0;
  HBITMAP hbmStipple = 0;  // picture 99
  HBRUSH hbrStipple = 0;   // disabled pictures and focus frames
  int nThumbX = 0;  // horizontal fader thumb width
  int nThumbY = 0;  // vertical fader thumb height
};

HINSTANCE LibraryInstance();
const SharedObjects& Shared();

// Milliseconds of the system's tick count, or of the clock a test put in its place.
DWORD TickCount();
// The press loops wait here between their looks at the mouse buttons: until `milliseconds` of
// the tick count have passed or input arrives, while the other tasks run.
void WaitForInput(DWORD milliseconds);

// A bitmap of the library's resources, 0 when there is none.
HBITMAP LoadLibraryBitmap(WORD id);
// A bitmap of the given module's resources (instance 0: the program itself), 0 when there is none.
HBITMAP LoadModuleBitmap(HINSTANCE instance, WORD id);
HCURSOR LoadLibraryCursor(WORD id);
// A device-dependent bitmap from a packed device-independent one (40-byte header); 0 when the
// bytes are no such bitmap.
HBITMAP BitmapFromDib(const void* bytes, DWORD size);

// WM_COMMAND to the parent with the control's id, sent so that it runs before the control goes on.
void Notify(HWND wnd, WORD low, WORD high);

constexpr UINT OVM_SETPARAM = OVC_SETPARAM;
constexpr UINT OVM_GETPARAM = OVC_GETPARAM;

}  // namespace ovctrl

extern "C" {
using OVCTICKSOURCE = DWORD (*)();
using OVCWAITER = void (*)(DWORD milliseconds);
// Puts a clock in place of the tick count for the repeating controls, and what waits on it in
// place of the wait for input; a null one restores the system's.
void OvcSetClock(OVCTICKSOURCE ticks, OVCWAITER wait);
}
