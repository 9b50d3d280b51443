/*
 * Tests the MIDI file import by feeding it files built byte by byte and reading the global song
 * back. Most tests build tracks, wrap them with Format1 or Header and Track, import them, and
 * compare the rows, the conductor records or the track settings with values worked out by hand.
 * Messages and progress steps are read from the records in stServices. Tests that import several
 * files call StartEmptySong before a case that needs a clean song, since the song, the rounding
 * flag and the recorded calls are shared state. The last tests go through ImportMIDIFile, which
 * asks whether to replace or merge, and through RescaleDelta alone.
 */
#include "test_services.h"
#include "smf_bytes.h"
#include "smfimport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// (status, time, end time) of every event of a track, the end event included.
struct Row {
  int nStatus;
  LONG lTime;
  LONG lOffTime;
  bool operator==(const Row&) const = default;
};

// The test framework prints a row through this operator when a comparison fails; the status is in
// hexadecimal, as in the tables below.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << std::hex << r.nStatus << std::dec << ", " << r.lTime << ", " << r.lOffTime << "}";
}

// The events are copied while the block is locked, so the result stays valid after the unlock and
// after later imports. A track without a list gives an empty vector, not a failure.
std::vector<EVENT> Events(int nTrack) {
  std::vector<EVENT> events;
  if (!stTracks[nTrack].hEvents) return events;
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[nTrack].hEvents));
  events.assign(ListEvents(lpList), ListEvents(lpList) + lpList->lCount);
  GlobalUnlock(stTracks[nTrack].hEvents);
  return events;
}

std::vector<Row> Rows(int nTrack) {
  std::vector<Row> rows;
  for (const EVENT& e : Events(nTrack)) rows.push_back(Row{e.cStatus, e.lTime, e.lOffTime});
  return rows;
}

// Only for events that own a data block, such as EV_SYSEX, EV_LYRIC and EV_MARK. The length lies
// at offset 4 of the block and the data starts at offset 8.
Bytes DataOf(const EVENT& e) {
  auto* lpBlock = static_cast<const BYTE*>(GlobalLock(EventData(e)));
  LONG lLength;
  std::memcpy(&lLength, lpBlock + 4, 4);
  Bytes bytes(lpBlock + 8, lpBlock + 8 + lLength);
  GlobalUnlock(EventData(e));
  return bytes;
}

std::vector<CONDEVENT> Conductor() {
  std::vector<CONDEVENT> records;
  if (!stSongHdr.hConductor) return records;
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  // wUsed is a number of bytes, so it is divided by the record size; the end record is among the
  // results.
  records.resize(lpHeader->wUsed / sizeof(CONDEVENT));
  std::memcpy(records.data(), lpHeader + 1, lpHeader->wUsed);
  GlobalUnlock(stSongHdr.hConductor);
  return records;
}

bool Shown(int nId) {
  const auto& calls = stServices.calls;
  // The whole recorded call is compared, number included, so a different message does not count.
  return std::find(calls.begin(), calls.end(), "ErrorBox " + std::to_string(nId)) != calls.end();
}

// The header's chunk count comes from the vector, so it always agrees with the chunks that follow;
// tests of a wrong count call Header themselves.
Bytes Format1(WORD wDivision, const std::vector<Bytes>& tracks) {
  Bytes file = Header(1, static_cast<WORD>(tracks.size()), wDivision);
  for (const Bytes& t : tracks) file = file + Track(t);
  return file;
}

class SmfImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSmfTest();
  }
  void TearDown() override { FreeSong(); }
};

