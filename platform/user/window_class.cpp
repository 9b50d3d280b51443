/*
 * Keeps the registered window classes in one list and answers the class calls of the API from it.
 * RegisterClass checks a WNDCLASS, copies it into a shared WindowClass and adds it; FindClass
 * looks names up, first among the module's own classes and then among the global ones. Windows
 * hold their class by shared pointer, so the word and long calls go from a window to its class,
 * and a change made through one window is seen by the others of that class. The list has no lock
 * of its own and relies on the task lock.
 */
#include "window_class.h"

#include "atoms.h"
#include "dialog/bwcc_classes.h"
#include "stdctl/control.h"
#include "window.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::user {

namespace {

// Guarded by the task lock, like every class and window.
std::vector<std::shared_ptr<WindowClass>>& Registry() {
  // Allocated and never freed, so the list is still there for code that runs while static objects
  // are destroyed at exit.
  static auto* classes = new std::vector<std::shared_ptr<WindowClass>>;
  return *classes;
}

bool Named(const WindowClass& cls, LPCSTR name) {
  // A resource number is not an address, so it must be ruled out before the text is compared.
  return name && !IsResourceNumber(name) && EqualsIgnoringCase(cls.name, name);
}

std::shared_ptr<WindowClass> FindLocalClass(LPCSTR name, HINSTANCE instance) {
  for (const auto& cls : Registry())
    if (!cls->IsGlobal() && cls->instance == instance && Named(*cls, name)) return cls;
  return nullptr;
}

std::shared_ptr<WindowClass> FindGlobalClass(LPCSTR name) {
  for (const auto& cls : Registry())
    if (cls->IsGlobal() && Named(*cls, name)) return cls;
  return nullptr;
}

std::shared_ptr<WindowClass> ClassOfWindow(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window ? window->windowClass : nullptr;
}

// Expects a structure that passed IsValidClass, since the name is read without a check.
std::shared_ptr<WindowClass> MakeClass(const WNDCLASS& wc) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc.lpszClassName;
  cls->atom = AtomOf(cls->name);
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->cbClsExtra = wc.cbClsExtra;
  cls->cbWndExtra = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  // Menu text is copied, so the caller's buffer may go away. menuName then points into this
  // object's own string, which must not be changed or moved afterwards. A number or null is kept
  // as it is.
  if (wc.lpszMenuName && !IsResourceNumber(wc.lpszMenuName)) {
    cls->menuNameText = wc.lpszMenuName;
    cls->menuName = cls->menuNameText.c_str();
  } else {
    cls->menuName = wc.lpszMenuName;
  }
  cls->extra = ExtraBytes(wc.cbClsExtra);
  return cls;
}

bool IsValidClass(const WNDCLASS* wc) {
  // The order matters: the name is read only after it is known to be neither null nor a number.
  return wc && wc->lpfnWndProc && wc->lpszClassName && !IsResourceNumber(wc->lpszClassName) &&
         *wc->lpszClassName && wc->cbClsExtra >= 0 && wc->cbWndExtra >= 0;
}

}  // namespace

// The standard controls' and the style dialogs' classes are registered when first asked for.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  // The local class comes first, so a module can have its own class under the name of a global
  // one.
  if (auto local = FindLocalClass(name, instance)) return local;
  if (auto global = FindGlobalClass(name)) return global;
  const bool registered = platform::stdctl::RegisterStandardClass(name) || platform::dialog::RegisterBorClass(name);
  // The class just registered is looked up again among the global ones; an unknown name ends as
  // null.
  return registered ? FindGlobalClass(name) : nullptr;
}

void UnregisterInstanceClasses(HINSTANCE instance) {
  // Windows are not counted here: one that is left keeps its class alive through its shared
  // pointer, but the name is free for the next run. Global classes stay.
  std::erase_if(Registry(), [&](const auto& cls) { return !cls->IsGlobal() && cls->instance == instance; });
}

}  // namespace platform::user

