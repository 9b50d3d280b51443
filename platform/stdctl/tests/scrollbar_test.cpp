// Scroll bars: arrows, pages and the thumb, for the control and for a window's own bar.
#include "control_test_support.h"

namespace {

using control_test::ControlTest;
using control_test::Told;
using ScrollBarTest = ControlTest;

// Builds the message a test expects. The low word of lParam carries the position and the high word
// the bar's handle, which is 0 when the bar belongs to the window itself.
Told Scroll(UINT message, WPARAM code, int pos, HWND control) {
  return Told{message, code, MAKELONG(static_cast<WORD>(pos), control)};
}

// A vertical bar 17 x 200: arrows 0..17 and 183..200, the thumb 17 long over a track of 149.
class VerticalBar : public ScrollBarTest {
 protected:
  // The range comes before the position because a position is held to its range. Setting the range
  // asks for no redraw, so the bar is drawn once, by the call that sets the position.
  void SetUp() override {
    bar_ = Make("SCROLLBAR", "", SBS_VERT, 300, {10, 10, 27, 210});
    SetScrollRange(bar_, SB_CTL, 0, 255, FALSE);
    SetScrollPos(bar_, SB_CTL, 100, TRUE);
  }
  HWND bar_ = 0;
};

// With the thumb covering 75..92, the four clicks land in four different parts: 5 in the upper
// arrow, 195 in the lower one, 30 between the upper arrow and the thumb, and 170 between the thumb
// and the lower arrow.
TEST_F(VerticalBar, ArrowsAndPagesSendTheirCodesThenEndScroll) {
  const struct {
    int y;
    WPARAM code;
  } cases[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {30, SB_PAGEUP}, {170, SB_PAGEDOWN}};
  for (const auto& c : cases) {
    platform::screen::Click(bar_, POINT{8, c.y}, VK_LBUTTON);
    // The first message reports the current position, 100, while the closing SB_ENDSCROLL carries
    // 0 in its place.
    const std::vector<Told> expected{Scroll(WM_VSCROLL, c.code, 100, bar_), Scroll(WM_VSCROLL, SB_ENDSCROLL, 0, bar_)};
    EXPECT_EQ(TakeTold(), expected) << c.y;
  }
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 100);  // the receiver moves the thumb, not the bar
  int min = -1, max = -1;
  GetScrollRange(bar_, SB_CTL, &min, &max);
  EXPECT_EQ(std::pair(min, max), std::pair(0, 255));
  // SetScrollPos returns the position it replaces, and 999 is cut to the top of the range, 255.
  EXPECT_EQ(SetScrollPos(bar_, SB_CTL, 999, FALSE), 100);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 255);
}

// The press at 80 grips the thumb 5 below its top. The release at 201 would put that top at 196,
// 30 past the end of its travel at 166, so the position must stop at 255.
TEST_F(VerticalBar, DraggingTheThumbTracksThenSetsThePosition) {
  // The thumb of 100 starts at 17 + 100 * 149 / 255 = 75.
  platform::screen::Drag(bar_, POINT{8, 80}, POINT{8, 17 + 149 + 5 + 30}, VK_LBUTTON);
  const std::vector<Told> told = TakeTold();
  // The indexes below count back from the end, so with fewer than three messages they would wrap
  // round. The assertion ends the test first.
  ASSERT_GE(told.size(), 3u);
  // Adding 2 to i, not subtracting it from the unsigned size, avoids wrapping. The loop covers all
  // but the last two messages.
  for (std::size_t i = 0; i + 2 < told.size(); ++i) EXPECT_EQ(told[i].wParam, SB_THUMBTRACK);
  EXPECT_EQ(told[told.size() - 3], Scroll(WM_VSCROLL, SB_THUMBTRACK, 255, bar_));
  EXPECT_EQ(told[told.size() - 2], Scroll(WM_VSCROLL, SB_THUMBPOSITION, 255, bar_));
  EXPECT_EQ(told.back(), Scroll(WM_VSCROLL, SB_ENDSCROLL, 0, bar_));
}

TEST_F(VerticalBar, AnArrowHeldDownRepeatsUntilTheButtonGoesUp) {
  int lines = 0;
  // The release has to come from inside the notification: the test makes no other release after
  // Press. The lambda holds lines by reference, so the count is readable afterwards.
  control_test::OnTold() = [&](const Told& t) {
    if (t.wParam == SB_LINEDOWN && ++lines == 3) platform::screen::Release(bar_, POINT{8, 195}, VK_LBUTTON);
  };
  platform::screen::Press(bar_, POINT{8, 195}, VK_LBUTTON);
  const std::vector<Told> told = TakeTold();
  // Exactly 3 also shows that no further repeat came after the release.
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(told.back(), Scroll(WM_VSCROLL, SB_ENDSCROLL, 0, bar_));
}

TEST_F(VerticalBar, ADisabledArrowDoesNothing) {
  EXPECT_TRUE(EnableScrollBar(bar_, SB_CTL, ESB_DISABLE_LTUP));
  platform::screen::Click(bar_, POINT{8, 5}, VK_LBUTTON);
  EXPECT_TRUE(TakeTold().empty());
}

TEST_F(ScrollBarTest, AWindowsOwnBarTellsTheWindowItself) {
  ShowScrollBar(parent_, SB_HORZ, TRUE);
  RECT client;
  GetClientRect(parent_, &client);
  // The bar takes its 17 pixels out of the 300 high client area, leaving 283.
  EXPECT_EQ(client.bottom, 300 - 17);
  SetScrollRange(parent_, SB_HORZ, 0, 10, TRUE);
  // The point is in client coordinates yet outside the client area: 283 + 8 = 291 lies about
  // halfway down the bar, and 5 from the right edge is in its right arrow.
  platform::screen::Click(parent_, POINT{client.right - 5, client.bottom + 8}, VK_LBUTTON);
  const std::vector<Told> expected{Scroll(WM_HSCROLL, SB_LINERIGHT, 0, 0), Scroll(WM_HSCROLL, SB_ENDSCROLL, 0, 0)};
  EXPECT_EQ(TakeTold(), expected);
  // An empty range takes the bar away.
  SetScrollRange(parent_, SB_HORZ, 0, 0, TRUE);
  GetClientRect(parent_, &client);
  EXPECT_EQ(client.bottom, 300);
}

TEST_F(ScrollBarTest, Snapshot) {
  const HWND vertical = Make("SCROLLBAR", "", SBS_VERT, 1, {10, 10, 27, 150});
  const HWND horizontal = Make("SCROLLBAR", "", SBS_HORZ, 2, {40, 10, 240, 27});
  SetScrollRange(vertical, SB_CTL, 0, 100, FALSE);
  SetScrollPos(vertical, SB_CTL, 50, TRUE);
  SetScrollRange(horizontal, SB_CTL, 0, 100, FALSE);
  SetScrollPos(horizontal, SB_CTL, 100, TRUE);
  ShowScrollBar(parent_, SB_BOTH, TRUE);
  SetScrollPos(parent_, SB_VERT, 30, TRUE);
  Snapshot(parent_, "scrollbars");
}

}  // namespace
