/*
 * Checks how the key map reader fills the global block of eight maps from a file, from no file and
 * from damaged files. Each test starts with zeroed maps in an existing block and with the program
 * directory pointed at the test directory, because the reader takes a bare file name and looks for
 * it there. Whatever a map holds afterwards therefore came from the read under test.
 */
#include "files_fixture.h"
#include "keymapfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

class KeyMapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEmptySong();
    lstrcpy(szProgramDir, (TestDir().string() + "/").c_str());
    ASSERT_TRUE(ReadKeyMapFile("none.KMD"));  // creates the block
    // The read above leaves maps of its own in the block; zeroing them makes an untouched map
    // recognisable.
    std::memset(GlobalLock(hKeyMaps), 0, NUM_KEYMAPS * sizeof(KEYMAP));
    GlobalUnlock(hKeyMaps);
  }

  // A file whose map m names itself "Map m" and sends key k to key 127 - k.
  static std::vector<BYTE> KeyMapFile() {
    // A two-byte header comes first, then the maps one after another.
    std::vector<BYTE> bytes = {1, 0};
    for (int m = 0; m < NUM_KEYMAPS; ++m) {
      KEYMAP stMap{};
      wsprintf(stMap.szName, "Map %d", m);
      for (int k = 0; k < 128; ++k) {
        wsprintf(stMap.stKeys[k].cKeyname, "Key %d", k);
        stMap.stKeys[k].cDestKey = static_cast<BYTE>(127 - k);
        stMap.stKeys[k].cChan = k == 5 ? 9 : 255;
        stMap.stKeys[k].cPort = 255;
      }
      auto* p = reinterpret_cast<const BYTE*>(&stMap);
      bytes.insert(bytes.end(), p, p + sizeof stMap);
    }
    return bytes;
  }

  static KEYMAP Map(int m) {
    KEYMAP stMap;
    // Copied out under the lock, so callers can use the map after the block is unlocked.
    std::memcpy(&stMap, static_cast<KEYMAP*>(GlobalLock(hKeyMaps)) + m, sizeof stMap);
    GlobalUnlock(hKeyMaps);
    return stMap;
  }
};

// Without a file the maps have empty names and change no note: each key goes to itself, on its
// own channel and port.
TEST_F(KeyMapFileTest, WithoutAFileEachMapSendsEveryKeyToItself) {
  GlobalFree(hKeyMaps);
  // With no block left, the read has to create one. A null name stands for Default.KMD, which must
  // not be in the directory yet.
  hKeyMaps = 0;
  EXPECT_TRUE(ReadKeyMapFile(nullptr));
  EXPECT_TRUE(stServices.errors.empty());
  for (int m : {0, 7}) {
    EXPECT_STREQ(Map(m).szName, "");
    for (int k : {0, 60, 127}) {
      EXPECT_EQ(Map(m).stKeys[k].cDestKey, k);
      EXPECT_EQ(Map(m).stKeys[k].cChan, 255);
      EXPECT_EQ(Map(m).stKeys[k].cPort, 255);
      EXPECT_STREQ(Map(m).stKeys[k].cKeyname, "");
    }
  }
}

// A name with a path, as a song file may hold, reads no file outside the program directory.
TEST_F(KeyMapFileTest, ANameWithAPathReadsNoFile) {
  const std::string sParent = (TestDir() / "parent").string();
  std::filesystem::create_directories(sParent + "/program");
  WriteBytes(sParent + "/EVIL.KMD", KeyMapFile());
  lstrcpy(szProgramDir, (sParent + "/program/").c_str());
  // The file does exist one level above the program directory, so following the path would name
  // map 0 "Map 0". The read still answers TRUE, just as for a missing file.
  for (const char* szName : {"../EVIL.KMD", "..\\EVIL.KMD", ".."}) {
    EXPECT_TRUE(ReadKeyMapFile(szName)) << szName;
    EXPECT_STREQ(Map(0).szName, "") << szName;
  }
  EXPECT_TRUE(stServices.errors.empty());
}

TEST_F(KeyMapFileTest, AFileFillsAllEightMaps) {
  WriteBytes(TestPath("Default.KMD"), KeyMapFile());
  ASSERT_TRUE(ReadKeyMapFile(nullptr));
  EXPECT_STREQ(Map(7).szName, "Map 7");
  EXPECT_STREQ(Map(3).stKeys[60].cKeyname, "Key 60");
  EXPECT_EQ(Map(3).stKeys[60].cDestKey, 67);
  EXPECT_EQ(Map(0).stKeys[5].cChan, 9);
  EXPECT_EQ(Map(0).stKeys[6].cChan, 255);
}

TEST_F(KeyMapFileTest, ABadFileKeepsTheMapsReadBeforeIt) {
  struct Case {
    const char* szName;
    std::function<void(std::vector<BYTE>&)> damage;
    std::vector<int> errors;
  };
  // Map 5 follows the header and maps 0 to 4. Within a map the keys start at byte 22 and take 16
  // bytes each, with the destination key at byte 13 and the channel at byte 14; 22 + 3 * 16 + 13
  // is thus key 3's destination.
  const DWORD dwMap5 = 2 + 5 * sizeof(KEYMAP);
  const std::vector<Case> cases = {
      {"ends inside map 5", [&](auto& b) { b.resize(dwMap5 + 1000); }, {1114}},
      {"destination key 200 in map 5", [&](auto& b) { b[dwMap5 + 22 + 3 * 16 + 13] = 200; }, {1114}},
      {"channel 16 in map 5", [&](auto& b) { b[dwMap5 + 22 + 14] = 16; }, {1114}},
      {"no header", [](auto& b) { b.resize(1); }, {}},
  };
  for (const Case& c : cases) {
    // Zeroes the maps again, or those read in the case before would still be there.
    SetUp();
    auto bytes = KeyMapFile();
    c.damage(bytes);
    WriteBytes(TestPath("bad.KMD"), bytes);
    EXPECT_FALSE(ReadKeyMapFile("bad.KMD")) << c.szName;
    EXPECT_EQ(stServices.errors, c.errors) << c.szName;
    // A file too short for its header fails without a message, and its maps are not checked.
    if (c.errors.empty()) continue;
    EXPECT_STREQ(Map(4).szName, "Map 4") << c.szName;
    EXPECT_STREQ(Map(5).szName, "") << c.szName;
    // The file sends key 0 to 127, so 0 shows that nothing of the bad map was copied.
    EXPECT_EQ(Map(5).stKeys[0].cDestKey, 0) << c.szName;
  }
}

}  // namespace
