// The multiple-document interface: the "MDICLIENT" class that keeps a frame's document
// windows, DefFrameProc and DefMDIChildProc. The client lists its children at the end of the
// window menu, activates one at a time (WM_MDIACTIVATE to both), tiles, cascades and arranges
// their icons; a maximized child fills the client, its system menu and a restore item go into
// the frame's menu bar and the frame's title becomes "Frame - [Child]".
#include "menu_model.h"

#include <win16/gdi.h>
#include <win16/keys.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::menu {

namespace {

// Keeps one Client record for each MDI client window, made on WM_CREATE and erased on
// WM_NCDESTROY, and drives all child handling from it. The frame, child and accelerator procedures
// find the record through ClientOf and mostly send WM_MDI messages, which ClientProc turns into
// calls such as Activate, Maximize and DestroyChild. Activate is the centre: it changes the active
// child, then brings the window menu, the frame's bar and the title into line. Messages sent on
// the way can run application code that changes or ends the record, so some paths look it up
// again.
constexpr char kClientClass[] = "MDICLIENT";
constexpr char kRestoreText[] = "<>";
// Every child gets these styles; from the caller's own style CreateChild adds only the scroll
// bars.
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                              WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
constexpr DWORD kKeptStyle = WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL;
constexpr int kIconSlot = 75;  // an icon's width with room for its title

// Children's menu ids follow their place in the list: the child at index i has firstId + i.
// ListChildren restores this after each change, and DefFrameProc relies on it to find a child from
// a command.
struct Client {
  HWND frame = 0;
  HMENU windowMenu = 0;
  UINT firstId = 0;
  std::vector<HWND> children;  // in the order they were made: the window menu's order
  HWND active = 0;
  bool maximized = false;     // the active child is maximized
  HMENU barSystemMenu = 0;    // the maximized child's system menu, put into the frame's bar
  int listed = 0;             // children listed in the window menu
  // Counts the default places handed out; DefaultChildRect uses it modulo 4.
  int cascadeNext = 0;
  // The frame's title without the child's part, so that the part can be added and dropped again.
  std::string frameTitle;
};

// A function's static is built on first use, whatever the order of static initialization. Map
// entries stay where they are when others come or go, so a Client pointer holds until its own
// window's entry is erased.
std::map<HWND, Client>& Clients() {
  static std::map<HWND, Client> clients;
  return clients;
}

// Null means that the window is not a live MDI client; the default procedures use this to fall
// back to DefWindowProc.
Client* ClientOf(HWND client) {
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : &it->second;
}

RECT ClientArea(HWND client) {
  RECT r;
  GetClientRect(client, &r);
  return r;
}

// ---- The window menu ----------------------------------------------------------------------------

void ListChildren(Client& c) {
  if (!FindMenu(c.windowMenu)) return;
  // Goes by the number listed last time, because the children may have changed since.
  for (int i = 0; i < c.listed; ++i) DeleteMenu(c.windowMenu, c.firstId + static_cast<UINT>(i), MF_BYCOMMAND);
  const int count = GetMenuItemCount(c.windowMenu);
  // With the list gone, its separator is the last item. The check on listed spares a separator of
  // the program's own when no list was there.
  if (c.listed > 0 && count > 0 && (GetMenuState(c.windowMenu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(c.windowMenu, static_cast<UINT>(count - 1), MF_BYPOSITION);
  c.listed = static_cast<int>(c.children.size());
  // Without children the menu is left with neither list nor separator.
  if (c.children.empty()) return;
  AppendMenu(c.windowMenu, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < c.children.size(); ++i) {
    char title[128];
    GetWindowText(c.children[i], title, sizeof title);
    char text[160];
    // The ampersand makes the digit the access key, as in "&1 Notes".
    std::snprintf(text, sizeof text, "&%zu %s", i + 1, title);
    const UINT id = c.firstId + static_cast<UINT>(i);
    AppendMenu(c.windowMenu, MF_STRING | (c.children[i] == c.active ? MF_CHECKED : 0), id, text);
    // Ids move with the list: with firstId 100, closing the first of three children turns 101 and
    // 102 into 100 and 101.
    SetWindowWord(c.children[i], GWW_ID, static_cast<WORD>(id));
  }
}

// ---- A maximized child in the frame's bar and title ----------------------------------------------

void ShowFrameTitle(Client& c) {
  std::string title = c.frameTitle;
  if (c.maximized && c.active) {
    char child[128];
    GetWindowText(c.active, child, sizeof child);
    title += std::string(" - [") + child + "]";
  }
  // Goes straight to DefWindowProc. Setting the text through the frame's own procedure would reach
  // DefFrameProc, which would store "Frame - [Child]" as the plain title and call this again.
  DefWindowProc(c.frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

void TakeChildOutOfBar(Client& c) {
  const HMENU bar = GetMenu(c.frame);
  if (!c.barSystemMenu || !bar) return;
  RemoveMenu(bar, SC_RESTORE, MF_BYCOMMAND);
  const int count = GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    if (GetSubMenu(bar, i) == c.barSystemMenu) {
      // RemoveMenu detaches the popup without destroying it; the menu still belongs to the child.
      RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
      break;
    }
  }
  // Zero marks the bar as free of a child, which makes a second call harmless.
  c.barSystemMenu = 0;
  DrawMenuBar(c.frame);
}

void PutChildInBar(Client& c) {
  const HMENU bar = GetMenu(c.frame);
  if (!bar || !c.active) return;
  // Remembered so that TakeChildOutOfBar can recognize the popup by its handle, wherever it then
  // stands.
  c.barSystemMenu = GetSystemMenu(c.active, FALSE);
  InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, c.barSystemMenu, "&-");
  // Choosing this item sends the frame a WM_COMMAND with SC_RESTORE, which DefFrameProc passes to
  // the active child as a system command.
  AppendMenu(bar, MF_STRING | MF_HELP, SC_RESTORE, kRestoreText);
  DrawMenuBar(c.frame);
}

// Takes the old entry out before putting one in, so it can be called after any change without
// doubling the bar's items.
void ShowMaximizedState(Client& c) {
  TakeChildOutOfBar(c);
  if (c.maximized) PutChildInBar(c);
  ShowFrameTitle(c);
}

// ---- Activation, maximizing, restoring ---------------------------------------------------------

void Activate(Client& c, HWND child) {
  // Also ends recursion: the messages and the focus change below can lead back here for the same
  // child.
  if (child == c.active) return;
  const HWND old = c.active;
  // Set before any message goes out, so that handlers asking for the active child get the new one.
  c.active = child;
  // The maximized state passes to the new child, which covers the client before the old one
  // shrinks.
  if (c.maximized && old && child) {
    ShowWindow(child, SW_SHOWMAXIMIZED);
    ShowWindow(old, SW_RESTORE);
  }
  if (old && IsWindow(old)) SendMessage(old, WM_NCACTIVATE, FALSE, 0);
  if (child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
  }
  // Both windows get the same pair: the activated child in the low word, the deactivated one in
  // the high word. The old child hears of it first.
  if (old && IsWindow(old)) SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELONG(child, old));
  if (child) SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELONG(child, old));
  // With no active child nothing can be maximized, and ShowMaximizedState must not try to fill the
  // bar.
  if (!child) c.maximized = false;
  ListChildren(c);
  ShowMaximizedState(c);
  // Focus comes last, when the record, the menu and the bar already agree.
  if (child) SetFocus(child);
}

void Maximize(Client& c, HWND child) {
  Activate(c, child);
  // If a maximized child was active before, Activate has already handed the state over.
  if (c.maximized) return;
  c.maximized = true;
  ShowWindow(child, SW_SHOWMAXIMIZED);
  ShowMaximizedState(c);
}

void Restore(Client& c, HWND child) {
  // Restoring another child, such as an icon, leaves the active child's maximized state alone.
  if (child == c.active && c.maximized) {
    c.maximized = false;
    ShowMaximizedState(c);
  }
  ShowWindow(child, SW_RESTORE);
}

// The child after (or before) `from` among those not minimized first, in the list's order.
HWND Neighbour(const Client& c, HWND from, bool previous) {
  const auto n = static_cast<int>(c.children.size());
  const auto at = std::find(c.children.begin(), c.children.end(), from);
  if (n < 2 || at == c.children.end()) return 0;
  const int start = static_cast<int>(at - c.children.begin());
  for (int i = 1; i < n; ++i) {
    // The double remainder keeps the index positive when going backwards: from 0 in a list of
    // three, -1 becomes 2. The loop stops before coming round to the start, so a child is never
    // its own neighbour.
    const HWND other = c.children[static_cast<std::size_t>(((start + (previous ? -i : i)) % n + n) % n)];
    if (IsWindowVisible(other)) return other;
  }
  return 0;
}

// ---- Arranging ---------------------------------------------------------------------------------

// MDITILE_SKIPDISABLED leaves disabled children where they are.
std::vector<HWND> Arrangeable(const Client& c, WPARAM how) {
  std::vector<HWND> windows;
  for (HWND child : c.children)
    if (IsWindowVisible(child) && !IsIconic(child) && (!(how & MDITILE_SKIPDISABLED) || IsWindowEnabled(child)))
      windows.push_back(child);
  return windows;
}

bool HasIcons(const Client& c) {
  return std::any_of(c.children.begin(), c.children.end(), [](HWND w) { return IsIconic(w); });
}

// Leaves four pixels above and below the icon, matching the + 4 in ArrangeIconsIn.
int IconRowHeight() { return GetSystemMetrics(SM_CYICON) + 8; }

void ArrangeIconsIn(HWND client, const Client& c) {
  const RECT area = ClientArea(client);
  const int icon = GetSystemMetrics(SM_CXICON);
  int slot = 0;
  for (HWND child : c.children) {
    if (!IsIconic(child)) continue;
    // Centres the icon in its slot: a 32-pixel icon gets (75 - 32) / 2 = 21, so the first two
    // stand at 21 and 96.
    const int x = slot * kIconSlot + (kIconSlot - icon) / 2;
    MoveWindow(child, x, area.bottom - IconRowHeight() + 4, icon, GetSystemMetrics(SM_CYICON), TRUE);
    ++slot;
  }
}

void RestoreMaximized(Client& c) {
  if (c.maximized && c.active) Restore(c, c.active);
}

void Tile(HWND client, Client& c, WPARAM how) {
  // Must come before the windows are measured and placed, as a maximized child would otherwise
  // keep the bar and title of that state.
  RestoreMaximized(c);
  const std::vector<HWND> windows = Arrangeable(c, how);
  if (windows.empty()) return;
  RECT area = ClientArea(client);
  if (HasIcons(c)) area.bottom -= IconRowHeight();
  const int n = static_cast<int>(windows.size());
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (how & MDITILE_HORIZONTAL) {
    // Each height is the difference of two rounded edges, so no pixel is lost: 100 pixels for
    // three windows give 33, 33 and 34.
    for (int i = 0; i < n; ++i)
      MoveWindow(windows[static_cast<std::size_t>(i)], 0, area.top + h * i / n, w, h * (i + 1) / n - h * i / n, TRUE);
    return;
  }
  // Columns side by side, the last ones taking a window more when they do not divide evenly.
  const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  int placed = 0;
  for (int col = 0; col < columns; ++col) {
    // Five windows make two columns: the first takes 5 / 2 = 2 rows, the second takes the
    // remainder as well and has 3.
    const int rows = n / columns + (col >= columns - n % columns ? 1 : 0);
    const int x0 = w * col / columns, x1 = w * (col + 1) / columns;
    for (int row = 0; row < rows; ++row, ++placed)
      MoveWindow(windows[static_cast<std::size_t>(placed)], x0, area.top + h * row / rows, x1 - x0,
                 h * (row + 1) / rows - h * row / rows, TRUE);
  }
}

// The offset of one title bar and border keeps the caption of each window beneath in view.
int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

void Cascade(HWND client, Client& c, WPARAM how) {
  RestoreMaximized(c);
  std::vector<HWND> windows = Arrangeable(c, how);
  if (windows.empty()) return;
  // The active one ends on top, in the last place.
  auto active = std::find(windows.begin(), windows.end(), c.active);
  // Moves only the active window and keeps the others' order: A, B, C with A active becomes B, C,
  // A.
  if (active != windows.end()) std::rotate(active, active + 1, windows.end());
  RECT area = ClientArea(client);
  if (HasIcons(c)) area.bottom -= IconRowHeight();
  const int step = CascadeStep();
  const int n = static_cast<int>(windows.size());
  // The last window ends at the client's edge as long as that leaves two thirds of the width. With
  // 900 pixels and a step of 24, three windows are 852 wide; twenty would get 444 and take 600
  // instead.
  const int w = std::max(area.right * 2 / 3, area.right - step * (n - 1));
  const int h = std::max(area.bottom * 2 / 3, area.bottom - step * (n - 1));
  for (int i = 0; i < n; ++i) {
    const HWND wnd = windows[static_cast<std::size_t>(i)];
    MoveWindow(wnd, step * i, step * i, w, h, TRUE);
    SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// ---- Making and destroying children ----------------------------------------------------------

RECT DefaultChildRect(HWND client, Client& c) {
  const RECT area = ClientArea(client);
  const int step = CascadeStep();
  // The fifth default place is the first again. The count advances for every child, even one that
  // gives its own position.
  const int place = c.cascadeNext++ % 4;
  return RECT{step * place, step * place, step * place + area.right * 3 / 4, step * place + area.bottom * 3 / 4};
}

HWND CreateChild(HWND client, Client& c, MDICREATESTRUCT* mcs) {
  if (!mcs) return 0;
  const RECT place = DefaultChildRect(client, c);
  // Each of the four values is defaulted on its own.
  const int x = mcs->x == CW_USEDEFAULT ? place.left : mcs->x;
  const int y = mcs->y == CW_USEDEFAULT ? place.top : mcs->y;
  const int cx = mcs->cx == CW_USEDEFAULT ? place.right - place.left : mcs->cx;
  const int cy = mcs->cy == CW_USEDEFAULT ? place.bottom - place.top : mcs->cy;
  // Minimizing and maximizing are left out here and done below, once the child is in the list.
  const DWORD style = kChildStyle | (mcs->style & (WS_HSCROLL | WS_VSCROLL));
  const UINT id = c.firstId + static_cast<UINT>(c.children.size());
  // The structure goes along as the creation parameter, so the child's WM_CREATE can reach it.
  HWND child = CreateWindow(mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client, static_cast<HMENU>(id),
                            mcs->hOwner, mcs);
  if (!child) return 0;
  Client* again = ClientOf(client);  // the child's WM_CREATE may have made children of its own
  if (!again) return child;
  again->children.push_back(child);
  // A child that starts as an icon is listed but not activated; the active child stays as it was.
  if (mcs->style & WS_MINIMIZE) {
    ShowWindow(child, SW_SHOWMINNOACTIVE);
    ArrangeIconsIn(client, *again);
    ListChildren(*again);
    return child;
  }
  Activate(*again, child);
  if ((mcs->style & WS_MAXIMIZE) || again->maximized) {
    // Cleared so that Maximize runs in full instead of returning early.
    again->maximized = false;
    Maximize(*again, child);
  }
  return child;
}

void ForgetChild(Client& c, HWND child) {
  // DestroyChild forgets the child before destroying it, and the WM_PARENTNOTIFY that follows
  // finds nothing left to do.
  if (std::find(c.children.begin(), c.children.end(), child) == c.children.end()) return;
  std::erase(c.children, child);
  if (c.active == child) {
    // Resets the record directly rather than through Activate, which would send messages to a
    // window on its way out.
    c.active = 0;
    c.maximized = false;
    TakeChildOutOfBar(c);
    ShowFrameTitle(c);
  }
  ListChildren(c);
}

void DestroyChild(HWND client, Client& c, HWND child) {
  auto at = std::find(c.children.begin(), c.children.end(), child);
  if (at == c.children.end()) return;
  if (child == c.active) {
    const bool wasMaximized = c.maximized;
    // Chosen while the child is still in the list, since Neighbour starts from its place.
    const HWND next = Neighbour(c, child, false);
    if (wasMaximized) {
      // Without this, Activate would restore the dying child on screen; the next one is maximized
      // afterwards instead.
      c.maximized = false;
      ShowMaximizedState(c);
    }
    Activate(c, next);
    if (wasMaximized && next) Maximize(c, next);
  }
  // Activation ran the children's handlers, so the client may be gone by now.
  Client* again = ClientOf(client);
  if (!again) return;
  ForgetChild(*again, child);
  GetSystemMenu(child, TRUE);
  DestroyWindow(child);
}

LRESULT MinimizeChild(HWND client, Client& c, HWND child) {
  if (child == c.active) {
    // Ends the maximized state first, so that the neighbour is activated at its normal size.
    if (c.maximized) Restore(c, child);
    Activate(c, Neighbour(c, child, false));
  }
  ShowWindow(child, SW_SHOWMINNOACTIVE);
  ArrangeIconsIn(client, c);
  return 0;
}

// ---- The client's procedure --------------------------------------------------------------------

LRESULT ClientProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the lookup, because the record does not exist yet. Messages that arrive even
  // earlier go to DefWindowProc.
  if (message == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
    Client c;
    c.frame = GetParent(wnd);
    c.windowMenu = ccs ? ccs->hWindowMenu : 0;
    c.firstId = ccs ? ccs->idFirstChild : 0;
    char title[128];
    GetWindowText(c.frame, title, sizeof title);
    c.frameTitle = title;
    Clients()[wnd] = c;
    return 0;
  }
  Client* c = ClientOf(wnd);
  if (!c) return DefWindowProc(wnd, message, wParam, lParam);
  const HWND child = static_cast<HWND>(wParam);
  switch (message) {
    case WM_MDICREATE: return CreateChild(wnd, *c, reinterpret_cast<MDICREATESTRUCT*>(lParam));
    case WM_MDIDESTROY: DestroyChild(wnd, *c, child); return 0;
    case WM_MDIACTIVATE:
      // Ignores handles that do not lie within this client.
      if (IsChild(wnd, child)) Activate(*c, child);
      return 0;
    case WM_MDIGETACTIVE: return MAKELONG(c->active, c->maximized ? 1 : 0);
    case WM_MDINEXT: {
      // A zero wParam starts from the active child; a non-zero lParam goes backwards.
      const HWND next = Neighbour(*c, child ? child : c->active, lParam != 0);
      if (next) Activate(*c, next);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      if (IsChild(wnd, child)) Maximize(*c, child);
      return 0;
    case WM_MDIRESTORE:
      if (IsChild(wnd, child)) Restore(*c, child);
      return 0;
    case WM_MDITILE: Tile(wnd, *c, wParam); return 0;
    case WM_MDICASCADE: Cascade(wnd, *c, wParam); return 0;
    case WM_MDIICONARRANGE: ArrangeIconsIn(wnd, *c); return 0;
    case WM_MDISETMENU: {
      const HMENU old = GetMenu(c->frame);
      const auto frameMenu = static_cast<HMENU>(LOWORD(lParam));
      const auto windowMenu = static_cast<HMENU>(HIWORD(lParam));
      // Needs the old bar still in place, as it works on whatever menu the frame has now.
      TakeChildOutOfBar(*c);
      if (windowMenu && windowMenu != c->windowMenu) {
        // The list leaves the old window menu and goes to the new one.
        std::vector<HWND> children = std::exchange(c->children, {});
        // With the children set aside, this only deletes the old entries and brings the listed
        // count to zero.
        ListChildren(*c);
        c->children = std::move(children);
        c->windowMenu = windowMenu;
      }
      if (frameMenu) SetMenu(c->frame, frameMenu);
      ListChildren(*c);
      ShowMaximizedState(*c);
      if (wParam) DrawMenuBar(c->frame);
      return old;
    }
    case WM_SETFOCUS:
      // Focus travels from the frame to the client and from there to the active child.
      if (c->active) SetFocus(c->active);
      return 0;
    case WM_ERASEBKGND: {
      const RECT area = ClientArea(wnd);
      FillRect(static_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_APPWORKSPACE));
      return 1;
    }
    case WM_SIZE:
      if (c->maximized && c->active) {
        // Restoring and maximizing again fits the child to the new size. ShowWindow is called
        // directly, so the record stays maximized and the bar is not rebuilt.
        ShowWindow(c->active, SW_RESTORE);
        ShowWindow(c->active, SW_SHOWMAXIMIZED);
      }
      ArrangeIconsIn(wnd, *c);
      return DefWindowProc(wnd, message, wParam, lParam);
    case WM_PARENTNOTIFY:
      // A child destroyed without WM_MDIDESTROY leaves the list too.
      if (LOWORD(wParam) == WM_DESTROY) ForgetChild(*c, static_cast<HWND>(LOWORD(lParam)));
      return 0;
    case WM_NCDESTROY: Clients().erase(wnd); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

struct ClientClassRegistration {
  // Runs during static initialization, before main.
  ClientClassRegistration() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ClientProc;
    wc.lpszClassName = kClientClass;
    RegisterClass(&wc);
  }
};
// The class exists from the start, as a system class, for every task.
const ClientClassRegistration kClientClassRegistration;

// The child's client: its parent, when that is an MDI client.
std::pair<HWND, Client*> ClientOfChild(HWND child) {
  const HWND parent = GetParent(child);
  return {parent, ClientOf(parent)};
}

bool IsDown(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

}  // namespace platform::menu

using platform::menu::ClientOf;
using platform::menu::ClientOfChild;

LRESULT DefFrameProc(HWND wnd, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* c = ClientOf(mdiClient);
  if (c) {
    switch (message) {
      case WM_COMMAND: {
        const UINT id = wParam;
        if (id >= c->firstId && id < c->firstId + c->children.size()) {
          // The handle is taken out first, since the messages below may change the list.
          const HWND child = c->children[id - c->firstId];
          if (IsIconic(child)) SendMessage(mdiClient, WM_MDIRESTORE, child, 0);
          SendMessage(mdiClient, WM_MDIACTIVATE, child, 0);
          return 0;
        }
        // The maximized child's restore item in the frame's bar.
        if (id >= SC_SIZE && c->active) return SendMessage(c->active, WM_SYSCOMMAND, id, 0);
        break;
      }
      case WM_SETFOCUS: SetFocus(mdiClient); return 0;
      case WM_SIZE: {
        // The sizes are signed 16-bit halves of lParam.
        MoveWindow(mdiClient, 0, 0, static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam)), TRUE);
        return 0;
      }
      case WM_SETTEXT:
        // Only the plain title is kept; ShowFrameTitle adds a maximized child's name.
        c->frameTitle = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        platform::menu::ShowFrameTitle(*c);
        return TRUE;
      default: break;
    }
  }
  return DefWindowProc(wnd, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto [client, c] = ClientOfChild(wnd);
  if (c) {
    switch (message) {
      case WM_SYSCOMMAND:
        // The low four bits are used internally by the system and are not part of the command.
        switch (wParam & 0xFFF0) {
          case SC_MAXIMIZE: SendMessage(client, WM_MDIMAXIMIZE, wnd, 0); return 0;
          case SC_RESTORE: SendMessage(client, WM_MDIRESTORE, wnd, 0); return 0;
          case SC_MINIMIZE: return platform::menu::MinimizeChild(client, *c, wnd);
          case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, wnd, 0); return 0;
          // The menu bar belongs to the frame, so the keyboard's menu command goes there.
          case SC_KEYMENU: return SendMessage(c->frame, WM_SYSCOMMAND, wParam, lParam);
          default: break;
        }
        break;
      // Closing goes through the client, so a neighbour is activated and the list updated before
      // the window is destroyed.
      case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, wnd, 0); return 0;
      case WM_NCLBUTTONDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_SETFOCUS:
        // Breaks rather than returns, so the click or focus change still gets its default
        // handling.
        if (c->active != wnd) SendMessage(client, WM_MDIACTIVATE, wnd, 0);
        break;
      case WM_PARENTNOTIFY:
        // A press on a control inside the child reaches the child only as this notification.
        if (LOWORD(wParam) == WM_LBUTTONDOWN && c->active != wnd) SendMessage(client, WM_MDIACTIVATE, wnd, 0);
        break;
      case WM_SETTEXT: {
        // Stores the text first, because the list and the frame's title read it back from the
        // window.
        const LRESULT done = DefWindowProc(wnd, message, wParam, lParam);
        platform::menu::ListChildren(*c);
        platform::menu::ShowFrameTitle(*c);
        return done;
      }
      default: break;
    }
  }
  return DefWindowProc(wnd, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND mdiClient, const MSG* msg) {
  auto* c = ClientOf(mdiClient);
  if (!c || !msg || !c->active || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  if (!platform::menu::IsDown(VK_CONTROL)) return FALSE;
  if (msg->wParam == VK_F4) {
    // Posted, so the child closes from the message loop and not inside this call.
    PostMessage(c->active, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (msg->wParam == VK_F6) {
    // Ctrl+F6 goes forward through the list, with Shift backwards.
    SendMessage(mdiClient, WM_MDINEXT, c->active, platform::menu::IsDown(VK_SHIFT) ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}
