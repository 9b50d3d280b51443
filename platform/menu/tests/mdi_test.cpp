// An MDI frame with three children on the headless display: creation, activation (by message,
// window menu, click and Ctrl+F6), tiling, cascading, maximizing, minimizing and closing.
#include "menu_test_support.h"

#include <win16/resource.h>

namespace {

using window_test::Logged;
using window_test::Pump;

// The tests drive a frame, its MDI client and three children by messages and simulated input, then
// check handles, rectangles and menu texts. FrameProc creates the client during the frame's
// WM_CREATE and leaves it in gClient, through which the fixture reaches it; ChildProc records
// activations in gActivations. SetUp ends by clearing that record, so a test starts with the third
// child active and sees just its own activations. Sent messages act at once, while input and
// posted messages need Pump or a PeekMessage loop before their result is checked.
constexpr UINT kFirstChild = 560;

// Zero until the frame's WM_CREATE, so DefFrameProc gets no client for earlier messages. TearDown
// resets it, or the check in SetUp could pass on the handle of the previous test.
HWND gClient = 0;
std::vector<Logged> gActivations;
LPARAM gCreateParam = 0;  // the MDICREATESTRUCT's lParam as the last child's WM_CREATE saw it

LRESULT FrameProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // Tells the client which menu takes the list of children and the id of the first: the children
    // get 560, 561, 562 in order of creation.
    CLIENTCREATESTRUCT ccs{GetSubMenu(GetMenu(wnd), 2), kFirstChild};
    gClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, wnd, 3244, 0, &ccs);
    // -1 makes the frame's CreateWindow fail.
    return gClient ? 0 : -1;
  }
  // A menu's modal loop sends this while it waits for input; the shared test procedure gets it
  // instead of DefFrameProc.
  if (message == WM_ENTERIDLE) return window_test::CALLBACK_TESTWND(wnd, message, wParam, lParam);
  return DefFrameProc(wnd, gClient, message, wParam, lParam);
}

LRESULT ChildProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // For an MDI child lpCreateParams points to the MDICREATESTRUCT, whose own lParam is the
  // caller's value.
  if (message == WM_CREATE)
    gCreateParam = static_cast<const MDICREATESTRUCT*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams)->lParam;
  // Recorded and still passed on, because DefMDIChildProc has its own work to do on activation.
  if (message == WM_MDIACTIVATE) gActivations.push_back({wnd, message, wParam, lParam});
  return DefMDIChildProc(wnd, message, wParam, lParam);
}

