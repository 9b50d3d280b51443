// An open menu runs its own message loop with the mouse captured by its owner: presses,
// drags and releases pick items by where they fall on the bar or an open pop-up; keys move
// through the items, open pop-ups and choose by mnemonic. The choice is posted to the owner
// as WM_COMMAND (WM_SYSCOMMAND for a system menu) once the menu has closed.
#include "menu_track.h"

#include "menu_model.h"
#include "menu_view.h"
#include "user/windowing.h"

#include <win16/keys.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <optional>

namespace platform::menu {

namespace {

struct Level {
  HMENU menu = 0;
  HWND window = 0;  // the pop-up's window; the owner for the bar
  int selected = -1;
};

struct Choice {
  UINT id;
  HWND target;
  UINT message;
};

struct Hit {
  std::size_t level;
  int position;  // -1: inside the level but on no item
};

bool IsNonClientMouse(UINT message) { return message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + 9; }

// Mouse messages that were routed before the menu took the capture come as non-client ones,
// with the screen point.
POINT ScreenPointOf(const MSG& msg) {
  if (IsNonClientMouse(msg.message)) return MAKEPOINT(msg.lParam);
  // With the mouse captured the point may lie left of or above the client area, so each half is
  // read as signed: 0xFFFE is -2, not 65534.
  POINT p{static_cast<std::int16_t>(LOWORD(msg.lParam)), static_cast<std::int16_t>(HIWORD(msg.lParam))};
  ClientToScreen(msg.hwnd, &p);
  return p;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// One object serves one opening of a menu. A Start call must succeed first, since it puts the
// first level on levels_; Run then handles messages until done_ is set, and its Finish takes
// everything down again.
class Tracker {
 public:
  Tracker(HWND owner, UINT buttons) : owner_(owner), rightButton_((buttons & TPM_RIGHTBUTTON) != 0) {}

  // The bar as the first level; `barOrigin` is the owner's top-left corner on the screen.
  bool StartWithBar(HMENU bar) {
    auto window = user::FindWindowRecord(owner_);
    if (!window || !FindMenu(bar)) return false;
    barRect_ = user::MenuBarRect(*window);
    LayOutMenuBar(bar, barRect_);
    const RECT outer = user::WindowRectOnScreen(*window);
    origin_ = POINT{outer.left, outer.top};
    SendMessage(owner_, WM_INITMENU, bar, 0);
    levels_.push_back(Level{bar, owner_, -1});
    hasBar_ = true;
    return true;
  }

  bool StartWithPopup(HMENU popup, POINT at, UINT align) {
    if (!FindMenu(popup)) return false;
    // Both messages go out before LayOutPopup measures the menu, so items the owner adds or
    // changes in answer are counted in its size.
    SendMessage(owner_, WM_INITMENU, popup, 0);
    PrepareSystemMenu(popup);
    SendMessage(owner_, WM_INITMENUPOPUP, popup, MAKELONG(0, IsSystem(popup) ? 1 : 0));
    const POINT size = LayOutPopup(popup);
    // `at` is moved left by the menu's width or half of it: for x 300 and a width of 120, centring
    // gives 240 and right alignment 180.
    if (align & TPM_CENTERALIGN) at.x -= size.x / 2;
    if (align & TPM_RIGHTALIGN) at.x -= size.x;
    levels_.push_back(Level{popup, OpenPopupWindow(popup, at, owner_), -1});
    return levels_.back().window != 0;
  }

  // The press that opened the menu has already left the queue, so it is handed in here before Run
  // starts reading.
  void PressAt(POINT screen) { OnPress(screen); }

  // Alt or F10 alone highlights the bar's first item; a mnemonic opens or chooses its item.
  // Answers false for a character that no item of the bar has as its mnemonic.
  bool StartByKey(char key) {
    if (key != 0) return OnCharacter(key);
    Select(0, NextSelectable(0, -1, 1));
    return true;
  }

  void Run() {
    SetCapture(owner_);
    while (!done_) {
      MSG msg;
      // Peeking leaves the message in place: WM_ENTERIDLE goes out only when nothing is waiting,
      // just before GetMessage blocks.
      if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE))
        SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, TopPopupWindow());
      // GetMessage has swallowed WM_QUIT here; posting it again lets the program's own loop end
      // too. Finish still runs after the break.
      if (!GetMessage(&msg, 0, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      Handle(msg);
    }
    Finish();
  }

 private:
  static bool IsSystem(HMENU menu) {
    auto m = FindMenu(menu);
    return m && m->system;
  }

  // A system menu offers what the window's state allows.
  static void PrepareSystemMenu(HMENU menu) {
    auto m = FindMenu(menu);
    if (!m || !m->system) return;
    const HWND wnd = m->systemOwner;
    const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
    // A maximized window, for instance, gets Restore, loses Move, Size and Maximize, and keeps
    // Minimize only with WS_MINIMIZEBOX. Close is left as it is.
    const bool sized = IsZoomed(wnd) || IsIconic(wnd);
    const auto allow = [&](UINT command, bool yes) { EnableMenuItem(menu, command, MF_BYCOMMAND | (yes ? MF_ENABLED : MF_GRAYED)); };
    allow(SC_RESTORE, sized);
    allow(SC_MOVE, !IsZoomed(wnd));
    allow(SC_SIZE, !sized && (style & WS_THICKFRAME));
    allow(SC_MINIMIZE, !IsIconic(wnd) && (style & WS_MINIMIZEBOX));
    allow(SC_MAXIMIZE, !IsZoomed(wnd) && (style & WS_MAXIMIZEBOX));
  }

  bool IsBar(std::size_t level) const { return hasBar_ && level == 0; }
  std::size_t Top() const { return levels_.size() - 1; }
  HWND TopPopupWindow() const { return IsBar(Top()) ? 0 : levels_.back().window; }

  // Null for -1 or a position out of range, which lets Select and Choose take -1 freely. The
  // pointer goes into the menu's vector and lasts only until items are added to it or removed.
  Item* ItemAt(std::size_t level, int position) const {
    auto menu = FindMenu(levels_[level].menu);
    if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) return nullptr;
    return &menu->items[static_cast<std::size_t>(position)];
  }

