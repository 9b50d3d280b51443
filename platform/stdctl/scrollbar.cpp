// Scroll bars: range and position by window and bar, their look, and tracking a press.
#include "scrollbar.h"

#include "control.h"
#include "user/window.h"

#include <win16/keys.h>
#include <win16/resource.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace platform::stdctl {

namespace {

// WindowBar adds this to the client area's right or bottom edge, so a window's own bar lies just
// outside its client area. A control's thickness comes from its own client rectangle instead.
constexpr int kThickness = 17;
// The timer is set on the owner's own handle, so this id shares a number space with the owner's
// timers. Setting, matching and killing it must all use the same value.
constexpr UINT kRepeatTimer = 0xFFF1;
// In milliseconds: a held part is told at once, again after 400, then about every 50 (450, 500 and
// so on).
constexpr UINT kFirstRepeatDelay = 400;
constexpr UINT kRepeatInterval = 50;

// The range is stored as given, so min may exceed max; such a bar has no thumb. The defaults suit
// a window's own bar, and StateOf narrows them for a control.
struct ScrollState {
  int min = 0;
  int max = 100;
  int pos = 0;
  UINT disabled = ESB_ENABLE_BOTH;
};

// Kept by window and bar; an entry of a window that is gone (or of an earlier window under the
// same handle) starts afresh.
struct Entry {
  // Weak, so that remembering a scroll position does not keep a destroyed window's record alive.
  std::weak_ptr<platform::user::Window> window;
  ScrollState state;
};

// Allocated once and not deleted, so it stays usable while other statics are destroyed at exit. A
// std::map does not move its elements, so pointers handed out by StateOf survive later insertions.
std::map<std::pair<HWND, int>, Entry>& Entries() {
  static auto* entries = new std::map<std::pair<HWND, int>, Entry>;
  return *entries;
}

// Returns null only when the handle has no window record. A first lookup creates the entry: its
// empty weak pointer differs from the record, so a new entry and a reused handle go through the
// same reset. Even a mere query such as GetScrollPos can therefore add an entry.
ScrollState* StateOf(HWND wnd, int bar) {
  auto record = platform::user::FindWindowRecord(wnd);
  if (!record) return nullptr;
  Entry& entry = Entries()[{wnd, bar}];
  if (entry.window.lock() != record) {
    entry.window = record;
    entry.state = ScrollState{};
    // A control starts with the empty range 0..0 and shows no thumb until SetScrollRange widens
    // it.
    if (bar == SB_CTL) entry.state.max = 0;
  }
  return &entry.state;
}

// A bar's place in its owner's client coordinates, and what lies where along it.
struct BarGeometry {
  RECT rect{};
  bool vertical = false;

