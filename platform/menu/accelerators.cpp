// Accelerator tables: a key message that matches an entry becomes the entry's command.
#include "menu_model.h"

#include "resource/templates.h"

#include <win16/keys.h>

#include <optional>

namespace platform::menu {

namespace {

bool IsDown(int vk) { return GetKeyState(vk) < 0; }

// Virtual-key entries match key-down messages with exactly their shift, control and alt; the
// character entries match the characters typed (alt must agree, as with WM_SYSCHAR).
bool Matches(const resource::Accelerator& entry, const MSG& msg) {
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  const bool alt = (msg.lParam & (1L << 29)) != 0;
  if (entry.virtKey) {
    return keyDown && msg.wParam == entry.key && entry.shift == IsDown(VK_SHIFT) &&
           entry.control == IsDown(VK_CONTROL) && entry.alt == alt;
  }
  return character && msg.wParam == entry.key && entry.alt == alt;
}

// The bar's item that holds the command, by position; -1 for none.
int BarItemHolding(HMENU bar, UINT command) {
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    const HMENU popup = GetSubMenu(bar, i);
    if (popup ? GetMenuState(popup, command, MF_BYCOMMAND) != static_cast<UINT>(-1) : GetMenuItemID(bar, i) == command)
      return i;
  }
  return -1;
}

// The bar's item shows inverted while its command runs, unless the entry asks for NOINVERT.
class BarFlash {
 public:
  BarFlash(HWND wnd, HMENU bar, int position) : wnd_(wnd), bar_(bar), position_(position) { Show(true); }
  ~BarFlash() { Show(false); }
  BarFlash(const BarFlash&) = delete;
  BarFlash& operator=(const BarFlash&) = delete;

 private:
  void Show(bool on) const {
    auto found = FindItem(bar_, static_cast<UINT>(position_), MF_BYPOSITION);
    if (!found) return;
    if (on) found->item().flags |= MF_HILITE;
    else found->item().flags &= ~MF_HILITE;
    DrawMenuBar(wnd_);
  }
  HWND wnd_;
  HMENU bar_;
  int position_;
};

}  // namespace

}  // namespace platform::menu

int TranslateAccelerator(HWND wnd, HACCEL accelerators, const MSG* msg) {
  auto table = platform::resource::FindAccelerators(accelerators);
  if (!table || !msg || !IsWindow(wnd)) return 0;
  for (const auto& entry : table->entries) {
    if (!platform::menu::Matches(entry, *msg)) continue;
    // A command on the menu gets the menu's say first: WM_INITMENU may disable it.
    const HMENU menu = GetMenu(wnd);
    const int barItem = menu ? platform::menu::BarItemHolding(menu, entry.command) : -1;
    if (barItem < 0) {
      SendMessage(wnd, WM_COMMAND, entry.command, MAKELONG(0, 1));
      return 1;
    }
    SendMessage(wnd, WM_INITMENU, menu, 0);
    if (GetMenuState(menu, entry.command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 1;
    std::optional<platform::menu::BarFlash> flash;
    if (!entry.noInvert) flash.emplace(wnd, menu, barItem);
    SendMessage(wnd, WM_COMMAND, entry.command, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}
