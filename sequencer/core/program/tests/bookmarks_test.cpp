// The bookmark list and its edit dialog: the order of the records, the block that holds them,
// the lines shown and the Go command.
#include "options_fixture.h"

#include <win16/kernel.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace options_test;

constexpr int IDC_LIST = 200, IDC_ADD = 110, IDC_REMOVE = 111, IDC_CLEAR = 113, IDC_EDIT = 114, IDC_GOTO = 115;

// Waits for the edit dialog, fills it in and presses OK.
Step FillEdit(const char* szName, std::vector<const char*> asPosition) {
  // The step returns false until the edit dialog exists, and RunStep then tries it again on the
  // next timer tick. OK is posted, not sent, so that the step has returned before the dialog acts
  // on it.
  return [szName, asPosition] {
    const HWND hEdit = DialogNamed("Edit Bookmark");
    if (!hEdit) return false;
    SetDlgItemText(hEdit, 100, szName);
    // Controls 104, 105 and 106 take measure, beat and tick in that order, so the vector must hold
    // at least three strings.
    for (int i = 0; i < 3; ++i) SetDlgItemText(hEdit, 104 + i, asPosition[static_cast<std::size_t>(i)]);
    PostMessage(hEdit, WM_COMMAND, IDOK, 0);
    return true;
  };
}

Step Select(int nLine) {
  // Dialog() is called when the step runs, because no dialog exists yet while the list of steps is
  // built.
  return Do([nLine] { SendDlgItemMessage(Dialog(), IDC_LIST, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0); });
}

std::vector<std::string> Lines(HWND hDlg) {
  std::vector<std::string> asLines;
  const int nCount = static_cast<int>(SendDlgItemMessage(hDlg, IDC_LIST, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < nCount; ++i) {
    char szLine[64] = "";
    SendDlgItemMessage(hDlg, IDC_LIST, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szLine));
    asLines.push_back(szLine);
  }
  return asLines;
}

std::string Line(const char* szName, const char* szPosition) {
  std::string sLine = szName;
  // Pads to 20 but never cuts: "Intro" gets 15 spaces before the tab, while a longer name stays
  // whole.
  sLine.resize(std::max<std::size_t>(sLine.size(), 20), ' ');
  return sLine + "\t" + szPosition;
}

// Needs a block with more than n records. Each evaluated call locks the block once more and leaves
// the unlocking to the test.
const BOOKMARK& Mark(int n) { return static_cast<const BOOKMARK*>(GlobalLock(stSongHdr.hBookmarks))[n]; }

class BookmarksTest : public OptionsTest {
 protected:
  void TearDown() override {
    // The song header is global, so the handle and the count are cleared with the block; otherwise
    // the next test would start with a freed handle.
    if (stSongHdr.hBookmarks) GlobalFree(stSongHdr.hBookmarks);
    stSongHdr.hBookmarks = 0;
    stSongHdr.wBookmarks = 0;
    OptionsTest::TearDown();
  }
};

TEST_F(BookmarksTest, EqualTimesKeepTheOrderTheyWereEnteredInAndAnEditGoesBehind) {
  std::vector<std::string> asAdded, asEdited;
  EXPECT_EQ(RunDialog("BookmarkDial", BOOKMARKDLGPROC,
                      {Press(IDC_ADD), FillEdit("Verse", {"2", "1", "0"}), Press(IDC_ADD), FillEdit("Chorus", {"2", "1", "0"}),
                       Press(IDC_ADD), FillEdit("Intro", {"1", "1", "0"}), Do([&] { asAdded = Lines(Dialog()); }),
                       Select(1), Press(IDC_EDIT), FillEdit("Verse 1", {"2", "1", "0"}),
                       Do([&] { asEdited = Lines(Dialog()); }), Press(IDOK)}),
            0);
  EXPECT_EQ(asAdded, (std::vector<std::string>{Line("Intro", "001:01:000"), Line("Verse", "002:01:000"),
                                                Line("Chorus", "002:01:000")}));
  EXPECT_EQ(asEdited, (std::vector<std::string>{Line("Intro", "001:01:000"), Line("Chorus", "002:01:000"),
                                                 Line("Verse 1", "002:01:000")}));
  ASSERT_EQ(stSongHdr.wBookmarks, 3);
  EXPECT_STREQ(Mark(2).szName, "Verse 1");
  // Measure 2, beat 1, tick 0 is one whole 4/4 measure from the start: (2 - 1) * 1920. The unary
  // plus hands the macro a plain value instead of a reference to the field.
  EXPECT_EQ(+Mark(2).lTime, 1920);
  GlobalUnlock(stSongHdr.hBookmarks);
  // The block keeps no spare records once the list is closed.
  EXPECT_EQ(GlobalSize(stSongHdr.hBookmarks), 3 * sizeof(BOOKMARK));
}

