// The pitch and channel workers: fixed and by-key transposition, harmonize, rechannel, remap and
// key-map translate.
#include "transforms_fixture.h"

#include <cstring>

namespace {

using namespace transforms_test;

// The workers read their settings from globals such as nEditOption and nEditValue, so a test sets
// these and fills track 0 before it runs a worker and reads the events back.
class PitchTest : public TransformsTest {};

TEST_F(PitchTest, FixedTransposeWrapsPastTheTopAndStopsAtTheBottom) {
  struct Case {
    BYTE cNote;
    std::int16_t nInterval;
    BYTE cExpected;
  };
  // The sum wraps modulo 128 above the range but is held at 0 below it: 120 + 12 = 132 gives 4,
  // while 5 - 12 = -7 gives 0 and not 121.
  const Case cases[] = {{120, 12, 4}, {5, -12, 0}, {60, 7, 67}, {127, 1, 0}, {0, -127, 0}, {0, 127, 127}};
  for (const Case& c : cases) {
    StartEmptySong();
    // Key pressure carries its key in cData1 as a note does, so it has to move with the note; a
    // controller has its number there, and transposing it would make it another controller.
    AddEvents(0, {Note(0, c.cNote, 90, 10), Channel(0xA0, 5, c.cNote, 30), Channel(0xB0, 6, c.cNote, 30)});
    nEditOption = 0;
    nEditValue = c.nInterval;
    RunWorker(TransposeBlock);
    const std::vector<EVENT> stEvents = Events(0);
    EXPECT_EQ(stEvents[0].cData1, c.cExpected) << +c.cNote << " by " << c.nInterval;
    EXPECT_EQ(stEvents[1].cData1, c.cExpected) << "key pressure";
    EXPECT_EQ(stEvents[2].cData1, c.cNote) << "a controller is no key";
  }
}

TEST_F(PitchTest, ByKeyConformsTheNoteToTheKeySignature) {
  struct Case {
    std::int16_t nKey;
    std::int16_t nNote;
    std::int16_t nInterval;
    std::int16_t nExpected;
  };
  // A pitch goes to a letter step and back to the pitch the key gives that letter. For key 8 and
  // note 59, octave 4 and cLetterOf[11] = 6 make step 4 * 7 + 6 = 34, which reads back as 4 * 12 +
  // cPitchOf[6] = 58. In key 7, note 0 has letter -1, so the step is negative and the result is 0.
  const Case cases[] = {
      {1, 65, 0, 66},   // G major: F becomes F sharp
      {8, 59, 0, 58},   // F major: B becomes B flat
      {0, 61, 0, 60},   // C major: C sharp becomes C
      {8, 61, 0, 62},   // F major: C sharp, spelled D flat, becomes D
      {7, 0, 0, 0},     // C sharp major: the step below note 0
      {7, 71, 0, 72},   // C sharp major: B becomes B sharp
      {14, 60, 0, 59},  // C flat major: C becomes C flat
      {0, 60, 4, 64},   // C major: a third up
      {1, 60, 5, 66},   // G major: a fourth up from C lands on F sharp
      {0, 127, 12, 127},
  };
  for (const Case& c : cases) {
    SetConductor({});
    stSongHdr.nInitialKey = c.nKey;
    // The initial key is read only on a negative note; without this call the key of the case
    // before would stay in force.
    TransposeByKey(-1, 0, 0);
    EXPECT_EQ(TransposeByKey(c.nNote, c.nInterval, 0), c.nExpected) << "key " << c.nKey << " note " << c.nNote;
  }
}

TEST_F(PitchTest, ByKeyFollowsTheKeyChangesOfTheConductor) {
  SetConductor({{CT_TEMPO, 0, 120}, {CT_KEY, 960, 1}, {CT_KEY, 1920, 8}});
  stSongHdr.nInitialKey = 0;
  // The times sit on either side of each change. A change counts from its own time on, since the
  // walk stops only at a later record: 65 stays at 959 and becomes 66 at 960.
  AddEvents(0, {Note(0, 61, 90, 10), Note(959, 65, 90, 10), Note(960, 65, 90, 10), Note(1919, 59, 90, 10),
                Note(1920, 59, 90, 10)});
  nEditOption = 1;
  nEditValue = 0;
  RunWorker(TransposeBlock);
  std::vector<int> stNotes;
  for (const EVENT& e : Events(0)) stNotes.push_back(e.cData1);
  EXPECT_EQ(stNotes, (std::vector<int>{60, 65, 66, 59, 58}));
}

TEST_F(PitchTest, HarmonizeAddsTransposedCopiesAfterTheEventsOfTheirTime) {
  // Four of the six events give a copy: the controller has no key, and the note at 500 lies past
  // the range.
  AddEvents(0, {Note(0, 60, 90, 100), Note(0, 64, 80, 100), Note(0, 67, 70, 100), Channel(0xA0, 50, 64, 30),
                Channel(0xB0, 60, 7, 100), Note(500, 72, 90, 10)});
  nEditOption = 0;
  nEditValue = 7;
  bUseFilter = 0;
  OnTrack0([](EVENTLIST* lpList) { HarmonizeBlock(0, 100, 0, lpList); });
  const std::vector<EVENT> stEvents = Events(0);
  ASSERT_EQ(stEvents.size(), 10u);
  // Each row is time, cData1 and cData2. The copies 67, 71 and 74 follow the whole chord in the
  // chord's order and keep its velocities.
  const int nExpected[][3] = {{0, 60, 90}, {0, 64, 80}, {0, 67, 70}, {0, 67, 90}, {0, 71, 80},
                              {0, 74, 70}, {50, 64, 30}, {50, 71, 30}, {60, 7, 100}, {500, 72, 90}};
  for (std::size_t i = 0; i < stEvents.size(); ++i) {
    EXPECT_EQ(LONG{stEvents[i].lTime}, nExpected[i][0]) << i;
    EXPECT_EQ(stEvents[i].cData1, nExpected[i][1]) << i;
    EXPECT_EQ(stEvents[i].cData2, nExpected[i][2]) << i;
  }
  EXPECT_EQ(LONG{stEvents[3].lOffTime}, 100);
  // This count includes the end event, which Events leaves out.
  EXPECT_EQ(+stTracks[0].lEvents, 11);
}

TEST_F(PitchTest, HarmonizeKeepsTheNextEventOfPlaybackAndStopsWhereTheTrackIsFull) {
  AddEvents(0, {Note(0, 60, 90, 10), Note(100, 62, 90, 10), Note(200, 64, 90, 10)});
  OnTrack0([](EVENTLIST* lpList) { lpList->lPlayIndex = 1; });  // 0 has been played
  nEditValue = 12;
  OnTrack0([](EVENTLIST* lpList) {
    lpList = HarmonizeBlock(0, TIME_END, 0, lpList);
    // The copy of the note at 0 goes in before the event at 100 and pushes it from index 1 to 2;
    // an index left at 1 would name that copy instead.
    EXPECT_EQ(lpList->lPlayIndex, 2);
    EXPECT_EQ(LONG{ListEvents(lpList)[2].lTime}, 100);
    EXPECT_EQ(ListEvents(lpList)[2].cData1, 62);
  });

  // In standard mode a track holds 62,491 events: two copies find room, the third does not.
  StartEmptySong();
  dwWinFlags = WF_STANDARD;
  // With the three notes and the end event this comes to two fewer than the limit.
  std::vector<EVENT> stMany(MAX_TRACK_EVENTS_STANDARD - 6, Channel(0xB0, 0, 7, 1));
  stMany.push_back(Note(10, 60, 90, 10));
  stMany.push_back(Note(20, 62, 90, 10));
  stMany.push_back(Note(30, 64, 90, 10));
  std::vector<EVENT> stWithEnd = stMany;
  stWithEnd.push_back(MakeEvent(EV_END, 31));
  stTracks[0].hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(static_cast<LONG>(stWithEnd.size())));
  EVENTLIST* lpList = Lock(0);
  lpList->lCapacity = lpList->lCount = static_cast<LONG>(stWithEnd.size());
  std::memcpy(ListEvents(lpList), stWithEnd.data(), stWithEnd.size() * sizeof(EVENT));
  // The capacity equals the count, so the list has to be reallocated and may move; from here on
  // only the returned pointer may be used.
  lpList = HarmonizeBlock(0, TIME_END, 0, lpList);
  EXPECT_EQ(lpList->lCount, MAX_TRACK_EVENTS_STANDARD);
  EXPECT_EQ(ListEvents(lpList)[lpList->lCount - 1].cStatus, EV_END);
  // The tail is now 60, 72, 62, 74, 64, end. Copies are kept in time order, so the one dropped is
  // the last, 76.
  EXPECT_EQ(ListEvents(lpList)[lpList->lCount - 2].cData1, 64);
  EXPECT_EQ(ListEvents(lpList)[lpList->lCount - 3].cData1, 74) << "the copies of 60 and 62 went in";
  EXPECT_EQ(ListEvents(lpList)[lpList->lCount - 5].cData1, 72);
  Unlock(0);
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_TRACKFULL});
  dwWinFlags = WF_ENHANCED;
}

