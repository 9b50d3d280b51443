// The primitives on tempo changes: the block they create and grow, deletion, the ramp, the
// duplicates, the value operations and clock time.
#include "conductor_fixture.h"

#include "test_services.h"

#include <cstring>

namespace {

using namespace conductor_test;

TEST_F(ConductorTest, InsertTempoCreatesTheBlockByteForByte) {
  stSongHdr.lSongLength = 7680;
  stServices.lPosition = 0;
  ASSERT_EQ(InsertTempo(96, 0), 1);
  ASSERT_NE(stSongHdr.hConductor, 0);
  EXPECT_EQ(GlobalSize(stSongHdr.hConductor), 155u);
  const auto* lpBytes = static_cast<const BYTE*>(GlobalLock(stSongHdr.hConductor));
  const BYTE expected[28] = {140, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // capacity, length, read index
                             0xF1, 0, 0, 0, 0, 96, 0,                      // the change
                             0xFC, 0, 0x1E, 0, 0, 0, 0};                   // the end at 7680
  EXPECT_EQ(std::memcmp(lpBytes, expected, sizeof expected), 0);
  GlobalUnlock(stSongHdr.hConductor);
  EXPECT_EQ(+stSongHdr.nTempo, 96);
  EXPECT_EQ(stServices.calls.back(), "ShowTempo 96");
}

TEST_F(ConductorTest, InsertTempoKeepsOrderAndMovesTheEndPastTheChange) {
  stSongHdr.lSongLength = 1920;
  SetConductor({Tempo(0, 120), Tempo(960, 100), End(1920)});
  InsertTempo(110, 960);  // after the change at the same tick
  InsertTempo(90, 480);
  InsertTempo(80, 1920);  // at the end: the end and the song move on
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 120), Tempo(480, 90), Tempo(960, 100), Tempo(960, 110),
                                              Tempo(1920, 80), End(1921)}));
  EXPECT_EQ(+stSongHdr.lSongLength, 1921);
}

TEST_F(ConductorTest, TheBlockGrowsBy70AndStopsAtItsLimit) {
  SetConductor({End(100000)});
  for (int i = 0; i < 20; ++i) InsertTempo(100, i);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  EXPECT_EQ(lpHeader->wUsed, 21 * 7);
  EXPECT_EQ(lpHeader->wSize, 7 + 70 + 70 + 70);
  EXPECT_GE(GlobalSize(stSongHdr.hConductor), lpHeader->wSize + 15u);
  lpHeader->wSize = 31990;  // claims more than the block holds: kept within its real size
  GlobalUnlock(stSongHdr.hConductor);
  InsertTempo(100, 50);
  EXPECT_EQ(Conductor().size(), 22u);

  std::vector<Record> stFull(CONDUCTOR_LIMIT / 7 - 2, Tempo(0, 100));
  stFull.push_back(End(10));
  SetConductor(stFull);
  lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  lpHeader->wSize = static_cast<WORD>(lpHeader->wUsed + 7);  // growing by 70 would pass the limit
  GlobalUnlock(stSongHdr.hConductor);
  InsertTempo(50, 5);
  EXPECT_EQ(Conductor().size(), stFull.size());
}

TEST_F(ConductorTest, DeletionsFindAndTheEndStays) {
  SetConductor({Tempo(0, 120), {CT_BEATS, 0, 4}, Tempo(480, 100), {CT_TEMPOQL, 960, 90}, End(1920)});
  EXPECT_EQ(FindTempoNear(96, 0, 1000), 2);   // 100 within 4 of 96
  EXPECT_EQ(FindTempoNear(94, 0, 1000), 3);   // the quick-load tempo is a tempo too
  EXPECT_EQ(FindTempoNear(100, 500, 1000), -1);
  DeleteTempoRange(480, 5000);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 120), {CT_BEATS, 0, 4}, End(1920)}));
  DeleteConductorRecord(1);
  DeleteConductorRecord(1);  // the end record is no record to delete
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 120), End(1920)}));
}

