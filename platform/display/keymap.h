// Host keys in the terms of the old keyboard: X keysyms (the headless back end uses them too,
// a Latin-1 character being its own keysym) to VK_* codes.
#pragma once

#include <win16/types.h>

#include <cstdint>

namespace platform::display {

// 0 for a keysym without a virtual key (punctuation types its character all the same).
UINT VirtualKeyOfKeysym(std::uint32_t keysym);

// The character a key without modifiers types (lower-case letters), 0 for none.
std::uint32_t CharacterOfVirtualKey(UINT vk);

}  // namespace platform::display
