// A dialog holding every control, driven through the headless display as a user would.
#include "ovctrl_fixture.h"

#include "../library.h"
#include "../values.h"

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/resource.h>
#include <win16/screen.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ovctrl_test::LibraryTest;
namespace screen = platform::screen;

// One WM_COMMAND as the dialog received it. As the time is not compared, expected values simply
// give 0 for it.
struct Command {
  WORD id;
  WORD low, high;
  DWORD time;  // the test clock when it arrived; not compared
  bool operator==(const Command& o) const { return id == o.id && low == o.low && high == o.high; }
};

// In order of arrival; emptied by SetUp, and by a test that wants only what follows.
std::vector<Command> gCommands;
DWORD gNow = 0;         // the test clock
// Commands are stamped with this and not with gNow, so the stamp is the time the control was last
// told.
DWORD gLast = 0;        // its last answer
DWORD gReleaseAt = 0;   // when the held button goes up (0: never by the clock)
HWND gHeld = 0;
UINT gHeldButton = VK_LBUTTON;

// Reading the clock does not move it. A press loop that read it without waiting would never see
// time pass.
DWORD TestTicks() {
  gLast = gNow;
  return gNow;
}

// Time passes only while a control waits; the held button goes up when its time comes, which
// ends the wait, as input does.
void TestWait(DWORD milliseconds) {
  // At 1450 with 100 ms to wait and a release due at 1480, the clock stops at 1480 and not at
  // 1550.
  const DWORD until = gNow + milliseconds;
  if (gReleaseAt != 0 && gHeld != 0 && gReleaseAt <= until) {
    // Keeps the clock from going back when the release time has already passed.
    gNow = std::max(gNow, gReleaseAt);
    screen::Release(gHeld, {3, 3}, gHeldButton);
    // Cleared after its last use here, so the button is let go only once.
    gHeld = 0;
    return;
  }
  gNow = until;
}

// Only records. FALSE leaves the commands to the default handling.
BOOL DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) gCommands.push_back({wParam, LOWORD(lParam), HIWORD(lParam), gLast});
  return FALSE;
}

// The ids of the test script's dialog "EveryControl".
enum : WORD {
  // The names count up from 101 to 118 and must match the ids in the template; a name put in
  // between would shift those after it.
  ID_FADER = 101, ID_HFADER, ID_POT, ID_TOGGLE, ID_MOMENTARY, ID_ROCKER, ID_LED, ID_METER, ID_VMETER,
  ID_ARROW, ID_CLICKTEXT, ID_STEPTEXT, ID_GROUP, ID_RADIO1, ID_RADIO2, ID_RADIO3, ID_CHECK, ID_BITBUTTON,
  ID_FROZENFADER = 150, ID_FROZENPOT = 151, ID_PLAINCHECK = 160
};

// Gives each test a fresh dialog, an empty command list and the test clock at 1000. Tests feed
// input through the screen functions, call Pump to have it handled, and then look at the commands
// and values.
class DialogTest : public LibraryTest {
 protected:
  // The library must be loaded by the base class before SetClock can look up its export, and the
  // clock is in place before the controls exist.
  void SetUp() override {
    LibraryTest::SetUp();
    gCommands.clear();
    gReleaseAt = 0;
    gHeldButton = VK_LBUTTON;
    // Not 0, because 0 in gReleaseAt means no release. Tests subtract this start from the times
    // they compare.
    gNow = 1000;
    SetClock(TestTicks, TestWait);
    hDlg = CreateDialog(0, "EveryControl", 0, DialogProc);
    ASSERT_NE(hDlg, 0);
    Pump();
  }
  // The library must not keep pointers to the test's clock, so the system's is restored first.
  void TearDown() override {
    SetClock(nullptr, nullptr);
    DestroyWindow(hDlg);
  }

