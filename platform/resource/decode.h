// Reads the compiled bytes of each kind of resource back into templates.h; nothing for bytes
// that do not hold what their kind says.
#pragma once

#include "resource/templates.h"

#include <optional>
#include <span>

namespace platform::resource {

std::optional<DialogTemplate> DecodeDialog(std::span<const BYTE> bytes);
std::optional<MenuTemplate> DecodeMenu(std::span<const BYTE> bytes);
std::optional<AcceleratorTable> DecodeAccelerators(std::span<const BYTE> bytes);
std::optional<Bitmap> DecodeBitmap(std::span<const BYTE> dib);
std::optional<Cursor> DecodeCursor(std::span<const BYTE> bytes);
// String number index (0..15) of a string block.
std::optional<std::span<const BYTE>> StringInBlock(std::span<const BYTE> block, int index);

}  // namespace platform::resource