// Times come from the absolute file time: halves are rounded down and up in turn, and many
// short deltas never lose their fractions.
TEST_F(SmfImportTest, TimesAreRescaledTo480TicksPerQuarter) {
  Bytes thousandSteps;
  // Each step is one tick of a division of 1000, or 0.48 song ticks. Rounding every delta by
  // itself would add up 1000 zeros instead of reaching 480.
  for (int i = 0; i < 1000; ++i) thousandSteps = thousandSteps + Bytes{0x01, 0xB0, 0x01, 0x00};
  // A position is file ticks * 480 / division: at 768, positions 100, 200 and 300 give 62.5, 125
  // and 187.5, so 62, 125 and 188 as halves go down, then up. In 0xE728 the high byte is -25
  // frames and the low byte 40 ticks, 1000 ticks a second; at 120 a second is 960 song ticks, so
  // 40 gives 38.4, taken as 38, and 1040 gives 998.4, taken as 998. 0xE250 is 30 * 80 = 2400 ticks
  // a second.
  struct Case {
    const char* szWhat;
    WORD wDivision;
    Bytes track;
    std::vector<Row> expected;
  } cases[] = {
      {"division 96, a note of 96", 96, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00},
       {{0x90, 0, 480}, {EV_END, 480, 480}}},
      {"division 384, deltas of 100", 384,
       Bytes{0x64, 0xB0, 1, 1, 0x64, 0xB0, 1, 2, 0x64, 0xB0, 1, 3} + END_OF_TRACK,
       {{0xB0, 125, 125}, {0xB0, 250, 250}, {0xB0, 375, 375}, {EV_END, 375, 375}}},
      {"halves in turn", 768, Bytes{0x64, 0xB0, 1, 1, 0x64, 0xB0, 1, 2, 0x64, 0xB0, 1, 3} + END_OF_TRACK,
       {{0xB0, 62, 62}, {0xB0, 125, 125}, {0xB0, 188, 188}, {EV_END, 188, 188}}},
      {"a lone half is taken down the first time", 768, Bytes{0x64, 0xB0, 1, 1} + END_OF_TRACK,
       {{0xB0, 62, 62}, {EV_END, 62, 62}}},
      {"a thousand deltas of 0.48 ticks", 1000, thousandSteps + END_OF_TRACK, {}},
      {"25 frames of 40 ticks: a tick is a millisecond", 0xE728,
       Bytes{0x28, 0xB0, 1, 1, 0x87, 0x68, 0xB0, 1, 2} + END_OF_TRACK,
       {{0xB0, 38, 38}, {0xB0, 998, 998}, {EV_END, 998, 998}}},
      {"one second at 120 is 960 ticks", 0xE728, VarLen(1000) + Bytes{0xB0, 1, 1} + END_OF_TRACK,
       {{0xB0, 960, 960}, {EV_END, 960, 960}}},
      {"a third of a millisecond a tick: 2,400 ticks are a second", 0xE250, VarLen(2400) + Bytes{0xB0, 1, 1} + END_OF_TRACK,
       {{0xB0, 960, 960}, {EV_END, 960, 960}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    StartEmptySong();
    // The flag carries over from one import to the next, and the expected values assume that the
    // first half goes down.
    bRescaleRoundUp = 0;
    ASSERT_TRUE(ImportBytes(Format1(c.wDivision, {c.track})));
    // An empty list marks the case with a thousand steps, where only the last event is checked:
    // 1000 file ticks are exactly 480 song ticks.
    if (c.expected.empty()) {
      EXPECT_EQ(Rows(0)[999], (Row{0xB0, 480, 480}));
      continue;
    }
    EXPECT_EQ(Rows(0), c.expected);
  }
}

// In time code, a position past the last tempo change that lies beyond the tick range stays at
// its end; the sum of the two parts never overflows.
TEST_F(SmfImportTest, TimeCodePositionsFarPastATempoChangeStayInRange) {
  // 0x030D40 is 200,000 microseconds, 300 quarters a minute or 2.4 ticks a millisecond. The second
  // tempo comes after 0xCE 0x10, 78 * 128 + 16 = 10,000 ms, so the events below lie past the last
  // change of the map.
  const Bytes tempo300{0xFF, 0x51, 0x03, 0x03, 0x0D, 0x40};
  Bytes track = Bytes{0x00} + tempo300 + Bytes{0xCE, 0x10} + tempo300;
  // Each delta is 268,435,455 ms, about 644 million ticks, so the fourth event is already beyond
  // the largest 32-bit time.
  for (int i = 0; i < 10; ++i) track = track + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xB0, 1, 1};
  ImportBytes(Format1(0xE728, {track + END_OF_TRACK}));
  // A sum that wrapped round would show as a negative time.
  for (const Row& row : Rows(0)) EXPECT_GE(row.lTime, 0);
}

// In time code every position goes through the tempo in force: with a map of many equal tempos
// (120 quarters a minute) every millisecond is 0.96 ticks, inside the map, from one tempo to the
// next and far past its last change, whatever the steps between events.
TEST_F(SmfImportTest, TimeCodeThroughManyTemposIsExactEverywhere) {
  Bytes conductor;
  // The tempos are 40 ms apart, so the last is at 299 * 40 = 11,960 ms, while the 3000 events
  // below run on to about 147,000 ms.
  for (int n = 0; n < 300; ++n) conductor = conductor + VarLen(n ? 40 : 0) + Meta(0x51, {0x07, 0xA1, 0x20});
  Bytes track;
  std::vector<LONG> expected;
  LONG lMs = 0;
  for (int n = 0; n < 3000; ++n) {
    const LONG lStep = 1 + (n * 7919) % 97;  // 1 to 97 ms, so some steps cross several tempos
    lMs += lStep;
    track = track + VarLen(static_cast<DWORD>(lStep)) + Bytes{0xB0, 1, static_cast<BYTE>(n % 128)};
    // The integer division rounds down: the first event, at 1 ms, is 0.96 ticks and is expected at
    // tick 0.
    expected.push_back(lMs * 96 / 100);
  }
  ASSERT_TRUE(ImportBytes(Format1(0xE728, {conductor + END_OF_TRACK, track + END_OF_TRACK})));
  std::vector<LONG> imported;
  // The end event is left out, since the expected list holds only the controllers.
  for (const Row& row : Rows(0))
    if (row.nStatus == 0xB0) imported.push_back(row.lTime);
  EXPECT_EQ(imported, expected);
}

