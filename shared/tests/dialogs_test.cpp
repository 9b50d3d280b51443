// The About box, the auto-backup dialog, and help from a dialog by its button and by F1.
#include "shared_fixture.h"

#include "dialogs.h"
#include "program.h"

#include <win16/keys.h>
#include <win16/screen.h>

namespace {

using namespace shared_test;
namespace screen = platform::screen;

// The edit that holds the minutes and its two arrows: 112 counts up, 122 counts down.
constexpr int IDC_MINUTES = 102, IDC_UP = 112, IDC_DOWN = 122;

Step Escape() {
  return [] { return screen::PressKey(VK_ESCAPE); };
}

// Sets the edit's text in one go instead of by keystrokes. The step keeps only the pointer, so the
// text must outlive the script; callers pass literals.
Step SetMinutes(const char* text) {
  return [text] {
    SetDlgItemText(Dialog(), IDC_MINUTES, text);
    return true;
  };
}

// The default 999 lies outside 0 to 60, so it can only mean that the key is absent.
int BackupSetting() { return static_cast<int>(GetPrivateProfileInt("Backup", "Tivrel", 999, "LINKORA.INI")); }

class DialogsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The minutes are a global that outlives each test, so every test starts again from 15.
    // Passing a null key deletes the whole Backup section, which makes a later 999 proof that
    // nothing was stored.
    nBackupMinutes = 15;
    WritePrivateProfileString("Backup", nullptr, nullptr, "LINKORA.INI");
  }
  // Also takes the hook off when a failed ASSERT left the test early. It runs after tests that
  // installed none or removed it themselves, so removal must tolerate a missing hook.
  void TearDown() override {
    RemoveHelpHook();
    ProgramTest::TearDown();
  }

};

TEST_F(DialogsTest, AboutShowsTheProgramAndVersionAndEndsWithOneOrZero) {
  EXPECT_EQ(RunDialog("ABOUT", ABOUT,
                {Check([] {
                   EXPECT_EQ(TextOf(Dialog()), "About Tivrel");
                   EXPECT_EQ(ItemText(200), "Tivrel");
                   // The trailing blank is the version letter: 2, 10 and ' ' give "2.10 ".
                   EXPECT_EQ(ItemText(210), "2.10 ");
                   EXPECT_TRUE(SavePicture(Dialog(), "about.png"));
                 }),
                 Click(IDOK)}),
            1);
  EXPECT_EQ(RunDialog("ABOUT", ABOUT, {Escape()}), 0);
}

TEST_F(DialogsTest, BackupAcceptsZeroToSixtyAndStoresItUnderTheTitle) {
  struct Case {
    const char* typed;
    int minutes;
  };
  // Surrounding blanks are ignored, and text without a number is accepted as 0 instead of being
  // refused.
  for (const Case& c : {Case{"60", 60}, Case{"0", 0}, Case{" 7 ", 7}, Case{"off", 0}}) {  // not a number: 0
    nBackupMinutes = 15;
    EXPECT_EQ(RunDialog("AutoBackupDial", AUTOBACKUPPROC,
                  {Check([] { EXPECT_EQ(ItemText(IDC_MINUTES), "15"); }), SetMinutes(c.typed), Click(IDOK)}),
              1)
        << c.typed;
    EXPECT_EQ(nBackupMinutes, c.minutes) << c.typed;
    // The section is not cleared between cases, but the expected values 60, 0, 7, 0 each differ
    // from the one before, so a skipped write would show up.
    EXPECT_EQ(BackupSetting(), c.minutes) << c.typed;
  }
}

// A number too long for 16 bits is out of range too, not "not a number" (which would switch
// the backup off).
TEST_F(DialogsTest, BackupRefusesMoreThanSixtyWithItsMessageAndStays) {
  // 61 is the first value past the limit.
  for (const char* typed : {"61", "70000"}) {
    std::string caption, text;
    bool stayed = false;
    EXPECT_EQ(RunDialog("AutoBackupDial", AUTOBACKUPPROC,
                  {SetMinutes(typed), Click(IDOK),
                   [&] {
                     const HWND box = NewestBox();
                     // The box may not be open yet; answering false makes the script try this step
                     // again. The text is read before the click because the box is gone
                     // afterwards.
                     if (!box) return false;
                     caption = TextOf(box);
                     text = TextOf(GetDlgItem(box, 0xFFFF));
                     return ClickItem(box, IDOK);
                   },
                   Check([&] { stayed = IsWindow(Dialog()); }), Click(IDCANCEL)}),
              0)
        << typed;
    EXPECT_TRUE(stayed) << typed;
    EXPECT_EQ(caption, "ERROR in Tivrel");
    EXPECT_EQ(text, "The Backup Interval must be between 0 and 60 minutes.");
    EXPECT_EQ(nBackupMinutes, 15);
    EXPECT_EQ(BackupSetting(), 999);  // not written
  }
}

