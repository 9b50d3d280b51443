// What the tests of the setup tools share: starting a program as a task, finding its windows and
// saving their pictures into the test output.
#pragma once

#include "program_fixture.h"

#include "user/screen.h"

#include <win16/screen.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace setup_test {

inline std::string OutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

// Starts the program by its command line and runs drive beside it; the session's end code.
inline int RunProgram(const std::string& sCommand, const std::function<void()>& drive) {
  platform::StartTask([sCommand, &drive] {
    EXPECT_GE(WinExec(sCommand.c_str(), SW_SHOWNORMAL), 32u);
    drive();
    return 0;
  });
  return platform::WaitForSessionEnd();
}

inline HWND WaitForWindow(const char* lpCaption) {
  HWND hWnd = 0;
  program_test::WaitFor([&] { return (hWnd = FindWindow(nullptr, lpCaption)) != 0 && IsWindowVisible(hWnd); });
  return hWnd;
}

// Saves the window once two looks a moment apart see the same pixels; what was shown.
inline std::optional<platform::display::Image> SavePicture(HWND hWnd, const std::string& sName) {
  std::optional<platform::display::Image> stShown;
  program_test::WaitFor([&] {
    std::optional<platform::display::Image> stBefore = platform::user::ShownPixels(hWnd);
    program_test::WaitFor([] { return false; }, 1);
    stShown = platform::user::ShownPixels(hWnd);
    return stBefore == stShown;
  });
  EXPECT_TRUE(platform::screen::SaveWindowPng(hWnd, OutputPath(sName)));
  return stShown;
}

}  // namespace setup_test
