// The settings directory of a test run: CTest gives one; a test run by hand gets its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path TestHome() {
  if (const char* home = std::getenv("LINKORA_HOME"); home && *home) {
    std::filesystem::create_directories(home);
    return home;
  }
  auto home = std::filesystem::temp_directory_path() / ("linkora-kernel-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("LINKORA_HOME", home.c_str(), 1);
  return home;
}
