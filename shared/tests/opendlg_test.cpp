// The open-file dialog driven as a user would: listing, picking by typing and by double click,
// wildcards, a missing file, and save mode's overwrite question.
#include "shared_fixture.h"

#include "opendlg.h"
#include "program.h"

#include <win16/keys.h>
#include <win16/screen.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace shared_test;
namespace fs = std::filesystem;
namespace screen = platform::screen;

// The dialog's name edit, file list, directory list and the text showing the current directory.
constexpr int IDC_FILENAME = 801, IDC_FILES = 804, IDC_DIRS = 805, IDC_CURDIR = 811;

// Returns a list box's entries in display order. LB_GETTEXT is given no buffer size, so an entry
// must fit in 255 characters. An error count is negative and gives an empty result.
std::vector<std::string> Entries(int id) {
  std::vector<std::string> entries;
  const LRESULT count = SendDlgItemMessage(Dialog(), id, LB_GETCOUNT, 0, 0);
  for (int n = 0; n < count; ++n) {
    char text[256] = "";
    SendDlgItemMessage(Dialog(), id, LB_GETTEXT, n, reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

using Names = std::vector<std::string>;

// Replaces whatever the edit holds and presses OK. Only the pointer is kept, so the text must
// outlive the script.
Step TypeAndOk(const char* text) {
  return [text] {
    SetDlgItemText(Dialog(), IDC_FILENAME, text);
    return ClickItem(Dialog(), IDOK);
  };
}

// Clicks the entry on screen as the mouse would. While the entry is not listed the step answers
// false and is tried again, which lets it follow a step that changes directory.
Step DoubleClickEntry(int id, const char* entry) {
  return [id, entry] {
    const HWND list = GetDlgItem(Dialog(), id);
    // Starting at -1 searches from the top, and the whole entry must match, including the brackets
    // around a directory name.
    const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    RECT item{};
    if (index < 0 || SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) < 0) return false;
    // Aims a few pixels inside the left edge and halfway down the item's rectangle.
    return screen::DoubleClick(list, POINT{item.left + 4, (item.top + item.bottom) / 2}, VK_LBUTTON);
  };
}

struct BoxSeen {
  std::string caption, text;
  UINT type = 0;
};

// Waits for a box, notes it, and answers it with `button`.
Step AnswerBox(BoxSeen& seen, int button) {
  return [&seen, button] {
    const HWND box = NewestBox();
    if (!box) return false;
    seen = {TextOf(box), TextOf(GetDlgItem(box, 0xFFFF)), platform::dialog::MessageBoxType(box)};
    return ClickItem(box, button);
  };
}

// Reads the file by its host path, independent of the handle the dialog returned. A missing file
// gives an empty string.
std::string Contents(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads at most 63 bytes from the handle's current position and leaves the handle open, so the
// test still has to close it. A failed read gives "<error>", which no expected content matches.
std::string Read(HFILE hFile) {
  char buffer[64] = "";
  const UINT count = _lread(hFile, buffer, sizeof buffer - 1);
  return count == static_cast<UINT>(HFILE_ERROR) ? "<error>" : std::string(buffer, count);
}

class OpenDlgTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The dialog changes the process's current directory while browsing, so the starting one is
    // saved for TearDown.
    previous_ = fs::current_path();
    // The process id keeps test runs that overlap out of each other's files.
    root_ = fs::temp_directory_path() / ("opendlg_test_" + std::to_string(::getpid()));
    songs_ = root_ / "Songs";
    fs::create_directories(songs_ / "Sub");
    // The names mix upper and lower case so that the listings show that patterns match regardless
    // of case. Each file contains its own name, which lets a test tell which one was opened.
    for (const char* name : {"A.MID", "b.mid", "notes.txt"}) std::ofstream(songs_ / name) << "song " << name;
    std::ofstream(songs_ / "Sub" / "c.MID") << "song c.MID";
    std::ofstream(root_ / "up.MID") << "song up.MID";
    // The request buffers are globals that keep the previous test's values, so they are filled
    // afresh here.
    lstrcpy(szDlgCaption, "Open Song");
    lstrcpy(szFileSpec, "*.MID");
    lstrcpy(szFileDir, songs_.string().c_str());
    lstrcpy(szFileName, "");
    szOpenPath[0] = '\0';
    bSaveMode = FALSE;
  }
  void TearDown() override {
    ProgramTest::TearDown();
    // Leaves the test tree before deleting it, so the process is not left standing in a directory
    // that no longer exists.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  static int Run(std::vector<Step> steps) { return RunDialog("OPEN", OPENDLG, std::move(steps)); }

  fs::path previous_, root_, songs_;
};

TEST_F(OpenDlgTest, StartsInTheFileDirectoryAndOpensATypedName) {
  const int result = Run({Check([this] {
                            EXPECT_EQ(TextOf(Dialog()), "Open Song");
                            EXPECT_EQ(ItemText(IDC_CURDIR), songs_.string());
                            EXPECT_EQ(Entries(IDC_FILES), (Names{"A.MID", "b.mid"}));
                            EXPECT_EQ(Entries(IDC_DIRS), (Names{"[..]", "[Sub]"}));
                            EXPECT_EQ(ItemText(IDC_FILENAME), "*.MID");
                            EXPECT_EQ(GetFocus(), GetDlgItem(Dialog(), IDC_FILENAME));
                            EXPECT_TRUE(SavePicture(Dialog(), "open.png"));
                          }),
                          [] { return screen::TypeText("a.mid"); },  // replaces the selected text
                          [] { return screen::PressKey(VK_RETURN); }});
  ASSERT_GT(result, 0);
  // The typed "a.mid" found A.MID, as the content shows, while the buffers below keep the name as
  // it was typed.
  EXPECT_EQ(Read(result), "song A.MID");
  _lclose(result);
  EXPECT_STREQ(szOpenPath, "a.mid");
  EXPECT_STREQ(szFileName, "a.mid");
  EXPECT_EQ(szFileDir, songs_.string());
  EXPECT_TRUE(IsWindowEnabled(hFrameWnd));
}

// The edit takes 80 characters, and OK takes them all.
TEST_F(OpenDlgTest, ATypedNameIsTakenWholeUpToTheEditsLimit) {
  // 76 letters and ".MID" make exactly 80 characters. Of the 85 typed, the edit drops the "extra",
  // so the file is found only if OK reads all 80.
  const std::string name = std::string(76, 'n') + ".MID";
  std::ofstream(songs_ / name) << "song long";
  const std::string typed = name + "extra";
  const int result = Run({[&] { return screen::TypeText(typed.c_str()); },
                          [] { return screen::PressKey(VK_RETURN); }});
  ASSERT_GT(result, 0);
  EXPECT_EQ(Read(result), "song long");
  _lclose(result);
  EXPECT_EQ(std::string(szOpenPath), name);
  // szFileName holds 79 characters and the terminator; a name of 80 leaves it empty instead of
  // cut, and szOpenPath carries it whole.
  EXPECT_STREQ(szFileName, "") << "no room for 80 characters";
}

TEST_F(OpenDlgTest, ADoubleClickOnAFileOpensIt) {
  const int result = Run({DoubleClickEntry(IDC_FILES, "b.mid")});
  ASSERT_GT(result, 0);
  EXPECT_EQ(Read(result), "song b.mid");
  _lclose(result);
  EXPECT_STREQ(szFileName, "b.mid");
}

TEST_F(OpenDlgTest, DirectoriesAndWildcardsChangeTheListsAndTheDialogStays) {
  const int result = Run({
      TypeAndOk("*.TXT"),
      Check([this] {
        EXPECT_EQ(Entries(IDC_FILES), Names{"notes.txt"});
        EXPECT_EQ(ItemText(IDC_FILENAME), "*.TXT");
        EXPECT_EQ(ItemText(IDC_CURDIR), songs_.string());
      }),
      TypeAndOk("..\\*.MID"),
      Check([this] {
        EXPECT_EQ(ItemText(IDC_CURDIR), root_.string());
        EXPECT_EQ(Entries(IDC_FILES), Names{"up.MID"});
        EXPECT_EQ(Entries(IDC_DIRS), (Names{"[..]", "[Songs]"}));
        EXPECT_EQ(ItemText(IDC_FILENAME), "*.MID");
      }),
      TypeAndOk("Nowhere\\*.MID"),  // no such directory: nothing changes
      Check([this] { EXPECT_EQ(ItemText(IDC_CURDIR), root_.string()); }),
      DoubleClickEntry(IDC_DIRS, "[Songs]"),
      Check([this] { EXPECT_EQ(ItemText(IDC_CURDIR), songs_.string()); }),
      DoubleClickEntry(IDC_DIRS, "[Sub]"),
      Check([this] {
        EXPECT_EQ(ItemText(IDC_CURDIR), (songs_ / "Sub").string());
        EXPECT_EQ(Entries(IDC_FILES), Names{"c.MID"});
      }),
      DoubleClickEntry(IDC_FILES, "c.MID"),
  });
  ASSERT_GT(result, 0);
  EXPECT_EQ(Read(result), "song c.MID");
  _lclose(result);
  // The directory buffer follows the browsing, while the open path stays the bare name relative to
  // it.
  EXPECT_EQ(szFileDir, (songs_ / "Sub").string());
  EXPECT_STREQ(szOpenPath, "c.MID");
}

TEST_F(OpenDlgTest, ADirectoryLongerThanTheOld79CharactersIsKeptWhole) {
  // The two names and the separator between them add 101 characters below the Songs directory.
  const fs::path deep = songs_ / std::string(60, 'd') / std::string(40, 'e');
  fs::create_directories(deep);
  std::ofstream(deep / "deep.MID") << "song deep.MID";
  lstrcpy(szFileDir, deep.string().c_str());
  const int result = Run({TypeAndOk("deep.MID")});
  ASSERT_GT(result, 0);
  _lclose(result);
  EXPECT_EQ(szFileDir, deep.string());
}

TEST_F(OpenDlgTest, SelectingAnEntryPutsItIntoTheName) {
  const int result = Run({
      [] { return SendDlgItemMessage(Dialog(), IDC_FILES, LB_SETCURSEL, 1, 0) == 1; },
      [] {
        // Selecting by message sends the parent no notification, so the test sends LBN_SELCHANGE
        // itself, with the list's handle in the low word and the code in the high word.
        SendMessage(Dialog(), WM_COMMAND, IDC_FILES, MAKELONG(GetDlgItem(Dialog(), IDC_FILES), LBN_SELCHANGE));
        EXPECT_EQ(ItemText(IDC_FILENAME), "b.mid");
        SendDlgItemMessage(Dialog(), IDC_DIRS, LB_SETCURSEL, 1, 0);
        SendMessage(Dialog(), WM_COMMAND, IDC_DIRS, MAKELONG(GetDlgItem(Dialog(), IDC_DIRS), LBN_SELCHANGE));
        // Index 1 is "[Sub]" after "[..]". The brackets are removed and the current pattern is
        // appended, so OK would list the same kind of files there.
        EXPECT_EQ(ItemText(IDC_FILENAME), "Sub\\*.MID");
        return ClickItem(Dialog(), IDCANCEL);
      }});
  EXPECT_EQ(result, -1);
}

// A listed name longer than the edit holds is not shown cut: a cut name is another file.
TEST_F(OpenDlgTest, AListedNameTooLongForTheEditIsNotPicked) {
  // 94 characters, more than the edit's 80. The z's sort it behind the other names, which is why
  // the test selects the last entry.
  std::ofstream(songs_ / (std::string(90, 'z') + ".MID")) << "song long";
  const int result = Run({
      [] {
        const HWND list = GetDlgItem(Dialog(), IDC_FILES);
        const LRESULT last = SendMessage(list, LB_GETCOUNT, 0, 0) - 1;
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
        SendMessage(Dialog(), WM_COMMAND, IDC_FILES, MAKELONG(list, LBN_SELCHANGE));
        // The pattern stays as it was instead of giving way to a shortened name.
        EXPECT_EQ(ItemText(IDC_FILENAME), "*.MID");
        return ClickItem(Dialog(), IDCANCEL);
      }});
  EXPECT_EQ(result, -1);
}

TEST_F(OpenDlgTest, ANameThatCannotBeReadIsRefusedAndTheDialogStays) {
  for (const char* name : {"missing.MID", "Sub"}) {  // nothing there; a directory
    BoxSeen seen;
    bool stayed = false;
    // The refusal does not end the dialog, so the script needs its own Cancel, and that is where
    // the -1 comes from.
    const int result = Run({TypeAndOk(name), AnswerBox(seen, IDOK), Check([&] { stayed = IsWindow(Dialog()); }),
                            [] { return ClickItem(Dialog(), IDCANCEL); }});
    EXPECT_EQ(result, -1) << name;
    EXPECT_TRUE(stayed) << name;
    EXPECT_EQ(seen.text, std::string("Can't Open '") + name + "'!");
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.type, MB_OK | MB_ICONSTOP);
  }
}

class SaveDlgTest : public OpenDlgTest {
 protected:
  void SetUp() override {
    // The base goes first because it turns save mode off and empties the file name.
    OpenDlgTest::SetUp();
    bSaveMode = TRUE;
    lstrcpy(szDlgCaption, "Save Song As");
    lstrcpy(szFileName, "A.MID");
  }
};

TEST_F(SaveDlgTest, AnExistingFileAsksNoEndsWithNothingAndTheFileIsKept) {
  BoxSeen seen;
  const int result = Run({Check([] { EXPECT_EQ(ItemText(IDC_FILENAME), "A.MID"); }),
                          [] { return ClickItem(Dialog(), IDOK); }, AnswerBox(seen, IDNO)});
  // No ends the dialog with -1 at once instead of returning to the name; the script has no further
  // step to close it.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(seen.text, "File Exists - Overwrite ?");
  EXPECT_EQ(seen.caption, "Save Song As");
  EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(Contents(songs_ / "A.MID"), "song A.MID");
}

// Yes must not lose the old file before a new one exists: the handle writes into it as it
// stands, and a caller whose write fails leaves it whole.
TEST_F(SaveDlgTest, YesOpensTheExistingFileForWritingWithoutEmptyingIt) {
  BoxSeen seen;
  const int result = Run({[] { return ClickItem(Dialog(), IDOK); }, AnswerBox(seen, IDYES)});
  ASSERT_GT(result, 0);
  // Checked while the handle is open and before any write: opening alone has not shortened the
  // file.
  EXPECT_EQ(Contents(songs_ / "A.MID"), "song A.MID");
  EXPECT_EQ(_lwrite(result, "S", 1), 1u);
  _lclose(result);
  // One byte written at the start turns "song" into "Song" and the rest remains; an emptied file
  // would hold only "S".
  EXPECT_EQ(Contents(songs_ / "A.MID"), "Song A.MID");
}

TEST_F(SaveDlgTest, ANewNameIsCreatedAndOneThatCannotBeIsRefused) {
  BoxSeen seen;
  // The failed create leaves the dialog open, so the second name is entered in the same run. A new
  // name brings no overwrite question.
  const int result = Run({TypeAndOk("Nowhere\\x.MID"), AnswerBox(seen, IDOK), TypeAndOk("new.MID")});
  EXPECT_EQ(seen.text, "Can't Create 'Nowhere\\x.MID'!");
  EXPECT_EQ(seen.type, MB_OK | MB_ICONSTOP);
  ASSERT_GT(result, 0);
  _lclose(result);
  EXPECT_TRUE(fs::exists(songs_ / "new.MID"));
  EXPECT_STREQ(szFileName, "new.MID");
}

TEST_F(SaveDlgTest, ANameWithoutExtensionTakesTheRequestsWithOrWithoutItsDot) {
  // ".TVP" is appended as it stands and "SXD" gets a dot in between. The two results are different
  // files, so the second round meets no overwrite question.
  for (const char* szExt : {".TVP", "SXD"}) {
    lstrcpy(szDefExt, szExt);
    const int result = Run({TypeAndOk("groove")});
    ASSERT_GT(result, 0);
    _lclose(result);
    EXPECT_STREQ(szFileName, szExt[0] == '.' ? "groove.TVP" : "groove.SXD");
  }
  lstrcpy(szDefExt, ".TVP");
  // ".2" already counts as an extension, so the default one is not added.
  const int result = Run({TypeAndOk("take.2")});
  ASSERT_GT(result, 0);
  _lclose(result);
  EXPECT_STREQ(szFileName, "take.2");
  // The fixture does not reset this buffer, so it is cleared here to keep later tests from
  // inheriting ".TVP".
  szDefExt[0] = 0;
}

// Needs no dialog or fixture, since the answer depends only on the text. A wildcard counts behind
// a directory and inside a name too, and empty text has none.
TEST(HasWildcardTest, StarOrQuestionMarkAnywhere) {
  EXPECT_TRUE(HasWildcard("*.MID"));
  EXPECT_TRUE(HasWildcard("..\\SONG?.TVS"));
  EXPECT_FALSE(HasWildcard("SONG.TVS"));
  EXPECT_FALSE(HasWildcard(""));
}

}  // namespace
