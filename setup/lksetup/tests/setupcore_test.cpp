// The panel's plain rules: position texts, error counters, arrow steps and the map files.
#include "setupcore.h"

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A new map file goes into the settings directory, the second place the manager looks for it.
fs::path Home() { return fs::path(std::getenv("LINKORA_HOME")); }

TEST(PositionTexts, MillisecondsBarsAndTimeCode) {
  // Each field holds what the larger units leave over: 3723004 ms are 1 hour, 2 minutes, 3 seconds
  // and 4 ms.
  EXPECT_EQ(MillisecondText(3600000 + 2 * 60000 + 3 * 1000 + 4), "0001:02:03:004");
  EXPECT_EQ(MillisecondText(0), "0000:00:00:000");
  // 5000 ticks at 480 a beat are 10 beats and 200 ticks, and 10 beats are 2 bars of 4 and 2 beats.
  // Bars and beats count from 1 but ticks from 0, hence 3, 3 and 200.
  EXPECT_EQ(BarText(5000, 4, 480), "0003:03:200");
  EXPECT_EQ(BarText(0, 4, 480), "0001:01:000");
  // Eighth-note beats of 240 ticks: 5000 ticks are beat 20 and 200 ticks, bar 6 of 3 beats.
  EXPECT_EQ(BarText(5000, 3, 240), "0007:03:200");
  struct Case {
    // Positions are in quarter frames, so 7200 is frame 1800. Rate 29 is drop-frame: labels run 30
    // to the second, and each minute but every tenth skips two of them. Ten minutes are thus 10 *
    // 1800 - 9 * 2 = 17982 frames, and an hour is six times that, 107892.
    DWORD dwQuarters;
    int nRate;
    const char* lpText;
  } kFrames[] = {
      {7200, 29, "0000:01:00:02"},      // the first frame of minute 1 is labelled 2
      {4 * 1799, 29, "0000:00:59:29"},
      {4 * 17982, 29, "0000:10:00:00"},  // every tenth minute keeps its frames 0 and 1
      {4 * (17982 + 1800), 29, "0000:11:00:02"},
      {4 * 107892, 29, "0001:00:00:00"},
      {100, 25, "0000:00:01:00"},
      {4 * 24 * 3661, 24, "0001:01:01:00"},
      {4 * 31, 30, "0000:00:01:01"},
  };
  for (const Case& stCase : kFrames)
    EXPECT_EQ(FrameText(stCase.dwQuarters, stCase.nRate), stCase.lpText) << stCase.dwQuarters << " at " << stCase.nRate;
}

TEST(ErrorCounters, CodesOneToFiveCountAloneAndTheRestInTheSixth) {
  for (int nCode = 1; nCode <= 5; ++nCode) EXPECT_EQ(ErrorCounterOf(nCode), nCode);
  for (int nCode : {6, 9, 64}) EXPECT_EQ(ErrorCounterOf(nCode), 6) << nCode;
  // 0 means no counter at all, which is free for that use because the counters start at 1.
  for (int nCode : {0, 65, 66, 67, 68, 1000, -1}) EXPECT_EQ(ErrorCounterOf(nCode), 0) << nCode;
  // The labels say what the manager's codes report.
  EXPECT_STREQ(ErrorLabel(1), "Channel Message Overruns");
  EXPECT_STREQ(ErrorLabel(2), "System Common Overruns");
  EXPECT_STREQ(ErrorLabel(3), "Unexpected Status Byte");
  EXPECT_STREQ(ErrorLabel(4), "Bytes the Port Refused");
  EXPECT_STREQ(ErrorLabel(5), "MIDI Time Code");
  EXPECT_STREQ(ErrorLabel(6), "Other Error Condition");
}

TEST(ArrowSteps, EachFieldWrapsAtItsBounds) {
  // The arguments are the value, its lowest and highest, and up or down; a step past one bound
  // lands on the other.
  EXPECT_EQ(StepWrap(480, 1, 480, true), 1);
  EXPECT_EQ(StepWrap(1, 1, 480, false), 480);
  EXPECT_EQ(StepWrap(127, 0, 127, true), 0);
  EXPECT_EQ(StepWrap(0, 0, 127, false), 127);
  EXPECT_EQ(StepWrap(60, 0, 127, true), 61);
  EXPECT_EQ(StepWrap(999, 0, 999, true), 0);
  // The count-in steps within 1 to 99 while typing takes up to 32000.
  EXPECT_EQ(StepCountIn(500, true), 1);
  EXPECT_EQ(StepCountIn(99, true), 1);
  EXPECT_EQ(StepCountIn(1, false), 99);
  // 0 lies below the stepping range, so down leads to 99 as it does from 1, never to -1.
  EXPECT_EQ(StepCountIn(0, false), 99);
  EXPECT_EQ(StepCountIn(5, false), 4);
  // OFF, 1 ... 16, OFF.
  EXPECT_EQ(StepOffCycle(UNCHANGED, 16, true), 0);
  // Values are stored from 0, so 15 is the sixteenth and last; UNCHANGED sits between it and 0 in
  // both directions.
  EXPECT_EQ(StepOffCycle(15, 16, true), UNCHANGED);
  EXPECT_EQ(StepOffCycle(UNCHANGED, 16, false), 15);
  EXPECT_EQ(StepOffCycle(0, 16, false), UNCHANGED);
  // The second argument is a count, not the highest value: of 4 the last is 3.
  EXPECT_EQ(StepOffCycle(3, 4, true), UNCHANGED);
  EXPECT_EQ(OffText(UNCHANGED), "OFF");
  EXPECT_EQ(OffText(0), "  1");
}

