/*
 * Keeps each window as a record in a map: its frame, title, visibility and an image in memory.
 * Drawing calls copy pixels into that image, while the calls that play the user's part build input
 * events and send them through Deliver. One mutex guards the windows, cursors, focus, speaker
 * pitch and clipboard text. It is released before an event goes out, because a handler may call
 * straight back in, for example to Present. A focused_ of 0 means that no window has the keyboard.
 */
#include "headless.h"

#include "image_ops.h"
#include "keymap.h"

#include <win16/kernel.h>

#include <cairo.h>

#include <cstring>

namespace platform::display {

namespace {

// Right and bottom are exclusive: {100, 50, 140, 80} is 40 wide and 30 high.
int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

// Latin-1 has its accented capitals at 0xC0 to 0xDE, with the multiplication sign sitting among
// them at 0xD7.
bool IsUpperCaseLatin1(unsigned char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7); }

}  // namespace

void HeadlessBackend::CreateWindow(ScreenWindowId id, const RECT& frame) {
  std::lock_guard lock(mutex_);
  // A known id gets a whole new record, so its old pixels, title and cursor go. The window starts
  // hidden and not presented, which makes its first ShowWindow ask for drawing.
  windows_[id] = Window{ScreenWindowState{frame, false, {}}, BlankImage(WidthOf(frame), HeightOf(frame)), false, std::nullopt};
}

void HeadlessBackend::DestroyWindow(ScreenWindowId id) {
  std::lock_guard lock(mutex_);
  windows_.erase(id);
  // The focus is dropped without a FocusLost event, unlike when a window is hidden.
  if (focused_ == id) focused_ = 0;
}

void HeadlessBackend::MoveWindow(ScreenWindowId id, POINT origin) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(id); it != windows_.end()) {
    RECT& frame = it->second.state.frame;
    // The new rectangle is complete before it is assigned, so the size still comes from the old
    // frame: {100, 50, 120, 90} moved to (5, 6) becomes {5, 6, 25, 46}.
    frame = RECT{origin.x, origin.y, origin.x + WidthOf(frame), origin.y + HeightOf(frame)};
  }
}

void HeadlessBackend::ResizeWindow(ScreenWindowId id, int width, int height) {
  // As a server exposes a window that changed size.
  if (ChangeSize(id, width, height).value_or(false)) DeliverExposed(id, RECT{0, 0, width, height});
}

// Returns the visibility as read under the lock, so that both resizing calls can send their events
// after it is released.
std::optional<bool> HeadlessBackend::ChangeSize(ScreenWindowId id, int width, int height) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  RECT& frame = it->second.state.frame;
  frame.right = frame.left + width;
  frame.bottom = frame.top + height;
  ResizeImage(it->second.image, width, height);
  // The kept pixels no longer count as a finished picture, even if the size is the same. A hidden
  // window is therefore asked to draw when next shown.
  it->second.presented = false;
  return it->second.state.visible;
}

void HeadlessBackend::ShowWindow(ScreenWindowId id, bool visible) {
  bool expose = false;
  bool lostFocus = false;
  RECT area{};
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(id);
    // Showing a window that is already visible changes nothing, not even the focus.
    if (it == windows_.end() || it->second.state.visible == visible) return;
    it->second.state.visible = visible;
    // A window drawn since it was created or last resized still has its picture, so it needs no
    // Exposed.
    expose = visible && !it->second.presented;
    area = RECT{0, 0, it->second.image.width, it->second.image.height};
    lostFocus = !visible && focused_ == id;
    if (lostFocus) focused_ = 0;
  }
  if (lostFocus) DeliverPlain(EventKind::FocusLost, id);
  if (!visible) return;
  Focus(id);  // as a window manager gives a newly shown window the keyboard
  if (expose) DeliverExposed(id, area);
}

void HeadlessBackend::SetTitle(ScreenWindowId id, std::string_view title) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(id); it != windows_.end()) it->second.state.title = title;
}

void HeadlessBackend::OfferClipboardText(std::string_view latin1) {
  std::lock_guard lock(mutex_);
  clipboardText_ = latin1;
}

std::string HeadlessBackend::ClipboardText() const {
  std::lock_guard lock(mutex_);
  return clipboardText_;
}

void HeadlessBackend::Present(ScreenWindowId id, const PixelView& source, const RECT& area) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(id); it != windows_.end()) {
    CopyArea(it->second.image, source, area);
    // Set even when the area clips to nothing: any Present counts as an answer to Exposed.
    it->second.presented = true;
  }
}

