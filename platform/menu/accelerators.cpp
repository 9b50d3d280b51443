// Accelerator tables: a key message that matches an entry becomes the entry's command.
#include "menu_model.h"

#include "resource/templates.h"

#include <win16/keys.h>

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

}  // namespace

}  // namespace platform::menu

int TranslateAccelerator(HWND wnd, HACCEL accelerators, const MSG* msg) {
  auto table = platform::resource::FindAccelerators(accelerators);
  if (!table || !msg || !IsWindow(wnd)) return 0;
  for (const auto& entry : table->entries) {
    if (!platform::menu::Matches(entry, *msg)) continue;
    // A command on the menu gets the menu's say first: WM_INITMENU may disable it.
    const HMENU menu = GetMenu(wnd);
    if (menu && GetMenuState(menu, entry.command, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
      SendMessage(wnd, WM_INITMENU, menu, 0);
      if (GetMenuState(menu, entry.command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 1;
    }
    SendMessage(wnd, WM_COMMAND, entry.command, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}
