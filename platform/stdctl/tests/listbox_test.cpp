// List boxes: selections by mouse and keys, sorting, searching, owner drawing, the directory.
#include "control_test_support.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using control_test::Command;
using control_test::ControlTest;
using control_test::Told;
using ListBoxTest = ControlTest;

constexpr int kRow = 16;  // the system font's line

// Passes the pointer itself, so the string must live until SendMessage returns.
LPARAM Text(const char* s) { return reinterpret_cast<LPARAM>(s); }

std::string ItemText(HWND list, int i) {
  char buffer[256] = {};
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) items.push_back(ItemText(list, i));
  return items;
}

// Reads at most 64 indexes. A negative result such as LB_ERR is raised to 0 and gives an empty
// vector.
std::vector<int> Selected(HWND list) {
  int items[64];
  const auto n = SendMessage(list, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(items));
  return std::vector<int>(items, items + std::max<LRESULT>(n, 0));
}

// Numbers start at 10, so with up to 20 items each has two digits and the texts "Item 10" to "Item
// 29" are of equal length.
HWND Filled(ListBoxTest& t, HWND list, int count) {
  for (int i = 0; i < count; ++i) SendMessage(list, LB_ADDSTRING, 0, Text(("Item " + std::to_string(10 + i)).c_str()));
  (void)t;
  return list;
}

TEST_F(ListBoxTest, SortedItemsGoInOrderAndAreFoundByPrefix) {
  const HWND list = Make("LISTBOX", "", LBS_SORT | WS_BORDER, 10, {10, 10, 150, 100});
  for (const char* s : {"Pan", "bank", "Volume", "Expression", "Balance"}) SendMessage(list, LB_ADDSTRING, 0, Text(s));
  // The order ignores case: "bank" stands between "Balance" and "Expression" although it is in
  // small letters.
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Balance", "bank", "Expression", "Pan", "Volume"}));
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 1, Text("Zero")), 1);  // inserting keeps the place given
  // The search starts after the index given. From -1 it finds "Balance" at 0; from 0 it goes on to
  // "bank", now at 2 because "Zero" was inserted at 1.
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), Text("BA")), 0);
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 0, Text("ba")), 2);
  EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("pan")), 4);
  // An exact search refuses a mere prefix, so "pa" does not find "Pan".
  EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("pa")), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), Text("vol")), 5);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 5);
  SendMessage(list, LB_SETITEMDATA, 3, 0x12345678);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), 0x12345678);
  // Item 3 is "Expression", 10 characters without the terminating zero.
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), 10);
  // Deleting returns the number of items left, 5 of the 6.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 5);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4);  // the selection moves with its item
  // The valid indexes are now 0 to 4, so asking for 9 fails and nothing is written to the literal.
  EXPECT_EQ(SendMessage(list, LB_GETTEXT, 9, Text("")), LB_ERR);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, ASingleSelectionFollowsClicksAndKeysAndNotifies) {
  // The height is five rows of 16 plus one pixel of border above and below, so exactly five items
  // show.
  const HWND list = Filled(*this, Make("LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 11, {10, 10, 150, 10 + 5 * kRow + 2}), 20);
  platform::screen::Click(list, POINT{10, 2 * kRow + 3}, VK_LBUTTON);
  // The click first brings the focus to the list, hence LBN_SETFOCUS ahead of the selection
  // change.
  const std::vector<Told> clicked{Command(11, list, LBN_SETFOCUS), Command(11, list, LBN_SELCHANGE)};
  EXPECT_EQ(TakeTold(), clicked);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  platform::screen::DoubleClick(list, POINT{10, 2 * kRow + 3}, VK_LBUTTON);
  const std::vector<Told> doubled = TakeTold();
  EXPECT_NE(std::find(doubled.begin(), doubled.end(), Command(11, list, LBN_DBLCLK)), doubled.end());

  // Each row starts from the state the one before it left, beginning with item 2 selected. Page
  // Down moves by four, one less than the rows showing, from 3 to 7 and with 3 at the top. End
  // puts 19 in the last row, so the top is 20 - 5 = 15, and Up to 18 needs no scrolling.
  const struct {
    UINT key;
    LRESULT selected;
    LRESULT top;
  } keys[] = {{VK_DOWN, 3, 0}, {VK_NEXT, 7, 3}, {VK_END, 19, 15}, {VK_UP, 18, 15}, {VK_HOME, 0, 0}};
  for (const auto& k : keys) {
    platform::screen::PressKey(k.key);
    EXPECT_EQ(TakeTold(), std::vector<Told>{Command(11, list, LBN_SELCHANGE)}) << k.key;
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), k.selected) << k.key;
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), k.top) << k.key;
  }
  platform::screen::TypeText("I");  // the next item starting with the letter
  Pump();
  // All the items start with "I", and the search begins after the selected item 0, so it stops at
  // 1.
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  int min = 0, max = 0;
  GetScrollRange(list, SB_VERT, &min, &max);
  // The range ends at the highest top index, 20 items less 5 visible.
  EXPECT_EQ(max, 15);
  // A page is four rows here too, so the last row visible before becomes the first one after.
  SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
}