  int ItemCount(std::size_t level) const { return GetMenuItemCount(levels_[level].menu); }

  // The next item from `from` in steps of `step` that is not a separator; -1 for none.
  int NextSelectable(std::size_t level, int from, int step) const {
    const int count = ItemCount(level);
    if (count <= 0) return -1;
    for (int i = 1; i <= count; ++i) {
      // The second addition and modulo bring a negative remainder back into range: from 0 with
      // step -1 among 7 items, -1 becomes 6. The loop ends on `from` itself, so a lone selectable
      // item is found again. Grayed items count as selectable.
      const int position = ((from + step * i) % count + count) % count;
      if (!ItemAt(level, position)->IsSeparator()) return position;
    }
    return -1;
  }

  void Redraw(std::size_t level) const {
    if (IsBar(level)) DrawMenuBar(owner_);
    else RedrawPopupWindow(levels_[level].window);
  }

  // MF_HILITE is kept in the menu's own item, which outlives the pop-up window, so the old mark is
  // cleared before the new one is set. Position -1 only clears, and sends no WM_MENUSELECT.
  void Select(std::size_t level, int position) {
    Level& l = levels_[level];
    if (Item* old = ItemAt(level, l.selected)) old->flags &= ~MF_HILITE;
    l.selected = position;
    if (Item* item = ItemAt(level, position)) {
      item->flags |= MF_HILITE;
      const WPARAM id = item->id;
      SendMessage(owner_, WM_MENUSELECT, id, MAKELONG((item->flags & 0xFFFF) | (IsSystem(l.menu) ? MF_SYSMENU : 0), l.menu));
    }
    Redraw(level);
  }

  // Goes from the top down and leaves `level` itself open: with three levels, CloseAbove(0) closes
  // two. Deselecting first wipes the highlight from a menu that may be shown again later.
  void CloseAbove(std::size_t level) {
    while (levels_.size() > level + 1) {
      Select(Top(), -1);
      DestroyWindow(levels_.back().window);
      levels_.pop_back();
    }
  }

  // Opens the pop-up of the level's selected item, with its first item selected when asked.
  bool OpenSelected(std::size_t level, bool selectFirst) {
    Item* item = ItemAt(level, levels_[level].selected);
    if (!item || !item->IsPopup() || !item->IsEnabled()) return false;
    CloseAbove(level);
    const HMENU popup = static_cast<HMENU>(item->id);
    PrepareSystemMenu(popup);
    SendMessage(owner_, WM_INITMENUPOPUP, popup, MAKELONG(levels_[level].selected, IsSystem(popup) ? 1 : 0));
    POINT at;
    if (IsBar(level)) {
      at = POINT{origin_.x + item->rect.left, origin_.y + barRect_.bottom};
    } else {
      RECT outer;
      GetWindowRect(levels_[level].window, &outer);
      at = POINT{outer.left + item->rect.right, outer.top + item->rect.top - 1};
    }
    const HWND window = OpenPopupWindow(popup, at, owner_);
    if (!window) return false;
    levels_.push_back(Level{popup, window, -1});
    if (selectFirst) Select(Top(), NextSelectable(Top(), -1, 1));
    return true;
  }

