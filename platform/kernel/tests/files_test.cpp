/*
 * Exercises the Win16 file calls against real files and checks the outcome both through the calls
 * and through the host's file system. The fixture gives each test an emptied directory with a
 * "Songs" folder in it, and the tests build full paths from there. They cover reading and seeking,
 * names in another case, the OpenFile modes, path qualification and temporary names. Two tests
 * change state of the whole process, the current directory and TMPDIR, and set it back or clear it
 * at their end.
 */
#include <win16/kernel.h>

#include "test_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  // The directory carries the test's name, so tests do not meet each other's files, and clearing
  // it first removes what an earlier run left.
  void SetUp() override {
    dir_ = TestHome() / "files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Songs");
  }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(Files, WriteSeekReadClose) {
  HFILE file = _lcreat(At("Songs/TEST.TVQ").c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  // Handles 0 to 4 are the standard ones under DOS, so a file opened by a program starts at 5.
  EXPECT_GE(file, 5);
  EXPECT_EQ(_lwrite(file, "TivrelSong", 10), 10u);
  EXPECT_EQ(_hwrite(file, "\x03", 1), 1);
  // Origin 2 counts from the end: ten bytes and then one more make 11.
  EXPECT_EQ(_llseek(file, 0, 2), 11);
  EXPECT_EQ(_llseek(file, 6, 0), 6);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 5u);  // a short read at the end
  EXPECT_STREQ(buffer, "Song\x03");
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);
  // Origin 1 counts from the current position, which the reads left at 11, so -2 gives 9.
  EXPECT_EQ(_llseek(file, -2, 1), 9);
  EXPECT_EQ(_hread(file, buffer, 2), 2);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(_lclose(file), HFILE_ERROR);
  // These calls return an unsigned count, so the error value is compared after the same
  // conversion.
  EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lwrite(12345, buffer, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_llseek(file, 0, 0), HFILE_ERROR);
}

TEST_F(Files, ANameInAnotherCaseOpensTheFileOnDisk) {
  std::ofstream(dir_ / "Songs" / "MySong.tvq") << "data";
  // The names vary the folder, the file and the separator, since each part of the path has to be
  // matched to the disk.
  for (const char* name : {"Songs/MySong.tvq", "SONGS/MYSONG.TVQ", "songs/mysong.tvq", "SONGS\\mysong.TVQ"}) {
    SCOPED_TRACE(name);
    HFILE file = _lopen(At(name).c_str(), READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[8] = {};
    EXPECT_EQ(_lread(file, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "data");
    _lclose(file);
  }
  EXPECT_EQ(_lopen(At("songs/other.tvq").c_str(), READ), HFILE_ERROR);
  // Creating under another case writes the existing file rather than a twin.
  HFILE file = _lcreat(At("SONGS/MYSONG.TVQ").c_str(), 0);
  _lwrite(file, "new", 3);
  _lclose(file);
  // One entry means no second file was made, and the size of 3 below shows that the old four bytes
  // were truncated.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "Songs"), fs::directory_iterator()), 1);
  EXPECT_EQ(fs::file_size(dir_ / "Songs" / "MySong.tvq"), 3u);
}

TEST_F(Files, OpenFileModes) {
  OFSTRUCT info;
  HFILE file = OpenFile(At("songs/new.tvs").c_str(), &info, OF_CREATE | OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  // The path reported back has the folder as spelled on disk, "Songs", although the call asked for
  // "songs".
  EXPECT_EQ(fs::path(info.szPathName), dir_ / "Songs" / "new.tvs");
  EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
  _lclose(file);

  EXPECT_NE(OpenFile(At("SONGS/NEW.TVS").c_str(), &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(fs::path(info.szPathName), dir_ / "Songs" / "new.tvs");
  file = OpenFile(At("Songs/new.tvs").c_str(), &info, OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 0, 2), 3);
  _lclose(file);

  EXPECT_EQ(OpenFile(At("Songs/absent.tvs").c_str(), &info, OF_READ), HFILE_ERROR);
  // 2 is the DOS error for a file that was not found.
  EXPECT_EQ(info.nErrCode, 2);
  EXPECT_NE(OpenFile(At("Songs/NEW.tvs").c_str(), &info, OF_DELETE), HFILE_ERROR);
  EXPECT_FALSE(fs::exists(dir_ / "Songs" / "new.tvs"));
  EXPECT_EQ(OpenFile(At("Songs/new.tvs").c_str(), &info, OF_EXIST), HFILE_ERROR);
}

TEST_F(Files, OpenFileParseQualifiesThePath) {
  fs::path previous = fs::current_path();
  fs::current_path(dir_);
  OFSTRUCT info;
  // Parsing only fills in the full path and returns 0, not an open handle. "Songs/.." cancels out,
  // and the target need not exist.
  EXPECT_EQ(OpenFile("Songs/../Install", &info, OF_PARSE), 0);
  EXPECT_EQ(fs::path(info.szPathName), dir_ / "Install");
  EXPECT_FALSE(fs::exists(dir_ / "Install"));
  std::string deep = "/" + std::string(300, 'x');
  EXPECT_EQ(OpenFile(deep.c_str(), &info, OF_PARSE), HFILE_ERROR);  // too long for szPathName
  // The checks above are all EXPECT, so a failure still reaches this line and later tests keep
  // their directory.
  fs::current_path(previous);
}

TEST_F(Files, TempFilesAreExclusiveAndPrivate) {
  ::setenv("TMPDIR", dir_.c_str(), 1);
  std::set<UINT> numbers;
  for (int i = 0; i < 20; ++i) {
    char name[OFS_MAXPATHNAME];
    // The number 0 asks for a fresh name and has the file created, so twenty calls must give
    // twenty different numbers.
    UINT number = GetTempFileName(0, "TVXundo", 0, name);
    ASSERT_NE(number, 0u);
    EXPECT_TRUE(numbers.insert(number).second);
    char expected[16];
    // Only the first three letters of the prefix are used, followed by the number in at least four
    // hex digits.
    wsprintf(expected, "TVX%04X.TMP", number);
    EXPECT_EQ(fs::path(name), dir_ / expected);
    struct stat info {};
    ASSERT_EQ(stat(name, &info), 0);
    // The file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    HFILE file = _lcreat(name, 0);  // the caller then creates it as usual
    EXPECT_NE(file, HFILE_ERROR);
    _lclose(file);
  }
  // A given number only makes the name.
  char name[OFS_MAXPATHNAME];
  EXPECT_EQ(GetTempFileName(0, "AB", 0x1f, name), 0x1fu);
  EXPECT_EQ(fs::path(name), dir_ / "AB001F.TMP");
  EXPECT_FALSE(fs::exists(name));
  ::unsetenv("TMPDIR");
}

}  // namespace
