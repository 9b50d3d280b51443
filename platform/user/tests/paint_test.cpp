// The paint cycle: invalid regions, WM_PAINT and erasing, children drawn into their top-level
// window's surface with clipping, scrolling, the caret, and the primitives picture in a window.
#include "window_test_support.h"

#include "gdi/surface.h"

#include <win16/kernel.h>

namespace {

using window_test::Behaviour;
using window_test::Pump;
using window_test::ShownPixel;
using window_test::TestClass;
using window_test::TheBehaviour;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

LRESULT FillClient(HWND wnd, COLORREF color) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(wnd, &ps);
  RECT all;
  GetClientRect(wnd, &all);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &all, brush);
  DeleteObject(brush);
  EndPaint(wnd, &ps);
  return 0;
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override { TheBehaviour() = Behaviour{}; }

  HWND Popup(const char* cls, int w, int h, DWORD style = 0) {
    return CreateWindow(cls, "", WS_POPUP | WS_VISIBLE | style, 10, 10, w, h, 0, 0, 0, nullptr);
  }
  HWND Child(const char* cls, HWND parent, RECT r, DWORD style = 0) {
    return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        parent, 1, 0, nullptr);
  }

  platform::ScopedTask task_;
  TestClass white_{"White", 0, GetSysColorBrush(COLOR_WINDOW)};
  TestClass bare_{"Bare", 0, 0};
};

TEST_F(PaintTest, PaintComesOnlyWhileSomethingIsInvalid) {
  int paints = 0, erases = 0;
  RECT painted{};
  BOOL fErase = FALSE;
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    ++paints;
    PAINTSTRUCT ps;
    BeginPaint(wnd, &ps);
    painted = ps.rcPaint;
    fErase = ps.fErase;
    EndPaint(wnd, &ps);
    return LRESULT{0};
  };
  TheBehaviour().handlers[WM_ERASEBKGND] = [&](HWND wnd, WPARAM wParam, LPARAM lParam) {
    ++erases;
    return DefWindowProc(wnd, WM_ERASEBKGND, wParam, lParam);
  };
  HWND wnd = Popup("White", 100, 80);
  Pump();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(erases, 1);
  EXPECT_EQ(painted.right, 100);
  Pump();
  EXPECT_EQ(paints, 1) << "nothing invalid, no WM_PAINT";

  const RECT part{5, 6, 20, 30};
  InvalidateRect(wnd, &part, FALSE);
  Pump();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(erases, 1) << "invalidated without erasing";
  EXPECT_EQ(painted.left, 5);
  EXPECT_EQ(painted.bottom, 30);

  InvalidateRect(wnd, &part, TRUE);
  ValidateRect(wnd, nullptr);
  Pump();
  EXPECT_EQ(paints, 2) << "validated before the queue was read";

  // A handler that invalidates and updates paints at once, before it returns.
  TheBehaviour().handlers[WM_USER] = [&](HWND w, WPARAM, LPARAM) {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    return LRESULT{paints};
  };
  EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 3);
  EXPECT_EQ(erases, 2);
  EXPECT_FALSE(fErase);

  // Without a class brush the background is left to the paint handler.
  HWND bare = Popup("Bare", 30, 30);
  Pump();
  EXPECT_TRUE(fErase);
  DestroyWindow(bare);
}

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndHiddenWindowsNever) {
  TheBehaviour().log = [](UINT m) { return m == WM_PAINT; };
  HWND parent = Popup("White", 100, 100);
  HWND child = Child("White", parent, RECT{10, 10, 50, 50});
  HWND hidden = CreateWindow("White", "", WS_CHILD, 60, 60, 20, 20, parent, 2, 0, nullptr);
  Pump();
  auto log = window_test::TakeLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].wnd, parent);
  EXPECT_EQ(log[1].wnd, child);
  InvalidateRect(hidden, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(window_test::TakeLog().empty());

  // Children shown inside a hidden parent paint when it comes into view, clipped or not.
  HWND clipping = CreateWindow("White", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 50, 50, 0, 0, 0, nullptr);
  HWND inside = Child("White", clipping, RECT{5, 5, 20, 20});
  Pump();
  EXPECT_TRUE(window_test::TakeLog().empty());
  ShowWindow(clipping, SW_SHOW);
  Pump();
  const std::vector<window_test::Logged> shown{{clipping, WM_PAINT, 0, 0}, {inside, WM_PAINT, 0, 0}};
  EXPECT_EQ(window_test::TakeLog(), shown);
}

TEST_F(PaintTest, AChildThatDoesNotEraseShowsItsParentBeneath) {
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    return GetParent(wnd) ? DefWindowProc(wnd, WM_PAINT, 0, 0) : FillClient(wnd, RGB(255, 0, 0));
  };
  HWND parent = Popup("White", 100, 100);
  HWND child = Child("Bare", parent, RECT{10, 10, 50, 50});
  Pump();
  EXPECT_EQ(ShownPixel(child, 5, 5), kRed);
  EXPECT_EQ(ShownPixel(parent, 60, 60), kRed);
}