void HeadlessBackend::SpeakerOn(unsigned hertz) {
  std::lock_guard lock(mutex_);
  speakerHertz_ = hertz;
}

void HeadlessBackend::SpeakerOff() {
  std::lock_guard lock(mutex_);
  speakerHertz_ = 0;
}

void HeadlessBackend::DefineCursor(CursorId cursor, const ScreenCursor& shape) {
  std::lock_guard lock(mutex_);
  // Windows store only the cursor's id, so a new shape under an old id shows at once in CursorOf
  // for the windows using it.
  cursors_.insert_or_assign(cursor, shape);
}

void HeadlessBackend::SetWindowCursor(ScreenWindowId id, CursorId cursor) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  // A cursor that was never defined leaves the window's present one in place.
  if (it != windows_.end() && cursors_.contains(cursor)) it->second.cursor = cursor;
}

void HeadlessBackend::WarpPointer(ScreenWindowId id, POINT pos) {
  // Moves the pointer in the shared input state and builds no mouse event here.
  if (auto screen = ScreenPointOf(id, pos)) State().MoveCursor(*screen);
}

std::optional<ScreenCursor> HeadlessBackend::CursorOf(ScreenWindowId id) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end() || !it->second.cursor) return std::nullopt;
  // The lookup cannot throw: SetWindowCursor accepts only defined ids, and cursors_ never loses an
  // entry.
  return cursors_.at(*it->second.cursor);
}

void HeadlessBackend::Focus(ScreenWindowId id) {
  ScreenWindowId previous;
  {
    std::lock_guard lock(mutex_);
    // Clicking the window that already has the focus must not send a second FocusGained.
    if (!windows_.contains(id) || focused_ == id) return;
    previous = focused_;
    focused_ = id;
  }
  // By now focused_ names the new window, so a handler that injects keys during FocusLost sends
  // them there.
  if (previous != 0) DeliverPlain(EventKind::FocusLost, previous);
  DeliverPlain(EventKind::FocusGained, id);
}

void HeadlessBackend::MoveMouse(ScreenWindowId id, POINT pos) {
  // A move has no button of its own; Left only fills the parameter.
  DeliverMouse(EventKind::MouseMove, id, pos, MouseButton::Left);
}

void HeadlessBackend::Press(ScreenWindowId id, POINT pos, MouseButton button) {
  // Focus goes first, so that FocusGained arrives before the ButtonDown that caused it.
  Focus(id);
  DeliverMouse(EventKind::ButtonDown, id, pos, button);
}

void HeadlessBackend::Release(ScreenWindowId id, POINT pos, MouseButton button) {
  DeliverMouse(EventKind::ButtonUp, id, pos, button);
}

void HeadlessBackend::Click(ScreenWindowId id, POINT pos, MouseButton button) {
  Press(id, pos, button);
  Release(id, pos, button);
}

// Sends four ordinary button events; there is no separate double-click event, so the receiver has
// to recognise one.
void HeadlessBackend::DoubleClick(ScreenWindowId id, POINT pos, MouseButton button) {
  Click(id, pos, button);
  Click(id, pos, button);
}

void HeadlessBackend::Drag(ScreenWindowId id, POINT from, POINT to, MouseButton button, int steps) {
  Press(id, from, button);
  // Zero or fewer steps still give one move, straight to the end point.
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the end point. From x 2 to
    // 22 in two steps the moves are at 12 and 22.
    POINT at{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    MoveMouse(id, at);
  }
  Release(id, to, button);
}

void HeadlessBackend::KeyDown(UINT vk) {
  std::uint32_t character = CharacterOfVirtualKey(vk);
  if (character >= 'a' && character <= 'z') {
    // Control wins over Shift and gives the control code: 'c' is 0x63, and 0x63 & 0x1F is 3. Only
    // letters change, so Shift with '1' still types '1'.
    if (IsKeyDown(VK_CONTROL)) character &= 0x1F;
    else if (IsKeyDown(VK_SHIFT)) character -= 'a' - 'A';
  }
  DeliverKey(EventKind::KeyDown, vk, character);
}

void HeadlessBackend::KeyUp(UINT vk) { DeliverKey(EventKind::KeyUp, vk, 0); }