// The maps are globals and the files outlast a test, so both are cleared before each one;
// otherwise a test could pass on what an earlier one left.
class MapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* lpName : {szKeyMapName, szProgMapName}) {
      fs::remove(lpName);  // one in the current directory would be read first
      fs::remove(Home() / lpName);
    }
    std::memset(stKeyMaps, 0, sizeof stKeyMaps);
    std::memset(stProgChgMaps, 0, sizeof stProgChgMaps);
  }
};

TEST_F(MapFiles, WithoutFilesEveryMapHasItsDefaults) {
  ReadKeyMap();
  ReadProgChgMap();
  for (const KEYMAPREC& stMap : stKeyMaps) EXPECT_STREQ(stMap.name, "General MIDI Def   ");
  // The default sends a key to itself. The name is padded to 12 characters to keep the columns
  // even.
  EXPECT_EQ(KeyListLine(stKeyMaps[2].Keys[60], 60), " 60\tUndefined   \t 60\tOFF\tOFF");
  EXPECT_STREQ(stProgChgMaps[7].name, "Default Program Map ");
  EXPECT_STREQ(stProgChgMaps[0].Progs[0].cProgName, "Program 1 ");
  // Names count from 1 and stored numbers from 0, so "Program 1 " goes with 0.
  EXPECT_EQ(stProgChgMaps[0].Progs[0].cNewProg, 0);
  EXPECT_EQ(ProgListLine(stProgChgMaps[0].Progs[127], 127), "127\tProgram 128    \t127");
}

TEST_F(MapFiles, SavedMapsAre16562BytesAndReadBackNamesIncluded) {
  ReadKeyMap();
  ReadProgChgMap();
  std::strcpy(stKeyMaps[1].name, "Drums");
  std::strcpy(stKeyMaps[1].Keys[36].cKeyname, "Kick");
  stKeyMaps[1].Keys[36] = KEYMAPKEY{"Kick", 35, 9, 2};
  stProgChgMaps[5].Progs[10].cNewProg = 99;
  ASSERT_TRUE(SaveMaps());
  for (const char* lpName : {szKeyMapName, szProgMapName}) EXPECT_EQ(fs::file_size(Home() / lpName), MAP_FILE_SIZE);
  // With the memory cleared, the values checked below can come only from the files.
  std::memset(stKeyMaps, 0, sizeof stKeyMaps);
  std::memset(stProgChgMaps, 0, sizeof stProgChgMaps);
  ReadKeyMap();
  ReadProgChgMap();
  EXPECT_STREQ(stKeyMaps[1].name, "Drums");
  // Keys are shown as stored, while the last two columns are shown one higher: 9 as 10 and 2 as 3.
  EXPECT_EQ(KeyListLine(stKeyMaps[1].Keys[36], 36), " 36\tKick        \t 35\t 10\t  3");
  EXPECT_EQ(stProgChgMaps[5].Progs[10].cNewProg, 99);
}

TEST_F(MapFiles, AFileThatEndsInsideMapThreeLeavesMapsThreeToSevenAsTheyWere) {
  ReadKeyMap();
  // The name lies in the part of map 3 that survives the cut, so a partly copied record would show
  // it.
  std::strcpy(stKeyMaps[3].name, "Third");
  ASSERT_TRUE(SaveMaps());
  // This keeps the 2 bytes before the first map, maps 0 to 2 whole and 1000 bytes of map 3.
  fs::resize_file(Home() / szKeyMapName, 2 + 3 * sizeof(KEYMAPREC) + 1000);
  std::memset(stKeyMaps, 0, sizeof stKeyMaps);
  ReadKeyMap();
  EXPECT_STREQ(stKeyMaps[2].name, "General MIDI Def   ");
  // Empty names show that a short file brings in neither the partial record nor the defaults; the
  // zeroed memory stays.
  for (int nMap = 3; nMap < NUM_MAPS; ++nMap) EXPECT_STREQ(stKeyMaps[nMap].name, "") << nMap;
  EXPECT_EQ(stKeyMaps[3].Keys[0].cDestKey, 0);
}

TEST_F(MapFiles, NamesWithoutTheirEndAreCutInsideTheirFields) {
  std::vector<char> abFile(MAP_FILE_SIZE, 'x');
  // The temporary stream closes at the end of this statement, so the whole file is written before
  // it is read.
  std::ofstream(Home() / szKeyMapName, std::ios::binary).write(abFile.data(), static_cast<std::streamsize>(abFile.size()));
  ReadKeyMap();
  // The last byte of a name field is kept for the NUL, even when the file has none there.
  EXPECT_EQ(std::strlen(stKeyMaps[0].name), 21u);
  EXPECT_EQ(std::strlen(stKeyMaps[7].Keys[127].cKeyname), 12u);
}

}  // namespace
