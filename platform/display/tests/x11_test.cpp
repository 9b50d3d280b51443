#include "display/x11.h"

#include "event_log.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// After GoogleTest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform::display {
namespace {

using testing::EventLog;
using testing::TestPattern;
using testing::XvfbServer;

constexpr ScreenWindowId kMain = 3;
constexpr auto kPatience = std::chrono::seconds(10);

// Without an X server the test is skipped, unless LINKORA_REQUIRE_X=1 asks for one.
#define NEED_X_SERVER(server)                                                              \
  do {                                                                                     \
    if (!XvfbServer::Installed()) {                                                        \
      if (testing::XRequired()) FAIL() << "LINKORA_REQUIRE_X=1 but Xvfb is not installed"; \
      GTEST_SKIP() << "Xvfb is not installed";                                             \
    }                                                                                      \
    ASSERT_TRUE(server) << "Xvfb would not start";                                         \
  } while (false)

class X11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (XvfbServer::Installed()) server_ = XvfbServer::Start(96);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override { NEED_X_SERVER(server_); }

  void TearDown() override {
    backend_.reset();
    if (peer_) XCloseDisplay(peer_);
  }

  X11Backend& Open(std::optional<int> scale) {
    backend_ = X11Backend::Open(server_->DisplayName(), scale);
    EXPECT_TRUE(backend_);
    log_.Attach(*backend_);
    return *backend_;
  }

  // A second client of the server, standing in for the user and the window manager.
  Display* Peer() {
    if (!peer_) peer_ = XOpenDisplay(server_->DisplayName().c_str());
    return peer_;
  }

  std::optional<Image> AwaitReadBack(ScreenWindowId id, const Image& expected) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::optional<Image> shown;
    do {
      backend_->Sync();
      shown = backend_->ReadBack(id);
      if (shown == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return shown;
  }

  std::optional<InputEvent> AwaitEvent(EventKind kind) {
    return log_.WaitFor([kind](const InputEvent& e) { return e.kind == kind; }, kPatience);
  }

  void Send(Window xid, long mask, XEvent& event) {
    event.xany.window = xid;
    XSendEvent(Peer(), xid, False, mask, &event);
    XSync(Peer(), False);
  }

  XEvent ButtonEvent(int type, Window xid, int x, int y, unsigned state) {
    XEvent event{};
    XButtonEvent& b = event.xbutton;
    b.type = type;
    b.root = DefaultRootWindow(Peer());
    b.x = x;
    b.y = y;
    b.x_root = x + 40;
    b.y_root = y + 60;
    b.state = state;
    b.button = Button1;
    b.same_screen = True;
    (void)xid;
    return event;
  }

  static std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<X11Backend> backend_;
  EventLog log_;
  Display* peer_ = nullptr;
};

std::unique_ptr<XvfbServer> X11Test::server_;

class X11ScaleTest : public X11Test, public ::testing::WithParamInterface<int> {};

TEST_P(X11ScaleTest, PresentedPixelsReadBackEnlargedPixelForPixel) {
  X11Backend& backend = Open(GetParam());
  ASSERT_EQ(backend.Scale(), GetParam());
  backend.CreateWindow(kMain, RECT{20, 20, 84, 68});
  backend.SetTitle(kMain, "Pattern");
  backend.ShowWindow(kMain, true);
  Image pattern = TestPattern(64, 48);
  backend.Present(kMain, pattern.View(), RECT{0, 0, 64, 48});
  EXPECT_EQ(AwaitReadBack(kMain, pattern), pattern);

  // A later present of part of the window changes that part only.
  Image second = TestPattern(64, 48);
  for (auto& pixel : second.pixels) pixel ^= 0xFFFFFF;
  backend.Present(kMain, second.View(), RECT{8, 4, 24, 40});
  Image expected = pattern;
  for (int y = 4; y < 40; ++y) {
    for (int x = 8; x < 24; ++x) expected.pixels[static_cast<std::size_t>(y) * 64 + x] = second.At(x, y);
  }
  EXPECT_EQ(AwaitReadBack(kMain, expected), expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, X11ScaleTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace platform::display