TEST_F(PaintTest, ClipChildrenAndClipSiblingsKeepDrawingOut) {
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    const int id = GetDlgCtrlID(wnd);
    return FillClient(wnd, id == 0 ? RGB(255, 0, 0) : id == 1 ? RGB(0, 255, 0) : RGB(0, 0, 255));
  };
  HWND parent = Popup("Bare", 100, 100, WS_CLIPCHILDREN);
  HWND top = Child("Bare", parent, RECT{10, 10, 50, 50});  // made first: on top
  HWND below = CreateWindow("Bare", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 40, 40, parent, 2, 0, nullptr);
  Pump();
  // The surface starts white; each window draws only where it is seen.
  EXPECT_EQ(ShownPixel(parent, 5, 5), kRed);
  EXPECT_EQ(ShownPixel(top, 30, 30), kGreen) << "the lower sibling stays out of the upper one";
  EXPECT_EQ(ShownPixel(below, 35, 35), kBlue);
  // Without clipping the parent paints under its children, and they paint over it again.
  SetWindowLong(parent, GWL_STYLE, GetWindowLong(parent, GWL_STYLE) & ~WS_CLIPCHILDREN);
  InvalidateRect(parent, nullptr, TRUE);
  Pump();
  EXPECT_EQ(ShownPixel(top, 5, 5), kGreen);
  EXPECT_EQ(ShownPixel(below, 35, 35), kBlue);
  EXPECT_EQ(ShownPixel(parent, 95, 95), kRed);
}

TEST_F(PaintTest, MovingAChildRepaintsWhatItUncovered) {
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    return FillClient(wnd, GetParent(wnd) ? RGB(0, 0, 255) : RGB(255, 0, 0));
  };
  HWND parent = Popup("Bare", 100, 100, WS_CLIPCHILDREN);
  HWND child = Child("Bare", parent, RECT{0, 0, 20, 20});
  Pump();
  EXPECT_EQ(ShownPixel(parent, 5, 5), kBlue);
  MoveWindow(child, 50, 50, 20, 20, TRUE);
  Pump();
  EXPECT_EQ(ShownPixel(parent, 5, 5), kRed);
  EXPECT_EQ(ShownPixel(parent, 55, 55), kBlue);
  ShowWindow(child, SW_HIDE);
  Pump();
  EXPECT_EQ(ShownPixel(parent, 55, 55), kRed);
}

// A restored icon shows its whole tree again: the children it clips out of its own painting
// lost their pixels while it was small.
TEST_F(PaintTest, ARestoredChildRepaintsItsChildrenToo) {
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    const int id = GetDlgCtrlID(wnd);
    return FillClient(wnd, !GetParent(wnd) ? RGB(255, 0, 0) : id == 1 ? RGB(0, 255, 0) : RGB(0, 0, 255));
  };
  HWND parent = Popup("Bare", 200, 200, WS_CLIPCHILDREN);
  HWND child = Child("Bare", parent, RECT{0, 0, 150, 150}, WS_CLIPCHILDREN | WS_CAPTION);
  HWND inner = CreateWindow("Bare", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, child, 2, 0, nullptr);
  Pump();
  ASSERT_EQ(ShownPixel(inner, 5, 5), kBlue);
  ShowWindow(child, SW_MINIMIZE);
  Pump();
  ShowWindow(child, SW_RESTORE);
  Pump();
  EXPECT_EQ(ShownPixel(inner, 5, 5), kBlue);
  EXPECT_EQ(ShownPixel(child, 100, 100), kGreen);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  RECT painted{};
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(wnd, &ps);
    painted = ps.rcPaint;
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y)
      for (int x = ps.rcPaint.left; x < ps.rcPaint.right; ++x) SetPixel(hdc, x, y, RGB(0, 0, y));
    EndPaint(wnd, &ps);
    return LRESULT{0};
  };
  HWND wnd = Popup("Bare", 40, 60);
  Pump();
  ScrollWindow(wnd, 0, -10, nullptr, nullptr);
  EXPECT_EQ(ShownPixel(wnd, 3, 0), 10u) << "row 10 moved up to row 0";
  Pump();
  EXPECT_EQ(painted.top, 50);
  EXPECT_EQ(painted.bottom, 60);
  EXPECT_EQ(ShownPixel(wnd, 3, 55), 55u);

  // Around a clipped child the region is not one rectangle: pixels whose source the child
  // covers are painted again, the others move.
  HWND child = Child("Bare", wnd, RECT{10, 20, 20, 30});
  SetWindowLong(wnd, GWL_STYLE, GetWindowLong(wnd, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(wnd, nullptr, FALSE);
  Pump();
  const RECT all{0, 0, 40, 60};
  ScrollWindow(wnd, 0, -10, &all, nullptr);
  EXPECT_EQ(ShownPixel(wnd, 5, 15), 25u);
  EXPECT_EQ(ShownPixel(wnd, 15, 5), 15u);
  Pump();
  EXPECT_EQ(ShownPixel(wnd, 15, 12), 12u) << "its source lay under the child";
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.top, 10 + 20) << "with a scroll rectangle the children stay";
}