TEST_F(SmfImportTest, TempoMeterAndKeyMetasMakeTheConductor) {
  // The song's tempo is 60,000,000 / microseconds * beat unit / 4, with 500 as its top: 100,000
  // microseconds would be 600 and gives 500. In 6/8, 120 * 8 / 4 = 240 and a beat is 1920 / 8 =
  // 240 ticks; in 2/2 they are 60 and 960. The key byte is signed, so 0xFE is two flats.
  struct Case {
    const char* szWhat;
    Bytes meta;
    std::int16_t nTempo, nBeats, nBeatUnit, nKey;
    std::vector<std::pair<int, int>> records;  // type, value, at tick 0; CT_END follows
  } cases[] = {
      {"500,000 microseconds", Meta(0x51, {0x07, 0xA1, 0x20}), 120, 4, 4, 0, {{CT_TEMPO, 120}}},
      {"100,000 microseconds", Meta(0x51, {0x01, 0x86, 0xA0}), 500, 4, 4, 0, {{CT_TEMPO, 500}}},
      {"6/8: 120 quarters are 240 eighths", Meta(0x58, {6, 3, 24, 8}), 240, 6, 8, 0, {{CT_BEATS, 6}, {CT_BEATLEN, 240}}},
      {"2/2: 120 quarters are 60 halves", Meta(0x58, {2, 1, 24, 8}), 60, 2, 2, 0, {{CT_BEATS, 2}, {CT_BEATLEN, 960}}},
      {"two flats", Meta(0x59, {0xFE, 0}), 120, 4, 4, 9, {{CT_KEY, 9}}},
      {"three sharps", Meta(0x59, {3, 1}), 120, 4, 4, 3, {{CT_KEY, 3}}},
      {"nine sharps", Meta(0x59, {9, 0}), 120, 4, 4, 15, {{CT_KEY, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    // A new song keeps nInitialKey, so the cases that expect key 0 stand before those that set a
    // key.
    StartEmptySong();
    ASSERT_TRUE(ImportBytes(Format1(480, {Bytes{0x00} + c.meta + END_OF_TRACK})));
    // The plus sign makes a temporary value, so the comparison does not bind a reference to the
    // field itself, and a char-sized field prints as a number.
    EXPECT_EQ(+stSongHdr.nTempo, c.nTempo);
    EXPECT_EQ(+stSongHdr.nBeats, c.nBeats);
    EXPECT_EQ(+stSongHdr.cReserved7, c.nBeats);
    EXPECT_EQ(+stSongHdr.nBeatUnit, c.nBeatUnit);
    EXPECT_EQ(+stSongHdr.nInitialKey, c.nKey);
    EXPECT_EQ(+stSongHdr.cLeadIn, 0);
    std::vector<std::pair<int, int>> records;
    for (const CONDEVENT& r : Conductor()) {
      EXPECT_EQ(+r.lTime, 0);
      records.emplace_back(r.cType, +r.nValue);
    }
    auto expected = c.records;
    // The table lists only the records that the meta makes; the map's closing record is added here
    // for every case.
    expected.emplace_back(CT_END, 0);
    EXPECT_EQ(records, expected);
    EXPECT_EQ(+stTracks[0].hEvents, 0) << "a chunk of metas only uses no track";
  }
}

// The song's tempo counts beats of the meter: a meter change changes it where the file's
// tempo stays, and a tempo the song cannot hold is reported.
TEST_F(SmfImportTest, TheSongsTempoCountsBeatsOfTheMeter) {
  const Bytes sixEight = Meta(0x58, {6, 3, 24, 8});
  const Bytes tempo100 = Meta(0x51, {0x09, 0x27, 0xC0});  // 600,000 microseconds a quarter
  // The meter changes at 1920 and the next tempo comes one 6/8 measure later, at 1920 + 6 * 240 =
  // 3360. The 100 quarters of the start are 200 eighths, so the meter change needs a tempo record
  // of its own, and the 120 quarters at 3360 become 240.
  Bytes track = Bytes{0x00} + tempo100 + VarLen(1920) + sixEight + VarLen(1440) + Meta(0x51, {0x07, 0xA1, 0x20}) +
                END_OF_TRACK;
  ASSERT_TRUE(ImportBytes(Format1(480, {track})));
  std::vector<std::tuple<int, LONG, int>> records;
  for (const CONDEVENT& r : Conductor()) records.emplace_back(r.cType, +r.lTime, +r.nValue);
  EXPECT_EQ(records, (std::vector<std::tuple<int, LONG, int>>{{CT_TEMPO, 0, 100},
                                                               {CT_BEATS, 1920, 6},
                                                               {CT_BEATLEN, 1920, 240},
                                                               {CT_TEMPO, 1920, 200},
                                                               {CT_TEMPO, 3360, 240},
                                                               {CT_END, 3360, 0}}));
  EXPECT_FALSE(Shown(IDS_SMFSYNC));

  StartEmptySong();
  // 0x030D40 is 200,000 microseconds, 300 quarters a minute, which the 6/8 meter before it turns
  // into 600 eighths. The meter has to stand first, or the tempo would be within range when it is
  // read.
  ASSERT_TRUE(ImportBytes(Format1(480, {Bytes{0x00} + sixEight + Bytes{0x00} + Meta(0x51, {0x03, 0x0D, 0x40}) +
                                        END_OF_TRACK})));
  EXPECT_EQ(+stSongHdr.nTempo, 500) << "300 quarters are 600 eighths";
  EXPECT_TRUE(Shown(IDS_SMFSYNC));
}

// A map larger than the conductor keeps what fits, ends with its end record, and says so.
TEST_F(SmfImportTest, AMapLargerThanTheConductorKeepsItsEnd) {
  Bytes track;
  // Each step is a delta of 1 and a complete tempo meta. Only the lowest byte changes, so the
  // tempos all lie close to 120, and yet each needs a record.
  for (int i = 0; i < 10000; ++i) track.insert(track.end(), {0x01, 0xFF, 0x51, 0x03, 0x07, 0xA1, static_cast<BYTE>(i)});
  ASSERT_TRUE(ImportBytes(Format1(96, {track + END_OF_TRACK})));
  std::vector<CONDEVENT> records = Conductor();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(+records.back().cType, CT_END);
  EXPECT_LE(records.size() * sizeof(CONDEVENT), TEMP_CONDUCTOR_CAPACITY);
  // The lower bound shows that the map was cut near its capacity rather than dropped as a whole.
  EXPECT_GT(records.size(), 9000u);
  EXPECT_TRUE(Shown(IDS_TRACKFULL));
}

// Every file the import refuses shows its message and reports the import as failed.
TEST_F(SmfImportTest, MalformedFilesAreRefusedWithTheirMessage) {
  Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64};
  // The chunk claims 0x1000 = 4096 bytes, but only the 8 bytes of the note follow.
  Bytes pastTheEnd = Header(1, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0, 0, 0x10, 0} + note;
  // The header claims 100 bytes of data, and the file ends after 6.
  Bytes longHeader = Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 100, 0, 1, 0, 1, 0, 96};
  // In the time code divisions the high byte is the negative frame rate: 0xE7 is -25, here with 0
  // ticks a frame, and 0xE3 is -29, the drop-frame rate. A meter's second byte is a power of two,
  // so 8 asks for 2 to the power 8 = 256.
  struct Case {
    const char* szWhat;
    Bytes file;
    int nMessage;
  } cases[] = {
      {"no header", Text("RIFF and nothing else"), IDS_SMFNOHEADER},
      {"a header longer than the file", longHeader, IDS_SMFNOHEADER},
      {"format 2", Header(2, 1, 96) + Track(END_OF_TRACK), IDS_SMFFORMAT},
      {"division 0", Header(1, 1, 0) + Track(note + END_OF_TRACK), IDS_SMFNOHEADER},
      {"SMPTE with 0 ticks a frame", Header(1, 1, 0xE700) + Track(note + END_OF_TRACK), IDS_SMFNOHEADER},
      {"30 drop frame", Header(1, 1, 0xE328) + Track(note + END_OF_TRACK), IDS_SMFDROPFRAME},
      {"tempo 0", Format1(96, {Bytes{0} + Meta(0x51, {0, 0, 0}) + END_OF_TRACK}), IDS_SMFUNKNOWN},
      {"tempo without bytes", Format1(96, {Bytes{0} + Meta(0x51, {}) + END_OF_TRACK}), IDS_SMFUNKNOWN},
      {"tempo of one byte", Format1(96, {Bytes{0} + Meta(0x51, {0x20}) + END_OF_TRACK}), IDS_SMFUNKNOWN},
      {"meter of no beats", Format1(96, {Bytes{0} + Meta(0x58, {0, 2, 24, 8}) + END_OF_TRACK}), IDS_SMFUNKNOWN},
      {"beats of a 256th", Format1(96, {Bytes{0} + Meta(0x58, {4, 8, 24, 8}) + END_OF_TRACK}), IDS_SMFUNKNOWN},
      {"status F4", Format1(96, {note + Bytes{0x00, 0xF4} + END_OF_TRACK}), IDS_SMFUNKNOWN},
      {"a track chunk longer than the file", pastTheEnd, IDS_SMFSYNC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    StartEmptySong();
    EXPECT_FALSE(ImportBytes(c.file));
    EXPECT_TRUE(Shown(c.nMessage)) << testing::PrintToString(stServices.calls);
    // A refused file must still close the progress dialog, so its last step is the end.
    EXPECT_EQ(stServices.progress.back(), "End");
  }
}

// A chunk ends at its length whatever its bytes say: without its end-of-track meta, or with a
// meta that claims more bytes than the chunk holds.
TEST_F(SmfImportTest, ChunksEndAtTheirLength) {
  Bytes noteOn = {0x00, 0x90, 60, 100};
  Bytes noteOff = {0x60, 0x80, 60, 64};
  // The second chunk uses channel 1, so a first chunk that read on into its neighbour would show
  // in both tracks.
  Bytes next = {0x00, 0x91, 62, 100, 0x60, 0x81, 62, 64, 0x00, 0xFF, 0x2F, 0x00};
  // The delta 0x60 is 96 file ticks, one quarter, so the note ends at 480. In the system-exclusive
  // case the note has no note-off and its track ends at once, so both of its times are 0.
  struct Case {
    const char* szWhat;
    Bytes first;
    std::vector<Row> expected;
  } cases[] = {
      {"no end-of-track", noteOn + noteOff, {{0x90, 0, 480}, {EV_END, 480, 480}}},
      {"a text longer than the chunk", noteOn + noteOff + Bytes{0x00, 0xFF, 0x01, 0x7F, 'a'},
       {{0x90, 0, 480}, {EV_END, 480, 480}}},
      {"a system-exclusive message longer than the chunk", noteOn + Bytes{0x00, 0xF0, 0x40, 0x41},
       {{0x90, 0, 0}, {EV_END, 0, 0}}},
      {"a cut delta", noteOn + noteOff + Bytes{0x81}, {{0x90, 0, 480}, {EV_END, 480, 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    StartEmptySong();
    ASSERT_TRUE(ImportBytes(Format1(96, {c.first, next})));
    EXPECT_EQ(Rows(0), c.expected);
    EXPECT_EQ(Rows(1), (std::vector<Row>{{0x91, 0, 480}, {EV_END, 480, 480}}));
    EXPECT_EQ(+stSongHdr.nPlayTracks, 2);
    // The first case differs from the others only in having nothing cut, as a chunk without an
    // end-of-track meta is accepted without a message.
    EXPECT_EQ(Shown(IDS_SMFSYNC), c.first != noteOn + noteOff) << "only a chunk cut short says so";
  }
}

// A file that holds less than it says keeps what was read and says it was incomplete.
TEST_F(SmfImportTest, AnIncompleteFileKeepsWhatWasReadAndSaysSo) {
  Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64};
  Bytes whole = note + END_OF_TRACK;
  // Two rows are the note and its end event. A length of 1 << 30 needs five 7-bit groups, one more
  // than the format's limit of four, and the two cases with overlong deltas break the same limit.
  // Nothing after the bad spot is taken, so the program change behind the five-byte delta makes no
  // event.
  struct Case {
    const char* szWhat;
    Bytes file;
    std::size_t nFirstRows;
  } cases[] = {
      {"three tracks promised, two there", Header(1, 3, 96) + Track(whole) + Track(whole), 2},
      {"a chunk of the wrong tag", Header(1, 2, 96) + Track(whole) + Chunk("MTrx", whole), 2},
      {"a system-exclusive message of a gigabyte", Format1(96, {note + Bytes{0x00, 0xF0} + VarLen(1u << 30) + Bytes{1}}),
       2},
      {"a meta of a gigabyte", Format1(96, {note + Bytes{0x00, 0xFF, 0x01} + VarLen(1u << 30) + Bytes{'a'}}), 2},
      {"a delta of five bytes", Format1(96, {note + Bytes{0x81, 0x80, 0x80, 0x80, 0x00, 0xC0, 1} + END_OF_TRACK}), 2},
      {"a delta that never ends", Format1(96, {note + Bytes{0x81, 0x81}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    StartEmptySong();
    EXPECT_TRUE(ImportBytes(c.file));
    EXPECT_TRUE(Shown(IDS_SMFSYNC)) << testing::PrintToString(stServices.calls);
    EXPECT_EQ(Rows(0).size(), c.nFirstRows);
  }
}

// A chunk with more events than a track holds keeps its first ones in its own track; the next
// chunk still goes into the next track.
TEST_F(SmfImportTest, AChunkLargerThanATrackKeepsItsFirstEvents) {
  // This choice of memory mode brings the limit MAX_TRACK_EVENTS_STANDARD into force, which the
  // loop below passes by ten events.
  dwWinFlags = WF_STANDARD;
  Bytes many;
  for (LONG i = 0; i < MAX_TRACK_EVENTS_STANDARD + 10; ++i) many.insert(many.end(), {0x01, 0xB0, 1, 1});
  Bytes note = {0x00, 0x91, 60, 100, 0x60, 0x81, 60, 64};
  ASSERT_TRUE(ImportBytes(Format1(96, {many + END_OF_TRACK, note + END_OF_TRACK})));
  EXPECT_EQ(+stTracks[0].lEvents, MAX_TRACK_EVENTS_STANDARD);
  // The track must still close with its end event although the chunk held more than fits; a cut
  // that dropped it would leave the list without its last row.
  EXPECT_EQ(Rows(0).back().nStatus, EV_END);
  EXPECT_EQ(Rows(1), (std::vector<Row>{{0x91, 0, 480}, {EV_END, 480, 480}}));
  EXPECT_TRUE(Shown(IDS_SMFSYNC));
}

// A note whose note-off never comes lasts to the end of its track, in the song and in a file
// written from it.
TEST_F(SmfImportTest, ANoteWithoutItsNoteOffLastsToTheEndOfItsTrack) {
  // The end-of-track meta comes 4 * 96 file ticks after the note-on, and four quarters are 4 * 480
  // = 1920 ticks.
  Bytes track = Bytes{0x00, 0x90, 60, 100} + VarLen(4 * 96) + Bytes{0xFF, 0x2F, 0x00};
  ASSERT_TRUE(ImportBytes(Format1(96, {track})));
  EXPECT_EQ(Rows(0), (std::vector<Row>{{0x90, 0, 1920}, {EV_END, 1920, 1920}}));
}

// A replacing import that fails leaves the song in memory as it was.
TEST_F(SmfImportTest, AFailedImportKeepsTheSong) {
  EVENT e = MakeEvent(0xC0, 10, 5);
  // Track 3 gets an event, a name, a tempo and a changed flag that a new song would not have, so a
  // song cleared before the file was checked would show below.
  ASSERT_NE(InsertTrackEvent(e, 3, nullptr), nullptr);
  GlobalUnlock(stTracks[3].hEvents);
  std::strcpy(stTracks[3].szName, "Keep me");
  stSongHdr.nTempo = 90;
  bSongChanged = 1;
  const std::vector<Row> rows = Rows(3);
  HFILE hFile = _lopen(WriteTestFile("bad.mid", Header(2, 1, 96) + Track(END_OF_TRACK)).c_str(), READ);
  // Set to TRUE first, so that the check below proves the import itself cleared it.
  BOOL bReplaced = TRUE;
  EXPECT_FALSE(ImportMIDIFile(hFile, &bReplaced));
  _lclose(hFile);
  EXPECT_FALSE(bReplaced);
  EXPECT_TRUE(Shown(IDS_SMFFORMAT));
  EXPECT_EQ(Rows(3), rows);
  EXPECT_STREQ(stTracks[3].szName, "Keep me");
  EXPECT_EQ(+stSongHdr.nTempo, 90);
  EXPECT_EQ(bSongChanged, 1);
}

TEST_F(SmfImportTest, FirstSettingsOfAFormat1TrackBecomeTheTracksSettings) {
  // The first value of each setting goes to the track and leaves no event: bank 1 * 128 + 3 = 131,
  // volume 100, pan 32, program 5. The second volume, 80, and the program change after the note
  // stay events, so four rows remain with the end event.
  Bytes settings = {0x00, 0xB2, 0,    1,    0x00, 0xB2, 32,   3,    0x00, 0xB2, 7,    100, 0x00, 0xB2,
                    10,   32,   0x00, 0xC2, 5,    0x00, 0xB2, 7,    80,   0x00, 0x92, 60,  100,  0x60,
                    0x82, 60,   64,   0x00, 0xC2, 6,    0x00, 0xFF, 0x2F, 0x00};
  ASSERT_TRUE(ImportBytes(Format1(96, {settings})));
  const TRACK& t = stTracks[0];
  EXPECT_EQ(+t.nBank, 131);
  EXPECT_EQ(+t.cVolume, 100);
  EXPECT_EQ(+t.cPan, 32);
  EXPECT_EQ(+t.cProg, 5);
  EXPECT_EQ(+t.cChan, 2);
  EXPECT_EQ(Rows(0), (std::vector<Row>{{0xB2, 0, 0}, {0x92, 0, 480}, {0xC2, 480, 480}, {EV_END, 480, 480}}));

  StartEmptySong();
  // The same bytes in format 0 keep all five settings as events: eight events and the end event
  // make nine rows, and channel and program stay at 128.
  ASSERT_TRUE(ImportBytes(Header(0, 1, 96) + Track(settings)));
  EXPECT_EQ(+stTracks[0].cChan, 128) << "format 0 takes no settings";
  EXPECT_EQ(+stTracks[0].cProg, 128);
  EXPECT_EQ(Rows(0).size(), 9u);

  StartEmptySong();
  // The pan has no status byte of its own and stays an event, so the two rows are the pan and the
  // end event.
  ASSERT_TRUE(ImportBytes(Format1(96, {Bytes{0x00, 0xB0, 7, 100, 0x00, 10, 20} + END_OF_TRACK})));
  EXPECT_EQ(+stTracks[0].cVolume, 100);
  EXPECT_EQ(+stTracks[0].cPan, 64) << "a pan by running status stays an event";
  EXPECT_EQ(Rows(0).size(), 2u);
}

TEST_F(SmfImportTest, NotesTextsNamesAndSystemExclusive) {
  // The first note ends by a note-off with velocity 48 and the second by a note-on of velocity 0.
  // The song must keep them apart, so the second gets OFFVEL_NONE instead of a velocity.
  Bytes track = Bytes{0x00} + Meta(0x03, Text("Bass")) + Bytes{0x00} + Meta(0x04, Text("A synthesizer of long name")) +
                Bytes{0x00, 0x90, 60, 100, 0x00, 0x90, 62, 100, 0x60, 0x80, 60, 48, 0x00, 0x90, 62, 0} +
                Bytes{0x00, 0xF0, 0x03, 0x41, 0x10, 0xF7} + Bytes{0x00} + Meta(0x05, Text("la")) + Bytes{0x00} +
                Meta(0x06, Text("Verse")) + END_OF_TRACK;
  ASSERT_TRUE(ImportBytes(Format1(96, {track})));
  // Names hold 20 characters: a shorter one is filled up with spaces and a longer one is cut, so
  // comparisons must count the padding.
  EXPECT_STREQ(stTracks[0].szName, "Bass                ");
  EXPECT_STREQ(stTracks[0].szInstrument, "A synthesizer of lon");
  std::vector<EVENT> events = Events(0);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(+events[0].cOffVel, 48);
  EXPECT_EQ(+events[0].lOffTime, 480);
  EXPECT_EQ(+events[1].cOffVel, OFFVEL_NONE);
  EXPECT_EQ(+events[2].cStatus, EV_SYSEX);
  // The data leaves out the status byte F0 but keeps the closing F7.
  EXPECT_EQ(DataOf(events[2]), (Bytes{0x41, 0x10, 0xF7}));
  EXPECT_EQ(+events[3].cStatus, EV_LYRIC);
  // Texts are stored with a zero byte at the end, which counts in the block's length.
  EXPECT_EQ(DataOf(events[3]), (Bytes{'l', 'a', 0}));
  EXPECT_EQ(+events[4].cStatus, EV_MARK);
  EXPECT_EQ(DataOf(events[4]), Text("Verse") + Bytes{0});

  StartEmptySong();
  // Both texts stand at tick 0, and the second must not replace the name taken from the first. The
  // program change gives the chunk an event.
  ASSERT_TRUE(ImportBytes(Format1(96, {Bytes{0x00} + Meta(0x01, Text("Lead")) + Bytes{0x00} + Meta(0x01, Text("x")) +
                                       Bytes{0x00, 0xC0, 1} + END_OF_TRACK})));
  EXPECT_STREQ(stTracks[0].szName, "Lead                ") << "the first text at 0 names the track";
}

// F7 packets: continuing a system-exclusive message, or bytes to be sent as they stand, which
// become the events that play them.
TEST_F(SmfImportTest, EscapePacketsAreNotPlayedAsSystemExclusive) {
  // The two packets of the first case become one event at the time of the first; the second
  // packet, 16 file ticks later, only moves the end event to 16 * 5 = 80. In the message cut
  // short, the lone 0x90 60 is dropped and reading goes on at the next status byte. Real-time
  // bytes make no events.
  struct Case {
    const char* szWhat;
    Bytes track;
    std::vector<Row> rows;
    Bytes sysex;  // data of the first event, when it is EV_SYSEX
  } cases[] = {
      {"a message in packets", {0x00, 0xF0, 0x02, 0x41, 0x10, 0x10, 0xF7, 0x02, 0x42, 0xF7},
       {{EV_SYSEX, 0, 0}, {EV_END, 80, 80}}, {0x41, 0x10, 0x42, 0xF7}},
      {"a note sent as it stands", {0x00, 0xF7, 0x03, 0x90, 60, 100, 0x60, 0xF7, 0x03, 0x80, 60, 64},
       {{0x90, 0, 480}, {EV_END, 480, 480}}, {}},
      {"a running-status pair", {0x00, 0xF7, 0x05, 0xB1, 7, 100, 10, 64},
       {{0xB1, 0, 0}, {0xB1, 0, 0}, {EV_END, 0, 0}}, {}},
      {"a whole system-exclusive message", {0x00, 0xF7, 0x04, 0xF0, 0x43, 0x01, 0xF7},
       {{EV_SYSEX, 0, 0}, {EV_END, 0, 0}}, {0x43, 0x01, 0xF7}},
      {"a message cut short", {0x00, 0xF7, 0x05, 0x90, 60, 0xB0, 7, 100},
       {{0xB0, 0, 0}, {EV_END, 0, 0}}, {}},
      {"real-time bytes", {0x00, 0xF7, 0x02, 0xF8, 0xFA, 0x00, 0xC0, 1},
       {{0xC0, 0, 0}, {EV_END, 0, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    StartEmptySong();
    // Format 0 keeps controllers and program changes as events; in format 1 the first ones would
    // become track settings and drop out of the rows.
    ASSERT_TRUE(ImportBytes(Header(0, 1, 96) + Track(c.track + END_OF_TRACK)));
    EXPECT_EQ(Rows(0), c.rows);
    if (!c.sysex.empty()) {
      EXPECT_EQ(DataOf(Events(0)[0]), c.sysex);
    }
  }
}

TEST_F(SmfImportTest, ATempoMapChunkUsesNoTrackAndEmptyChunksKeepTheirPlace) {
  Bytes tempo = Bytes{0x00} + Meta(0x51, {0x07, 0xA1, 0x20}) + END_OF_TRACK;
  Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
  // The tempo chunk takes no track, so the first note goes to track 0. The empty chunk does take
  // track 1, which puts the last note in track 2.
  ASSERT_TRUE(ImportBytes(Format1(96, {tempo, note, END_OF_TRACK, note})));
  EXPECT_EQ(Rows(0).size(), 2u);
  EXPECT_EQ(+stTracks[1].hEvents, 0);
  EXPECT_EQ(Rows(2).size(), 2u);
  EXPECT_EQ(+stSongHdr.nPlayTracks, 4);
}

TEST_F(SmfImportTest, TracksBeyondThe64thAreReported) {
  Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
  ASSERT_TRUE(ImportBytes(Format1(96, std::vector<Bytes>(66, note))));
  // Track 63 is the last of the 64, so it must be filled even though two more chunks follow. The
  // second import, with exactly 64 chunks, must give no message.
  EXPECT_EQ(Rows(63).size(), 2u);
  EXPECT_TRUE(Shown(IDS_SMFTOOMANYTRACKS));
  EXPECT_EQ(+stSongHdr.nPlayTracks, 64);

  StartEmptySong();
  ASSERT_TRUE(ImportBytes(Format1(96, std::vector<Bytes>(64, note))));
  EXPECT_FALSE(Shown(IDS_SMFTOOMANYTRACKS));
}

TEST_F(SmfImportTest, MergeReplacesTracksFromTheChosenOneAndKeepsTheConductor) {
  EVENT e{};
  e.cStatus = 0xC0;
  e.cOffVel = OFFVEL_OPEN;
  for (std::int16_t n = 0; n < 30; ++n) {
    // Each track gets one event at a time that tells it apart: track 9 at 90, track 12 at 120.
    // Their end events lie one tick later.
    e.lTime = e.lOffTime = n * 10;
    ASSERT_NE(InsertTrackEvent(e, n, nullptr), nullptr);
    GlobalUnlock(stTracks[n].hEvents);
    stTracks[n].lpEvents = 0;
  }
  // The block is only a marker: a merge that built a new conductor would leave another handle in
  // the song header.
  HGLOBAL hConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + 8);
  stSongHdr.hConductor = hConductor;
  stSongHdr.lSongLength = 3840;
  Bytes tempo = Bytes{0x00} + Meta(0x51, {0x01, 0x86, 0xA0}) + END_OF_TRACK;
  Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
  // The tempo chunk takes no track here either, so the two notes replace tracks 10 and 11, while 9
  // and 12 on either side stay as they were.
  ASSERT_TRUE(ImportBytes(Format1(96, {tempo, note, note}), 10, TRUE));
  EXPECT_EQ(+stSongHdr.hConductor, hConductor);
  EXPECT_EQ(+stSongHdr.nTempo, 120);
  EXPECT_EQ(Rows(9), (std::vector<Row>{{0xC0, 90, 90}, {EV_END, 91, 91}}));
  EXPECT_EQ(Rows(10), (std::vector<Row>{{0x90, 0, 480}, {EV_END, 480, 480}}));
  EXPECT_EQ(Rows(11), Rows(10));
  EXPECT_EQ(Rows(12), (std::vector<Row>{{0xC0, 120, 120}, {EV_END, 121, 121}}));
  // The new notes end at 480, well inside the old length, so the length stays.
  EXPECT_EQ(+stSongHdr.lSongLength, 3840);
}

// A file in time code merged into a song is placed through the song's own map, whose tempo
// counts beats of its meter: 240 eighths a minute are 120 quarters.
TEST_F(SmfImportTest, TimeCodeMergedIntoASongFollowsItsMeter) {
  stSongHdr.nTempo = 240;
  stSongHdr.nBeats = 6;
  stSongHdr.nBeatUnit = 8;
  // 1000 ticks of 1 ms are one second, and at 120 quarters a minute that is 2 * 480 = 960 ticks.
  // Reading the 240 as quarters would give 1920.
  Bytes track = VarLen(1000) + Bytes{0xB0, 1, 1} + END_OF_TRACK;  // one second
  ASSERT_TRUE(ImportBytes(Header(1, 1, 0xE728) + Track(track), 2, TRUE));
  EXPECT_EQ(Rows(2), (std::vector<Row>{{0xB0, 960, 960}, {EV_END, 960, 960}}));
}

TEST_F(SmfImportTest, TheSongLengthIsRoundedLikeASongFiles) {
  Bytes track = Bytes{0x00} + Meta(0x58, {3, 2, 24, 8}) + Bytes{0x00, 0xB0, 1, 1} + VarLen(1920 + 480 + 10) +
                Bytes{0xFF, 0x2F, 0x00};
  ASSERT_TRUE(ImportBytes(Format1(480, {track})));
  // 2410 in 3/4 is measure 1, beat 2, tick 10: on to 2400 + (3 - 2) * 480.
  EXPECT_EQ(+stSongHdr.lSongLength, 2880);
  // An end at the top of the tick range in 5/4 (beat 4, tick 127) cannot move on to the next
  // measure: the length stays at the top instead of wrapping round.
  Bytes far = Bytes{0x00} + Meta(0x58, {5, 2, 24, 8}) + Bytes{0x00, 0xB0, 1, 1} + VarLen(0x0FFFFFFF) + Bytes{0xFF, 0x2F, 0x00};
  // At division 1 each file tick is 480 song ticks, so the delta of 268,435,455 goes far beyond
  // the 32-bit range and is held at its top.
  ASSERT_TRUE(ImportBytes(Format1(1, {far})));
  EXPECT_EQ(+stSongHdr.lSongLength, 0x7FFFFFFF);
}

TEST_F(SmfImportTest, CancelEndsTheImportAsAFailureAndKeepsWhatWasConverted) {
  Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
  // The count starts at 0, so the cancel comes at the second chance: tracks 0 and 1 are converted
  // and track 2 is not.
  stServices.nCancelAtPump = 1;
  EXPECT_FALSE(ImportBytes(Format1(96, {note, note, note})));
  EXPECT_EQ(Rows(1).size(), 2u);
  EXPECT_EQ(+stTracks[2].hEvents, 0);
  EXPECT_EQ(stServices.progress.front(), "Begin 1 0 255");
  EXPECT_EQ(stServices.progress[1], "Text 1051 0");
  EXPECT_EQ(stServices.progress.back(), "End");
}

TEST_F(SmfImportTest, TheCommandAsksWhetherToReplaceOrMerge) {
  Bytes file = Format1(96, {Bytes{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64} + END_OF_TRACK});
  HFILE hFile = _lopen(WriteTestFile("command.mid", file).c_str(), READ);
  EXPECT_TRUE(ImportMIDIFile(hFile));
  _lclose(hFile);
  // The question is answered yes by default, which means replacing, and the editors are closed for
  // it.
  EXPECT_EQ(stServices.calls, (std::vector<std::string>{"QuestionBox 1120", "CloseEditors"}));
  EXPECT_EQ(Rows(0).size(), 2u);

  stServices.calls.clear();
  // The answer no leads to merging and so to the track chooser, which counts as cancelled until
  // nChosenTrack is set below.
  stServices.bQuestionAnswer = FALSE;
  bSongChanged = 0;
  hFile = _lopen(WriteTestFile("command.mid", file).c_str(), READ);
  EXPECT_FALSE(ImportMIDIFile(hFile)) << "the chooser was cancelled";
  EXPECT_EQ(+stTracks[5].hEvents, 0);
  EXPECT_EQ(bSongChanged, 0);

  stServices.nChosenTrack = 5;
  // The handle was left open after the cancelled chooser, so the same one serves the second try.
  EXPECT_TRUE(ImportMIDIFile(hFile));
  _lclose(hFile);
  EXPECT_EQ(Rows(5).size(), 2u);
  EXPECT_EQ(Rows(0).size(), 2u) << "merging keeps the other tracks";
  EXPECT_EQ(bSongChanged, 1);
  EXPECT_EQ(stServices.calls.back(), "ChooseTrack 65");
}

// 100 * 480 / 768 is 62.5, so the same call gives 62 and then 63 as the flag turns over; that is
// why the flag is cleared first and the order of the calls matters. The value -1 passes through
// unscaled, where scaling would give -5.
TEST(SmfRescaleDelta, MinusOneStaysAndHalvesTakeTurns) {
  bRescaleRoundUp = 0;
  EXPECT_EQ(RescaleDelta(-1, 96), -1);
  EXPECT_EQ(RescaleDelta(100, 768), 62);
  EXPECT_EQ(RescaleDelta(100, 768), 63);
  EXPECT_EQ(RescaleDelta(96, 96), 480);
}

}  // namespace