  // Found by its exported name, so the compiler cannot check the signature; it has to agree with
  // the declaration in library.h.
  void SetClock(OVCTICKSOURCE ticks, OVCWAITER wait) { lib_.Get<void(OVCTICKSOURCE, OVCWAITER)>("OvcSetClock")(ticks, wait); }
  HWND Item(WORD id) const { return GetDlgItem(hDlg, id); }
  POINT SizeOf(WORD id) const {
    RECT rc{};
    GetClientRect(Item(id), &rc);
    return POINT{rc.right, rc.bottom};
  }
  // Lets a test compute the expected value with FaderValueFromPoint from the window's real size
  // and the system's thumb sizes, and not from fixed numbers.
  ovctrl::FaderGeometry FaderOf(WORD id, bool vertical) const {
    const POINT size = SizeOf(id);
    return {vertical, size.x, size.y, GetSystemMetrics(SM_CXHTHUMB), GetSystemMetrics(SM_CYVTHUMB)};
  }
  // Handles what is queued and returns when nothing is left. IsDialogMessage goes first, as in a
  // real dialog loop, so that the dialog's keys work.
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (IsDialogMessage(hDlg, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  std::vector<Command> CommandsOf(WORD id) const {
    std::vector<Command> of;
    for (const Command& c : gCommands) {
      if (c.id == id) of.push_back(c);
    }
    return of;
  }
  // The picture is saved only when the environment variable names a directory; otherwise this just
  // brings the window up to date.
  void Snapshot(const char* name) {
    Pump();
    UpdateWindow(hDlg);
    const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
    if (dir == nullptr) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(screen::SaveWindowPng(hDlg, std::string(dir) + "/" + name + ".png"));
  }
  // Cast to 16 signed bits so that positions below zero compare as such.
  std::int16_t Value(WORD id) { return static_cast<std::int16_t>(OVCGETPOS_(Item(id))); }
  LRESULT OVCGETPOS_(HWND wnd) { return lib_.Get<std::int16_t(HWND)>("OVCGETPOS")(wnd); }

  HWND hDlg = 0;
};

TEST_F(DialogTest, TheTemplateMakesEveryControlInTheLibrarysDialogClass) {
  char name[20] = {};
  GetClassName(hDlg, name, sizeof name);
  EXPECT_STREQ(name, "OrvnDlg");
  const char* classes[] = {"OVFaderScroll", "OVRotaryPot", "OVSwitch", "OVLed", "OVMeter", "OVIncButton",
                           "OVMouseText", "OVSMouseText", "OVGroup", "OVChkRadioButton", "OVBitRadioButton"};
  // The children are searched afresh for each class, so their order in the template does not
  // matter.
  for (const char* cls : classes) {
    bool found = false;
    for (HWND child = GetWindow(hDlg, GW_CHILD); child != 0 && !found; child = GetWindow(child, GW_HWNDNEXT)) {
      GetClassName(child, name, sizeof name);
      found = std::string(name) == cls;
    }
    EXPECT_TRUE(found) << cls;
  }
  // The captions gave the colours: a blue fader, a meter of ten segments breaking at 8.
  EXPECT_EQ(SendMessage(Item(ID_HFADER), OVC_GETPARAM, OVC_COLOR, 0), 16711680);
  EXPECT_EQ(SendMessage(Item(ID_VMETER), OVC_GETPARAM, OVC_SEGMENTS, 0), 10);
  EXPECT_EQ(SendMessage(Item(ID_VMETER), OVC_GETPARAM, OVC_BREAK, 0), 8);
}

TEST_F(DialogTest, DraggingTheVerticalFaderNotifiesEveryStepAndEndsWhereThePointerIs) {
  // The expected values come from the same mapping functions, so the test holds for whatever size
  // the template gives the fader.
  const ovctrl::FaderGeometry g = FaderOf(ID_FADER, true);
  const POINT from{g.w / 2, g.h * 7 / 8}, to{g.w / 2, g.h / 3};
  ASSERT_TRUE(screen::Drag(Item(ID_FADER), from, to, VK_LBUTTON));
  Pump();
  const std::vector<Command> got = CommandsOf(ID_FADER);
  // At least the press, one move and the release.
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.front().high, WM_LBUTTONDOWN);
  EXPECT_EQ(static_cast<std::int16_t>(got.front().low), ovctrl::FaderValueFromPoint(g, from.x, from.y, 0, 127));
  EXPECT_EQ(got[1].high, WM_MOUSEMOVE);
  const std::int16_t end = ovctrl::FaderValueFromPoint(g, to.x, to.y, 0, 127);
  EXPECT_EQ(got.back().high, WM_LBUTTONUP);
  EXPECT_EQ(static_cast<std::int16_t>(got.back().low), end);
  EXPECT_EQ(Value(ID_FADER), end);
  Snapshot("controls_fader_dragged");
}

TEST_F(DialogTest, EachFaderKeepsItsOwnDrag) {
  // Moves over a fader that is not being dragged leave it alone, also while another one is.
  ASSERT_TRUE(screen::Press(Item(ID_FADER), {5, 100}, VK_LBUTTON));
  Pump();
  // Sent straight to the window, past the capture, and with the left button marked as down: the
  // fader has to know by itself that it is not being dragged.
  SendMessage(Item(ID_HFADER), WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(100, 5));
  EXPECT_EQ(Value(ID_HFADER), 0);
  EXPECT_TRUE(CommandsOf(ID_HFADER).empty());
  ASSERT_TRUE(screen::Release(Item(ID_FADER), {5, 100}, VK_LBUTTON));
  Pump();
}

TEST_F(DialogTest, AFaderThatLostTheCaptureEndsItsDragInsteadOfFollowing) {
  ASSERT_TRUE(screen::Press(Item(ID_FADER), {5, 100}, VK_LBUTTON));
  Pump();
  const std::int16_t pressed = Value(ID_FADER);
  // The release now goes to the dialog, and the fader still believes it is dragged.
  SetCapture(hDlg);  // as a message box or another control would, mid-drag
  ASSERT_TRUE(screen::Release(Item(ID_FADER), {5, 100}, VK_LBUTTON));
  Pump();
  ReleaseCapture();
  // Leaves only what the two moves cause. The first makes the fader notice the loss and report a
  // release at the pressed value; the second sends nothing.
  gCommands.clear();
  ASSERT_TRUE(screen::MoveMouse(Item(ID_FADER), {5, 10}));
  ASSERT_TRUE(screen::MoveMouse(Item(ID_FADER), {5, 20}));
  Pump();
  EXPECT_EQ(CommandsOf(ID_FADER), (std::vector<Command>{{ID_FADER, static_cast<WORD>(pressed), WM_LBUTTONUP, 0}}));
  EXPECT_EQ(Value(ID_FADER), pressed);
}

TEST_F(DialogTest, NegativeMinimumFaderMapsItsTravel) {
  lib_.Get<void(HWND, std::int16_t, std::int16_t, BOOL)>("OVCSETRANGE")(Item(ID_HFADER), -64, 63, TRUE);
  const ovctrl::FaderGeometry g = FaderOf(ID_HFADER, false);
  // The track starts half a thumb in, so this point is its middle. Half of the 127 steps from -64
  // is about -0.5, and the checks below accept -2 to 0.
  ASSERT_TRUE(screen::Drag(Item(ID_HFADER), {0, 7}, {g.th / 2 + g.Track() / 2, 7}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(Value(ID_HFADER), ovctrl::FaderValueFromPoint(g, g.th / 2 + g.Track() / 2, 7, -64, 63));
  EXPECT_LT(Value(ID_HFADER), 1);
  EXPECT_GT(Value(ID_HFADER), -3);
}

TEST_F(DialogTest, DraggingThePotFollowsTheAngle) {
  const POINT size = SizeOf(ID_POT);
  const POINT left{0, size.y / 2}, top{size.x / 2, 0};
  ASSERT_TRUE(screen::Drag(Item(ID_POT), left, top, VK_LBUTTON));
  Pump();
  const std::vector<Command> got = CommandsOf(ID_POT);
  ASSERT_GE(got.size(), 2u);
  // From the left to the top is a quarter turn and takes the value from about 21 to about 63, a
  // third of the 127 steps.
  const std::int16_t atLeft = ovctrl::PotValueFromPoint(size.x, size.y, left.x, left.y, 0, 127);
  const std::int16_t atTop = ovctrl::PotValueFromPoint(size.x, size.y, top.x, top.y, 0, 127);
  EXPECT_EQ(got.front(), (Command{ID_POT, static_cast<WORD>(atLeft), WM_LBUTTONDOWN, 0}));
  EXPECT_EQ(got.back(), (Command{ID_POT, static_cast<WORD>(atTop), WM_LBUTTONUP, 0}));
  EXPECT_NEAR(atLeft, 21, 2);  // a quarter of the travel short of the top's half
  EXPECT_NEAR(atTop, 63, 1);
  EXPECT_EQ(Value(ID_POT), atTop);
}

TEST_F(DialogTest, ClicksToggleTheSwitch) {
  ASSERT_TRUE(screen::Click(Item(ID_TOGGLE), {5, 5}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(Value(ID_TOGGLE), 1);
  // The opposite corner: this switch flips wherever it is hit. Two commands for two clicks show
  // that the releases are silent.
  ASSERT_TRUE(screen::Click(Item(ID_TOGGLE), {SizeOf(ID_TOGGLE).x - 5, SizeOf(ID_TOGGLE).y - 4}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(Value(ID_TOGGLE), 0);
  const std::vector<Command> got = CommandsOf(ID_TOGGLE);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].low, 1);
  EXPECT_EQ(got[0].high, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].low, 0);
}

// Unlike the toggle, this switch is on only while held, so one click gives two commands and ends
// at 0.
TEST_F(DialogTest, MomentarySwitchNotifiesPressAndRelease) {
  ASSERT_TRUE(screen::Click(Item(ID_MOMENTARY), {5, 5}, VK_LBUTTON));
  Pump();
  const std::vector<Command> got = CommandsOf(ID_MOMENTARY);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].low, 1);
  EXPECT_EQ(got[0].high, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].low, 0);
  EXPECT_EQ(got[1].high, WM_LBUTTONUP);
  EXPECT_EQ(Value(ID_MOMENTARY), 0);
}

TEST_F(DialogTest, RockerActsOnlyInTheHalfPointingToTheOtherState) {
  const POINT rocker = SizeOf(ID_ROCKER);
  ASSERT_TRUE(screen::Click(Item(ID_ROCKER), {rocker.x / 2, rocker.y - 4}, VK_LBUTTON));  // off: the lower half does nothing
  Pump();
  EXPECT_TRUE(CommandsOf(ID_ROCKER).empty());
  // The upper half points to the on state, so this click counts.
  ASSERT_TRUE(screen::Click(Item(ID_ROCKER), {rocker.x / 2, 3}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(Value(ID_ROCKER), 1);
}

TEST_F(DialogTest, HeldArrowRepeatsAfter250ThenEvery100) {
  // Steps come at 0, 250, 350 and 450 ms after the press. The next would be at 550, but the
  // release at 480 ends the wait before it.
  gReleaseAt = 1480;
  gHeld = Item(ID_ARROW);
  ASSERT_TRUE(screen::Press(Item(ID_ARROW), {3, 3}, VK_LBUTTON));
  Pump();
  const std::vector<Command> got = CommandsOf(ID_ARROW);
  std::vector<DWORD> times;
  for (const Command& c : got) {
    EXPECT_EQ(c.low, 0);
    EXPECT_EQ(c.high, WM_LBUTTONDOWN);
    times.push_back(c.time - 1000);
  }
  EXPECT_EQ(times, (std::vector<DWORD>{0, 250, 350, 450}));
}

// With gReleaseAt at 0 the test clock never lets go, so the click's own release has to end the
// loop before the first repeat.
TEST_F(DialogTest, ArrowPressedAndReleasedAtOnceNotifiesOnce) {
  ASSERT_TRUE(screen::Click(Item(ID_ARROW), {3, 3}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(CommandsOf(ID_ARROW).size(), 1u);
}

TEST_F(DialogTest, MouseTextsReportTheirButtons) {
  ASSERT_TRUE(screen::Click(Item(ID_CLICKTEXT), {5, 5}, VK_LBUTTON));
  ASSERT_TRUE(screen::Click(Item(ID_CLICKTEXT), {40, 5}, VK_RBUTTON));
  Pump();
  // The mouse texts put the message in the low word; faders, pots and switches have it in the high
  // word and their value in the low one.
  EXPECT_EQ(CommandsOf(ID_CLICKTEXT), (std::vector<Command>{{ID_CLICKTEXT, WM_LBUTTONDOWN, 0, 0},
                                                             {ID_CLICKTEXT, WM_RBUTTONDOWN, 0, 0}}));
  // A brief click on the stepping text still steps once, 250 ms after the press.
  ASSERT_TRUE(screen::Click(Item(ID_STEPTEXT), {5, 5}, VK_LBUTTON));
  Pump();
  const std::vector<Command> steps = CommandsOf(ID_STEPTEXT);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].low, WM_LBUTTONDOWN);
  EXPECT_EQ(steps[0].time, 1250u);
}

TEST_F(DialogTest, RadioGroupChecksOneAndChecksBoxesFlip) {
  ASSERT_TRUE(screen::Click(Item(ID_RADIO1), {5, 8}, VK_LBUTTON));
  Pump();
  ASSERT_TRUE(screen::Click(Item(ID_RADIO3), {5, 8}, VK_LBUTTON));
  Pump();
  // 0x400 is the 16-bit BM_GETCHECK and 0x401 BM_SETCHECK, which these controls answer like
  // standard buttons.
  EXPECT_EQ(SendMessage(Item(ID_RADIO1), 0x400, 0, 0), 0);
  EXPECT_EQ(SendMessage(Item(ID_RADIO2), 0x400, 0, 0), 0);
  EXPECT_EQ(SendMessage(Item(ID_RADIO3), 0x400, 0, 0), 1);
  ASSERT_TRUE(screen::Click(Item(ID_CHECK), {5, 8}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(SendMessage(Item(ID_CHECK), 0x400, 0, 0), 1);
  EXPECT_EQ(SendMessage(Item(ID_RADIO3), 0x400, 0, 0), 1);  // another group
  const std::vector<Command> radio = CommandsOf(ID_RADIO3);
  ASSERT_EQ(radio.size(), 1u);
  // As with a standard button, the low word is the control's window and the high word 0, a click.
  EXPECT_EQ(radio[0].low, Item(ID_RADIO3));
  EXPECT_EQ(radio[0].high, 0);
  Snapshot("controls_dialog");
}

TEST_F(DialogTest, PushButtonReleasedOutsideSendsNothing) {
  // Pressed inside and released at x = 200, beyond the button, which cancels the click.
  ASSERT_TRUE(screen::Drag(Item(ID_BITBUTTON), {20, 20}, {200, 20}, VK_LBUTTON));
  Pump();
  EXPECT_TRUE(CommandsOf(ID_BITBUTTON).empty());
  ASSERT_TRUE(screen::Click(Item(ID_BITBUTTON), {20, 20}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(CommandsOf(ID_BITBUTTON).size(), 1u);
  // The snapshot is taken between press and release, as the pressed picture is to be seen only
  // then. Child 2 is the Cancel button.
  ASSERT_TRUE(screen::Press(Item(2), {20, 20}, VK_LBUTTON));  // held: the pressed picture
  Snapshot("controls_buttons_pressed");
  ASSERT_TRUE(screen::Release(Item(2), {20, 20}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(CommandsOf(2), (std::vector<Command>{{2, Item(2), 0, 0}}));
}

TEST_F(DialogTest, LedAndMeterNotifyReleaseAndRightPress) {
  ASSERT_TRUE(screen::Click(Item(ID_LED), {5, 5}, VK_LBUTTON));
  ASSERT_TRUE(screen::Click(Item(ID_METER), {5, 5}, VK_RBUTTON));
  Pump();
  // One command per click: the LED is silent on the press and the meter on the right button's
  // release.
  EXPECT_EQ(CommandsOf(ID_LED), (std::vector<Command>{{ID_LED, 0, WM_LBUTTONUP, 0}}));
  EXPECT_EQ(CommandsOf(ID_METER), (std::vector<Command>{{ID_METER, 0, WM_RBUTTONDOWN, 0}}));
}

}  // namespace

namespace {

TEST_F(DialogTest, FrozenFaderAndPotReportButDoNotMove) {
  const POINT pot = SizeOf(ID_FROZENPOT);
  ASSERT_TRUE(screen::Drag(Item(150), {5, 90}, {5, 5}, VK_LBUTTON));
  ASSERT_TRUE(screen::Click(Item(150), {5, 5}, VK_RBUTTON));
  ASSERT_TRUE(screen::Drag(Item(151), {0, pot.y / 2}, {pot.x / 2, 0}, VK_LBUTTON));
  Pump();
  // The frozen fader reports both presses with its value of 0, and neither the moves nor the
  // release. The pot reports only the release.
  EXPECT_EQ(CommandsOf(150), (std::vector<Command>{{150, 0, WM_LBUTTONDOWN, 0}, {150, 0, WM_RBUTTONDOWN, 0}}));
  EXPECT_EQ(CommandsOf(151), (std::vector<Command>{{151, 0, WM_LBUTTONUP, 0}}));
  EXPECT_EQ(Value(150), 0);
  EXPECT_EQ(Value(151), 0);
}

TEST_F(DialogTest, EveryPotReleaseNotifies) {
  // Sent without a press before it: the pot notifies even when no drag was going on. Nothing is
  // queued, so Pump is not needed.
  SendMessage(Item(ID_POT), WM_LBUTTONUP, 0, MAKELONG(3, 3));
  EXPECT_EQ(CommandsOf(ID_POT), (std::vector<Command>{{ID_POT, 0, WM_LBUTTONUP, 0}}));
}

}  // namespace

namespace {

TEST_F(DialogTest, HeldRightButtonStepsTheTextEvery100AfterThe250) {
  // Falls between the steps at 650 and 750 ms.
  gReleaseAt = 1700;
  gHeld = Item(ID_STEPTEXT);
  gHeldButton = VK_RBUTTON;
  ASSERT_TRUE(screen::Press(Item(ID_STEPTEXT), {3, 3}, VK_RBUTTON));
  Pump();
  std::vector<DWORD> times;
  for (const Command& c : CommandsOf(ID_STEPTEXT)) {
    EXPECT_EQ(c, (Command{ID_STEPTEXT, WM_RBUTTONDOWN, 0, 0}));
    times.push_back(c.time - 1000);
  }
  // The button state is read after each step: the release at 700 ms ends it at the next one.
  EXPECT_EQ(times, (std::vector<DWORD>{250, 350, 450, 550, 650, 750}));
  // After the hold the class must have cursor 900, the mouse with both signs, and not one of those
  // for a single held button.
  EXPECT_EQ(GetClassWord(Item(ID_STEPTEXT), GCW_HCURSOR), LoadCursor(lib_.Instance(), MAKEINTRESOURCE(900)));
}

TEST_F(DialogTest, SpaceBarClicksTheFocusedCheckBox) {
  SetFocus(Item(ID_CHECK));
  // The key going down only shows the box pressed; the check and the command come when it goes up.
  ASSERT_TRUE(screen::KeyDown(VK_SPACE));
  Pump();
  EXPECT_NE(GetWindowWord(Item(ID_CHECK), 2) & 0x0004, 0);  // shows pressed
  EXPECT_TRUE(CommandsOf(ID_CHECK).empty());
  ASSERT_TRUE(screen::KeyUp(VK_SPACE));
  Pump();
  EXPECT_EQ(SendMessage(Item(ID_CHECK), 0x400, 0, 0), 1);
  EXPECT_EQ(CommandsOf(ID_CHECK).size(), 1u);
}

TEST_F(DialogTest, MeterShowsItsZones) {
  lib_.Get<std::int16_t(HWND, std::int16_t, BOOL)>("OVCSETPOS")(Item(ID_METER), 2, TRUE);
  const POINT size = SizeOf(ID_METER);
  // The middle between a segment's two edges. At a width of 100, segment 2 runs from 40 to 60 and
  // is probed at 50, well away from the dividers.
  const auto middle = [&size](int k) { return (k * size.x / 5 + (k + 1) * size.x / 5) / 2; };
  const int y = size.y / 2;
  const HDC hdc = GetDC(Item(ID_METER));
  // Five segments, breakpoint 3, value 2 of 0..5: two lit low, one dimmed low, two dimmed high.
  EXPECT_EQ(GetPixel(hdc, middle(0), y), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(hdc, middle(1), y), RGB(0, 255, 0));
  // A dimmed segment has a quarter of its colour: 255 / 4 = 63.
  EXPECT_EQ(GetPixel(hdc, middle(2), y), RGB(0, 63, 0));
  EXPECT_EQ(GetPixel(hdc, middle(3), y), RGB(63, 0, 0));
  EXPECT_EQ(GetPixel(hdc, middle(4), y), RGB(63, 0, 0));
  // At a width of 100 this is column 2 * 99 / 5 + 1 = 40, the border between segments 1 and 2.
  EXPECT_EQ(GetPixel(hdc, 2 * (size.x - 1) / 5 + 1, y), GetSysColor(COLOR_BTNSHADOW));  // a divider
  ReleaseDC(Item(ID_METER), hdc);
  // Value 4 lights segments 0 to 3. Segment 3 is the first one past the breakpoint, so it is lit
  // in the high colour.
  lib_.Get<std::int16_t(HWND, std::int16_t, BOOL)>("OVCSETPOS")(Item(ID_METER), 4, TRUE);
  const HDC again = GetDC(Item(ID_METER));
  EXPECT_EQ(GetPixel(again, middle(2), y), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(again, middle(3), y), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(again, middle(4), y), RGB(63, 0, 0));
  ReleaseDC(Item(ID_METER), again);
}

}  // namespace

namespace {

TEST_F(DialogTest, FocusOnAnAutomaticRadioChecksItWithoutNotifying) {
  // No mouse or key is involved: getting the focus is enough to check the button, and the parent
  // hears nothing.
  SetFocus(Item(ID_RADIO2));
  Pump();
  EXPECT_EQ(SendMessage(Item(ID_RADIO2), 0x400, 0, 0), 1);
  EXPECT_TRUE(CommandsOf(ID_RADIO2).empty());
}

TEST_F(DialogTest, PlainCheckBoxIsUncheckedByAClickUntilItsParentChecksIt) {
  // Checked by message first, as its parent would do, so that the click has something to undo.
  SendMessage(Item(160), 0x401, 1, 0);
  ASSERT_TRUE(screen::Click(Item(160), {5, 8}, VK_LBUTTON));
  Pump();
  EXPECT_EQ(SendMessage(Item(160), 0x400, 0, 0), 0);
  EXPECT_EQ(CommandsOf(160).size(), 1u);
}

}  // namespace

namespace {

// A held control on the real clock while another task has work: a window timer that lets the
// button go after 30 of its ticks. The clock counts its reads and lets the button go after 1.5 s
// when the other task never ran.
int gClockReads = 0;
// In milliseconds of the real tick count, not of the test clock.
DWORD gPressedAt = 0;
int gOtherTicks = 0;
bool gReleasedByOther = false;
bool gStopOther = false;
bool gOtherEnded = false;

// Both the clock and the other task may call this. Clearing gHeld makes the first one win, as each
// looks at it before calling.
void LetGo() {
  screen::Release(gHeld, {3, 3}, gHeldButton);
  gHeld = 0;
}

DWORD CountedTicks() {
  ++gClockReads;
  const DWORD now = GetTickCount();
  // The way out when the other task never gets to run: the test then ends and fails on
  // gReleasedByOther, and does not hang. The unsigned difference stays right when the tick count
  // wraps.
  if (gHeld != 0 && now - gPressedAt >= 1500) LetGo();
  return now;
}

int OtherTask() {
  // 30 ticks of 10 ms make about 300 ms, long enough for the first repeat at 250 ms.
  SetTimer(0, 0, 10, nullptr);
  MSG msg;
  // The timer also keeps messages coming, so a request to stop is noticed at the next tick.
  while (!gStopOther && GetMessage(&msg, 0, 0, 0)) {
    // Ticks are counted only for timer messages, because the condition stops at the first true
    // part.
    if (msg.message != WM_TIMER || ++gOtherTicks != 30 || gHeld == 0) continue;
    LetGo();
    gReleasedByOther = true;
  }
  // The last thing the task does with the shared variables; the test waits for it before it goes
  // on.
  gOtherEnded = true;
  return 0;
}

struct HeldCase {
  WORD id;
  UINT button;
  std::size_t minNotifications;  // at the press or 250 ms after it
};

class HeldPressTest : public DialogTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  // The other tasks' threads are joined once no test's task is left.
  static void TearDownTestSuite() { platform::WaitForSessionEnd(); }
};

TEST_P(HeldPressTest, OtherTasksRunWhileTheButtonIsHeldAndTheLoopWaitsForItsSteps) {
  const HeldCase c = GetParam();
  // A null wait keeps the library's own wait for input, which is what this test is about. Only the
  // clock is replaced, to count its reads.
  SetClock(CountedTicks, nullptr);
  // The cases run one after the other in the same process, so what the last one left has to go.
  gClockReads = gOtherTicks = 0;
  gReleasedByOther = gStopOther = gOtherEnded = false;
  ASSERT_NE(platform::StartTask(OtherTask), 0);
  gHeld = Item(c.id);
  gHeldButton = c.button;
  // Taken before the press, because CountedTicks measures from it as soon as the control reads the
  // clock.
  gPressedAt = GetTickCount();
  ASSERT_TRUE(screen::Press(Item(c.id), {3, 3}, c.button));
  Pump();
  // Read before the other task is told to stop, so that it covers the hold alone. A loop that
  // polled without waiting would go far beyond 200 in 300 ms.
  const int reads = gClockReads;
  gStopOther = true;
  while (!gOtherEnded) WaitMessageTimeout(20);
  EXPECT_TRUE(gReleasedByOther) << "the other task's timer ran while the button was held";
  EXPECT_LT(reads, 200) << "the loop read the clock " << reads << " times";
  EXPECT_GE(CommandsOf(c.id).size(), c.minNotifications);
}

// The arrow reports at the press and at 250 ms, the stepping text only from 250 ms on, and the
// momentary switch at press and release.
INSTANTIATE_TEST_SUITE_P(PressLoops, HeldPressTest,
                         ::testing::Values(HeldCase{ID_ARROW, VK_LBUTTON, 2}, HeldCase{ID_STEPTEXT, VK_RBUTTON, 1},
                                           HeldCase{ID_MOMENTARY, VK_LBUTTON, 2}));

}  // namespace
