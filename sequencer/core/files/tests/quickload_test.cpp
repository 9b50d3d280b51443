/*
 * Writes a song as a quick-load file, reads it back and compares snapshots, then edits single
 * bytes of such a file to reach the reader's translations and its failures. The file has a fixed
 * front part of header, 64 track headers and 64 size entries, followed by the 8-byte event records
 * of the tracks in turn, so the tests address fields by offset. A note is one event in memory but
 * two records in the file when it is closed. After a failure or Cancel the song must equal the
 * empty one.
 */
#include "files_fixture.h"
#include "quickload.h"
#include "services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Track headers take 192 bytes and size entries 8, which puts the sizes at 12456 and the first
// event record at 12968.
constexpr DWORD TRACKS_AT = 168;
constexpr DWORD SIZES_AT = TRACKS_AT + 64 * 192;
constexpr DWORD EVENTS_AT = SIZES_AT + 64 * 8;

// The part of a song that the quick-load file holds.
void BuildQuickLoadSong() {
  SONGHDR& h = stSongHdr;
  h.nTempo = 132;
  h.nBeats = 3;
  h.cReserved7 = 3;  // the reader puts the numerator there
  h.cLeadIn = 2;
  h.bPunch = 1;
  h.lPunchIn = 960;
  h.cRecChannels[15] = 0;
  h.cSmpteOffset[0] = 1;
  h.cSmpteOffset[3] = 24;
  lstrcpy(szInstrumentDB, "synths.db");
  for (TRACK& t : stTracks) lstrcpy(t.szInstrDB, "synths.db");
  lstrcpy(stTracks[0].szName, "Lead");
  lstrcpy(stTracks[0].szInstrument, "Saw");
  stTracks[0].cChan = 2;
  stTracks[0].cProg = 0;
  stTracks[0].cVolume = 127;
  stTracks[0].bRoland = 1;
  // The notes cover the different endings: with a release velocity, without one, at their own
  // start time and still open. The last one ends at 2000, but only its start at 1400 counts for
  // the song length set below.
  AddTrackEvents(0, {Note(0, 480, 60, 40), Note(0, 240, 64, OFFVEL_NONE), Note(240, 240, 67, 1),
                     Note(480, 960, 60, 50), Note(700, 700, 62, OFFVEL_OPEN), MakeEvent(0xB0, 10, 7, 90),
                     WithText(EV_SYSEX, 100, "\x41\x42"), WithText(EV_LYRIC, 200, "oh"), MakeEvent(EV_MARK, 300),
                     MakeEvent(EV_SYMBOL, 400, 0, 3), Note(1400, 2000, 65, 30)});
  stTracks[1].nMode = MODE_LINK;
  stTracks[1].cLinks[0] = 1;
  stTracks[1].bPlay = 0;
  stTracks[3].nMode = MODE_SETUP;
  AddTrackEvents(3, {MakeEvent(0xC3, 0, 12)});
  stTracks[5].nMode = MODE_LOOP;
  AddTrackEvents(5, {Note(0, 100, 40)});
  SetConductor({{CT_TEMPO, 0, 132}, {CT_BEATS, 0, 3}, {CT_TEMPO, 1440, 90}}, 3);
  SetBookmarks({{"Start", 0}});
  h.lSongLength = 1440;  // the measure (3/4) after the latest Linear event at 1400
}

class QuickLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptySong(); }
  void TearDown() override { FreeSong(); }

  bool Read(const std::string& path) {
    // The reader builds on an empty song, so what an earlier read or BuildQuickLoadSong left must
    // go first.
    StartEmptySong();
    HFILE hFile = OpenForReading(path);
    return hFile != HFILE_ERROR && ReadQuickLoad(hFile);
  }

  std::vector<BYTE> SavedSong() {
    BuildQuickLoadSong();
    EXPECT_TRUE(WriteQuickLoad(TestPath("song.SNG").c_str()));
    // From here the song exists only in the file, and a snapshot taken after this call shows the
    // empty song.
    StartEmptySong();
    return ReadBytes(TestPath("song.SNG"));
  }
};

