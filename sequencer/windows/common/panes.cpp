// The panes inside the editor windows and the pattern window's sheet. In their least form they
// paint their class background; what they show comes with the editors themselves.
#include "editors.h"

#include <ovctrl.h>
#include <win16/user.h>

// The pattern sheet is a dialog of its own class ("PATTERNDIAL").
LRESULT TVPATTERNWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return OVCLDEFDLGPROC(hwnd, m, w, l); }
