// The STATIC class: texts, filled rectangles and frames.
#include "control.h"

#include <win16/resource.h>

namespace platform::stdctl {

namespace {

struct StaticState {
  HFONT font = 0;
};

StateTable<StaticState>& Statics() {
  static auto* table = new StateTable<StaticState>;
  return *table;
}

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
  if (!IsWindowEnabled(wnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  const std::string text = TextOf(wnd);
  RECT rect = client;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, TextFormat(style));
}

void Paint(HWND wnd, HDC dc) {
  const StaticState* state = Statics().Find(wnd);
  if (!state) return;
  RECT client;
  GetClientRect(wnd, &client);
  const DWORD type = ControlStyle(wnd) & 0x0F;
  const int colour = ShapeColour(type);
  if (colour < 0) return PaintText(wnd, dc, *state, client);
  if (IsFrame(type)) FrameRect(dc, &client, GetSysColorBrush(colour));
  else FillRect(dc, &client, GetSysColorBrush(colour));
}

void Redraw(HWND wnd) {
  PaintNow(wnd, [](HWND w, HDC dc) { Paint(w, dc); });
}

LRESULT Message(HWND wnd, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto answer = CaptionMessage(wnd, state.font, message, wParam, lParam, [wnd] { Redraw(wnd); })) return *answer;
  switch (message) {
    case WM_PAINT: PaintMessage(wnd, [](HWND w, HDC dc) { Paint(w, dc); }); return 0;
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