TEST_F(QuickLoadTest, AWrittenSongReadsBackAsItWas) {
  BuildQuickLoadSong();
  stSongHdr.nPlayTracks = NUM_TRACKS;
  SongSnapshot stBefore = TakeSnapshot();
  ASSERT_TRUE(WriteQuickLoad(TestPath("a.SNG").c_str()));
  ASSERT_TRUE(Read(TestPath("a.SNG")));
  EXPECT_TRUE(stServices.errors.empty());
  SongSnapshot stAfter = TakeSnapshot();
  EXPECT_EQ(stAfter.lists, stBefore.lists);
  EXPECT_EQ(stAfter.conductor, stBefore.conductor);  // tempo records went out as 0xF5
  EXPECT_EQ(stAfter.bookmarks, stBefore.bookmarks);
  EXPECT_EQ(stAfter.block, stBefore.block);
  EXPECT_STREQ(szInstrumentDB, "synths.db");

  // Writing the reloaded song again must give the same bytes, which also covers parts of the file
  // that a snapshot does not hold.
  ASSERT_TRUE(WriteQuickLoad(TestPath("b.SNG").c_str()));
  EXPECT_EQ(ReadBytes(TestPath("b.SNG")), ReadBytes(TestPath("a.SNG")));
}

TEST_F(QuickLoadTest, TheFileHasTheStoredLayout) {
  auto bytes = SavedSong();
  EXPECT_EQ(bytes[0], 'Q');
  EXPECT_EQ(bytes[1], 'L');
  EXPECT_EQ(bytes[4], 132);
  // Channel, program and volume words are stored one above their value, which leaves 0 for the
  // unset value 128.
  EXPECT_EQ(bytes[TRACKS_AT + 0], 3);     // channel 2 + 1
  EXPECT_EQ(bytes[TRACKS_AT + 6], 1);     // program 0 + 1
  EXPECT_EQ(bytes[TRACKS_AT + 18], 128);  // volume 127 + 1
  EXPECT_EQ(bytes[TRACKS_AT + 192 + 10], 2);  // Link is stored as 2
  EXPECT_EQ(bytes[TRACKS_AT + 192 * 2 + 0], 0);  // channel 128 as 0
  LONG lRecords;
  // The record count is the second half of a track's 8-byte size entry.
  std::memcpy(&lRecords, &bytes[SIZES_AT + 4], 4);
  EXPECT_EQ(lRecords, 12 + 5);  // 11 events and the end, 5 closed notes' ends
  // The first records in time order: two note-ons at 0, the controller at 10, ...
  EXPECT_EQ(bytes[EVENTS_AT], 0x90);
  EXPECT_EQ(bytes[EVENTS_AT + 16], 0xB0);
  // ... and the note that ended without a velocity ends with a note-on of velocity 0 at 240.
  bool bFound = false;
  for (LONG i = 0; i < lRecords; ++i) {
    const BYTE* r = &bytes[EVENTS_AT + i * 8];
    LONG lTime;
    std::memcpy(&lTime, r + 1, 4);
    // A record is the status, a 32-bit time from byte 1 and the two data bytes at 5 and 6; this
    // picks the end of note 64.
    if (r[0] == 0x90 && r[5] == 64 && r[6] == 0) bFound = lTime == 240;
  }
  EXPECT_TRUE(bFound);
}

