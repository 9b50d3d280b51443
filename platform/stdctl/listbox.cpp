// The LISTBOX class: items with their data, single, multiple and extended selection, sorting,
// tab stops, columns, owner drawing, the host directory listing.
#include "listbox.h"

#include "control.h"
#include "kernel/host_path.h"

#include <win16/keys.h>
#include <win16/resource.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace platform::stdctl {

namespace {

// Keeps the items and selection of each list box window in a ListState and answers its messages
// from it. ListBoxProc hands a message to Message, which deals with window, mouse and key input
// and passes the LB_ range down LayoutMessage, ItemMessage and SelectionMessage in turn. User
// input ends in Pick, which changes the selection, scrolls, redraws and then notifies the parent.
// Changes to items or layout go through UpdateScrollBar and Redraw, so the bar and the picture
// follow the state. ListDirectory fills a list by sending it LB_ADDSTRING, so directory entries
// take the same path as a program's own strings.
constexpr int kDefaultTabStop = 32;  // dialog units

struct Item {
  std::string text;
  DWORD data = 0;
  // Read in multiple and extended lists; a single selection list goes by ListState::current
  // instead.
  bool selected = false;
};

struct ListState {
  std::vector<Item> items;
  // -1 while nothing is selected.
  int current = -1;  // the single selection
  int caret = 0;     // the item with the focus rectangle
  int anchor = 0;    // where an extended selection began
  // Index of the first item shown; item rectangles and hit tests count from it.
  int top = 0;
  // 0 means not measured yet: ItemHeight fills it on first use, and a new font sets it back to 0.
  int itemHeight = 0;
  // In pixels; 0 makes ColumnWidth use half the client width.
  int columnWidth = 0;
  int horizontalExtent = 0;
  std::vector<int> tabStops;  // dialog units
  bool focus = false;
  bool tracking = false;
  bool hadScrollBar = false;
  HFONT font = 0;
};

StateTable<ListState>& Lists() {
  // Made on first use and not deleted, so it stays usable whatever order static objects are
  // destroyed in at exit.
  static auto* table = new StateTable<ListState>;
  return *table;
}

DWORD StyleOf(HWND wnd) { return ControlStyle(wnd); }
bool IsMulti(HWND wnd) { return (StyleOf(wnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool IsOwnerDrawn(HWND wnd) { return (StyleOf(wnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS stores just the caller's 32-bit value, so text
// searches and sorting depend on this test.
bool HasStrings(HWND wnd) { return !IsOwnerDrawn(wnd) || (StyleOf(wnd) & LBS_HASSTRINGS); }
bool IsMultiColumn(HWND wnd) { return (StyleOf(wnd) & LBS_MULTICOLUMN) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, int index) { return index >= 0 && index < Count(s); }

int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which letters above 127 can
    // be.
    const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  // When one text begins the other, the shorter sorts first: "ab" against "abc" gives -1.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// ---- Layout ----------------------------------------------------------------------------------

int ItemHeight(HWND wnd, ListState& s) {
  if (s.itemHeight) return s.itemHeight;
  const HDC dc = GetDC(wnd);
  {
    FontInDc font(dc, s.font);
    // Stored before the parent is asked, so a message it sends back while measuring finds a height
    // and does not measure again.
    s.itemHeight = LineHeight(dc);
  }
  ReleaseDC(wnd, dc);
  if (IsOwnerDrawn(wnd)) {
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(wnd)), 0, 0,
                              static_cast<UINT>(s.itemHeight), 0};
    SendMessage(GetParent(wnd), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    // A reply of 0 keeps the line height of the font; Rows and ItemAt divide by this value.
    if (measure.itemHeight) s.itemHeight = measure.itemHeight;
  }
  return s.itemHeight;
}

int Rows(HWND wnd, ListState& s) {
  RECT client;
  GetClientRect(wnd, &client);
  // At least one row, even in a window lower than one item, because the column arithmetic divides
  // by the row count.
  return std::max(1, (client.bottom - client.top) / ItemHeight(wnd, s));
}

int ColumnWidth(HWND wnd, const ListState& s) {
  if (s.columnWidth) return s.columnWidth;
  RECT client;
  GetClientRect(wnd, &client);
  return std::max(1, (client.right - client.left) / 2);
}

// How many items show at once.
int PageSize(HWND wnd, ListState& s) {
  if (!IsMultiColumn(wnd)) return Rows(wnd, s);
  RECT client;
  GetClientRect(wnd, &client);
  return Rows(wnd, s) * std::max(1, (client.right - client.left) / ColumnWidth(wnd, s));
}

RECT ItemRect(HWND wnd, ListState& s, int index) {
  RECT client;
  GetClientRect(wnd, &client);
  const int height = ItemHeight(wnd, s), rows = Rows(wnd, s);
  if (IsMultiColumn(wnd)) {
    // Items run down a column before the next one begins. With 4 rows and top 4, item 10 is 6
    // places on: column 6 / 4 = 1, row 6 - 4 = 2.
    const int column = (index - s.top) / rows - (index < s.top ? 1 : 0), row = (index - s.top) - column * rows;
    const int width = ColumnWidth(wnd, s);
    return RECT{column * width, row * height, (column + 1) * width, (row + 1) * height};
  }
  const int y = (index - s.top) * height;
  return RECT{client.left, y, client.right, y + height};
}

int ItemAt(HWND wnd, ListState& s, POINT p) {
  const int height = ItemHeight(wnd, s);
  // Points above the client area count as the first row, and the clamp below turns points past the
  // last item into that item. An empty list gives 0, which is no valid index, so callers test for
  // items first.
  int index = s.top + std::max(0, p.y) / height;
  // With 5 rows, columns 60 wide, items 16 high and top 0, the point (130, 40) is column 2, row 2,
  // so item 2 * 5 + 2 = 12.
  if (IsMultiColumn(wnd)) index = s.top + (std::max(0, p.x) / ColumnWidth(wnd, s)) * Rows(wnd, s) + std::max(0, p.y) / height;
  return std::clamp(index, 0, std::max(0, Count(s) - 1));
}

void UpdateScrollBar(HWND wnd, ListState& s) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
  const int bar = IsMultiColumn(wnd) ? SB_HORZ : SB_VERT;
  // A bar taken away for want of items counts as there: it comes back when they do.
  if (!(style & (WS_VSCROLL | WS_HSCROLL)) && !s.hadScrollBar) return;
  s.hadScrollBar = true;
  const int rows = Rows(wnd, s);
  // A multi-column bar counts columns, not items. 25 items in 5 rows fill 5 columns; with a page
  // of 15, 3 of them show, so the last position is 4 - 3 + 1 = 2.
  const int last = IsMultiColumn(wnd) ? std::max(0, (Count(s) - 1) / rows - (PageSize(wnd, s) / rows) + 1)
                                      : std::max(0, Count(s) - rows);
  // The range is set without drawing and the position then draws the bar, so it is painted once
  // with both values in place.
  SetScrollRange(wnd, bar, 0, last, FALSE);
  SetScrollPos(wnd, bar, IsMultiColumn(wnd) ? s.top / rows : s.top, TRUE);
}

// ---- Drawing ---------------------------------------------------------------------------------

// Text with tabs expanded to the tab stops (dialog units of the font).
void DrawTabbed(HWND wnd, HDC dc, const ListState& s, const std::string& text, const RECT& r) {
  if (!(StyleOf(wnd) & LBS_USETABSTOPS) || text.find('\t') == std::string::npos) {
    TextOut(dc, r.left + 2, r.top, text.c_str(), static_cast<int>(text.size()));
    return;
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // Gives the pixel offset of stop n, a dialog unit being a quarter of the average character
  // width. Several stops are used as listed, with -1 after the last; a single one repeats at its
  // multiples. With no stops and an average width of 8, the stops fall at 64, 128, 192 and so on.
  const auto stopPixels = [&](std::size_t n) {
    if (s.tabStops.size() > 1) return n < s.tabStops.size() ? s.tabStops[n] * tm.tmAveCharWidth / 4 : -1;
    const int every = s.tabStops.empty() ? kDefaultTabStop : s.tabStops[0];
    return static_cast<int>(n + 1) * every * tm.tmAveCharWidth / 4;
  };
  int x = r.left + 2;
  std::size_t start = 0, tab = 0;
  for (;;) {
    const std::size_t end = text.find('\t', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    TextOut(dc, x, r.top, piece.c_str(), static_cast<int>(piece.size()));
    if (end == std::string::npos) break;
    const int after = x + LOWORD(GetTextExtent(dc, piece.c_str(), static_cast<int>(piece.size())));
    // Stops the text has already reached are passed over: with stops at 64 and 128, a piece ending
    // at 70 continues at 128. Once the listed stops run out, the next piece follows with no gap.
    int stop = stopPixels(tab++);
    while (stop >= 0 && r.left + 2 + stop <= after) stop = stopPixels(tab++);
    x = stop < 0 ? after : r.left + 2 + stop;
    start = end + 1;
  }
}

bool IsSelected(const ListState& s, int index, HWND wnd) {
  return IsMulti(wnd) ? s.items[index].selected : index == s.current;
}

void DrawItem(HWND wnd, HDC dc, ListState& s, int index, HBRUSH background) {
  const RECT r = ItemRect(wnd, s, index);
  const bool selected = IsSelected(s, index, wnd);
  const bool focused = s.focus && index == s.caret;
  if (IsOwnerDrawn(wnd)) {
    DRAWITEMSTRUCT item{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(wnd)), static_cast<UINT>(index), ODA_DRAWENTIRE,
                        static_cast<UINT>((selected ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u)), wnd, dc, r, s.items[index].data};
    // The parent draws the whole item, selection and focus included, from the state flags, so none
    // of the drawing below applies.
    SendMessage(GetParent(wnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    return;
  }
  FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
  const COLORREF text = GetTextColor(dc);
  if (selected) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkMode(dc, TRANSPARENT);
  DrawTabbed(wnd, dc, s, s.items[index].text, r);
  // The device context is shared by all items of one paint, so the highlight colour must not carry
  // over to the next.
  SetTextColor(dc, text);
  if (focused) DrawFocusFrame(dc, r);
}

void Paint(HWND wnd, HDC dc) {
  ListState* s = Lists().Find(wnd);
  if (!s) return;
  FontInDc font(dc, s->font);
  const HBRUSH background = FillBackground(wnd, dc, CTLCOLOR_LISTBOX);
  // Goes one column's worth of items past the whole page, so that rows or columns cut off by the
  // window edge are drawn as well.
  const int last = std::min(Count(*s), s->top + PageSize(wnd, *s) + Rows(wnd, *s));
  for (int i = s->top; i < last; ++i) DrawItem(wnd, dc, *s, i, background);
}

void Redraw(HWND wnd) {
  // Changes made while LBS_NOREDRAW is set alter the state alone; WM_SETREDRAW invalidates the
  // window when drawing is turned on again.
  if (StyleOf(wnd) & LBS_NOREDRAW) return;
  PaintNow(wnd, [](HWND w, HDC dc) { Paint(w, dc); });
}

// ---- Contents ----------------------------------------------------------------------------------

Item ItemFrom(HWND wnd, LPARAM lParam) {
  Item item;
  if (HasStrings(wnd)) {
    const auto* text = reinterpret_cast<LPCSTR>(lParam);
    item.text = text ? text : "";
  } else {
    item.data = static_cast<DWORD>(lParam);
  }
  return item;
}

void Inserted(HWND wnd, ListState& s, int at) {
  // Keeps the selection on the same item: with item 3 selected, an insertion at 1 makes it 4. No
  // selection, -1, stays as it is because `at` is not negative.
  if (s.current >= at) ++s.current;
  UpdateScrollBar(wnd, s);
  Redraw(wnd);
}

LRESULT Insert(HWND wnd, ListState& s, int at, Item item) {
  // -1 or an index past the end appends, and the index returned is the one really used.
  if (at < 0 || at > Count(s)) at = Count(s);
  s.items.insert(s.items.begin() + at, std::move(item));
  Inserted(wnd, s, at);
  return at;
}

LRESULT Add(HWND wnd, ListState& s, LPARAM lParam) {
  Item item = ItemFrom(wnd, lParam);
  int at = Count(s);
  if ((StyleOf(wnd) & LBS_SORT) && HasStrings(wnd)) {
    // The binary search relies on the items already being in order. Equal texts go behind those
    // present: adding "pear" to "apple", "Pear" gives index 2.
    auto place = std::upper_bound(s.items.begin(), s.items.end(), item,
                                  [](const Item& a, const Item& b) { return CompareNoCase(a.text, b.text) < 0; });
    at = static_cast<int>(place - s.items.begin());
  }
  return Insert(wnd, s, at, std::move(item));
}

LRESULT Delete(HWND wnd, ListState& s, int index) {
  if (!Valid(s, index)) return LB_ERR;
  s.items.erase(s.items.begin() + index);
  // Deleting the selected item leaves nothing selected; deleting one before it moves the index
  // down by one.
  if (s.current == index) s.current = -1;
  else if (s.current > index) --s.current;
  // After the last item goes, caret and top would point past the end; in an emptied list both
  // become 0.
  s.caret = std::clamp(s.caret, 0, std::max(0, Count(s) - 1));
  s.top = std::clamp(s.top, 0, std::max(0, Count(s) - 1));
  UpdateScrollBar(wnd, s);
  Redraw(wnd);
  return Count(s);
}

void Reset(HWND wnd, ListState& s) {
  s.items.clear();
  s.current = -1;
  s.caret = s.anchor = s.top = 0;
  UpdateScrollBar(wnd, s);
  Redraw(wnd);
}

// The first item after `after` (wrapping round) whose text starts with (or is) `text`.
LRESULT Find(const ListState& s, int after, LPCSTR text, bool exact) {
  if (!text || s.items.empty()) return LB_ERR;
  const std::string wanted = text;
  // An index that is not valid, such as -1, starts the search at item 0.
  const int start = Valid(s, after) ? after + 1 : 0;
  for (int n = 0; n < Count(s); ++n) {
    // With 5 items and `after` 3 the order is 4, 0, 1, 2, 3, so the starting item is tried last
    // and is found when it is the sole match.
    const int i = (start + n) % Count(s);
    const std::string& t = s.items[i].text;
    if (exact ? CompareNoCase(t, wanted) == 0 : StartsWithNoCase(t, wanted)) return i;
  }
  return LB_ERR;
}

// ---- Selection -------------------------------------------------------------------------------

void ShowItem(HWND wnd, ListState& s, int index) {
  // Scrolls no further than needed. With a page of 5, showing item 12 from above puts top at 8. In
  // columns top moves by whole columns: with 5 rows and a page of 15, item 17 gives (3 + 1) * 5 -
  // 15 = 5.
  const int page = PageSize(wnd, s), rows = Rows(wnd, s);
  if (index < s.top) s.top = IsMultiColumn(wnd) ? index / rows * rows : index;
  else if (index >= s.top + page) s.top = IsMultiColumn(wnd) ? (index / rows + 1) * rows - page : index - page + 1;
  s.top = std::max(0, s.top);
  UpdateScrollBar(wnd, s);
}

void SelectRange(ListState& s, int from, int to, bool on) {
  // The range may be given from either end, as the anchor can lie above or below the picked item.
  // On an empty list, 0 to -1 becomes -1 to 0 and the count check ends the loop at once.
  if (from > to) std::swap(from, to);
  for (int i = std::max(0, from); i <= to && i < Count(s); ++i) s.items[i].selected = on;
}

void NotifyIf(HWND wnd, WORD code) {
  if (StyleOf(wnd) & LBS_NOTIFY) Notify(wnd, code);
}

enum class How { Only, Toggle, Extend };

// The user picked `index`: single selection moves to it; multiple toggles it; extended makes it
// the only one, toggles it (Ctrl) or reaches to it from the anchor (Shift).
void Pick(HWND wnd, ListState& s, int index, How how) {
  if (!Valid(s, index)) return;
  s.caret = index;
  const DWORD style = StyleOf(wnd);
  // Tested before LBS_EXTENDEDSEL, so multiple selection wins when both styles are set.
  if (style & LBS_MULTIPLESEL) {
    if (how != How::Extend) s.items[index].selected = !s.items[index].selected;
  } else if (style & LBS_EXTENDEDSEL) {
    if (how == How::Extend) {
      // The anchor is left alone here, so further Shift picks turn about it: from anchor 2,
      // reaching to 5 selects 2 to 5, and then reaching to 1 selects 1 to 2.
      SelectRange(s, 0, Count(s) - 1, false);
      SelectRange(s, s.anchor, index, true);
    } else if (how == How::Toggle) {
      s.items[index].selected = !s.items[index].selected;
      s.anchor = index;
    } else {
      SelectRange(s, 0, Count(s) - 1, false);
      s.items[index].selected = true;
      s.anchor = index;
    }
  } else {
    s.current = index;
  }
  ShowItem(wnd, s, index);
  Redraw(wnd);
  // Sent last, so a parent that asks for the selection while handling it gets the new one.
  NotifyIf(wnd, LBN_SELCHANGE);
}

// Shift wins when both keys are down.
How HowFromKeys(bool shift, bool ctrl) { return shift ? How::Extend : ctrl ? How::Toggle : How::Only; }

// Returns where a key leads, possibly outside the list, for KeyDown to clamp; nullopt means the
// key does not move. Left and right step a whole column in a multi-column list and one item
// otherwise.
std::optional<int> KeyTarget(HWND wnd, ListState& s, WPARAM vk) {
  const int page = PageSize(wnd, s), rows = IsMultiColumn(wnd) ? Rows(wnd, s) : 1;
  const int from = IsMulti(wnd) ? s.caret : std::max(s.current, 0);
  switch (vk) {
    case VK_UP: return from - 1;
    // With nothing selected `from` is already 0, so adding 1 would skip the first item.
    case VK_DOWN: return s.current < 0 && !IsMulti(wnd) ? 0 : from + 1;
    case VK_LEFT: return from - rows;
    case VK_RIGHT: return from + rows;
    // A page step is one short of the page, so one item stays in view: with a page of 10, paging
    // down from 4 leads to 13. It is at least 1, so a one-item page still moves.
    case VK_PRIOR: return from - std::max(1, page - 1);
    case VK_NEXT: return from + std::max(1, page - 1);
    case VK_HOME: return 0;
    case VK_END: return Count(s) - 1;
    default: return std::nullopt;
  }
}

void KeyDown(HWND wnd, ListState& s, WPARAM vk) {
  // Must come first: the clamp below needs an upper bound that is not under 0.
  if (s.items.empty()) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // In an extended list the space bar counts as if Ctrl were held: it toggles the caret item, or
  // with Shift selects from the anchor to it.
  if (vk == VK_SPACE && IsMulti(wnd)) return Pick(wnd, s, s.caret, (StyleOf(wnd) & LBS_MULTIPLESEL) ? How::Toggle : HowFromKeys(shift, true));
  auto target = KeyTarget(wnd, s, vk);
  if (!target) return;
  const int index = std::clamp(*target, 0, Count(s) - 1);
  if (StyleOf(wnd) & LBS_MULTIPLESEL) {  // the caret moves, the selection stays
    s.caret = index;
    ShowItem(wnd, s, index);
    return Redraw(wnd);
  }
  // Ctrl with a movement key moves the caret alone, so that the space bar can then toggle a
  // distant item without dropping the others.
  if ((StyleOf(wnd) & LBS_EXTENDEDSEL) && ctrl && !shift) {
    s.caret = index;
    ShowItem(wnd, s, index);
    return Redraw(wnd);
  }
  Pick(wnd, s, index, shift ? How::Extend : How::Only);
}

// A letter goes to the next item starting with it.
void Char(HWND wnd, ListState& s, WPARAM ch) {
  // Spaces and control characters also arrive as WM_CHAR; they are no search letters, and KeyDown
  // has its own use for the space bar.
  if (ch <= ' ' || !HasStrings(wnd)) return;
  const char letter[2] = {static_cast<char>(ch), 0};
  // The search begins after the present item, so typing the same letter again steps through the
  // items that start with it.
  const LRESULT found = Find(s, IsMulti(wnd) ? s.caret : s.current, letter, false);
  if (found != LB_ERR) Pick(wnd, s, static_cast<int>(found), How::Only);
}

void Scroll(HWND wnd, ListState& s, WPARAM code, int thumb) {
  // `rows` is the scrolling step: one column's worth of items in a multi-column list, a single
  // item otherwise.
  const int page = PageSize(wnd, s), rows = IsMultiColumn(wnd) ? Rows(wnd, s) : 1;
  const int last = std::max(0, Count(s) - (IsMultiColumn(wnd) ? page : Rows(wnd, s)));
  int top = s.top;
  switch (code) {
    case SB_LINEUP: top -= rows; break;
    case SB_LINEDOWN: top += rows; break;
    case SB_PAGEUP: top -= std::max(rows, page - rows); break;
    case SB_PAGEDOWN: top += std::max(rows, page - rows); break;
    case SB_THUMBTRACK:
    // The bar's position counts columns in a multi-column list, as UpdateScrollBar sets it, so it
    // is turned back into an item index.
    case SB_THUMBPOSITION: top = thumb * rows; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = last; break;
    // Other codes, such as the end of scrolling, change nothing and need no redraw.
    default: return;
  }
  s.top = std::clamp(top, 0, IsMultiColumn(wnd) ? std::max(0, (Count(s) - 1) / rows * rows) : last);
  UpdateScrollBar(wnd, s);
  Redraw(wnd);
}

// ---- The messages ----------------------------------------------------------------------------

LRESULT SelectionMessage(HWND wnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cast to 16 bits with a sign turns 0xFFFF back into the -1 that callers pass for no item.
  const int index = static_cast<std::int16_t>(wParam);
  switch (message) {
    // An index out of range clears the selection just as -1 does. No LBN_SELCHANGE goes out, since
    // that is sent from Pick, for choices of the user.
    case LB_SETCURSEL:
      if (IsMulti(wnd)) return LB_ERR;
      s.current = Valid(s, index) ? index : -1;
      if (s.current >= 0) s.caret = s.current, ShowItem(wnd, s, s.current);
      Redraw(wnd);
      return s.current >= 0 || index == -1 ? s.current : LB_ERR;
    case LB_GETCURSEL: return IsMulti(wnd) ? s.caret : s.current;
    case LB_SETSEL: {
      // Here the item is in lParam and wParam says on or off; item -1 stands for the whole list.
      const int item = static_cast<std::int16_t>(LOWORD(lParam));
      if (!IsMulti(wnd) || (item != -1 && !Valid(s, item))) return LB_ERR;
      if (item == -1) SelectRange(s, 0, Count(s) - 1, wParam != 0);
      else s.items[item].selected = wParam != 0, s.caret = item;
      Redraw(wnd);
      return LB_OKAY;
    }
    case LB_GETSEL: return Valid(s, index) ? (IsSelected(s, index, wnd) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
      if (!IsMulti(wnd)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!IsMulti(wnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Writes at most wParam indexes, in ascending order, and returns how many it wrote; a null
      // buffer gives 0.
      for (int i = 0; i < Count(s) && n < static_cast<int>(wParam) && out; ++i)
        if (s.items[i].selected) out[n++] = i;
      return n;
    }
    case LB_SELECTSTRING: {
      const LRESULT found = Find(s, index, reinterpret_cast<LPCSTR>(lParam), false);
      if (found == LB_ERR) return LB_ERR;
      if (IsMulti(wnd)) s.items[found].selected = true, s.caret = static_cast<int>(found);
      else s.current = static_cast<int>(found);
      ShowItem(wnd, s, static_cast<int>(found));
      Redraw(wnd);
      return found;
    }
    case LB_SETCARETINDEX:
      if (!Valid(s, index)) return LB_ERR;
      s.caret = index;
      ShowItem(wnd, s, index);
      Redraw(wnd);
      return LB_OKAY;
    case LB_GETCARETINDEX: return s.caret;
    default: return LB_ERR;
  }
}

LRESULT ItemMessage(HWND wnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<std::int16_t>(wParam);
  switch (message) {
    case LB_ADDSTRING: return Add(wnd, s, lParam);
    case LB_INSERTSTRING: return Insert(wnd, s, index, ItemFrom(wnd, lParam));
    case LB_DELETESTRING: return Delete(wnd, s, index);
    case LB_RESETCONTENT: Reset(wnd, s); return LB_OKAY;
    case LB_GETCOUNT: return Count(s);
    case LB_GETTEXT: {
      if (!Valid(s, index) || !lParam) return LB_ERR;
      if (!HasStrings(wnd)) {
        std::memcpy(reinterpret_cast<void*>(lParam), &s.items[index].data, sizeof(DWORD));
        return sizeof(DWORD);
      }
      const std::string& text = s.items[index].text;
      // Copies the terminating zero too, so the buffer needs one byte more than the length
      // returned here and by LB_GETTEXTLEN.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
      return Valid(s, index) ? static_cast<LRESULT>(HasStrings(wnd) ? s.items[index].text.size() : sizeof(DWORD)) : LB_ERR;
    case LB_FINDSTRING: return Find(s, index, reinterpret_cast<LPCSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return Find(s, index, reinterpret_cast<LPCSTR>(lParam), true);
    case LB_GETITEMDATA: return Valid(s, index) ? static_cast<LRESULT>(s.items[index].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, index)) return LB_ERR;
      s.items[index].data = static_cast<DWORD>(lParam);
      return LB_OKAY;
    // The listing sends LB_ADDSTRING back to this window, so the message procedure is entered
    // again before this returns.
    case LB_DIR: return ListDirectory(wnd, static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam));
    default: return SelectionMessage(wnd, s, message, wParam, lParam);
  }
}

LRESULT LayoutMessage(HWND wnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<std::int16_t>(wParam);
  switch (message) {
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      if (!Valid(s, index)) return LB_ERR;
      s.top = index;
      UpdateScrollBar(wnd, s);
      Redraw(wnd);
      return LB_OKAY;
    case LB_SETTABSTOPS: {
      const auto* stops = reinterpret_cast<const int*>(lParam);
      // A null pointer or a count of 0 empties the stops, which brings back the default spacing.
      s.tabStops.assign(stops ? stops : nullptr, stops ? stops + wParam : nullptr);
      Redraw(wnd);
      return TRUE;
    }
    case LB_SETCOLUMNWIDTH: s.columnWidth = wParam; Redraw(wnd); return LB_OKAY;
    case LB_GETHORIZONTALEXTENT: return s.horizontalExtent;
    case LB_SETHORIZONTALEXTENT: s.horizontalExtent = wParam; return LB_OKAY;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !Valid(s, index)) return LB_ERR;
      *rect = ItemRect(wnd, s, index);
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return ItemHeight(wnd, s);
    case LB_SETITEMHEIGHT:
      // 0 is refused because it would mean not measured, and the next use would replace it.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s.itemHeight = LOWORD(lParam);
      UpdateScrollBar(wnd, s);
      Redraw(wnd);
      return LB_OKAY;
    default: return ItemMessage(wnd, s, message, wParam, lParam);
  }
}

void Focus(HWND wnd, ListState& s, bool gained) {
  s.focus = gained;
  Redraw(wnd);
  NotifyIf(wnd, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void MouseDown(HWND wnd, ListState& s, WPARAM keys, LPARAM lParam, bool twice) {
  // Comes before the test for items, so an empty list can take the focus too.
  SetFocus(wnd);
  if (s.items.empty()) return;
  const int index = ItemAt(wnd, s, MAKEPOINT(lParam));
  // The first click has already picked the item, so the second just reports. In a multiple
  // selection list it goes on to Pick and toggles again.
  if (twice && !(StyleOf(wnd) & LBS_MULTIPLESEL)) {
    NotifyIf(wnd, LBN_DBLCLK);
    return;
  }
  Pick(wnd, s, index, HowFromKeys((keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0));
  if (!IsMulti(wnd)) {
    s.tracking = true;
    // With the capture held, moves and the button release reach the list even outside its window.
    SetCapture(wnd);
  }
}

LRESULT Message(HWND wnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintMessage(wnd, [](HWND w, HDC dc) { Paint(w, dc); }); return 0;
    // Reports the background as erased because painting fills it, which avoids a flash between the
    // two.
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: Focus(wnd, s, true); return 0;
    case WM_KILLFOCUS: Focus(wnd, s, false); return 0;
    case WM_LBUTTONDOWN: MouseDown(wnd, s, wParam, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(wnd, s, wParam, lParam, true); return 0;
    case WM_MOUSEMOVE:
      if (s.tracking && !s.items.empty()) {
        const int index = ItemAt(wnd, s, MAKEPOINT(lParam));
        // Picks only on a change of item, so small moves within one do not send repeated
        // notifications.
        if (index != s.current) Pick(wnd, s, index, How::Only);
      }
      return 0;
    case WM_LBUTTONUP:
      // The capture may have gone to another window in the meantime, and that one must keep it.
      if (s.tracking && GetCapture() == wnd) ReleaseCapture();
      s.tracking = false;
      return 0;
    case WM_KEYDOWN: KeyDown(wnd, s, wParam); return 0;
    case WM_CHAR: Char(wnd, s, wParam); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: Scroll(wnd, s, wParam, static_cast<std::int16_t>(LOWORD(lParam))); return 0;
    case WM_SIZE: UpdateScrollBar(wnd, s); return 0;
    case WM_SETREDRAW: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
      SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(wParam ? (style & ~LBS_NOREDRAW) : (style | LBS_NOREDRAW)));
      if (wParam) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    }
    case WM_SETFONT:
      s.font = static_cast<HFONT>(wParam);
      // Forces a new measurement, in which an owner-drawing parent is asked again.
      s.itemHeight = 0;
      if (lParam) Redraw(wnd);
      return 0;
    case WM_GETFONT: return s.font;
    default:
      // The list box messages form one unbroken range of numbers, so the two ends are enough to
      // tell them apart.
      if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return LayoutMessage(wnd, s, message, wParam, lParam);
      return DefWindowProc(wnd, message, wParam, lParam);
  }
}

// ---- The directory listing -------------------------------------------------------------------

bool Matches(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  std::size_t n = 0, p = 0, starN = std::string::npos, starP = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                                         std::tolower(static_cast<unsigned char>(name[n])))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p, starN = n;
    } else if (starN != std::string::npos) {
      p = starP, n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '.')) ++p;
  // Stars and dots left over count as matched, so "readme.*" accepts "readme"; anything else left
  // over means the name was too short.
  return p == pattern.size();
}

bool IsReadOnly(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  const auto perms = entry.status(error).permissions();
  return (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

}  // namespace

LRESULT ListDirectory(HWND wnd, UINT attributes, LPCSTR fileSpec) {
  const std::string pattern = fileSpec && *fileSpec ? fileSpec : "*.*";
  // Both kinds of slash split off the directory: "docs\\*.txt" gives "docs\\" and "*.txt", and a
  // bare pattern looks in the current directory.
  const std::size_t slash = pattern.find_last_of("\\/");
  const std::string directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  const std::filesystem::path dir = ResolveHostPath(directory);
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  if (error) return LB_ERR;
  std::vector<std::string> files, folders;
  for (const auto& entry : it) {
    const std::string entryName = entry.path().filename().string();
    if (entryName.empty() || entryName[0] == '.') continue;  // hidden on the host
    if (entry.is_directory(error)) {
      // Folders are listed whatever the name pattern says; it is applied to files alone.
      if (attributes & DDL_DIRECTORY) folders.push_back("[" + entryName + "]");
      continue;
    }
    // With DDL_EXCLUSIVE ordinary files are left out, and read-only ones stay if DDL_READONLY asks
    // for them.
    if ((attributes & DDL_EXCLUSIVE) && !((attributes & DDL_READONLY) && IsReadOnly(entry))) continue;
    if (Matches(entryName, name)) files.push_back(entryName);
  }
  // The path is resolved first, so a root reached through ".." or a link is recognised and gets no
  // parent entry.
  if ((attributes & DDL_DIRECTORY) && std::filesystem::weakly_canonical(dir, error) != dir.root_path())
    folders.push_back("[..]");
  // Stays LB_ERR when nothing is added; otherwise it ends as the reply to the last addition. Files
  // go in before folders, though a sorted list places them by text.
  LRESULT last = LB_ERR;
  for (const auto* group : {&files, &folders})
    for (const std::string& entry : *group)
      last = SendMessage(wnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  return last;
}

LRESULT ListBoxProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(Lists(), wnd, message, wParam, lParam, Message);
}

}  // namespace platform::stdctl
