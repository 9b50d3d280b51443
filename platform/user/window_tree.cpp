// Windows as objects: making and destroying them, their links and their fields.
#include "window.h"

#include "handle_table.h"
#include "task.h"
#include "windowing.h"

#include <win16/menu.h>

#include <algorithm>
#include <utility>

namespace platform::user {

namespace {

constexpr WORD kFirstWindowHandle = 0x0400;
constexpr WORD kWindowHandleStep = 4;

// Built on first use and never deleted, so lookups made while the program shuts down still find a
// live table.
HandleTable<Window>& WindowTable() {
  static auto* windows = new HandleTable<Window>(kFirstWindowHandle, kWindowHandleStep);
  return *windows;
}

// A top-level window owns only top-level windows: a child given as owner stands for its top.
HWND TopLevelOf(HWND wnd) {
  // A zero or stale handle, here or at a link on the way up, ends the walk with 0.
  auto window = FindWindowRecord(wnd);
  while (window && window->IsChild()) window = FindWindowRecord(window->parent);
  return window ? window->handle : 0;
}

// WM_PARENTNOTIFY climbs from the child as long as each window on the way is a child that
// does not refuse it.
void NotifyParents(HWND child, UINT event) {
  auto window = FindWindowRecord(child);
  if (!window) return;
  // Built once from the first window, so every ancestor hears of the same child: its handle in the
  // low word, its id in the high word. For C inside child B inside top-level A, B is told, then A,
  // and the climb stops there.
  const LPARAM lParam = MAKELONG(child, window->id);
  while (window && window->IsChild() && !(window->exStyle & WS_EX_NOPARENTNOTIFY)) {
    const HWND parent = window->parent;
    SendMessage(parent, WM_PARENTNOTIFY, static_cast<WPARAM>(event), lParam);
    // Looked up afresh, because the handler may have destroyed the parent; a null record ends the
    // climb.
    window = FindWindowRecord(parent);
  }
}

// Undoes what Enter set up. The caller must hold its own shared_ptr, since the table gives up its
// entry here. That entry goes last, so the steps before it can still look the window up by handle.
void Forget(Window& window) {
  ForgetPainting(window);
  ForgetInput(window.handle);
  ForgetCaret(window.handle);
  if (auto parent = FindWindowRecord(window.parent)) std::erase(parent->children, window.handle);
  window.queue->KillWindowTimers(window.handle);
  --window.windowClass->windowCount;
  WindowTable().Remove(window.handle);
}

// WM_DESTROY reaches the window before its children, WM_NCDESTROY after them.
void DestroyTree(const std::shared_ptr<Window>& window) {
  // From here on DestroyWindow refuses this window, so a handler that calls it cannot start a
  // second teardown.
  window->destroying = true;
  SendMessage(window->handle, WM_DESTROY, 0, 0);
  // Walks a copy, because each child's Forget erases it from the parent's list. A handler may also
  // have destroyed a listed child already, hence the fresh lookup and the check of its flag.
  for (HWND child : std::vector<HWND>(window->children)) {
    auto record = FindWindowRecord(child);
    if (record && !record->destroying) DestroyTree(record);
  }
  SendMessage(window->handle, WM_NCDESTROY, 0, 0);
  Forget(*window);
}

void DestroyOwnedWindows(HWND owner) {
  // The handles are a snapshot; destroying one window can take others with it, so each is looked
  // up again before use.
  for (HWND wnd : AllWindows()) {
    auto window = FindWindowRecord(wnd);
    if (window && window->owner == owner) DestroyWindow(wnd);
  }
}

// Only fills in a record: no handle exists and no message is sent until Enter has put it in the
// table.
std::shared_ptr<Window> MakeWindow(Task& creator, std::shared_ptr<WindowClass> cls,
                                   const CREATESTRUCT& cs) {
  auto window = std::make_shared<Window>();
  window->task = creator.handle;
  window->queue = creator.queue;
  // The window gets its own copy of the procedure, so SetWindowLong can replace it without
  // touching the class or its other windows.
  window->proc = cls->proc;
  window->extra = ExtraBytes(cls->cbWndExtra);
  // Moved only after the class's fields have been read; from here the class is reached through the
  // window.
  window->windowClass = std::move(cls);
  window->instance = cs.hInstance;
  window->style = cs.style & ~WS_VISIBLE;  // shown once made
  window->exStyle = cs.dwExStyle;
  window->x = cs.x;
  window->y = cs.y;
  window->width = cs.cx;
  window->height = cs.cy;
  // The hMenu field has two meanings: a child's id, or a top-level window's menu.
  if (window->IsChild()) {
    window->parent = cs.hwndParent;
    window->id = cs.hMenu;
  } else {
    window->owner = TopLevelOf(cs.hwndParent);
    // No menu given: the class's menu, if it names one.
    window->menu = cs.hMenu ? cs.hMenu : (window->windowClass->menuName ? LoadMenu(cs.hInstance, window->windowClass->menuName) : 0);
  }
  return window;
}

// CW_USEDEFAULT places a top-level window in the next cascade position; a child at 0, 0.
RECT InitialRect(const Window& window) {
  // Only x and width are tested: the default in x discards y as well, and in width discards
  // height. With a cascade of {20, 20, 320, 220}, x 50, y 60 and a default width give {50, 60,
  // 350, 260}. Negative sizes become zero.
  const bool defaultPlace = window.x == CW_USEDEFAULT;
  const bool defaultSize = window.width == CW_USEDEFAULT;
  const RECT cascade = window.IsChild() ? RECT{0, 0, 0, 0} : DefaultTopLevelRect();
  const int x = defaultPlace ? cascade.left : window.x;
  const int y = defaultPlace ? cascade.top : window.y;
  const int w = defaultSize ? cascade.right - cascade.left : window.width;
  const int h = defaultSize ? cascade.bottom - cascade.top : window.height;
  return RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)};
}

