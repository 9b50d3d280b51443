// Fit to time, the tapped tempo map and the conductor shift.
#include "conductor_fixture.h"

#include "test_services.h"

#include <algorithm>

namespace {

using namespace conductor_test;
using editing_test::AddEvents;
using editing_test::EndTime;
using editing_test::Note;
using editing_test::Times;

// Runs the commands that rewrite the whole tempo map and compares the conductor's records, the
// event times and the song length with fixed values. In the fit test the last call starts from the
// map the call before it left. The tap tests share one set of notes and taps through Tap, and vary
// the tap spacing and the tempos-only switch.
TEST_F(ConductorTest, FittingTwoMeasuresToEightSecondsHalvesTheirTempo) {
  stSongHdr.lSongLength = 7680;
  FitRangeToTime(0, 3840, 0);  // no target: nothing
  EXPECT_EQ(+stSongHdr.hConductor, 0);
  FitRangeToTime(0, 3840, 8000);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 60), Tempo(3840, 120), End(7680)}));
  EXPECT_EQ(TicksToMs(3840), 8000u);
  FitRangeToTime(0, WHOLE_SONG, 6000);  // the whole song, 12 s, in half the time
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 120), Tempo(3840, 240), Tempo(7680, 120), End(7681)}));
}

class TapTest : public ConductorTest {
 protected:
  void Tap(LONG lEvery, bool bOnlyTempos) {
    stSongHdr.lSongLength = 20000;
    SetConductor({Tempo(0, 120), {CT_BEATS, 0, 3}, End(20000)});
    AddEvents(0, {Note(480, 60, 100, 480), Note(1920, 62, 100, 480)});
    // The two notes at lEvery share a tick and count as one tap, so this gives four taps at equal
    // distances.
    AddEvents(1, {Note(lEvery, 40, 1, 10), Note(lEvery, 44, 1, 10), Note(2 * lEvery, 40, 1, 10),
                  Note(3 * lEvery, 40, 1, 10), Note(4 * lEvery, 40, 1, 10)});
    TapTempoMap(1, 480, bOnlyTempos);
  }
};

TEST_F(TapTest, TapsEveryHalfNoteHalveTheTempoAndSqueezeTheOtherTracks) {
  Tap(960, false);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 60), End(20000)}));
  // With taps 960 apart and a tap note of 480, tick 480 becomes 480 * 480 / 960 = 240, and 1920,
  // the start of the third interval, becomes 960.
  EXPECT_EQ(Times(0), (std::vector<LONG>{240, 960}));
  EXPECT_EQ(+EndTime(0), 960);  // from 1920
  EXPECT_EQ(Times(1).front(), 960);  // the tap track keeps its times and falls silent
  EXPECT_EQ(stTracks[1].bPlay, 0);
  EXPECT_TRUE(stSelected[0]);
  EXPECT_EQ(std::count(std::begin(stSelected), std::end(stSelected), 0), NUM_TRACKS - 1);
}

TEST_F(TapTest, QuarterTapsAtTheSongTempoChangeNothingButTheConductor) {
  // 120 * 480 / 480 is 120, the tempo already in force, so no record is inserted once the old
  // conductor is freed.
  Tap(480, false);
  EXPECT_EQ(+stSongHdr.hConductor, 0);  // every meter and tempo change is gone
  EXPECT_EQ(Times(0), (std::vector<LONG>{480, 1920}));
}

TEST_F(TapTest, OnlyTemposLeavesTheEventsAndAnEmptyTapTrackIsRefused) {
  Tap(960, true);
  EXPECT_EQ(Times(0), (std::vector<LONG>{480, 1920}));
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 60), End(20000)}));
  stServices.Reset();
  TapTempoMap(5, 480, false);
  EXPECT_EQ(stServices.errors, std::vector<int>{1126});
}

TEST_F(ConductorTest, ShiftingTheConductorMovesItsEndToo) {
  stSongHdr.lSongLength = 7680;
  const std::vector<Record> stMap{Tempo(0, 120), Tempo(1920, 100), {CT_KEY, 3840, 2}, End(7680)};
  SetConductor(stMap);
  ShiftConductorBy(2, 0);  // from measure 1 in 4/4
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(3840, 120), Tempo(5760, 100), {CT_KEY, 7680, 2}, End(11520)}));
  EXPECT_EQ(+stSongHdr.lSongLength, 11520);

  // One 3/4 measure is 3 * 480 = 1440 ticks: the records at 0 stay, and those from 1440 on move by
  // 1440.
  SetConductor({{CT_BEATS, 0, 3}, Tempo(0, 120), Tempo(1440, 100), End(7680)});
  ShiftConductorBy(1, 1);  // from measure 2, one 3/4 measure
  EXPECT_EQ(Conductor(), (std::vector<Record>{{CT_BEATS, 0, 3}, Tempo(0, 120), Tempo(2880, 100), End(9120)}));
  ShiftConductorBy(0, 0);
  EXPECT_EQ(Conductor().back(), End(9120));
}

}  // namespace
