/*
 * Holds what the display back ends share: the record of held keys and pointer position, the
 * hand-over of events, clipping, and the choice of back end. A back end passes an event to
 * Deliver, which has InputState::Apply update the record and complete the event, then calls the
 * sink. State and sink have separate mutexes, and neither is held while the sink runs, so a sink
 * may ask for key states or set another sink. OpenBackend falls back to headless when X is
 * unwanted or cannot be opened.
 */
#include "backend.h"

#include "headless.h"
#include "x11.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::display {

namespace {

bool IsMouseButtonKey(std::size_t vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

UINT VirtualKeyOfButton(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

}  // namespace

void InputState::Apply(InputEvent& event) {
  std::lock_guard lock(mutex_);
  switch (event.kind) {
    case EventKind::MouseMove: cursor_ = event.screen; break;
    case EventKind::ButtonDown:
      cursor_ = event.screen;
      down_.set(VirtualKeyOfButton(event.button));
      break;
    case EventKind::ButtonUp:
      cursor_ = event.screen;
      down_.reset(VirtualKeyOfButton(event.button));
      break;
    case EventKind::KeyDown:
      // Read before the bit is set: the first KeyDown of a key gives repeat false, a second
      // without a KeyUp between gives true. Code 0 is not recorded; others must be below 256, the
      // size of the set.
      event.repeat = event.vk != 0 && down_.test(event.vk);
      if (event.vk != 0) down_.set(event.vk);
      break;
    case EventKind::KeyUp:
      if (event.vk != 0) down_.reset(event.vk);
      break;
    case EventKind::FocusLost:
      // Keys let go of while another window has the keyboard are never reported.
      for (std::size_t vk = 0; vk < down_.size(); ++vk) {
        if (!IsMouseButtonKey(vk)) down_.reset(vk);
      }
      break;
    default: break;
  }
  event.keyState = KeyStateLocked();
  event.alt = down_.test(VK_MENU);
}

void InputState::SyncModifiers(bool shift, bool control, bool alt) {
  std::lock_guard lock(mutex_);
  down_.set(VK_SHIFT, shift);
  down_.set(VK_CONTROL, control);
  down_.set(VK_MENU, alt);
}

bool InputState::IsDown(UINT vk) const {
  std::lock_guard lock(mutex_);
  return vk < down_.size() && down_.test(vk);
}

void InputState::MoveCursor(POINT screen) {
  std::lock_guard lock(mutex_);
  cursor_ = screen;
}

POINT InputState::CursorPos() const {
  std::lock_guard lock(mutex_);
  return cursor_;
}

// The caller holds mutex_, which is not recursive, so this must not lock it again.
WORD InputState::KeyStateLocked() const {
  WORD state = 0;
  if (down_.test(VK_LBUTTON)) state |= MK_LBUTTON;
  if (down_.test(VK_RBUTTON)) state |= MK_RBUTTON;
  if (down_.test(VK_MBUTTON)) state |= MK_MBUTTON;
  if (down_.test(VK_SHIFT)) state |= MK_SHIFT;
  if (down_.test(VK_CONTROL)) state |= MK_CONTROL;
  return state;
}

void Backend::SetEventSink(EventSink sink) {
  auto shared = sink ? std::make_shared<const EventSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(sinkMutex_);
  sink_ = std::move(shared);
}

void Backend::Deliver(InputEvent event) {
  state_.Apply(event);
  std::shared_ptr<const EventSink> sink;
  {
    // The copy keeps the sink alive through the call even if SetEventSink replaces it meanwhile.
    std::lock_guard lock(sinkMutex_);
    sink = sink_;
  }
  if (sink) (*sink)(event);
}

// In a 100 x 80 window {-5, 10, 50, 90} becomes {0, 10, 50, 80}, and an area wholly outside
// becomes all zeros.
RECT ClipToWindow(const RECT& area, int width, int height) {
  RECT clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
               std::min(area.bottom, height)};
  if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return RECT{0, 0, 0, 0};
  return clipped;
}

std::unique_ptr<Backend> OpenBackend() {
  const char* display = std::getenv("DISPLAY");
  const char* choice = std::getenv("LINKORA_DISPLAY");
  bool wantX = display && *display && !(choice && std::string_view(choice) == "headless");
  if (wantX) {
    if (auto x11 = X11Backend::Open(display, ParseScale(std::getenv("LINKORA_SCALE")))) return x11;
    std::fprintf(stderr, "linkora: cannot use display %s; nothing will be shown\n", display);
  }
  return std::make_unique<HeadlessBackend>();
}

}  // namespace platform::display
