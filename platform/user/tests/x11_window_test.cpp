// The same windows under a real X server: what the X window holds, read back, is what the
// headless display shows (the committed references the paint test checks).
#include "window_test_support.h"

#include "display/headless.h"
#include "display/x11.h"
#include "xvfb.h"

namespace {

using platform::display::testing::XvfbServer;
using window_test::Pump;
using window_test::TestClass;

class X11WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbServer::Installed()) return;
    server_ = XvfbServer::Start(96);
    if (server_) platform::user::UseDisplay(platform::display::X11Backend::Open(server_->DisplayName(), 1));
  }

  // The X connection closes before its server goes.
  static void TearDownTestSuite() {
    platform::user::UseDisplay(std::make_unique<platform::display::HeadlessBackend>());
    server_.reset();
  }

  void SetUp() override {
    if (!XvfbServer::Installed()) {
      if (platform::display::testing::XRequired()) FAIL() << "LINKORA_REQUIRE_X=1 but Xvfb is not installed";
      GTEST_SKIP() << "Xvfb is not installed";
    }
    ASSERT_TRUE(server_) << "Xvfb would not start";
    ASSERT_STREQ(platform::screen::DisplayName(), "x11");
    window_test::PaintEveryPrimitiveOnWmPaint();
  }

  static std::unique_ptr<XvfbServer> server_;
  platform::ScopedTask task_;
  TestClass white_{"White", 0, GetSysColorBrush(COLOR_WINDOW)};
};

std::unique_ptr<XvfbServer> X11WindowTest::server_;

TEST_F(X11WindowTest, ThePrimitivesWindowReadsBackAsTheHeadlessPicture) {
  HWND wnd = window_test::MakePrimitivesWindow();
  EXPECT_TRUE(window_test::ShowsAsReference(wnd, LK_GDI_REFERENCE_DIR "/primitives.png", "x11_primitives"));
}

TEST_F(X11WindowTest, TheFramedWindowReadsBackAsTheHeadlessPicture) {
  HWND wnd = window_test::MakeFramedPrimitivesWindow();
  EXPECT_TRUE(window_test::ShowsAsReference(wnd, LK_WINDOW_REFERENCE_DIR "/framed_window.png", "x11_framed_window"));
}

}  // namespace
