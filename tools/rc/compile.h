// The resource compiler as a library: a script in, the module's image and its C++ source out.
#pragma once

#include "encode.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lkrc {

struct Compiled {
  std::vector<Resource> resources;
  std::vector<BYTE> image;
  std::vector<std::filesystem::path> dependencies;  // the script, its includes, its pictures
};

// Throws ScriptError.
Compiled CompileScript(const std::filesystem::path& script, const std::vector<std::filesystem::path>& includeDirs);

// A C++ source holding the image and the accessor `symbol` with C linkage.
std::string ImageSource(const std::vector<BYTE>& image, const std::string& symbol, const std::string& scriptName);
// A make rule naming what `output` was made from, for the build's dependency scanning.
std::string DependencyRule(const std::filesystem::path& output, const std::vector<std::filesystem::path>& dependencies);

}  // namespace lkrc
