// The time workers: quantize, humanize with the seeded source, swing and change lengths, and
// what they all keep: times in range, notes at least a tick long, the end event last and after
// every note, and the next event of playback.
#include "transforms_fixture.h"

namespace {

using namespace transforms_test;

// The settings every case starts from: quantize starts at full strength.
void Defaults() {
  ResetSettings();
  nEditValue = 100;
  bQuantizeStarts = 1;
}

class TimingTest : public TransformsTest {
 protected:
  void SetUp() override {
    TransformsTest::SetUp();
    Defaults();
  }
};

struct NOTECASE {
  LONG lStart, lLength;      // before
  LONG lNewStart, lNewEnd;   // after
};

// Each case on a song of its own, one note on track 0.
template <class SETUP>
void ExpectNotes(const std::vector<NOTECASE>& stCases, void (*fnWorker)(LONG, LONG, EVENTLIST*), SETUP fnSetup) {
  for (const NOTECASE& c : stCases) {
    StartEmptySong();
    AddEvents(0, {Note(c.lStart, 60, 90, c.lLength)});
    Defaults();
    fnSetup();
    RunWorker(fnWorker);
    const EVENT e = Events(0)[0];
    EXPECT_EQ(LONG{e.lTime}, c.lNewStart) << c.lStart << "+" << c.lLength;
    EXPECT_EQ(LONG{e.lOffTime}, c.lNewEnd) << c.lStart << "+" << c.lLength;
    EXPECT_TRUE(EndLastAndSorted(0)) << c.lStart << "+" << c.lLength;
  }
}

TEST_F(TimingTest, QuantizePullsStartsAndEndsTowardTheGridByTheStrength) {
  ExpectNotes({{119, 10, 0, 10}, {120, 10, 240, 250}, {130, 200, 240, 440}}, QuantizeBlock, [] {});
  ExpectNotes({{130, 200, 240, 479}, {0, 200, 0, 239}, {0, 240, 0, 240}, {0, 250, 0, 479}}, QuantizeBlock,
              [] { bQuantizeDurations = 1; });
  ExpectNotes({{100, 10, 50, 60}, {200, 10, 220, 230}}, QuantizeBlock, [] {
    bQuantizeStarts = 1;
    bQuantizeDurations = 0;
    nEditValue = 50;
  });
}

TEST_F(TimingTest, QuantizingTheWholeTrackMovesAnEndOnAGridLineTwentyTicksLater) {
  AddEvents(0, {Note(0, 60, 90, 10), Channel(0xB0, 100, 7, 100)});
  OnTrack0([](EVENTLIST* lpList) { ListEvents(lpList)[2].lTime = ListEvents(lpList)[2].lOffTime = 480; });
  stSongHdr.lSongLength = 480;
  RunWorker(QuantizeBlock);
  EXPECT_EQ(Times(0), (std::vector<LONG>{0, 0}));
  EXPECT_EQ(EndTime(0), 500);
  EXPECT_EQ(+stSongHdr.lSongLength, 500);
}

TEST_F(TimingTest, TheRandomSourceRunsFromSeedOne) {
  std::vector<int> stDraws;
  for (int n = 0; n < 7; ++n) stDraws.push_back(NextRandom());
  EXPECT_EQ(stDraws, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478}));
}

TEST_F(TimingTest, AdvancingTheSeedLeavesItWhereThatManyDrawsWould) {
  for (const unsigned nDraws : {0u, 1u, 2u, 7u, 1000u, 65537u}) {
    dwRandomSeed = 12345;
    for (unsigned n = 0; n < nDraws; ++n) NextRandom();
    EXPECT_EQ(AdvanceSeed(12345, nDraws), dwRandomSeed) << nDraws;
  }
}

// With the draws from seed 1 above, at 100 %: start and duration offsets (draw mod 240) - 120,
// velocity and value (draw mod 254) - 127, bend (draw mod 16384) - 8192 away from the centre.
TEST_F(TimingTest, HumanizeOffsetsEachSwitchedPartByItsOwnDrawInOrder) {
  AddEvents(0, {Note(1000, 60, 64, 100), Channel(0xB0, 2000, 7, 100), Channel(0xE0, 3000, 0, 64)});
  RunWorker(HumanizeBlock);
  const std::vector<EVENT> stEvents = Events(0);
  EXPECT_EQ(LONG{stEvents[0].lTime}, 921);      // 41: -79
  EXPECT_EQ(LONG{stEvents[0].lOffTime}, 1128);  // 18467: +107 on the moved end 1021
  EXPECT_EQ(stEvents[0].cData2, 127);     // 6334: 64 + 111, limited
  EXPECT_EQ(LONG{stEvents[1].lTime}, 1980);     // 26500: -20
  EXPECT_EQ(stEvents[1].cData2, 92);      // 19169: -8
  EXPECT_EQ(LONG{stEvents[2].lTime}, 3004);     // 15724: +4
  EXPECT_EQ(stEvents[2].cData1, 86);      // 11478: the bend 0 becomes +3286, 11478 from the bottom
  EXPECT_EQ(stEvents[2].cData2, 89);
}

