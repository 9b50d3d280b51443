// Menus as objects: making them from nothing or from a module's menu resource, and the item
// calls that read and change them.
#include "menu_model.h"

#include "handle_table.h"
#include "resource/templates.h"
#include "user/windowing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

namespace platform::menu {

namespace {

HandleTable<Menu>& MenuTable() {
  static HandleTable<Menu> table(0x0A01);
  return table;
}

HMENU MakeMenu(bool popup) {
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  return MenuTable().Add(std::move(menu));
}

// The bits an item may keep. Callers pass lookup bits such as MF_BYPOSITION in the same argument,
// and this mask stops them from being stored as state.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                             MF_MENUBREAK | MF_HELP | MF_HILITE;

// A separator gets id 0 and no text whatever the caller passed, and null text leaves the string
// empty. The text is copied, so the caller's buffer may go afterwards.
Item MakeItem(UINT flags, UINT newItem, LPCSTR text) {
  Item item;
  item.flags = flags & kStateFlags;
  item.id = (flags & MF_SEPARATOR) ? 0 : newItem;
  if (!(flags & MF_SEPARATOR) && text) item.text = text;
  return item;
}

HMENU BuildPopup(const std::vector<resource::MenuItem>& items);

void AppendFromTemplate(HMENU menu, const resource::MenuItem& entry) {
  UINT flags = (entry.checked ? MF_CHECKED : 0) | (entry.grayed ? MF_GRAYED : 0) |
               (entry.inactive ? MF_DISABLED : 0) | (entry.menuBarBreak ? MF_MENUBARBREAK : 0) |
               (entry.menuBreak ? MF_MENUBREAK : 0) | (entry.help ? MF_HELP : 0);
  if (entry.separator) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  } else if (entry.popup) {
    // BuildPopup runs as an argument, so the finished pop-up is already in the table when
    // AppendMenu checks its handle. The handle then travels in the place of a command id.
    AppendMenu(menu, flags | MF_POPUP, BuildPopup(entry.items), entry.text.c_str());
  } else {
    AppendMenu(menu, flags, entry.id, entry.text.c_str());
  }
}

HMENU BuildPopup(const std::vector<resource::MenuItem>& items) {
  HMENU popup = MakeMenu(true);
  for (const auto& entry : items) AppendFromTemplate(popup, entry);
  return popup;
}

std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

// The commands all start enabled; the tracker greys those the window's state rules out each time
// it opens the menu.
HMENU MakeSystemMenu(HWND owner) {
  HMENU menu = MakeMenu(true);
  FindMenu(menu)->system = true;
  FindMenu(menu)->systemOwner = owner;
  AppendMenu(menu, 0, SC_RESTORE, "&Restore");
  AppendMenu(menu, 0, SC_MOVE, "&Move");
  AppendMenu(menu, 0, SC_SIZE, "&Size");
  AppendMenu(menu, 0, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(menu, 0, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, 0, SC_CLOSE, "&Close\tAlt+F4");
  return menu;
}

// The menu bar changes the client area's size, so the frame is laid out again.
void MenuBarChanged(HWND wnd) {
  SetWindowPos(wnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

std::shared_ptr<Menu> FindMenu(HMENU menu) { return MenuTable().Find(menu); }

std::optional<Found> FindItem(HMENU handle, UINT item, UINT flags) {
  auto menu = FindMenu(handle);
  if (!menu) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return std::nullopt;
    return Found{menu, handle, item};
  }
  // This menu's own items are tried before its pop-ups, so with the same id at both depths the
  // outer one wins. Pop-ups are skipped because their id is a handle, which could equal a command
  // number.
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const Item& entry = menu->items[i];
    if (!entry.IsPopup() && !entry.IsSeparator() && entry.id == item) return Found{menu, handle, i};
  }
  // Depth first, in item order; the result names the inner menu that holds the item, which is why
  // callers edit found->menu and not the menu they were given.
  for (const Item& entry : menu->items)
    if (entry.IsPopup())
      if (auto inner = FindItem(static_cast<HMENU>(entry.id), item, flags)) return inner;
  return std::nullopt;
}

// "&&" stands for a literal ampersand and is skipped as a pair: in "Save && E&xit" the scan passes
// those at 5 and 6 and answers 'x' from position 10. Writing the bound as i + 1 keeps an empty
// string from wrapping.
char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return 0;
}

}  // namespace platform::menu

using platform::menu::FindItem;
using platform::menu::FindMenu;
using platform::menu::Item;

HMENU CreateMenu() { return platform::menu::MakeMenu(false); }
HMENU CreatePopupMenu() { return platform::menu::MakeMenu(true); }

// Destroying goes down through the nested pop-ups. The menu leaves the table before its items are
// visited, so a handle met a second time finds nothing and answers FALSE.
BOOL DestroyMenu(HMENU handle) {
  auto menu = platform::menu::MenuTable().Remove(handle);
  if (!menu) return FALSE;
  for (const Item& item : menu->items)
    if (item.IsPopup()) DestroyMenu(static_cast<HMENU>(item.id));
  return TRUE;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  auto parsed = platform::resource::FindMenu(instance, name);
  if (!parsed) return 0;
  HMENU menu = CreateMenu();
  for (const auto& entry : parsed->items) platform::menu::AppendFromTemplate(menu, entry);
  return menu;
}

