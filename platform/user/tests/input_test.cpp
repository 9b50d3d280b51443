// Mouse and keyboard: routing to the deepest enabled child, the frame's hit codes, capture,
// double clicks by class, focus and activation, key state and translated characters.
#include "window_test_support.h"

#include "display/headless.h"

namespace {

using window_test::Behaviour;
using window_test::Logged;
using window_test::MessagesOf;
using window_test::Pump;
using window_test::TakeLog;
using window_test::TestClass;
using window_test::TheBehaviour;

// The second range covers the frame's messages: the move, followed by down, up and double click
// for each of the three buttons.
bool IsMouse(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMOUSEMOVE + 9); }
bool IsFocusOrActivation(UINT m) {
  return m == WM_SETFOCUS || m == WM_KILLFOCUS || m == WM_ACTIVATE || m == WM_NCACTIVATE;
}
// The range spans plain and system keys along with the characters translated from them.
bool IsKey(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }

// Three nested windows without frames, so client and window areas coincide. The child starts at
// (20, 20) in the top window and the grandchild at (10, 10) in the child, which puts the
// grandchild's origin at (30, 30) in the top window and (130, 130) on the screen. Only the
// grandchild's class asks for double clicks.
class InputTest : public ::testing::Test {
 protected:
  // The fixture's members are constructed before SetUp runs, so the task and both classes are
  // there when the windows are created. The final Pump handles what creation left queued, so it
  // cannot mix with a test's own input.
  void SetUp() override {
    TheBehaviour() = Behaviour{};
    top_ = CreateWindow("Plain", "Top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0, 0, 0, nullptr);
    child_ = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 80, top_, 1, 0, nullptr);
    grandchild_ = CreateWindow("Clicks", "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, child_, 2, 0, nullptr);
    Pump();
  }

  // Only the messages `keep` takes, from here on.
  void Log(std::function<bool(UINT)> keep) {
    // The new filter goes in first; taking the log then throws away what the earlier one let
    // through.
    TheBehaviour().log = std::move(keep);
    TakeLog();
  }

  platform::ScopedTask task_;
  TestClass plain_{"Plain", 0, GetSysColorBrush(COLOR_WINDOW)};
  TestClass clicks_{"Clicks", CS_DBLCLKS, GetSysColorBrush(COLOR_WINDOW)};
  HWND top_ = 0, child_ = 0, grandchild_ = 0;
};

TEST_F(InputTest, ClicksGoToTheDeepestEnabledChildInItsClientCoordinates) {
  Log(IsMouse);
  platform::screen::Click(grandchild_, POINT{5, 7}, VK_LBUTTON);
  Pump();
  // The wParam tells which buttons are down after the event, so it names the left button on the
  // press and is 0 on the release.
  const std::vector<Logged> expected{{grandchild_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 7)},
                                     {grandchild_, WM_LBUTTONUP, 0, MAKELONG(5, 7)}};
  EXPECT_EQ(TakeLog(), expected);

  // A disabled child passes the click on to its parent, at the parent's point.
  EnableWindow(grandchild_, FALSE);
  platform::screen::Click(grandchild_, POINT{5, 7}, VK_RBUTTON);
  Pump();
  // The grandchild lies at (10, 10) in its parent, so its point (5, 7) becomes (15, 17) there.
  const std::vector<Logged> toParent{{child_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELONG(15, 17)},
                                     {child_, WM_RBUTTONUP, 0, MAKELONG(15, 17)}};
  EXPECT_EQ(TakeLog(), toParent);
  EXPECT_EQ(WindowFromPoint(POINT{100 + 20 + 15, 100 + 20 + 17}), child_);
}

// A press on a child tells its parents first, each at the point in its own client area; a child
// that refuses parent notification tells nobody.
TEST_F(InputTest, APressOnAChildTellsItsParentsWhereItWas) {
  Log([](UINT m) { return m == WM_PARENTNOTIFY || m == WM_RBUTTONDOWN || m == WM_LBUTTONDOWN; });
  platform::screen::Click(grandchild_, POINT{5, 7}, VK_RBUTTON);
  Pump();
  // The parents hear of the press before the pressed window gets it, the nearest first. The point
  // grows by each window's offset on the way up: (5, 7), then 10 more each way for the child, then
  // 20 more for the top window.
  const std::vector<Logged> expected{{child_, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELONG(15, 17)},
                                     {top_, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELONG(35, 37)},
                                     {grandchild_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELONG(5, 7)}};
  EXPECT_EQ(TakeLog(), expected);

  // The flag is added to the extended style already there, so the other bits survive.
  SetWindowLong(grandchild_, GWL_EXSTYLE, GetWindowLong(grandchild_, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY);
  // A second right press at this point could count as a double click, since the class asks for
  // them, and the filter does not take that message.
  platform::screen::Click(grandchild_, POINT{5, 7}, VK_LBUTTON);  // the left: no double click
  Pump();
  EXPECT_EQ(TakeLog(), (std::vector<Logged>{{grandchild_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 7)}}));
}

