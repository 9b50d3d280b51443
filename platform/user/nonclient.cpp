// The frame the layer draws around a window's client area: border, thick frame, caption with
// its system-menu, minimize and maximize boxes, the menu bar's room and the scroll bars' look.
#include "windowing.h"

#include "menu/menu_view.h"
#include "stdctl/scrollbar.h"

#include <win16/gdi.h>

#include <algorithm>

namespace platform::user {

namespace {

constexpr int kBorder = 1;
constexpr int kDialogFrame = 4;
constexpr int kThickFrame = 4;
constexpr int kCaption = 20;  // the caption bar with the line beneath it
constexpr int kMenuBar = 18;
constexpr int kScrollBar = 17;
constexpr int kIcon = 32;
constexpr int kCursor = 32;
constexpr int kDoubleClickDistance = 4;
constexpr int kMinTrack = 100;

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a test for nonzero
// would give a merely bordered window a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The width of the frame around the window, caption and menu not counted.
int FrameWidth(DWORD style, DWORD exStyle) {
  // The first match wins, so a thick frame overrides the others. The dialog test wants WS_DLGFRAME
  // without WS_BORDER: a captioned window has both and falls through to the one-pixel border,
  // unless its extended style asks for the dialog frame.
  if (style & WS_THICKFRAME) return kThickFrame;
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME) return kDialogFrame;
  if (style & WS_BORDER) return kBorder;
  return 0;
}

// A part the window lacks keeps its zero rectangle, which IsEmpty recognizes. Painting and hit
// testing both use these rectangles, so what is drawn is also what is hit.
struct FrameParts {
  RECT caption{};       // window coordinates; empty without a caption
  RECT sysMenu{};
  RECT minimizeBox{};
  RECT maximizeBox{};
  RECT menuBar{};
  RECT vScroll{};
  RECT hScroll{};
  RECT sizeBox{};
};

// Right and bottom are exclusive. Inverted rectangles count as empty too: a window 6 wide with a
// frame of 4 gets a caption from 4 to 2.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

FrameParts PartsOf(const Window& window) {
  FrameParts parts;
  const int w = window.Width();
  const int frame = FrameWidth(window.style, window.exStyle);
  int top = frame;
  if (HasCaption(window.style)) {
    // The line beneath is left out of the rectangle. With a frame of 4 and a width of 200 the
    // caption is {4, 4, 196, 23}, the line is row 23, and what follows starts at 24.
    parts.caption = RECT{frame, frame, w - frame, frame + kCaption - kBorder};
    int left = parts.caption.left, right = parts.caption.right;
    // The boxes are squares as high as the bar, 19 pixels.
    const int box = parts.caption.bottom - parts.caption.top;
    if (window.style & WS_SYSMENU) parts.sysMenu = RECT{left, parts.caption.top, left + box, parts.caption.bottom};
    if (window.style & WS_MAXIMIZEBOX) {
      parts.maximizeBox = RECT{right - box, parts.caption.top, right, parts.caption.bottom};
      // Moves the edge so that the minimize box lands to the left: maximize takes 177 to 196 and
      // minimize 158 to 177. Without a maximize box, minimize takes the right end itself.
      right -= box;
    }
    if (window.style & WS_MINIMIZEBOX) parts.minimizeBox = RECT{right - box, parts.caption.top, right, parts.caption.bottom};
    top += kCaption;
  }
  // A child window gets no menu bar, whatever its menu field holds.
  if (!window.IsChild() && window.menu) parts.menuBar = RECT{frame, top, w - frame, top + kMenuBar};
  // The scroll bars are placed against the stored client rectangle, not the frame, so they stay
  // next to the client area wherever it lies.
  const RECT& c = window.client;
  if (window.style & WS_VSCROLL) parts.vScroll = RECT{c.right, c.top, c.right + kScrollBar, c.bottom};
  if (window.style & WS_HSCROLL) parts.hScroll = RECT{c.left, c.bottom, c.right, c.bottom + kScrollBar};
  if ((window.style & WS_VSCROLL) && (window.style & WS_HSCROLL))
    parts.sizeBox = RECT{c.right, c.bottom, c.right + kScrollBar, c.bottom + kScrollBar};
  return parts;
}

// Holds the window's DC for as long as it lives and gives it back in the destructor. It cannot be
// copied, because two copies would release the same DC.
class FramePainter {
 public:
  explicit FramePainter(HWND wnd) : wnd_(wnd), dc_(GetWindowDC(wnd)) {}
  ~FramePainter() { ReleaseDC(wnd_, dc_); }
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // System colour brushes belong to the system, so they are not deleted after use.
  void Fill(const RECT& r, int color) const { FillRect(dc_, &r, GetSysColorBrush(color)); }
  void Frame(const RECT& r, int color) const { FrameRect(dc_, &r, GetSysColorBrush(color)); }
  void HLine(int x0, int x1, int y, int color) const { Fill(RECT{x0, y, x1, y + 1}, color); }
  void VLine(int x, int y0, int y1, int color) const { Fill(RECT{x, y0, x + 1, y1}, color); }