TEST_F(ConductorTest, FillRampsBetweenTheChangesAroundTheTick) {
  struct CASE {
    std::vector<Record> stBefore;
    LONG lTick;
    std::vector<Record> stAfter;
  };
  const CASE cases[] = {
      {{Tempo(0, 100), Tempo(1920, 110), End(3840)}, 960,
       {Tempo(0, 100), Tempo(192, 101), Tempo(384, 102), Tempo(576, 103), Tempo(768, 104), Tempo(960, 105),
        Tempo(1152, 106), Tempo(1344, 107), Tempo(1536, 108), Tempo(1728, 109), Tempo(1920, 110), End(3840)}},
      // before the first change: up from tempo 1 at tick 0
      {{Tempo(400, 5), End(3840)}, 100, {Tempo(100, 2), Tempo(200, 3), Tempo(300, 4), Tempo(400, 5), End(3840)}},
      // falling, and a next change of equal tempo leaves nothing to fill
      {{Tempo(0, 13), Tempo(30, 10), End(100)}, 10, {Tempo(0, 13), Tempo(10, 12), Tempo(20, 11), Tempo(30, 10), End(100)}},
      {{Tempo(0, 90), Tempo(960, 90), End(1920)}, 480, {Tempo(0, 90), Tempo(960, 90), End(1920)}},
  };
  for (const CASE& c : cases) {
    SetConductor(c.stBefore);
    FillTempoRamp(c.lTick);
    EXPECT_EQ(Conductor(), c.stAfter) << c.lTick;
  }
  EXPECT_TRUE(bSongChanged);
}

TEST_F(ConductorTest, NoDupsRemovesRepeatsOfTheTempoChangeBefore) {
  SetConductor({Tempo(0, 120), Tempo(480, 120), Tempo(960, 130), End(1920)});
  RemoveDuplicateTempos(0, WHOLE_SONG);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 120), Tempo(960, 130), End(1920)}));

  // a meter change at the tick of a tempo change is no duplicate of it; outside the range stays
  SetConductor({Tempo(0, 120), {CT_BEATS, 7680, 3}, Tempo(7680, 3), Tempo(8000, 3), Tempo(9000, 3), End(9600)});
  RemoveDuplicateTempos(0, 8500);
  EXPECT_EQ(Conductor(),
            (std::vector<Record>{Tempo(0, 120), {CT_BEATS, 7680, 3}, Tempo(7680, 3), Tempo(9000, 3), End(9600)}));
}

TEST_F(ConductorTest, ValueOperationsStayWithinTheirRangesAndTempoBounds) {
  const std::vector<Record> stMap{Tempo(0, 40), Tempo(100, 150), Tempo(200, 280), End(300)};
  SetConductor(stMap);
  ScaleTempos(200, 0, WHOLE_SONG, 1, 300);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 80), Tempo(100, 300), Tempo(200, 300), End(300)}));
  SetConductor(stMap);
  ScaleTempos(0, 50, 250, 100, 300);  // never below 1; the first change lies outside
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 40), Tempo(100, 1), Tempo(200, 1), End(300)}));
  SetConductor(stMap);
  ShiftTempoValues(0, WHOLE_SONG, 100, 300, 30);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 40), Tempo(100, 180), Tempo(200, 300), End(300)}));
  SetConductor(stMap);
  LimitTempoValues(0, WHOLE_SONG, 0, 300, 60, 200);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 60), Tempo(100, 150), Tempo(200, 200), End(300)}));
}

TEST_F(ConductorTest, TicksToMsFollowsTempoAndBeatLength) {
  stSongHdr.nTempo = 120;
  EXPECT_EQ(TicksToMs(1920), 2000u);  // no conductor, 4/4
  SetConductor({Tempo(1920, 60), {CT_BEATLEN, 3840, 240}, End(10000)});
  EXPECT_EQ(TicksToMs(3840), 6000u);
  EXPECT_EQ(TicksToMs(4080), 7000u);  // one eighth-note beat at 60 later
  stSongHdr.nBeatUnit = 0;            // a header no meter can have: a quarter beat
  SetConductor({Tempo(0, 0), {CT_BEATLEN, 0, 0}, End(10000)});
  EXPECT_EQ(TicksToMs(960), 1000u);
}

}  // namespace
