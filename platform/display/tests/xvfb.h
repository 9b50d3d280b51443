// A private X server for one test binary: Xvfb on a free display from :90 up.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace platform::display::testing {

class XvfbServer {
 public:
  static bool Installed();
  // Null when it would not start on any display.
  static std::unique_ptr<XvfbServer> Start(int dpi);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& DisplayName() const { return name_; }

 private:
  XvfbServer(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}

  pid_t pid_;
  std::string name_;
};

// LINKORA_REQUIRE_X=1: a test that needs an X server fails instead of being skipped.
bool XRequired();

}  // namespace platform::display::testing

// In a test or its SetUp: without an Xvfb the test is skipped, or fails if one is required.
#define LK_NEED_XVFB()                                                                      \
  do {                                                                                      \
    if (!::platform::display::testing::XvfbServer::Installed()) {                           \
      if (::platform::display::testing::XRequired()) FAIL() << "LINKORA_REQUIRE_X=1 but Xvfb is not installed"; \
      GTEST_SKIP() << "Xvfb is not installed";                                              \
    }                                                                                       \
  } while (false)
