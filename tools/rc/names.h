// The names a script may use without defining them: window and control styles, virtual keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lkrc {

std::optional<std::int64_t> PredefinedValue(const std::string& name);
bool IsVirtualKeyName(const std::string& name);

}  // namespace lkrc
