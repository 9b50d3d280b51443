// Edits: typing, the selection by keys and mouse, the clipboard, the line messages.
#include "control_test_support.h"

#include <algorithm>

namespace {

using control_test::Command;
using control_test::ControlTest;
using control_test::TextOf;
using control_test::Told;
using EditTest = ControlTest;

// Packs a range as EM_SETSEL takes it in lParam and EM_GETSEL returns it: start in the low word,
// end in the high word. Equal values mean a caret with nothing selected.
LPARAM Sel(WORD start, WORD end) { return MAKELONG(start, end); }

TEST_F(EditTest, TypingChangesTheTextAndTellsTheParent) {
  const HWND edit = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 100, {10, 10, 150, 30});
  SetFocus(edit);
  EXPECT_EQ(TakeTold(), std::vector<Told>{Command(100, edit, EN_SETFOCUS)});
  platform::screen::TypeText("Ab");
  // Each character typed brings its own EN_UPDATE and EN_CHANGE pair, so two characters make four
  // messages.
  const std::vector<Told> expected{Command(100, edit, EN_UPDATE), Command(100, edit, EN_CHANGE),
                                   Command(100, edit, EN_UPDATE), Command(100, edit, EN_CHANGE)};
  EXPECT_EQ(TakeTold(), expected);
  EXPECT_EQ(TextOf(edit), "Ab");
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  platform::screen::PressKey(VK_BACK);
  // The key press only queues input; it has to be dispatched before the text is read.
  Pump();
  EXPECT_EQ(TextOf(edit), "A");
  SetFocus(parent_);
  // Only the last message is compared, since the notifications from the backspace are still in the
  // log.
  EXPECT_EQ(TakeTold().back(), Command(100, edit, EN_KILLFOCUS));
}

TEST_F(EditTest, TheLimitStopsTypingAndSaysSo) {
  const HWND edit = Make("EDIT", "", WS_BORDER, 101, {10, 10, 150, 30});
  SendMessage(edit, EM_LIMITTEXT, 3, 0);
  SetFocus(edit);
  TakeTold();
  // The limit is 3, so "d" is refused and the refusal is the last thing the parent hears.
  platform::screen::TypeText("abcd");
  EXPECT_EQ(TakeTold().back(), Command(101, edit, EN_MAXTEXT));
  EXPECT_EQ(TextOf(edit), "abc");
}

TEST_F(EditTest, ShiftArrowsAndTheMouseSelect) {
  const HWND edit = Make("EDIT", "Hello world", WS_BORDER, 102, {10, 10, 200, 30});
  SetFocus(edit);
  // Puts the caret at 5, which becomes the fixed end of the selection that the two shifted arrows
  // stretch to 7.
  SendMessage(edit, EM_SETSEL, 0, Sel(5, 5));
  platform::screen::KeyDown(VK_SHIFT);
  platform::screen::PressKey(VK_RIGHT);
  platform::screen::PressKey(VK_RIGHT);
  platform::screen::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(5, 7));
  // Shift is up again, so Home drops the selection and leaves the caret at 0.
  platform::screen::PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(0, 0));
  // Dragging from the left edge to the far right selects everything.
  platform::screen::Drag(edit, POINT{2, 8}, POINT{185, 8}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(0, 11));
  // An end beyond the text is cut to its length, here 11, so 0 to 0xFFFF selects everything.
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 0xFFFF));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(0, 11));
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
  const HWND edit = Make("EDIT", "one two", WS_BORDER, 103, {10, 10, 200, 30});
  SetFocus(edit);
  // Offsets 0 to 4 take in "one" and the space after it. That is why the cut leaves "two" and the
  // paste at offset 3 gives "twoone " with a space at its end.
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
  // Offset 7 is the end of "twoone ", so the copied "two" is appended there.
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
  // Puts "fixed" on the clipboard, and the password edit's copy must leave it there. The last
  // paste replaces all seven characters of the first edit and shows which text survived.
  SendMessage(readOnly, WM_COPY, 0, 0);
  const HWND password = Make("EDIT", "secret", WS_BORDER | ES_PASSWORD, 105, {10, 70, 200, 90});
  SendMessage(password, EM_SETSEL, 0, Sel(0, 6));
  SendMessage(password, WM_COPY, 0, 0);
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 7));
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "fixed");
}

TEST_F(EditTest, AMultiLineEditAnswersByLine) {
  const HWND edit = Make("EDIT", "seven\r\nsecond line\r\n", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 106,
                         {10, 10, 200, 100});
  // The break at the end of the text opens an empty third line.
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 5, 0), -1);
  // EM_LINELENGTH takes a character offset and not a line number: 8 lies within "second line",
  // which is 11 long.
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 8, 0), 11);
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 8, 0), 1);
  char buffer[16] = {};
  // EM_GETLINE reads the room available from the first word of the buffer, so it must be stored
  // before the call. With room for 6, only "second" of the line is copied.
  const WORD size = 6;
  std::memcpy(buffer, &size, sizeof size);
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_EQ(std::string(buffer, 6), "second");
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, Sel(2, 2));
  // Both lines begin with "se", so the caret goes from offset 2 straight down to offset 9, after
  // the "se" of "second". Enter then splits that line there.
  platform::screen::PressKey(VK_DOWN);
  platform::screen::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(TextOf(edit), "seven\r\nse\r\ncond line\r\n");
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  // With nothing selected, the replacement is an insertion at the caret, which Enter left at the
  // start of "cond line".
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("X"));
  EXPECT_EQ(TextOf(edit), "seven\r\nse\r\nXcond line\r\n");
}