  int Start() const { return vertical ? rect.top : rect.left; }
  int Length() const { return vertical ? rect.bottom - rect.top : rect.right - rect.left; }
  // The arrow boxes are square, as long as the bar is thick, but at most half its length so the
  // two never overlap. A bar 17 thick and 100 long has arrows of 17; one 20 long has arrows of 10.
  int Arrow() const { return std::min(vertical ? rect.right - rect.left : rect.bottom - rect.top, Length() / 2); }
  int Thumb() const { return Arrow(); }
  // The number of pixels the thumb's start can travel, not the length of the shaft: 100 - 2 * 17 -
  // 17 = 49 for a bar 17 by 100. It is 0 when the bar is too short for a thumb.
  int Track() const { return std::max(0, Length() - 2 * Arrow() - Thumb()); }
  int Along(POINT p) const { return (vertical ? p.y : p.x) - Start(); }
  RECT Span(int from, int to) const {
    return vertical ? RECT{rect.left, rect.top + from, rect.right, rect.top + to}
                    : RECT{rect.left + from, rect.top, rect.left + to, rect.bottom};
  }
};

// Both conditions matter to the arithmetic below: ThumbAt divides by the range and PositionAt by
// the track.
bool HasThumb(const BarGeometry& g, const ScrollState& s) { return s.max > s.min && g.Track() > 0; }

// The thumb's start along the bar for a position.
int ThumbAt(const BarGeometry& g, const ScrollState& s, int pos) {
  // The product is taken in 64 bits, as a wide range times the track can exceed an int. With a
  // track of 49, arrows of 17 and the range 0..100, position 50 gives 17 + 2450 / 100 = 41.
  return g.Arrow() + static_cast<int>(static_cast<long long>(pos - s.min) * g.Track() / (s.max - s.min));
}

// The position whose thumb starts nearest `offset` along the bar.
int PositionAt(const BarGeometry& g, const ScrollState& s, int offset) {
  // Clamping lets the mouse run past either end of the shaft while the position stays at min or
  // max.
  const int into = std::clamp(offset - g.Arrow(), 0, g.Track());
  const long long range = s.max - s.min;
  // Half the track is added before dividing to round to the nearest position. With the same
  // 49-pixel track and range 0..100, offset 42 gives (25 * 100 + 24) / 49 = 51, and offset 66 or
  // more gives 100.
  return s.min + static_cast<int>((into * range + g.Track() / 2) / g.Track());
}

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// The arrows are tested before the thumb, so they can be hit on a bar without one, whose shaft
// then counts as None. For a bar 17 by 100 with the range 0..100 at 50, offsets 0..16 are LineUp,
// 17..40 PageUp, 41..57 Thumb, 58..82 PageDown and 83..99 LineDown.
Part PartAt(const BarGeometry& g, const ScrollState& s, POINT p) {
  const RECT& r = g.rect;
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return Part::None;
  const int along = g.Along(p);
  if (along < g.Arrow()) return Part::LineUp;
  if (along >= g.Length() - g.Arrow()) return Part::LineDown;
  if (!HasThumb(g, s)) return Part::None;
  const int thumb = ThumbAt(g, s, s.pos);
  if (along < thumb) return Part::PageUp;
  if (along >= thumb + g.Thumb()) return Part::PageDown;
  return Part::Thumb;
}

// Thumb and None share the default; Track and Repeat ask only for arrows and page areas, since a
// dragged thumb sends its own codes.
WPARAM CodeOf(Part part) {
  switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    case Part::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// ---- Look ------------------------------------------------------------------------------------

void Fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A raised button face, as the frame's boxes have; a pressed one shows its shadow on top.
void Face(HDC dc, const RECT& r, bool pressed) {
  Fill(dc, r, COLOR_BTNFACE);
  const int light = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  // The top and left edges stop one pixel short, leaving the top right and bottom left corners to
  // the shadow edges drawn last.
  Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, light);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, light);
  if (pressed) return;
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNSHADOW);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
}

// A solid triangle pointing towards the bar's start (towards -1) or its end (+1).
void ArrowGlyph(HDC dc, const RECT& r, bool vertical, int towards, bool enabled) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int i = 0; i < 4; ++i) {
    // Four strips of width 7, 5, 3 and 1 make the triangle. Towards -1 they lie at +2, +1, 0 and
    // -1 from the centre, so the single-pixel tip comes nearest the bar's start.
    const int reach = 3 - i, at = -towards * 2 + towards * i;
    if (vertical) Fill(dc, RECT{cx - reach, cy + at, cx + reach + 1, cy + at + 1}, colour);
    else Fill(dc, RECT{cx + at, cy - reach, cx + at + 1, cy + reach + 1}, colour);
  }
}

// The thumb's place is a parameter rather than read from s.pos, so a drag can show the thumb under
// the mouse while the stored position stays as it was. The faces are painted after the outline and
// cover it where they lie.
void DrawBar(HDC dc, const BarGeometry& g, const ScrollState& s, HBRUSH shaft, int thumbAt, Part pressed) {
  FillRect(dc, &g.rect, shaft);
  FrameRect(dc, &g.rect, GetSysColorBrush(COLOR_WINDOWFRAME));
  const RECT first = g.Span(0, g.Arrow()), last = g.Span(g.Length() - g.Arrow(), g.Length());
  Face(dc, first, pressed == Part::LineUp);
  Face(dc, last, pressed == Part::LineDown);
  ArrowGlyph(dc, first, g.vertical, -1, !(s.disabled & ESB_DISABLE_LTUP));
  ArrowGlyph(dc, last, g.vertical, 1, !(s.disabled & ESB_DISABLE_RTDN));
  if (HasThumb(g, s)) Face(dc, g.Span(thumbAt, thumbAt + g.Thumb()), false);
}

// ---- Who a bar belongs to --------------------------------------------------------------------

// A window's own bar or a control: where it lies, whom it tells, how it is drawn.
struct Bar {
  HWND owner = 0;      // the window the bar lies in (and gets the mouse)
  int which = SB_CTL;  // SB_HORZ, SB_VERT or SB_CTL
  BarGeometry geometry;

  bool IsControl() const { return which == SB_CTL; }
  HWND Told() const { return IsControl() ? GetParent(owner) : owner; }
  UINT Message() const { return geometry.vertical ? WM_VSCROLL : WM_HSCROLL; }
  // SendMessage returns only after the receiver has handled the code, so the receiver may have
  // changed the range or position, or destroyed the window, by then. The position is cut to 16
  // bits: -1 arrives as 65535. The high word names the control, or is 0 for a window's own bar.
  void Tell(WPARAM code, int pos) const {
    SendMessage(Told(), Message(), code, MAKELONG(static_cast<WORD>(pos), IsControl() ? owner : HWND{0}));
  }
};

