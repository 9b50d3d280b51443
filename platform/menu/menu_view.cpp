// The plain look: items in the system font on the menu colour, the selected one inverted in
// the highlight colours, grayed ones in gray text, a tick before a checked item, accelerator
// text right-aligned in its own column, separators as a line.
#include "menu_view.h"

#include <win16/gdi.h>

#include <algorithm>

namespace platform::menu {

namespace {

// Item rectangles are the state that layout and drawing share: LayOutMenuBar and LayOutPopup write
// them into the menu's items, and painting and separator lines are placed by them, so layout has
// to come first. PaintMenuBar repeats the layout at each call, while a pop-up is laid out once in
// OpenPopupWindow, before its window exists. The pop-up window keeps just the menu handle, in its
// extra word, and finds the menu again at each WM_PAINT, so changed flags such as MF_HILITE show
// after RedrawPopupWindow.
constexpr int kBarPadding = 8;      // each side of a bar item's text
constexpr int kCheckColumn = 16;    // before a pop-up item's text
constexpr int kArrowColumn = 16;    // after it: the accelerator's gap or a sub-menu's arrow
// The least space between a label and its accelerator; items narrower than the column get more,
// because the accelerator is drawn from the right.
constexpr int kAcceleratorGap = 12;
constexpr char kPopupClass[] = "#MenuPopup";

struct TextParts {
  std::string label;
  std::string accelerator;  // after the tab
};

// Cuts at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the accelerator
// is empty, which both layout and drawing test for.
TextParts SplitText(const std::string& text) {
  const auto tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// DT_CALCRECT makes DrawText widen the rectangle instead of drawing. The result depends on the
// font already selected in hdc.
int TextWidth(HDC hdc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  DrawText(hdc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

// A DC with the system font for measuring, released at the end of the scope.
class MeasuringDC {
 public:
  // The same font as the painting code selects, so that measured widths fit the drawn text.
  MeasuringDC() : dc_(GetDC(0)) { old_ = SelectObject(dc_, GetStockObject(SYSTEM_FONT)); }
  ~MeasuringDC() {
    SelectObject(dc_, old_);
    ReleaseDC(0, dc_);
  }
  // A copy would release the same DC twice.
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void Fill(HDC hdc, const RECT& r, int color) { FillRect(hdc, &r, GetSysColorBrush(color)); }

// Two strokes of one-pixel columns, each two pixels high. With the column at left 0, top 0 and
// bottom 16, the short stroke goes down from x 4 to 6 and the long one up from x 7 to 11.
void DrawTick(HDC hdc, const RECT& column, int color) {
  const int x = column.left + 4, y = (column.top + column.bottom) / 2;
  for (int i = 0; i < 3; ++i) Fill(hdc, RECT{x + i, y + i - 1, x + i + 1, y + i + 1}, color);
  for (int i = 0; i < 5; ++i) Fill(hdc, RECT{x + 3 + i, y + 1 - i, x + 4 + i, y + 3 - i}, color);
}

// Four columns of 7, 5, 3 and 1 pixels around the middle make a triangle pointing right.
void DrawSubmenuArrow(HDC hdc, const RECT& column, int color) {
  const int x = column.left + 6, y = (column.top + column.bottom) / 2;
  for (int i = 0; i < 4; ++i) Fill(hdc, RECT{x + i, y - 3 + i, x + i + 1, y + 4 - i}, color);
}

void DrawItemText(HDC hdc, const Item& item, bool inPopup) {
  const bool selected = (item.flags & MF_HILITE) != 0;
  const int back = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
  // Disabled wins over selected: such an item keeps gray text even on the highlight background.
  const int fore = !item.IsEnabled() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  // Text is drawn transparently, so this fill is what removes the item's previous look.
  Fill(hdc, item.rect, back);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(fore));
  const TextParts parts = SplitText(item.text);
  RECT text = item.rect;
  if (!inPopup) {
    DrawText(hdc, parts.label.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  const RECT check{text.left, text.top, text.left + kCheckColumn, text.bottom};
  const RECT arrow{text.right - kArrowColumn, text.top, text.right, text.bottom};
  if (item.flags & MF_CHECKED) DrawTick(hdc, check, fore);
  if (item.IsPopup()) DrawSubmenuArrow(hdc, arrow, fore);
  // Takes off the two columns that LayOutPopup added to the width. Label and accelerator then
  // share one rectangle, drawn from opposite ends.
  text.left += kCheckColumn;
  text.right -= kArrowColumn;
  DrawText(hdc, parts.label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (!parts.accelerator.empty())
    DrawText(hdc, parts.accelerator.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void PaintPopup(HDC hdc, HMENU handle, const RECT& whole) {
  auto menu = FindMenu(handle);
  Fill(hdc, whole, COLOR_MENU);
  FrameRect(hdc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (!menu) return;
  for (const Item& item : menu->items) {
    if (item.IsSeparator()) {
      const int y = (item.rect.top + item.rect.bottom) / 2;
      Fill(hdc, RECT{item.rect.left, y, item.rect.right, y + 1}, COLOR_MENUTEXT);
    } else {
      DrawItemText(hdc, item, true);
    }
    // The line goes into the one-pixel gap that LayOutPopup leaves between columns, over the full
    // height of the window and not just that of the item.
    if (item.flags & MF_MENUBARBREAK)
      Fill(hdc, RECT{item.rect.left - 1, whole.top, item.rect.left, whole.bottom}, COLOR_MENUTEXT);
  }
}

LRESULT PopupWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(wnd, &ps);
      RECT whole;
      GetClientRect(wnd, &whole);
      HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
      PaintPopup(hdc, static_cast<HMENU>(GetWindowWord(wnd, 0)), whole);
      SelectObject(hdc, old);
      EndPaint(wnd, &ps);
      return 0;
    }
    // Claims the erasing as done, since PaintPopup fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

void RegisterPopupClass() {
  WNDCLASS wc{};
  if (GetClassInfo(0, kPopupClass, &wc)) return;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = PopupWindowProc;
  // Room for one word, the menu handle at offset 0.
  wc.cbWndExtra = 2;
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
}

}  // namespace

bool LayOutMenuBar(HMENU handle, const RECT& bar) {
  auto menu = FindMenu(handle);
  if (!menu) return false;
  MeasuringDC dc;
  int x = bar.left;
  for (Item& item : menu->items) {
    const int width = TextWidth(dc.get(), SplitText(item.text).label) + 2 * kBarPadding;
    // The bottom row is left out for the line that PaintMenuBar draws under the bar. With bar.left
    // 4 and a label 30 wide, the item runs from 4 to 50 and the next one starts at 50.
    item.rect = RECT{x, bar.top, x + width, bar.bottom - 1};
    x += width;
  }
  // The help item and those after it go to the right end.
  auto help = std::find_if(menu->items.begin(), menu->items.end(), [](const Item& i) { return i.flags & MF_HELP; });
  // With items ending at 200 in a bar that ends at 480, the help group moves right by 280. When
  // the items already fill the bar, nothing moves.
  if (help != menu->items.end() && x < bar.right) {
    const int shift = bar.right - x;
    for (auto it = help; it != menu->items.end(); ++it) {
      it->rect.left += shift;
      it->rect.right += shift;
    }
  }
  return true;
}

void PaintMenuBar(HDC hdc, const RECT& bar, HMENU handle) {
  Fill(hdc, bar, COLOR_MENU);
  Fill(hdc, RECT{bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
  // Background and line are already drawn, so a handle without a menu still gives an empty bar.
  if (!LayOutMenuBar(handle, bar)) return;
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  for (const Item& item : FindMenu(handle)->items) DrawItemText(hdc, item, false);
  SelectObject(hdc, old);
}

// One pixel on every side is kept for the frame. For a single column holding an item with label 30
// and accelerator 40, a separator and a short item, the width is 16 + 30 + 12 + 40 + 16 = 114 and
// the rows end at 1 + 16 + 8 + 16 = 41, so the answer is 116 by 42.
POINT LayOutPopup(HMENU handle) {
  auto menu = FindMenu(handle);
  if (!menu) return POINT{0, 0};
  MeasuringDC dc;
  // Columns start at MF_MENUBREAK / MF_MENUBARBREAK; each is as wide as its widest item.
  std::vector<std::pair<std::size_t, std::size_t>> columns{{0, 0}};
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    // A break flag on the first item is passed over, as it would leave an empty column before it.
    if (i > 0 && (menu->items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) columns.push_back({i, i});
    columns.back().second = i + 1;
  }
  int x = 1, height = 0;
  for (auto [first, last] : columns) {
    int width = 0;
    for (std::size_t i = first; i < last; ++i) {
      const TextParts parts = SplitText(menu->items[i].text);
      const int accelerator = parts.accelerator.empty() ? 0 : kAcceleratorGap + TextWidth(dc.get(), parts.accelerator);
      width = std::max(width, kCheckColumn + TextWidth(dc.get(), parts.label) + accelerator + kArrowColumn);
    }
    int y = 1;
    for (std::size_t i = first; i < last; ++i) {
      Item& item = menu->items[i];
      const int h = item.IsSeparator() ? kSeparatorHeight : kPopupItemHeight;
      item.rect = RECT{x, y, x + width, y + h};
      y += h;
    }
    height = std::max(height, y);
    x += width + 1;
  }
  return POINT{x, height + 1};
}

HWND OpenPopupWindow(HMENU menu, POINT screen, HWND owner) {
  RegisterPopupClass();
  const POINT size = LayOutPopup(menu);
  const POINT limit{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Moves the pop-up back onto the screen: 116 wide at x 600 on a 640 screen opens at 524. The
  // outer max lets the left and top edges win when the pop-up is larger than the screen.
  const int x = std::max(0, std::min(screen.x, limit.x - size.x));
  const int y = std::max(0, std::min(screen.y, limit.y - size.y));
  HWND popup = CreateWindow(kPopupClass, "", WS_POPUP, x, y, size.x, size.y, owner, 0, 0, nullptr);
  if (!popup) return 0;
  // Must precede showing: the first WM_PAINT reads the handle from here.
  SetWindowWord(popup, 0, menu);
  SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(popup);
  return popup;
}

void RedrawPopupWindow(HWND popup) {
  InvalidateRect(popup, nullptr, FALSE);
  UpdateWindow(popup);
}

}  // namespace platform::menu