  std::optional<Hit> HitAt(POINT screen) const {
    // Deepest level first, because a pop-up may lie over its parent. The counter is unsigned, so
    // it is tested before the decrement; a plain level >= 0 would hold for any value.
    for (std::size_t level = levels_.size(); level-- > 0;) {
      POINT origin = origin_;
      RECT area = barRect_;
      if (!IsBar(level)) {
        GetWindowRect(levels_[level].window, &area);
        origin = POINT{area.left, area.top};
        area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
      }
      const POINT p{screen.x - origin.x, screen.y - origin.y};
      if (!Contains(area, p)) continue;
      for (int i = 0; i < ItemCount(level); ++i)
        if (Contains(ItemAt(level, i)->rect, p)) return Hit{level, i};
      return Hit{level, -1};
    }
    return std::nullopt;
  }

  // A separator, pop-up or disabled item is ignored and the menu stays open. Otherwise the choice
  // is only recorded; Finish sends it.
  void Choose(std::size_t level, int position) {
    Item* item = ItemAt(level, position);
    if (!item || item->IsPopup() || item->IsSeparator() || !item->IsEnabled()) return;
    auto menu = FindMenu(levels_[level].menu);
    chosen_ = menu->system ? Choice{item->id, menu->systemOwner, WM_SYSCOMMAND} : Choice{item->id, owner_, WM_COMMAND};
    done_ = true;
  }

  // Onto an item: select it and open its pop-up; a bar item opens at once.
  void PointAt(const Hit& hit) {
    // Moving within the selected item, or back to it from its open pop-up, changes nothing, so the
    // pop-up is not closed and opened again at each move.
    if (hit.position < 0 || levels_[hit.level].selected == hit.position) return;
    CloseAbove(hit.level);
    Select(hit.level, hit.position);
    OpenSelected(hit.level, false);
  }

  void OnPress(POINT screen) {
    const auto hit = HitAt(screen);
    if (!hit) {
      done_ = true;
      return;
    }
    buttonDown_ = true;
    if (IsBar(hit->level) && hit->position == levels_[0].selected && levels_.size() > 1) {
      done_ = true;  // a press on the open bar item closes the menu
      return;
    }
    PointAt(*hit);
  }

  void OnMove(POINT screen) {
    const auto hit = HitAt(screen);
    if (!hit) return;
    // Across the bar the open pop-up follows the mouse; a closed bar waits for a press.
    if (IsBar(hit->level) && levels_.size() == 1 && !buttonDown_) return;
    PointAt(*hit);
  }

  // Choose ignores a pop-up item, so letting go on a bar title leaves its pop-up open; a second
  // click can pick as well as one drag.
  void OnRelease(POINT screen) {
    buttonDown_ = false;
    if (const auto hit = HitAt(screen)) Choose(hit->level, hit->position);
  }

