// The display under the window tree: top-level "screen windows" that show presented pixels,
// the speaker, and the user's input as neutral events. Two back ends sit behind it: x11 (real
// X windows) and headless (nothing shown; tests drive it through headless.h).
//
// Threads: every member is safe from any thread. Events reach the sink on the back end's own
// thread (x11: its display thread, the only one that touches Xlib; headless: the thread that
// injects them); the sink may call back into the back end, but must not wait for a task.
// Coordinates are always the program's own pixels: the x11 back end's enlargement is hidden.
//
// The window code opens one back end per session (OpenBackend), gives each top-level window a
// screen window under an id of its own, presents the window's surface after drawing into it,
// and sets a sink that turns events into queued input: posting into a task's queue is what
// wakes that task's message wait, so no descriptor of the display need be waited on.
#pragma once

#include <win16/keys.h>
#include <win16/types.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::display {

// The window code's name for a screen window (e.g. the top-level window's HWND).
using ScreenWindowId = std::uint32_t;

// Pixels as 0x00RRGGBB words, rows top to bottom; stride counts pixels, not bytes.
struct PixelView {
  const std::uint32_t* pixels;
  int width;
  int height;
  int stride;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  PixelView View() const { return PixelView{pixels.data(), width, height, width}; }
  bool operator==(const Image&) const = default;
};

enum class MouseButton : std::uint8_t { Left, Right, Middle };

enum class EventKind : std::uint8_t {
  MouseMove,
  ButtonDown,
  ButtonUp,
  KeyDown,
  KeyUp,
  FocusGained,
  FocusLost,
  Exposed,       // `area` needs drawing: nothing was presented since creation or a resize
  CloseRequest,  // the user asked the window manager to close the window
  Resized,       // by the user: `size` is the new client size
  Moved,         // by the user: `screen` is the window's new top-left corner
};

struct InputEvent {
  EventKind kind;
  ScreenWindowId window;
  DWORD time;      // GetTickCount() when it happened
  POINT pos{};     // mouse events: in the window
  POINT screen{};  // mouse events: on the screen; Moved: the window's new origin
  POINT size{};    // Resized: width in x, height in y
  RECT area{};     // Expose
  MouseButton button = MouseButton::Left;  // ButtonDown, ButtonUp
  // Mouse events: MK_* flags after the event (so a ButtonDown includes its own button).
  WORD keyState = 0;
  bool alt = false;     // mouse and key events: Alt held
  UINT vk = 0;          // key events: VK_* code, 0 for a key without one (it may still type)
  std::uint32_t character = 0;  // KeyDown: the Latin-1 character the key types, 0 for none
  bool repeat = false;  // KeyDown: auto-repeat of a key already down
};

using EventSink = std::function<void(const InputEvent&)>;

// The window code's name for a cursor shape (e.g. the HCURSOR).
using CursorId = std::uint32_t;

// The shapes every display draws itself.
enum class StandardCursor : std::uint8_t {
  Arrow, IBeam, Wait, Cross, UpArrow, SizeAll, SizeNWSE, SizeNESW, SizeWE, SizeNS,
};

// A cursor drawn from a picture in program pixels: pixels of kTransparentCursorPixel (magenta)
// are not drawn, so a cursor picture marks its see-through part in magenta. A display with
// two-colour cursors (x11) draws the dark pixels black and the others white.
struct CursorPicture {
  static constexpr std::uint32_t kTransparentCursorPixel = 0xFF00FF;
  Image image;
  POINT hotSpot{};
};

using ScreenCursor = std::variant<StandardCursor, CursorPicture>;

// What the user holds down right now, kept from the events a back end delivers: the source
// of GetAsyncKeyState and GetCursorPos while a task polls in a loop.
class InputState {
 public:
  // Applies event and fills in its keyState, alt and repeat.
  void Apply(InputEvent& event);
  // Corrects the modifier keys from the host's own view (e.g. pressed before focus came).
  void SyncModifiers(bool shift, bool control, bool alt);
  bool IsDown(UINT vk) const;
  POINT CursorPos() const;
  // The pointer was moved by the program, not by a mouse event.
  void MoveCursor(POINT screen);

 private:
  WORD KeyStateLocked() const;

  mutable std::mutex mutex_;
  std::bitset<256> down_;
  POINT cursor_{};
};

class Backend {
 public:
  virtual ~Backend() = default;
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  virtual std::string_view Name() const = 0;

  // Replaces the receiver of input events; events before a sink is set are dropped.
  void SetEventSink(EventSink sink);

  // frame: position on the screen and client size. A new screen window is hidden.
  virtual void CreateWindow(ScreenWindowId id, const RECT& frame) = 0;
  virtual void DestroyWindow(ScreenWindowId id) = 0;
  virtual void MoveWindow(ScreenWindowId id, POINT origin) = 0;
  virtual void ResizeWindow(ScreenWindowId id, int width, int height) = 0;
  virtual void ShowWindow(ScreenWindowId id, bool visible) = 0;
  // The title is Latin-1, as the programs' own strings are.
  virtual void SetTitle(ScreenWindowId id, std::string_view title) = 0;

  // Copies area of source (which covers the window from its top-left corner) to the screen.
  // The pixels are taken before it returns and reach the screen without further calls.
  virtual void Present(ScreenWindowId id, const PixelView& source, const RECT& area) = 0;

  // The PC speaker: a tone at hertz until SpeakerOff. Never blocks.
  virtual void SpeakerOn(unsigned hertz) = 0;
  virtual void SpeakerOff() = 0;

  virtual POINT ScreenSize() const = 0;

  // Plain text (Latin-1) the session put on its clipboard, offered to the host's clipboard.
  virtual void OfferClipboardText(std::string_view latin1) = 0;

  // Cursors: each shape is defined once under its id (a new definition replaces the old), then
  // shown over a screen window by id; an unknown window or cursor id is ignored.
  virtual void DefineCursor(CursorId cursor, const ScreenCursor& shape) = 0;
  virtual void SetWindowCursor(ScreenWindowId id, CursorId cursor) = 0;
  // Moves the pointer to pos in the window (which may lie outside it); CursorPos follows.
  virtual void WarpPointer(ScreenWindowId id, POINT pos) = 0;

  POINT CursorPos() const { return state_.CursorPos(); }
  // VK_* codes, mouse buttons included (VK_LBUTTON, ...).
  bool IsKeyDown(UINT vk) const { return state_.IsDown(vk); }

 protected:
  // Completes the event from the input state and hands it to the sink.
  void Deliver(InputEvent event);
  InputState& State() { return state_; }

 private:
  InputState state_;
  std::mutex sinkMutex_;
  std::shared_ptr<const EventSink> sink_;
};

// x11 when DISPLAY is set and LINKORA_DISPLAY is not "headless" (and the server answers),
// else headless.
std::unique_ptr<Backend> OpenBackend();

// The part of area that lies in a width x height window, empty (right <= left) when none.
RECT ClipToWindow(const RECT& area, int width, int height);

}  // namespace platform::display
