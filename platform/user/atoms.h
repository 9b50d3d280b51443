// Names registered for the whole session (window classes, window messages), case-insensitive.
#pragma once

#include <win16/types.h>

#include <string_view>

namespace platform::user {

constexpr WORD kFirstAtom = 0xC000;

// The same name always gets the same value, 0xC000..0xFFFF; 0 for an empty name or a full table.
WORD AtomOf(std::string_view name);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::user