TEST_F(InputTest, TheFrameAnswersWithItsHitCodesAndScreenPoints) {
  HWND framed = CreateWindow("Plain", "Framed", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 300, 200, 200, 150, 0,
                             0, 0, nullptr);
  Pump();
  Log(IsMouse);
  RECT outer;
  GetWindowRect(framed, &outer);
  POINT client{0, 0};
  ClientToScreen(framed, &client);
  // Window points as client points: the caption lies above the client area.
  const struct {
    POINT inWindow;
    LRESULT hit;
  } cases[] = {{{100, 12}, HTCAPTION}, {{10, 12}, HTSYSMENU}, {{190, 12}, HTZOOM},  {{170, 12}, HTREDUCE},
               {{1, 80}, HTLEFT},      {{1, 1}, HTTOPLEFT},   {{188, 80}, HTVSCROLL}, {{100, 148}, HTBOTTOM}};
  for (const auto& c : cases) {
    // WM_NCHITTEST takes screen points, so the window's corner is added. The vertical bar is 17
    // wide inside a 4 wide frame, so it covers 179 to 195 across the 200 wide window, and 188
    // falls within it.
    const POINT screen{outer.left + c.inWindow.x, outer.top + c.inWindow.y};
    EXPECT_EQ(SendMessage(framed, WM_NCHITTEST, 0, MAKELONG(screen.x, screen.y)), c.hit) << c.inWindow.x;
  }
  // MoveMouse wants a client point. The client area begins 4 right of and 24 below the window's
  // corner, so the caption point (100, 12) is passed as (96, -12).
  platform::screen::MoveMouse(framed, POINT{100 + outer.left - client.x, 12 + outer.top - client.y});
  Pump();
  // Messages from the frame carry the hit code in wParam and a screen point in lParam, here (400,
  // 212), unlike the client messages with their client points.
  const std::vector<Logged> expected{{framed, WM_NCMOUSEMOVE, HTCAPTION, MAKELONG(outer.left + 100, outer.top + 12)}};
  EXPECT_EQ(TakeLog(), expected);
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageWithPointsThatMayBeNegative) {
  Log(IsMouse);
  EXPECT_EQ(SetCapture(grandchild_), 0);
  EXPECT_EQ(GetCapture(), grandchild_);
  // The pointer is well outside the grandchild, yet the capture brings it the move, in its own
  // coordinates: 2 - 30 = -28 and 3 - 30 = -27.
  platform::screen::MoveMouse(top_, POINT{2, 3});
  Pump();
  // The grandchild's client origin is at (30, 30) in the top window.
  const std::vector<Logged> captured{{grandchild_, WM_MOUSEMOVE, 0, MAKELONG(static_cast<WORD>(-28), static_cast<WORD>(-27))}};
  EXPECT_EQ(TakeLog(), captured);
  EXPECT_EQ(MAKEPOINT(captured[0].lParam).x, -28);
  ReleaseCapture();
  // The same point again, now without capture, goes to the window that is really under it.
  platform::screen::MoveMouse(top_, POINT{2, 3});
  Pump();
  const std::vector<Logged> released{{top_, WM_MOUSEMOVE, 0, MAKELONG(2, 3)}};
  EXPECT_EQ(TakeLog(), released);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  Log([](UINT m) { return m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK; });
  platform::screen::DoubleClick(grandchild_, POINT{3, 3}, VK_LBUTTON);
  // The point (60, 60) is clear of the grandchild, which covers 10 to 39 of the child, so these
  // clicks reach a class without CS_DBLCLKS.
  platform::screen::DoubleClick(child_, POINT{60, 60}, VK_LBUTTON);
  Pump();
  // The first row is the grandchild's, where the second press arrives as a double click. The
  // second row is the child's, with the same input but two plain presses.
  const std::vector<UINT> expected{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                   WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN,   WM_LBUTTONUP};
  EXPECT_EQ(MessagesOf(TakeLog()), expected);
  // Two clicks far apart are two clicks.
  platform::screen::Click(grandchild_, POINT{1, 1}, VK_LBUTTON);
  // The second press is 24 pixels away each way, too far to pair with the first even though the
  // class takes double clicks.
  platform::screen::Click(grandchild_, POINT{25, 25}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(MessagesOf(TakeLog()),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(InputTest, FocusMovesWithItsMessagesAndKeysFollowIt) {
  Log(IsFocusOrActivation);
  EXPECT_EQ(GetActiveWindow(), top_);
  SetFocus(child_);
  SetFocus(grandchild_);
  // The window losing the focus hears of it before the one gaining it, and each message names the
  // other window in wParam.
  const std::vector<Logged> moves{{top_, WM_KILLFOCUS, child_, 0},
                                  {child_, WM_SETFOCUS, top_, 0},
                                  {child_, WM_KILLFOCUS, grandchild_, 0},
                                  {grandchild_, WM_SETFOCUS, child_, 0}};
  EXPECT_EQ(TakeLog(), moves);

  Log(IsKey);
  platform::screen::TypeText("aB");
  platform::screen::PressKey(VK_LEFT);
  Pump();
  std::vector<std::pair<UINT, WPARAM>> keys;
  // The receiving window is checked entry by entry, and only message and wParam are kept, so the
  // comparison does not depend on lParam.
  for (const Logged& entry : TakeLog()) {
    EXPECT_EQ(entry.wnd, grandchild_);
    keys.emplace_back(entry.message, entry.wParam);
  }
  // Key messages carry the key's code, 'A' for a typed a, while WM_CHAR carries the character
  // itself. The capital B is wrapped in a press and release of Shift, and the arrow key yields no
  // character.
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'},   {WM_KEYUP, 'A'},   {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'B'},
      {WM_CHAR, 'B'},    {WM_KEYUP, 'B'},  {WM_KEYUP, VK_SHIFT}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT}};
  EXPECT_EQ(keys, expected);

  // The focus window goes: nothing has the focus, keys go to the active window as system keys.
  DestroyWindow(grandchild_);
  EXPECT_EQ(GetFocus(), 0);
  Log(IsKey);
  platform::screen::PressKey('X');
  Pump();
  EXPECT_EQ(MessagesOf(TakeLog()), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
}

TEST_F(InputTest, ActivationTellsBothWindowsAndAClickActivates) {
  // Creating a visible top-level window activates it, so top_ starts this test inactive and the
  // click below has something to change.
  HWND other = CreateWindow("Plain", "Other", WS_POPUP | WS_VISIBLE, 400, 100, 100, 100, 0, 0, 0, nullptr);
  Pump();
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), other) << "DefWindowProc gives an activated window the focus";
  EXPECT_EQ(GetWindow(top_, GW_HWNDFIRST), other);
  Log(IsFocusOrActivation);
  platform::screen::Click(child_, POINT{1, 1}, VK_LBUTTON);
  Pump();
  // The window being deactivated is told first, then the new one. The focus messages come last
  // because they follow from the default handling of WM_ACTIVATE. The click lands on the child,
  // but it is the child's top-level window that is activated and gets the focus.
  const std::vector<Logged> expected{{other, WM_NCACTIVATE, FALSE, 0},
                                     {other, WM_ACTIVATE, WA_INACTIVE, MAKELONG(top_, 0)},
                                     {top_, WM_NCACTIVATE, TRUE, 0},
                                     {top_, WM_ACTIVATE, WA_CLICKACTIVE, MAKELONG(other, 0)},
                                     {other, WM_KILLFOCUS, top_, 0},
                                     {top_, WM_SETFOCUS, other, 0}};
  EXPECT_EQ(TakeLog(), expected);
  // Activation also raises the window to the front of the z-order, ahead of the one that was first
  // before the click.
  EXPECT_EQ(GetWindow(top_, GW_HWNDFIRST), top_);
  DestroyWindow(top_);
  EXPECT_EQ(GetActiveWindow(), other) << "the next visible window takes over";
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTakenAndAsyncStateTheKeyboardNow) {
  SetFocus(child_);
  platform::screen::KeyDown(VK_SHIFT);
  // A negative value means the key is down. GetKeyState changes only when the key's message is
  // taken from the queue, so it still says up here, while GetAsyncKeyState already sees the press.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not taken from the queue yet";
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  Pump();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  // The lowest bit flips with each press. It is remembered while the key is down to show that the
  // release leaves it alone.
  const auto toggle = GetKeyState(VK_SHIFT) & 1;
  platform::screen::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, toggle);
  // The lowest bit of the async state means pressed since the last call. The call made while Shift
  // was down used that up, so nothing is left to report.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0) << "the press was already reported";
  platform::screen::Click(child_, POINT{1, 1}, VK_LBUTTON);
  // No Pump comes before this: the async state must know of the click while its messages are still
  // queued.
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 1) << "up now, pressed since last asked";
}

