// The names a shared object exports, read from its dynamic symbol table.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The defined functions and data of the object's .dynsym; empty for a file that is no ELF
// object of this machine's class.
std::vector<std::string> ExportedNames(const std::filesystem::path& object);

}  // namespace platform
