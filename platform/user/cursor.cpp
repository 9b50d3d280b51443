// Cursors: the standard shapes and the modules' own, the one set now, and where it is.
#include "windowing.h"

#include "handle_table.h"
#include "resource/templates.h"
#include "user/bitmap_pixels.h"
#include "user/resource_key.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace platform::user {

namespace {

constexpr WORD kFirstCursorHandle = 0x2001;
constexpr WORD kCursorHandleStep = 2;

using display::StandardCursor;

// IDC_ICON has no shape of its own on these displays: the arrow stands in.
const std::map<std::uintptr_t, StandardCursor> kStandardShapes{
    {32512, StandardCursor::Arrow},    {32513, StandardCursor::IBeam},   {32514, StandardCursor::Wait},
    {32515, StandardCursor::Cross},    {32516, StandardCursor::UpArrow}, {32640, StandardCursor::SizeAll},
    {32641, StandardCursor::Arrow},    {32642, StandardCursor::SizeNWSE}, {32643, StandardCursor::SizeNESW},
    {32644, StandardCursor::SizeWE},   {32645, StandardCursor::SizeNS},
};

struct CursorShape {
  HINSTANCE instance;
  std::string name;  // "#id" for a number
};

// What one back end has been told.
struct OnScreen {
  const display::Backend* screen = nullptr;
  std::set<HCURSOR> defined;         // shapes it has been given
  std::pair<HWND, HCURSOR> shown{};  // the last cursor shown, and over which window
};

struct Cursors {
  HandleTable<CursorShape> table{kFirstCursorHandle, kCursorHandleStep};
  std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded;
  HCURSOR current = 0;
  OnScreen onScreen;
};

Cursors& TheCursors() {
  static auto* cursors = new Cursors;
  return *cursors;
}

std::optional<StandardCursor> StandardShapeOf(LPCSTR name) {
  if (!IsResourceNumber(name)) return std::nullopt;
  auto found = kStandardShapes.find(reinterpret_cast<std::uintptr_t>(name));
  if (found == kStandardShapes.end()) return std::nullopt;
  return found->second;
}

// A module's cursor as the back end takes it; its magenta pixels are the see-through ones.
display::CursorPicture PictureOf(const resource::Cursor& cursor) {
  display::CursorPicture picture{display::Image{cursor.image.width, cursor.image.height, {}}, cursor.hotSpot};
  picture.image.pixels.reserve(static_cast<std::size_t>(cursor.image.width) * cursor.image.height);
  for (int y = 0; y < cursor.image.height; ++y) {
    for (int x = 0; x < cursor.image.width; ++x) picture.image.pixels.push_back(PixelOf(cursor.image, x, y));
  }
  return picture;
}

std::optional<display::ScreenCursor> ScreenShapeOf(HCURSOR handle) {
  auto shape = TheCursors().table.Find(handle);
  if (!shape) return std::nullopt;
  const LPCSTR name = ResourceNameOf(shape->name);
  if (shape->instance == 0)
    if (auto standard = StandardShapeOf(name)) return *standard;
  if (auto cursor = resource::FindCursor(shape->instance, name)) return PictureOf(*cursor);
  return std::nullopt;
}

// The visible top-level window the pointer is over, topmost first; 0 for none.
HWND TopLevelUnderPointer() {
  const POINT p = CursorPosition();
  for (HWND wnd : TheDesktop().topLevels) {
    auto window = FindWindowRecord(wnd);
    if (window && (window->style & WS_VISIBLE) && p.x >= window->rect.left && p.x < window->rect.right &&
        p.y >= window->rect.top && p.y < window->rect.bottom)
      return wnd;
  }
  return 0;
}

// Tells the back end, for the window under the pointer, only when the cursor there changes.
void ShowOnScreen(HCURSOR cursor) {
  const HWND wnd = TopLevelUnderPointer();
  if (!cursor || !wnd) return;
  OnScreen& told = TheCursors().onScreen;
  if (told.screen != &Screen()) told = OnScreen{&Screen(), {}, {}};  // a new back end knows none
  if (told.shown == std::pair{wnd, cursor}) return;
  if (!told.defined.contains(cursor)) {
    auto shape = ScreenShapeOf(cursor);
    if (!shape) return;
    Screen().DefineCursor(cursor, *shape);
    told.defined.insert(cursor);
  }
  Screen().SetWindowCursor(wnd, cursor);
  told.shown = {wnd, cursor};
}

// Where the pointer goes: the window at the point, else the topmost; 0 when there is none.
HWND WarpTarget() {
  if (HWND under = TopLevelUnderPointer()) return under;
  const auto& topLevels = TheDesktop().topLevels;
  return topLevels.empty() ? 0 : topLevels.front();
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
  const auto key = std::pair{instance, ResourceKeyOf(name)};
  if (auto found = cursors.loaded.find(key); found != cursors.loaded.end()) return found->second;
  if ((instance != 0 || !StandardShapeOf(name)) && !platform::resource::FindCursor(instance, name)) return 0;
  const HCURSOR handle = cursors.table.Add(std::make_shared<CursorShape>(CursorShape{instance, key.second}));
  if (handle) cursors.loaded[key] = handle;
  return handle;
}

HCURSOR SetCursor(HCURSOR cursor) {
  ShowOnScreen(cursor);
  return std::exchange(TheCursors().current, cursor);
}

HCURSOR GetCursor() { return TheCursors().current; }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = CursorPosition();
  return TRUE;
}

void SetCursorPos(int x, int y) {
  SetCursorPosition(POINT{x, y});
  auto window = FindWindowRecord(WarpTarget());
  if (!window) return;
  const POINT p = CursorPosition();  // as the clip rectangle allows
  Screen().WarpPointer(window->handle, POINT{p.x - window->rect.left, p.y - window->rect.top});
  ShowOnScreen(GetCursor());
}

void ClipCursor(const RECT* rect) { ClipCursorTo(rect); }

void GetClipCursor(RECT* rect) {
  if (!rect) return;
  const POINT screen = Screen().ScreenSize();
  *rect = CursorClip().value_or(RECT{0, 0, screen.x, screen.y});
}