TEST_F(QuickLoadTest, RecordsBecomeNotesAndTheTrackHeaderTranslates) {
  auto bytes = SavedSong();
  // Track 7: channel, volume and program words 0, mode word 2, and the records note-on C4 at
  // 0, a velocity-0 note-on at 480 and the end.
  DWORD at = TRACKS_AT + 7 * 192;
  // The 20 zeroed bytes include the channel word at 0, the program word at 6 and the volume word
  // at 18, each of which must come back as 128.
  std::memset(&bytes[at], 0, 20);
  bytes[at + 10] = 2;
  bytes[at + 4] = 1;
  LONG lThree = 3;
  std::memcpy(&bytes[SIZES_AT + 7 * 8 + 4], &lThree, 4);
  // The times are little-endian: 0xE0, 1 is 480 and 0xE1, 1 is 481.
  const BYTE records[24] = {0x90, 0, 0, 0, 0, 60, 99, 0, 0x90, 0xE0, 1, 0, 0, 60, 0, 0, EV_END, 0xE1, 1, 0, 0, 0, 0, 0};
  // Tracks 0, 3 and 5 hold the other records, so those of track 7 belong behind them. The place is
  // counted back from the end and has to be worked out before the insertion changes the size.
  DWORD dwTrack7At = static_cast<DWORD>(bytes.size()) - 2 - 21 - 2 - 2 - 25 - 13 - 4;  // before the conductor
  bytes.insert(bytes.begin() + dwTrack7At, records, records + 24);
  WriteBytes(TestPath("edit.SNG"), bytes);
  ASSERT_TRUE(Read(TestPath("edit.SNG")));
  const TRACK& t = stTracks[7];
  EXPECT_EQ(t.cChan, 128);
  EXPECT_EQ(t.cVolume, 128);
  EXPECT_EQ(t.cProg, 128);
  EXPECT_EQ(+t.nMode, MODE_LINK);
  // Three records become two events, the note and the end, as the velocity-0 note-on only closes
  // the note.
  ASSERT_EQ(+t.lEvents, 2);
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
  EVENT e = ListEvents(lpList)[0];
  GlobalUnlock(t.hEvents);
  EXPECT_EQ(+e.lTime, 0);
  EXPECT_EQ(+e.lOffTime, 480);
  EXPECT_EQ(e.cOffVel, OFFVEL_NONE);
}

// An event's data bytes go out as MIDI: they are kept to seven bits.
TEST_F(QuickLoadTest, EventDataIsKeptToSevenBits) {
  auto bytes = SavedSong();
  // The byte is masked, not refused: 200 comes back as 72.
  bytes[EVENTS_AT + 6] = 200;  // the velocity of track 0's first note
  WriteBytes(TestPath("wide.SNG"), bytes);
  ASSERT_TRUE(Read(TestPath("wide.SNG")));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[0].hEvents));
  EXPECT_EQ(ListEvents(lpList)[0].cData2, 200 & 0x7F);
  GlobalUnlock(stTracks[0].hEvents);
}

TEST_F(QuickLoadTest, AOneEventTrackIsReadAsEmptyAndMuted) {
  stTracks[3].nMode = MODE_SETUP;
  AddTrackEvents(3, {MakeEvent(0xC3, 0, 12)});
  AddTrackEvents(5, {Note(0, 100, 40)});
  ASSERT_TRUE(WriteQuickLoad(TestPath("one.SNG").c_str()));
  auto bytes = ReadBytes(TestPath("one.SNG"));
  // Track 3's records come first: make it hold only its program change.
  LONG lOne = 1;
  // Count and records must shrink together. Erasing the second record, the track's end event,
  // without lowering the count from 2 would make the reader take track 5's first record as track
  // 3's.
  std::memcpy(&bytes[SIZES_AT + 3 * 8 + 4], &lOne, 4);
  bytes.erase(bytes.begin() + EVENTS_AT + 8, bytes.begin() + EVENTS_AT + 16);
  WriteBytes(TestPath("one.SNG"), bytes);
  ASSERT_TRUE(Read(TestPath("one.SNG")));
  EXPECT_EQ(+stTracks[3].lEvents, 0);
  EXPECT_EQ(+stTracks[3].hEvents, 0);
  EXPECT_EQ(stTracks[3].bPlay, 0);
  EXPECT_EQ(+stTracks[5].lEvents, 2);  // the tracks after it read on
}