TEST_F(DialogsTest, BackupArrowsStepAndWrapAtZeroAndSixty) {
  std::vector<std::string> shown;
  // Records the edit's text at this point of the script, so the sequence can be compared as a
  // whole after the dialog has ended.
  auto note = [&] { return Check([&] { shown.push_back(ItemText(IDC_MINUTES)); }); };
  EXPECT_EQ(RunDialog("AutoBackupDial", AUTOBACKUPPROC,
                {SetMinutes("0"), Click(IDC_DOWN), note(), Click(IDC_UP), note(), Click(IDC_UP), note(),
                 SetMinutes("59"), Click(IDC_UP), note(), SetMinutes("x"), Click(IDC_DOWN), note(),
                 Check([] { EXPECT_TRUE(SavePicture(Dialog(), "autobackup.png")); }), Click(IDCANCEL)}),
            0);
  // From 0, down wraps to 60, up wraps back to 0 and up again gives 1. From 59, up reaches 60
  // without wrapping. "x" counts as 0, so down gives 60.
  EXPECT_EQ(shown, (std::vector<std::string>{"60", "0", "1", "60", "60"}));
  // The arrows change only the edit; Cancel drops the result.
  EXPECT_EQ(nBackupMinutes, 15);
}

TEST_F(DialogsTest, HelpOpensTheKeywordForTheFrameAndTheDialogStays) {
  struct Case {
    LPCSTR szTemplate;
    DLGPROC proc;
    const char* keyword;
  };
  for (const Case& c : {Case{"ABOUT", ABOUT, "about"}, Case{"AutoBackupDial", AUTOBACKUPPROC, "auto backup"}}) {
    // Puts a different request on record first, so a request left by the previous case cannot pass
    // for this one.
    WinHelp(0, "Other.HLP", HELP_INDEX, 0);
    bool stayed = false;
    EXPECT_EQ(RunDialog(c.szTemplate, c.proc,
                  {Click(IDHELP), Check([&] { stayed = IsWindow(Dialog()); }), Escape()}),
              0);
    EXPECT_TRUE(stayed) << c.keyword;
    const auto request = platform::help::LastHelpRequest();
    EXPECT_EQ(request.command, HELP_KEY);
    EXPECT_EQ(request.file, "Tivrel.HLP");
    EXPECT_EQ(request.keyword, c.keyword);
  }
}

TEST_F(DialogsTest, F1InADialogBecomesItsHelpThroughTheHook) {
  ASSERT_NE(InstallHelpHook("TivrelHelpHookMsg"), 0u);
  // Registering the same name again yields the same number, which ties the hook's message to the
  // name passed in.
  EXPECT_EQ(wHelpMessage, RegisterWindowMessage("TivrelHelpHookMsg"));
  WinHelp(0, "Other.HLP", HELP_INDEX, 0);
  EXPECT_EQ(RunDialog("AutoBackupDial", AUTOBACKUPPROC,
                {[] { return screen::PressKey(VK_F1); },  // the focus is in the edit, a child
                 Check([] { EXPECT_EQ(platform::help::LastHelpRequest().keyword, "auto backup"); }),
                 Click(IDCANCEL)}),
            0);
  RemoveHelpHook();
  EXPECT_EQ(wHelpMessage, 0u);
}

TEST_F(DialogsTest, TheHookPostsToTheTopLevelWindowAndPassesOtherMessagesOn) {
  ASSERT_NE(InstallHelpHook("TivrelHelpHookMsg"), 0u);
  // Two levels below the frame, so the hook has to climb past the direct parent to find the
  // top-level window.
  const HWND child = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hFrameWnd, 5, 0, nullptr);
  const HWND grandchild = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child, 6, 0, nullptr);
  Pump();
  MSG f1{grandchild, WM_KEYDOWN, VK_F1, 0, 0, {}};
  MSG f2{grandchild, WM_KEYDOWN, VK_F2, 0, 0, {}};
  // 0 lets the message continue to the dialog; 1 means the hook has consumed it. Only F1 in a
  // dialog's loop with a real MSG may give 1.
  EXPECT_EQ(HELPMESSAGEFILTERHOOK(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&f2)), 0);
  EXPECT_EQ(HELPMESSAGEFILTERHOOK(1, 0, reinterpret_cast<LPARAM>(&f1)), 0);  // not a dialog's loop
  EXPECT_EQ(HELPMESSAGEFILTERHOOK(MSGF_DIALOGBOX, 0, 0), 0);
  EXPECT_EQ(HELPMESSAGEFILTERHOOK(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&f1)), 1);
  MSG posted{};
  ASSERT_TRUE(PeekMessage(&posted, 0, wHelpMessage, wHelpMessage, PM_REMOVE));
  EXPECT_EQ(posted.hwnd, hFrameWnd);
  EXPECT_EQ(posted.wParam, static_cast<WPARAM>(MSGF_DIALOGBOX));
  // A second look finds nothing, so the F1 call posted once and the three refused calls posted
  // nothing.
  EXPECT_FALSE(PeekMessage(&posted, 0, wHelpMessage, wHelpMessage, PM_REMOVE));
}

}  // namespace
