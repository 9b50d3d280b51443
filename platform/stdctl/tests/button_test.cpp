// Buttons driven by the mouse and the space bar: what they tell the parent, how they check.
#include "control_test_support.h"

namespace {

using control_test::Command;
using control_test::ControlTest;
using control_test::Told;

using ButtonTest = ControlTest;

// Follows one button through a click, a press dragged off it and a space bar stroke. The steps
// build on each other: the first click gives the focus that the later state check and the key
// presses need.
TEST_F(ButtonTest, AClickInsideTellsTheParentAndOneDraggedOutsideDoesNot) {
  const HWND ok = Make("BUTTON", "OK", BS_PUSHBUTTON, 1, {10, 10, 90, 34});
  platform::screen::Click(ok, POINT{20, 10}, VK_LBUTTON);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(1, ok, BN_CLICKED)});
  EXPECT_EQ(GetFocus(), ok);

  // Pressed without a release, so that the state in the middle of a press can be read once Pump
  // has run the queued input.
  platform::screen::Press(ok, POINT{20, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(SendMessage(ok, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  // The button is 80 wide, so x = 200 is well outside it. It must come up at once, while the mouse
  // button is still held.
  platform::screen::MoveMouse(ok, POINT{200, 10});
  Pump();
  EXPECT_EQ(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  platform::screen::Release(ok, POINT{200, 10}, VK_LBUTTON);
  EXPECT_TRUE(TakeTold().empty());

  // The space bar clicks the focused button when it goes up.
  platform::screen::KeyDown(VK_SPACE);
  // The key going down must tell nothing yet; only its release counts as the click.
  EXPECT_TRUE(TakeTold().empty());
  platform::screen::KeyUp(VK_SPACE);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(1, ok, BN_CLICKED)});
}

// The kinds without "AUTO" still report each click, but their check stays 0, because setting it is
// left to the parent. The automatic ones change it themselves: the check box alternates, the
// three-state goes 1, 2, 0, and the radio button stays at 1 once checked.
TEST_F(ButtonTest, EachKindAnswersTheDialogManagerAndChecksAsItsStyleSays) {
  const struct {
    DWORD style;
    LRESULT dialogCode;
    std::vector<WPARAM> checksAfterClicks;  // after one, two and three clicks
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, {0, 0, 0}},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, {0, 0, 0}},
      {BS_CHECKBOX, DLGC_BUTTON, {0, 0, 0}},
      {BS_AUTOCHECKBOX, DLGC_BUTTON, {1, 0, 1}},
      {BS_3STATE, DLGC_BUTTON, {0, 0, 0}},
      {BS_AUTO3STATE, DLGC_BUTTON, {1, 2, 0}},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, {0, 0, 0}},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, {1, 1, 1}},
      {BS_OWNERDRAW, DLGC_BUTTON, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const HWND button = Make("BUTTON", "Try", c.style, 7, {10, 10, 110, 30});
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), c.dialogCode) << c.style;
    for (WPARAM expected : c.checksAfterClicks) {
      // The checks build up: each expected value is the state after one more click on the same
      // button.
      platform::screen::Click(button, POINT{5, 5}, VK_LBUTTON);
      EXPECT_EQ(TakeTold(), std::vector<Told>{Command(7, button, BN_CLICKED)}) << c.style;
      EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected)) << c.style;
    }
    // Every case uses the same place and id, so the button has to go before the next one is made.
    DestroyWindow(button);
  }
  const HWND group = Make("BUTTON", "Group", BS_GROUPBOX, 8, {10, 10, 110, 60});
  // A group box answers as a static, not as a button: it is only a frame with a caption.
  EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ButtonTest, SetCheckKeepsToWhatTheStyleCanShow) {
  const HWND check = Make("BUTTON", "Check", BS_CHECKBOX, 1, {10, 10, 110, 30});
  const HWND three = Make("BUTTON", "Three", BS_3STATE, 2, {10, 40, 110, 60});
  const HWND push = Make("BUTTON", "Push", BS_PUSHBUTTON, 3, {10, 70, 110, 90});
  // The same value, 2, goes to all three: the two-state box brings it down to 1, the three-state
  // keeps it, and the push button stays at 0.
  for (HWND b : {check, three, push}) SendMessage(b, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 2);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
  SendMessage(push, BM_SETSTATE, TRUE, 0);
  // Exactly BST_PUSHED: setting the state by message presses the button's look but does not give
  // it the focus.
  EXPECT_EQ(SendMessage(push, BM_GETSTATE, 0, 0), BST_PUSHED);
  SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnly) {
  // WS_GROUP opens a group that runs up to the next control with that style, so a, b and c belong
  // together and `other` starts its own.
  const HWND a = Make("BUTTON", "24 fps", BS_AUTORADIOBUTTON | WS_GROUP, 200, {10, 10, 110, 30});
  const HWND b = Make("BUTTON", "25 fps", BS_AUTORADIOBUTTON, 201, {10, 40, 110, 60});
  const HWND c = Make("BUTTON", "30 fps", BS_AUTORADIOBUTTON, 202, {10, 70, 110, 90});
  const HWND other = Make("BUTTON", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 300, {150, 10, 250, 30});
  // Both groups start with a checked button, so the click on c has one to uncheck in its own group
  // and one to leave alone in the other.
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  platform::screen::Click(c, POINT{5, 5}, VK_LBUTTON);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(202, c, BN_CLICKED)});
  const std::vector<LRESULT> checks{SendMessage(a, BM_GETCHECK, 0, 0), SendMessage(b, BM_GETCHECK, 0, 0),
                                    SendMessage(c, BM_GETCHECK, 0, 0), SendMessage(other, BM_GETCHECK, 0, 0)};
  EXPECT_EQ(checks, (std::vector<LRESULT>{0, 0, 1, 1}));
  // The checked one is the group's tab stop.
  EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP);
  // The tab stop moves along with the check, so the button that lost the check no longer has it.
  EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, AClickThroughAGroupBoxAboveReachesTheButtonInside) {
  // Made first, the frame lies above the buttons in the z-order, as a dialog template makes it.
  Make("BUTTON", "Frames", BS_GROUPBOX, 400, {5, 5, 200, 100});
  const HWND radio = Make("BUTTON", "25 fps", BS_AUTORADIOBUTTON | WS_GROUP, 401, {15, 30, 115, 50});
  // The point (5, 5) in the button is (20, 35) in the parent, which is inside the group box's
  // rectangle as well. The click arrives only if the box lets it through.
  platform::screen::Click(radio, POINT{5, 5}, VK_LBUTTON);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(401, radio, BN_CLICKED)});
  EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, AnOwnerDrawnButtonAsksItsParentToDrawIt) {
  std::vector<DRAWITEMSTRUCT> asked;
  // The handler collects into a local vector by reference, so every request to draw made during
  // this test can be examined.
  control_test::OnDrawItem() = [&](const DRAWITEMSTRUCT& item) { asked.push_back(item); };
  const HWND owner = Make("BUTTON", "", BS_OWNERDRAW, 9, {10, 10, 60, 40});
  // ASSERT rather than EXPECT, since back() on an empty vector is undefined.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().CtlType, ODT_BUTTON);
  EXPECT_EQ(asked.back().CtlID, 9);
  EXPECT_EQ(asked.back().hwndItem, owner);
  EXPECT_EQ(asked.back().itemAction, ODA_DRAWENTIRE);
  // The button runs from 10 to 60 in the parent, so a right edge of 50 shows that the rectangle is
  // in the button's own coordinates.
  EXPECT_EQ(asked.back().rcItem.right, 50);
  // Forgets the first drawing, so that what follows can only come from the press.
  asked.clear();
  platform::screen::Press(owner, POINT{5, 5}, VK_LBUTTON);
  Pump();
  ASSERT_FALSE(asked.empty());
  // Only this one bit is tested, as other state bits such as the focus may be set along with it.
  EXPECT_TRUE(asked.back().itemState & ODS_SELECTED);
  platform::screen::Release(owner, POINT{5, 5}, VK_LBUTTON);
  Pump();
}