TEST_F(PitchTest, RechannelChangesChannelMessagesOnlyWithinTheRange) {
  AddEvents(0, {Channel(0xB0, 0, 7, 100), Note(10, 60, 90, 5, 3), WithData(EV_LYRIC, 20, "la"),
                WithData(EV_SYSEX, 30, "\xF0\x7E\xF7"), Channel(0xC0, 40, 5), Channel(0xB1, 5000, 7, 100)});
  // The channel is the low four bits of the status, counted from 0: 9 turns 0xB0 into 0xB9.
  // Statuses from 0xF0 up hold no channel there and must stay whole.
  nEditValue = 9;
  RunWorker(RechannelBlock, 0, 1000);
  const std::vector<EVENT> stEvents = Events(0);
  EXPECT_EQ(stEvents[0].cStatus, 0xB9);
  EXPECT_EQ(stEvents[0].cData1, 7);
  EXPECT_EQ(stEvents[1].cStatus, 0x99);
  EXPECT_EQ(stEvents[2].cStatus, EV_LYRIC);
  EXPECT_EQ(DataOf(stEvents[2]), "la");
  EXPECT_EQ(stEvents[3].cStatus, EV_SYSEX);
  EXPECT_EQ(stEvents[4].cStatus, 0xC9);
  EXPECT_EQ(stEvents[5].cStatus, 0xB1) << "outside the range";
}

