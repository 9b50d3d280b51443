// Window classes: registered per module, or for every task with CS_GLOBALCLASS.
#pragma once

#include "extra_bytes.h"

#include <win16/user.h>

#include <memory>
#include <string>

namespace platform::user {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  LPCSTR menuName = nullptr;  // a resource number as given, or menuNameText's characters
  std::string menuNameText;
  ExtraBytes extra;
  int windowCount = 0;

  bool IsGlobal() const { return (style & CS_GLOBALCLASS) != 0; }
};

// The class `instance` registered under that name, else the global class of that name.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);

// The module's last task has ended: its own classes go.
void UnregisterInstanceClasses(HINSTANCE instance);

// A name that is a resource number (MAKEINTRESOURCE) rather than characters.
inline bool IsResourceNumber(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

}  // namespace platform::user
