/*
 * Checks reading and writing of INI settings on real files in the test settings directory. The
 * fixture writes the same starting file before a test, the tests change or query it by its bare
 * name, and Slurp fetches the raw text where the exact layout matters. String lookups mostly go
 * through Get, which turns the reported count and the buffer into one comparable value. The
 * directory is shared by the tests and can outlive a run, so leftovers have to be cleared where
 * they would disturb a check.
 */
#include <win16/kernel.h>

#include "test_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns the bytes as stored, so comparisons cover comments, blank lines and line ends too. A
// file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Profile : public ::testing::Test {
 protected:
  // The file is truncated and written anew, so no test sees another's edits. Its sections hold the
  // awkward cases on purpose: an unmatched quote, empty values, a comment shaped like a key, and
  // numbers with letters behind them.
  void SetUp() override {
    home_ = TestHome();
    path_ = home_ / file_;
    std::ofstream(path_, std::ios::binary) << "; the suite's settings\n"
                                              "[Linkora.Ports]\n"
                                              "ifc_mpu401.dll = 5, 330\n"
                                              "ifc_mqx.dll=2,300\n"
                                              "\n"
                                              "[Tivrel.Fonts]\n"
                                              "Music=\"OrvaneMusic\"\n"
                                              "Quoted='it'\n"
                                              "Half=\"open\n"
                                              "Empty=\n"
                                              "; Commented=1\n"
                                              "\n"
                                              "[Numbers]\n"
                                              "Plain=42\n"
                                              "Trailing=102abc\n"
                                              "Negative=-5\n"
                                              "Word=abc\n"
                                              "Blank=\n"
                                              "Big=70000\n";
  }

  // The result is cut by the reported count and not at the first NUL, so key lists keep their
  // inner NULs and a wrong count shows up as wrong text.
  std::string Get(LPCSTR section, LPCSTR key, LPCSTR fallback, int size = 256) {
    // The '#' filling exposes characters that were counted but never written.
    std::string buffer(static_cast<std::size_t>(size) + 1, '#');
    int count = GetPrivateProfileString(section, key, fallback, buffer.data(), size, file_);
    lastCount_ = count;
    return std::string(buffer.data(), static_cast<std::size_t>(count));
  }

  fs::path home_;
  fs::path path_;
  LPCSTR file_ = "PROFTEST.INI";
  int lastCount_ = 0;
};