Bar ControlBar(HWND wnd) {
  Bar bar{wnd, SB_CTL, {}};
  GetClientRect(wnd, &bar.geometry.rect);
  bar.geometry.vertical = (ControlStyle(wnd) & SBS_VERT) != 0;
  return bar;
}

Bar WindowBar(HWND wnd, int which) {
  Bar bar{wnd, which, {}};
  RECT client;
  GetClientRect(wnd, &client);
  bar.geometry.vertical = which == SB_VERT;
  // For a client area of 200 by 100 the vertical bar covers x 200..217 and y 0..100, the
  // horizontal one x 0..200 and y 100..117. The square where they would meet belongs to neither.
  bar.geometry.rect = bar.geometry.vertical ? RECT{client.right, 0, client.right + kThickness, client.bottom}
                                            : RECT{0, client.bottom, client.right, client.bottom + kThickness};
  return bar;
}

bool Shows(const Bar& bar) {
  if (bar.IsControl()) return IsWindowVisible(bar.owner) != FALSE;
  const DWORD style = static_cast<DWORD>(GetWindowLong(bar.owner, GWL_STYLE));
  return IsWindowVisible(bar.owner) && (style & (bar.geometry.vertical ? WS_VSCROLL : WS_HSCROLL));
}

void Draw(const Bar& bar, int thumbAt, Part pressed = Part::None) {
  const ScrollState* s = StateOf(bar.owner, bar.which);
  if (!s || !Shows(bar)) return;
  if (bar.IsControl()) {
    const HDC dc = GetDC(bar.owner);
    DrawBar(dc, bar.geometry, *s, AskColours(bar.owner, dc, CTLCOLOR_SCROLLBAR), thumbAt, pressed);
    ReleaseDC(bar.owner, dc);
    return;
  }
  // The window DC counts from the window's corner, the geometry from the client area's.
  RECT outer;
  GetWindowRect(bar.owner, &outer);
  POINT origin{0, 0};
  ClientToScreen(bar.owner, &origin);
  BarGeometry inWindow = bar.geometry;
  // With the window's corner at screen (100, 100) and its client area starting at (104, 123), the
  // bar moves by (4, 23). Only this copy is shifted; hit testing goes on in client coordinates.
  inWindow.rect = Offset(inWindow.rect, origin.x - outer.left, origin.y - outer.top);
  const HDC dc = GetWindowDC(bar.owner);
  DrawBar(dc, inWindow, *s, GetSysColorBrush(COLOR_SCROLLBAR), thumbAt, pressed);
  ReleaseDC(bar.owner, dc);
}

void Draw(const Bar& bar) {
  // ThumbAt cannot be used on an empty range, so a bar without a thumb passes 0, which DrawBar
  // ignores after making the same test.
  if (const ScrollState* s = StateOf(bar.owner, bar.which); s && HasThumb(bar.geometry, *s))
    Draw(bar, ThumbAt(bar.geometry, *s, s->pos));
  else Draw(bar, 0);
}

Bar BarOf(HWND wnd, int which) { return which == SB_CTL ? ControlBar(wnd) : WindowBar(wnd, which); }

// ---- Tracking a press ------------------------------------------------------------------------

bool ArrowDisabled(const ScrollState& s, Part part) {
  return (part == Part::LineUp && (s.disabled & ESB_DISABLE_LTUP)) ||
         (part == Part::LineDown && (s.disabled & ESB_DISABLE_RTDN));
}

// Input may have been routed before the press took the capture: the mouse is followed by its
// screen position, whichever window a message went to.
POINT MouseIn(HWND owner, const MSG& msg) {
  POINT p = msg.pt;
  ScreenToClient(owner, &p);
  return p;
}

bool IsButtonUp(const MSG& msg) { return msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP; }
bool IsMove(const MSG& msg) { return msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE; }
bool IsMouseMessage(const MSG& msg) { return IsMove(msg) || IsButtonUp(msg); }

// Follows the mouse while it drags the thumb; the receiver hears every new position.
void DragThumb(const Bar& bar, const ScrollState& s, const MSG& msg, int grab, int& pos) {
  if (!IsMouseMessage(msg)) return;
  const int next = PositionAt(bar.geometry, s, bar.geometry.Along(MouseIn(bar.owner, msg)) - grab);
  if (next == pos) return;
  pos = next;
  Draw(bar, ThumbAt(bar.geometry, s, pos));
  bar.Tell(SB_THUMBTRACK, pos);
}