  // Only the deepest level is searched, and the first match in item order wins. A disabled match
  // is highlighted but not chosen, and still counts as found.
  bool OnCharacter(char typed) {
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(typed)));
    const std::size_t level = Top();
    for (int i = 0; i < ItemCount(level); ++i) {
      if (MnemonicOf(ItemAt(level, i)->text) != wanted) continue;
      Select(level, i);
      if (!OpenSelected(level, true)) Choose(level, i);
      return true;
    }
    return false;
  }

  void MoveAlongBar(int step) {
    // Read before CloseAbove, which removes the level that tells whether a pop-up was open.
    const bool wasOpen = levels_.size() > 1;
    CloseAbove(0);
    Select(0, NextSelectable(0, levels_[0].selected, step));
    if (wasOpen) OpenSelected(0, true);
  }

  void OnKey(UINT vk, std::optional<char> typed) {
    const std::size_t top = Top();
    switch (vk) {
      case VK_ESCAPE:
        if (top == 0) done_ = true;
        else CloseAbove(top - 1);
        return;
      case VK_MENU:
      case VK_F10: done_ = true; return;
      case VK_LEFT:
        // With a bar, level 1 hangs directly from it, so Left moves to the neighbouring bar item;
        // only from level 2 on does it close a nested pop-up. Without a bar, level 1 is nested
        // already.
        if (top >= 2 || (!hasBar_ && top >= 1)) CloseAbove(top - 1);
        else if (hasBar_) MoveAlongBar(-1);
        return;
      case VK_RIGHT:
        if (!IsBar(top) && OpenSelected(top, true)) return;
        if (hasBar_) MoveAlongBar(1);
        return;
      case VK_UP:
      case VK_DOWN:
        if (IsBar(top)) OpenSelected(top, true);
        else Select(top, NextSelectable(top, levels_[top].selected, vk == VK_DOWN ? 1 : -1));
        return;
      case VK_RETURN:
        if (!OpenSelected(top, true)) Choose(top, levels_[top].selected);
        return;
      default:
        if (typed) OnCharacter(*typed);
    }
  }

  // The right button's messages lie a fixed distance above the left's: WM_LBUTTONUP 0x0202 plus 3
  // is WM_RBUTTONUP 0x0205. They count only with TPM_RIGHTBUTTON.
  bool IsButton(UINT message, UINT left) const {
    return message == left || (rightButton_ && message == left + (WM_RBUTTONDOWN - WM_LBUTTONDOWN));
  }

  // The non-client messages run in the same order as the client ones, so a shift is enough:
  // WM_NCLBUTTONDOWN 0x00A1 becomes 0x00A1 - 0x00A0 + 0x0200 = 0x0201, WM_LBUTTONDOWN.
  void Handle(const MSG& msg) {
    // Non-client mouse messages as their client counterparts.
    const UINT mouse = IsNonClientMouse(msg.message) ? msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : msg.message;
    if (mouse == WM_MOUSEMOVE) return OnMove(ScreenPointOf(msg));
    if (IsButton(mouse, WM_LBUTTONDOWN) || IsButton(mouse, WM_LBUTTONDBLCLK)) return OnPress(ScreenPointOf(msg));
    if (IsButton(mouse, WM_LBUTTONUP)) return OnRelease(ScreenPointOf(msg));
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
      return OnKey(msg.wParam, user::CharacterOfKeyMessage(msg));
    const bool input = (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) ||
                       (mouse >= WM_MOUSEFIRST && mouse <= WM_MOUSELAST);
    // Unused key and mouse messages are dropped so that no window acts on them under the menu;
    // others, such as paint and timers, still reach their windows.
    if (!input) DispatchMessage(&msg);
  }

  // The order matters: pop-ups close and highlights clear first, then the owner gets the closing
  // WM_MENUSELECT with flags 0xFFFF and menu 0, and the command is posted last.
  void Finish() {
    CloseAbove(0);
    if (hasBar_) Select(0, -1);
    else DestroyWindow(levels_[0].window);
    if (GetCapture() == owner_) ReleaseCapture();
    SendMessage(owner_, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    if (chosen_) PostMessage(chosen_->target, chosen_->message, chosen_->id, 0);
  }

  HWND owner_;
  bool rightButton_;
  bool hasBar_ = false;
  RECT barRect_{};
  POINT origin_{};
  std::vector<Level> levels_;
  bool buttonDown_ = false;
  bool done_ = false;
  std::optional<Choice> chosen_;
};

POINT SystemMenuCorner(HWND wnd) {
  RECT outer;
  GetWindowRect(wnd, &outer);
  const int frame = (GetWindowLong(wnd, GWL_STYLE) & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
  // Just below the caption: a window at (100, 50) with a frame of 4 and a caption of 20 gives
  // (104, 73).
  return POINT{outer.left + frame, outer.top + frame + GetSystemMetrics(SM_CYCAPTION) - 1};
}

}  // namespace

void TrackMenuBarByMouse(HWND wnd, POINT screen) {
  Tracker tracker(wnd, TPM_LEFTBUTTON);
  if (!tracker.StartWithBar(GetMenu(wnd))) return;
  tracker.PressAt(screen);
  tracker.Run();
}

void TrackMenuBarByKey(HWND wnd, char key) {
  if (key == ' ') return TrackSystemMenu(wnd);
  Tracker tracker(wnd, TPM_LEFTBUTTON);
  if (!tracker.StartWithBar(GetMenu(wnd)) || !tracker.StartByKey(key)) return;
  tracker.Run();
}

void TrackSystemMenu(HWND wnd) {
  if (!(GetWindowLong(wnd, GWL_STYLE) & WS_SYSMENU)) return;
  Tracker tracker(wnd, TPM_LEFTBUTTON);
  if (!tracker.StartWithPopup(GetSystemMenu(wnd, FALSE), SystemMenuCorner(wnd), TPM_LEFTALIGN)) return;
  tracker.Run();
}