// A resizable top-level window learns its limits first, as the old rules ask.
void ApplyMinMaxInfo(Window& window) {
  if (window.IsChild() || !(window.style & WS_THICKFRAME)) return;
  const POINT screen = Screen().ScreenSize();
  MINMAXINFO info{};
  info.ptMaxSize = screen;
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = screen;
  // The handler may rewrite the limits in place. Only the two track sizes are read back, and only
  // the right and bottom edges move: with a minimum of 100, a width of 50 becomes 100.
  SendMessage(window.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  window.rect.right = window.rect.left + std::clamp(window.Width(), info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
  window.rect.bottom = window.rect.top + std::clamp(window.Height(), info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
}

bool Enter(const std::shared_ptr<Window>& window) {
  // The handle comes first, as the lists below store it. A failure here leaves no link or count to
  // undo.
  window->handle = WindowTable().Add(window);
  if (window->handle == 0) return false;
  window->rect = InitialRect(*window);
  // Provisional: the client area covers the whole window until SizeFrame asks for the real one.
  window->client = RECT{0, 0, window->Width(), window->Height()};
  // A new child joins the end of its parent's list, while a new top-level window goes to the
  // front, which is the topmost place.
  if (auto parent = FindWindowRecord(window->parent)) {
    parent->children.push_back(window->handle);
  } else {
    TheDesktop().topLevels.insert(TheDesktop().topLevels.begin(), window->handle);
    ResizeSurface(*window);
    ScreenWindowCreated(*window);
  }
  ++window->windowClass->windowCount;
  return true;
}

// After WM_NCCREATE: the frame takes its part of the rectangle.
void SizeFrame(const std::shared_ptr<Window>& window) {
  // The limits must be settled first, since the frame is calculated from the final rectangle.
  ApplyMinMaxInfo(*window);
  RECT client = window->rect;
  SendMessage(window->handle, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&client));
  // The answer is in the same coordinates as rect and is stored relative to the window's corner:
  // rect {100, 50, 300, 200} with client {104, 70, 296, 196} gives {4, 20, 196, 146}.
  window->client = RECT{client.left - window->rect.left, client.top - window->rect.top,
                        client.right - window->rect.left, client.bottom - window->rect.top};
  if (!window->IsChild()) {
    ResizeSurface(*window);
    ScreenWindowPlaced(*window);
  }
}

// The active window went: its owner, else the topmost visible window, takes over.
void ActivateNext(HWND owner) {
  // If a window is active by now, it stays so.
  if (TheDesktop().active != 0) return;
  if (IsWindowVisible(owner)) {
    SetActiveWindow(owner);
    return;
  }
  for (HWND wnd : TheDesktop().topLevels)
    if (IsWindowVisible(wnd)) {
      // Leaves the loop at once, so a reordering of topLevels by the activation cannot upset the
      // iteration.
      SetActiveWindow(wnd);
      return;
    }
}

}  // namespace

std::shared_ptr<Window> FindWindowRecord(HWND wnd) { return wnd ? WindowTable().Find(wnd) : nullptr; }

std::vector<HWND> AllWindows() { return WindowTable().Handles(); }

void DestroyTaskWindows(HTASK task) {
  for (HWND wnd : AllWindows()) {
    auto window = FindWindowRecord(wnd);
    if (!window || window->task != task) continue;
    // Only the roots of the task's trees are destroyed directly; a child whose parent is in the
    // same task goes with that parent.
    auto parent = FindWindowRecord(window->parent);
    if (!parent || parent->task != task) DestroyWindow(wnd);
  }
}

}  // namespace platform::user