TEST_F(InputTest, TheClassCursorIsSetOverTheClientArea) {
  HCURSOR cross = LoadCursor(0, IDC_CROSS);
  ASSERT_NE(cross, 0);
  EXPECT_EQ(LoadCursor(0, IDC_CROSS), cross);
  EXPECT_EQ(LoadCursor(0, "NOSUCHCURSOR"), 0);
  // A resource is named by number by passing the number in place of the name's address.
  const HCURSOR own = LoadCursor(0, reinterpret_cast<LPCSTR>(std::uintptr_t{905}));
  EXPECT_NE(own, 0) << "the program's own cursor resource";
  EXPECT_NE(own, cross);
  SetClassWord(child_, GCW_HCURSOR, cross);
  // Clearing the cursor first proves that the cross seen later came from the mouse move and not
  // from an earlier state.
  SetCursor(0);
  platform::screen::MoveMouse(child_, POINT{70, 70});
  Pump();
  EXPECT_EQ(GetCursor(), cross);
  POINT pos;
  GetCursorPos(&pos);
  EXPECT_EQ(pos.x, 100 + 20 + 70);
  // The right and bottom edges lie outside the box. The move asks for x = 100 + 20 + 70 = 190 and
  // is held at 149, the last column inside.
  RECT box{0, 0, 150, 150};
  ClipCursor(&box);
  platform::screen::MoveMouse(child_, POINT{70, 70});
  Pump();
  GetCursorPos(&pos);
  EXPECT_EQ(pos.x, 149);
  ClipCursor(nullptr);
}