TEST_F(PitchTest, RemapTurnsOneKindOfContinuousDataIntoAnother) {
  struct Case {
    std::int16_t nFrom, nTo;
    EVENT stSource;
    BYTE cStatus, cData1, cData2;
  };
  // Kind 0 is channel pressure, 1 is pitch bend, and a kind n from 2 up is controller n - 2, so 9
  // means controller 7. A change to pressure writes cData1 only, which is why cData2 keeps the
  // source's byte.
  const Case cases[] = {
      {1, 3, Channel(0xE2, 0, 5, 64), 0xB2, 1, 64},     // bend to modulation: the LSB is lost
      {1, 0, Channel(0xE2, 0, 5, 70), 0xD2, 70, 70},    // bend to aftertouch keeps its MSB byte
      {0, 1, Channel(0xD4, 0, 33), 0xE4, 0, 33},        // aftertouch to bend
      {0, 9, Channel(0xD4, 0, 33), 0xB4, 7, 33},        // aftertouch to volume
      {9, 0, Channel(0xB0, 0, 7, 99), 0xD0, 99, 99},    // volume to aftertouch
      {9, 1, Channel(0xB0, 0, 7, 99), 0xE0, 0, 99},     // volume to bend
      {9, 12, Channel(0xB0, 0, 7, 99), 0xB0, 10, 99},   // volume to pan
      {9, 12, Channel(0xB0, 0, 1, 99), 0xB0, 1, 99},    // another controller stays
      {3, 3, Channel(0xB0, 0, 1, 99), 0xB0, 1, 99},     // From equal to To
      {1, 3, Channel(0xD0, 0, 5), 0xD0, 5, 0},          // not the source kind
  };
  for (const Case& c : cases) {
    StartEmptySong();
    AddEvents(0, {c.stSource});
    nRemapFrom = c.nFrom;
    nRemapTo = c.nTo;
    RunWorker(RemapBlock);
    const EVENT e = Events(0)[0];
    EXPECT_EQ(e.cStatus, c.cStatus) << c.nFrom << " to " << c.nTo;
    EXPECT_EQ(e.cData1, c.cData1) << c.nFrom << " to " << c.nTo;
    EXPECT_EQ(e.cData2, c.cData2) << c.nFrom << " to " << c.nTo;
  }
}

TEST_F(PitchTest, KeyMapTranslateMapsNotesAndChannelsAndSkipsWhatTheFilterRejects) {
  KEYMAP stMap{};
  // Each key starts out mapped to itself; 255 is no channel, so KeyMapBlock leaves the channel as
  // it is.
  for (int k = 0; k < 128; ++k) stMap.stKeys[k] = KEYMAPENTRY{"", static_cast<BYTE>(k), 255, 255};
  stMap.stKeys[36] = KEYMAPENTRY{"Kick", 35, 255, 255};  // the channel stays
  stMap.stKeys[38] = KEYMAPENTRY{"Snare", 40, 9, 255};
  stMap.stKeys[40] = KEYMAPENTRY{"Bad", 200, 77, 255};    // a damaged entry changes nothing
  AddEvents(0, {Note(0, 36, 90, 10, 2), Note(10, 38, 90, 10, 2), Channel(0xA2, 15, 38, 50), Note(20, 40, 90, 10, 2),
                Note(30, 38, 90, 10, 5), Channel(0xB2, 40, 38, 1)});
  bUseFilter = 1;
  stEventFilter.cChannel = 2;
  OnTrack0([&](EVENTLIST* lpList) { KeyMapBlock(0, TIME_END, lpList, stMap); });
  const std::vector<EVENT> stEvents = Events(0);
  // A key is looked up once: 38 becomes 40 and does not go on to the entry of 40. The note on
  // channel 5 fails the filter and keeps 38.
  const int nExpected[][2] = {{0x92, 35}, {0x99, 40}, {0xA9, 40}, {0x92, 40}, {0x95, 38}, {0xB2, 38}};
  for (std::size_t i = 0; i < stEvents.size(); ++i) {
    EXPECT_EQ(stEvents[i].cStatus, nExpected[i][0]) << i;
    EXPECT_EQ(stEvents[i].cData1, nExpected[i][1]) << i;
  }
}

}  // namespace