TEST_F(QuickLoadTest, ATrackOfOnlyNoteOffsIsABadFile) {
  AddTrackEvents(3, {Note(0, 100, 40)});
  ASSERT_TRUE(WriteQuickLoad(TestPath("offs.SNG").c_str()));
  auto bytes = ReadBytes(TestPath("offs.SNG"));
  // The record between these two is the note's own ending, so no note-on and no end event remains
  // to make a list from.
  bytes[EVENTS_AT] = 0x80;       // the note-on ...
  bytes[EVENTS_AT + 16] = 0x80;  // ... and the end become note-offs
  WriteBytes(TestPath("offs.SNG"), bytes);
  // The comma operator runs StartEmptySong before the snapshot is taken.
  SongSnapshot stEmpty = (StartEmptySong(), TakeSnapshot());
  EXPECT_FALSE(Read(TestPath("offs.SNG")));
  EXPECT_EQ(stServices.errors, std::vector<int>{1018});
  EXPECT_EQ(TakeSnapshot(), stEmpty);
}

TEST_F(QuickLoadTest, BadFilesLeaveTheEmptySong) {
  auto good = SavedSong();
  SongSnapshot stEmpty = TakeSnapshot();
  struct Case {
    const char* szName;
    std::function<void(std::vector<BYTE>&)> damage;
    std::vector<int> errors;
  };
  // The count cases change the top byte of track 0's count of 17. With 0x20 it is 0x20000011, and
  // times 8 that wraps in 32 bits to 136, the true size of the records, so the check must not rely
  // on a wrapped product. With 0x80 it is negative. The stored channel word 18 means channel 17.
  // Only the bad signature shows a message of its own before 1018.
  const std::vector<Case> cases = {
      {"bad signature", [](auto& b) { b[1] = 'X'; }, {1044, 1018}},
      {"short header", [](auto& b) { b.resize(100); }, {1018}},
      {"cut in the track headers", [](auto& b) { b.resize(TRACKS_AT + 1000); }, {1018}},
      {"cut in the sizes", [](auto& b) { b.resize(SIZES_AT + 100); }, {1018}},
      {"count beyond the file", [](auto& b) { b[SIZES_AT + 7] = 0x20; }, {1018}},
      {"negative count", [](auto& b) { b[SIZES_AT + 7] = 0x80; }, {1018}},
      {"zero tempo", [](auto& b) { b[4] = 0; }, {1018}},
      {"beat unit 128", [](auto& b) { b[12] = 128; }, {1018}},
      {"channel word 17", [](auto& b) { b[TRACKS_AT] = 18; }, {1018}},
      {"mode word 5", [](auto& b) { b[TRACKS_AT + 10] = 5; }, {1018}},
      {"pan word 200", [](auto& b) { b[TRACKS_AT + 12] = 200; }, {1018}},
      {"skipped records beyond the file", [](auto& b) { b[b.size() - 13 - 4 - 27 - 1] = 0x7F; }, {1018}},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    WriteBytes(TestPath("bad.SNG"), bytes);
    EXPECT_FALSE(Read(TestPath("bad.SNG"))) << c.szName;
    EXPECT_EQ(stServices.errors, c.errors) << c.szName;
    EXPECT_EQ(TakeSnapshot(), stEmpty) << c.szName;
  }
  // Tries every length from the start of the event records up to 45 bytes before the end. ASSERT
  // stops at the first failing length instead of reporting each one.
  for (std::size_t nSize = EVENTS_AT; nSize + 13 + 4 + 27 < good.size(); ++nSize) {
    WriteBytes(TestPath("cut.SNG"), std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(nSize)));
    ASSERT_FALSE(Read(TestPath("cut.SNG"))) << nSize;
    ASSERT_EQ(TakeSnapshot(), stEmpty) << nSize;
  }
}

TEST_F(QuickLoadTest, CancelLeavesTheEmptySong) {
  // Called only for the file it writes and the empty song it leaves behind.
  SavedSong();
  SongSnapshot stEmpty = TakeSnapshot();
  for (int nPump : {3, 64 + 2, 128}) {  // sizes, events, the conductor
    // Each pass starts afresh, so the single 1018 expected below comes from this read alone.
    // Cancel is reported with the same message as a bad file.
    StartEmptySong();
    stServices.nCancelAtPump = nPump;
    EXPECT_FALSE(ReadQuickLoad(OpenForReading(TestPath("song.SNG"))));
    EXPECT_EQ(stServices.errors, std::vector<int>{1018});
    EXPECT_EQ(TakeSnapshot(), stEmpty);
  }
}

}  // namespace
