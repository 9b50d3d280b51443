// What the window tree's geometry, painting, non-client and input parts offer one another.
// Everything here runs on a task under the task lock, except where a function says otherwise.
#pragma once

#include "screen.h"
#include "window.h"

#include "display/backend.h"

#include <optional>

namespace platform::user {

// ---- The desktop: top-level z-order and the session's focus, activation and capture --------
struct Desktop {
  std::vector<HWND> topLevels;  // topmost first
  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;
};
Desktop& TheDesktop();

// The sibling list a window sits in: its parent's children or the top-level windows.
std::vector<HWND>& SiblingsOf(const Window& window);
std::shared_ptr<Window> TopLevelRecordOf(const std::shared_ptr<Window>& window);
// The window's and every parent's WS_VISIBLE.
bool IsShown(const Window& window);

// ---- Geometry ------------------------------------------------------------------------------
bool Contains(const RECT& r, POINT p);
// Shown, enabled and under the screen point: a window the mouse may reach.
bool TakesMouse(const Window& window, POINT screen);
POINT ClientOriginOnScreen(const Window& window);
RECT WindowRectOnScreen(const Window& window);
RECT ClientRectOnScreen(const Window& window);
// The window's top-left corner in its top-level window's surface.
POINT OffsetInSurface(const Window& window);
// Where the window may draw, in surface coordinates: its client area (or whole window), cut to
// its parents' client areas, less its children (WS_CLIPCHILDREN) and the siblings above it and
// above its parents (WS_CLIPSIBLINGS). Empty while it is not shown.
platform::gdi::Region DrawableRegion(const Window& window, bool wholeWindow);
// Places the window at a new rectangle (parent coordinates), with WM_NCCALCSIZE, WM_MOVE and
// WM_SIZE as they change, and invalidates what the change uncovered.
void PlaceWindow(const std::shared_ptr<Window>& window, RECT rect, bool redraw);
RECT DefaultTopLevelRect();
// The deepest shown, enabled window under the screen point, from `window` down.
HWND DeepestWindowAt(const Window& window, POINT screen);

// ---- Non-client area ------------------------------------------------------------------------
// The client rectangle that the layer's frame leaves inside a window rectangle.
RECT DefaultClientRect(DWORD style, DWORD exStyle, bool hasMenu, const RECT& windowRect);
LRESULT DefaultHitTest(const Window& window, POINT screen);
// Where a top-level window's menu bar lies, in window coordinates; empty without a menu.
RECT MenuBarRect(const Window& window);
void DrawFrame(const std::shared_ptr<Window>& window);

// ---- Painting --------------------------------------------------------------------------------
// The window (client coordinates), and without WS_CLIPCHILDREN its children under it.
void Invalidate(const std::shared_ptr<Window>& window, const platform::gdi::Region& area, bool erase);
void InvalidateFrame(const std::shared_ptr<Window>& window);
// The first window of the task (parents before children) that needs WM_PAINT and that the
// filter takes.
std::optional<HWND> WindowToPaint(HTASK task, HWND filterWindow);
LRESULT DefaultEraseBackground(HWND wnd, HDC hdc);
void ResizeSurface(Window& topLevel);
// The window goes: its DCs are released and its pixels leave the screen.
void ForgetPainting(Window& window);

// ---- The screen ------------------------------------------------------------------------------
// Marks part of a top-level window's surface (surface coordinates) as changed; it is presented
// at once unless a present went out moments ago, then at the next flush.
void SurfaceChanged(const Window& topLevel, const RECT& area);
// Presents everything still pending.
void FlushScreen();
void ScreenWindowCreated(const Window& topLevel);
void ScreenWindowPlaced(const Window& topLevel);
void ScreenWindowShown(const Window& topLevel, bool visible);
void ScreenWindowGone(HWND topLevel);
void ScreenWindowTitled(const Window& topLevel);

// ---- Input -----------------------------------------------------------------------------------
// Turns a back end's event into window messages (runs on a task, from the input source).
void RouteInput(const display::InputEvent& event);
// A message has just been taken from the queue by its task: the key state follows it, and
// mouse messages set the cursor and activate their window.
void MessageTaken(const MSG& msg);
std::optional<char> CharacterOfKeyMessage(const MSG& msg);
void ForgetInput(HWND wnd);
POINT CursorPosition();
void SetCursorPosition(POINT screen);
void ClipCursorTo(const RECT* rect);
std::optional<RECT> CursorClip();
// Activation and focus as DefWindowProc and clicks change them.
void ActivateWindow(HWND wnd, WPARAM how);
void HideCaretForPaint(HWND wnd);
void ShowCaretAfterPaint(HWND wnd);
void ForgetCaret(HWND wnd);
void SetClassCursor(HWND wnd);

// DefWindowProc's answer to the frame, painting, cursor and activation messages; none for others.
std::optional<LRESULT> DefaultWindowBehaviour(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                                              LPARAM lParam);

}  // namespace platform::user