// Repeats the press while the mouse stays on the part it began on.
void Repeat(const Bar& bar, Part part, POINT& mouse, const MSG& msg) {
  if (IsMouseMessage(msg)) mouse = MouseIn(bar.owner, msg);
  if (msg.message != WM_TIMER || msg.wParam != kRepeatTimer) return;
  // Setting the same id again replaces the long first delay with the short interval.
  SetTimer(bar.owner, kRepeatTimer, kRepeatInterval, nullptr);
  const ScrollState* s = StateOf(bar.owner, bar.which);
  // The part is looked up again with the current position. When paging brings the thumb under the
  // mouse, the part becomes Thumb and the repeats pause; leaving the bar pauses them too, and
  // coming back resumes them.
  if (s && PartAt(bar.geometry, *s, mouse) == part) bar.Tell(CodeOf(part), s->pos);
}

bool EndsTracking(const MSG& msg, HWND owner) {
  return IsButtonUp(msg) || msg.message == WM_QUIT || GetCapture() != owner;
}

// Moves are taken whichever window they are for, but a timer message only if it is this press's
// own; other timers are dispatched as usual.
bool IsTrackingMessage(const MSG& msg, HWND owner) {
  return IsMove(msg) || (msg.hwnd == owner && msg.message == WM_TIMER && msg.wParam == kRepeatTimer);
}

// Runs the press on the bar (a point in the owner's client coordinates) until the button goes up.
void Track(const Bar& bar, POINT start) {
  ScrollState* state = StateOf(bar.owner, bar.which);
  if (!state) return;
  const Part part = PartAt(bar.geometry, *state, start);
  if (part == Part::None || ArrowDisabled(*state, part)) return;
  // The capture is taken before anything is told, and the loop runs only while the owner holds it.
  // A receiver that gives the capture to another window, say by opening a dialog, thereby ends the
  // press.
  SetCapture(bar.owner);
  int pos = state->pos;
  const int grab = bar.geometry.Along(start) - ThumbAt(bar.geometry, *state, pos);
  POINT mouse = start;
  if (part == Part::Thumb) {
    Draw(bar, ThumbAt(bar.geometry, *state, pos));
  } else {
    Draw(bar, ThumbAt(bar.geometry, *state, pos), part);
    bar.Tell(CodeOf(part), state->pos);
    SetTimer(bar.owner, kRepeatTimer, kFirstRepeatDelay, nullptr);
  }
  // Zeroed because the loop may not run at all, and msg.message is read after it.
  MSG msg{};
  while (GetCapture() == bar.owner && GetMessage(&msg, 0, 0, 0)) {
    // The release may come at a new place with no move before it, so its position is taken into
    // the drag before the loop ends.
    if (part == Part::Thumb && IsButtonUp(msg)) DragThumb(bar, *state, msg, grab, pos);
    if (EndsTracking(msg, bar.owner)) break;
    if (!IsTrackingMessage(msg, bar.owner)) {
      // Everything else is dispatched, so painting and other windows go on working during the
      // press.
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    // Fetched anew in each round, as a dispatched message may have destroyed the window; the state
    // is then null and tracking stops.
    state = StateOf(bar.owner, bar.which);
    if (!state) break;
    if (part == Part::Thumb) DragThumb(bar, *state, msg, grab, pos);
    else Repeat(bar, part, mouse, msg);
  }
  // This loop has taken WM_QUIT off the queue, so it is posted again with its exit code for the
  // outer message loop to end on.
  if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
  KillTimer(bar.owner, kRepeatTimer);
  if (GetCapture() == bar.owner) ReleaseCapture();
  if (!IsWindow(bar.owner)) return;
  // The final position is told even if the thumb was never moved or the capture was lost.
  if (part == Part::Thumb) bar.Tell(SB_THUMBPOSITION, pos);
  bar.Tell(SB_ENDSCROLL, 0);
  // Draws from the stored position, so after a drag the thumb goes back to its old place if the
  // receiver did not set the new one.
  Draw(bar);
}

// ---- The control -----------------------------------------------------------------------------

struct ControlState {};

// The table holds no scroll data: a control's range and position live in Entries() under SB_CTL,
// where SetScrollPos and the other calls find them as for a window's bar.
StateTable<ControlState>& Controls() {
  static auto* table = new StateTable<ControlState>;
  return *table;
}

// The arrow keys of both directions work on either kind of bar; nullopt means the key sends
// nothing.
std::optional<WPARAM> KeyCode(WPARAM vk) {
  switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return std::nullopt;
  }
}