TEST_F(BookmarksTest, TheEleventhBookmarkGrowsTheBlockAndRemovingTheLastFreesIt) {
  std::vector<Step> steps;
  for (int i = 0; i < 11; ++i) {
    steps.push_back(Press(IDC_ADD));
    steps.push_back(FillEdit("Mark", {"1", "1", "0"}));
  }
  DWORD dwAfterTen = 0, dwAfterEleven = 0;
  // The list holds 22 steps here, two for each bookmark. Inserting before the last two measures
  // the block after the tenth bookmark and before the eleventh is begun.
  steps.insert(steps.end() - 2, Do([&] { dwAfterTen = GlobalSize(stSongHdr.hBookmarks); }));
  steps.push_back(Do([&] { dwAfterEleven = GlobalSize(stSongHdr.hBookmarks); }));
  steps.push_back(Press(IDOK));
  RunDialog("BookmarkDial", BOOKMARKDLGPROC, steps);
  EXPECT_EQ(dwAfterTen, 10 * sizeof(BOOKMARK));
  // The block grows ten records at a time while the dialog is open, so the eleventh record takes
  // it from 10 to 20.
  EXPECT_EQ(dwAfterEleven, 20 * sizeof(BOOKMARK));
  EXPECT_EQ(stSongHdr.wBookmarks, 11);

  BOOL bEditEnabled = TRUE;
  // Starts with the eleven bookmarks left by the first run. Removing the only remaining record
  // must also free the block and disable Edit, which then has no line to work on.
  RunDialog("BookmarkDial", BOOKMARKDLGPROC,
            {Press(IDC_CLEAR), Press(IDC_ADD), FillEdit("Only", {"3", "1", "0"}), Select(0), Press(IDC_REMOVE),
             Do([&] { bEditEnabled = IsWindowEnabled(GetDlgItem(Dialog(), IDC_EDIT)); }), Press(IDOK)});
  EXPECT_EQ(stSongHdr.wBookmarks, 0);
  EXPECT_EQ(stSongHdr.hBookmarks, 0);
  EXPECT_FALSE(bEditEnabled);
}

TEST_F(BookmarksTest, GoLeavesTheSelectedTimeAndANameKeepsAllTwentyCharacters) {
  // No position is negative, so -1 shows whether Go really wrote the target.
  lGotoTarget = -1;
  EXPECT_EQ(RunDialog("BookmarkDial", BOOKMARKDLGPROC,
                      {Press(IDC_ADD), FillEdit("ABCDEFGHIJKLMNOPQRST", {"3", "2", "10"}), Select(0), Press(IDC_GOTO)}),
            1);
  // Position 3, 2, 10 is two full measures, one beat and ten ticks: 3840 + 480 + 10 = 4330.
  EXPECT_EQ(lGotoTarget, 2 * 1920 + 480 + 10);
  EXPECT_EQ(std::string(Mark(0).szName, strnlen(Mark(0).szName, sizeof Mark(0).szName)), "ABCDEFGHIJKLMNOPQRST");
  // Mark was evaluated twice above, since the one inside sizeof never runs; hence two unlocks.
  GlobalUnlock(stSongHdr.hBookmarks);
  GlobalUnlock(stSongHdr.hBookmarks);
}

TEST_F(BookmarksTest, APositionOutsideTheMeterIsRefusedAndNothingIsAdded) {
  RunDialog("BookmarkDial", BOOKMARKDLGPROC,
            {Press(IDC_ADD),
             [] {
               const HWND hEdit = DialogNamed("Edit Bookmark");
               if (!hEdit) return false;
               SetDlgItemText(hEdit, 105, "5");
               // Beat 5 does not exist in 4/4. OK is sent, so its refusal is complete before
               // Cancel is posted to close the dialog that stayed open.
               SendMessage(hEdit, WM_COMMAND, IDOK, 0);
               PostMessage(hEdit, WM_COMMAND, IDCANCEL, 0);
               return true;
             },
             Press(IDOK)});
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_DATAINPUTERROR});
  EXPECT_EQ(stSongHdr.wBookmarks, 0);
}

TEST(BookmarkLineTest, NamePaddedToTwentyThenMeasureBeatAndTick) {
  // BookmarkLine turns ticks into a position by the song's meter, so this test without a fixture
  // sets up a song first.
  StartEmptySong();
  BOOKMARK stMark{};
  std::strcpy(stMark.szName, "Intro");
  char szLine[64];
  BookmarkLine(stMark, szLine, sizeof szLine);
  EXPECT_STREQ(szLine, "Intro               \t001:01:000");
  std::memcpy(stMark.szName, "ABCDEFGHIJKLMNOPQRSTU", sizeof stMark.szName);  // no NUL inside the field
  // Eleven measures, three beats and seven ticks have passed; measure and beat count from 1 and
  // the tick from 0, which gives 012:04:007.
  stMark.lTime = 1920 * 11 + 480 * 3 + 7;
  BookmarkLine(stMark, szLine, sizeof szLine);
  EXPECT_STREQ(szLine, "ABCDEFGHIJKLMNOPQRSTU\t012:04:007");
}

}  // namespace
