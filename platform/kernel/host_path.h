// How the kernel turns the suite's file names into host paths.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

bool EqualNoCase(std::string_view a, std::string_view b);

// A name without a directory part ("LINKORA.INI").
bool IsBareName(std::string_view name);

// The host path of a file name: backslashes separate directories as the suite writes them, and
// each component missing on disk in this case takes the case of an entry that differs only in
// case. A component with no such entry is kept as written (a file about to be created).
std::filesystem::path ResolveHostPath(std::string_view name);

// Bare names resolve in the settings directory, others as host paths.
std::filesystem::path ResolveSettingsFile(std::string_view name);

}  // namespace platform
