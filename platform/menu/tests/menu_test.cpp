// Menus on the headless display: a bar from a resource opened by mouse and by keyboard,
// disabled and checked items, items changed at run time, TrackPopupMenu, the system menu
// and accelerators.
#include "menu_test_support.h"

#include <win16/resource.h>

namespace {

using menu_test::BarItemPoint;
using menu_test::OnMenuIdle;
using menu_test::PopupItemPoint;
using window_test::Logged;
using window_test::Pump;
using window_test::TakeLog;
using window_test::TestClass;
using window_test::TheBehaviour;

// Ids that the tests look up in the FrameMenu resource or expect back in WM_COMMAND. They must
// agree with the resource, or the state checks and the expected logs fail.
constexpr UINT kNew = 100, kOpen = 101, kSave = 102, kOverdub = 205, kPunch = 206, kClock = 211;

bool IsCommand(UINT m) { return m == WM_COMMAND; }

// Gives each test a visible frame window that carries a freshly loaded FrameMenu. The members'
// order matters: the task is set up before the window class is registered and outlives it, and
// TearDown destroys the window before either goes.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The behaviour is shared by all tests, so handlers and log filters left by an earlier test,
    // whose lambdas may refer to its dead locals, are dropped here.
    TheBehaviour() = Behaviour{};
    menu_ = LoadMenu(0, "FrameMenu");
    frame_ = CreateWindow("Frame", "Tivrel2 - Untitled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 260, 0,
                          menu_, 0, nullptr);
    // Creation messages are dispatched before the filter is set, so IsCommand judges only what the
    // test itself causes.
    Pump();
    TheBehaviour().log = IsCommand;
  }
  // The menu is not destroyed separately, because a window takes its menu with it.
  void TearDown() override { DestroyWindow(frame_); }

  HMENU File() const { return GetSubMenu(menu_, 0); }

  using Behaviour = window_test::Behaviour;
  platform::ScopedTask task_;
  TestClass frameClass_{"Frame", 0, GetSysColorBrush(COLOR_APPWORKSPACE)};
  HMENU menu_ = 0;
  HWND frame_ = 0;
};

// Builds the log a menu choice should leave: the id in wParam and 0 in lParam. Commands from
// accelerators carry 1 in the high word of lParam, so they cannot be compared with this.
std::vector<Logged> Commands(HWND wnd, std::initializer_list<UINT> ids) {
  std::vector<Logged> expected;
  for (UINT id : ids) expected.push_back({wnd, WM_COMMAND, id, 0});
  return expected;
}

