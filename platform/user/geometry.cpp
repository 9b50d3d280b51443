// Where windows are: rectangles, z-order, showing and hiding, and the tree's walks.
#include "windowing.h"

#include <win16/gdi.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform::user {

namespace {

using platform::gdi::Region;

constexpr HWND kDesktopWindow = 0x0004;  // below the window table's first handle
constexpr int kCascadeStep = 24;
constexpr int kCascadeSteps = 8;

RECT Offset(RECT r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The part of the window's client area its parent may show, in surface coordinates.
Region CutToParents(const Window& window, Region region) {
  // Each ancestor's client area cuts the region in turn. The walk ends where no parent record is
  // found, so a top-level window without a parent keeps its region whole.
  for (auto parent = FindWindowRecord(window.parent); parent; parent = FindWindowRecord(parent->parent)) {
    const POINT at = OffsetInSurface(*parent);
    region = region.Combined(Region(Offset(parent->client, at)), Region::Op::And);
  }
  return region;
}

Region LessSiblingsAbove(const Window& window, Region region) {
  // A sibling above an ancestor also covers this window, so the walk repeats at each level up to
  // the top-level window. The style is tested per level: an ancestor without WS_CLIPSIBLINGS takes
  // nothing away at its own level.
  for (const Window* path = &window; path->IsChild();) {
    auto parent = FindWindowRecord(path->parent);
    if (!parent) break;
    if (path->style & WS_CLIPSIBLINGS) {
      for (HWND sibling : parent->children) {
        // Children are listed topmost first, so those before the window lie above it and the rest
        // below.
        if (sibling == path->handle) break;
        auto above = FindWindowRecord(sibling);
        if (above && (above->style & WS_VISIBLE))
          region = region.Combined(Region(Offset(RECT{0, 0, above->Width(), above->Height()}, OffsetInSurface(*above))),
                                   Region::Op::Diff);
      }
    }
    path = parent.get();
  }
  return region;
}

Region LessChildren(const Window& window, Region region) {
  // Without WS_CLIPCHILDREN a window may draw over its children, so nothing is removed.
  if (!(window.style & WS_CLIPCHILDREN)) return region;
  for (HWND child : window.children) {
    auto record = FindWindowRecord(child);
    if (record && (record->style & WS_VISIBLE))
      region = region.Combined(
          Region(Offset(RECT{0, 0, record->Width(), record->Height()}, OffsetInSurface(*record))), Region::Op::Diff);
  }
  return region;
}

void SendSizeAndMove(const std::shared_ptr<Window>& window, bool moved, bool sized) {
  const HWND wnd = window->handle;
  if (moved) {
    // WM_MOVE reports the client area's corner, not the window's. The client rectangle is kept
    // relative to the window, so a window at 100, 50 with its client at 4, 24 reports 104, 74.
    POINT origin{window->rect.left + window->client.left, window->rect.top + window->client.top};
    SendMessage(wnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  }
  if (sized) {
    const WPARAM kind = (window->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                        : (window->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
    SendMessage(wnd, WM_SIZE, kind,
                MAKELONG(static_cast<WORD>(window->client.right - window->client.left),
                         static_cast<WORD>(window->client.bottom - window->client.top)));
  }
}

// What the window covered, in its parent's client coordinates, needs painting again.
void UncoverInParent(const Window& window, const RECT& oldRect) {
  auto parent = FindWindowRecord(window.parent);
  if (!parent || !IsShown(window)) return;
  // The window must already have its new rectangle here. Moving a 100 wide window right by 30
  // leaves a strip 30 wide on the left to repaint in the parent.
  Region uncovered = Region(oldRect).Combined(Region(window.rect), Region::Op::Diff);
  if (!uncovered.Empty()) Invalidate(parent, uncovered, true);
}

void MoveInZOrder(const Window& window, HWND insertAfter) {
  std::vector<HWND>& siblings = SiblingsOf(window);
  // The window leaves the list before the search, so the position found is valid for the
  // insertion. If insertAfter is not among the siblings, the window goes to the bottom.
  std::erase(siblings, window.handle);
  if (insertAfter == HWND_TOP) {
    siblings.insert(siblings.begin(), window.handle);
    return;
  }
  auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
  siblings.insert(after == siblings.end() ? siblings.end() : after + 1, window.handle);
}

void ChangeZOrder(const std::shared_ptr<Window>& window, HWND insertAfter) {
  MoveInZOrder(*window, insertAfter);
  // A child shares its pixels with its siblings, so a new order means painting it again. The
  // oversized rectangle stands for the whole client area.
  if (window->IsChild() && IsShown(*window)) Invalidate(window, Region(RECT{0, 0, 0x7FFF, 0x7FFF}), true);
}

// A window that comes into view paints whole, and so do the children shown inside it.
void InvalidateTree(const std::shared_ptr<Window>& window) {
  if (!IsShown(*window)) return;
  InvalidateFrame(window);
  Invalidate(window, Region(RECT{0, 0, 0x7FFF, 0x7FFF}), true);
  for (HWND child : window->children)
    if (auto record = FindWindowRecord(child)) InvalidateTree(record);
}

// Shows or hides without the messages: the style bit, the screen window, what is uncovered.
void SetShown(const std::shared_ptr<Window>& window, bool show) {
  // Nothing is done when the state already matches, so repeated calls cause no extra painting.
  if (((window->style & WS_VISIBLE) != 0) == show) return;
  if (show) {
    // The bit goes first because InvalidateTree skips a window that does not count as shown.
    window->style |= WS_VISIBLE;
    if (!window->IsChild()) ScreenWindowShown(*window, true);
    InvalidateTree(window);
    return;
  }
  UncoverInParent(*window, window->rect);
  window->style &= ~WS_VISIBLE;
  if (!window->IsChild()) ScreenWindowShown(*window, false);
  // The parent is marked after the bit is cleared, so the child no longer counts as visible when
  // the uncovered area is worked out.
  auto parent = FindWindowRecord(window->parent);
  if (parent && IsShown(*parent)) Invalidate(parent, Region(window->rect), true);
}

RECT MaximizedRect(const Window& window) {
  if (auto parent = FindWindowRecord(window.parent)) {
    const int w = parent->client.right - parent->client.left, h = parent->client.bottom - parent->client.top;
    RECT inner{0, 0, w, h};
    RECT outer = inner;
    // A maximized child is larger than its parent's client area, so that its own client area fills
    // it. For a parent area of 300 x 200 and a client of 4, 24, 296, 196, the result is -4, -24,
    // 304, 204: the frame falls outside and is cut off.
    RECT client = DefaultClientRect(window.style, window.exStyle, false, inner);
    outer.left -= client.left;
    outer.top -= client.top;
    outer.right += w - client.right;
    outer.bottom += h - client.bottom;
    return outer;
  }
  const POINT screen = Screen().ScreenSize();
  MINMAXINFO info{};
  info.ptMaxSize = POINT{screen.x, screen.y};
  info.ptMaxPosition = POINT{0, 0};
  // The full screen is just the proposal. The window may change size and position in the structure
  // before they are read back.
  SendMessage(window.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
              info.ptMaxPosition.y + info.ptMaxSize.y};
}

RECT MinimizedRect(const Window& window) {
  const int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
  // The icon takes the lower left corner of the current rectangle: with a bottom of 200 and an
  // icon 32 high, its top is 168.
  return RECT{window.rect.left, window.rect.bottom - h, window.rect.left + w, window.rect.bottom};
}

// Minimizing, maximizing and restoring keep the normal rectangle aside.
void ChangeSizeState(const std::shared_ptr<Window>& window, DWORD state) {
  const DWORD sizeBits = WS_MINIMIZE | WS_MAXIMIZE;
  if ((window->style & sizeBits) == state) return;
  // The rectangle is saved only on leaving the normal state. Going from maximized to minimized
  // keeps the one saved earlier, so restoring does not bring back the maximized size.
  if ((window->style & sizeBits) == 0) window->restored = window->rect;
  // The style changes before the window is placed, because the frame's measurements and the kind
  // sent with WM_SIZE are both taken from it.
  window->style = (window->style & ~sizeBits) | state;
  const RECT target = state == WS_MAXIMIZE   ? MaximizedRect(*window)
                      : state == WS_MINIMIZE ? MinimizedRect(*window)
                                             : window->restored;
  PlaceWindow(window, target, true);
  // Minimized, maximized or restored, the window shows anew, with every child it holds: those it
  // clips out of its own painting lost their pixels while it had another size.
  InvalidateTree(window);
}

bool MatchesName(const char* wanted, const std::string& actual) {
  return !wanted || strcasecmp(wanted, actual.c_str()) == 0;
}

bool EnumTree(const Window& parent, WNDENUMPROC proc, LPARAM lParam) {
  // The walk uses a copy of the list, since the callback may create, destroy or reorder windows.
  // Handles that have died meanwhile are skipped. Each window comes before its own children, and a
  // false answer ends the whole walk, not just the current level.
  for (HWND child : std::vector<HWND>(parent.children)) {
    auto record = FindWindowRecord(child);
    if (!record) continue;
    if (!proc(child, lParam)) return false;
    if (!EnumTree(*record, proc, lParam)) return false;
  }
  return true;
}

}  // namespace

// The right and bottom edges are outside: in a rectangle from 0 to 10, 9 is in and 10 is not. Two
// windows side by side therefore never both claim a point.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool TakesMouse(const Window& window, POINT screen) {
  return (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) && Contains(WindowRectOnScreen(window), screen);
}

// The deepest shown, enabled child under the point; a disabled child passes the point on to
// the windows beneath it.
HWND DeepestWindowAt(const Window& window, POINT screen) {
  // A point on the frame belongs to the window itself, even if a child's rectangle reaches under
  // it.
  if (!Contains(ClientRectOnScreen(window), screen)) return window.handle;
  for (HWND child : window.children) {
    auto record = FindWindowRecord(child);
    if (record && TakesMouse(*record, screen)) return DeepestWindowAt(*record, screen);
  }
  return window.handle;
}

Desktop& TheDesktop() {
  static auto* desktop = new Desktop;
  return *desktop;
}

// Returns the list itself, so changes made through it change the z-order directly. A child whose
// parent record is gone is looked up among the top-level windows.
std::vector<HWND>& SiblingsOf(const Window& window) {
  if (window.IsChild())
    if (auto parent = FindWindowRecord(window.parent)) return parent->children;
  return TheDesktop().topLevels;
}

std::shared_ptr<Window> TopLevelRecordOf(const std::shared_ptr<Window>& window) {
  auto top = window;
  while (top && top->IsChild()) top = FindWindowRecord(top->parent);
  return top;
}

// The window's own bit is not enough: each parent up to the top-level window must be visible as
// well.
bool IsShown(const Window& window) {
  if (!(window.style & WS_VISIBLE)) return false;
  auto parent = FindWindowRecord(window.parent);
  return !window.IsChild() || (parent && IsShown(*parent));
}

POINT ClientOriginOnScreen(const Window& window) {
  const RECT r = WindowRectOnScreen(window);
  return POINT{r.left + window.client.left, r.top + window.client.top};
}

RECT WindowRectOnScreen(const Window& window) {
  if (!window.IsChild()) return window.rect;
  auto parent = FindWindowRecord(window.parent);
  // This and ClientOriginOnScreen call each other up the tree, adding one parent's client corner
  // per level. With a top-level window at 100, 50, its client at 4, 24 and a child at 10, 10, the
  // child is at 114, 84 on the screen.
  return parent ? Offset(window.rect, ClientOriginOnScreen(*parent)) : window.rect;
}

RECT ClientRectOnScreen(const Window& window) {
  return Offset(window.client, POINT{WindowRectOnScreen(window).left, WindowRectOnScreen(window).top});
}

POINT OffsetInSurface(const Window& window) {
  if (!window.IsChild()) return POINT{0, 0};
  auto parent = FindWindowRecord(window.parent);
  if (!parent) return POINT{0, 0};
  // Children draw on their top-level window's surface, whose origin is that window's outer corner.
  // A child at 10, 10 in a client area at 4, 24 starts at 14, 34, wherever the window is on the
  // screen.
  const POINT at = OffsetInSurface(*parent);
  return POINT{at.x + parent->client.left + window.rect.left, at.y + parent->client.top + window.rect.top};
}

// Starts from the client area, or the whole window when the frame is drawn too, and then only
// takes away: what ancestors cut off, what siblings above cover, what children occupy. The steps
// share surface coordinates, so their regions can be combined. A hidden window gets an empty
// region.
Region DrawableRegion(const Window& window, bool wholeWindow) {
  if (!IsShown(window)) return Region();
  const RECT own = wholeWindow ? RECT{0, 0, window.Width(), window.Height()} : window.client;
  Region region(Offset(own, OffsetInSurface(window)));
  region = CutToParents(window, region);
  region = LessSiblingsAbove(window, region);
  return LessChildren(window, region);
}

void PlaceWindow(const std::shared_ptr<Window>& window, RECT rect, bool redraw) {
  const RECT old = window->rect;
  const RECT oldClient = window->client;
  RECT client = rect;
  // The handler receives the new window rectangle and shrinks it to the client area. The window
  // still has its old rectangle during this message.
  SendMessage(window->handle, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&client));
  window->rect = rect;
  // The answer has the same origin as rect. Subtracting its corner makes the client rectangle
  // relative to the window, as it is kept everywhere else.
  window->client = RECT{client.left - rect.left, client.top - rect.top, client.right - rect.left,
                        client.bottom - rect.top};
  // A client corner that shifts within an unmoved window counts as a move too, as when a menu bar
  // appears, because WM_MOVE reports that corner.
  const bool moved = old.left != rect.left || old.top != rect.top || oldClient.left != window->client.left ||
                     oldClient.top != window->client.top;
  const bool sized = (old.right - old.left) != (rect.right - rect.left) ||
                     (old.bottom - old.top) != (rect.bottom - rect.top) || !SameRect(oldClient, window->client);
  if (!window->IsChild()) {
    if (sized) ResizeSurface(*window);
    ScreenWindowPlaced(*window);
  }
  if ((moved || sized) && redraw) {
    if (window->IsChild()) UncoverInParent(*window, old);
    InvalidateFrame(window);
    // A moved child's pixels stay behind in the surface; a resized window without CS_HREDRAW
    // or CS_VREDRAW keeps what its client area still shows.
    const bool redrawAll = window->IsChild() || (sized && (window->windowClass->style & (CS_HREDRAW | CS_VREDRAW)));
    const RECT oldBounds{0, 0, oldClient.right - oldClient.left, oldClient.bottom - oldClient.top};
    Region area(RECT{0, 0, 0x7FFF, 0x7FFF});
    // Only what the old client area did not show needs painting: widening it from 100 to 120
    // leaves the columns from 100 on.
    if (!redrawAll) area = area.Combined(Region(oldBounds), Region::Op::Diff);
    // A top-level window that merely moved keeps its contents, since its surface moves with it.
    if (redrawAll || sized) Invalidate(window, area, true);
  }
  // Sent last, so handlers of WM_MOVE and WM_SIZE find the new rectangles in place.
  SendSizeAndMove(window, moved, sized);
}

RECT DefaultTopLevelRect() {
  static int next = 0;
  const POINT screen = Screen().ScreenSize();
  // Each call steps 24 further down and right, and after eight, at 168, starts again from 0. On a
  // 640 x 480 screen the second window gets 24, 24, 504, 384.
  const int step = (next++ % kCascadeSteps) * kCascadeStep;
  return RECT{step, step, step + screen.x * 3 / 4, step + screen.y * 3 / 4};
}

}  // namespace platform::user

using namespace platform::user;

BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  auto window = FindWindowRecord(wnd);
  if (!window) return FALSE;
  RECT rect = window->rect;
  if (!(flags & SWP_NOMOVE)) rect = RECT{x, y, x + window->Width(), y + window->Height()};
  // The size is applied to the corner chosen on the line before, so moving and sizing work
  // separately or together. Negative sizes become 0.
  if (!(flags & SWP_NOSIZE)) rect.right = rect.left + std::max(width, 0), rect.bottom = rect.top + std::max(height, 0);
  if (!(flags & SWP_NOZORDER)) ChangeZOrder(window, insertAfter);
  // Hiding comes before the placing and showing after it, so the window is not seen jumping from
  // one place to the other.
  if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
  PlaceWindow(window, rect, !(flags & SWP_NOREDRAW));
  if (flags & SWP_FRAMECHANGED) InvalidateFrame(window);
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(wnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND wnd, int show) {
  auto window = FindWindowRecord(wnd);
  if (!window) return FALSE;
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  const bool visible = show != SW_HIDE;
  // Sent while the style still has the old state, and only for a real change between shown and
  // hidden.
  if (visible != wasVisible) SendMessage(wnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
  switch (show) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: ChangeSizeState(window, WS_MINIMIZE); break;
    case SW_SHOWMAXIMIZED: ChangeSizeState(window, WS_MAXIMIZE); break;
    case SW_RESTORE: ChangeSizeState(window, 0); break;
    default: break;
  }
  // The size state has been changed by now, so a hidden window that is shown maximized appears at
  // its final size.
  SetShown(window, visible);
  const bool activates = show == SW_SHOWNORMAL || show == SW_SHOW || show == SW_SHOWMAXIMIZED ||
                         show == SW_RESTORE || show == SW_SHOWMINIMIZED;
  if (!window->IsChild()) {
    if (activates) SetActiveWindow(wnd);
    if (!visible && TheDesktop().active == wnd) {
      // The active window has just been hidden, so the topmost top-level window still visible
      // takes over. With none left, nothing is active.
      auto next = std::find_if(TheDesktop().topLevels.begin(), TheDesktop().topLevels.end(), [&](HWND other) {
        auto record = FindWindowRecord(other);
        return other != wnd && record && (record->style & WS_VISIBLE);
      });
      SetActiveWindow(next == TheDesktop().topLevels.end() ? 0 : *next);
    }
  } else if (!visible && IsChild(wnd, GetFocus())) {
    // The focus must not stay on a descendant of a hidden child, so it moves up to the parent.
    SetFocus(window->parent);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND wnd) {
  return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void GetClientRect(HWND wnd, RECT* rect) {
  auto window = FindWindowRecord(wnd);
  if (!rect) return;
  *rect = window ? RECT{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top}
                 : RECT{0, 0, 0, 0};
  // The desktop has no window record, so its rectangle is filled in from the screen size.
  if (wnd == kDesktopWindow) *rect = RECT{0, 0, Screen().ScreenSize().x, Screen().ScreenSize().y};
}

void GetWindowRect(HWND wnd, RECT* rect) {
  if (!rect) return;
  auto window = FindWindowRecord(wnd);
  *rect = window ? WindowRectOnScreen(*window) : RECT{0, 0, 0, 0};
  if (wnd == kDesktopWindow) GetClientRect(wnd, rect);
}

void ClientToScreen(HWND wnd, POINT* point) {
  auto window = FindWindowRecord(wnd);
  if (!window || !point) return;
  const POINT origin = ClientOriginOnScreen(*window);
  point->x += origin.x;
  point->y += origin.y;
}

void ScreenToClient(HWND wnd, POINT* point) {
  auto window = FindWindowRecord(wnd);
  if (!window || !point) return;
  const POINT origin = ClientOriginOnScreen(*window);
  point->x -= origin.x;
  point->y -= origin.y;
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
  auto window = FindWindowRecord(wnd);
  if (!window) return FALSE;
  const bool wasDisabled = (window->style & WS_DISABLED) != 0;
  // Equal values here mean that the window is already in the wanted state, and no message is sent.
  // Both returns report whether it was disabled before.
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    // A disabled window must get no input, so the focus leaves it and its descendants, and a mouse
    // capture ends, before it hears of the change.
    if (IsChild(wnd, GetFocus()) || GetFocus() == wnd) SetFocus(0);
    if (GetCapture() == wnd) ReleaseCapture();
  }
  SendMessage(wnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window && IsShown(*window) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window && (window->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window && (window->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND wnd) {
  // Climbs from wnd, so grandchildren count as well. A window is not its own child, and the climb
  // stops at the first top-level window.
  for (auto window = FindWindowRecord(wnd); window && window->IsChild(); window = FindWindowRecord(window->parent))
    if (window->parent == parent) return TRUE;
  return FALSE;
}

HWND GetWindow(HWND wnd, UINT relation) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  if (relation == GW_CHILD) return window->children.empty() ? 0 : window->children.front();
  if (relation == GW_OWNER) return window->owner;
  // The order of this list is the z-order, so "next" means the one below and "previous" the one
  // above.
  const std::vector<HWND>& siblings = SiblingsOf(*window);
  auto at = std::find(siblings.begin(), siblings.end(), wnd);
  if (at == siblings.end()) return 0;
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? 0 : *(at + 1);
    case GW_HWNDPREV: return at == siblings.begin() ? 0 : *(at - 1);
    default: return 0;
  }
}

HWND GetTopWindow(HWND wnd) {
  if (wnd == 0 || wnd == kDesktopWindow) return TheDesktop().topLevels.empty() ? 0 : TheDesktop().topLevels.front();
  return GetWindow(wnd, GW_CHILD);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  auto window = FindWindowRecord(parent);
  if (!window || !proc) return FALSE;
  // A callback that stops the walk early does not change the result, which is TRUE once the walk
  // has begun.
  EnumTree(*window, proc, lParam);
  return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR title) {
  for (HWND wnd : TheDesktop().topLevels) {
    auto window = FindWindowRecord(wnd);
    // A null class name or title matches anything, and both comparisons ignore case.
    if (window && MatchesName(className, window->windowClass->name) && MatchesName(title, window->text))
      return wnd;
  }
  return 0;
}

HWND GetDesktopWindow() { return kDesktopWindow; }

HWND WindowFromPoint(POINT point) {
  for (HWND wnd : TheDesktop().topLevels) {
    auto window = FindWindowRecord(wnd);
    // The topmost visible window at the point decides. A disabled top-level window still answers,
    // because only its children are tested for being enabled.
    if (window && (window->style & WS_VISIBLE) && Contains(window->rect, point)) return DeepestWindowAt(*window, point);
  }
  return 0;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  auto window = FindWindowRecord(parent);
  if (!window) return 0;
  POINT screen = clientPoint;
  ClientToScreen(parent, &screen);
  if (!Contains(WindowRectOnScreen(*window), screen)) return 0;
  // Only direct children are searched, and hidden or disabled ones count too, unlike in
  // WindowFromPoint. A point within the parent but on no child gives the parent.
  for (HWND child : window->children) {
    auto record = FindWindowRecord(child);
    if (record && Contains(WindowRectOnScreen(*record), screen)) return child;
  }
  return parent;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  if (!rect) return FALSE;
  // Measures how far the frame would eat into the rectangle and adds that outside. For 0, 0, 200,
  // 100 and a client of 4, 24, 196, 96, the result is -4, -24, 204, 104.
  const RECT client = DefaultClientRect(style, 0, menu != FALSE, *rect);
  rect->left -= client.left - rect->left;
  rect->top -= client.top - rect->top;
  rect->right += rect->right - client.right;
  rect->bottom += rect->bottom - client.bottom;
  return TRUE;
}