TEST_F(TimingTest, HumanizeNeverTurnsANoteIntoANoteOffOrAZeroLengthNote) {
  bEditStarts = 0;
  bEditDurations = 0;
  AddEvents(0, {Note(1000, 60, 10, 100)});
  RunWorker(HumanizeBlock);  // 41 mod 254 - 127 = -86
  EXPECT_EQ(Events(0)[0].cData2, 1);
  bEditDurations = 1;
  bEditVelocities = 0;
  StartEmptySong();
  AddEvents(0, {Note(1000, 60, 90, 5)});
  dwRandomSeed = 1;
  RunWorker(HumanizeBlock);  // -79 ticks off the end
  EXPECT_EQ(LONG{Events(0)[0].lOffTime}, 1001);
}

TEST_F(TimingTest, SwingMovesOffBeatPositionsAndScalesDurations) {
  // Positions within a sixteenth of the beat line stay; the rest become 4v / 3 at 100 %.
  ExpectNotes({{240, 90, 320, 380}, {30, 90, 30, 90}, {31, 90, 41, 101}, {449, 90, 598, 658}, {960, 300, 960, 1160},
               {960, 1, 960, 961}},
              SwingBlock, [] {});
  ExpectNotes({{480, 300, 480, 780}}, SwingBlock, [] { nSwingStrength = 150; });
  ExpectNotes({{240, 90, 480, 600}}, SwingBlock, [] { nSwingStrength = 200; });
  ExpectNotes({{120, 90, 160, 220}}, SwingBlock, [] { nSwingBeat = 240; });
}

TEST_F(TimingTest, ChangeLengthsScalesStartsAboutTickZeroAndDurationsAboutTheStart) {
  ExpectNotes({{1000, 100, 2000, 2100}}, LengthBlock, [] {
    bEditDurations = 0;
    nStartsPercent = 200;
  });
  ExpectNotes({{1000, 481, 1000, 1240}, {1000, 1, 1000, 1001}}, LengthBlock, [] {
    bEditStarts = 0;
    nDurationsPercent = 50;
  });
}

TEST_F(TimingTest, NothingDividesByAZeroGridBeatOrSwingDivisor) {
  struct Case {
    const char* szWhat;
    void (*fnSetup)();
    void (*fnWorker)(LONG, LONG, EVENTLIST*);
  };
  const Case cases[] = {{"grid 0", [] { lQuantizeGrid = 0; }, QuantizeBlock},
                        {"grid -1", [] { lQuantizeGrid = -1; }, QuantizeBlock},
                        {"beat 0", [] { nSwingBeat = 0; }, SwingBlock},
                        {"strength 400", [] { nSwingStrength = 400; }, SwingBlock}};
  for (const Case& c : cases) {
    StartEmptySong();
    AddEvents(0, {Note(250, 60, 90, 100)});
    c.fnSetup();
    RunWorker(c.fnWorker);
    EXPECT_EQ(Times(0), std::vector<LONG>{250}) << c.szWhat;
  }
}

TEST_F(TimingTest, TimesStayInTheTickRangeAndTheEndEventStaysLast) {
  AddEvents(0, {Note(0x60000000, 60, 90, 100), Channel(0xB0, 0x70000000, 7, 1)});
  bEditDurations = 0;
  nStartsPercent = 400;
  RunWorker(LengthBlock);
  const std::vector<EVENT> stEvents = Events(0);
  EXPECT_EQ(LONG{stEvents[0].lTime}, TIME_END - 1);
  EXPECT_EQ(LONG{stEvents[0].lOffTime}, TIME_END);
  EXPECT_EQ(LONG{stEvents[1].lTime}, TIME_END);
  EXPECT_EQ(EndTime(0), TIME_END);
  EXPECT_TRUE(EndLastAndSorted(0));

  // Only the end event in the range, carried before the events it did not move.
  StartEmptySong();
  AddEvents(0, {Note(100, 60, 90, 900), Channel(0xB0, 1000, 7, 1)});
  nStartsPercent = 50;
  RunWorker(LengthBlock, 1001, TIME_END);
  EXPECT_EQ(Times(0), (std::vector<LONG>{100, 1000}));
  EXPECT_EQ(EndTime(0), 1020);
  EXPECT_TRUE(EndLastAndSorted(0));
}

TEST_F(TimingTest, PlaybackGoesOnFromTheTimeThatWasNext) {
  // 0 and 240 have been played; 480 is next, and the edit moves it away.
  AddEvents(0, {Note(0, 60, 90, 10), Note(240, 61, 90, 10), Note(480, 62, 90, 10), Note(720, 63, 90, 10)});
  OnTrack0([](EVENTLIST* lpList) { lpList->lPlayIndex = 2; });
  bEditDurations = 0;
  nStartsPercent = 200;
  RunWorker(LengthBlock, 480, 480);
  EVENTLIST* lpList = Lock(0);
  EXPECT_EQ(lpList->lPlayIndex, 2);
  EXPECT_EQ(LONG{ListEvents(lpList)[2].lTime}, 720) << "720 is neither skipped nor played twice";
  EXPECT_EQ(LONG{ListEvents(lpList)[3].lTime}, 960);
  Unlock(0);
}

}  // namespace
