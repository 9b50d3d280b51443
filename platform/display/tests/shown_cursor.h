// The cursor an X server shows at the pointer, as a client sees it through XFIXES.
// Include after GoogleTest: Xlib's macros would break its headers.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <optional>

namespace platform::display::testing {

// Size and hot spot in X pixels; the serial tells one cursor from another.
struct ShownCursor {
  int width, height, hotX, hotY;
  unsigned long serial;
};

// None when the server has no XFIXES or shows no cursor.
inline std::optional<ShownCursor> CursorShownBy(Display* display) {
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) return std::nullopt;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return std::nullopt;
  ShownCursor shown{image->width, image->height, image->xhot, image->yhot, image->cursor_serial};
  XFree(image);
  return shown;
}

}  // namespace platform::display::testing