LRESULT Message(HWND wnd, ControlState&, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // The painter is empty because Draw paints the whole bar through its own DC, the same path
      // that tracking uses.
      PaintMessage(wnd, [](HWND, HDC) {});
      Draw(ControlBar(wnd));
      return 0;
    // Claims the background as erased: DrawBar fills the whole rectangle, so erasing first would
    // only flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and must scroll like the first.
    case WM_LBUTTONDBLCLK:
      if (GetWindowLong(wnd, GWL_STYLE) & WS_TABSTOP) SetFocus(wnd);
      Track(ControlBar(wnd), MAKEPOINT(lParam));
      return 0;
    case WM_KEYDOWN:
      if (auto code = KeyCode(wParam)) {
        const Bar bar = ControlBar(wnd);
        // The key only tells the parent, with the unchanged position; the thumb moves if the
        // parent answers with SetScrollPos.
        bar.Tell(*code, GetScrollPos(wnd, SB_CTL));
        bar.Tell(SB_ENDSCROLL, 0);
      }
      return 0;
    case WM_ENABLE: Draw(ControlBar(wnd)); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

}  // namespace

void DrawWindowScrollBars(HWND wnd) {
  Draw(WindowBar(wnd, SB_VERT));
  Draw(WindowBar(wnd, SB_HORZ));
}

void TrackWindowScrollBar(HWND wnd, LRESULT hit, POINT screen) {
  ScreenToClient(wnd, &screen);
  // The hit must already be one of the two bars, as anything but HTVSCROLL is taken for the
  // horizontal one.
  Track(WindowBar(wnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ), screen);
}

LRESULT ScrollBarProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(Controls(), wnd, message, wParam, lParam, Message);
}

}  // namespace platform::stdctl

namespace {

using platform::stdctl::BarOf;
using platform::stdctl::Draw;
using platform::stdctl::StateOf;

DWORD BarStyle(int bar) {
  return bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_HSCROLL | WS_VSCROLL);
}

}  // namespace

void ShowScrollBar(HWND wnd, int bar, BOOL show) {
  if (bar == SB_CTL) {
    ShowWindow(wnd, show ? SW_SHOW : SW_HIDE);
    return;
  }
  const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
  const DWORD next = show ? (style | BarStyle(bar)) : (style & ~BarStyle(bar));
  // Without a change of style the frame is left alone, so repeated calls cost no new layout.
  if (next == style) return;
  SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(next));
  // SWP_FRAMECHANGED makes the window work out its client area again, which must shrink or grow
  // with the bar.
  SetWindowPos(wnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetScrollRange(HWND wnd, int bar, int min, int max, BOOL redraw) {
  auto* state = StateOf(wnd, bar);
  if (!state) return;
  state->min = min;
  state->max = max;
  // std::clamp needs its bounds in order, and the caller's range may be reversed. A position of 80
  // becomes 50 when the range changes to 0..50.
  state->pos = std::clamp(state->pos, std::min(min, max), std::max(min, max));
  // An empty range hides a window's own bar, and any other shows it. This comes before the drawing
  // because it can resize the client area, from which BarOf measures the bar.
  if (bar != SB_CTL) ShowScrollBar(wnd, bar, min != max);
  if (redraw) Draw(BarOf(wnd, bar));
}

void GetScrollRange(HWND wnd, int bar, int* min, int* max) {
  const auto* state = StateOf(wnd, bar);
  if (min) *min = state ? state->min : 0;
  if (max) *max = state ? state->max : 0;
}

// Returns the position before the call, or 0 for an unknown window, which looks the same as a real
// 0. With the range 0..100, 120 is stored as 100.
int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) {
  auto* state = StateOf(wnd, bar);
  if (!state) return 0;
  const int previous = state->pos;
  state->pos = std::clamp(pos, std::min(state->min, state->max), std::max(state->min, state->max));
  if (redraw) Draw(BarOf(wnd, bar));
  return previous;
}

int GetScrollPos(HWND wnd, int bar) {
  const auto* state = StateOf(wnd, bar);
  return state ? state->pos : 0;
}

// FALSE also means that the arrows were already in the requested state; the bar is then not
// redrawn.
BOOL EnableScrollBar(HWND wnd, int bar, UINT arrows) {
  auto* state = StateOf(wnd, bar);
  if (!state || state->disabled == arrows) return FALSE;
  state->disabled = arrows;
  Draw(BarOf(wnd, bar));
  return TRUE;
}
