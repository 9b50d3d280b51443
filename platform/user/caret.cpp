// The session's one caret: a rectangle inverted in its window, blinking by a window timer.
#include "windowing.h"

#include <win16/gdi.h>

namespace platform::user {

namespace {

// Out of the way of the programs' own timer ids.
constexpr UINT kBlinkTimer = 0xFFF0;
constexpr UINT kDefaultBlink = 500;

struct Caret {
  HWND wnd = 0;
  int width = 0;
  int height = 0;
  bool grey = false;
  POINT pos{};
  int hidden = 0;      // ShowCaret undoes one HideCaret; a new caret starts hidden once
  bool drawn = false;  // inverted on the screen now
  int paintHides = 0;  // hidden by BeginPaint or ScrollWindow, shown after them
};

struct CaretState {
  Caret caret;
  UINT blink = kDefaultBlink;
};

CaretState& State() {
  static auto* state = new CaretState;
  return *state;
}

Caret& TheCaret() { return State().caret; }

// Drawing and erasing are the same inversion, so the second call must use the position, size and
// pattern of the first. Code that changes those on a live caret calls Erase before it does.
// Without a device context nothing is drawn and the flag keeps its value.
void Invert() {
  Caret& caret = TheCaret();
  HDC hdc = GetDC(caret.wnd);
  if (!hdc) return;
  HGDIOBJ old = SelectObject(hdc, GetStockObject(GRAY_BRUSH));
  PatBlt(hdc, caret.pos.x, caret.pos.y, caret.width, caret.height, caret.grey ? PATINVERT : DSTINVERT);
  SelectObject(hdc, old);
  ReleaseDC(caret.wnd, hdc);
  caret.drawn = !caret.drawn;
}

// The timer keeps running while the caret is hidden, so the hide count has to be checked at each
// tick.
void Blink(HWND, UINT, UINT, DWORD) {
  if (TheCaret().wnd && TheCaret().hidden == 0) Invert();
}

void Erase() {
  if (TheCaret().drawn) Invert();
}

void RestartBlink() { ::SetTimer(TheCaret().wnd, kBlinkTimer, State().blink, Blink); }

}  // namespace

void HideCaretForPaint(HWND wnd) {
  Caret& caret = TheCaret();
  if (caret.wnd != wnd || caret.wnd == 0) return;
  // Counts the hides made for painting, so that ShowCaretAfterPaint undoes just those and not a
  // HideCaret the program made itself.
  ++caret.paintHides;
  ::HideCaret(wnd);
}

void ShowCaretAfterPaint(HWND wnd) {
  Caret& caret = TheCaret();
  if (caret.wnd != wnd || caret.wnd == 0 || caret.paintHides == 0) return;
  --caret.paintHides;
  ::ShowCaret(wnd);
}

void ForgetCaret(HWND wnd) {
  // Drops the state without drawing or stopping the timer, unlike DestroyCaret.
  if (TheCaret().wnd == wnd) TheCaret() = Caret{};
}

}  // namespace platform::user

using namespace platform::user;

BOOL CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height) {
  if (!IsWindow(wnd)) return FALSE;
  // There is a single caret, so the old one is erased and its timer stopped before its fields are
  // overwritten.
  DestroyCaret();
  Caret& caret = TheCaret();
  caret.wnd = wnd;
  caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  caret.grey = bitmap == 1;
  caret.hidden = 1;
  RestartBlink();
  return TRUE;
}

void DestroyCaret() {
  Caret& caret = TheCaret();
  if (!caret.wnd) return;
  // Erasing needs the window, position and size, so it comes before the reset.
  Erase();
  KillTimer(caret.wnd, kBlinkTimer);
  caret = Caret{};
}

void SetCaretPos(int x, int y) {
  Caret& caret = TheCaret();
  if (!caret.wnd) return;
  // Erase clears the flag, so it is saved first. A caret in the dark half of its blink stays
  // undrawn at the new place.
  const bool wasDrawn = caret.drawn;
  Erase();
  caret.pos = POINT{x, y};
  if (wasDrawn) Invert();
}

void GetCaretPos(POINT* point) {
  if (point) *point = TheCaret().pos;
}

void ShowCaret(HWND wnd) {
  Caret& caret = TheCaret();
  if (!caret.wnd || (wnd && wnd != caret.wnd) || caret.hidden == 0) return;
  // Hides add up: after two HideCaret calls the first ShowCaret only lowers the count. At 0 the
  // caret appears at once, and the restarted timer gives it a full interval.
  if (--caret.hidden == 0) {
    Invert();
    RestartBlink();
  }
}

void HideCaret(HWND wnd) {
  Caret& caret = TheCaret();
  if (!caret.wnd || (wnd && wnd != caret.wnd)) return;
  Erase();
  ++caret.hidden;
}

void SetCaretBlinkTime(UINT milliseconds) {
  State().blink = milliseconds;
  if (TheCaret().wnd) RestartBlink();
}

UINT GetCaretBlinkTime() { return State().blink; }
