// What the program's picture tests share: where a picture is saved, and a window's pixels once
// its painting has settled.
#pragma once

#include "program_fixture.h"

#include "user/screen.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace program_test {

inline std::string OutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

// What the screen shows of the window once two looks a moment apart see the same.
inline std::optional<platform::display::Image> PaintedPixels(HWND hWnd) {
  std::optional<platform::display::Image> stShown;
  WaitFor([&] {
    std::optional<platform::display::Image> stBefore = platform::user::ShownPixels(hWnd);
    WaitFor([] { return false; }, 1);
    stShown = platform::user::ShownPixels(hWnd);
    return stBefore == stShown;
  });
  return stShown;
}

}  // namespace program_test
