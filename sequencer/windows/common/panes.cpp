// The panes inside the editor windows and the pattern window's sheet. In their least form they
// paint their class background; what they show comes with the editors themselves.
#include "editors.h"

#include <ovctrl.h>
#include <win16/user.h>

LRESULT SONGEDITORPOSPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT TRACKNAMEWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT SONGEDITWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT METEREDITWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT KEYSIGWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT TEMPOPOSWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT TEMPOMAPWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }
LRESULT TEMPOSCALEWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }

// The pattern sheet is a dialog of its own class ("PATTERNDIAL").
LRESULT TVPATTERNWNDPROC(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return OVCLDEFDLGPROC(hwnd, m, w, l); }