TEST_F(InputTest, TheCursorShownReachesTheDisplayForTheWindowUnderThePointer) {
  auto* headless = dynamic_cast<platform::display::HeadlessBackend*>(&platform::user::Screen());
  ASSERT_NE(headless, nullptr);
  using platform::display::CursorPicture;
  using platform::display::StandardCursor;
  EXPECT_EQ(LoadCursor(0, reinterpret_cast<LPCSTR>(std::uintptr_t{32600})), 0) << "no standard cursor has this id";

  SetClassWord(child_, GCW_HCURSOR, LoadCursor(0, IDC_CROSS));
  platform::screen::MoveMouse(child_, POINT{70, 70});
  Pump();
  // The display is asked about the top-level window, although the pointer is over its child.
  auto shown = headless->CursorOf(top_);
  ASSERT_TRUE(shown);
  EXPECT_EQ(std::get<StandardCursor>(*shown), StandardCursor::Cross) << "the class cursor, on WM_SETCURSOR";

  // No Pump follows: SetCursor must reach the display by itself, without waiting for a mouse
  // message.
  SetCursor(LoadCursor(0, reinterpret_cast<LPCSTR>(std::uintptr_t{905})));
  shown = headless->CursorOf(top_);
  ASSERT_TRUE(shown && std::holds_alternative<CursorPicture>(*shown));
  // This refers into shown, so shown must not be assigned again while the picture is being
  // checked.
  const auto& picture = std::get<CursorPicture>(*shown);
  EXPECT_EQ(picture.image.width, 8);
  EXPECT_EQ(picture.image.height, 8);
  EXPECT_EQ(picture.hotSpot.x, 3);
  EXPECT_EQ(picture.hotSpot.y, 4);
  EXPECT_EQ(picture.image.At(0, 0), 0xFFFFFFu) << "its left half is white";
  EXPECT_EQ(picture.image.At(7, 7), 0u) << "its right half is black";

  // The new window begins at (400, 400), well away from the pointer at (190, 190), so a cursor set
  // now must still go to top_ alone.
  HWND other = CreateWindow("Plain", "Other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, 0, 0, 0, nullptr);
  Pump();
  SetCursor(LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(std::get<StandardCursor>(*headless->CursorOf(top_)), StandardCursor::Wait);
  EXPECT_FALSE(headless->CursorOf(other)) << "the pointer is not over it";
  DestroyWindow(other);

  // The position set by the program must show up both at the display's pointer and in what
  // GetCursorPos answers.
  SetCursorPos(150, 160);
  EXPECT_EQ(headless->CursorPos().x, 150);
  EXPECT_EQ(headless->CursorPos().y, 160);
  POINT pos;
  GetCursorPos(&pos);
  EXPECT_EQ(pos.x, 150);
  EXPECT_EQ(pos.y, 160);
}

}  // namespace
