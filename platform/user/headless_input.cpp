// The test interface by window: the headless display's user actions at a window's points.
#include "screen.h"
#include "windowing.h"

#include "display/headless.h"

#include <win16/screen.h>

namespace platform::screen {

namespace {

using platform::user::FindWindowRecord;

// Plays user input into the headless back end from a window handle and a client point. Mouse calls
// go through WithTarget, which finds the top-level window and converts the point; key and text
// calls go through WithHeadless, since they name no window. Both give false when another back end
// is running, because the cast below then yields null. The display's name and the PNG of a window
// need no headless back end.
display::HeadlessBackend* Headless() { return dynamic_cast<display::HeadlessBackend*>(&platform::user::Screen()); }

// Any code other than the right and middle ones, 0 included, counts as the left button.
display::MouseButton ButtonOf(UINT vk) {
  if (vk == VK_RBUTTON) return display::MouseButton::Right;
  if (vk == VK_MBUTTON) return display::MouseButton::Middle;
  return display::MouseButton::Left;
}

// The client point as a point of the top-level window's screen window.
struct Target {
  display::ScreenWindowId id;
  POINT pos;
};

// Works for child windows too: the point goes to screen coordinates and then back by the top-level
// window's corner. With the client origin at (110, 140), the top-level window at (100, 100) and
// client point (5, 6), the result is (15, 46).
std::optional<Target> TargetOf(HWND wnd, POINT client) {
  auto window = FindWindowRecord(wnd);
  auto top = platform::user::TopLevelRecordOf(window);
  if (!window || !top) return std::nullopt;
  const POINT origin = platform::user::ClientOriginOnScreen(*window);
  return Target{top->handle, POINT{origin.x + client.x - top->rect.left, origin.y + client.y - top->rect.top}};
}

// True means only that the action was handed to the back end, not that a window responded to it.
template <class Act>
bool WithTarget(HWND wnd, POINT pos, Act&& act) {
  display::HeadlessBackend* headless = Headless();
  auto target = TargetOf(wnd, pos);
  if (!headless || !target) return false;
  act(*headless, *target);
  return true;
}

template <class Act>
bool WithHeadless(Act&& act) {
  display::HeadlessBackend* headless = Headless();
  if (!headless) return false;
  act(*headless);
  return true;
}

}  // namespace

const char* DisplayName() { return platform::user::Screen().Name().data(); }

bool MoveMouse(HWND wnd, POINT pos) {
  return WithTarget(wnd, pos, [](auto& h, const Target& t) { h.MoveMouse(t.id, t.pos); });
}

bool Press(HWND wnd, POINT pos, UINT button) {
  return WithTarget(wnd, pos, [&](auto& h, const Target& t) { h.Press(t.id, t.pos, ButtonOf(button)); });
}

bool Release(HWND wnd, POINT pos, UINT button) {
  return WithTarget(wnd, pos, [&](auto& h, const Target& t) { h.Release(t.id, t.pos, ButtonOf(button)); });
}

bool Click(HWND wnd, POINT pos, UINT button) {
  return WithTarget(wnd, pos, [&](auto& h, const Target& t) { h.Click(t.id, t.pos, ButtonOf(button)); });
}

bool DoubleClick(HWND wnd, POINT pos, UINT button) {
  return WithTarget(wnd, pos, [&](auto& h, const Target& t) { h.DoubleClick(t.id, t.pos, ButtonOf(button)); });
}

// Both points are client points of the same window, so one id serves for the whole drag. The end
// is resolved first; if that fails, no button is pressed.
bool Drag(HWND wnd, POINT from, POINT to, UINT button) {
  auto end = TargetOf(wnd, to);
  return end && WithTarget(wnd, from, [&](auto& h, const Target& t) { h.Drag(t.id, t.pos, end->pos, ButtonOf(button)); });
}

bool KeyDown(UINT vk) { return WithHeadless([&](auto& h) { h.KeyDown(vk); }); }
bool KeyUp(UINT vk) { return WithHeadless([&](auto& h) { h.KeyUp(vk); }); }
bool PressKey(UINT vk) { return WithHeadless([&](auto& h) { h.PressKey(vk); }); }
// A null text gives false before the back end is asked.
bool TypeText(const char* latin1) { return latin1 && WithHeadless([&](auto& h) { h.TypeText(latin1); }); }

bool SaveWindowPng(HWND wnd, const std::string& path) {
  auto pixels = platform::user::ShownPixels(wnd);
  return pixels && display::SaveImagePng(*pixels, path);
}

}  // namespace platform::screen
