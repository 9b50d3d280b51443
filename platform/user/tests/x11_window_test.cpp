// The same windows under a real X server: what the X window holds, read back, is what the
// headless display shows (the committed references the paint test checks).
#include "window_test_support.h"

#include "display/x11.h"
#include "xvfb_display.h"

// After GoogleTest: Xlib's macros would break its headers.
#include "shown_cursor.h"

namespace {

using platform::display::testing::CursorShownBy;
using platform::display::testing::XvfbDisplay;
using platform::display::testing::XvfbServer;
using window_test::Pump;
using window_test::TestClass;

// The server is started once for the whole suite, while the task and the class are made anew for
// each test.
class X11WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without Xvfb the pointer stays null, and SetUp decides whether that means a skip or a
    // failure.
    if (XvfbServer::Installed()) display_ = XvfbDisplay::Start();
  }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    if (!XvfbServer::Installed()) {
      // Where X is required, a missing server must fail, as a skip would hide that nothing was
      // checked.
      if (platform::display::testing::XRequired()) FAIL() << "LINKORA_REQUIRE_X=1 but Xvfb is not installed";
      GTEST_SKIP() << "Xvfb is not installed";
    }
    ASSERT_TRUE(display_) << "Xvfb would not start";
    // Makes sure the windows really go to the X server; on the headless display the picture tests
    // would prove nothing new.
    ASSERT_STREQ(platform::screen::DisplayName(), "x11");
    window_test::PaintEveryPrimitiveOnWmPaint();
  }

  static std::unique_ptr<XvfbDisplay> display_;
  platform::ScopedTask task_;
  TestClass white_{"White", 0, GetSysColorBrush(COLOR_WINDOW)};
};

std::unique_ptr<XvfbDisplay> X11WindowTest::display_;

TEST_F(X11WindowTest, ThePrimitivesWindowReadsBackAsTheHeadlessPicture) {
  HWND wnd = window_test::MakePrimitivesWindow();
  EXPECT_TRUE(window_test::ShowsAsReference(wnd, LK_GDI_REFERENCE_DIR "/primitives.png", "x11_primitives"));
}

TEST_F(X11WindowTest, TheFramedWindowReadsBackAsTheHeadlessPicture) {
  HWND wnd = window_test::MakeFramedPrimitivesWindow();
  EXPECT_TRUE(window_test::ShowsAsReference(wnd, LK_WINDOW_REFERENCE_DIR "/framed_window.png", "x11_framed_window"));
}

TEST_F(X11WindowTest, SetCursorAndSetCursorPosReachTheServer) {
  // A second connection of its own, so the test sees what the server holds and not what the
  // backend remembers.
  Display* peer = XOpenDisplay(display_->DisplayName().c_str());
  ASSERT_NE(peer, nullptr);
  // Casting to a reference throws if the screen is some other backend, which ends the test there.
  auto& x11 = dynamic_cast<platform::display::X11Backend&>(platform::user::Screen());
  HWND wnd = CreateWindow("White", "Cursors", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 0, nullptr);
  Pump();
  SetCursorPos(150, 160);
  // Requests are buffered per connection, so the peer could still see the old pointer position
  // without this. The cursor changes below need it for the same reason.
  x11.Sync();
  Window root, child;
  int rootX = 0, rootY = 0, x, y;
  unsigned mask;
  XQueryPointer(peer, DefaultRootWindow(peer), &root, &child, &rootX, &rootY, &x, &y, &mask);
  EXPECT_EQ(rootX, 150);
  EXPECT_EQ(rootY, 160);

  // The cursor is chosen by number, carried in the pointer argument. Its 8 x 8 size and hot spot
  // at 3, 4 tell it apart from a standard cursor.
  SetCursor(LoadCursor(0, reinterpret_cast<LPCSTR>(std::uintptr_t{905})));
  x11.Sync();
  auto own = CursorShownBy(peer);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->width, 8);
  EXPECT_EQ(own->height, 8);
  EXPECT_EQ(own->hotX, 3);
  EXPECT_EQ(own->hotY, 4);

  SetCursor(LoadCursor(0, IDC_IBEAM));
  x11.Sync();
  auto beam = CursorShownBy(peer);
  ASSERT_TRUE(beam);
  // The serial identifies a cursor image on the server, so a new one proves the change without
  // comparing pixels.
  EXPECT_NE(beam->serial, own->serial) << "the standard I-beam replaced the module's picture";
  DestroyWindow(wnd);
  XCloseDisplay(peer);
}

}  // namespace