  // A raised button face, as the caption boxes and scroll arrows have.
  void Button(const RECT& r) const {
    Fill(r, COLOR_BTNFACE);
    // The highlight stops one pixel short and the shadow runs the full length, so the top right
    // and bottom left corners are shadow.
    HLine(r.left, r.right - 1, r.top, COLOR_BTNHIGHLIGHT);
    VLine(r.left, r.top, r.bottom - 1, COLOR_BTNHIGHLIGHT);
    HLine(r.left, r.right, r.bottom - 1, COLOR_BTNSHADOW);
    VLine(r.right - 1, r.top, r.bottom, COLOR_BTNSHADOW);
  }

  // A solid triangle pointing up (dy -1) or down (dy 1), or left (dx -1) or right (dx 1).
  void Arrow(const RECT& r, int dx, int dy) const {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
      // Four lines of 7, 5, 3 and 1 pixels, stepping in the pointing direction. For down they lie
      // on rows cy - 2 to cy + 1, with the single pixel lowest.
      const int reach = 3 - i;
      if (dy != 0) HLine(cx - reach, cx + reach + 1, cy - dy * 2 + dy * i, COLOR_BTNTEXT);
      else VLine(cx - dx * 2 + dx * i, cy - reach, cy + reach + 1, COLOR_BTNTEXT);
    }
  }

