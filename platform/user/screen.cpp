// The window tree meets the display back end: screen windows for top-level windows, pixels
// presented from their backing surfaces, and input events turned into messages.
#include "screen.h"

#include "task.h"
#include "windowing.h"

#include "display/headless.h"
#include "display/x11.h"
#include "gdi/surface.h"

#include <win16/kernel.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace platform::user {

namespace {

using namespace std::chrono_literals;

// Presents closer together than this are gathered into one.
constexpr auto kPresentInterval = 8ms;

// An empty rectangle adds nothing, instead of stretching the result to its corner. Changed needs
// this, because a new entry in dirty_ starts as (0, 0, 0, 0): joined with (10, 10, 20, 20) it must
// give just the latter.
RECT Union(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Joins the back end to the tasks in both directions. Events come in on the back end's thread,
// wait in pending_ and are routed when a task polls; changed areas gather in dirty_ and go out in
// Flush. mutex_ covers only what both threads touch, and the task lock covers the drawing side.
class ScreenLink final : public platform::InputSource {
 public:
  display::Backend& Backend() {
    if (!backend_) Attach(display::OpenBackend());
    return *backend_;
  }

  // The event sink and the input source are set only once backend_ is in place, because polling
  // leads to Flush, which presents through it.
  void Attach(std::unique_ptr<display::Backend> backend) {
    backend_ = std::move(backend);
    const POINT size = backend_->ScreenSize();
    platform::gdi::SetDisplaySize(size.x, size.y);
    backend_->SetEventSink([this](const display::InputEvent& event) { Arrived(event); });
    platform::SetInputSource(this);
  }

  // An event's messages may be sent into another task, which polls too while the sender waits:
  // the events stay in order because only the outer call routes them.
  void PollInput() override {
    if (!routing_) {
      routing_ = true;
      RouteWaitingEvents();
      routing_ = false;
    }
    // Each poll presents what is left, so an area that Changed held back does not wait for another
    // drawing call.
    Flush();
  }

  void RouteWaitingEvents() {
    for (;;) {
      std::optional<display::InputEvent> event;
      {
        // Held only while taking an event out. RouteInput runs without it, so the back end can go
        // on queueing and a handler may call PressedSinceAsked, which takes the same mutex.
        std::lock_guard lock(mutex_);
        if (pending_.empty()) break;
        event = pending_.front();
        pending_.pop_front();
        if (GivenByTheClickAfterIt(*event)) continue;
      }
      RouteInput(*event);
    }
  }

  // Widens the window's dirty box and presents at once only if the last present is long enough
  // ago. 3 ms after it the area just waits; 10 ms after it everything dirty goes out, for all
  // windows.
  void Changed(HWND topLevel, const RECT& area) {
    dirty_[topLevel] = Union(dirty_[topLevel], area);
    if (Clock::now() - lastPresent_ >= kPresentInterval) Flush();
  }

  void Flush() {
    if (dirty_.empty()) return;
    // The map is emptied before presenting, and a window that has lost its record or surface in
    // the meantime is skipped.
    for (const auto& [wnd, area] : std::exchange(dirty_, {})) {
      auto window = FindWindowRecord(wnd);
      if (!window || !window->surface) continue;
      const auto& s = *window->surface;
      Backend().Present(wnd, display::PixelView{s.pixels.data(), s.width, s.height, s.width}, area);
    }
    lastPresent_ = Clock::now();
  }

  void Forget(HWND topLevel) { dirty_.erase(topLevel); }

  // Asking clears the mark, so a press is reported once. The mask keeps the index inside the 256
  // entries.
  bool PressedSinceAsked(UINT vk) {
    std::lock_guard lock(mutex_);
    return std::exchange(pressed_[vk & 0xFF], false);
  }

 private:
  // On the back end's thread: queue it for the running task and wake the tasks.
  void Arrived(const display::InputEvent& event) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(event);
      // Noted on arrival rather than on routing, so a press counts even while its event still
      // waits in the queue.
      if (event.kind == display::EventKind::KeyDown) pressed_[event.vk & 0xFF] = true;
      if (event.kind == display::EventKind::ButtonDown) pressed_[VkOfButton(event.button)] = true;
    }
    platform::SignalInput();
  }

