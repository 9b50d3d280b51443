// The key-map and program-map files and their use on output.
#include "fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The tests build map files byte by byte, write them whole or cut short, load them, and read the
// result from the tables, through the getters or from the bytes that reach the fake driver. SetUp
// moves into a directory cleared of map files, so a load finds just what its own test wrote. Both
// file sizes come to 2 + 8 * 2070 = 16562 bytes.
constexpr size_t KEYMAP_FILE_SIZE = 2 + 8 * (22 + 128 * 16);
constexpr size_t PROGMAP_FILE_SIZE = 2 + 8 * (22 + 128 * 16);

class MapsTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    const char* lpHome = std::getenv("LINKORA_HOME");
    // A LINKORA_HOME value has to be an absolute path, because home_ is still used after the
    // current directory has changed.
    home_ = lpHome ? lpHome : "/tmp";
    dir_ = home_ / "maps";
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    // Files left by an earlier test would be found in either directory and turn an expected 0 from
    // a load into 1.
    for (const auto& path : {dir_, home_}) {
      std::filesystem::remove(path / "LINKORA.KMD");
      std::filesystem::remove(path / "LINKORA.PMD");
    }
  }
  // A key-map file whose entry n of map m is (n + m, channel m, port 255), cut to nBytes.
  static std::vector<char> KeyMapFile() {
    std::vector<char> ab(KEYMAP_FILE_SIZE, 0);
    for (int m = 0; m < 8; ++m)
      for (int n = 0; n < 128; ++n) {
        // Each map takes 22 + 128 * 16 = 2070 bytes, so entry 10 of map 1 starts at 2 + 2070 + 22
        // + 160 = 2254. The note, channel and port are the last three bytes of the 16.
        char* lpEntry = &ab[2 + m * 2070 + 22 + n * 16];
        lpEntry[13] = static_cast<char>((n + m) & 0x7F);
        lpEntry[14] = static_cast<char>(m);
        lpEntry[15] = static_cast<char>(255);
      }
    return ab;
  }
  // The stream is a temporary, so the file is flushed and closed before the next statement loads
  // it. nBytes must not exceed ab.size().
  static void Write(const char* lpName, const std::vector<char>& ab, size_t nBytes) {
    std::ofstream(lpName, std::ios::binary).write(ab.data(), static_cast<std::streamsize>(nBytes));
  }
  std::filesystem::path home_;  // the settings directory
  std::filesystem::path dir_;   // the current directory
};

TEST_F(MapsTest, WithoutAFileEveryMapIsTheIdentity) {
  // Both tables are spoiled first, so the identity seen below has to come from the loads, even
  // though they return 0.
  abKeyMaps[3][60][0] = 1;
  abProgMaps[2][5] = 9;
  EXPECT_EQ(LOADKEYMAPFILE(), 0);
  EXPECT_EQ(LOADPROGMAPFILE(), 0);
  BYTE abEntry[3];
  GETKEYMAPDATA(3, 60, abEntry);
  EXPECT_EQ(abEntry[0], 60);
  EXPECT_EQ(abEntry[1], 255);
  EXPECT_EQ(abEntry[2], 255);
  EXPECT_EQ(GETPROGMAPDATA(2, 5), 5);
}

TEST_F(MapsTest, AWholeKeyMapFileLoadsAndAShortOneKeepsWhatItRead) {
  const auto ab = KeyMapFile();
  ASSERT_EQ(ab.size(), 16562u);
  Write("LINKORA.KMD", ab, ab.size());
  EXPECT_EQ(LOADKEYMAPFILE(), 1);
  EXPECT_EQ(abKeyMaps[7][127][0], (127 + 7) & 0x7F);
  ResetKeyMaps();
  // The missing byte, at offset 16561, is the port of key 127 in map 7. The note and channel of
  // that entry are still in the file, but an incomplete entry is not applied at all.
  Write("LINKORA.KMD", ab, ab.size() - 1);
  EXPECT_EQ(LOADKEYMAPFILE(), 0);
  EXPECT_EQ(abKeyMaps[6][127][1], 6);
  EXPECT_EQ(abKeyMaps[7][126][0], (126 + 7) & 0x7F);
  EXPECT_EQ(abKeyMaps[7][127][0], 127);  // the last key stayed as it was
  EXPECT_EQ(abKeyMaps[7][127][1], 255);
}

