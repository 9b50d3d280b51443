// Registering the small dialog classes of <win16/bwcc.h> when a task first names one.
#pragma once

#include <win16/types.h>

namespace platform::dialog {

// Registers the class of that name (a global class) when it is one of them and unregistered.
bool RegisterBorClass(LPCSTR name);

}  // namespace platform::dialog