// What the edit says its visual lines are.
std::vector<std::string> VisualLines(HWND edit) {
  // Also checks that the line messages agree: each start offset must map back to its line, and the
  // length copied must equal the length reported.
  std::vector<std::string> lines;
  const auto count = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<WPARAM>(SendMessage(edit, EM_LINEINDEX, i, 0));
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, index, 0), i);
    char buffer[256] = {};
    const WORD size = sizeof buffer;
    // The size has to be written again for each line, as the buffer is new on every pass.
    std::memcpy(buffer, &size, sizeof size);
    const auto copied = SendMessage(edit, EM_GETLINE, i, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(copied, SendMessage(edit, EM_LINELENGTH, index, 0));
    lines.emplace_back(buffer, static_cast<std::size_t>(copied));
  }
  return lines;
}

// Adds nothing between the lines, so a result equal to the edit's text shows that wrapping neither
// lost nor repeated a character.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// Contains no CR LF, so every break an edit shows in it comes from wrapping.
constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog and keeps on running far away";

TEST_F(EditTest, AMultiLineEditWrapsTypedTextAtWords) {
  const HWND edit = Make("EDIT", "", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 107, {10, 10, 130, 50});
  SetFocus(edit);
  platform::screen::TypeText(kSentence);
  Pump();
  // The breaks are soft: the text is as typed, and the lines hold all of it, each ending at a word.
  EXPECT_EQ(TextOf(edit), kSentence);
  const std::vector<std::string> lines = VisualLines(edit);
  // The steps below need a line above the last one and enough lines to scroll.
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(Joined(lines), kSentence);
  // The last line is left out because it ends with the sentence, not at a space.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].back(), ' ') << lines[i];
  // The caret is on the last line, kept in view.
  const auto last = static_cast<int>(lines.size()) - 1;
  // An offset of -1 asks for the line that holds the caret.
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), last);
  EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  Snapshot(parent_, "edit-wrapped");

  // Home and Up move by visual line; End stops before the space that ends a wrapped line.
  platform::screen::PressKey(VK_HOME);
  Pump();
  const auto lastStart = static_cast<WORD>(SendMessage(edit, EM_LINEINDEX, last, 0));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(lastStart, lastStart));
  platform::screen::PressKey(VK_UP);
  platform::screen::PressKey(VK_END);
  Pump();
  // Offset lastStart already belongs to the last line. The space that ends the line above is at
  // lastStart - 1, and the caret stops in front of it.
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), Sel(lastStart - 1, lastStart - 1));
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), last - 1);

  // A wider window takes fewer lines; a word wider than the line breaks inside it.
  MoveWindow(edit, 10, 10, 400, 40, TRUE);
  EXPECT_LT(VisualLines(edit).size(), lines.size());
  MoveWindow(edit, 10, 10, 30, 40, TRUE);
  const std::vector<std::string> narrow = VisualLines(edit);
  EXPECT_EQ(Joined(narrow), kSentence);
  // The last line is skipped because it ends without a space in any case and would make the check
  // pass by itself.
  EXPECT_TRUE(std::any_of(narrow.begin(), narrow.end() - 1, [](const std::string& l) { return l.back() != ' '; }));
}

TEST_F(EditTest, AutoHorizontalScrollKeepsOneLine) {
  // With ES_AUTOHSCROLL a multi-line edit breaks only at CR LF, so the sentence stays whole
  // although it is far wider than the 120 pixel window.
  const HWND edit = Make("EDIT", kSentence, WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, 108, {10, 10, 130, 50});
  EXPECT_EQ(VisualLines(edit), std::vector<std::string>{kSentence});
}

TEST_F(EditTest, Snapshot) {
  const HWND edit = Make("EDIT", "Selected text", WS_BORDER | ES_AUTOHSCROLL, 1, {10, 10, 200, 30});
  Make("EDIT", "secret", WS_BORDER | ES_PASSWORD, 2, {10, 40, 200, 60});
  Make("EDIT", "Line one\r\nLine two\r\nLine three", WS_BORDER | ES_MULTILINE, 3, {10, 70, 200, 130});
  Make("EDIT", "Disabled", WS_BORDER | WS_DISABLED, 4, {10, 140, 200, 160});
  SetFocus(edit);
  // Selects the first word, "Selected", so the picture shows marked and unmarked text side by
  // side.
  SendMessage(edit, EM_SETSEL, 0, Sel(0, 8));
  Snapshot(parent_, "edits");
}

}  // namespace
