// The value controls: fader, rotary pot, switch, LED and meter.
#include "draw.h"
#include "library.h"
#include "procs.h"
#include "values.h"

#include <win16/keys.h>

#include <cstdint>

using namespace ovctrl;

namespace {

// Byte 0 of the value controls' extra bytes holds no parameter; the drag flag lives there, so
// a drag belongs to the control being dragged.
constexpr int DRAG_FLAG = 0;

// GetWindowWord returns an unsigned word. The cast restores the sign, so a stored 0xFFC0 reads as
// -64.
std::int16_t Word16(HWND wnd, int offset) { return static_cast<std::int16_t>(GetWindowWord(wnd, offset)); }
COLORREF Colour(HWND wnd, int offset) { return static_cast<COLORREF>(GetWindowLong(wnd, offset)); }

// A copy taken at one moment. Code that holds one does not see parameters changed after
// ReadParams.
struct Params {
  std::int16_t nMin, nMax, nValue;
  COLORREF crColour;
};
Params ReadParams(HWND wnd) {
  return {Word16(wnd, OVC_MIN), Word16(wnd, OVC_MAX), Word16(wnd, OVC_VALUE), Colour(wnd, OVC_COLOR)};
}

// Stores and nothing more: callers bring the value into range, notify the parent and repaint
// themselves.
void StoreValue(HWND wnd, std::int16_t value) { SetWindowWord(wnd, OVC_VALUE, static_cast<WORD>(value)); }

// Run on WM_CREATE. The window's caption carries the colour as a decimal number, such as
// "16711680"; without a number the class's default colour applies.
void InitParams(HWND wnd, std::int16_t min, std::int16_t max, std::int16_t value, LONG colour) {
  SetWindowWord(wnd, OVC_MIN, static_cast<WORD>(min));
  SetWindowWord(wnd, OVC_MAX, static_cast<WORD>(max));
  SetWindowWord(wnd, OVC_VALUE, static_cast<WORD>(value));
  char caption[15] = {};
  GetWindowText(wnd, caption, sizeof caption);
  SetWindowLong(wnd, OVC_COLOR, CaptionColour(caption, colour));
}

bool IsMeterIndex(WORD index) { return index == OVC_HICOLOR || index == OVC_SEGMENTS || index == OVC_BREAK; }
// Colours fill four bytes and need the long calls. A word write would leave the upper half of the
// old colour in place.
bool IsLongIndex(WORD index) { return index == OVC_COLOR || index == OVC_HICOLOR; }
// The index of a parameter message is used directly as an offset into the window's extra bytes.
// This check keeps a message from reaching other bytes, such as the drag flag at 0.
bool HasIndex(WORD index, bool meter) {
  return index == OVC_MIN || index == OVC_MAX || index == OVC_VALUE || index == OVC_COLOR ||
         (meter && IsMeterIndex(index));
}

// The parameter messages; an index the class lacks is ignored on a set and answers 1 on a get.
bool ParamMessage(HWND wnd, UINT message, WPARAM index, LPARAM lParam, bool meter, LRESULT& answer) {
  // False tells the window procedure to go on with the message; true means the answer is final.
  if (message != OVC_SETPARAM && message != OVC_GETPARAM) return false;
  const bool known = HasIndex(index, meter);
  if (message == OVC_SETPARAM) {
    // A set neither checks the value against the range nor repaints, so the sender has to see to
    // both.
    if (known && IsLongIndex(index)) SetWindowLong(wnd, index, static_cast<LONG>(lParam));
    else if (known) SetWindowWord(wnd, index, LOWORD(lParam));
    answer = 1;
  } else if (!known) {
    answer = 1;
  } else {
    // Colours come back sign-extended, but words come back unsigned: a value of -1 is answered as
    // 65535.
    answer = IsLongIndex(index) ? static_cast<LRESULT>(static_cast<LONG>(GetWindowLong(wnd, index)))
                                : static_cast<LRESULT>(GetWindowWord(wnd, index));
  }
  return true;
}

// Reports the value from the window's bytes, so a new value must be stored before this is called.
void NotifyValue(HWND wnd, UINT mouseMessage) {
  Notify(wnd, static_cast<WORD>(Word16(wnd, OVC_VALUE)), static_cast<WORD>(mouseMessage));
}

bool Dragging(HWND wnd) { return GetWindowWord(wnd, DRAG_FLAG) != 0; }
void SetDragging(HWND wnd, bool dragging) { SetWindowWord(wnd, DRAG_FLAG, dragging ? 1 : 0); }

// UpdateWindow paints before this returns instead of leaving it to a later message. The momentary
// switch needs that, because it shows its pressed state and then waits.
void RepaintNow(HWND wnd) {
  InvalidateRect(wnd, nullptr, FALSE);
  UpdateWindow(wnd);
}

// ---- Fader -----------------------------------------------------------------------------------
FaderGeometry FaderGeometryOf(HWND wnd) {
  const RECT rc = ClientRect(wnd);
  // Bit 1 of the style means vertical. The thumb's size comes from the shared objects, so faders
  // of different sizes have the same thumb.
  return {(StyleBits(wnd) & 1) != 0, rc.right - rc.left, rc.bottom - rc.top, Shared().nThumbX, Shared().nThumbY};
}

void FaderFollow(HWND wnd, LPARAM lParam, UINT message) {
  // The coordinates are signed. While the mouse is captured they can lie outside the window, such
  // as y = -40, and FaderValueFromPoint holds such points to the ends.
  const POINT pt = MAKEPOINT(lParam);
  const Params p = ReadParams(wnd);
  // The store comes first because NotifyValue reads the value back from the window. The repaint is
  // left to WM_PAINT, so several quick moves can share one.
  StoreValue(wnd, FaderValueFromPoint(FaderGeometryOf(wnd), pt.x, pt.y, p.nMin, p.nMax));
  NotifyValue(wnd, message);
  InvalidateRect(wnd, nullptr, FALSE);
}

void PaintFaderThumb(HDC hdc, const FaderGeometry& g, const Params& p) {
  const SharedObjects& s = Shared();
  // pos runs along the track; across it the thumb fills the fader up to one pixel from the edges.
  // A 16 x 112 vertical fader at its maximum has the thumb from y = 1 to 11.
  const int pos = FaderThumbPos(g, p.nValue, p.nMin, p.nMax);
  const int x = g.bVertical ? 1 : pos;
  const int y = g.bVertical ? pos : 1;
  const int right = g.bVertical ? g.w - 1 : x + g.th;
  const int bottom = g.bVertical ? y + g.tv : g.h - 1;
  SelectObject(hdc, s.hbrFace);
  SelectObject(hdc, s.hpenText);
  Rectangle(hdc, x, y, right, bottom);
  SelectObject(hdc, s.hpenHighlight);
  Line(hdc, x + 1, y + 1, right - 2, y + 1);
  Line(hdc, x + 1, y + 1, x + 1, bottom - 2);
  SelectObject(hdc, s.hpenShadow);
  Line(hdc, right - 2, y + 1, right - 2, bottom - 2);
  Line(hdc, x + 1, bottom - 2, right - 2, bottom - 2);
  const OwnedObject grip(CreatePen(PS_SOLID, 2, p.crColour));
  if (g.bVertical) {
    // The two grip lines sit either side of the thumb's middle, the second in the control's
    // colour. With y = 1 and a thumb 10 high they are at 5 and 7.
    const int gy = y + g.tv / 2 - 1;
    Line(hdc, x + 4, gy, right - 4, gy);
    SelectObject(hdc, grip.Get());
    Line(hdc, x + 4, gy + 2, right - 4, gy + 2);
  } else {
    const int gx = x + g.th / 2 - 1;
    Line(hdc, gx, y + 4, gx, bottom - 4);
    SelectObject(hdc, grip.Get());
    Line(hdc, gx + 2, y + 4, gx + 2, bottom - 4);
  }
  // The coloured pen is deleted when this function ends, and GDI does not delete an object still
  // selected into a DC, so a shared pen takes its place first.
  SelectObject(hdc, s.hpenText);
}

void PaintFader(HWND wnd) {
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const SharedObjects& s = Shared();
  const FaderGeometry g = FaderGeometryOf(wnd);
  const RECT rc = ClientRect(wnd);
  SelectObject(hdc, s.hbrFace);
  SelectObject(hdc, s.hpenText);
  // Covers the whole client area. WM_ERASEBKGND is answered without drawing, so nothing else
  // removes the thumb from its old place.
  Rectangle(hdc, 0, 0, g.w, g.h);
  SelectObject(hdc, s.hpenShadow);
  Line(hdc, 1, 1, g.w - 1, 1);
  Line(hdc, 1, 1, 1, g.h - 1);
  if (StyleBits(wnd) & 0x40) {
    SelectObject(hdc, s.hpenHighlight);
    if (g.bVertical) {
      for (int y = g.tv / 2 + 2; y < g.h - g.tv / 2; y += 4) Line(hdc, 3, y, g.w - 3, y);
    } else {
      for (int x = g.th / 2 + 2; x < g.w - g.th / 2; x += 4) Line(hdc, x, 3, x, g.h - 3);
    }
  }
  SelectObject(hdc, s.hbrText);
  SelectObject(hdc, s.hpenShadow);
  if (g.bVertical) Rectangle(hdc, rc.right / 2 - 2, g.tv / 2, rc.right / 2 + 2, g.h - g.tv / 2);
  else Rectangle(hdc, g.th / 2, rc.bottom / 2 - 2, g.w - g.th / 2, rc.bottom / 2 + 2);
  const Params p = ReadParams(wnd);
  // A disabled fader shows its track without a thumb. A track with no length or a range with no
  // span has no position to show either.
  if (IsDisabled(wnd) || g.Track() <= 0 || p.nMax == p.nMin) return;
  PaintFaderThumb(hdc, g, p);
}

// ---- Pot -------------------------------------------------------------------------------------
void PotFollow(HWND wnd, LPARAM lParam, UINT message) {
  const POINT pt = MAKEPOINT(lParam);
  const RECT rc = ClientRect(wnd);
  const Params p = ReadParams(wnd);
  // Maps the pointer's angle round the centre, not its distance: in a 41 x 41 pot with 0..127, the
  // point (0, 20) gives 21.
  StoreValue(wnd, PotValueFromPoint(rc.right, rc.bottom, pt.x, pt.y, p.nMin, p.nMax));
  NotifyValue(wnd, message);
  InvalidateRect(wnd, nullptr, FALSE);
}

// Asks the parent for the brush it gives to static controls, so the corners outside the round pot
// match the background around it.
HBRUSH ParentStaticBrush(HWND wnd, HDC hdc) {
  return static_cast<HBRUSH>(SendMessage(GetParent(wnd), WM_CTLCOLOR, hdc, MAKELONG(wnd, CTLCOLOR_STATIC)));
}

void FillWithParentStatic(HWND wnd, HDC hdc, int w, int h) {
  const HBRUSH brush = ParentStaticBrush(wnd, hdc);
  const RECT fill{0, 0, w + 1, h + 1};
  // A parent that answers 0 gets the button face colour.
  FillRect(hdc, &fill, brush != 0 ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

void PaintPot(HWND wnd) {
  const Params p = ReadParams(wnd);
  const bool disabled = IsDisabled(wnd);
  // These objects are declared before the paint scope, so they are destroyed after it, when the DC
  // is no longer in use.
  const OwnedObject knob(CreateSolidBrush(disabled ? Dimmed(p.crColour) : p.crColour));
  const OwnedObject pointer(CreatePen(PS_SOLID, 4, Inverse(p.crColour)));
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const SharedObjects& s = Shared();
  const RECT rc = ClientRect(wnd);
  const int w = rc.right, h = rc.bottom;
  SetBkMode(hdc, TRANSPARENT);
  FillWithParentStatic(wnd, hdc, w, h);
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  SelectObject(hdc, s.hpenText);
  Ellipse(hdc, 0, 0, w, h);
  SelectObject(hdc, knob.Get());
  Ellipse(hdc, 4, 4, rc.right - 4, rc.bottom - 4);
  SelectObject(hdc, s.hbrShadow);
  // Fills the ring between the two ellipses from a point just inside the top of the outer one. The
  // fill stops at the button text colour, so both outlines must be closed and drawn with a pen of
  // that colour before this.
  FloodFill(hdc, w / 2 + 1, 1, GetSysColor(COLOR_BTNTEXT));
  SelectObject(hdc, s.hpenFace);
  // Arcs run counterclockwise from the first point to the second, here from upper right to lower
  // left, so the light edge falls on the upper left of the ring.
  Arc(hdc, 2, 2, w - 2, h - 2, w - 2, 2, 2, h - 2);
  SelectObject(hdc, s.hpenHighlight);
  Arc(hdc, 2, 3, w - 3, h - 3, w - 3, 3, 3, h - 3);
  // Disabled, the pot keeps its dimmed knob but loses the pointer.
  if (!disabled && p.nMax != p.nMin) {
    const POINT end = PotPointerEnd(w, h, p.nValue, p.nMin, p.nMax);
    SelectObject(hdc, pointer.Get());
    Line(hdc, w / 2, h / 2, end.x, end.y);
  }
  SelectObject(hdc, s.hpenText);
  SelectObject(hdc, s.hbrFace);
}

// ---- Switch ----------------------------------------------------------------------------------
bool SwitchOn(HWND wnd) { return Word16(wnd, OVC_VALUE) != Word16(wnd, OVC_MIN); }

// The button going up ends the wait; this bounds it where a display tells only the key state.
constexpr DWORD kReleaseLook = 100;

// Holds the caller here until the left button is up: the momentary switch's value is the
// maximum only inside this press.
void MomentaryPress(HWND wnd, UINT message, const Params& p) {
  // The capture lets the release count even when the pointer has left the switch by then.
  SetCapture(wnd);
  // The maximum is passed directly, because the stored value is still the minimum at this point.
  Notify(wnd, static_cast<WORD>(p.nMax), static_cast<WORD>(message));
  StoreValue(wnd, p.nMax);
  RepaintNow(wnd);
  while (GetAsyncKeyState(VK_LBUTTON) < 0) WaitForInput(kReleaseLook);
  // p was read before the press, so a range set while the button is held does not change the value
  // sent on release.
  Notify(wnd, static_cast<WORD>(p.nMin), WM_LBUTTONUP);
  StoreValue(wnd, p.nMin);
  ReleaseCapture();
  RepaintNow(wnd);
}

void SwitchPress(HWND wnd, UINT message, LPARAM lParam) {
  const Params p = ReadParams(wnd);
  const WORD style = StyleBits(wnd);
  const RECT rc = ClientRect(wnd);
  const POINT pt = MAKEPOINT(lParam);
  // A rocker reacts on the half that is up and ignores a press on the half already down, without
  // notifying. An 8 x 16 vertical rocker that is off acts at y = 3 but not at y = 12.
  if (!RockerPressActs(style, p.nValue != p.nMin, pt.x, pt.y, rc.right, rc.bottom)) return;
  if (!IsToggle(style)) {
    MomentaryPress(wnd, message, p);
    return;
  }
  const std::int16_t value = ToggledValue(p.nValue, p.nMin, p.nMax);
  // Here the store precedes the notification, unlike in the momentary press, so a parent that asks
  // for the value finds the new one.
  StoreValue(wnd, value);
  Notify(wnd, static_cast<WORD>(value), static_cast<WORD>(message));
  RepaintNow(wnd);
}

// The caller owns body and must select another brush before deleting it, as it is still selected
// on return.
void PaintPushSwitch(HDC hdc, int w, int h, bool on, HBRUSH body) {
  const SharedObjects& s = Shared();
  SelectObject(hdc, body);
  SelectObject(hdc, s.hpenText);
  Rectangle(hdc, 0, 0, w, h);
  SelectObject(hdc, s.hpenShadow);
  // Pressed, the switch has one dark edge at the top and left. Released, it has a double dark edge
  // at the bottom and right and a double light one opposite, which makes it look raised.
  if (on) {
    Line(hdc, 1, 1, w - 1, 1);
    Line(hdc, 1, 1, 1, h - 1);
    return;
  }
  Line(hdc, 2, h - 2, w - 2, h - 2);
  Line(hdc, w - 2, 2, w - 2, h - 1);
  Line(hdc, 3, h - 3, w - 3, h - 3);
  Line(hdc, w - 3, 3, w - 3, h - 2);
  SelectObject(hdc, s.hpenHighlight);
  Line(hdc, 1, 1, w - 2, 1);
  Line(hdc, 1, 1, 1, h - 2);
  Line(hdc, 2, 2, w - 3, 2);
  Line(hdc, 2, 2, 2, h - 3);
}

void PaintRocker(HDC hdc, const RECT& rc, bool vertical, bool on, bool disabled, COLORREF colour) {
  const SharedObjects& s = Shared();
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // These are the right and bottom coordinates of the inner face, not its size: a client area 40
  // high gives h2 = 38.
  const int w2 = rc.right - (rc.left + 2), h2 = rc.bottom - (rc.top + 2);
  const OwnedObject face(CreateSolidBrush(colour));
  const OwnedObject shade(CreateSolidBrush(Half(colour)));
  const OwnedObject dotBrush(CreateSolidBrush(Inverse(colour)));
  const OwnedObject dotPen(CreatePen(PS_SOLID, 1, Inverse(colour)));
  SelectObject(hdc, s.hbrShadow);
  SelectObject(hdc, s.hpenText);
  Rectangle(hdc, rc.left, rc.top, w, h);
  SelectObject(hdc, s.hpenHighlight);
  Line(hdc, 1, 1, w - 2, 1);
  Line(hdc, 1, 1, 1, h - 2);
  SelectObject(hdc, face.Get());
  SelectObject(hdc, s.hpenText);
  Rectangle(hdc, rc.left + 2, rc.top + 2, w2, h2);
  POINT seed;
  if (vertical) {
    Line(hdc, rc.left + 3, h2 / 2, w2 - 1, h2 / 2);
    // With h2 = 38 the middle line is at 19. On, the edge is at 34 and the seed at 36, so the
    // strip below the edge is shaded; off, the edge is at 5 and the seed at 9, which shades the
    // part between edge and middle.
    const int edge = h2 * (on ? 90 : 15) / 100;
    Line(hdc, rc.left + 3, edge, w2 - 1, edge);
    seed = on ? POINT{w2 / 2, h2 - 2} : POINT{w2 / 2, h2 / 4};
  } else {
    Line(hdc, w2 / 2, rc.top + 3, w2 / 2, h2 - 1);
    const int edge = w2 * (on ? 15 : 90) / 100;
    Line(hdc, edge, rc.top + 3, edge, h2 - 1);
    seed = on ? POINT{w2 / 4, h2 / 2} : POINT{w2 - 2, h2 / 2};
  }
  SelectObject(hdc, shade.Get());
  // Spreads as long as the pixels have the face colour and stops at the lines drawn above. The
  // face and both lines must therefore be drawn before it, and the seed must not lie on a line.
  ExtFloodFill(hdc, seed.x, seed.y, colour, FLOODFILLSURFACE);
  // The dot marks an enabled rocker; a disabled one goes without it, and its colour arrives here
  // already dimmed.
  if (!disabled) {
    const POINT dot = vertical ? POINT{w / 2, h2 * (on ? 20 : 30) / 100} : POINT{w2 * (on ? 85 : 80) / 100, h / 2};
    SelectObject(hdc, dotBrush.Get());
    SelectObject(hdc, dotPen.Get());
    Ellipse(hdc, dot.x - 2, dot.y - 2, dot.x + 2, dot.y + 2);
  }
  // The caller's DC outlives the brushes and pens created here, so shared ones are selected before
  // those are deleted.
  SelectObject(hdc, s.hpenText);
  SelectObject(hdc, s.hbrFace);
}

void PaintSwitch(HWND wnd) {
  const Params p = ReadParams(wnd);
  const bool disabled = IsDisabled(wnd);
  const COLORREF colour = disabled ? Dimmed(p.crColour) : p.crColour;
  const OwnedObject body(CreateSolidBrush(colour));
  const PaintScope paint(wnd);
  const RECT rc = ClientRect(wnd);
  const WORD style = StyleBits(wnd);
  if (IsRocker(style)) PaintRocker(paint.Dc(), rc, IsVerticalRocker(style), SwitchOn(wnd), disabled, colour);
  else PaintPushSwitch(paint.Dc(), rc.right, rc.bottom, SwitchOn(wnd), static_cast<HBRUSH>(body.Get()));
  SelectObject(paint.Dc(), Shared().hbrFace);
}

// ---- LED -------------------------------------------------------------------------------------
void PaintLed(HWND wnd) {
  const Params p = ReadParams(wnd);
  // Lit means different from the minimum, so with a wider range a value between the ends lights
  // the LED fully too.
  const bool lit = p.nValue != p.nMin;
  const OwnedObject body(CreateSolidBrush(lit ? p.crColour : Dimmed(p.crColour)));
  const OwnedObject spot(CreateSolidBrush(Highlight(p.crColour)));
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const SharedObjects& s = Shared();
  const RECT rc = ClientRect(wnd);
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom, w = r - l, h = b - t;
  SelectObject(hdc, body.Get());
  SelectObject(hdc, s.hpenHighlight);
  const bool round = StyleBits(wnd) & 1;
  if (round) {
    Ellipse(hdc, l, t, w, h);
    SelectObject(hdc, s.hpenShadow);
    // Runs counterclockwise from the lower left to the upper right, which puts the shadow on the
    // lower right half of the rim.
    Arc(hdc, l, t, w, h, l, h, w, t);
  } else {
    Rectangle(hdc, l, t, w, h);
    SelectObject(hdc, s.hpenShadow);
    MoveTo(hdc, r - 1, t);
    LineTo(hdc, r - 1, b - 1);
    LineTo(hdc, l, b - 1);
  }
  if (lit) {
    SelectObject(hdc, spot.Get());
    SelectObject(hdc, GetStockObject(NULL_PEN));
    // The bright spot covers the middle half: in a 16 x 16 LED it runs from 4 to 12 both ways. The
    // null pen keeps it free of an outline.
    if (round) Ellipse(hdc, l + w / 4, t + h / 4, r + l - w / 4, b + t - h / 4);
    else Rectangle(hdc, w / 4 + l, h / 4 + t, l + r - w / 4, t + b - h / 4);
  }
  SelectObject(hdc, s.hpenText);
  SelectObject(hdc, s.hbrFace);
}

// ---- Meter -----------------------------------------------------------------------------------
void FillZone(HDC hdc, const RECT& zone, COLORREF colour) {
  const OwnedObject brush(CreateSolidBrush(colour));
  FillRect(hdc, &zone, static_cast<HBRUSH>(brush.Get()));
}

RECT ZoneRect(const MeterZone& z, bool vertical, int n, int w, int h) {
  constexpr int x0 = 1, y0 = 1;
  if (vertical) {
    const int top = z.k2 == n ? y0 : MeterBoundary(true, z.k2, n, w, h) - 1;
    const int bottom = z.k1 == 0 ? h : MeterBoundary(true, z.k1, n, w, h);
    return {x0, top, w, bottom};
  }
  const int left = z.k1 == 0 ? x0 : MeterBoundary(false, z.k1, n, w, h);
  const int right = z.k2 == n ? w : MeterBoundary(false, z.k2, n, w, h) + 1;
  return {left, y0, right, h};
}

COLORREF ZoneColour(Zone zone, COLORREF low, COLORREF high) {
  switch (zone) {
    case Zone::Low: return low;
    case Zone::DimLow: return Dimmed(low);
    case Zone::High: return high;
    case Zone::DimHigh: return Dimmed(high);
  }
  return low;
}

void PaintMeter(HWND wnd) {
  const PaintScope paint(wnd);
  const HDC hdc = paint.Dc();
  const SharedObjects& s = Shared();
  const RECT rc = ClientRect(wnd);
  const int w = rc.right, h = rc.bottom;
  SelectObject(hdc, s.hpenShadow);
  MoveTo(hdc, 0, h);
  LineTo(hdc, 0, 0);
  LineTo(hdc, w, 0);
  SelectObject(hdc, s.hpenHighlight);
  MoveTo(hdc, w - 1, 0);
  LineTo(hdc, w - 1, h - 1);
  LineTo(hdc, 0, h - 1);
  const Params p = ReadParams(wnd);
  const int n = Word16(wnd, OVC_SEGMENTS);
  // Without segments or a range to divide by, the frame is the whole picture.
  if (n <= 0 || p.nMax == p.nMin) return;
  const bool vertical = StyleBits(wnd) & 1;
  // Value 2 in 0..5 with 5 segments lights 2. With the break at 3 that gives 0..2 in the low
  // colour, 2..3 in the low colour dimmed and 3..5 in the high colour dimmed.
  const int lit = MeterLitCount(n, p.nValue, p.nMin, p.nMax);
  for (const MeterZone& zone : MeterZones(lit, Word16(wnd, OVC_BREAK), n))
    FillZone(hdc, ZoneRect(zone, vertical, n, w, h), ZoneColour(zone.zone, p.crColour, Colour(wnd, OVC_HICOLOR)));
  // Bit 0x10 adds the lines between segments. They are drawn last because the zones would paint
  // over them.
  if (!(StyleBits(wnd) & 0x10)) return;
  SelectObject(hdc, s.hpenShadow);
  for (int i = 1; i < n; ++i) {
    if (vertical) {
      const int y = static_cast<std::int16_t>((h - 1) * i) / n + 1;
      Line(hdc, 1, y, w - 1, y);
    } else {
      const int x = static_cast<std::int16_t>(i * (w - 1)) / n + 1;
      Line(hdc, x, 1, x, h - 1);
    }
  }
}

// What the fader and the pot share: a left press on a control that is not frozen starts a
// drag that follows the pointer until the left release.
struct DragClass {
  LONG lDefaultColour;
  // Must store the new value, notify the parent with the given message and mark the window for
  // repainting; DragControlProc does none of these after calling it.
  void (*Follow)(HWND wnd, LPARAM lParam, UINT message);
  void (*Paint)(HWND wnd);
  bool bFrozenPressNotifies;   // the fader reports a frozen press; the pot stays silent
  bool bEveryReleaseNotifies;  // the pot reports a release also without a drag
};

// The parent sees every drag end with the release, also one whose capture was taken away.
void EndDrag(HWND wnd) {
  // The flag is cleared before the parent hears of it, so a mouse move handled during the
  // notification no longer counts as part of the drag.
  SetDragging(wnd, false);
  NotifyValue(wnd, WM_LBUTTONUP);
}

const DragClass kFader{255, FaderFollow, PaintFader, true, false};
const DragClass kPot{0xFFFF, PotFollow, PaintPot, false, true};

LRESULT DragControlProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, const DragClass& kind) {
  LRESULT answer = 0;
  // Goes first, so parameters can be read and set in any state, frozen or in mid-drag.
  if (ParamMessage(wnd, message, wParam, lParam, false, answer)) return answer;
  switch (message) {
    case WM_CREATE: InitParams(wnd, 0, 127, 0, kind.lDefaultColour); return 0;
    case WM_PAINT: kind.Paint(wnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(wnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
    // The second of two quick presses can arrive as a double click; treated otherwise, it would
    // not start a drag.
    case WM_LBUTTONDBLCLK:
      if (StyleBits(wnd) & OVC_FROZEN) {
        SetDragging(wnd, false);
        if (kind.bFrozenPressNotifies) NotifyValue(wnd, message);
        return 0;
      }
      // With the capture, moves and the release arrive here even outside the window. The press
      // itself already counts as a position, so the thumb or pointer jumps to the mouse at once.
      SetCapture(wnd);
      SetDragging(wnd, true);
      kind.Follow(wnd, lParam, message);
      return 0;
    case WM_MOUSEMOVE:
      if (!Dragging(wnd)) return 0;
      // Another window took the capture, so the release went there: the drag is over.
      if (GetCapture() != wnd) EndDrag(wnd);
      else kind.Follow(wnd, lParam, message);
      return 0;
    case WM_LBUTTONUP:
      if (Dragging(wnd)) {
        // The release position is not followed: the value reported is the one from the last press
        // or move.
        ReleaseCapture();
        EndDrag(wnd);
      } else if (kind.bEveryReleaseNotifies) {
        // Reached for instance after a press on a frozen pot, which started no drag.
        NotifyValue(wnd, WM_LBUTTONUP);
      }
      return 0;
    case WM_RBUTTONDOWN: NotifyValue(wnd, WM_RBUTTONDOWN); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

// What the LED and the meter share: presses notify, nothing changes.
bool IndicatorMessage(HWND wnd, UINT message, LRESULT& answer) {
  switch (message) {
    case WM_ERASEBKGND: answer = 1; return true;
    case WM_ENABLE: InvalidateRect(wnd, nullptr, FALSE); answer = 0; return true;
    case WM_GETDLGCODE: answer = DLGC_STATIC; return true;
    case WM_LBUTTONUP:
    // The value sent is 0 whatever the control shows. The left button is reported when it goes up,
    // the right one when it goes down.
    case WM_RBUTTONDOWN: Notify(wnd, 0, static_cast<WORD>(message)); answer = 0; return true;
    default: return false;
  }
}

}  // namespace

extern "C" {

LRESULT OVFADERWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DragControlProc(wnd, message, wParam, lParam, kFader);
}

LRESULT OVPOTWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DragControlProc(wnd, message, wParam, lParam, kPot);
}

LRESULT OVSWITCHWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (ParamMessage(wnd, message, wParam, lParam, false, answer)) return answer;
  switch (message) {
    // The range 0..1 starts at the minimum, so a new switch is off.
    case WM_CREATE: InitParams(wnd, 0, 1, 0, 0xFFFF); return 0;
    case WM_PAINT: PaintSwitch(wnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: RepaintNow(wnd); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A frozen switch still tells the parent of the press, with its unchanged value.
      if (StyleBits(wnd) & OVC_FROZEN) NotifyValue(wnd, message);
      else SwitchPress(wnd, message, lParam);
      return 0;
    case WM_RBUTTONDOWN: NotifyValue(wnd, WM_RBUTTONDOWN); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT OVLEDWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (ParamMessage(wnd, message, wParam, lParam, false, answer)) return answer;
  if (IndicatorMessage(wnd, message, answer)) return answer;
  switch (message) {
    // The value starts at the maximum, so a new LED is lit, in green unless its caption names a
    // colour.
    case WM_CREATE: InitParams(wnd, 0, 1, 1, 65280); return 0;
    case WM_PAINT: PaintLed(wnd); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT OVMETERWNDFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  // True opens the second colour, the segments and the breakpoint to parameter messages; the other
  // classes in the document pass false.
  if (ParamMessage(wnd, message, wParam, lParam, true, answer)) return answer;
  if (IndicatorMessage(wnd, message, answer)) return answer;
  switch (message) {
    case WM_CREATE: {
      // Longer than the buffer in InitParams because the meter's caption holds four numbers, such
      // as "65280 255 10 8".
      char caption[39] = {};
      GetWindowText(wnd, caption, sizeof caption);
      const MeterSetup setup = MeterCaption(caption);
      // Range and value are fixed at creation; the caption sets the colours, the segments and the
      // breakpoint.
      SetWindowWord(wnd, OVC_MIN, 0);
      SetWindowWord(wnd, OVC_MAX, 5);
      SetWindowWord(wnd, OVC_VALUE, 3);
      SetWindowLong(wnd, OVC_COLOR, static_cast<LONG>(setup.crLow));
      SetWindowLong(wnd, OVC_HICOLOR, static_cast<LONG>(setup.crHigh));
      SetWindowWord(wnd, OVC_SEGMENTS, setup.wSegments);
      SetWindowWord(wnd, OVC_BREAK, setup.wBreak);
      return 0;
    }
    case WM_PAINT: PaintMeter(wnd); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

}  // extern "C"
