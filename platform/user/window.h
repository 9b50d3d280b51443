// The window record. The geometry, painting and input work of the layer adds its fields here.
#pragma once

#include "extra_bytes.h"
#include "message_queue.h"
#include "window_class.h"

#include "gdi/region.h"
#include "gdi/surface.h"

#include <win16/user.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::user {

// Every field but `queue` and `task` is guarded by the task lock; those two are fixed when the
// window is made, so PostMessage reads them from any thread.
struct Window {
  HWND handle = 0;
  HTASK task = 0;                      // the task that made it, which runs its messages
  std::shared_ptr<MessageQueue> queue;  // that task's queue
  std::shared_ptr<WindowClass> windowClass;
  HINSTANCE instance = 0;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  // Position and size as given to CreateWindow (CW_USEDEFAULT included).
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent = 0;              // a child's parent
  HWND owner = 0;               // a top-level window's owner, itself top-level
  std::vector<HWND> children;   // in the order they were made
  WORD id = 0;                  // a child's control id
  HMENU menu = 0;               // a top-level window's menu
  std::string text;
  ExtraBytes extra;
  std::map<WORD, HANDLE> props;  // window properties by atom
  bool destroying = false;

  // Geometry: the window rectangle in its parent's client coordinates (the screen's for a
  // top-level window), and the client rectangle relative to the window's top-left corner.
  RECT rect{};
  RECT client{};
  RECT restored{};  // the rectangle before it was minimized or maximized
  // Painting: the invalid part of the client area (client coordinates), whether it still needs
  // erasing, and whether the non-client area needs drawing.
  platform::gdi::Region update;
  bool eraseNeeded = false;
  bool frameNeeded = false;
  bool active = false;  // the caption shows the active colours
  // A top-level window's backing surface, covering the whole window; its children draw into it.
  std::shared_ptr<platform::gdi::Surface> surface;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool HasStyle(DWORD bits) const { return (style & bits) == bits; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

// Safe from any thread; null for a handle that names no window (or a destroyed one).
std::shared_ptr<Window> FindWindowRecord(HWND wnd);

// Every window in handle order.
std::vector<HWND> AllWindows();

// The task has ended: its windows go, each with its messages.
void DestroyTaskWindows(HTASK task);

}  // namespace platform::user