  // A click into a window focuses it first; the click itself activates it then, as a click.
  bool GivenByTheClickAfterIt(const display::InputEvent& event) const {
    // Called with mutex_ held and after the event has left the queue, so the front of pending_ is
    // the event that follows it.
    return event.kind == display::EventKind::FocusGained && !pending_.empty() &&
           pending_.front().kind == display::EventKind::ButtonDown && pending_.front().window == event.window;
  }

  static UINT VkOfButton(display::MouseButton button) {
    switch (button) {
      case display::MouseButton::Right: return VK_RBUTTON;
      case display::MouseButton::Middle: return VK_MBUTTON;
      default: return VK_LBUTTON;
    }
  }

  std::unique_ptr<display::Backend> backend_;
  std::mutex mutex_;  // pending_ and pressed_, filled on the back end's thread
  std::deque<display::InputEvent> pending_;
  std::array<bool, 256> pressed_{};
  // Guarded by the task lock.
  bool routing_ = false;
  std::map<HWND, RECT> dirty_;
  Clock::time_point lastPresent_{};
};

ScreenLink& Link() {
  static auto* link = new ScreenLink;
  return *link;
}

RECT FrameOf(const Window& topLevel) { return topLevel.rect; }

}  // namespace

display::Backend& Screen() { return Link().Backend(); }

void UseDisplay(std::unique_ptr<display::Backend> backend) { Link().Attach(std::move(backend)); }

// Changes to a hidden window are not recorded; ScreenWindowShown makes up for that by marking the
// whole window when it appears.
void SurfaceChanged(const Window& topLevel, const RECT& area) {
  if (IsShown(topLevel)) Link().Changed(topLevel.handle, area);
}

void FlushScreen() { Link().Flush(); }

void ScreenWindowCreated(const Window& topLevel) {
  Screen().CreateWindow(topLevel.handle, FrameOf(topLevel));
  Screen().SetTitle(topLevel.handle, topLevel.text);
}

void ScreenWindowPlaced(const Window& topLevel) {
  Screen().MoveWindow(topLevel.handle, POINT{topLevel.rect.left, topLevel.rect.top});
  Screen().ResizeWindow(topLevel.handle, topLevel.Width(), topLevel.Height());
}

void ScreenWindowShown(const Window& topLevel, bool visible) {
  if (visible) Link().Changed(topLevel.handle, RECT{0, 0, topLevel.Width(), topLevel.Height()});
  Screen().ShowWindow(topLevel.handle, visible);
}

void ScreenWindowTitled(const Window& topLevel) { Screen().SetTitle(topLevel.handle, topLevel.text); }

void ScreenWindowGone(HWND topLevel) {
  // Drops the pending area first, so that no later flush presents to a screen window that is gone.
  Link().Forget(topLevel);
  Screen().DestroyWindow(topLevel);
}

bool PressedSinceAsked(UINT vk) { return Link().PressedSinceAsked(vk); }

// Reads the top-level window's pixels back from the display and cuts out the part that belongs to
// `wnd`. Other kinds of back end than the two tested here give none.
std::optional<display::Image> ShownPixels(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  auto top = TopLevelRecordOf(window);
  if (!window || !top) return std::nullopt;
  FlushScreen();
  std::optional<display::Image> shown;
  if (auto* headless = dynamic_cast<display::HeadlessBackend*>(&Screen())) shown = headless->Pixels(top->handle);
  if (auto* x11 = dynamic_cast<display::X11Backend*>(&Screen())) {
    // The X server handles requests asynchronously, so the present just sent has to be through
    // before reading back.
    x11->Sync();
    shown = x11->ReadBack(top->handle);
  }
  if (!shown) return std::nullopt;
  const POINT at = OffsetInSurface(*window);
  display::Image part;
  // Cut to what the image holds: a window 100 wide at x = 50 in an image 120 wide yields 70
  // columns. One that lies wholly outside yields none.
  part.width = std::min(window->Width(), shown->width - at.x);
  part.height = std::min(window->Height(), shown->height - at.y);
  if (part.width <= 0 || part.height <= 0) return std::nullopt;
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) part.pixels.push_back(shown->At(at.x + x, at.y + y));
  return part;
}

}  // namespace platform::user