// Rows of 10 pixels under a fixed header row: a line down moves the area below the first row up
// into it, a line up moves the area above the last row down into it. Either way the window then
// shows what a fresh paint of the new first row shows.
TEST_F(PaintTest, AScrollRectanglesPixelsLandOutsideItInsideTheClientArea) {
  int nFirstRow = 0;
  TheBehaviour().handlers[WM_PAINT] = [&](HWND wnd, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(wnd, &ps);
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y)
      for (int x = ps.rcPaint.left; x < ps.rcPaint.right; ++x)
        SetPixel(hdc, x, y, y < 10 ? RGB(255, 0, 0) : RGB(0, 0, y + 10 * nFirstRow));
    EndPaint(wnd, &ps);
    return LRESULT{0};
  };
  HWND wnd = Popup("Bare", 40, 60);
  Pump();
  const auto expectFreshPaint = [&](const char* what) {
    for (int y = 0; y < 60; ++y)
      ASSERT_EQ(ShownPixel(wnd, 7, y), y < 10 ? kRed : static_cast<std::uint32_t>(y + 10 * nFirstRow)) << what << ", y " << y;
  };
  nFirstRow = 1;
  const RECT belowFirstRow{0, 20, 40, 60};
  ScrollWindow(wnd, 0, -10, &belowFirstRow, nullptr);
  Pump();
  expectFreshPaint("a line down");
  nFirstRow = 0;
  const RECT aboveLastRow{0, 10, 40, 50};
  ScrollWindow(wnd, 0, 10, &aboveLastRow, nullptr);
  Pump();
  expectFreshPaint("a line up");
  // A clip rectangle still bounds where the pixels land.
  nFirstRow = 1;
  const RECT rows{0, 10, 40, 60};
  ScrollWindow(wnd, 0, -10, &rows, &rows);
  Pump();
  expectFreshPaint("clipped to the rows");
}

TEST_F(PaintTest, DrawingReachesTheScreenInsideAPollingLoop) {
  HWND wnd = Popup("White", 50, 50);
  Pump();
  HDC hdc = GetDC(wnd);
  RECT r{0, 0, 10, 10};
  InvertRect(hdc, &r);
  ReleaseDC(wnd, hdc);
  GetAsyncKeyState(VK_LBUTTON);
  EXPECT_EQ(ShownPixel(wnd, 5, 5), 0u);
}

TEST_F(PaintTest, TheCaretInvertsItsRectangleWhileShown) {
  HWND wnd = Popup("White", 50, 50);
  Pump();
  ASSERT_TRUE(CreateCaret(wnd, 0, 2, 12));
  SetCaretPos(10, 10);
  GetAsyncKeyState(VK_LBUTTON);
  EXPECT_EQ(ShownPixel(wnd, 10, 10), kWhite) << "a new caret is hidden";
  ShowCaret(wnd);
  GetAsyncKeyState(VK_LBUTTON);
  EXPECT_EQ(ShownPixel(wnd, 11, 21), 0u);
  EXPECT_EQ(ShownPixel(wnd, 12, 10), kWhite);
  // Painting hides it, and shows it again afterwards.
  InvalidateRect(wnd, nullptr, TRUE);
  Pump();
  EXPECT_EQ(ShownPixel(wnd, 10, 10), 0u);
  SetCaretPos(20, 20);
  GetAsyncKeyState(VK_LBUTTON);
  EXPECT_EQ(ShownPixel(wnd, 10, 10), kWhite);
  EXPECT_EQ(ShownPixel(wnd, 20, 20), 0u);
  DestroyCaret();
  GetAsyncKeyState(VK_LBUTTON);
  EXPECT_EQ(ShownPixel(wnd, 20, 20), kWhite);
}

// GDI's primitives picture, drawn by a window's WM_PAINT, shows exactly as GDI's reference.
TEST_F(PaintTest, EveryPrimitiveInAWindowMatchesGdisReference) {
  window_test::PaintEveryPrimitiveOnWmPaint();
  HWND wnd = window_test::MakePrimitivesWindow();
  EXPECT_TRUE(window_test::ShowsAsReference(wnd, LK_GDI_REFERENCE_DIR "/primitives.png", "window_primitives"));
}

// The layer's frame: caption, system menu, minimize and maximize boxes, scroll bars.
TEST_F(PaintTest, FramedWindowMatchesItsReference) {
  window_test::PaintEveryPrimitiveOnWmPaint();
  HWND wnd = window_test::MakeFramedPrimitivesWindow();
  RECT client;
  GetClientRect(wnd, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  EXPECT_TRUE(window_test::ShowsAsReference(wnd, LK_WINDOW_REFERENCE_DIR "/framed_window.png", "framed_window"));
}

}  // namespace
