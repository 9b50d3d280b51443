// The back end that shows each screen window as a real X window, enlarged by a whole factor.
//
// One display thread owns the connection: it alone calls Xlib (Open and the destructor use it
// only before the thread starts and after it ends). Other threads hand it work
// through a queue and wake it with an eventfd; Present copies the pixels into the window's
// image under a lock and marks them dirty, and the thread puts them on the screen at once.
// Input comes back on that thread: X events become InputEvents in the program's pixels.
#pragma once

#include "backend.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::display {

class X11Backend final : public Backend {
 public:
  // Null when the server cannot be reached or its screen is not 24-bit true colour. Without
  // a scale, it follows the screen's resolution (ScaleForDpi).
  static std::unique_ptr<X11Backend> Open(const std::string& displayName, std::optional<int> scale);
  ~X11Backend() override;

  std::string_view Name() const override { return "x11"; }
  void CreateWindow(ScreenWindowId id, const RECT& frame) override;
  void DestroyWindow(ScreenWindowId id) override;
  void MoveWindow(ScreenWindowId id, POINT origin) override;
  void ResizeWindow(ScreenWindowId id, int width, int height) override;
  void ShowWindow(ScreenWindowId id, bool visible) override;
  void SetTitle(ScreenWindowId id, std::string_view title) override;
  void Present(ScreenWindowId id, const PixelView& source, const RECT& area) override;
  void SpeakerOn(unsigned hertz) override;
  void SpeakerOff() override;
  // Owns the CLIPBOARD selection with the text, as UTF8_STRING and STRING.
  void OfferClipboardText(std::string_view latin1) override;
  POINT ScreenSize() const override;
  void DefineCursor(CursorId cursor, const ScreenCursor& shape) override;
  void SetWindowCursor(ScreenWindowId id, CursorId cursor) override;
  void WarpPointer(ScreenWindowId id, POINT pos) override;

  int Scale() const;

  // ---- For tests.
  // Returns once the server has handled every request so far and the events it sent back
  // have been delivered.
  void Sync();
  // The window's contents as the server holds them, reduced to program pixels; none when the
  // window is unknown or unmapped, or when its enlargement is not pixel for pixel.
  std::optional<Image> ReadBack(ScreenWindowId id);
  // The X window id, 0 when unknown.
  unsigned long XWindowOf(ScreenWindowId id);

 private:
  struct Connection;
  explicit X11Backend(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> connection_;
};

// 1 up to 120 dpi, then one more for each further 96 dpi.
int ScaleForDpi(double dpi);
// LINKORA_SCALE: a whole factor 1..8; anything else is ignored.
std::optional<int> ParseScale(const char* text);
// Each scale x scale block of image must be one colour; it becomes one pixel.
std::optional<Image> Unscale(const Image& image, int scale);

}  // namespace platform::display