// The document class, painted white.
class ChildClass {
 public:
  ChildClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ChildProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "MdiDoc";
    RegisterClass(&wc);
  }
  ~ChildClass() { UnregisterClass("MdiDoc", 0); }
  ChildClass(const ChildClass&) = delete;
  ChildClass& operator=(const ChildClass&) = delete;
};

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = CreateWindow("MdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20, 480, 360,
                          0, LoadMenu(0, "FrameMenu"), 0, nullptr);
    // Stops the test before any message goes to a missing client.
    ASSERT_NE(gClient, 0);
    RECT inside;
    GetClientRect(frame_, &inside);
    MoveWindow(gClient, 0, 0, inside.right, inside.bottom, TRUE);
    for (const char* title : {"Track Sheet", "Song Editor", "Conductor"}) children_.push_back(Create(title));
    Pump();
    // Creating the children activated them in turn; those entries are dropped.
    gActivations.clear();
  }
  void TearDown() override {
    // Takes the client and the remaining children with it, so no window of the two classes is left
    // when they are unregistered.
    DestroyWindow(frame_);
    gClient = 0;
  }

  // The structure may live on the stack because WM_CREATE has run by the time SendMessage returns.
  // The 42 is what gCreateParam is compared with.
  HWND Create(const char* title, DWORD style = 0) {
    MDICREATESTRUCT mcs{"MdiDoc", title, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, style, 42};
    return static_cast<HWND>(SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }

  // The low word is the active child and the high word 1 when it is maximized, hence the
  // comparisons with MAKELONG(child, 0 or 1).
  LPARAM Active() const { return SendMessage(gClient, WM_MDIGETACTIVE, 0, 0); }
  // Holds just while no child is maximized: a maximized one puts its system menu at position 0 and
  // moves the frame's menus up by one.
  HMENU WindowMenu() const { return GetSubMenu(GetMenu(frame_), 2); }

  // The window menu's list: its texts, the checked one marked with '*'.
  std::vector<std::string> Listed() const {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(WindowMenu()); ++i) {
      const UINT id = GetMenuItemID(WindowMenu(), i);
      // Skips the menu's own commands and the separator, whose ids lie below the children's.
      if (id < kFirstChild) continue;
      char text[64];
      GetMenuString(WindowMenu(), static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      texts.push_back(std::string(text) + ((GetMenuState(WindowMenu(), id, MF_BYCOMMAND) & MF_CHECKED) ? "*" : ""));
    }
    return texts;
  }

  // Screen coordinates less the client's origin: with the origin at (24, 60), a child whose left
  // edge is at 24 on the screen gives 0.
  RECT RectInClient(HWND child) const {
    RECT r;
    GetWindowRect(child, &r);
    POINT origin{0, 0};
    ClientToScreen(gClient, &origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }

  std::string Title() const {
    char text[80];
    GetWindowText(frame_, text, sizeof text);
    return text;
  }

  // Order matters: the task and both classes exist before SetUp makes windows, and they go in
  // reverse order after TearDown has destroyed them.
  platform::ScopedTask task_;
  user_test::ScopedClass frameClass_{"MdiFrame", FrameProc};
  ChildClass childClass_;
  HWND frame_ = 0;
  std::vector<HWND> children_;
};

TEST_F(MdiTest, ChildrenAreMadeActivatedAndListedInTheWindowMenu) {
  ASSERT_EQ(children_.size(), 3u);
  for (HWND child : children_) EXPECT_EQ(GetParent(child), gClient);
  EXPECT_EQ(gCreateParam, 42);
  EXPECT_EQ(Active(), MAKELONG(children_[2], 0));
  // The menu's own three items are at 0 to 2, so the separator is at 3 and the children follow
  // from 4.
  EXPECT_EQ(GetMenuState(WindowMenu(), 3, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&1 Track Sheet", "&2 Song Editor", "&3 Conductor*"}));
  EXPECT_EQ(GetWindowWord(children_[1], GWW_ID), kFirstChild + 1);

  SendMessage(gClient, WM_MDIACTIVATE, children_[0], 0);
  // The child losing activation is told first, with FALSE, then the one gaining it, with TRUE.
  // Both get the same lParam: the new child low, the old one high.
  const std::vector<Logged> expected{
      {children_[2], WM_MDIACTIVATE, FALSE, MAKELONG(children_[0], children_[2])},
      {children_[0], WM_MDIACTIVATE, TRUE, MAKELONG(children_[0], children_[2])}};
  EXPECT_EQ(gActivations, expected);
  EXPECT_EQ(GetFocus(), children_[0]);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&1 Track Sheet*", "&2 Song Editor", "&3 Conductor"}));

  // The window menu's item, through DefFrameProc.
  SendMessage(frame_, WM_COMMAND, kFirstChild + 1, 0);
  EXPECT_EQ(Active(), MAKELONG(children_[1], 0));

  // A click on the part of a child that the active one leaves uncovered.
  RECT inner;
  GetClientRect(children_[2], &inner);
  platform::screen::Click(children_[2], POINT{inner.right - 5, inner.bottom - 5}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(Active(), MAKELONG(children_[2], 0));

  // Ctrl+F6 goes on to the next child, WM_MDINEXT with lParam set back.
  SetFocus(children_[2]);
  platform::screen::KeyDown(VK_CONTROL);
  platform::screen::PressKey(VK_F6);
  platform::screen::KeyUp(VK_CONTROL);
  MSG msg;
  // TranslateMDISysAccel has to see each message before it is dispatched, so Pump is not used
  // here.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
    if (!TranslateMDISysAccel(gClient, &msg)) DispatchMessage(&msg);
  // From the last child the step wraps to the first, although children_[1] was active more
  // recently: the order is that of the list. The WM_MDINEXT below goes the same way back.
  EXPECT_EQ(Active(), MAKELONG(children_[0], 0));
  SendMessage(gClient, WM_MDINEXT, 0, 1);
  EXPECT_EQ(Active(), MAKELONG(children_[2], 0));

  // Ctrl+F4 closes the active child.
  platform::screen::KeyDown(VK_CONTROL);
  platform::screen::PressKey(VK_F4);
  platform::screen::KeyUp(VK_CONTROL);
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
    if (!TranslateMDISysAccel(gClient, &msg)) DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(children_[2]));
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(MdiTest, TileAndCascadeShareTheClientArea) {
  SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
  Pump();
  RECT area;
  GetClientRect(gClient, &area);
  int covered = 0;
  for (HWND child : children_) {
    const RECT r = RectInClient(child);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, area.right);
    covered += r.bottom - r.top;
  }
  // The heights must add up exactly: for an area 100 high, three rows of 33 would leave a pixel
  // over and fail.
  EXPECT_EQ(covered, area.bottom);
  EXPECT_EQ(RectInClient(children_[1]).top, RectInClient(children_[0]).bottom);
  menu_test::SaveSnapshot(frame_, "mdi_tiled.png");

  // A disabled child stays where it is when asked to skip it.
  const RECT before = RectInClient(children_[1]);
  EnableWindow(children_[1], FALSE);
  SendMessage(gClient, WM_MDITILE, MDITILE_SKIPDISABLED | MDITILE_HORIZONTAL, 0);
  const RECT after = RectInClient(children_[1]);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom, before.bottom);
  // Two children now share the height, so the second one starts at half, rounded down: 150 for an
  // area 301 high.
  EXPECT_EQ(RectInClient(children_[2]).top, area.bottom / 2);
  EnableWindow(children_[1], TRUE);

  SendMessage(gClient, WM_MDICASCADE, 0, 0);
  Pump();
  // Each child is set off from the one before by a caption and a frame, both across and down: 0,
  // step, 2 * step.
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // The active child ends on top, last in the cascade.
  EXPECT_EQ(RectInClient(children_[2]).left, 2 * step);
  EXPECT_EQ(RectInClient(children_[0]).top, 0);
  EXPECT_EQ(RectInClient(children_[1]).top, step);
  EXPECT_EQ(GetTopWindow(gClient), children_[2]);
  menu_test::SaveSnapshot(frame_, "mdi_cascaded.png");
}

TEST_F(MdiTest, AMaximizedChildFillsTheClientAndJoinsTheFramesBarAndTitle) {
  // Taken before maximizing, as the base for the counts below.
  const int barItems = GetMenuItemCount(GetMenu(frame_));
  SendMessage(gClient, WM_MDIMAXIMIZE, children_[1], 0);
  Pump();
  EXPECT_EQ(Active(), MAKELONG(children_[1], 1));
  EXPECT_TRUE(IsZoomed(children_[1]));
  EXPECT_EQ(Title(), "Frame - [Song Editor]");
  // One item for the child's system menu at the front, one for restoring at the right end.
  EXPECT_EQ(GetMenuItemCount(GetMenu(frame_)), barItems + 2);
  EXPECT_EQ(GetSubMenu(GetMenu(frame_), 0), GetSystemMenu(children_[1], FALSE));
  RECT inner, area;
  GetClientRect(children_[1], &inner);
  GetClientRect(gClient, &area);
  // The child's client area alone fills the MDI client, so its caption and borders fall outside.
  EXPECT_EQ(inner.right, area.right);
  EXPECT_EQ(inner.bottom, area.bottom);
  menu_test::SaveSnapshot(frame_, "mdi_maximized.png");

  // Another child activated takes the maximized state over.
  SendMessage(gClient, WM_MDIACTIVATE, children_[0], 0);
  EXPECT_EQ(Active(), MAKELONG(children_[0], 1));
  EXPECT_FALSE(IsZoomed(children_[1]));
  EXPECT_EQ(Title(), "Frame - [Track Sheet]");
  // Still two more: the first child's items replaced those of the second instead of joining them.
  EXPECT_EQ(GetMenuItemCount(GetMenu(frame_)), barItems + 2);

  // The restore item in the bar, as the menu posts it to the frame.
  PostMessage(frame_, WM_COMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_EQ(Active(), MAKELONG(children_[0], 0));
  EXPECT_FALSE(IsZoomed(children_[0]));
  EXPECT_EQ(Title(), "Frame");
  EXPECT_EQ(GetMenuItemCount(GetMenu(frame_)), barItems);
}

TEST_F(MdiTest, TheMaximizedChildsMenusInTheFramesBarWork) {
  // This state is reached through a shared reference, so the test puts it back to its defaults.
  window_test::TheBehaviour() = window_test::Behaviour{};
  SendMessage(gClient, WM_MDIMAXIMIZE, children_[1], 0);
  Pump();
  const HMENU system = GetSystemMenu(children_[1], FALSE);
  // Given before the click, because the menu's modal loop runs inside Pump and the step has to be
  // waiting by then. The step captures by reference, which holds as long as Pump runs in this
  // scope.
  menu_test::OnMenuIdle({[&](HWND popup) {
    EXPECT_EQ(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND), MF_GRAYED);
    platform::screen::Click(popup, menu_test::PopupItemPoint(system, 6), VK_LBUTTON);  // Close
  }});
  platform::screen::Click(frame_, menu_test::BarItemPoint(frame_, 0), VK_LBUTTON);
  Pump();
  EXPECT_FALSE(IsWindow(children_[1]));
  // Closing a maximized child hands both activation and the maximized state to another one.
  EXPECT_EQ(Active(), MAKELONG(children_[2], 1));
  EXPECT_EQ(Title(), "Frame - [Conductor]");

  // The restore item at the bar's right end.
  const HMENU bar = GetMenu(frame_);
  // The count includes the two added items, so the last position is the restore item.
  platform::screen::Click(frame_, menu_test::BarItemPoint(frame_, GetMenuItemCount(bar) - 1), VK_LBUTTON);
  Pump();
  EXPECT_EQ(Active(), MAKELONG(children_[2], 0));
  EXPECT_EQ(Title(), "Frame");
  // Shows that the idle step did run; otherwise its checks would have been passed over silently.
  EXPECT_EQ(menu_test::StepsLeft(), 0u);
}

TEST_F(MdiTest, SetMenuMovesTheListToTheNewWindowMenu) {
  const HMENU oldBar = GetMenu(frame_);
  HMENU bar = CreateMenu();
  HMENU windows = CreatePopupMenu();
  AppendMenu(windows, MF_STRING, 300, "&Tile");
  AppendMenu(bar, MF_POPUP, windows, "&Window");
  // The new bar goes in the low word and its window menu in the high word; the answer is the bar
  // that was replaced.
  EXPECT_EQ(static_cast<HMENU>(SendMessage(gClient, WM_MDISETMENU, TRUE, MAKELONG(bar, windows))), oldBar);
  EXPECT_EQ(GetMenu(frame_), bar);
  EXPECT_EQ(GetMenuItemCount(windows), 5);  // Tile, the separator, three children
  EXPECT_EQ(GetMenuItemID(windows, 4), kFirstChild + 2);
  // The old window menu is back to its own three items, without separator or children.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(oldBar, 2)), 3);
  // No window owns the old bar now, so destroying the frame would not free it. The new bar goes
  // with the frame.
  DestroyMenu(oldBar);
}

TEST_F(MdiTest, MinimizedChildrenLieAsIconsAtTheBottomAndClosedOnesLeaveTheList) {
  // Minimized from last to first, so that the left-to-right check below tells list order from the
  // order of minimizing.
  SendMessage(children_[2], WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessage(children_[1], WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_TRUE(IsIconic(children_[2]));
  EXPECT_EQ(Active(), MAKELONG(children_[0], 0));
  RECT area;
  GetClientRect(gClient, &area);
  // In the list's order from the left.
  const RECT first = RectInClient(children_[1]), second = RectInClient(children_[2]);
  EXPECT_EQ(first.bottom, second.bottom);
  // Allows for some space under the icons: their lower edge lies within the last 48 pixels.
  EXPECT_GT(first.bottom, area.bottom - 48);
  EXPECT_LE(first.bottom, area.bottom);
  EXPECT_GT(second.left, first.left);

  // Choosing an icon from the window menu restores it.
  SendMessage(frame_, WM_COMMAND, kFirstChild + 2, 0);
  EXPECT_FALSE(IsIconic(children_[2]));
  EXPECT_EQ(Active(), MAKELONG(children_[2], 0));

  SendMessage(children_[2], WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(children_[2]));
  // The low word alone, so the check does not depend on the maximized state.
  EXPECT_EQ(LOWORD(Active()), children_[0]);
  // children_[1] is still an icon here and keeps its entry; minimizing does not take a child off
  // the list.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&1 Track Sheet*", "&2 Song Editor"}));
  SendMessage(gClient, WM_MDIDESTROY, children_[0], 0);
  SendMessage(gClient, WM_MDIDESTROY, children_[1], 0);
  // With no child left the whole answer is zero, not just its low word.
  EXPECT_EQ(Active(), 0);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(GetMenuItemCount(WindowMenu()), 3);  // the separator went with the list
}

}  // namespace
