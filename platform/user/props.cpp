// Window properties, kept in the window record under the atom of their name.
#include "user/atoms.h"
#include "user/window.h"
#include "user/window_class.h"

namespace {

// An integer atom stands for itself; a name is registered for the session.
WORD PropAtom(LPCSTR name) {
  if (name == nullptr) return 0;
  if (platform::user::IsResourceNumber(name)) return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  return platform::user::AtomOf(name);
}

}  // namespace

BOOL SetProp(HWND wnd, LPCSTR name, HANDLE data) {
  const auto window = platform::user::FindWindowRecord(wnd);
  const WORD atom = PropAtom(name);
  if (!window || atom == 0) return FALSE;
  window->props[atom] = data;
  return TRUE;
}

HANDLE GetProp(HWND wnd, LPCSTR name) {
  const auto window = platform::user::FindWindowRecord(wnd);
  if (!window) return 0;
  const auto it = window->props.find(PropAtom(name));
  return it == window->props.end() ? HANDLE{0} : it->second;
}

HANDLE RemoveProp(HWND wnd, LPCSTR name) {
  const auto window = platform::user::FindWindowRecord(wnd);
  if (!window) return 0;
  const auto it = window->props.find(PropAtom(name));
  if (it == window->props.end()) return 0;
  const HANDLE data = it->second;
  window->props.erase(it);
  return data;
}
