// Mouse and keyboard input: from the back end's events to window messages, capture, double
// clicks, the key state as of the last message, and the state right now for polling loops.
#include "screen.h"
#include "task.h"
#include "windowing.h"

#include <win16/kernel.h>

#include <array>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform::user {

namespace {

constexpr UINT kDoubleClickTime = 500;
constexpr int kCharacterShift = 16;
constexpr LPARAM kAltBit = LPARAM{1} << 29;
constexpr LPARAM kWasDownBit = LPARAM{1} << 30;
constexpr LPARAM kGoingUpBit = LPARAM{1} << 31;

struct LastPress {
  HWND wnd = 0;
  UINT message = 0;
  DWORD time = 0;
  POINT screen{};
};

struct InputState {
  LastPress lastPress;
  // GetKeyState's view: bit 0x80 down, bit 0x01 toggled.
  std::array<BYTE, 256> keys{};
  std::optional<RECT> cursorClip;
  std::optional<POINT> cursorSetTo;  // SetCursorPos, until the mouse moves
  POINT cursor{};
};

InputState& State() {
  static auto* state = new InputState;
  return *state;
}

UINT ButtonMessage(display::EventKind kind, display::MouseButton button) {
  if (kind == display::EventKind::MouseMove) return WM_MOUSEMOVE;
  const UINT down = button == display::MouseButton::Left    ? WM_LBUTTONDOWN
                    : button == display::MouseButton::Right ? WM_RBUTTONDOWN
                                                            : WM_MBUTTONDOWN;
  return kind == display::EventKind::ButtonDown ? down : down + 1;
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

POINT Clamped(POINT p) {
  if (const auto& clip = State().cursorClip) {
    p.x = std::clamp<int>(p.x, clip->left, clip->right - 1);
    p.y = std::clamp<int>(p.y, clip->top, clip->bottom - 1);
  }
  return p;
}

// Hit testing asks the window itself when it belongs to the running task; another task's
// window is tested by the layer's own rules, since the input must not wait for that task.
LRESULT HitTest(HWND wnd, POINT screen) {
  auto window = FindWindowRecord(wnd);
  if (!window) return HTNOWHERE;
  Task* task = CurrentTask();
  if (task && task->handle == window->task)
    return SendMessage(wnd, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  return DefaultHitTest(*window, screen);
}

// The deepest shown, enabled window under the point and its hit code. A child answering
// HTTRANSPARENT (a group box, a static) hands the point to the windows beneath it: its
// siblings lower in the z-order, then its parent.
std::optional<std::pair<HWND, LRESULT>> HitAt(const Window& window, POINT screen) {
  if (Contains(ClientRectOnScreen(window), screen)) {
    for (HWND child : window.children) {
      auto record = FindWindowRecord(child);
      if (!record || !TakesMouse(*record, screen)) continue;
      if (auto hit = HitAt(*record, screen)) return hit;
    }
  }
  const LRESULT hit = HitTest(window.handle, screen);
  if (hit == HTTRANSPARENT && window.IsChild()) return std::nullopt;
  return std::pair{window.handle, hit};
}

// The window that takes a mouse event at the point, and its hit code; none for no window.
std::optional<std::pair<HWND, LRESULT>> MouseTarget(HWND topLevel, POINT screen) {
  if (HWND capture = TheDesktop().capture) return std::pair{capture, HTCLIENT};
  auto top = FindWindowRecord(topLevel);
  if (!top) return std::nullopt;
  return HitAt(*top, screen);
}

bool IsDoubleClick(const Window& window, UINT message, const MSG& press) {
  const LastPress& last = State().lastPress;
  const bool nonClient = message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + 9;
  if (!nonClient && !(window.windowClass->style & CS_DBLCLKS)) return false;
  return last.wnd == window.handle && last.message == message && press.time - last.time <= kDoubleClickTime &&
         std::abs(press.pt.x - last.screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(press.pt.y - last.screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

void RouteMouse(const display::InputEvent& event) {
  auto top = FindWindowRecord(static_cast<HWND>(event.window));
  if (!top) return;
  State().cursorSetTo.reset();
  const POINT screen = Clamped(POINT{top->rect.left + event.pos.x, top->rect.top + event.pos.y});
  State().cursor = screen;
  auto target = MouseTarget(top->handle, screen);
  if (!target) return;
  auto window = FindWindowRecord(target->first);
  if (!window || (window->style & WS_DISABLED)) return;
  UINT message = ButtonMessage(event.kind, event.button);
  MSG msg{window->handle, message, event.keyState, 0, event.time, screen};
  if (target->second == HTCLIENT) {
    const POINT origin = ClientOriginOnScreen(*window);
    msg.lParam = MAKELONG(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y));
  } else {
    msg.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    msg.wParam = static_cast<WPARAM>(target->second);
    msg.lParam = MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
  }
  if (IsButtonDown(message)) {
    const UINT press = msg.message;
    if (IsDoubleClick(*window, press, msg)) {
      msg.message = press + 2;  // the DBLCLK message follows the UP message
      State().lastPress = LastPress{};
    } else {
      State().lastPress = LastPress{window->handle, press, msg.time, screen};
    }
  }
  window->queue->Post(msg);
}

void RouteKey(const display::InputEvent& event) {
  const Desktop& desktop = TheDesktop();
  // The Alt key itself, going up too, is a system key: its release opens the menu bar.
  const bool system = event.alt || desktop.focus == 0 || event.vk == VK_F10 || event.vk == VK_MENU;
  const HWND target = desktop.focus ? desktop.focus : desktop.active;
  auto window = FindWindowRecord(target);
  if (!window) return;
  const bool up = event.kind == display::EventKind::KeyUp;
  UINT message = up ? WM_KEYUP : WM_KEYDOWN;
  if (system) message = up ? WM_SYSKEYUP : WM_SYSKEYDOWN;
  LPARAM lParam = 1 | (static_cast<LPARAM>(event.character & 0xFF) << kCharacterShift);
  if (event.alt) lParam |= kAltBit;
  if (up) lParam |= kWasDownBit | kGoingUpBit;
  else if (event.repeat) lParam |= kWasDownBit;
  window->queue->Post(MSG{target, message, static_cast<WPARAM>(event.vk), lParam, event.time, State().cursor});
}

void RouteWindowEvent(const display::InputEvent& event) {
  auto top = FindWindowRecord(static_cast<HWND>(event.window));
  if (!top) return;
  switch (event.kind) {
    case display::EventKind::Exposed: SurfaceChanged(*top, event.area); break;
    case display::EventKind::CloseRequest: top->queue->Post(MSG{top->handle, WM_CLOSE, 0, 0, event.time, {}}); break;
    case display::EventKind::Resized:
      PlaceWindow(top, RECT{top->rect.left, top->rect.top, top->rect.left + event.size.x, top->rect.top + event.size.y}, true);
      break;
    case display::EventKind::Moved:
      PlaceWindow(top, RECT{event.screen.x, event.screen.y, event.screen.x + top->Width(), event.screen.y + top->Height()}, false);
      break;
    case display::EventKind::FocusGained: ActivateWindow(top->handle, WA_ACTIVE); break;
    default: break;
  }
}

void FollowKey(UINT vk, bool down) {
  BYTE& key = State().keys[vk & 0xFF];
  if (down && !(key & 0x80)) key ^= 0x01;
  key = down ? (key | 0x80) : (key & ~0x80);
}

void FollowMouseKeys(WPARAM keyState) {
  FollowKey(VK_LBUTTON, keyState & MK_LBUTTON);
  FollowKey(VK_RBUTTON, keyState & MK_RBUTTON);
  FollowKey(VK_MBUTTON, keyState & MK_MBUTTON);
  FollowKey(VK_SHIFT, keyState & MK_SHIFT);
  FollowKey(VK_CONTROL, keyState & MK_CONTROL);
}

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + 9);
}

// A press over a child tells each parent on the way up, at the point in the parent's own client
// coordinates, so that a window hears of presses on the controls it holds.
void NotifyParentsOfPress(const MSG& msg) {
  POINT screen{static_cast<std::int16_t>(LOWORD(msg.lParam)), static_cast<std::int16_t>(HIWORD(msg.lParam))};
  ClientToScreen(msg.hwnd, &screen);
  auto window = FindWindowRecord(msg.hwnd);
  while (window && window->IsChild() && !(window->exStyle & WS_EX_NOPARENTNOTIFY)) {
    const HWND parent = window->parent;
    POINT at = screen;
    ScreenToClient(parent, &at);
    SendMessage(parent, WM_PARENTNOTIFY, static_cast<WPARAM>(msg.message), MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    window = FindWindowRecord(parent);
  }
}

}  // namespace

void RouteInput(const display::InputEvent& event) {
  switch (event.kind) {
    case display::EventKind::MouseMove:
    case display::EventKind::ButtonDown:
    case display::EventKind::ButtonUp: RouteMouse(event); break;
    case display::EventKind::KeyDown:
    case display::EventKind::KeyUp: RouteKey(event); break;
    default: RouteWindowEvent(event); break;
  }
}

void MessageTaken(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: FollowKey(msg.wParam, true); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: FollowKey(msg.wParam, false); return;
    default: break;
  }
  if (!IsMouseMessage(msg.message) || msg.hwnd == 0) return;
  const bool client = msg.message >= WM_MOUSEFIRST;
  if (client) FollowMouseKeys(msg.wParam);
  const LRESULT hit = client ? HTCLIENT : static_cast<LRESULT>(msg.wParam);
  const UINT clientMessage = client ? msg.message : msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  if (IsButtonDown(clientMessage) || clientMessage == WM_LBUTTONDBLCLK) {
    auto top = TopLevelRecordOf(FindWindowRecord(msg.hwnd));
    if (top && top->handle != TheDesktop().active) ActivateWindow(top->handle, WA_CLICKACTIVE);
  }
  if (client && IsButtonDown(msg.message)) NotifyParentsOfPress(msg);
  if (TheDesktop().capture == 0)
    SendMessage(msg.hwnd, WM_SETCURSOR, msg.hwnd, MAKELONG(static_cast<WORD>(hit), static_cast<WORD>(clientMessage)));
}

std::optional<char> CharacterOfKeyMessage(const MSG& msg) {
  const BYTE typed = static_cast<BYTE>((msg.lParam >> kCharacterShift) & 0xFF);
  if (typed != 0) return static_cast<char>(typed);
  return std::nullopt;
}

void ForgetInput(HWND wnd) {
  Desktop& desktop = TheDesktop();
  if (desktop.capture == wnd) desktop.capture = 0;
  if (desktop.focus == wnd) desktop.focus = 0;
  if (desktop.active == wnd) desktop.active = 0;
  if (State().lastPress.wnd == wnd) State().lastPress = LastPress{};
  std::erase(desktop.topLevels, wnd);
}

POINT CursorPosition() {
  if (State().cursorSetTo) return *State().cursorSetTo;
  return State().cursor;
}

void SetCursorPosition(POINT p) { State().cursorSetTo = Clamped(p); }

void ClipCursorTo(const RECT* rect) {
  if (rect) State().cursorClip = *rect;
  else State().cursorClip.reset();
}

std::optional<RECT> CursorClip() { return State().cursorClip; }

}  // namespace platform::user

using namespace platform::user;

HWND SetCapture(HWND wnd) {
  if (!FindWindowRecord(wnd)) return 0;
  return std::exchange(TheDesktop().capture, wnd);
}

void ReleaseCapture() { TheDesktop().capture = 0; }

HWND GetCapture() { return TheDesktop().capture; }

std::int16_t GetKeyState(int vk) {
  const BYTE key = State().keys[vk & 0xFF];
  return static_cast<std::int16_t>(((key & 0x80) ? 0xFF80 : 0) | (key & 0x01));
}

// A polling loop reads this: it brings in waiting input, puts what was drawn on the screen and
// asks the back end, whose own thread keeps the state current.
std::int16_t GetAsyncKeyState(int vk) {
  if (Task* task = CurrentTask()) {
    task->seen = task->queue->CurrentStamp();
    if (platform::InputSource* input = SessionInputSource()) input->PollInput();
  }
  const bool down = Screen().IsKeyDown(static_cast<UINT>(vk));
  const bool pressed = PressedSinceAsked(static_cast<UINT>(vk));
  return static_cast<std::int16_t>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }
