// The arrow button, the mouse texts and the group frame.
#include "draw.h"
#include "library.h"
#include "procs.h"
#include "values.h"

#include <win16/keys.h>

using namespace ovctrl;

namespace {

// One raised flag for all arrow buttons: only one can be held at a time.
bool bArrowRaised = true;

// The colour is a LONG at offset 2, so the class needs at least 6 extra bytes.
constexpr int ARROW_COLOR = 2;  // offset of the arrow's colour in the extra bytes

// UpdateWindow sends WM_PAINT directly, so the change shows even while a press loop keeps the
// message handler from returning.
void RepaintNow(HWND wnd) {
  InvalidateRect(wnd, nullptr, FALSE);
  UpdateWindow(wnd);
}

// The sign bit of the answer tells that the key is down at this moment, whatever messages are
// still waiting.
bool ButtonDown(UINT vk) { return GetAsyncKeyState(vk) < 0; }

// ---- Arrow button ----------------------------------------------------------------------------
void ArrowPress(HWND wnd, UINT message) {
  SetCapture(wnd);
  // PaintArrow reads the flag, so it must change before each repaint: here to show the button
  // sunken, and after the loop to raise it again.
  bArrowRaised = false;
  RepaintNow(wnd);
  StepRepeater repeater(TickCount());
  // The first step goes out at once, so even the shortest click counts; the repeater times the
  // further ones while the button is held.
  Notify(wnd, 0, static_cast<WORD>(message));
  for (;;) {
    if (repeater.Due(TickCount())) Notify(wnd, 0, static_cast<WORD>(message));
    if (!ButtonDown(VK_LBUTTON)) break;
    // Waits no longer than until the next step is due, so that a release is noticed in between.
    WaitForInput(repeater.Remaining(TickCount()));
  }
  ReleaseCapture();
  bArrowRaised = true;
  RepaintNow(wnd);
}

void PaintArrow(HWND wnd) {
  const bool disabled = (GetWindowLong(wnd, GWL_STYLE) & WS_DISABLED) != 0;
  // A disabled arrow takes the system's grey; the colour kept in the extra bytes is left alone and
  // returns when the button is enabled.
  const COLORREF fill = disabled ? GetSysColor(COLOR_GRAYTEXT) : static_cast<COLORREF>(GetWindowLong(wnd, ARROW_COLOR));
  // Declared before the paint scope, so it is destroyed after it. The face brush selected at the
  // end takes this one out of the DC before either goes.
  const OwnedObject arrowBrush(CreateSolidBrush(fill));
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const SharedObjects& s = Shared();
  const RECT rc = ClientRect(wnd);
  const int w = rc.right, h = rc.bottom;
  // A held button moves its arrow one pixel right and down.
  const int p = bArrowRaised ? 0 : 1;
  SelectObject(hdc, s.hbrFace);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  Rectangle(hdc, 0, 0, w, h);
  // Light above and left with shadow below and right looks raised. When held, the shadow moves to
  // the top and left and the other two sides take the face colour.
  SelectObject(hdc, bArrowRaised ? s.hpenHighlight : s.hpenShadow);
  Line(hdc, 1, 1, w - 2, 1);
  Line(hdc, 1, 1, 1, h - 2);
  SelectObject(hdc, bArrowRaised ? s.hpenShadow : s.hpenFace);
  Line(hdc, 1, h - 2, w - 2, h - 2);
  Line(hdc, w - 2, 1, w - 2, h - 2);
  // Any value other than 0 in the low word of the style points the arrow down.
  const bool down = StyleBits(wnd) != 0;
  // In a window of 20 x 20 the raised arrow has its corners at 10,3, 3,17 and 17,17; held, at
  // 11,4, 4,18 and 18,18.
  const POINT up[3] = {{w / 2 + p, 3 + p}, {3 + p, h - 3 + p}, {w - 3 + p, h - 3 + p}};
  const POINT dn[3] = {{3 + p, 3 + p}, {w - 3 + p, 3 + p}, {w / 2 + p, h - 3 + p}};
  SelectObject(hdc, arrowBrush.Get());
  SelectObject(hdc, s.hpenText);
  Polygon(hdc, down ? dn : up, 3);
  SelectObject(hdc, s.hbrFace);
}

// ---- Mouse texts -----------------------------------------------------------------------------
void PaintMouseText(HWND wnd) {
  char text[255] = {};
  GetWindowText(wnd, text, sizeof text);
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const HWND parent = GetParent(wnd);
  const auto font = static_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0));
  if (font != 0) SelectObject(hdc, font);
  SetBkMode(hdc, OPAQUE);
  // These colours are defaults. They are set before the parent is asked for its brush, so it can
  // replace them in the DC as it answers.
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  const auto brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, hdc, MAKELONG(wnd, CTLCOLOR_STATIC)));
  SelectObject(hdc, brush != 0 ? brush : GetSysColorBrush(COLOR_WINDOW));
  SelectObject(hdc, GetStockObject(NULL_PEN));
  // Comes after the parent's answer, so that the grey of a disabled text wins over the parent's
  // text colour.
  if ((GetWindowLong(wnd, GWL_STYLE) & WS_DISABLED) != 0) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT rc = ClientRect(wnd);
  // With the null pen a rectangle is filled one pixel short on the right and at the bottom, hence
  // the + 1.
  Rectangle(hdc, 0, 0, rc.right + 1, rc.bottom + 1);
  DrawText(hdc, text, -1, &rc, DT_CENTER | DT_VCENTER);
}