TEST_F(MenuTest, TheResourceMenuKeepsItsItemsAndStates) {
  ASSERT_NE(menu_, 0);
  EXPECT_EQ(GetMenu(frame_), menu_);
  EXPECT_EQ(GetMenuItemCount(menu_), 4);
  EXPECT_EQ(GetMenuItemCount(File()), 5);
  EXPECT_EQ(GetMenuItemID(File(), 0), kNew);
  EXPECT_EQ(GetMenuItemID(File(), 3), 0u);                    // the separator
  EXPECT_EQ(GetMenuItemID(menu_, 0), static_cast<UINT>(-1));  // a pop-up
  char text[40];
  // The length leaves out the terminator: 14 characters up to the dots, 1 for the tab and 6 for
  // Ctrl+O make 21. The search by command goes down from the bar into its pop-ups, so menu_ can be
  // passed for an item of File.
  EXPECT_EQ(GetMenuString(menu_, kOpen, text, sizeof text, MF_BYCOMMAND), 21);
  EXPECT_STREQ(text, "&Open Song ...\tCtrl+O");
  EXPECT_EQ(GetMenuState(menu_, kOpen, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu_, kOverdub, MF_BYCOMMAND), MF_CHECKED);
  // For a pop-up the flags sit in the low byte and the item count in the high byte, so shifting by
  // 8 leaves the 3 items of the third bar entry.
  EXPECT_EQ(GetMenuState(menu_, 2, MF_BYPOSITION) >> 8, 3u);  // a pop-up answers its count
  EXPECT_EQ(GetMenuState(menu_, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

  // CheckMenuItem and EnableMenuItem answer the state from before the call. This one clears the
  // check and still returns MF_CHECKED; an unknown id gives -1.
  EXPECT_EQ(CheckMenuItem(menu_, kOverdub, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(menu_, kClock, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(menu_, kClock, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu_, kOpen, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu_, 0, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu_, 999, MF_BYCOMMAND), -1);
  EXPECT_EQ(LoadMenu(0, "NoSuchMenu"), 0);
}

// Also fixes the order of notices: WM_INITMENU for the bar, then WM_INITMENUPOPUP for the pop-up,
// then the command once an item is clicked.
TEST_F(MenuTest, AClickOnTheBarOpensThePopUpAndAClickedItemSendsItsCommand) {
  TheBehaviour().log = [](UINT m) { return IsCommand(m) || m == WM_INITMENU || m == WM_INITMENUPOPUP; };
  // The steps must be in place before the click, since they run from WM_ENTERIDLE inside the
  // menu's own loop. They capture by reference, which holds because they are used up before the
  // test returns.
  OnMenuIdle({[&](HWND popup) {
                menu_test::SaveSnapshotWithPopups(frame_, "menu_open.png");
                platform::screen::Click(popup, PopupItemPoint(File(), 2), VK_LBUTTON);
              }});
  platform::screen::Click(frame_, BarItemPoint(frame_, 0), VK_LBUTTON);
  Pump();
  // In WM_INITMENUPOPUP the low word of lParam is the pop-up's position in the bar, here 0, and
  // the high word is 0 because it is not the system menu.
  const std::vector<Logged> expected{{frame_, WM_INITMENU, menu_, 0},
                                     {frame_, WM_INITMENUPOPUP, File(), MAKELONG(0, 0)},
                                     {frame_, WM_COMMAND, kSave, 0}};
  EXPECT_EQ(TakeLog(), expected);
  // An empty queue proves that the pop-up really opened and waited; without this check a menu that
  // never opened could go unnoticed.
  EXPECT_EQ(menu_test::StepsLeft(), 0u);
  EXPECT_EQ(GetCapture(), 0);
}

// The button stays down from the press on File until the third step. Each move makes the menu wait
// again, which starts the next step, so the second step already receives the pop-up of the
// neighbouring bar item.
TEST_F(MenuTest, DraggingAlongTheBarSwitchesPopUpsAndTheReleaseChooses) {
  OnMenuIdle({[&](HWND) { platform::screen::MoveMouse(frame_, BarItemPoint(frame_, 1)); },
              [&](HWND popup) {
                // The pop-up's window keeps its menu handle in window word 0, which tells which
                // pop-up is now open.
                EXPECT_EQ(GetWindowWord(popup, 0), GetSubMenu(menu_, 1));
                platform::screen::MoveMouse(popup, PopupItemPoint(GetSubMenu(menu_, 1), 1));
              },
              [&](HWND popup) { platform::screen::Release(popup, PopupItemPoint(GetSubMenu(menu_, 1), 1), VK_LBUTTON); }});
  platform::screen::Press(frame_, BarItemPoint(frame_, 0), VK_LBUTTON);
  Pump();
  EXPECT_EQ(TakeLog(), Commands(frame_, {kPunch}));
  EXPECT_EQ(menu_test::StepsLeft(), 0u);
}

// The second step can run only if the click on the grayed item left the menu open. The first
// Escape closes the pop-up and leaves the bar active, and the second ends the menu.
TEST_F(MenuTest, AGrayedItemSendsNothingAndEscapeClosesTheMenu) {
  OnMenuIdle({[&](HWND popup) { platform::screen::Click(popup, PopupItemPoint(File(), 1), VK_LBUTTON); },
              [&](HWND) { platform::screen::PressKey(VK_ESCAPE); },
              [&](HWND popup) {
                EXPECT_EQ(popup, 0);  // the bar alone is still open
                platform::screen::PressKey(VK_ESCAPE);
              }});
  platform::screen::Click(frame_, BarItemPoint(frame_, 0), VK_LBUTTON);
  Pump();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(menu_test::StepsLeft(), 0u);
}

// Goes down one level per key: Alt+O opens Options, S opens its Sync submenu and C picks the item
// there. The release of Alt is queued before the steps act, so S and C reach the menu as plain
// letters.
TEST_F(MenuTest, AltWithAMnemonicOpensThePopUpAndItsMnemonicChooses) {
  OnMenuIdle({[&](HWND) { platform::screen::PressKey('S'); },  // Options, Sync
              [&](HWND) {
                menu_test::SaveSnapshotWithPopups(frame_, "menu_submenu_open.png");
                platform::screen::PressKey('C');  // MIDI Clock
              }});
  platform::screen::KeyDown(VK_MENU);
  platform::screen::PressKey('O');
  platform::screen::KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(TakeLog(), Commands(frame_, {kClock}));

  // A character no item has leaves the menu closed.
  platform::screen::KeyDown(VK_MENU);
  // The idle handler is still installed with no steps left, so a menu that opened here by mistake
  // would record a failure.
  platform::screen::PressKey('Q');
  platform::screen::KeyUp(VK_MENU);
  Pump();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(GetCapture(), 0);
}

// F10 selects the first bar item without opening it. Right moves on to Options, the first Down
// opens it at Overdub, the second reaches Punch, and Enter sends its command.
TEST_F(MenuTest, F10AndTheArrowsWalkTheBarAndEnterChooses) {
  OnMenuIdle({[&](HWND) { platform::screen::PressKey(VK_RIGHT); },  // Options
              [&](HWND) { platform::screen::PressKey(VK_DOWN); },   // opened, Overdub
              [&](HWND) { platform::screen::PressKey(VK_DOWN); },   // Punch
              [&](HWND) { platform::screen::PressKey(VK_RETURN); }});
  platform::screen::PressKey(VK_F10);
  Pump();
  EXPECT_EQ(TakeLog(), Commands(frame_, {kPunch}));

  // Alt alone, then Escape: nothing chosen.
  OnMenuIdle({[&](HWND) { platform::screen::PressKey(VK_ESCAPE); }});
  // Pressing and releasing Alt by itself activates the bar with no pop-up open, so a single Escape
  // is enough to leave.
  platform::screen::PressKey(VK_MENU);
  Pump();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(menu_test::StepsLeft(), 0u);
}

// The recent-file list: a separator and numbered items appended at run time, changed in place,
// deleted and built again; the pop-up shows what the menu holds when it opens.
TEST_F(MenuTest, ItemsAddedAtRunTimeAreShownAndChosen) {
  // File starts with 5 items. The three appended ones take positions 5 (separator), 6 (700) and 7
  // (701), which makes 8.
  const HMENU file = File();
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, 700, "&1 C:\\SONGS\\A.TVQ");
  AppendMenu(file, MF_STRING, 701, "&2 C:\\SONGS\\B.TVQ");
  EXPECT_EQ(GetMenuItemCount(file), 8);
  EXPECT_TRUE(ModifyMenu(file, 701, MF_BYCOMMAND | MF_STRING, 701, "&2 C:\\SONGS\\LONGER.TVQ"));
  // Inserting by command puts the new item in front of the one named: 702 takes position 6, and
  // 700 and 701 move to 7 and 8.
  EXPECT_TRUE(InsertMenu(file, 700, MF_BYCOMMAND | MF_STRING, 702, "&0 NEWEST.TVQ"));
  char text[40];
  GetMenuString(file, 6, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&0 NEWEST.TVQ");
  // Deleting 700 brings the count from 9 back to 8 and moves 701 to position 7, the place clicked
  // below. The second delete fails because the id is gone.
  EXPECT_TRUE(DeleteMenu(file, 700, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(file, 700, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 8);
  EXPECT_FALSE(ModifyMenu(file, 777, MF_BYCOMMAND, 777, "none"));

  OnMenuIdle({[&](HWND popup) { platform::screen::Click(popup, PopupItemPoint(file, 7), VK_LBUTTON); }});
  platform::screen::Click(frame_, BarItemPoint(frame_, 0), VK_LBUTTON);
  Pump();
  EXPECT_EQ(TakeLog(), Commands(frame_, {701}));

  // A pop-up added to the bar opens like the others; removing it keeps it alive.
  HMENU extra = CreatePopupMenu();
  AppendMenu(extra, MF_STRING, 800, "&Extra");
  EXPECT_TRUE(InsertMenu(menu_, 3, MF_BYPOSITION | MF_POPUP, extra, "&Tools"));
  // The bar is already on screen, and a change to its items needs DrawMenuBar to show.
  DrawMenuBar(frame_);
  OnMenuIdle({[&](HWND) { platform::screen::PressKey('E'); }});
  platform::screen::KeyDown(VK_MENU);
  platform::screen::PressKey('T');
  platform::screen::KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(TakeLog(), Commands(frame_, {800}));
  // RemoveMenu only detaches the pop-up, so its handle keeps its one item and can be inserted
  // again.
  EXPECT_TRUE(RemoveMenu(menu_, 3, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(extra), 1);
  // Put back and changed into a plain item, the pop-up goes.
  EXPECT_TRUE(InsertMenu(menu_, 3, MF_BYPOSITION | MF_POPUP, extra, "&Tools"));
  EXPECT_TRUE(ModifyMenu(menu_, 3, MF_BYPOSITION | MF_STRING, 801, "&Tools"));
  // A count of -1 means the handle is no longer a menu: replacing the entry destroyed the pop-up,
  // so the test has nothing left to free.
  EXPECT_EQ(GetMenuItemCount(extra), -1);
  EXPECT_FALSE(InsertMenu(file, 777, MF_BYCOMMAND | MF_STRING, 778, "no such item"));
}

TEST_F(MenuTest, TrackPopupMenuRunsUntilAnItemIsChosenOrTheMouseGoesElsewhere) {
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 51, "&Cut");
  AppendMenu(popup, MF_STRING | MF_CHECKED, 52, "&Copy");
  AppendMenu(popup, MF_STRING | MF_GRAYED, 53, "&Paste");
  // The click on the grayed item must leave the pop-up open, or the second step would never run.
  OnMenuIdle({[&](HWND shown) {
                RECT r;
                GetWindowRect(shown, &r);
                EXPECT_EQ(r.left, 150);
                EXPECT_EQ(r.top, 120);
                menu_test::SaveSnapshot(shown, "track_popup.png");
                platform::screen::Click(shown, PopupItemPoint(popup, 2), VK_RBUTTON);  // grayed
              },
              [&](HWND shown) { platform::screen::Click(shown, PopupItemPoint(popup, 1), VK_RBUTTON); }});
  // The call runs the menu's loop itself and returns after the steps have played. The command is
  // posted to the frame, so it is read from the log only after Pump.
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 150, 120, 0, frame_, nullptr));
  Pump();
  EXPECT_EQ(TakeLog(), Commands(frame_, {52}));

  // The point is in client coordinates of a frame placed at x 40, so on screen it lies at 340 or
  // more, well right of the pop-up's left edge at 150. The click closes the menu without a choice,
  // yet the call still returns TRUE.
  OnMenuIdle({[&](HWND) { platform::screen::Click(frame_, POINT{300, 150}, VK_LBUTTON); }});
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTBUTTON, 150, 120, 0, frame_, nullptr));
  Pump();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, 0, nullptr));
  // No window owns this menu, so the test must destroy it.
  DestroyMenu(popup);
}

