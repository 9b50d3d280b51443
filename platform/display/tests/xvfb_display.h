// The windows on a private Xvfb for a while, then on the headless display again: how the
// picture tests show the same windows on a real X server.
#pragma once

#include "display/headless.h"
#include "display/x11.h"
#include "user/screen.h"
#include "xvfb.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform::display::testing {

// While it lives the windows show on a private Xvfb at 96 dpi, one pixel to a pixel. When it
// goes the headless display comes back first, so that the X connection closes before its server.
class XvfbDisplay {
 public:
  // Null when Xvfb would not start.
  static std::unique_ptr<XvfbDisplay> Start() {
    auto server = XvfbServer::Start(96);
    if (!server) return nullptr;
    user::UseDisplay(X11Backend::Open(server->DisplayName(), 1));
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(std::move(server)));
  }
  ~XvfbDisplay() { user::UseDisplay(std::make_unique<HeadlessBackend>()); }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // For a second client of the server.
  const std::string& DisplayName() const { return server_->DisplayName(); }

 private:
  explicit XvfbDisplay(std::unique_ptr<XvfbServer> server) : server_(std::move(server)) {}

  std::unique_ptr<XvfbServer> server_;
};

// Runs show with the windows on a private Xvfb, and is back on the headless display when it
// returns; false, and nothing shown, when Xvfb would not start.
inline bool ShowOnXvfb(const std::function<void()>& show) {
  const auto display = XvfbDisplay::Start();
  if (!display) return false;
  show();
  return true;
}

}  // namespace platform::display::testing