  void Caption(const Window& window, const FrameParts& parts) const {
    Fill(parts.caption, window.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // This row lies just below the caption rectangle, in the pixel that kCaption reserves for it.
    HLine(parts.caption.left, parts.caption.right, parts.caption.bottom, COLOR_WINDOWFRAME);
    if (!IsEmpty(parts.sysMenu)) {
      Fill(parts.sysMenu, COLOR_BTNFACE);
      VLine(parts.sysMenu.right - 1, parts.sysMenu.top, parts.sysMenu.bottom, COLOR_WINDOWFRAME);
      const int y = (parts.sysMenu.top + parts.sysMenu.bottom) / 2;
      // A bar three pixels high. The right margin is 5 against 4 on the left because the box's
      // last column is the dividing line; a box from 4 to 23 gets a bar from 8 to 18.
      Fill(RECT{parts.sysMenu.left + 4, y - 1, parts.sysMenu.right - 5, y + 2}, COLOR_BTNTEXT);
    }
    if (!IsEmpty(parts.minimizeBox)) {
      Button(parts.minimizeBox);
      Arrow(parts.minimizeBox, 0, 1);
    }
    if (!IsEmpty(parts.maximizeBox)) {
      Button(parts.maximizeBox);
      Arrow(parts.maximizeBox, 0, -1);
    }
    RECT text = parts.caption;
    text.left = IsEmpty(parts.sysMenu) ? text.left : parts.sysMenu.right;
    // The title ends at the leftmost box, so minimize is asked before maximize, which lies to its
    // right.
    text.right = !IsEmpty(parts.minimizeBox) ? parts.minimizeBox.left
                 : !IsEmpty(parts.maximizeBox) ? parts.maximizeBox.left
                                               : text.right;
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, GetSysColor(window.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ old = SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    // DT_NOPREFIX draws an ampersand in the title as it is, instead of underlining the next
    // letter.
    DrawText(dc_, window.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The DC's own font goes back before the destructor releases the DC.
    SelectObject(dc_, old);
  }

  void MenuBar(const RECT& bar, HMENU menu) const { platform::menu::PaintMenuBar(dc_, bar, menu); }

  // Outer line, then the frame's band, then its inner line.
  void Border(const Window& window) const {
    const int w = window.Width(), h = window.Height();
    const int frame = FrameWidth(window.style, window.exStyle);
    if (frame == 0) return;
    Frame(RECT{0, 0, w, h}, COLOR_WINDOWFRAME);
    if (frame == kBorder) return;
    const int band = (window.style & WS_THICKFRAME) ? (window.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                                    : (window.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // One-pixel rings rather than a filled rectangle, so the inside of the window is not painted
    // over. With a frame of 4, ring 0 is the outer line, 1 and 2 are the band and 3 is the inner
    // line.
    for (int i = 1; i < frame - 1; ++i) Frame(RECT{i, i, w - i, h - i}, band);
    Frame(RECT{frame - 1, frame - 1, w - frame + 1, h - frame + 1}, COLOR_WINDOWFRAME);
  }

 private:
  HWND wnd_;
  HDC dc_;
};

}  // namespace

// Must take away the same widths that PartsOf lays out, or the parts and the client area would
// overlap. The result is in the coordinates of `windowRect`: a thick frame with caption and menu
// at {0, 0, 200, 100} leaves {4, 42, 196, 96}. `hasMenu` should be true just when PartsOf would
// make a menu bar.
RECT DefaultClientRect(DWORD style, DWORD exStyle, bool hasMenu, const RECT& windowRect) {
  const int frame = FrameWidth(style, exStyle);
  RECT client{windowRect.left + frame, windowRect.top + frame, windowRect.right - frame, windowRect.bottom - frame};
  if (HasCaption(style)) client.top += kCaption;
  if (hasMenu) client.top += kMenuBar;
  if (style & WS_VSCROLL) client.right -= kScrollBar;
  if (style & WS_HSCROLL) client.bottom -= kScrollBar;
  // A window smaller than its frame gets an empty client area instead of an inverted one.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

RECT MenuBarRect(const Window& window) { return PartsOf(window).menuBar; }

LRESULT DefaultHitTest(const Window& window, POINT screen) {
  const RECT outer = WindowRectOnScreen(window);
  // The parts and the client rectangle are measured from the window's top left corner, so the
  // screen point is moved there first.
  POINT p{screen.x - outer.left, screen.y - outer.top};
  if (!Contains(RECT{0, 0, window.Width(), window.Height()}, p)) return HTNOWHERE;
  if (Contains(window.client, p)) return HTCLIENT;
  const FrameParts parts = PartsOf(window);
  // The boxes lie inside the caption rectangle and have to be asked before it, or they would all
  // answer HTCAPTION.
  if (Contains(parts.sysMenu, p)) return HTSYSMENU;
  if (Contains(parts.minimizeBox, p)) return HTREDUCE;
  if (Contains(parts.maximizeBox, p)) return HTZOOM;
  if (Contains(parts.caption, p)) return HTCAPTION;
  if (Contains(parts.menuBar, p)) return HTMENU;
  if (Contains(parts.vScroll, p)) return HTVSCROLL;
  if (Contains(parts.hScroll, p)) return HTHSCROLL;
  if (Contains(parts.sizeBox, p)) return HTSIZE;
  if (!(window.style & WS_THICKFRAME)) return HTBORDER;
  // A corner reaches 20 pixels along each edge though the frame is only 4 thick, which makes it
  // easier to grab. In a window 200 wide, (10, 2) is the top left corner and (50, 2) is the top
  // edge.
  const int corner = kCaption;
  const bool left = p.x < kThickFrame, right = p.x >= window.Width() - kThickFrame;
  const bool top = p.y < kThickFrame, bottom = p.y >= window.Height() - kThickFrame;
  const bool nearLeft = p.x < corner, nearRight = p.x >= window.Width() - corner;
  const bool nearTop = p.y < corner, nearBottom = p.y >= window.Height() - corner;
  // Corners come before edges, since a corner point also lies on an edge.
  if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
  if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
  if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
  if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  // Points inside the thick frame that belong to no part end here, such as the middle of the line
  // beneath the caption.
  return HTBORDER;
}

void DrawFrame(const std::shared_ptr<Window>& window) {
  const FrameParts parts = PartsOf(*window);
  {
    // The inner scope releases the window DC before the scroll bars are drawn.
    FramePainter painter(window->handle);
    painter.Border(*window);
    if (!IsEmpty(parts.caption)) painter.Caption(*window, parts);
    if (!IsEmpty(parts.menuBar)) painter.MenuBar(parts.menuBar, window->menu);
    // The corner between the two scroll bars belongs to neither, so it is filled here.
    if (!IsEmpty(parts.sizeBox)) painter.Fill(parts.sizeBox, COLOR_BTNFACE);
  }
  // The scroll bars show their range and position: the standard controls draw them.
  platform::stdctl::DrawWindowScrollBars(window->handle);
}

}  // namespace platform::user

// Answers from the constants the layout uses, so sizes a program works out from these metrics
// match the frame drawn here. An index not listed gives 0.
int GetSystemMetrics(int index) {
  using namespace platform::user;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return Screen().ScreenSize().x;
    case SM_CYSCREEN: return Screen().ScreenSize().y;
    // The height left below a caption: a screen 480 high gives 460.
    case SM_CYFULLSCREEN: return Screen().ScreenSize().y - kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBar;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kThickFrame;
    case SM_CXICON:
    case SM_CYICON: return kIcon;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return kCursor;
    case SM_CYMENU: return kMenuBar;
    case SM_CXSIZE:
    // The side of a caption box, 19, as PartsOf makes it.
    case SM_CYSIZE: return kCaption - kBorder;
    case SM_CXMIN:
    case SM_CXMINTRACK:
    case SM_CYMIN:
    case SM_CYMINTRACK: return kMinTrack;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return kDoubleClickDistance;
    default: return 0;
  }
}
