/*
 * Runs InitPaths against a loaded test module whose instance is put in hInst, so the expected
 * program directory is wherever that module lies. The tests compare the global paths, the claimed
 * backup files and the settings read from LINKORA.INI. InitPaths creates a backup file when it
 * runs, so its name goes into claimed afterwards and TearDown deletes it.
 */
#include "test_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hInst = LoadLibrary("TVCORETEST.dll");
    // In Win16, LoadLibrary returns an error code below 32 on failure, so 32 and up is an
    // instance.
    ASSERT_GE(hInst, 32);
    char szModule[PATH_SIZE];
    GetModuleFileName(hInst, szModule, PATH_SIZE);
    // parent_path drops the final slash; it is put back because the expected paths are made by
    // appending file names.
    programDir = fs::path(szModule).parent_path().string() + "/";
  }
  void TearDown() override {
    for (const std::string& file : claimed) fs::remove(file);
    FreeLibrary(hInst);
    hInst = 0;
  }

  std::string programDir;
  std::vector<std::string> claimed;
};

TEST_F(PathsTest, PathsLieInTheProgramDirectory) {
  InitPaths();
  claimed.push_back(szBackupFile);
  EXPECT_EQ(szProgramDir, programDir);
  EXPECT_EQ(szFileDir, programDir);
  EXPECT_EQ(szSettingsDir, programDir);
  EXPECT_EQ(szDefaultSettings, programDir + "DEFAULT.TVS");
}

TEST_F(PathsTest, EachRunningCopyClaimsItsOwnBackupFile) {
  InitPaths();
  std::string first = szBackupFile;
  claimed.push_back(first);
  ASSERT_EQ(first.rfind(programDir + "BACKUP", 0), 0u) << first;
  EXPECT_TRUE(fs::exists(first));
  EXPECT_EQ(fs::file_size(first), 0u);

  // As a second copy of the program would, while the first one's file exists. Programs started
  // by other tests claim numbers from the same directory meanwhile, so which one comes is open.
  InitPaths();
  const std::string second = szBackupFile;
  claimed.push_back(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.rfind(programDir + "BACKUP", 0), 0u) << second;
  EXPECT_TRUE(fs::exists(second));
}

TEST_F(PathsTest, RemoteAndTimeCodeSettingsComeFromTheSettingsFile) {
  InitPaths();
  claimed.push_back(szBackupFile);
  EXPECT_EQ(bAbsoluteSmpte, 0);
  EXPECT_EQ(bBigDisplay, 0);
  EXPECT_EQ(cRemoteChannel, 0);
  EXPECT_EQ(nRemotePort, 0);
  EXPECT_EQ(bRemoteOn, 0);
  EXPECT_EQ(std::vector<int>(std::begin(nRemoteNotes), std::end(nRemoteNotes)),
            (std::vector<int>{96, 97, 98, 99, 100}));

  WritePrivateProfileString("Tivrel.SMPTE", "BigDisplay", "1", "LINKORA.INI");
  WritePrivateProfileString("Tivrel.Remote", "Channel", "10", "LINKORA.INI");
  WritePrivateProfileString("Tivrel.Remote", "InputPort", "3", "LINKORA.INI");
  WritePrivateProfileString("Tivrel.Remote", "StopNote", "36", "LINKORA.INI");
  InitPaths();
  claimed.push_back(szBackupFile);
  EXPECT_EQ(bBigDisplay, 1);
  EXPECT_EQ(cRemoteChannel, 9);  // stored minus 1
  EXPECT_EQ(nRemotePort, 2);
  // StopNote replaces only the third entry, which was 98 by default.
  EXPECT_EQ(nRemoteNotes[2], 36);
  // A null key deletes the whole section, so the defaults hold again for a later test that reads
  // the same file.
  WritePrivateProfileString("Tivrel.SMPTE", nullptr, nullptr, "LINKORA.INI");
  WritePrivateProfileString("Tivrel.Remote", nullptr, nullptr, "LINKORA.INI");
}

}  // namespace