TEST_F(MapsTest, AMapFileIsLookedForInTheCurrentDirectoryThenTheSettingsDirectory) {
  auto ab = KeyMapFile();
  Write((home_ / "LINKORA.KMD").c_str(), ab, ab.size());
  EXPECT_EQ(LOADKEYMAPFILE(), 1);
  EXPECT_EQ(abKeyMaps[1][10][0], 11);
  // The copy in the settings directory still says 11 for this key, so reading 99 shows that the
  // current directory wins.
  ab[2 + 2070 + 22 + 10 * 16 + 13] = 99;
  Write("LINKORA.KMD", ab, ab.size());
  EXPECT_EQ(LOADKEYMAPFILE(), 1);
  EXPECT_EQ(abKeyMaps[1][10][0], 99);
}

TEST_F(MapsTest, ProgramMapFileLoads) {
  std::vector<char> ab(PROGMAP_FILE_SIZE, 0);
  for (int m = 0; m < 8; ++m)
    for (int p = 0; p < 128; ++p) ab[2 + m * 2070 + 22 + p * 16 + 15] = static_cast<char>(127 - p);
  Write("LINKORA.PMD", ab, ab.size());
  EXPECT_EQ(LOADPROGMAPFILE(), 1);
  EXPECT_EQ(GETPROGMAPDATA(4, 0), 127);
  // These 184 bytes end right after entry 9 of map 0: program 9 becomes 127 - 9 = 118, and program
  // 10 keeps its own number.
  Write("LINKORA.PMD", ab, 2 + 22 + 16 * 10);
  ResetProgMaps();
  EXPECT_EQ(LOADPROGMAPFILE(), 0);
  EXPECT_EQ(GETPROGMAPDATA(0, 9), 118);
  EXPECT_EQ(GETPROGMAPDATA(0, 10), 10);
}

TEST_F(MapsTest, AssignmentsAboveSevenMeanNone) {
  EXPECT_EQ(SETKEYMAP(0, 0, 8), 255);
  EXPECT_EQ(GETKEYMAP(0, 0), 255);
  EXPECT_EQ(SETKEYMAP(3, 2, 7), 7);
  EXPECT_EQ(GETKEYMAP(3, 2), 7);
  EXPECT_EQ(SETPROGMAP(1, 1, 200), 255);
  EXPECT_EQ(GETKEYMAP(16, 0), 255);  // outside the table: nothing stored
}

// Entries from a file that name a note above 127, a channel above 15 or a port beyond the
// table keep that part of the message; nothing indexes past the counters or goes out as data.
TEST_F(MapsTest, DamagedEntriesNeverLeaveTheTablesOrTheDataRange) {
  std::vector<char> ab = KeyMapFile();
  // Key 60 of map 0 gets note 200, channel 40 and port 99. Masking the note to seven bits would
  // give 72, so the 60 expected below shows that the original note is kept.
  char* lpEntry = &ab[2 + 0 * 2070 + 22 + 60 * 16];
  lpEntry[13] = static_cast<char>(0xC8);
  lpEntry[14] = static_cast<char>(40);
  lpEntry[15] = static_cast<char>(99);
  std::vector<char> abProg(PROGMAP_FILE_SIZE, 0);
  for (int p = 0; p < 128; ++p) abProg[2 + 22 + p * 16 + 15] = static_cast<char>(0x80 | p);
  Write("LINKORA.KMD", ab, ab.size());
  Write("LINKORA.PMD", abProg, abProg.size());
  ASSERT_EQ(LOADKEYMAPFILE(), 1);
  ASSERT_EQ(LOADPROGMAPFILE(), 1);
  InstallFakeDriver(2);
  TestRing stOut(64);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut);
  SETKEYMAP(1, 2, 0);
  SETPROGMAP(1, 2, 0);
  const BYTE abNote[] = {0x92, 60, 100};
  const BYTE abProgram[] = {0xC2, 7};
  STOREMIDIOUT(nId, abNote, 1);
  STOREMIDIOUT(nId, abProgram, 1);
  Tick();
  EXPECT_EQ(BytesOn(1), (std::vector<BYTE>{0x92, 60, 100, 0xC2, 7}));
  EXPECT_EQ(abNoteCounters[1][2][60], 1);
}

}  // namespace