BOOL SetMenu(HWND wnd, HMENU menu) {
  auto window = platform::user::FindWindowRecord(wnd);
  if (!window || window->IsChild() || (menu && !FindMenu(menu))) return FALSE;
  window->menu = menu;
  platform::menu::MenuBarChanged(wnd);
  return TRUE;
}

HMENU GetMenu(HWND wnd) {
  auto window = platform::user::FindWindowRecord(wnd);
  return window && !window->IsChild() ? window->menu : 0;
}

void DrawMenuBar(HWND wnd) {
  auto window = platform::user::FindWindowRecord(wnd);
  if (window && !window->IsChild() && platform::user::IsShown(*window)) platform::user::DrawFrame(window);
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto found = FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return found && found->item().IsPopup() ? static_cast<HMENU>(found->item().id) : 0;
}

int GetMenuItemCount(HMENU handle) {
  auto menu = FindMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto found = FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!found || found->item().IsPopup()) return static_cast<UINT>(-1);
  return found->item().id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto found = FindItem(menu, item, flags);
  if (!found) return static_cast<UINT>(-1);
  const Item& entry = found->item();
  if (!entry.IsPopup()) return entry.flags;
  const int count = GetMenuItemCount(static_cast<HMENU>(entry.id));
  // The item count goes above the low byte, which holds the flags: a grayed pop-up (MF_POPUP 0x10,
  // MF_GRAYED 0x01) with 5 items gives 0x0511. Masking with 0xFF keeps flags such as MF_HELP out
  // of the count.
  return (static_cast<UINT>(count) << 8) | (entry.flags & 0xFF);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  auto found = FindItem(menu, item, flags);
  if (!found || !buffer || size <= 0) return 0;
  const std::string& text = found->item().text;
  // One byte is kept for the terminator: with size 5, "&Restore" comes back as "&Res" and the
  // answer is 4.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// `enable` holds both how to find the item and its new state; MF_ENABLED is 0, so it clears both
// bits. An answer of 0 means the item was enabled before, -1 that there is none.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  auto found = FindItem(menu, item, enable);
  if (!found) return -1;
  Item& entry = found->item();
  const UINT previous = entry.flags & (MF_GRAYED | MF_DISABLED);
  entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  auto found = FindItem(menu, item, check);
  if (!found) return static_cast<DWORD>(-1);
  Item& entry = found->item();
  const UINT previous = entry.flags & MF_CHECKED;
  entry.flags = (entry.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT newItem, LPCSTR text) {
  auto menu = FindMenu(handle);
  if (!menu || ((flags & MF_POPUP) && !FindMenu(static_cast<HMENU>(newItem)))) return FALSE;
  menu->items.push_back(platform::menu::MakeItem(flags, newItem, text));
  return TRUE;
}

// Position -1 (or one past the end) appends.
BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT newItem, LPCSTR text) {
  if ((flags & MF_POPUP) && !FindMenu(static_cast<HMENU>(newItem))) return FALSE;
  auto menu = FindMenu(handle);
  if (!menu) return FALSE;
  if ((flags & MF_BYPOSITION) && position >= menu->items.size()) return AppendMenu(handle, flags, newItem, text);
  // By command the item may sit in a nested pop-up, and the new one goes in front of it there, not
  // in `handle`.
  auto found = FindItem(handle, position, flags);
  if (!found) return FALSE;
  auto& items = found->menu->items;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(found->position), platform::menu::MakeItem(flags, newItem, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newItem, LPCSTR text) {
  if ((flags & MF_POPUP) && !FindMenu(static_cast<HMENU>(newItem))) return FALSE;
  auto found = FindItem(menu, position, flags);
  if (!found) return FALSE;
  // A pop-up replaced by something else goes.
  const Item old = std::exchange(found->item(), platform::menu::MakeItem(flags, newItem, text));
  // The old pop-up survives only when the new item carries the same handle, as when just its text
  // or flags change; destroying it then would leave the item pointing at nothing.
  if (old.IsPopup() && !(found->item().IsPopup() && found->item().id == old.id)) DestroyMenu(static_cast<HMENU>(old.id));
  return TRUE;
}

// A removed pop-up stays in the table, so its handle can be attached elsewhere or destroyed by the
// caller; DeleteMenu is the call that destroys it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  auto found = FindItem(menu, position, flags);
  if (!found) return FALSE;
  auto& items = found->menu->items;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(found->position));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  auto found = FindItem(menu, position, flags);
  if (!found) return FALSE;
  // Copied, since RemoveMenu erases the element that item() refers to and the handle is needed
  // after it.
  const Item item = found->item();
  RemoveMenu(menu, position, flags);
  if (item.IsPopup()) DestroyMenu(static_cast<HMENU>(item.id));
  return TRUE;
}

HMENU GetSystemMenu(HWND wnd, BOOL revert) {
  if (!IsWindow(wnd)) return 0;
  auto& menus = platform::menu::SystemMenus();
  auto it = menus.find(wnd);
  if (revert) {
    if (it != menus.end()) {
      DestroyMenu(it->second);
      menus.erase(it);
    }
    return 0;
  }
  // The cached handle may have been destroyed through DestroyMenu in the meantime; the lookup
  // notices that, and a fresh menu takes its place.
  if (it != menus.end() && FindMenu(it->second)) return it->second;
  return menus[wnd] = platform::menu::MakeSystemMenu(wnd);
}