void HeadlessBackend::PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void HeadlessBackend::TypeText(std::string_view latin1) {
  for (char c : latin1) {
    // Without this cast a signed char of 0xE4 would widen to 0xFFFFFFE4 and match no keysym.
    auto ch = static_cast<unsigned char>(c);
    // A Latin-1 character is its own keysym; capitals name the same key as small letters.
    UINT vk = VirtualKeyOfKeysym(ch);
    // A Shift that the test already holds is neither pressed again nor let go.
    bool shifted = IsUpperCaseLatin1(ch) && !IsKeyDown(VK_SHIFT);
    if (shifted) DeliverKey(EventKind::KeyDown, VK_SHIFT, 0);
    DeliverKey(EventKind::KeyDown, vk, ch);
    DeliverKey(EventKind::KeyUp, vk, 0);
    if (shifted) DeliverKey(EventKind::KeyUp, VK_SHIFT, 0);
  }
}

void HeadlessBackend::RequestClose(ScreenWindowId id) {
  {
    std::lock_guard lock(mutex_);
    if (!windows_.contains(id)) return;
  }
  DeliverPlain(EventKind::CloseRequest, id);
}

void HeadlessBackend::UserResize(ScreenWindowId id, int width, int height) {
  auto visible = ChangeSize(id, width, height);
  // None means an unknown window; false means a hidden one, which still gets Resized but no
  // Exposed.
  if (!visible) return;
  InputEvent event{EventKind::Resized, id, GetTickCount()};
  event.size = POINT{width, height};
  Deliver(event);
  if (*visible) DeliverExposed(id, RECT{0, 0, width, height});
}

void HeadlessBackend::UserMove(ScreenWindowId id, POINT origin) {
  {
    std::lock_guard lock(mutex_);
    // MoveWindow ignores an unknown id silently, so without this check Moved would go out for it.
    // The lock ends first because MoveWindow takes it again.
    if (!windows_.contains(id)) return;
  }
  MoveWindow(id, origin);
  InputEvent event{EventKind::Moved, id, GetTickCount()};
  event.screen = origin;
  Deliver(event);
}

std::optional<Image> HeadlessBackend::Pixels(ScreenWindowId id) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  return it->second.image;
}

bool HeadlessBackend::SavePng(ScreenWindowId id, const std::string& path) const {
  // Works on a copy, so the lock is not held while the file is written.
  auto image = Pixels(id);
  return image && SaveImagePng(*image, path);
}

std::optional<ScreenWindowState> HeadlessBackend::StateOf(ScreenWindowId id) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  return it->second.state;
}

unsigned HeadlessBackend::SpeakerHertz() const {
  std::lock_guard lock(mutex_);
  return speakerHertz_;
}

std::optional<POINT> HeadlessBackend::ScreenPointOf(ScreenWindowId id, POINT pos) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  const RECT& frame = it->second.state.frame;
  // The point is not clipped; a position outside the window still converts.
  return POINT{frame.left + pos.x, frame.top + pos.y};
}

void HeadlessBackend::DeliverMouse(EventKind kind, ScreenWindowId id, POINT pos, MouseButton button) {
  auto screen = ScreenPointOf(id, pos);
  if (!screen) return;
  InputEvent event{kind, id, GetTickCount()};
  event.pos = pos;
  event.screen = *screen;
  event.button = button;
  Deliver(event);
}

void HeadlessBackend::DeliverKey(EventKind kind, UINT vk, std::uint32_t character) {
  // With no focus the event carries window 0.
  InputEvent event{kind, FocusedWindow(), GetTickCount()};
  event.vk = vk;
  event.character = character;
  Deliver(event);
}

void HeadlessBackend::DeliverExposed(ScreenWindowId id, const RECT& area) {
  InputEvent event{EventKind::Exposed, id, GetTickCount()};
  event.area = area;
  Deliver(event);
}

void HeadlessBackend::DeliverPlain(EventKind kind, ScreenWindowId id) {
  Deliver(InputEvent{kind, id, GetTickCount()});
}

ScreenWindowId HeadlessBackend::FocusedWindow() const {
  std::lock_guard lock(mutex_);
  return focused_;
}

bool SaveImagePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // On failure cairo returns an error surface rather than null, and it is released in the same
    // way.
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    // Goes row by row because cairo may pad its rows, while the image's rows are packed. Both use
    // 32-bit pixels with an unused top byte.
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
  }
  // Cairo has to be told that its memory was written directly before it reads the surface again.
  cairo_surface_mark_dirty(surface);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace platform::display
