// Cursors: the standard shapes and the modules' own, the one set now, and where it is.
#include "windowing.h"

#include "handle_table.h"
#include "resource/templates.h"

#include <cctype>
#include <map>
#include <string>
#include <utility>

namespace platform::user {

namespace {

constexpr WORD kFirstCursorHandle = 0x2001;
constexpr WORD kCursorHandleStep = 2;
constexpr std::uintptr_t kFirstStandardCursor = 32512;
constexpr std::uintptr_t kLastStandardCursor = 32645;

struct CursorShape {
  HINSTANCE instance;
  std::string name;  // "#id" for a number
};

struct Cursors {
  HandleTable<CursorShape> table{kFirstCursorHandle, kCursorHandleStep};
  std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded;
  HCURSOR current = 0;
};

Cursors& TheCursors() {
  static auto* cursors = new Cursors;
  return *cursors;
}

std::string KeyOf(LPCSTR name) {
  if (IsResourceNumber(name)) {
    std::string key(1, '#');
    key.append(std::to_string(reinterpret_cast<std::uintptr_t>(name)));
    return key;
  }
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

bool IsStandard(LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  return IsResourceNumber(name) && id >= kFirstStandardCursor && id <= kLastStandardCursor;
}

}  // namespace

void SetClassCursor(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  if (window && window->windowClass->cursor) SetCursor(window->windowClass->cursor);
}

}  // namespace platform::user

using namespace platform::user;

// The same name in the same module gives the same handle each time.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  Cursors& cursors = TheCursors();
  const auto key = std::pair{instance, KeyOf(name)};
  if (auto found = cursors.loaded.find(key); found != cursors.loaded.end()) return found->second;
  if ((instance != 0 || !IsStandard(name)) && !platform::resource::FindCursor(instance, name)) return 0;
  const HCURSOR handle = cursors.table.Add(std::make_shared<CursorShape>(CursorShape{instance, key.second}));
  if (handle) cursors.loaded[key] = handle;
  return handle;
}

HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(TheCursors().current, cursor); }

HCURSOR GetCursor() { return TheCursors().current; }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = CursorPosition();
  return TRUE;
}

void SetCursorPos(int x, int y) { SetCursorPosition(POINT{x, y}); }

void ClipCursor(const RECT* rect) { ClipCursorTo(rect); }

void GetClipCursor(RECT* rect) {
  if (!rect) return;
  const POINT screen = Screen().ScreenSize();
  *rect = CursorClip().value_or(RECT{0, 0, screen.x, screen.y});
}