TEST_F(ListBoxTest, MultipleSelectionTogglesEachClickedItem) {
  const HWND list = Filled(*this, Make("LISTBOX", "", LBS_MULTIPLESEL | WS_BORDER, 12, {10, 10, 150, 200}), 6);
  // Row 3 is clicked twice and ends up unselected again, which leaves 1 and 4.
  for (int row : {1, 3, 4, 3}) platform::screen::Click(list, POINT{10, row * kRow + 3}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 4}));
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, LB_GETSEL, 4, 0), 1);
  // An index of -1 applies the change to all six items.
  SendMessage(list, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 6);
  // LB_SETCURSEL belongs to single-selection lists and fails on this one.
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, ExtendedSelectionReachesWithShiftAndTogglesWithCtrl) {
  const HWND list = Filled(*this, Make("LISTBOX", "", LBS_EXTENDEDSEL | WS_BORDER, 13, {10, 10, 150, 200}), 8);
  // A plain click selects row 1 and makes it the anchor, from which the click with Shift reaches
  // to row 4.
  platform::screen::Click(list, POINT{10, 1 * kRow + 3}, VK_LBUTTON);
  platform::screen::KeyDown(VK_SHIFT);
  platform::screen::Click(list, POINT{10, 4 * kRow + 3}, VK_LBUTTON);
  platform::screen::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3, 4}));
  platform::screen::KeyDown(VK_CONTROL);
  // Ctrl turns row 2 off and row 6 on without touching the others. Row 6, clicked last, is the new
  // anchor.
  platform::screen::Click(list, POINT{10, 2 * kRow + 3}, VK_LBUTTON);
  platform::screen::Click(list, POINT{10, 6 * kRow + 3}, VK_LBUTTON);
  platform::screen::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 3, 4, 6}));
  platform::screen::KeyDown(VK_SHIFT);
  // Extending with Shift replaces the earlier selection: rows 1, 3 and 4 go, and only the range
  // from 6 to 7 stays.
  platform::screen::PressKey(VK_DOWN);
  platform::screen::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selected(list), (std::vector<int>{6, 7}));  // from the anchor to the caret
  platform::screen::Click(list, POINT{10, 0 * kRow + 3}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
}

