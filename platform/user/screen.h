// The session's display as the window code and its tests reach it.
#pragma once

#include "display/backend.h"

#include <win16/types.h>

#include <memory>
#include <optional>

namespace platform::user {

// The session's display, opened when first needed (OpenBackend's choice).
display::Backend& Screen();

// Replaces the back end that shows the windows (by default OpenBackend's choice, opened when
// first needed). Call before the first top-level window is made.
void UseDisplay(std::unique_ptr<display::Backend> backend);

// What the screen shows of the window (a child: its part of its top-level window), after
// presenting what is pending; none when the back end cannot say.
std::optional<display::Image> ShownPixels(HWND wnd);

// GetAsyncKeyState's low bit: the key or button went down since the last question.
bool PressedSinceAsked(UINT vk);


}  // namespace platform::user
