// What every standard control shares: its record by window, notifying the parent, asking the
// parent for colours, the font it draws with.
#pragma once

#include <win16/controls.h>
#include <win16/gdi.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform::stdctl {

// Each control's own record, made at WM_NCCREATE and gone at WM_NCDESTROY. Guarded by the
// task lock like the window it belongs to.
template <class State>
class StateTable {
 public:
  State& Make(HWND wnd) { return *(states_[wnd] = std::make_unique<State>()); }
  State* Find(HWND wnd) {
    auto it = states_.find(wnd);
    return it == states_.end() ? nullptr : it->second.get();
  }
  void Forget(HWND wnd) { states_.erase(wnd); }

 private:
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// A control's procedure: its record made at WM_NCCREATE, `handle` for every message while it
// lives, the record gone at WM_NCDESTROY.
template <class State, class Handler>
LRESULT RunControl(StateTable<State>& table, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam,
                   Handler handle) {
  if (message == WM_NCCREATE) table.Make(wnd);
  State* state = table.Find(wnd);
  if (!state) return DefWindowProc(wnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    table.Forget(wnd);
    return DefWindowProc(wnd, message, wParam, lParam);
  }
  return handle(wnd, *state, message, wParam, lParam);
}

// WM_PAINT by `paint`, and drawing at once outside WM_PAINT (for a visible control).
template <class Paint>
void PaintMessage(HWND wnd, Paint paint) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(wnd, &ps);
  paint(wnd, dc);
  EndPaint(wnd, &ps);
}
template <class Paint>
void PaintNow(HWND wnd, Paint paint) {
  if (!IsWindowVisible(wnd)) return;
  const HDC dc = GetDC(wnd);
  paint(wnd, dc);
  ReleaseDC(wnd, dc);
}

// WM_COMMAND to the parent: the id in wParam, MAKELONG(control, code) in lParam.
void Notify(HWND control, WORD code);

// WM_CTLCOLOR to the parent, which sets the DC's colours and answers a brush; a parent that
// answers none gets the window colours (the scroll bar's colour for a scroll bar).
HBRUSH AskColours(HWND control, HDC dc, WORD type);

// Asks the parent for the colours and fills the client area with its brush, which it answers.
HBRUSH FillBackground(HWND control, HDC dc, WORD type);

// What a control with a caption and a font does with WM_ENABLE, WM_SETTEXT, WM_SETFONT and
// WM_GETFONT (`redraw` shows the change); nothing for other messages.
template <class Redraw>
std::optional<LRESULT> CaptionMessage(HWND wnd, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam,
                                      Redraw redraw) {
  switch (message) {
    case WM_ENABLE: redraw(); return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(wnd, message, wParam, lParam);
      redraw();
      return result;
    }
    case WM_SETFONT:
      font = static_cast<HFONT>(wParam);
      if (lParam) redraw();
      return 0;
    case WM_GETFONT: return font;
    default: return std::nullopt;
  }
}

// The control's style bits below 16 (its type).
DWORD ControlStyle(HWND control);

// Text drawn as the control's caption, with '&' marking the mnemonic.
std::string TextOf(HWND control);

// Selects the control's font (0: the system font) into dc for the scope.
class FontInDc {
 public:
  FontInDc(HDC dc, HFONT font);
  ~FontInDc();
  FontInDc(const FontInDc&) = delete;
  FontInDc& operator=(const FontInDc&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

inline RECT Inflated(RECT r, int dx, int dy) { return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }
inline RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A dotted rectangle showing the focus.
void DrawFocusFrame(HDC dc, const RECT& rect);

// Height of a line of text in the font.
int LineHeight(HDC dc);

// Registers the standard class of that name (a global class) when it is one and unregistered.
bool RegisterStandardClass(LPCSTR name);

// The procedures of the classes.
LRESULT ButtonProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::stdctl