using platform::user::FindClass;
using platform::user::WindowClass;

ATOM RegisterClass(const WNDCLASS* wc) {
  using namespace platform::user;
  if (!IsValidClass(wc)) return 0;
  const bool global = (wc->style & CS_GLOBALCLASS) != 0;
  // A name clashes only within its own scope: global with global, local with the same instance.
  // FindClass would be wrong here, as it would also find global classes and register standard
  // ones.
  if (global ? FindGlobalClass(wc->lpszClassName) : FindLocalClass(wc->lpszClassName, wc->hInstance))
    return 0;
  auto cls = MakeClass(*wc);
  // Without an atom there would be nothing but 0 to return, which means failure, so the class is
  // not added.
  if (cls->atom == 0) return 0;
  Registry().push_back(cls);
  return cls->atom;
}

// A class goes only while no window of it is left.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& classes = platform::user::Registry();
  auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& cls) {
    return cls->instance == instance && platform::user::Named(*cls, className);
  });
  // The count covers windows of all tasks, so a global class stays while another module still uses
  // it.
  if (it == classes.end() || (*it)->windowCount > 0) return FALSE;
  classes.erase(it);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  // Asking about a standard control class is enough to register it, through FindClass.
  auto cls = FindClass(className, instance);
  if (!cls || !wc) return FALSE;
  *wc = WNDCLASS{cls->style,      cls->proc,       cls->cbClsExtra, cls->cbWndExtra,
                 cls->instance,   cls->icon,       cls->cursor,     cls->background,
                 cls->menuName,   className};
  return TRUE;
}

int GetClassName(HWND wnd, LPSTR buffer, int size) {
  auto cls = platform::user::ClassOfWindow(wnd);
  if (!cls || !buffer || size <= 0) return 0;
  // One byte is kept for the terminating zero: "Knob" with size 3 gives "Kn" and returns 2.
  const std::size_t count = std::min(cls->name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, cls->name.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

WORD GetClassWord(HWND wnd, int offset) {
  auto cls = platform::user::ClassOfWindow(wnd);
  if (!cls) return 0;
  switch (offset) {
    case GCW_HBRBACKGROUND: return cls->background;
    case GCW_HCURSOR: return cls->cursor;
    case GCW_HICON: return cls->icon;
    case GCW_STYLE: return cls->style;
    // Other offsets address the extra bytes. One that doesn't fit gives 0, which can't be told
    // from a stored 0.
    default: return cls->extra.Word(offset).value_or(0);
  }
}

// Each case returns the value it replaces.
WORD SetClassWord(HWND wnd, int offset, WORD value) {
  auto cls = platform::user::ClassOfWindow(wnd);
  if (!cls) return 0;
  switch (offset) {
    case GCW_HBRBACKGROUND: return std::exchange(cls->background, value);
    case GCW_HCURSOR: return std::exchange(cls->cursor, value);
    case GCW_HICON: return std::exchange(cls->icon, value);
    case GCW_STYLE: return std::exchange(cls->style, value);
    default: return cls->extra.SetWord(offset, value).value_or(0);
  }
}

LPARAM GetClassLong(HWND wnd, int offset) {
  auto cls = platform::user::ClassOfWindow(wnd);
  if (!cls) return 0;
  // The procedure is a full pointer and so has its own case; the extra bytes hold only 32 bits.
  if (offset == GCL_WNDPROC) return reinterpret_cast<LPARAM>(cls->proc);
  return cls->extra.Long(offset).value_or(0);
}

LPARAM SetClassLong(HWND wnd, int offset, LPARAM value) {
  auto cls = platform::user::ClassOfWindow(wnd);
  if (!cls) return 0;
  if (offset == GCL_WNDPROC)
    return reinterpret_cast<LPARAM>(std::exchange(cls->proc, reinterpret_cast<WNDPROC>(value)));
  return cls->extra.SetLong(offset, static_cast<LONG>(value)).value_or(0);
}
