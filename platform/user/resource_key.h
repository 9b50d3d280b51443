// How cursors and icons remember the resource they were loaded from: "#id" for a number, else
// the name in capitals (resource names are not case-sensitive).
#pragma once

#include <win16/resource.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace platform::user {

inline std::string ResourceKeyOf(LPCSTR name) {
  if (IsResourceNumber(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The name FindResource takes for a key; valid while the key lives.
inline LPCSTR ResourceNameOf(const std::string& key) {
  if (key.starts_with('#'))
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(std::stoul(key.substr(1))));
  return key.c_str();
}

}  // namespace platform::user
