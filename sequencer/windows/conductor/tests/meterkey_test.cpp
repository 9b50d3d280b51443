// Meter and key changes: the triples they put at the start of a measure, and the repeats and
// meters they refuse.
#include "conductor_fixture.h"

namespace {

using namespace conductor_test;

std::vector<Record> Triple(LONG lTick, int nBeats, int nBeatLen, int nKey) {
  return {{CT_BEATS, lTick, nBeats}, {CT_BEATLEN, lTick, nBeatLen}, {CT_KEY, lTick, nKey}};
}

std::vector<Record> Join(std::initializer_list<std::vector<Record>> stParts) {
  std::vector<Record> stAll;
  for (const auto& stPart : stParts) stAll.insert(stAll.end(), stPart.begin(), stPart.end());
  return stAll;
}

TEST_F(ConductorTest, AMeterChangeInASongWithoutConductor) {
  stSongHdr.lSongLength = 20000;
  stSongHdr.nInitialKey = 2;
  SetMeterAndKey(3, 4, 2, 4);  // 3/4 at measure 5
  const auto stExpected = Join({Triple(0, 4, 480, 2), Triple(7680, 3, 480, 2), {End(20000)}});
  EXPECT_EQ(Conductor(), stExpected);
  SetMeterAndKey(3, 4, 2, 4);  // the same change again
  EXPECT_EQ(Conductor(), stExpected);
  SetMeterAndKey(4, 4, 2, 4);  // the meter before it: no change any more
  EXPECT_EQ(Conductor(), Join({Triple(0, 4, 480, 2), {End(20000)}}));
}

TEST_F(ConductorTest, AChangePastTheSongGrowsItByOneMeasureOfTheNewMeter) {
  stSongHdr.lSongLength = 100;
  SetMeterAndKey(6, 8, 0, 2);
  EXPECT_EQ(Conductor(), Join({Triple(0, 4, 480, 0), Triple(3840, 6, 240, 0), {End(5280)}}));
  EXPECT_EQ(+stSongHdr.lSongLength, 5280);
}

TEST_F(ConductorTest, MeasureOneWithoutConductorIsTheSongsMeter) {
  SetMeterAndKey(6, 8, 3, 0);
  EXPECT_EQ(+stSongHdr.nBeats, 6);
  EXPECT_EQ(+stSongHdr.nBeatUnit, 8);
  EXPECT_EQ(Conductor(), Join({Triple(0, 6, 240, 3), {End(1)}}));  // the end stays at the song length
}

TEST_F(ConductorTest, AKeyChangeAloneStaysAndAChangeAtTheEndMovesIt) {
  SetConductor(Join({Triple(0, 4, 480, 0), {{CT_KEY, 3840, 5}, Tempo(5000, 90), End(7680)}}));
  SetMeterAndKey(6, 8, 1, 4);  // at the end record: it moves one 6/8 measure on
  EXPECT_EQ(Conductor(), Join({Triple(0, 4, 480, 0), Triple(3840, 4, 480, 5), {Tempo(5000, 90)},
                               Triple(7680, 6, 240, 1), {End(9120)}}));
}

TEST_F(ConductorTest, MetersNoConversionCanDivideByAreRefused) {
  for (auto [nBeats, nUnit] : {std::pair{0, 4}, {4, 0}, {4, 128}, {-3, 4}}) {
    SetMeterAndKey(static_cast<std::int16_t>(nBeats), static_cast<std::int16_t>(nUnit), 0, 2);
    EXPECT_EQ(+stSongHdr.hConductor, 0) << nBeats << "/" << nUnit;
  }
  // a beat length of 0 from a file is passed over
  SetConductor({{CT_BEATLEN, 0, 0}, End(7680)});
  SetMeterAndKey(3, 4, 0, 1);
  EXPECT_EQ(Conductor(), Join({Triple(0, 4, 480, 0), Triple(1920, 3, 480, 0), {End(7680)}}));
}

}  // namespace
