// Static texts, rectangles and frames.
#include "control_test_support.h"

namespace {

using control_test::ControlTest;
using StaticTest = ControlTest;

// Takes client coordinates and gives the device context back before returning, so a test can call
// it repeatedly without holding one.
COLORREF PixelOf(HWND wnd, int x, int y) {
  const HDC dc = GetDC(wnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(wnd, dc);
  return colour;
}

// Each shape is 40 x 30. Its corner at 0, 0 belongs to the outline and has the colour either way,
// while 20, 15 is the middle and has it only when the shape is filled.
TEST_F(StaticTest, RectanglesFillAndFramesOutlineInTheirSystemColours) {
  const struct {
    DWORD style;
    int colour;
    bool filled;
  } cases[] = {{SS_BLACKRECT, COLOR_WINDOWFRAME, true}, {SS_GRAYRECT, COLOR_BACKGROUND, true},
               {SS_WHITERECT, COLOR_WINDOW, true},      {SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
               {SS_GRAYFRAME, COLOR_BACKGROUND, false}, {SS_WHITEFRAME, COLOR_WINDOW, false}};
  for (const auto& c : cases) {
    const HWND shape = Make("STATIC", "", c.style, 1, {10, 10, 50, 40});
    // Painting normally waits for WM_PAINT. UpdateWindow forces it now, so the pixels exist before
    // they are read.
    UpdateWindow(shape);
    EXPECT_EQ(PixelOf(shape, 0, 0), GetSysColor(c.colour)) << c.style;
    // Comparing two truth values checks both ways: a frame fails if its middle does have the
    // colour.
    EXPECT_EQ(PixelOf(shape, 20, 15) == GetSysColor(c.colour), c.filled) << c.style;
    // The next shape uses the same rectangle, so this one must be gone before it is made.
    DestroyWindow(shape);
  }
}

TEST_F(StaticTest, ATextLetsClicksThroughAndIsNoTabStop) {
  const HWND label = Make("STATIC", "Start Time", SS_LEFT, 5, {10, 10, 110, 30});
  EXPECT_EQ(SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // HTTRANSPARENT makes the search for the mouse's target go on to the window beneath the label.
  EXPECT_EQ(SendMessage(label, WM_NCHITTEST, 0, MAKELONG(70, 70)), HTTRANSPARENT);
  SetWindowText(label, "Stop Time");
  EXPECT_EQ(control_test::TextOf(label), "Stop Time");
}

TEST_F(StaticTest, Snapshot) {
  Make("STATIC", "Left text that wraps onto a second line", SS_LEFT, 1, {10, 10, 150, 50});
  Make("STATIC", "Centred", SS_CENTER, 2, {10, 60, 150, 80});
  Make("STATIC", "Right", SS_RIGHT, 3, {10, 90, 150, 110});
  Make("STATIC", "&No prefix", SS_LEFT | SS_NOPREFIX, 4, {10, 120, 150, 140});
  Make("STATIC", "&Simple", SS_SIMPLE, 5, {10, 150, 150, 170});
  Make("STATIC", "", SS_BLACKRECT, 6, {170, 10, 210, 40});
  Make("STATIC", "", SS_GRAYRECT, 7, {220, 10, 260, 40});
  Make("STATIC", "", SS_WHITERECT, 8, {270, 10, 310, 40});
  Make("STATIC", "", SS_BLACKFRAME, 9, {170, 50, 210, 80});
  Make("STATIC", "", SS_GRAYFRAME, 10, {220, 50, 260, 80});
  Make("STATIC", "", SS_WHITEFRAME, 11, {270, 50, 310, 80});
  Snapshot(parent_, "statics");
}

}  // namespace
