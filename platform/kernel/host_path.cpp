#include "host_path.h"

#include "modules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

bool IsBareName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos;
}

namespace {

// The entry of a directory whose name differs from component only in case; the first in name
// order when there are several, so that the choice does not depend on the directory's order.
fs::path MatchNoCase(const fs::path& directory, const std::string& component) {
  std::error_code error;
  std::string best;
  for (fs::directory_iterator entry(directory.empty() ? fs::path(".") : directory, error), end;
       !error && entry != end; entry.increment(error)) {
    std::string candidate = entry->path().filename().string();
    if (EqualNoCase(candidate, component) && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? fs::path(component) : fs::path(best);
}

}  // namespace

fs::path ResolveHostPath(std::string_view name) {
  std::string text(name);
  std::ranges::replace(text, '\\', '/');
  fs::path written(text);
  // The common case, a name written as it is on disk, costs one look-up instead of one per
  // component.
  std::error_code error;
  if (fs::exists(written, error)) return written;
  fs::path resolved = written.root_path();
  bool onDisk = true;
  for (const fs::path& part : written.relative_path()) {
    std::string component = part.string();
    if (!onDisk || component == "." || component == ".." || fs::exists(resolved / part, error)) {
      resolved /= part;
    } else {
      resolved /= MatchNoCase(resolved, component);
    }
    onDisk = onDisk && fs::exists(resolved, error);
  }
  return resolved;
}

fs::path ResolveSettingsFile(std::string_view name) {
  return IsBareName(name) ? ResolveHostPath((SettingsDirectory() / std::string(name)).string())
                          : ResolveHostPath(name);
}

fs::path SettingsDirectory() {
  if (const char* home = std::getenv("LINKORA_HOME"); home && *home) return home;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return fs::path(config) / "linkora";
  const char* user = std::getenv("HOME");
  return fs::path(user && *user ? user : ".") / ".config" / "linkora";
}

}  // namespace platform
