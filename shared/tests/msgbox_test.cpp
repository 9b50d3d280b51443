// The message boxes by string id: caption, icon, buttons, owner and answer.
#include "shared_fixture.h"

#include "dialogs.h"
#include "msgbox.h"
#include "program.h"

#include <win16/keys.h>
#include <win16/screen.h>

namespace {

using namespace shared_test;

// What a box looked like while it was open; the script fills it in, since the box no longer exists
// once the call returns.
struct Seen {
  std::string caption;
  std::string text;
  UINT type = 0;
  HWND owner = 0;
  bool frameDisabled = false;
};

// Opens the box with `show`, notes what it shows and presses `button` in it.
Seen ShowAndPress(const std::function<void()>& show, int button) {
  Seen seen;
  StartScript({[] { return NewestBox() != 0; },
               [&seen, button] {
                 const HWND box = NewestBox();
                 seen.caption = TextOf(box);
                 seen.text = TextOf(GetDlgItem(box, 0xFFFF));
                 seen.type = platform::dialog::MessageBoxType(box);
                 seen.owner = GetWindow(box, GW_OWNER);
                 seen.frameDisabled = !IsWindowEnabled(hFrameWnd);
                 return ClickItem(box, button);
               }});
  show();
  return seen;
}

using MessageBoxTest = ProgramTest;

TEST_F(MessageBoxTest, EachBoxShowsItsStringCaptionIconAndButtonsOverTheFrame) {
  int errorAnswer = 0;
  // Both start as the opposite of the expected answer, so a box that returned nothing useful would
  // fail the checks below.
  BOOL yes = FALSE, no = TRUE;
  struct Case {
    const char* name;
    std::function<void()> show;
    int button;
    const char* caption;
    const char* text;
    UINT type;
  };
  // The lambdas that keep an answer write to the locals above, which are checked after the loop.
  const Case cases[] = {
      {"WarningBox", [] { WarningBox(IDS_TESTQUESTION); }, IDOK, "Tivrel", "Replace the song?",
       MB_OK | MB_ICONEXCLAMATION},
      {"ErrorBox", [&] { errorAnswer = ErrorBox(IDS_BADBACKUP); }, IDOK, "ERROR in Tivrel",
       "The Backup Interval must be between 0 and 60 minutes.", MB_OK | MB_ICONSTOP},
      {"QuestionBox Yes", [&] { yes = QuestionBox(IDS_TESTQUESTION); }, IDYES, "Tivrel", "Replace the song?",
       MB_YESNO | MB_ICONQUESTION},
      {"QuestionBox No", [&] { no = QuestionBox(IDS_TESTQUESTION); }, IDNO, "Tivrel", "Replace the song?",
       MB_YESNO | MB_ICONQUESTION},
      {"NotImplemented", [] { NotImplemented(); }, IDOK, "Tivrel", "This Command is Not Implemented!",
       MB_OK | MB_ICONEXCLAMATION},
  };
  for (const Case& c : cases) {
    const Seen seen = ShowAndPress(c.show, c.button);
    EXPECT_EQ(seen.caption, c.caption) << c.name;
    EXPECT_EQ(seen.text, c.text) << c.name;
    EXPECT_EQ(seen.type, c.type) << c.name;
    EXPECT_EQ(seen.owner, hFrameWnd) << c.name;
    // The frame must be disabled while the box is up and enabled again once it has closed,
    // otherwise the user would be locked out of the program.
    EXPECT_TRUE(seen.frameDisabled) << c.name;
    EXPECT_TRUE(IsWindowEnabled(hFrameWnd)) << c.name;
  }
  EXPECT_EQ(errorAnswer, IDOK);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
}

TEST_F(MessageBoxTest, AMissingStringShowsAnEmptyBoxAndALongOneIsCutAt199Characters) {
  // No string has the id 4000; the box still opens, with empty text, and can be answered.
  EXPECT_EQ(ShowAndPress([] { WarningBox(4000); }, IDOK).text, "");
  EXPECT_EQ(ShowAndPress([] { WarningBox(IDS_LONGTEXT); }, IDOK).text, std::string(199, 'x'));
}

}  // namespace
