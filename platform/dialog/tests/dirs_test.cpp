// Directory lists in a dialog: going to the directory part of a pattern, listing files and
// directories, reading the picked entry back.
#include "dialog_test_support.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace dialog_test;
namespace fs = std::filesystem;

constexpr int ID_FILES = 10, ID_DIRS = 11, ID_CURRENT = 12;

class DirListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    // The process id keeps test runs at the same time out of each other's directories.
    root_ = fs::temp_directory_path() / ("dirs_test_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Songs" / "Old");
    // The differing case of the extensions is deliberate: "*.MID" has to match b.mid as well,
    // while notes.txt must stay out.
    for (const char* name : {"a.MID", "b.mid", "notes.txt"}) std::ofstream(root_ / "Songs" / name) << "x";
    std::ofstream(root_ / "top.MID") << "x";
    // DlgDirList works from the process's current directory and changes it, so each test starts
    // from the known root.
    fs::current_path(root_);
    dialog_ = platform::dialog::CreateDialogFromTemplate(
        0,
        Template("Dirs", 200, 120,
                 {Item("LISTBOX", "", ID_FILES, LBS_SORT, 4, 4, 90, 80),
                  Item("LISTBOX", "", ID_DIRS, LBS_SORT, 100, 4, 90, 80),
                  Item("STATIC", "", ID_CURRENT, SS_LEFT, 4, 100, 190, 10)}),
        0, RecordingDialogProc, 0);
    ASSERT_NE(dialog_, 0);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // Leaves the tree before removing it, and gives the next test back the directory this one
    // started from.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  std::vector<std::string> Entries(int id) const {
    std::vector<std::string> entries;
    const LRESULT count = SendDlgItemMessage(dialog_, id, LB_GETCOUNT, 0, 0);
    for (int n = 0; n < count; ++n) {
      char text[128] = "";
      SendDlgItemMessage(dialog_, id, LB_GETTEXT, n, reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }
  std::string Current() const {
    char text[512] = "";
    GetDlgItemText(dialog_, ID_CURRENT, text, sizeof text);
    return text;
  }

  platform::ScopedTask task_;
  fs::path previous_, root_;
  HWND dialog_ = 0;
};

TEST_F(DirListTest, GoesToTheDirectoryPartAndListsWhatMatchesThePattern) {
  // A writable array, because DlgDirList cuts the directory part off the caller's string and
  // leaves only the pattern.
  char pathSpec[64] = "Songs\\*.MID";
  ASSERT_TRUE(DlgDirList(dialog_, pathSpec, ID_FILES, ID_CURRENT, 0));
  EXPECT_STREQ(pathSpec, "*.MID");
  EXPECT_EQ(fs::current_path(), root_ / "Songs");
  EXPECT_EQ(Current(), (root_ / "Songs").string());
  EXPECT_EQ(Entries(ID_FILES), (std::vector<std::string>{"a.MID", "b.mid"}));

  char dirs[64] = "*.MID";
  // The call above has moved to Songs, so a bare pattern lists that directory. DDL_EXCLUSIVE
  // leaves ordinary files out, and the 0 for the static item means that no path is shown.
  ASSERT_TRUE(DlgDirList(dialog_, dirs, ID_DIRS, 0, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE));
  EXPECT_EQ(Entries(ID_DIRS), (std::vector<std::string>{"[..]", "[Old]"}));  // no files, no drives

  char up[64] = "..\\*.MID";  // the suite's relative form
  ASSERT_TRUE(DlgDirList(dialog_, up, ID_FILES, ID_CURRENT, 0));
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_EQ(Entries(ID_FILES), std::vector<std::string>{"top.MID"});
}

TEST_F(DirListTest, AMissingDirectoryChangesNothing) {
  char good[64] = "Songs/*.txt";
  ASSERT_TRUE(DlgDirList(dialog_, good, ID_FILES, ID_CURRENT, 0));
  // A failed call must leave three things as the successful one before it set them: the string,
  // the current directory and the list.
  char bad[64] = "Nowhere\\*.MID";
  EXPECT_FALSE(DlgDirList(dialog_, bad, ID_FILES, ID_CURRENT, 0));
  EXPECT_STREQ(bad, "Nowhere\\*.MID");
  EXPECT_EQ(fs::current_path(), root_ / "Songs");
  EXPECT_EQ(Entries(ID_FILES), std::vector<std::string>{"notes.txt"});
  // The directory exists this time but item 99 does not. The current directory must still be
  // Songs, so a missing list may not cost a change of directory.
  char missingList[64] = "..\\*.*";
  EXPECT_FALSE(DlgDirList(dialog_, missingList, 99, 0, 0));
  EXPECT_EQ(fs::current_path(), root_ / "Songs");
}

TEST_F(DirListTest, ThePickedEntryReadsBackAsANameOrADirectoryToGoTo) {
  char pathSpec[64] = "Songs\\*.*";
  ASSERT_TRUE(DlgDirList(dialog_, pathSpec, ID_DIRS, 0, DDL_DIRECTORY));
  // Filled beforehand so that the empty string expected after a call without a selection shows
  // that the buffer was really cleared.
  char picked[8] = "unset";
  EXPECT_FALSE(DlgDirSelectEx(dialog_, picked, sizeof picked, ID_DIRS));  // nothing selected
  EXPECT_STREQ(picked, "");
  struct Case {
    const char* entry;
    BOOL isDirectory;
    const char* text;
  };
  // Directories lose their brackets and gain a backslash, ready to have a pattern appended. The
  // buffer has 8 bytes, so "notes.txt" is cut to seven characters and the terminator, "notes.t".
  for (const Case& c : {Case{"[Old]", TRUE, "Old\\"}, Case{"[..]", TRUE, "..\\"}, Case{"notes.txt", FALSE, "notes.t"}}) {
    // Starting at -1 searches the list from its first entry.
    SendDlgItemMessage(dialog_, ID_DIRS, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.entry));
    EXPECT_EQ(DlgDirSelectEx(dialog_, picked, sizeof picked, ID_DIRS), c.isDirectory) << c.entry;
    EXPECT_STREQ(picked, c.text) << c.entry;  // cut to the buffer
  }
}

}  // namespace