TEST_F(MenuTest, TheSystemMenuSendsSystemCommands) {
  TheBehaviour().log = [](UINT m) { return m == WM_SYSCOMMAND; };
  HMENU system = GetSystemMenu(frame_, FALSE);
  // Asking again must give the same handle, since the item states checked below are read through
  // it.
  EXPECT_EQ(GetSystemMenu(frame_, FALSE), system);
  OnMenuIdle({[&](HWND popup) { platform::screen::Click(popup, PopupItemPoint(system, 3), VK_LBUTTON); }});
  RECT outer;
  GetWindowRect(frame_, &outer);
  POINT client{0, 0};
  ClientToScreen(frame_, &client);
  // Aims 10 pixels inside the window's outer corner, on the system menu box. Click takes client
  // coordinates, so the client origin is subtracted; y comes out negative because the caption lies
  // above the client area.
  platform::screen::Click(frame_, POINT{outer.left + 10 - client.x, outer.top + 10 - client.y}, VK_LBUTTON);
  Pump();
  const std::vector<Logged> expected{{frame_, WM_SYSCOMMAND, SC_MINIMIZE, 0}};
  EXPECT_EQ(TakeLog(), expected);
  EXPECT_TRUE(IsIconic(frame_));
  // It offered what a normal window can do.
  EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), MF_GRAYED);
  // These states date from when the menu opened. The frame is iconic by now, but Restore is still
  // grayed because nothing has opened the menu since.
  EXPECT_EQ(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND), MF_ENABLED);

  // The window's menus go with it.
  DestroyWindow(frame_);
  EXPECT_EQ(GetMenuItemCount(system), -1);
  EXPECT_EQ(GetMenuItemCount(menu_), -1);
}

