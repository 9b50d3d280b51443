// The transforms over the selection, the tracks at once: the song comes out as one track after
// another in track order would leave it, the random source and the song length included, and
// the tracks that are not selected are left alone.
#include "transforms_fixture.h"

#include <functional>
#include <string>

namespace {

using namespace transforms_test;

constexpr std::int16_t TRACKS = 7;
// Has to stay out of the list BuildSong gives to SelectOnly.
constexpr std::int16_t UNSELECTED = 3;

// Notes in chords and runs, controllers, bends, pressure and program changes, a different
// number on each track, the last track reaching furthest.
void BuildSong() {
  StartEmptySong();
  for (std::int16_t n = 0; n < TRACKS; ++n) {
    std::vector<EVENT> stEvents;
    const LONG lEvents = 200 + 150 * n;
    for (LONG i = 0; i < lEvents; ++i) {
      // Integer division puts three successive i on one step of 40 ticks, 13 ticks in, except that
      // multiples of 7 fall on the step itself: 7 gives 80 and 8 gives 93. Events of equal time
      // come out of this, so the order of copies among them is compared too.
      const LONG lTime = i / 3 * 40 + (i % 7 == 0 ? 0 : 13);
      switch (i % 6) {
        case 0:
        case 1:
        case 2: stEvents.push_back(Note(lTime, static_cast<BYTE>(40 + (i * 7) % 50), 90, 30 + i % 200)); break;
        case 3: stEvents.push_back(Channel(0xB0, lTime, 7, static_cast<BYTE>(i % 128))); break;
        case 4: stEvents.push_back(Channel(i % 12 == 4 ? 0xD0 : 0xE0, lTime, 5, 70)); break;
        default: stEvents.push_back(Channel(0xC0, lTime, 3)); break;
      }
    }
    AddEvents(n, stEvents);
  }
  SelectOnly({0, 1, 2, 4, 5, 6});
  // Set after the tracks are filled and far below their ends, so that a rise in the song length
  // made by a worker shows in the compared state.
  stSongHdr.lSongLength = 100;
}

struct SONGSTATE {
  std::vector<std::vector<EVENT>> stTracks;
  // Kept apart because Events leaves the end event out.
  std::vector<LONG> stEnds;
  LONG lSongLength;
  DWORD dwSeed;
};

SONGSTATE State() {
  SONGSTATE s{{}, {}, stSongHdr.lSongLength, dwRandomSeed};
  for (std::int16_t n = 0; n < TRACKS; ++n) {
    s.stTracks.push_back(Events(n));
    s.stEnds.push_back(EndTime(n));
  }
  return s;
}

void ExpectSame(const SONGSTATE& a, const SONGSTATE& b, const std::string& szCase) {
  for (std::int16_t n = 0; n < TRACKS; ++n) {
    // The sizes have to agree first: memcmp below reads the byte count of a's track from both
    // sides, and a failed ASSERT leaves the function before that.
    ASSERT_EQ(a.stTracks[n].size(), b.stTracks[n].size()) << szCase << " track " << n;
    EXPECT_EQ(0, std::memcmp(a.stTracks[n].data(), b.stTracks[n].data(), a.stTracks[n].size() * sizeof(EVENT)))
        << szCase << " track " << n;
    EXPECT_EQ(a.stEnds[n], b.stEnds[n]) << szCase << " track " << n;
  }
  EXPECT_EQ(a.lSongLength, b.lSongLength) << szCase;
  EXPECT_EQ(a.dwSeed, b.dwSeed) << szCase;
}

void EachSelectedInTurn(const std::function<void(std::int16_t, EVENTLIST*)>& fnWork) {
  // Track order matters: each humanized track goes on from the random seed the one before it left,
  // which HumanizeSelection has to reproduce.
  for (std::int16_t n = 0; n < TRACKS; ++n) {
    if (!stSelected[n]) continue;
    fnWork(n, Lock(n));
    // Unlocks by track number and not by the pointer, as harmonizing may have put another block in
    // the track.
    Unlock(n);
  }
}

class SelectionTest : public TransformsTest {};

TEST_F(SelectionTest, TheTracksAtOnceComeOutAsOneAfterAnother) {
  struct CASE {
    const char* szName;
    std::function<void()> fnSettings;
    std::function<void(std::int16_t, EVENTLIST*)> fnOneTrack;
    std::function<void()> fnSelection;
  };
  const auto TimeWorker = [](void (*fnWorker)(LONG, LONG, EVENTLIST*)) {
    // Starts before 500 fall outside the range, while 20000 lies past the latest start, 14,653 on
    // the last track.
    return [fnWorker](std::int16_t, EVENTLIST* lpList) { fnWorker(500, 20000, lpList); };
  };
  const std::vector<CASE> stCases = {
      {"humanize", [] { dwRandomSeed = 77; }, TimeWorker(HumanizeBlock), [] { HumanizeSelection(500, 20000); }},
      {"humanize starts and values", [] { bEditDurations = bEditVelocities = 0; }, TimeWorker(HumanizeBlock),
       [] { HumanizeSelection(500, 20000); }},
      {"quantize", [] { bQuantizeStarts = bQuantizeDurations = 1, nEditValue = 60; }, TimeWorker(QuantizeBlock),
       [] { TimeTransformSelection(500, 20000, QuantizeBlock); }},
      {"swing", [] { nSwingStrength = 250; }, TimeWorker(SwingBlock),
       [] { TimeTransformSelection(500, 20000, SwingBlock); }},
      {"lengths", [] { nStartsPercent = 150, nDurationsPercent = 40; }, TimeWorker(LengthBlock),
       [] { TimeTransformSelection(500, 20000, LengthBlock); }},
      {"harmonize by key",
       [] {
         // The tracks meet these changes differently: track 0 ends its starts before 3000 and
         // meets neither, track 1 meets only the first, track 4 both. Each track therefore needs a
         // key walk of its own, begun anew whichever thread takes it.
         SetConductor({{CT_KEY, 3000, 3}, {CT_KEY, 9000, 10}});
         nEditOption = 1, nEditValue = 4;
       },
       [](std::int16_t n, EVENTLIST* lpList) { HarmonizeBlock(500, 20000, n, lpList); },
       [] { HarmonizeSelection(500, 20000); }},
  };
  for (const CASE& c : stCases) {
    ResetSettings();
    BuildSong();
    c.fnSettings();
    EachSelectedInTurn(c.fnOneTrack);
    const SONGSTATE stInTurn = State();
    // The workers edit the lists in place, so the second run needs the song built afresh. The
    // case's settings come after ResetSettings, which would undo them.
    ResetSettings();
    BuildSong();
    c.fnSettings();
    c.fnSelection();
    ExpectSame(stInTurn, State(), c.szName);
    // Harmonizing adds events, so 650 of them still on track 3 show that it was passed over.
    EXPECT_EQ(stInTurn.stTracks[UNSELECTED].size(), 200u + 150u * UNSELECTED) << c.szName;
  }
  EXPECT_TRUE(stServices.errors.empty());
}

// Standard mode holds 62,491 events a track: a full track among the selection gets its message
// once the work is done, and the others take all their copies.
TEST_F(SelectionTest, HarmonizeNamesTheFullTrackAfterTheWork) {
  StartEmptySong();
  dwWinFlags = WF_STANDARD;
  // With the two notes and the end event this makes one fewer than the limit, which leaves room
  // for a single copy.
  std::vector<EVENT> stMany(MAX_TRACK_EVENTS_STANDARD - 4, Channel(0xB0, 0, 7, 1));
  stMany.push_back(Note(10, 60, 90, 10));
  stMany.push_back(Note(20, 62, 90, 10));
  stMany.push_back(MakeEvent(EV_END, 21));
  stTracks[1].hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(static_cast<LONG>(stMany.size())));
  EVENTLIST* lpList = Lock(1);
  lpList->lCapacity = lpList->lCount = stTracks[1].lEvents = static_cast<LONG>(stMany.size());
  std::memcpy(ListEvents(lpList), stMany.data(), stMany.size() * sizeof(EVENT));
  Unlock(1);
  AddEvents(0, {Note(0, 60, 90, 10), Note(5, 61, 90, 10)});
  SelectOnly({0, 1});
  nEditValue = 12;
  HarmonizeSelection(0, TIME_END);
  EXPECT_EQ(Events(0).size(), 4u);
  // The list itself is at the limit; its end event is the one not counted here.
  EXPECT_EQ(Events(1).size(), static_cast<std::size_t>(MAX_TRACK_EVENTS_STANDARD - 1)) << "one of the two copies went in";
  // One message for the one full track: HarmonizeSelection notes the result of each track and
  // raises the messages after RunAtOnce.
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_TRACKFULL});
  dwWinFlags = WF_ENHANCED;
}

}  // namespace
