// Combo boxes: picking from the dropped list by mouse and by keys, the edit's notifications.
#include "control_test_support.h"

namespace {

using control_test::Command;
using control_test::ControlTest;
using control_test::TextOf;
using control_test::Told;
using ComboBoxTest = ControlTest;

constexpr int kRow = 16;

// Returns the combo so that the call can wrap Make. Without CBS_SORT the indexes follow the order
// added: Rock 0, Jazz 1, Blues 2, Funk 3.
HWND Fill(HWND combo) {
  for (const char* s : {"Rock", "Jazz", "Blues", "Funk"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  return combo;
}

// Finds the list by walking the combo's child windows and comparing class names; the result is 0
// when no child is a LISTBOX.
HWND ListOf(HWND combo) {
  for (HWND child = GetWindow(combo, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    GetClassName(child, name, sizeof name);
    if (std::string(name) == "LISTBOX") return child;
  }
  return 0;
}

TEST_F(ComboBoxTest, ADropDownOpensOnItsButtonAndClosesOnTheItemClicked) {
  const HWND combo = Fill(Make("COMBOBOX", "", CBS_DROPDOWN | CBS_SORT, 20, {10, 10, 160, 150}));
  RECT r;
  GetWindowRect(combo, &r);
  // The rectangle asked for is 140 pixels high, but that height includes the dropped list.
  EXPECT_LT(r.bottom - r.top, 40);  // closed: only the edit shows
  // The combo is 150 wide (160 - 10), so x = 145 is 5 pixels in from its right edge, on the
  // button.
  platform::screen::Click(combo, POINT{150 - 5, 8}, VK_LBUTTON);
  EXPECT_EQ(TakeTold().back(), Command(20, combo, CBN_DROPDOWN));
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Rows are 16 pixels high, so y = 2 * 16 + 3 = 35 falls 3 pixels inside row 2.
  platform::screen::Click(ListOf(combo), POINT{20, 2 * kRow + 3}, VK_LBUTTON);
  const std::vector<Told> told = TakeTold();
  // Only the last three messages are compared. Their order matters: the selection changes, the
  // choice is accepted, then the list closes.
  const std::vector<Told> tail(told.end() - 3, told.end());
  const std::vector<Told> expected{Command(20, combo, CBN_SELCHANGE), Command(20, combo, CBN_SELENDOK),
                                   Command(20, combo, CBN_CLOSEUP)};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(combo), "Jazz");  // sorted: Blues, Funk, Jazz, Rock
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// As dialog templates write it: the scroll bar is the list's, and the face keeps its button.
TEST_F(ComboBoxTest, ADropDownListWithAScrollBarStyleOpensOnItsButton) {
  const HWND combo = Fill(Make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 21, {10, 10, 160, 150}));
  EXPECT_FALSE(GetWindowLong(combo, GWL_STYLE) & WS_VSCROLL);
  RECT rc;
  GetClientRect(combo, &rc);
  // The full width of 150 remains for the client area, so no scroll bar takes room from the combo
  // itself.
  EXPECT_EQ(rc.right, 150);
  platform::screen::Click(combo, POINT{150 - 5, 8}, VK_LBUTTON);
  EXPECT_EQ(TakeTold().back(), Command(21, combo, CBN_DROPDOWN));
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, KeysOpenMoveAndChoose) {
  // This list is unsorted, so its rows are in the order Fill adds them.
  const HWND combo = Fill(Make("COMBOBOX", "", CBS_DROPDOWN, 21, {10, 10, 160, 150}));
  SetFocus(combo);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(21, combo, CBN_SETFOCUS)});
  platform::screen::PressKey(VK_F4);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(21, combo, CBN_DROPDOWN)});
  // Nothing is selected at first. The first press selects row 0 (Rock) and the second row 1
  // (Jazz), each with its own CBN_SELCHANGE, while the list stays open.
  platform::screen::PressKey(VK_DOWN);
  platform::screen::PressKey(VK_DOWN);
  EXPECT_EQ(TakeTold(), (std::vector<Told>{Command(21, combo, CBN_SELCHANGE), Command(21, combo, CBN_SELCHANGE)}));
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  platform::screen::PressKey(VK_RETURN);
  const std::vector<Told> closed{Command(21, combo, CBN_SELENDOK), Command(21, combo, CBN_CLOSEUP)};
  EXPECT_EQ(TakeTold(), closed);
  EXPECT_EQ(TextOf(combo), "Jazz");
  platform::screen::TypeText("z");
  const std::vector<Told> typed{Command(21, combo, CBN_EDITUPDATE), Command(21, combo, CBN_EDITCHANGE)};
  EXPECT_EQ(TakeTold(), typed);
  EXPECT_EQ(TextOf(combo), "z");  // the typing replaced the selected text
  SetFocus(parent_);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(21, combo, CBN_KILLFOCUS)});
}

TEST_F(ComboBoxTest, ADropDownListMovesItsSelectionWithoutOpening) {
  const HWND combo = Fill(Make("COMBOBOX", "", CBS_DROPDOWNLIST, 22, {10, 10, 160, 150}));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  // Throws away the focus notification, so that the next comparison sees only what the arrow key
  // causes.
  TakeTold();
  // With the list closed, Down still moves the selection, from Rock at 0 to Jazz at 1, and sends
  // neither CBN_DROPDOWN nor CBN_CLOSEUP.
  platform::screen::PressKey(VK_DOWN);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(22, combo, CBN_SELCHANGE)});
  EXPECT_EQ(TextOf(combo), "Jazz");
  // A start of -1 searches from the first item. The exact search ignores case but needs the whole
  // text; CB_SELECTSTRING below accepts a prefix and also selects what it finds.
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("funk")), 3);
  EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Bl")), 2);
  EXPECT_EQ(TextOf(combo), "Blues");
}

TEST_F(ComboBoxTest, ASimpleComboTellsOfADoubleClick) {
  const HWND combo = Fill(Make("COMBOBOX", "", CBS_SIMPLE, 23, {10, 10, 160, 150}));
  // A simple combo shows its list all the time, so nothing has to be opened first. Here y = 19 is
  // in row 1.
  platform::screen::DoubleClick(ListOf(combo), POINT{20, 1 * kRow + 3}, VK_LBUTTON);
  const std::vector<Told> told = TakeTold();
  // Looks anywhere in the log, because the two clicks bring other notifications as well.
  EXPECT_NE(std::find(told.begin(), told.end(), Command(23, combo, CBN_DBLCLK)), told.end());
  EXPECT_EQ(TextOf(combo), "Jazz");
}

TEST_F(ComboBoxTest, Snapshot) {
  Fill(Make("COMBOBOX", "Rock", CBS_DROPDOWN, 1, {10, 10, 160, 150}));
  const HWND list = Fill(Make("COMBOBOX", "", CBS_DROPDOWNLIST, 2, {200, 10, 350, 150}));
  // The selection is set before the list drops, so the picture shows Jazz both in the face and as
  // the marked row.
  SendMessage(list, CB_SETCURSEL, 1, 0);
  SendMessage(list, CB_SHOWDROPDOWN, TRUE, 0);
  Fill(Make("COMBOBOX", "", CBS_SIMPLE, 3, {10, 160, 160, 290}));
  Snapshot(parent_, "comboboxes");
}

}  // namespace
