// Edits: typing, the selection by keys and mouse, the clipboard, the line messages.
#include "control_test_support.h"

namespace {

using control_test::Command;
using control_test::ControlTest;
using control_test::TextOf;
using control_test::Told;
using EditTest = ControlTest;

LPARAM Sel(WORD start, WORD end) { return MAKELONG(start, end); }

TEST_F(EditTest, TypingChangesTheTextAndTellsTheParent) {
  const HWND edit = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 100, {10, 10, 150, 30});
  SetFocus(edit);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(100, edit, EN_SETFOCUS)});
  platform::screen::TypeText("Ab");
  const std::vector<Told> expected{Command(100, edit, EN_UPDATE), Command(100, edit, EN_CHANGE),
                                   Command(100, edit, EN_UPDATE), Command(100, edit, EN_CHANGE)};
  EXPECT_EQ(TakeTold(), expected);
  EXPECT_EQ(TextOf(edit), "Ab");
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  platform::screen::PressKey(VK_BACK);
  Pump();
  EXPECT_EQ(TextOf(edit), "A");
  SetFocus(parent_);
  EXPECT_EQ(TakeTold().back(), Command(100, edit, EN_KILLFOCUS));
}

TEST_F(EditTest, TheLimitStopsTypingAndSaysSo) {
  const HWND edit = Make("EDIT", "", WS_BORDER, 101, {10, 10, 150, 30});
  SendMessage(edit, EM_LIMITTEXT, 3, 0);
  SetFocus(edit);
  TakeTold();
  platform::screen::TypeText("abcd");
  EXPECT_EQ(TakeTold().back(), Command(101, edit, EN_MAXTEXT));
  EXPECT_EQ(TextOf(edit), "abc");
}

TEST_F(EditTest, ShiftArrowsAndTheMouseSelect) {
  const HWND edit = Make("EDIT", "Hello world", WS_BORDER, 102, {10, 10, 200, 30});
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, Sel(5, 5));
  platform::screen::KeyDown(VK_SHIFT);
  platform::screen::PressKey(VK_RIGHT);
  platform::screen::PressKey(VK_RIGHT);
  platform::screen::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(5, 7));
  platform::screen::PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(0, 0));
  // Dragging from the left edge to the far right selects everything.
  platform::screen::Drag(edit, POINT{2, 8}, POINT{185, 8}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(0, 11));
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 0xFFFF));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(0, 11));
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
  const HWND edit = Make("EDIT", "one two", WS_BORDER, 103, {10, 10, 200, 30});
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 4));
  platform::screen::KeyDown(VK_CONTROL);
  platform::screen::PressKey('X');
  platform::screen::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(TextOf(edit), "two");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  SendMessage(edit, EM_SETSEL, 0, Sel(3, 3));
  platform::screen::KeyDown(VK_SHIFT);
  platform::screen::PressKey(VK_INSERT);
  platform::screen::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(TextOf(edit), "twoone ");
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 3));
  SendMessage(edit, WM_COPY, 0, 0);
  SendMessage(edit, EM_SETSEL, 0, Sel(7, 7));
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "twoone two");
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 3));
  SendMessage(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(edit), "one two");

  // A read-only edit copies but neither cuts nor takes a paste; a password edit gives nothing away.
  const HWND readOnly = Make("EDIT", "fixed", WS_BORDER | ES_READONLY, 104, {10, 40, 200, 60});
  SendMessage(readOnly, EM_SETSEL, 0, Sel(0, 5));
  SendMessage(readOnly, WM_CUT, 0, 0);
  SendMessage(readOnly, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(readOnly), "fixed");
  SendMessage(readOnly, WM_COPY, 0, 0);
  const HWND password = Make("EDIT", "secret", WS_BORDER | ES_PASSWORD, 105, {10, 70, 200, 90});
  SendMessage(password, EM_SETSEL, 0, Sel(0, 6));
  SendMessage(password, WM_COPY, 0, 0);
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 7));
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "fixed");
}

TEST_F(EditTest, AMultiLineEditAnswersByLine) {
  const HWND edit = Make("EDIT", "first\r\nsecond line\r\n", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 106,
                         {10, 10, 200, 100});
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 5, 0), -1);
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 8, 0), 11);
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 8, 0), 1);
  char buffer[16] = {};
  const WORD size = 6;
  std::memcpy(buffer, &size, sizeof size);
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_EQ(std::string(buffer, 6), "second");
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, Sel(2, 2));
  platform::screen::PressKey(VK_DOWN);
  platform::screen::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(TextOf(edit), "first\r\nse\r\ncond line\r\n");
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("X"));
  EXPECT_EQ(TextOf(edit), "first\r\nse\r\nXcond line\r\n");
}

TEST_F(EditTest, Snapshot) {
  const HWND edit = Make("EDIT", "Selected text", WS_BORDER | ES_AUTOHSCROLL, 1, {10, 10, 200, 30});
  Make("EDIT", "secret", WS_BORDER | ES_PASSWORD, 2, {10, 40, 200, 60});
  Make("EDIT", "Line one\r\nLine two\r\nLine three", WS_BORDER | ES_MULTILINE, 3, {10, 70, 200, 130});
  Make("EDIT", "Disabled", WS_BORDER | WS_DISABLED, 4, {10, 140, 200, 160});
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 8));
  Snapshot(parent_, "edits");
}

}  // namespace