using platform::user::FindWindowRecord;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
  using namespace platform::user;
  Task* creator = CurrentTask();
  auto cls = FindClass(className, instance);
  if (!creator || !cls) return 0;
  if ((style & WS_CHILD) && !FindWindowRecord(parent)) return 0;
  // The fields run in the structure's order, with height before width and y before x.
  CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, style, title, className, exStyle};
  auto window = MakeWindow(*creator, cls, cs);
  if (!Enter(window)) return 0;
  const HWND wnd = window->handle;
  // A refusal here ends with WM_NCDESTROY alone; WM_DESTROY is not sent, as WM_CREATE never was.
  if (!SendMessage(wnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    SendMessage(wnd, WM_NCDESTROY, 0, 0);
    Forget(*window);
    return 0;
  }
  SizeFrame(window);
  // By now the window may have children, so a refusal takes the full teardown.
  if (SendMessage(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyTree(window);
    return 0;
  }
  SendMessage(wnd, WM_SIZE, SIZE_RESTORED,
              MAKELONG(static_cast<WORD>(window->client.right - window->client.left),
                       static_cast<WORD>(window->client.bottom - window->client.top)));
  const POINT origin{window->rect.left + window->client.left, window->rect.top + window->client.top};
  SendMessage(wnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  NotifyParents(wnd, WM_CREATE);
  // Tests the argument, because the record's own WS_VISIBLE was cleared in MakeWindow.
  if (style & WS_VISIBLE) ShowWindow(wnd, SW_SHOW);
  // A handler may have destroyed the window during any of these messages; the record is still held
  // here, but its handle is then no longer valid.
  return IsWindow(wnd) ? wnd : 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance,
                        param);
}

// The window's owned windows go first; WM_PARENTNOTIFY tells its parents before it goes.
BOOL DestroyWindow(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  if (!window || window->destroying || !platform::user::CurrentTask()) return FALSE;
  // Set before any message goes out, so nested calls for this window return FALSE.
  window->destroying = true;
  const HWND owner = window->owner;
  const bool topLevel = !window->IsChild();
  // Must come before the teardown, as the climb starts by looking the handle up.
  platform::user::NotifyParents(wnd, WM_DESTROY);
  platform::user::DestroyOwnedWindows(wnd);
  platform::user::DestroyTree(window);
  if (topLevel) platform::user::ActivateNext(owner);
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return FindWindowRecord(wnd) ? TRUE : FALSE; }

HWND GetParent(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  return window->IsChild() ? window->parent : window->owner;
}

HTASK GetWindowTask(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window ? window->task : 0;
}

int GetDlgCtrlID(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window && window->IsChild() ? window->id : 0;
}

WORD GetWindowWord(HWND wnd, int offset) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  switch (offset) {
    case GWW_HINSTANCE: return window->instance;
    case GWW_HWNDPARENT: return GetParent(wnd);
    case GWW_ID: return window->id;
    // An offset that yields no value reads as 0, so callers cannot tell it from a stored zero.
    default: return window->extra.Word(offset).value_or(0);
  }
}

WORD SetWindowWord(HWND wnd, int offset, WORD value) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  switch (offset) {
    case GWW_HINSTANCE: return std::exchange(window->instance, value);
    case GWW_ID: return std::exchange(window->id, value);
    default: return window->extra.SetWord(offset, value).value_or(0);
  }
}

LPARAM GetWindowLong(HWND wnd, int offset) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  switch (offset) {
    case GWL_WNDPROC: return reinterpret_cast<LPARAM>(window->proc);
    // Passing through LONG keeps the sign: a style of 0x80000000 comes back as -2147483648.
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    default: return window->extra.Long(offset).value_or(0);
  }
}

LPARAM SetWindowLong(HWND wnd, int offset, LPARAM value) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  auto replace = [&](DWORD& field) -> LPARAM {
    return static_cast<LONG>(std::exchange(field, static_cast<DWORD>(value)));
  };
  // Each case swaps the stored value and returns the old one; no message is sent and nothing is
  // redrawn.
  switch (offset) {
    case GWL_WNDPROC:
      return reinterpret_cast<LPARAM>(std::exchange(window->proc, reinterpret_cast<WNDPROC>(value)));
    case GWL_STYLE: return replace(window->style);
    case GWL_EXSTYLE: return replace(window->exStyle);
    default: return window->extra.SetLong(offset, static_cast<LONG>(value)).value_or(0);
  }
}

BOOL SetWindowText(HWND wnd, LPCSTR text) {
  return SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND wnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string for the caller even if the handler writes nothing.
  buffer[0] = '\0';
  // The capacity is capped at 65535, so a size of 70000 asks for 65535.
  const WPARAM capacity = static_cast<WPARAM>(std::min(size, 0xFFFF));
  return static_cast<int>(SendMessage(wnd, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND wnd) { return static_cast<int>(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0)); }
