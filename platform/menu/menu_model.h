// The menu objects behind HMENU handles, and what the drawing and tracking parts share.
#pragma once

#include <win16/menu.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::menu {

struct Item {
  UINT flags = 0;   // MF_* state: GRAYED, DISABLED, CHECKED, POPUP, SEPARATOR, breaks, HELP
  UINT id = 0;      // the command; for a pop-up its handle
  std::string text;
  RECT rect{};      // where the last layout put it, in its bar's or pop-up's coordinates

  bool IsPopup() const { return (flags & MF_POPUP) != 0; }
  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

struct Menu {
  std::vector<Item> items;
  bool popup = false;
  bool system = false;  // a window's system menu, whose items send WM_SYSCOMMAND to systemOwner
  HWND systemOwner = 0;
};

std::shared_ptr<Menu> FindMenu(HMENU menu);

// The menu holding the item, and its position there; with MF_BYCOMMAND the search goes into
// pop-ups too.
struct Found {
  std::shared_ptr<Menu> menu;
  HMENU handle = 0;
  std::size_t position = 0;
  Item& item() const { return menu->items[position]; }
};
std::optional<Found> FindItem(HMENU menu, UINT item, UINT flags);

// The character after a single '&' in an item's text, lower-cased; 0 for none.
char MnemonicOf(const std::string& text);

}  // namespace platform::menu
