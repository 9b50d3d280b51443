// What the layer's other parts need of the module loader and the session's directories.
#pragma once

#include <win16/types.h>

#include <filesystem>

namespace platform {

// The directory the session loads modules from: where the platform library itself lies.
std::filesystem::path LibraryDirectory();

// Where bare settings file names resolve: $LINKORA_HOME, else $XDG_CONFIG_HOME/linkora
// (~/.config/linkora); the first write of a settings file there creates it.
std::filesystem::path SettingsDirectory();

// The dlopen handle of a loaded module, or null for a handle that names none.
void* ModuleNativeHandle(HINSTANCE module);

}  // namespace platform
