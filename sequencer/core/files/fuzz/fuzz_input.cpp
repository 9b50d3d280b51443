#include "fuzz_input.h"

#include "song.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

// Gives each fuzz process its own temporary directory, created once on first use, and puts every
// input there as a file; one that can't be opened traps, and an empty input leaves an empty file.
std::string FuzzDir() {
  static const std::string dir = [] {
    auto path = std::filesystem::temp_directory_path() / ("tivrel-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return dir;
}

std::string WriteFuzzFile(const char* szName, const std::uint8_t* lpData, std::size_t nSize) {
  std::string path = FuzzDir() + szName;
  std::FILE* lpFile = std::fopen(path.c_str(), "wb");
  if (!lpFile) __builtin_trap();
  if (nSize) std::fwrite(lpData, 1, nSize, lpFile);
  std::fclose(lpFile);
  return path;
}
