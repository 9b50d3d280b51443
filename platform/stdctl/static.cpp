// The STATIC class: texts, filled rectangles, frames and icons.
#include "control.h"

#include <win16/resource.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace platform::stdctl {

namespace {

// Both handles are only borrowed: nothing here destroys them, not even an icon that is replaced.
struct StaticState {
  HFONT font = 0;
  HICON icon = 0;  // SS_ICON
};

StateTable<StaticState>& Statics() {
  static auto* table = new StateTable<StaticState>;
  return *table;
}

// The low four bits of the style are one number that selects the kind, not separate flags, so they
// are masked and compared whole. SS_NOPREFIX lies outside them and combines with any text kind;
// without it, DrawText turns "&" into an underline.
UINT TextFormat(DWORD style) {
  const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  switch (style & 0x0F) {
    case SS_CENTER: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    case SS_RIGHT: return DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    case SS_SIMPLE: return DT_LEFT | DT_SINGLELINE | prefix;
    case SS_LEFTNOWORDWRAP: return DT_LEFT | DT_EXPANDTABS | prefix;
    default: return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | prefix;
  }
}

// The colour of a rectangle or frame style, -1 for a text style.
int ShapeColour(DWORD type) {
  // The shades are system colours, so a "black" rectangle follows the window frame colour of the
  // current scheme.
  switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_BACKGROUND;
    case SS_WHITERECT:
    case SS_WHITEFRAME: return COLOR_WINDOW;
    default: return -1;
  }
}

bool IsFrame(DWORD type) { return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME; }

void PaintText(HWND wnd, HDC dc, const StaticState& state, const RECT& client) {
  FontInDc font(dc, state.font);
  FillBackground(wnd, dc, CTLCOLOR_STATIC);
  const DWORD style = ControlStyle(wnd);
  // The grey is set after FillBackground so that it is the last text colour chosen before the text
  // is drawn.
  if (!IsWindowEnabled(wnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  const std::string text = TextOf(wnd);
  // A copy, because DrawText takes a rectangle it may write to.
  RECT rect = client;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, TextFormat(style));
}

void PaintIcon(HWND wnd, HDC dc, const StaticState& state) {
  // The background comes first, as it shows through the transparent parts of the icon.
  FillBackground(wnd, dc, CTLCOLOR_STATIC);
  if (state.icon) DrawIcon(dc, 0, 0, state.icon);
}

void Paint(HWND wnd, HDC dc) {
  const StaticState* state = Statics().Find(wnd);
  if (!state) return;
  RECT client;
  GetClientRect(wnd, &client);
  const DWORD type = ControlStyle(wnd) & 0x0F;
  // Must come before the colour lookup: ShapeColour answers -1 for SS_ICON too, and the icon's
  // name would be painted as text.
  if (type == SS_ICON) return PaintIcon(wnd, dc, *state);
  const int colour = ShapeColour(type);
  if (colour < 0) return PaintText(wnd, dc, *state, client);
  // A frame style draws only the border and leaves what is inside it untouched.
  if (IsFrame(type)) FrameRect(dc, &client, GetSysColorBrush(colour));
  else FillRect(dc, &client, GetSysColorBrush(colour));
}

void Redraw(HWND wnd) {
  PaintNow(wnd, [](HWND w, HDC dc) { Paint(w, dc); });
}

bool IsIconStatic(HWND wnd) { return (ControlStyle(wnd) & 0x0F) == SS_ICON; }

// The text names the icon, "#123" for a number, in the window's module; the static takes its size.
HICON IconNamedBy(HWND wnd, const std::string& text) {
  const auto instance = static_cast<HINSTANCE>(GetWindowWord(wnd, GWW_HINSTANCE));
  // "#101" loads icon number 101. A lone "#" is too short for a number and is looked up as a name;
  // empty text loads nothing.
  if (text.size() > 1 && text[0] == '#')
    return LoadIcon(instance, MAKEINTRESOURCE(static_cast<WORD>(std::strtoul(text.c_str() + 1, nullptr, 10))));
  return text.empty() ? 0 : LoadIcon(instance, text.c_str());
}

// The size given at creation is replaced by the system's icon size, while the position and z-order
// stay.
void FitToIcon(HWND wnd) {
  SetWindowPos(wnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The old icon goes back to the sender, who may still need to destroy it.
HICON SetIcon(HWND wnd, StaticState& state, HICON icon) {
  const HICON previous = std::exchange(state.icon, icon);
  Redraw(wnd);
  return previous;
}

// Message passes on only three messages, so whatever is not WM_CREATE or STM_SETICON here is
// STM_GETICON. Creation succeeds even if no icon was found.
LRESULT IconMessage(HWND wnd, StaticState& state, UINT message, WPARAM wParam) {
  if (message == WM_CREATE) {
    state.icon = IconNamedBy(wnd, TextOf(wnd));
    FitToIcon(wnd);
    return 0;
  }
  if (message == STM_SETICON) return SetIcon(wnd, state, static_cast<HICON>(wParam));
  return state.icon;  // STM_GETICON
}

LRESULT Message(HWND wnd, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  // Tested ahead of the shared caption handling, so an icon static's WM_CREATE ends here. For
  // other styles the same three messages carry on below.
  if ((message == WM_CREATE || message == STM_SETICON || message == STM_GETICON) && IsIconStatic(wnd))
    return IconMessage(wnd, state, message, wParam);
  // A filled answer means CaptionMessage has dealt with the message; an empty one lets it go on to
  // the switch.
  if (auto answer = CaptionMessage(wnd, state.font, message, wParam, lParam, [wnd] { Redraw(wnd); })) return *answer;
  switch (message) {
    case WM_PAINT: PaintMessage(wnd, [](HWND w, HDC dc) { Paint(w, dc); }); return 0;
    // Nothing is erased beforehand: texts, icons and filled rectangles cover the whole client area
    // in Paint.
    case WM_ERASEBKGND: return TRUE;
    case WM_NCHITTEST: return HTTRANSPARENT;  // clicks go to the window beneath
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT StaticProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(Statics(), wnd, message, wParam, lParam, Message);
}

}  // namespace platform::stdctl
