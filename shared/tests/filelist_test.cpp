// The recent-file list: the settings keys and the File menu's items after the separator.
#include "shared_fixture.h"

#include "filelist.h"
#include "program.h"

#include <win16/menu.h>

namespace {

using namespace shared_test;
using Texts = std::vector<std::string>;

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePrivateProfileString(stProgramInfo.szFileListSection, nullptr, nullptr, "LINKORA.INI");
    hMenu_ = CreateMenu();
    AppendMenu(hMenu_, MF_STRING, 100, "&New Song");
  }
  void TearDown() override { DestroyMenu(hMenu_); }

  static void Store(const Texts& paths) {
    for (std::size_t n = 0; n < paths.size(); ++n)
      WritePrivateProfileString(stProgramInfo.szFileListSection, ("File" + std::to_string(n + 1)).c_str(),
                                paths[n].c_str(), "LINKORA.INI");
  }
  static Texts Stored() {
    Texts paths;
    char szPath[FILELIST_PATH_SIZE];
    for (int n = 1; GetFileListEntry(n, szPath); ++n) paths.push_back(szPath);
    return paths;
  }
  // The items after the separator, with their ids checked.
  Texts Items() const {
    Texts texts;
    const int count = GetMenuItemCount(hMenu_);
    int n = 0;
    while (n < count && GetMenuItemID(hMenu_, n) != 0) ++n;
    for (++n; n < count; ++n) {
      char text[160] = "";
      GetMenuString(hMenu_, n, text, sizeof text, MF_BYPOSITION);
      EXPECT_EQ(GetMenuItemID(hMenu_, n), static_cast<UINT>(FILELIST_FIRST_ID + texts.size()));
      texts.push_back(text);
    }
    return texts;
  }

  platform::ScopedTask task_;
  HMENU hMenu_ = 0;
};

TEST_F(FileListTest, AtStartTheSeparatorAndTheStoredEntriesUpToTheFirstMissingOne) {
  UpdateFileList(hMenu_, FALSE, nullptr, nullptr);
  EXPECT_EQ(GetMenuItemCount(hMenu_), 2);
  EXPECT_EQ(Items(), Texts{});
  DestroyMenu(hMenu_);
  hMenu_ = CreateMenu();
  Store({"/songs\\a.tvs", "/songs\\b.tvs"});
  WritePrivateProfileString(stProgramInfo.szFileListSection, "File4", "/songs\\d.tvs", "LINKORA.INI");
  UpdateFileList(hMenu_, FALSE, nullptr, nullptr);
  EXPECT_EQ(Items(), (Texts{"&1 /songs\\a.tvs", "&2 /songs\\b.tvs"}));
}

TEST_F(FileListTest, ANewFileComesFirstAndTheFifthFallsOff) {
  Store({"/s\\c.tvs", "/s\\b.tvs", "/s\\a.tvs"});
  UpdateFileList(hMenu_, FALSE, nullptr, nullptr);
  UpdateFileList(hMenu_, TRUE, "/s", "d.tvs");
  EXPECT_EQ(Stored(), (Texts{"/s\\d.tvs", "/s\\c.tvs", "/s\\b.tvs", "/s\\a.tvs"}));
  EXPECT_EQ(Items(), (Texts{"&1 /s\\d.tvs", "&2 /s\\c.tvs", "&3 /s\\b.tvs", "&4 /s\\a.tvs"}));
  UpdateFileList(hMenu_, TRUE, "/s/", "e.tvs");  // a directory with its separator gets no second one
  UpdateFileList(hMenu_, TRUE, "/s", "f.tvs");
  EXPECT_EQ(Stored(), (Texts{"/s\\f.tvs", "/s/e.tvs", "/s\\d.tvs", "/s\\c.tvs", "/s\\b.tvs"}));
  EXPECT_EQ(Items().size(), 5u);
  EXPECT_EQ(GetMenuItemCount(hMenu_), 7);  // New Song, the separator, five entries
}

// A gap in the stored list (File2 missing) moves down with the rest: File3 is not left behind as
// a second copy of itself.
TEST_F(FileListTest, AGapMovesDownWithTheEntries) {
  Store({"/s\\a.tvs"});
  WritePrivateProfileString(stProgramInfo.szFileListSection, "File3", "/s\\c.tvs", "LINKORA.INI");
  UpdateFileList(hMenu_, FALSE, nullptr, nullptr);
  UpdateFileList(hMenu_, TRUE, "/s", "n.tvs");
  char szEntry[FILELIST_PATH_SIZE];
  const auto entry = [&](const char* szKey) {
    GetPrivateProfileString(stProgramInfo.szFileListSection, szKey, "", szEntry, sizeof szEntry, "LINKORA.INI");
    return std::string(szEntry);
  };
  EXPECT_EQ(entry("File1"), "/s\\n.tvs");
  EXPECT_EQ(entry("File2"), "/s\\a.tvs");
  EXPECT_EQ(entry("File3"), "");
  EXPECT_EQ(entry("File4"), "/s\\c.tvs");
}

// Whole names, case aside: a path that differs in its last character or only begins with a
// stored one is another file.
TEST_F(FileListTest, OnlyTheSameWholeNameCaseAsideIsAlreadyListed) {
  const Texts start{"/s\\c.tvs", "/s\\b.tvs", "/s\\a.tvs"};
  Store(start);
  UpdateFileList(hMenu_, FALSE, nullptr, nullptr);
  UpdateFileList(hMenu_, TRUE, "/S", "A.TVS");
  EXPECT_EQ(Stored(), start);
  EXPECT_EQ(Items(), (Texts{"&1 /s\\c.tvs", "&2 /s\\b.tvs", "&3 /s\\a.tvs"}));
  for (const char* other : {"a.tvx", "a.tvsx", "a.tv"}) {
    UpdateFileList(hMenu_, TRUE, "/s", other);
    EXPECT_EQ(Stored().front(), std::string("/s\\") + other) << other;
  }
}

// A host path is listed whole; one too long for an entry is not listed cut, and one stored
// that long is not offered cut.
TEST_F(FileListTest, APathTooLongForAnEntryIsNotListedCut) {
  const std::string host = "/" + std::string(150, 'h');
  Store({"/s\\a.tvs"});
  UpdateFileList(hMenu_, TRUE, host.c_str(), "song.tvs");
  EXPECT_EQ(Stored(), (Texts{host + "\\song.tvs", "/s\\a.tvs"}));
  const std::string dir = "/" + std::string(FILELIST_PATH_SIZE - 8, 'd');
  UpdateFileList(hMenu_, TRUE, dir.c_str(), "song.tvs");
  EXPECT_EQ(Stored(), (Texts{host + "\\song.tvs", "/s\\a.tvs"}));
  Store({dir + "\\song.tvs"});
  EXPECT_EQ(Stored(), Texts{});
  char szPath[FILELIST_PATH_SIZE] = "x";
  EXPECT_FALSE(GetFileListEntry(0, szPath));
  EXPECT_FALSE(GetFileListEntry(FILELIST_COUNT + 1, szPath));
  EXPECT_STREQ(szPath, "");
}

}  // namespace