TEST_F(ListBoxTest, AnOwnerDrawnListAsksForTheHeightAndDrawsEachItemWithItsData) {
  std::vector<DRAWITEMSTRUCT> drawn;
  // The hooks are set before the list is made, because a list with fixed-height owner drawing asks
  // for its item height while it is being created.
  control_test::OnMeasureItem() = [](MEASUREITEMSTRUCT& m) { m.itemHeight = 24; };
  control_test::OnDrawItem() = [&](const DRAWITEMSTRUCT& d) { drawn.push_back(d); };
  const HWND list = Make("LISTBOX", "", LBS_OWNERDRAWFIXED | WS_BORDER, 14, {10, 10, 150, 200});
  // Without LBS_HASSTRINGS the value passed is not read as text but kept as the item's data, which
  // comes back in itemData and from LB_GETITEMDATA.
  SendMessage(list, LB_ADDSTRING, 0, 0xAB);
  SendMessage(list, LB_ADDSTRING, 0, 0xCD);
  SendMessage(list, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 24);
  ASSERT_FALSE(drawn.empty());
  const DRAWITEMSTRUCT& last = drawn.back();
  EXPECT_EQ(last.CtlType, ODT_LISTBOX);
  EXPECT_EQ(last.itemID, 1);
  EXPECT_EQ(last.itemData, 0xCD);
  EXPECT_TRUE(last.itemState & ODS_SELECTED);
  // The second item starts one measured height down, 1 * 24.
  EXPECT_EQ(last.rcItem.top, 24);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 0xAB);
}

TEST_F(ListBoxTest, TheDirectoryListingShowsMatchingFilesThenBracketedDirectories) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lk_lbdir_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "SONGS");
  for (const char* name : {"DEMO.SNG", "beat.sng", "README.TXT"}) std::ofstream(dir / name) << "x";
  const HWND list = Make("LISTBOX", "", LBS_SORT | WS_BORDER, 15, {10, 10, 150, 200});
  const std::string pattern = dir.string() + "/*.SNG";
  EXPECT_GE(SendMessage(list, LB_DIR, DDL_DIRECTORY, Text(pattern.c_str())), 0);
  // The pattern filters the files, ignoring case, so "beat.sng" matches "*.SNG" and "README.TXT"
  // does not. Directories are listed whatever their names, and in this sorted list their brackets
  // put them ahead of the files.
  EXPECT_EQ(Items(list), (std::vector<std::string>{"[..]", "[SONGS]", "beat.sng", "DEMO.SNG"}));
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // Without DDL_DIRECTORY the same place gives files only, even with a pattern that matches
  // everything.
  SendMessage(list, LB_DIR, DDL_READWRITE, Text((dir.string() + "/*.*").c_str()));
  EXPECT_EQ(Items(list), (std::vector<std::string>{"beat.sng", "DEMO.SNG", "README.TXT"}));
  EXPECT_EQ(SendMessage(list, LB_DIR, 0, Text("/no/such/place/*.*")), LB_ERR);
  std::filesystem::remove_all(dir);
}

TEST_F(ListBoxTest, Snapshot) {
  const HWND list = Filled(*this, Make("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 1, {10, 10, 150, 120}), 12);
  SendMessage(list, LB_SETCURSEL, 2, 0);
  const HWND tabs = Make("LISTBOX", "", WS_BORDER | LBS_USETABSTOPS | LBS_EXTENDEDSEL, 2, {170, 10, 380, 120});
  const int stops[] = {40, 80};
  SendMessage(tabs, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  for (const char* row : {"1\tPiano\tCh 1", "2\tStrings\tCh 2", "10\tDrums\tCh 10"}) SendMessage(tabs, LB_ADDSTRING, 0, Text(row));
  // Selects row 1, "Strings", so the picture shows a marked row whose text is spread over the tab
  // stops.
  SendMessage(tabs, LB_SETSEL, TRUE, 1);
  // Twenty items are more than one column of this height can hold, so they run on into further
  // columns, each 90 pixels wide.
  const HWND columns = Filled(*this, Make("LISTBOX", "", WS_BORDER | LBS_MULTICOLUMN | WS_HSCROLL, 3, {10, 140, 380, 240}), 20);
  SendMessage(columns, LB_SETCOLUMNWIDTH, 90, 0);
  SetFocus(list);
  Snapshot(parent_, "listboxes");
}

}  // namespace