namespace {

// Alt pressed and let go with no key between opens the bar.
bool& AltAlone() {
  static bool alone = false;
  return alone;
}

HWND TopLevelOf(HWND wnd) {
  while (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD) wnd = GetParent(wnd);
  return wnd;
}

constexpr int kKeyboardStep = 8;

// MoveWindow takes a child's position relative to its parent's client area and a top-level
// window's in screen coordinates, so the rectangle is given in whichever applies.
RECT RectInParent(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  if (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD) {
    POINT origin{0, 0};
    ClientToScreen(GetParent(wnd), &origin);
    r = RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }
  return r;
}

// SC_MOVE and SC_SIZE from the keyboard: the arrows move the window (or its right and bottom
// edges) in steps, Enter or a click keeps the place, Escape goes back.
void MoveOrSizeByKeyboard(HWND wnd, bool sizing) {
  const RECT start = RectInParent(wnd);
  RECT now = start;
  const int smallest = GetSystemMetrics(SM_CXMIN);
  SetCapture(wnd);
  for (bool done = false; !done;) {
    MSG msg;
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) break;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
      if (msg.message < WM_KEYDOWN || msg.message > WM_SYSCHAR) DispatchMessage(&msg);
      continue;
    }
    const int dx = msg.wParam == VK_LEFT ? -kKeyboardStep : msg.wParam == VK_RIGHT ? kKeyboardStep : 0;
    const int dy = msg.wParam == VK_UP ? -kKeyboardStep : msg.wParam == VK_DOWN ? kKeyboardStep : 0;
    // Escape has no dx or dy, so the MoveWindow below puts the window back at `start` before the
    // loop ends.
    if (msg.wParam == VK_ESCAPE) now = start;
    done = msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE;
    if (!sizing) {
      now = RECT{now.left + dx, now.top + dy, now.right + dx, now.bottom + dy};
    } else {
      // Left and top stay put while the far edges move, but never closer than `smallest`: with
      // left 100, smallest 100 and right 205, a step of -8 gives 200, not 197.
      now.right = std::max(now.left + smallest, now.right + dx);
      now.bottom = std::max(now.top + smallest, now.bottom + dy);
    }
    MoveWindow(wnd, now.left, now.top, now.right - now.left, now.bottom - now.top, TRUE);
  }
  if (GetCapture() == wnd) ReleaseCapture();
}

LRESULT SystemCommand(HWND wnd, WPARAM command, LPARAM lParam) {
  switch (command & 0xFFF0) {
    case SC_KEYMENU: TrackMenuBarByKey(wnd, static_cast<char>(lParam)); break;
    case SC_CLOSE: SendMessage(wnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(wnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(wnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(wnd, SW_RESTORE); break;
    case SC_MOVE: MoveOrSizeByKeyboard(wnd, false); break;
    case SC_SIZE: MoveOrSizeByKeyboard(wnd, true); break;
    default: break;
  }
  return 0;
}

}  // namespace

std::optional<LRESULT> MenuBehaviour(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTMENU)) TrackMenuBarByMouse(wnd, MAKEPOINT(lParam));
      else if (wParam == static_cast<WPARAM>(HTSYSMENU)) TrackSystemMenu(wnd);
      else return std::nullopt;
      return 0;
    case WM_SYSKEYDOWN:
      // Each key pressed with Alt overwrites this: Alt then F leaves it false, so letting Alt go
      // does not open the bar.
      AltAlone() = wParam == VK_MENU;
      // Bit 29 of lParam is set while Alt is held.
      if (wParam == VK_F4 && (lParam & (1L << 29))) PostMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      if ((wParam == VK_MENU && std::exchange(AltAlone(), false)) || wParam == VK_F10)
        SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(static_cast<BYTE>(wParam)));
      return 0;
    case WM_SYSCOMMAND: return SystemCommand(wnd, wParam, lParam);
    case WM_NCDESTROY:
      // A window's menus go with it.
      GetSystemMenu(wnd, TRUE);
      if (!(GetWindowLong(wnd, GWL_STYLE) & WS_CHILD)) DestroyMenu(GetMenu(wnd));
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace platform::menu

// Returns only after the menu has closed; the command comes separately as a posted message.
// `flags` supplies both the buttons and the alignment.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsWindow(owner)) return FALSE;
  platform::menu::Tracker tracker(owner, flags);
  if (!tracker.StartWithPopup(menu, POINT{x, y}, flags)) return FALSE;
  tracker.Run();
  return TRUE;
}