TEST_F(MenuTest, MoveAndSizeFromTheSystemMenuGoByTheArrows) {
  RECT before, after;
  GetWindowRect(frame_, &before);
  // The keys are queued first because SC_MOVE runs its own loop and SendMessage returns only after
  // Enter or Escape. An arrow moves the window 8 pixels, so two Rights give 16 and one Down gives
  // 8.
  for (UINT vk : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}) platform::screen::PressKey(vk);
  SendMessage(frame_, WM_SYSCOMMAND, SC_MOVE, 0);
  GetWindowRect(frame_, &after);
  EXPECT_EQ(after.left, before.left + 16);
  EXPECT_EQ(after.top, before.top + 8);
  EXPECT_EQ(after.right - after.left, before.right - before.left);

  // When sizing, Left and Up pull in the right and bottom edges by 8 each, and the top left corner
  // stays where it was.
  for (UINT vk : {VK_LEFT, VK_UP, VK_RETURN}) platform::screen::PressKey(vk);
  SendMessage(frame_, WM_SYSCOMMAND, SC_SIZE, 0);
  RECT sized;
  GetWindowRect(frame_, &sized);
  EXPECT_EQ(sized.left, after.left);
  EXPECT_EQ(sized.right, after.right - 8);
  EXPECT_EQ(sized.bottom, after.bottom - 8);

  // Escape puts it back.
  for (UINT vk : {VK_RIGHT, VK_ESCAPE}) platform::screen::PressKey(vk);
  SendMessage(frame_, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT back;
  GetWindowRect(frame_, &back);
  EXPECT_EQ(back.left, sized.left);
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(MenuTest, AcceleratorsSendCommandsUnlessTheirItemIsDisabled) {
  HACCEL keys = LoadAccelerators(0, "FrameKeys");
  ASSERT_NE(keys, 0);
  SetFocus(frame_);
  TheBehaviour().log = [](UINT m) { return m == WM_COMMAND || m == WM_INITMENU; };
  // Queues the held keys, the key and the releases in order, then pumps, so each message is
  // translated with the modifiers that were down at that point.
  const auto press = [&](std::initializer_list<UINT> held, UINT key) {
    for (UINT vk : held) platform::screen::KeyDown(vk);
    platform::screen::PressKey(key);
    for (UINT vk : held) platform::screen::KeyUp(vk);
    menu_test::PumpWithAccelerators(frame_, keys);
  };
  press({VK_CONTROL}, 'N');
  press({}, VK_F5);
  press({VK_SHIFT}, VK_F5);
  // A character entry matches WM_CHAR, which exists only after the pump's TranslateMessage has
  // turned the key press into one.
  press({}, 'P');        // the character "p"
  press({VK_CONTROL}, 'O');  // Open is grayed
  press({}, 'N');        // no entry
  // The 1 in the high word of lParam marks a command from an accelerator. WM_INITMENU comes first
  // when a menu item holds the id; 207 arrives without it. Ctrl+O leaves only WM_INITMENU because
  // its item is grayed, and the plain N leaves nothing.
  const std::vector<Logged> expected{
      {frame_, WM_INITMENU, menu_, 0}, {frame_, WM_COMMAND, kNew, MAKELONG(0, 1)},
      {frame_, WM_INITMENU, menu_, 0}, {frame_, WM_COMMAND, kPunch, MAKELONG(0, 1)},
      {frame_, WM_COMMAND, 207, MAKELONG(0, 1)},
      {frame_, WM_INITMENU, menu_, 0}, {frame_, WM_COMMAND, kPunch, MAKELONG(0, 1)},
      {frame_, WM_INITMENU, menu_, 0}};
  EXPECT_EQ(TakeLog(), expected);

  // The bar's item holding the command shows inverted while the command runs, unless NOINVERT.
  std::vector<bool> inverted;
  TheBehaviour().handlers[WM_COMMAND] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
    // Reads the highlight of File's bar entry while the command is being handled; it is gone again
    // once the key has been processed.
    inverted.push_back((GetMenuState(menu_, 0, MF_BYPOSITION) & MF_HILITE) != 0);
    return 0;
  };
  press({VK_CONTROL}, 'N');
  press({VK_CONTROL}, 'S');
  EXPECT_EQ(inverted, (std::vector<bool>{true, false}));
  EXPECT_EQ(GetMenuState(menu_, 0, MF_BYPOSITION) & MF_HILITE, 0u);
  TheBehaviour().handlers.erase(WM_COMMAND);
  // Throws away the two commands just logged, so that the last check sees only what follows.
  TakeLog();

  // WM_INITMENU may disable the item just before the key counts.
  TheBehaviour().handlers[WM_INITMENU] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
    EnableMenuItem(menu_, kNew, MF_BYCOMMAND | MF_GRAYED);
    return 0;
  };
  // The item's state is read after WM_INITMENU returns, so graying it in the handler stops this
  // very key press.
  press({VK_CONTROL}, 'N');
  EXPECT_EQ(TakeLog(), (std::vector<Logged>{{frame_, WM_INITMENU, menu_, 0}}));
}

}  // namespace
