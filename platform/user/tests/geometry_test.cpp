// Where windows are: rectangles through the frame, coordinates, moves and sizes with their
// messages, showing, z-order, the tree's walks and searches.
#include "window_test_support.h"

#include "display/headless.h"

#include <cstring>

namespace {

using window_test::Behaviour;
using window_test::Logged;
using window_test::MessagesOf;
using window_test::Pump;
using window_test::TakeLog;
using window_test::TestClass;
using window_test::TheBehaviour;

// SetUp puts the shared behaviour back to its default, so a log filter set by one test does not
// carry into the next. The task is declared before the window class, so it is constructed first
// and destroyed last.
class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { TheBehaviour() = Behaviour{}; }
  platform::ScopedTask task_;
  TestClass plain_{"Plain", 0, GetSysColorBrush(COLOR_WINDOW)};
};

TEST_F(GeometryTest, TheFrameTakesItsPartOfTheWindowByStyle) {
  const struct {
    DWORD style;
    int left, top, right, bottom;  // client edges inside a 200 x 100 window
  } cases[] = {
      {WS_POPUP, 0, 0, 200, 100},
      {WS_POPUP | WS_BORDER, 1, 1, 199, 99},
      {WS_OVERLAPPED | WS_CAPTION, 1, 21, 199, 99},
      {WS_OVERLAPPEDWINDOW, 4, 24, 196, 96},
      {WS_POPUP | WS_DLGFRAME, 4, 4, 196, 96},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 200 - 17, 100 - 17},
  };
  // Each row is checked from both sides: where the client area starts on the screen, and how large
  // it is. WS_OVERLAPPEDWINDOW at (50, 60) must give a client origin of (54, 84) and a client size
  // of 192 x 72.
  for (const auto& c : cases) {
    HWND wnd = CreateWindow("Plain", "", c.style, 50, 60, 200, 100, 0, 0, 0, nullptr);
    RECT client, window;
    GetClientRect(wnd, &client);
    GetWindowRect(wnd, &window);
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.bottom, 160);
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    EXPECT_EQ(origin.x, 50 + c.left) << std::hex << c.style;
    EXPECT_EQ(origin.y, 60 + c.top) << std::hex << c.style;
    EXPECT_EQ(client.right, c.right - c.left) << std::hex << c.style;
    EXPECT_EQ(client.bottom, c.bottom - c.top) << std::hex << c.style;
    // The reverse calculation must lead back to the window's width. In the scroll bar row a client
    // 183 wide has to grow by 17 to 200, so the bars count as part of the frame here.
    RECT adjusted{0, 0, client.right, client.bottom};
    AdjustWindowRect(&adjusted, c.style, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, 200);
    DestroyWindow(wnd);
  }
}

TEST_F(GeometryTest, ChildrenSitInTheirParentsClientCoordinates) {
  HWND top = CreateWindow("Plain", "", WS_OVERLAPPED | WS_CAPTION, 10, 20, 300, 200, 0, 0, 0, nullptr);
  HWND child = CreateWindow("Plain", "", WS_CHILD | WS_BORDER, 5, 6, 50, 40, top, 1, 0, nullptr);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // The terms are the parent's left edge, the parent's border, the child's offset and the child's
  // own border, 17 in all. Downwards the parent contributes 21, its border and caption, which
  // makes 48.
  EXPECT_EQ(p.x, 10 + 1 + 5 + 1);
  EXPECT_EQ(p.y, 20 + 21 + 6 + 1);
  ScreenToClient(top, &p);
  // Seen from the parent's client area only the child's offset and its own border remain: 5 + 1
  // and 6 + 1.
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 7);
  MoveWindow(top, 100, 100, 300, 200, TRUE);
  RECT r;
  GetWindowRect(child, &r);
  // The window rectangle starts outside the child's border, so that border is not added here. The
  // child was not moved itself; it follows its parent to 106.
  EXPECT_EQ(r.left, 100 + 1 + 5);
}