TEST_F(ButtonTest, Snapshot) {
  const HWND push = Make("BUTTON", "&Push", BS_PUSHBUTTON, 1, {10, 10, 90, 34});
  Make("BUTTON", "Default", BS_DEFPUSHBUTTON, 2, {100, 10, 180, 34});
  const HWND check = Make("BUTTON", "Check box", BS_AUTOCHECKBOX, 3, {10, 50, 120, 70});
  const HWND three = Make("BUTTON", "Three-state", BS_3STATE, 4, {10, 75, 120, 95});
  Make("BUTTON", "Group", BS_GROUPBOX, 5, {140, 45, 300, 130});
  const HWND radio = Make("BUTTON", "Radio", BS_AUTORADIOBUTTON | WS_GROUP, 6, {150, 65, 250, 85});
  Make("BUTTON", "Left text", BS_AUTORADIOBUTTON | BS_LEFTTEXT, 7, {150, 95, 250, 115});
  Make("BUTTON", "Disabled", BS_PUSHBUTTON | WS_DISABLED, 8, {10, 100, 90, 124});
  // The checks are set by message, not by clicks, so each look is fixed without depending on how a
  // click is handled.
  SendMessage(check, BM_SETCHECK, 1, 0);
  SendMessage(three, BM_SETCHECK, 2, 0);
  SendMessage(radio, BM_SETCHECK, 1, 0);
  // The focus is given explicitly, so the picture shows the focused look on a known button.
  SetFocus(push);
  Snapshot(parent_, "buttons");
}

}  // namespace