// The size includes the closing NUL: with 6, "OrvaneMusic" reads as "Orvan", and with 1 nothing
// but the NUL fits. A key that is present but empty gives "" and not the fallback; a null fallback
// also gives "".
TEST_F(Profile, ReadsStrings) {
  struct Case {
    LPCSTR section;
    LPCSTR key;
    LPCSTR fallback;
    int size;
    std::string expected;
  } cases[] = {
      {"Linkora.Ports", "ifc_mpu401.dll", "NONE", 80, "5, 330"},   // blanks around '=' go
      {"LINKORA.PORTS", "IFC_MQX.DLL", "NONE", 80, "2,300"},       // names without case
      {"Linkora.Ports", "missing", "NONE", 80, "NONE"},            // the default
      {"Nowhere", "Key", "default  ", 80, "default"},              // its trailing blanks go
      {"Nowhere", "Key", nullptr, 80, ""},
      {"Tivrel.Fonts", "Music", "", 80, "OrvaneMusic"},            // quotes go
      {"Tivrel.Fonts", "Quoted", "", 80, "it"},
      {"Tivrel.Fonts", "Half", "", 80, "\"open"},                  // an unmatched quote stays
      {"Tivrel.Fonts", "Empty", "dflt", 80, ""},                   // present but empty
      {"Tivrel.Fonts", "; Commented", "no", 80, "no"},             // comments are no keys
      {"Tivrel.Fonts", "Music", "", 6, "Orvan"},                   // cut to the buffer
      {"Tivrel.Fonts", "Music", "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
    EXPECT_EQ(Get(c.section, c.key, c.fallback, c.size), c.expected);
  }
}

TEST_F(Profile, ANullKeyListsTheKeys) {
  // The count is 27: 14 characters and a NUL for the first name, 11 and a NUL for the second. The
  // explicit length keeps std::string from stopping at the first NUL.
  EXPECT_EQ(Get("Linkora.Ports", nullptr, "NONE"), std::string("ifc_mpu401.dll\0ifc_mqx.dll\0", 27));
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  GetPrivateProfileString("Linkora.Ports", nullptr, "NONE", buffer, sizeof buffer, file_);
  // Byte 27 is the second closing NUL, which the count leaves out.
  EXPECT_EQ(buffer[27], '\0');  // the list ends in two NULs
  EXPECT_STREQ(Get("Linkora.Ports", nullptr, "NONE", 512).c_str(), "ifc_mpu401.dll");
  // A missing section gives the fallback, not an empty list.
  EXPECT_EQ(Get("Missing.Section", nullptr, "NONE"), "NONE");
  // A list that does not fit is cut and still ends in two NULs.
  std::memset(buffer, '#', sizeof buffer);
  // Of 20 bytes two are kept for the closing NULs. The other 18 take the first name with its NUL
  // (15) and "ifc" (3), so the answer is the size less 2.
  EXPECT_EQ(GetPrivateProfileString("Linkora.Ports", nullptr, "", buffer, 20, file_), 18);
  EXPECT_EQ(std::string(buffer, 20), std::string("ifc_mpu401.dll\0ifc\0\0", 20));
}

// Text without leading digits gives 0, while an empty value gives the default. A default of -1
// comes back as 0xFFFF, cut to 16 bits, but 70000 from the file keeps its full value.
TEST_F(Profile, ReadsNumbers) {
  struct Case {
    LPCSTR key;
    int fallback;
    UINT expected;
  } cases[] = {
      {"Plain", 7, 42},       {"Trailing", 7, 102},  // leading digits make the number
      {"Negative", 7, 0},     {"Word", 7, 0},        // no number: 0, a sign included
      {"Blank", 7, 7},        {"Missing", 7, 7},     // nothing there: the default
      {"Missing", -1, 0xFFFF}, {"Big", 0, static_cast<UINT>(70000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileInt("Numbers", c.key, c.fallback, file_), c.expected);
  }
}

TEST_F(Profile, WritesKeepTheRestOfTheFile) {
  // The expected text is made by editing the old one, so whatever a write should leave alone must
  // come back byte for byte.
  std::string before = Slurp(path_);
  // The lower-case names match, and the file keeps its own spelling: the line becomes "Plain=43",
  // not "plain=43".
  ASSERT_TRUE(WritePrivateProfileString("numbers", "plain", "43", file_));        // replace
  ASSERT_TRUE(WritePrivateProfileString("Linkora.Ports", "ifc_new.dll", "1", file_));  // add key
  ASSERT_TRUE(WritePrivateProfileString("New.Section", "Key", "v", file_));     // add section
  std::string expected = before;
  expected.replace(expected.find("Plain=42"), 8, "Plain=43");
  // A new key goes behind the last key of its section and before the blank line. The match starts
  // at the line end of the last key, and adding 1 steps past it.
  expected.insert(expected.find("\n\n[Tivrel.Fonts]") + 1, "ifc_new.dll=1\n");
  // A new section is set off from the text before it by a blank line.
  expected += "\n[New.Section]\nKey=v\n";
  EXPECT_EQ(Slurp(path_), expected);
  EXPECT_EQ(GetPrivateProfileInt("Numbers", "Plain", 0, file_), 43u);
}

TEST_F(Profile, DeletesKeysAndSections) {
  // A null value deletes the key; a null key, as below, deletes the section.
  ASSERT_TRUE(WritePrivateProfileString("Linkora.Ports", "IFC_MPU401.DLL", nullptr, file_));
  EXPECT_EQ(Get("Linkora.Ports", nullptr, "NONE"), std::string("ifc_mqx.dll\0", 12));
  ASSERT_TRUE(WritePrivateProfileString("tivrel.fonts", nullptr, nullptr, file_));
  EXPECT_EQ(Get("Tivrel.Fonts", "Music", "gone"), "gone");
  EXPECT_EQ(Slurp(path_).find("Quoted"), std::string::npos);
  EXPECT_EQ(GetPrivateProfileInt("Numbers", "Plain", 0, file_), 42u);  // the next section stays
  // Deleting what is not there counts as success.
  EXPECT_TRUE(WritePrivateProfileString("Numbers", "Missing", nullptr, file_));
  EXPECT_TRUE(WritePrivateProfileString("None", "Missing", nullptr, "NOFILE.INI"));
  EXPECT_FALSE(fs::exists(home_ / "NOFILE.INI"));  // deleting nothing creates nothing
}

TEST_F(Profile, RefusesWhatWouldReadBackAsSomethingElse) {
  // The line breaks would turn this one value into a new section with a key of its own.
  EXPECT_FALSE(WritePrivateProfileString("Numbers", "Plain", "1\n[Evil]\nx=1", file_));
  // Written out, this would be "a=b=1", which reads back as key "a" with the value "b=1".
  EXPECT_FALSE(WritePrivateProfileString("Numbers", "a=b", "1", file_));
  // A ']' inside the name could end the section name early on the next read.
  EXPECT_FALSE(WritePrivateProfileString("Sec]tion", "a", "1", file_));
  EXPECT_EQ(GetPrivateProfileInt("Numbers", "Plain", 0, file_), 42u);
  fs::create_directories(home_ / "DIR.INI");  // what cannot be read is not replaced
  EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", "DIR.INI"));
  EXPECT_TRUE(fs::is_directory(home_ / "DIR.INI"));
}

TEST_F(Profile, BareNamesLiveInTheSettingsDirectoryAndOthersAreHostPaths) {
  // The first write below has to create the file under this exact spelling, so a copy from an
  // earlier run must go.
  fs::remove(home_ / "FRESH.INI");
  ASSERT_TRUE(WritePrivateProfileString("Tivrel.Flags", "LockTools", "1", "FRESH.INI"));
  EXPECT_TRUE(fs::exists(home_ / "FRESH.INI"));
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.Flags", "LockTools", 0, "fresh.ini"), 1u);
  ASSERT_TRUE(WritePrivateProfileString("Tivrel.Flags", "LockTools", "0", "Fresh.Ini"));
  EXPECT_FALSE(fs::exists(home_ / "Fresh.Ini"));  // the file on disk, whatever the case
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.Flags", "LockTools", 1, "FRESH.INI"), 0u);
  fs::path elsewhere = home_ / "sub" / "OTHER.INI";
  fs::create_directories(elsewhere.parent_path());
  ASSERT_TRUE(WritePrivateProfileString("A", "B", "C", elsewhere.c_str()));
  // In a new file the section starts at the very top, without the blank line that sets off an
  // added section.
  EXPECT_EQ(Slurp(elsewhere), "[A]\nB=C\n");
  ASSERT_TRUE(WriteProfileString("Desktop", "Wallpaper", "none"));
  // The calls without a file name work on WIN.INI in the settings directory.
  EXPECT_EQ(Slurp(home_ / "WIN.INI"), "[Desktop]\nWallpaper=none\n");
  char text[16];
  EXPECT_EQ(GetProfileString("desktop", "wallpaper", "", text, sizeof text), 4);
  EXPECT_EQ(GetProfileInt("Desktop", "Missing", 9), 9u);
}

TEST_F(Profile, AWriteReplacesTheFileWhole) {
  // The mode is set by hand so that the later check shows the new file taking over the old one's
  // permissions.
  chmod(path_.c_str(), 0640);
  struct stat before {};
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileString("Numbers", "Plain", "1", file_));
  struct stat after {};
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // renamed over, never rewritten in place
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  // A finished write leaves no temporary file behind.
  for (const auto& entry : fs::directory_iterator(home_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Profile, AWriteRemovesTheTemporaryFilesKilledWritesLeftOfItsFile) {
  // The first two names have the full pattern: a dot, this file's name, two numbers and ".tmp".
  // The other three each miss one part and must stay: another file's name, a word for the numbers,
  // no leading dot.
  const char* names[] = {".PROFTEST.INI.99999.3.tmp", ".PROFTEST.INI.7.0.tmp",  // left by killed writes
                         ".OTHER.INI.99999.3.tmp", ".PROFTEST.INI.notes.tmp", "PROFTEST.INI.1.2.tmp"};
  for (const char* name : names) std::ofstream(home_ / name) << "[Half\n";
  ASSERT_TRUE(WritePrivateProfileString("Numbers", "Plain", "1", file_));
  EXPECT_FALSE(fs::exists(home_ / names[0]));
  EXPECT_FALSE(fs::exists(home_ / names[1]));
  for (const char* kept : {names[2], names[3], names[4]}) EXPECT_TRUE(fs::exists(home_ / kept)) << kept;
  // The directory is shared, and AWriteReplacesTheFileWhole fails if it finds a name with ".tmp"
  // there.
  for (const char* name : names) fs::remove(home_ / name);
}

// Two processes writing keys of their own into one file, each write a read-modify-write.
TEST_F(Profile, WritersInTwoProcessesKeepEachOthersKeys) {
  // If both processes read the same state before either wrote, the later write would drop the
  // other's key, so the whole cycle has to exclude other processes.
  constexpr int kKeys = 40;
  const char* shared = "SHARED.INI";
  fs::remove(home_ / shared);
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = ::fork();
    ASSERT_GE(children[writer], 0);
    // The parent goes on to start the next child. A child stays in this pass, writes its keys and
    // leaves by _exit, so it never runs the rest of the test program; its exit code tells whether
    // its writes succeeded.
    if (children[writer] != 0) continue;
    bool ok = true;
    for (int key = 0; key < kKeys; ++key) {
      const std::string name = "W" + std::to_string(writer) + "K" + std::to_string(key);
      // The write stands before the && so that it still runs after an earlier failure.
      ok = WritePrivateProfileString("Keys", name.c_str(), "1", shared) && ok;
    }
    ::_exit(ok ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    // Both writers must be done before the keys are counted.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so that is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int kept = 0;
  for (int writer = 0; writer < 2; ++writer)
    for (int key = 0; key < kKeys; ++key) {
      const std::string name = "W" + std::to_string(writer) + "K" + std::to_string(key);
      // A key that was kept reads as 1 and a lost one as 0, so the sum is the number of keys kept,
      // 80 if none is lost.
      kept += static_cast<int>(GetPrivateProfileInt("Keys", name.c_str(), 0, shared));
    }
  EXPECT_EQ(kept, 2 * kKeys);
}

TEST_F(Profile, KeepsWindowsLineEnds) {
  // Replaces the fixture's file with one whose lines end in CR LF.
  std::ofstream(path_, std::ios::binary) << "[A]\r\nB=1\r\n";
  EXPECT_EQ(GetPrivateProfileInt("A", "B", 0, file_), 1u);
  ASSERT_TRUE(WritePrivateProfileString("A", "C", "2", file_));
  // The added line takes the line end the file already uses, so the file does not end up with a
  // mixture.
  EXPECT_EQ(Slurp(path_), "[A]\r\nB=1\r\nC=2\r\n");
}

}  // namespace