TEST_F(GeometryTest, MovesAndSizesSendTheirMessages) {
  TheBehaviour().log = [](UINT m) { return m == WM_MOVE || m == WM_SIZE || m == WM_SHOWWINDOW; };
  HWND top = CreateWindow("Plain", "", WS_POPUP, 10, 20, 300, 200, 0, 0, 0, nullptr);
  HWND child = CreateWindow("Plain", "", WS_CHILD, 5, 6, 50, 40, top, 1, 0, nullptr);
  // Neither window is created visible, so no WM_SHOWWINDOW appears. The size comes before the
  // move, and the child's position is given in its parent's client coordinates, not the screen's.
  const std::vector<Logged> created{{top, WM_SIZE, SIZE_RESTORED, MAKELONG(300, 200)},
                                    {top, WM_MOVE, 0, MAKELONG(10, 20)},
                                    {child, WM_SIZE, SIZE_RESTORED, MAKELONG(50, 40)},
                                    {child, WM_MOVE, 0, MAKELONG(5, 6)}};
  EXPECT_EQ(TakeLog(), created);
  MoveWindow(child, 7, 6, 50, 40, TRUE);
  // SWP_NOMOVE makes the zero position meaningless, so only WM_SIZE may follow. The MoveWindow
  // above keeps the size and for the same reason sends only WM_MOVE.
  SetWindowPos(child, 0, 0, 0, 60, 45, SWP_NOMOVE | SWP_NOZORDER);
  const std::vector<Logged> changed{{child, WM_MOVE, 0, MAKELONG(7, 6)}, {child, WM_SIZE, SIZE_RESTORED, MAKELONG(60, 45)}};
  EXPECT_EQ(TakeLog(), changed);
  // ShowWindow answers whether the window was visible before the call, not whether it worked. The
  // child is now marked as shown, but it counts as visible only once its parent is shown too.
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  // One message is the child's and one the top window's. Showing the top window again changes
  // nothing and sends nothing, and the child gets no second message when its parent appears.
  EXPECT_EQ(MessagesOf(TakeLog()), (std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}));
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 310);
  const auto log = TakeLog();
  ASSERT_FALSE(log.empty());
  // The log also holds what maximizing sent, so only its last entry is compared: restoring must
  // end with the size the window had before.
  EXPECT_EQ(log.back(), (Logged{top, WM_SIZE, SIZE_RESTORED, MAKELONG(300, 200)}));
}

TEST_F(GeometryTest, TheUserMovingResizingAndClosingTheScreenWindowReachesTheWindow) {
  HWND top = CreateWindow("Plain", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, 0, 0, 0, nullptr);
  Pump();
  TheBehaviour().log = [](UINT m) { return m == WM_MOVE || m == WM_SIZE || m == WM_DESTROY; };
  // The cast gives null on any other display backend, so the test stops here rather than call
  // through a null pointer.
  auto* headless = dynamic_cast<platform::display::HeadlessBackend*>(&platform::user::Screen());
  ASSERT_NE(headless, nullptr);
  headless->UserResize(top, 400, 250);
  headless->UserMove(top, POINT{50, 60});
  Pump();
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 450);
  EXPECT_EQ(r.bottom, 310);
  // The user sizes and moves the outer window, while the messages speak of the client area. The
  // frame takes 4 + 4 across and 24 + 4 down, leaving 392 x 222, and puts the client origin at (50
  // + 4, 60 + 24).
  const std::vector<Logged> changed{{top, WM_SIZE, SIZE_RESTORED, MAKELONG(400 - 8, 250 - 28)},
                                    {top, WM_MOVE, 0, MAKELONG(54, 84)}};
  EXPECT_EQ(TakeLog(), changed);
  headless->RequestClose(top);
  Pump();
  EXPECT_FALSE(IsWindow(top)) << "WM_CLOSE, and DefWindowProc destroys it";
}

// Callback for EnumChildWindows: lParam carries the address of the caller's vector, which must
// outlive the enumeration. Returning TRUE keeps the walk going; FALSE would end it early.
BOOL CollectWindow(HWND wnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(wnd);
  return TRUE;
}

TEST_F(GeometryTest, ZOrderWalksAndSearches) {
  HWND top = CreateWindow("Plain", "Main", WS_POPUP, 0, 0, 300, 200, 0, 0, 0, nullptr);
  HWND a = CreateWindow("Plain", "", WS_CHILD, 0, 0, 10, 10, top, 1, 0, nullptr);
  HWND b = CreateWindow("Plain", "", WS_CHILD, 0, 0, 10, 10, top, 2, 0, nullptr);
  HWND a1 = CreateWindow("Plain", "", WS_CHILD, 0, 0, 5, 5, a, 3, 0, nullptr);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), 0);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  std::vector<HWND> all;
  EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&all));
  // The walk goes down before it goes sideways: a's own child comes before a's sibling b.
  EXPECT_EQ(all, (std::vector<HWND>{a, a1, b}));
  // With both flags set the zero position and size are ignored, and only the order among the
  // siblings changes.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  // Class and title are compared without regard to case, and a null class name matches a window of
  // any class.
  EXPECT_EQ(FindWindow("PLAIN", "main"), top);
  EXPECT_EQ(FindWindow(nullptr, "Main"), top);
  EXPECT_EQ(FindWindow("Plain", "Other"), 0);
  // IsChild holds at any depth: a1 is a grandchild of top. Siblings such as a and b are not each
  // other's children.
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_FALSE(IsChild(a, b));
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(GeometryTest, EnablingTellsTheWindowAndDisablingTakesFocusAndCapture) {
  TheBehaviour().log = [](UINT m) { return m == WM_ENABLE; };
  HWND top = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
  HWND a = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1, 0, nullptr);
  SetFocus(a);
  SetCapture(a);
  // EnableWindow answers whether the window was disabled before the call, so the first call gives
  // FALSE and the later one, on the disabled window, TRUE.
  EXPECT_FALSE(EnableWindow(a, FALSE));
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_EQ(GetFocus(), 0);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_TRUE(EnableWindow(a, TRUE));
  EXPECT_EQ(TakeLog(), (std::vector<Logged>{{a, WM_ENABLE, FALSE, 0}, {a, WM_ENABLE, TRUE, 0}}));
}

}  // namespace