void SetStepCursor(HWND wnd, WORD id) {
  const HCURSOR cursor = LoadLibraryCursor(id);
  // SetCursor shows the new cursor at once. The class word keeps it when the mouse moves next, and
  // it holds for every window of the class.
  SetCursor(cursor);
  SetClassWord(wnd, GCW_HCURSOR, cursor);
}

// After a left press the text steps while either button is down, after a right press while
// the right one is.
bool StepHeld(UINT message) {
  if (message == WM_LBUTTONDOWN) return ButtonDown(VK_LBUTTON) || ButtonDown(VK_RBUTTON);
  return ButtonDown(VK_RBUTTON);
}

void SteppingPress(HWND wnd, UINT message) {
  // Cursor 901 stands for a left press and 902 for a right one; 900 comes back when the press is
  // over.
  SetStepCursor(wnd, message == WM_LBUTTONDOWN ? 901 : 902);
  SetCapture(wnd);
  StepRepeater repeater(TickCount());
  bool held = true;
  while (held) {
    WaitForInput(repeater.Remaining(TickCount()));
    // An early wake-up goes back to waiting. The buttons are tested only after a step, so each
    // press sends at least one notification, however short it is.
    if (!repeater.Due(TickCount())) continue;
    Notify(wnd, static_cast<WORD>(message), 0);
    // Shows a text that the parent changed in answer to the step while the button is still held.
    RepaintNow(wnd);
    held = StepHeld(message);
  }
  ReleaseCapture();
  SetStepCursor(wnd, 900);
}

LRESULT MouseTextCommon(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SETTEXT still goes on to the default procedure, which stores the new text; the painting
  // comes later and reads it.
  if (message == WM_SETTEXT) InvalidateRect(wnd, nullptr, TRUE);
  else if (message == WM_PAINT) {
    PaintMouseText(wnd);
    return 0;
  }
  return DefWindowProc(wnd, message, wParam, lParam);
}

// ---- Group frame -----------------------------------------------------------------------------
struct FrameLine {
  int x1, y1, x2, y2;
};

void PaintGroup(HWND wnd) {
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const RECT rc = ClientRect(wnd);
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  const auto draw = [hdc](HPEN pen, std::initializer_list<FrameLine> lines) {
    SelectObject(hdc, pen);
    for (const FrameLine& line : lines) Line(hdc, line.x1, line.y1, line.x2, line.y2);
  };
  const HPEN shadow = Shared().hpenShadow, light = Shared().hpenHighlight;
  // The low four bits of the style choose the shape: 1 is a full frame, 2 and 4 are horizontal
  // lines at the top, 3 and 5 vertical ones at the left. Each pairs shadow and light one pixel
  // apart to look cut in or, in 4 and 5, the other way round. Other values draw nothing.
  switch (StyleBits(wnd) & 0xF) {
    case 1:
      draw(shadow, {{l, t, r - 1, t}, {l, t, l, b - 2}});
      draw(light, {{r - 2, t + 2, r - 2, b - 2}, {l + 1, b - 2, r - 2, b - 2}});
      break;
    case 2: draw(shadow, {{l, t, r, t}}); draw(light, {{l, t + 1, r, t + 1}}); break;
    case 3: draw(shadow, {{l, t, l, b}}); draw(light, {{l + 1, t, l + 1, b}}); break;
    case 4: draw(shadow, {{l, t + 1, r, t + 1}}); draw(light, {{l, t, r, t}}); break;
    case 5: draw(shadow, {{l + 1, t, l + 1, b}}); draw(light, {{l, t, l, b}}); break;
    default: break;
  }
}

}  // namespace

extern "C" {

LRESULT INCBUTTONWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      char caption[15] = {};
      GetWindowText(wnd, caption, sizeof caption);
      // The caption is not shown but names the arrow's colour; the button text colour is handed
      // over as the default.
      SetWindowLong(wnd, ARROW_COLOR, CaptionColour(caption, static_cast<LONG>(GetSysColor(COLOR_BTNTEXT))));
      return 0;
    }
    case WM_PAINT: PaintArrow(wnd); return 0;
    // PaintArrow fills the whole client area, so erasing it first would only flicker.
    case WM_ERASEBKGND:
    case WM_LBUTTONUP: return 1;
    case WM_ENABLE: RepaintNow(wnd); return 0;
    case WM_GETDLGCODE: return DLGC_BUTTON;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so that quick clicks each make a step.
    case WM_LBUTTONDBLCLK: ArrowPress(wnd, message); return 0;
    case OVC_SETPARAM:
      // Only stores the colour; it shows with the next painting.
      if (wParam == OVC_COLOR) SetWindowLong(wnd, ARROW_COLOR, static_cast<LONG>(lParam));
      return 1;
    case OVC_GETPARAM:
      return wParam == OVC_COLOR ? static_cast<LRESULT>(static_cast<LONG>(GetWindowLong(wnd, ARROW_COLOR))) : 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT OVMOUSETXTPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    Notify(wnd, static_cast<WORD>(message), 0);
    return 0;
  }
  return MouseTextCommon(wnd, message, wParam, lParam);
}

LRESULT OVSMOUSETXTPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Returns only after the buttons are released, and the press message then still goes to the
  // default procedure.
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) SteppingPress(wnd, message);
  return MouseTextCommon(wnd, message, wParam, lParam);
}

LRESULT OVGROUPWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintGroup(wnd); return 0;
    case WM_ERASEBKGND: return 1;
    // Mouse input passes through to the windows beneath, so the controls inside the frame stay
    // usable.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

}  // extern "C"
