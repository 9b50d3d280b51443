/*
 * Checks that songs and settings survive a save and a load, and that a refused file leaves the
 * global song as it was. Most tests build a song in the globals, save it, change single bytes at
 * computed offsets and load the result into a fresh empty song. They then compare snapshots of the
 * song and the messages recorded in stServices. StartEmptySong() clears those records along with
 * the song, so it must run before a load whose messages are checked. The offsets and counts depend
 * on the exact content of BuildFullSong() and must be changed together with it.
 */
#include "files_fixture.h"
#include "services.h"
#include "songfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>

namespace {

constexpr DWORD SONG_BLOCK_AT = 11;                       // after "TivrelSong" and the version
constexpr DWORD LISTS_AT = SONG_BLOCK_AT + sizeof(SONGBLOCK);
// This and the next offset address the count in element 0 of their array; a later element needs
// its stride added.
constexpr DWORD TRACK_EVENTS_AT = SONG_BLOCK_AT + offsetof(SONGBLOCK, stTracks) + offsetof(TRACK, lEvents);
constexpr DWORD PATTERN_EVENTS_AT = SONG_BLOCK_AT + offsetof(SONGBLOCK, stPatterns) + offsetof(PATTERN, lEvents);

// A song with every event kind, every track mode and patterns in use.
void BuildFullSong() {
  SONGHDR& h = stSongHdr;
  h.nTempo = 96;
  h.bLoop = 1;
  h.lStartTime = 480;
  h.lPunchOut = 7000;
  h.cRecChannels[3] = 0;
  lstrcpy(h.szKeyMapFile, "DRUMS.KMD");
  h.nInitialKey = 3;
  h.cFx1Ctrl = 12;

  lstrcpy(stTracks[0].szName, "Piano");
  // These 15 events and the list's end event make the 16 records the tests count on. The event at
  // 7000 is the latest one on a Linear track and so decides the song length.
  AddTrackEvents(0, {Note(0, 400, 60, 70), Note(0, 480, 64, OFFVEL_NONE), Note(480, 480, 67, OFFVEL_OPEN),
                     MakeEvent(0xB0, 240, 7, 100), MakeEvent(0xC0, 240, 5), MakeEvent(0xE0, 300, 0, 64), MakeEvent(0xA0, 310, 60, 9),
                     MakeEvent(0xD0, 320, 40), WithText(EV_SYSEX, 960, std::string("\x41\x10\x42\xF7", 4)),
                     WithText(EV_LYRIC, 1000, "la"), MakeEvent(EV_MARK, 1100), WithText(EV_MCI, 1200, "play cd"),
                     MakeEvent(EV_SYMBOL, 1300, 0, 77), MakeEvent(EV_LYRIC, 1400), Note(7000, 7600, 72, 10, 3)});
  stTracks[1].nMode = MODE_LOOP;
  AddTrackEvents(1, {Note(0, 100, 36), MakeEvent(0xB1, 9000, 10, 3)});
  stTracks[1].lEvents = 99;  // a stale count: the list holds 3
  stTracks[2].nMode = MODE_PATTERN;  // only its end event, and a pattern list
  GetTrackEvents(2);
  GlobalUnlock(stTracks[2].hEvents);
  // The pointer is cleared along with the unlock because an unlocked moveable block may move,
  // which would leave a stale address behind.
  stTracks[2].lpEvents = 0;
  HGLOBAL hPatList = GlobalAlloc(GMEM_MOVEABLE, 8);
  // Entry 3 lies in the allocated but unused slot, so only 0, 1, 0 may reach the file.
  std::int16_t nList[4] = {0, 1, 0, 254};
  std::memcpy(GlobalLock(hPatList), nList, sizeof nList);
  GlobalUnlock(hPatList);
  stTracks[2].hPatList = hPatList;
  stTracks[2].nPatCount = 3;  // one entry more is allocated than in use
  stTracks[2].nPatAlloc = 4;
  stTracks[3].nMode = MODE_SETUP;
  AddTrackEvents(3, {MakeEvent(0xB2, 0, 0, 1), MakeEvent(0xB2, 0, 32, 2)});
  // Links count tracks from 1, which is why 65 is the first number refused with 64 tracks.
  stTracks[4].nMode = MODE_LINK;
  stTracks[4].cLinks[0] = 1;
  stTracks[4].cLinks[1] = 2;
  GetTrackEvents(4);
  GlobalUnlock(stTracks[4].hEvents);
  stTracks[4].lpEvents = 0;
  stTracks[4].lEvents = 1;

  lstrcpy(stPatterns[0].szName, "Verse");
  AddPatternEvents(0, {Note(0, 100, 38), WithText(EV_SYSEX, 10, "\x7E\x7F")});
  stPatterns[1].cBeats = 3;
  stPatterns[1].lLength = 1440;
  AddPatternEvents(1, {Note(480, 960, 42, OFFVEL_NONE), MakeEvent(EV_MARK, 500)});

  SetConductor({{CT_TEMPO, 0, 96}, {CT_BEATS, 1920, 3}, {CT_KEY, 3840, 2}}, 10);
  SetBookmarks({{"Intro", 0}, {"Chorus", 3840}});
  SetComments("Written in one take.");
  for (int i = 0; i < SCOREPRINT_SIZE; ++i) stScorePrint[i] = static_cast<BYTE>(i * 7);
  // It is set here so that the snapshot taken before saving equals the one after loading: 7000
  // rounds up to 7680, the end of its measure.
  h.lSongLength = 7680;  // what a load makes of the latest Linear event at 7000
}

class SongFileTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptySong(); }
  void TearDown() override { FreeSong(); }

  // Loads into a new empty song, as File Open does.
  bool Load(const std::string& path) {
    // The song is emptied before the file is opened, so a refused load can be compared with the
    // empty state. LoadSong() closes the handle itself, so it is not closed here.
    StartEmptySong();
    HFILE hFile = OpenForReading(path);
    return hFile != HFILE_ERROR && LoadSong(hFile);
  }

  std::vector<BYTE> SavedFullSong() {
    BuildFullSong();
    EXPECT_TRUE(SaveSong(TestPath("full.TVQ").c_str()));
    auto bytes = ReadBytes(TestPath("full.TVQ"));
    // Leaves an empty song behind, so that a caller can take its reference snapshot right after
    // this returns.
    StartEmptySong();
    return bytes;
  }
};

TEST_F(SongFileTest, ASavedSongReadsBackIdenticalAndSavesByteForByteAgain) {
  BuildFullSong();
  SongSnapshot stBefore = TakeSnapshot();
  ASSERT_TRUE(SaveSong(TestPath("a.TVQ").c_str()));
  ASSERT_TRUE(Load(TestPath("a.TVQ")));
  // The first snapshot was taken while track 1 still had its count of 99, so equality says nothing
  // about that field. The counts are therefore checked one by one below.
  EXPECT_EQ(TakeSnapshot(), stBefore);
  EXPECT_TRUE(stServices.errors.empty());

  // The counts of the records in memory agree with their lists.
  EXPECT_EQ(+stTracks[0].lEvents, 16);
  // The + hands EXPECT_EQ a copied value. A TRACK is 178 bytes, no multiple of four, so its wider
  // fields can be unaligned, and a reference should not be bound to them.
  EXPECT_EQ(+stTracks[1].lEvents, 3);
  EXPECT_EQ(+stTracks[2].hEvents, 0);  // the lone end event is stored as no list ...
  EXPECT_EQ(+stTracks[2].nPatCount, 3);  // ... and the pattern list still follows
  EXPECT_EQ(stTracks[2].bPlay, 1);
  EXPECT_EQ(+stTracks[4].lEvents, 1);  // a Link track keeps its lone end event
  auto* h = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  EXPECT_EQ(h->wUsed, 21);  // only the records in use, not the block's capacity
  GlobalUnlock(stSongHdr.hConductor);

  // The first file was saved with the stale count of 99 in memory and this one with the loaded
  // count of 3. Equal bytes mean that the count written comes from the list.
  ASSERT_TRUE(SaveSong(TestPath("b.TVQ").c_str()));
  EXPECT_EQ(ReadBytes(TestPath("b.TVQ")), ReadBytes(TestPath("a.TVQ")));
}

TEST_F(SongFileTest, TheFileHasTheStoredLayout) {
  auto bytes = SavedFullSong();
  ASSERT_GT(bytes.size(), LISTS_AT);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "TivrelSong");
  EXPECT_EQ(bytes[10], 3);
  LONG lEvents;
  // Copied out bytewise because the offset need not be aligned for a LONG.
  std::memcpy(&lEvents, &bytes[TRACK_EVENTS_AT], 4);
  EXPECT_EQ(lEvents, 16);
  // Track 0's first event, in the 12-byte form: note 60 at 0 ending at 400 with velocity 70.
  const BYTE first[12] = {0x90, 0, 0, 0, 0, 60, 100, 70, 0x90, 1, 0, 0};
  // Byte 0 is the status and bytes 1 to 4 the time. Bytes 5 to 7 are note, velocity and release
  // velocity, and the last four, 0x90 1 0 0, are the end 0x190 = 400, low byte first. The velocity
  // of 100 is filled in by Note().
  EXPECT_EQ(std::memcmp(&bytes[LISTS_AT], first, 12), 0);
  // The score print settings end the file.
  EXPECT_EQ(bytes[bytes.size() - SCOREPRINT_SIZE + 1], 7);
}

TEST_F(SongFileTest, ALoadShowsItsProgressAndTheSongLengthRoundsToTheMeasure) {
  struct Case {
    LONG lLatest;
    LONG lLength;
  };
  // A measure is 1920 ticks here. 2000 and 2400 lie at most 480 ticks past the bar line at 1920
  // and stay; 2500 lies 580 past it and rounds up to 3840. An event at 0 still gives a length of
  // 1.
  for (Case c : {Case{2500, 3840}, Case{2000, 2000}, Case{2400, 2400}, Case{0, 1}}) {
    StartEmptySong();
    AddTrackEvents(0, {MakeEvent(0xB0, c.lLatest, 7, 1)});
    stTracks[5].nMode = MODE_LOOP;  // only Linear tracks lengthen the song
    AddTrackEvents(5, {MakeEvent(0xB0, 90000, 7, 1)});
    AddPatternEvents(3, {MakeEvent(0xB0, 1000, 7, 1)});
    ASSERT_TRUE(SaveSong(TestPath("len.TVQ").c_str()));
    ASSERT_TRUE(Load(TestPath("len.TVQ")));
    EXPECT_EQ(+stSongHdr.lSongLength, c.lLength) << c.lLatest;
  }
  const auto& calls = stServices.progress;
  auto Has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
  // The list holds the calls of the last load alone: kind SONG, not saving, and a meter for 64
  // tracks. It is later set to 255 for the patterns. Numbers in the texts count from 1, so track 5
  // appears as 6 and pattern 3 as 4.
  EXPECT_EQ(calls.front(), "Begin 0 0 64");
  EXPECT_TRUE(Has("Text 1057 0"));
  EXPECT_TRUE(Has("Text 1058 1"));
  EXPECT_TRUE(Has("Text 1058 6"));
  EXPECT_FALSE(Has("Text 1058 2"));  // tracks without events pass without a text
  EXPECT_TRUE(Has("Range 255"));
  EXPECT_TRUE(Has("Text 1098 4"));
  EXPECT_TRUE(Has("Text 1059 0"));
  EXPECT_EQ(calls.back(), "End");
}

TEST_F(SongFileTest, AnOlderVersionGetsTheDefaultScoreSettings) {
  auto bytes = SavedFullSong();
  bytes[10] = 1;
  bytes.resize(bytes.size() - SCOREPRINT_SIZE);  // versions below 2 end after the comments
  WriteBytes(TestPath("v1.TVQ"), bytes);
  std::memset(stScorePrint, 0xAA, SCOREPRINT_SIZE);
  ASSERT_TRUE(Load(TestPath("v1.TVQ")));
  EXPECT_EQ(stSongHdr.cGrouping, 16);  // 64 / 4
  EXPECT_EQ(stTracks[9].cResolution, 16);
  // The stored byte is still 12, so 91 shows that a load of this version replaces the value
  // instead of keeping it.
  EXPECT_EQ(stSongHdr.cFx1Ctrl, 91);
  EXPECT_EQ(stSongHdr.cFx2Ctrl, 93);
  EXPECT_EQ(+stSongHdr.nNoteFontSize, 18);
  EXPECT_EQ(stSongHdr.cMeasuresPerLine, 3);
  EXPECT_EQ(+stTracks[0].lEvents, 16);
}

// Every bad file fails with the messages given, and the empty song stays as it was.
TEST_F(SongFileTest, BadFilesLeaveTheEmptySong) {
  auto good = SavedFullSong();
  SongSnapshot stEmpty = TakeSnapshot();
  struct Case {
    const char* szName;
    std::function<void(std::vector<BYTE>&)> damage;
    std::vector<int> errors;
  };
  // Both helpers go through memcpy because the offsets they patch need not be aligned.
  auto Put32 = [](std::vector<BYTE>& b, DWORD at, LONG v) { std::memcpy(&b[at], &v, 4); };
  auto Put16 = [](std::vector<BYTE>& b, DWORD at, std::int16_t v) { std::memcpy(&b[at], &v, 2); };
  // Track 2's pattern list follows track 0 (16 records and five data blocks) and track 1.
  const DWORD dwPatternList = LISTS_AT + 16 * 12 + (4 + 4) + (4 + 2) + 4 + (4 + 7) + 4 + 3 * 12;
  // Counted back from the end of the file: the score print settings, the comments with 20
  // characters, the bookmarks with 50 bytes and the conductor with 21, the last three each behind
  // a 2-byte count. The result is the place of the conductor's count.
  const DWORD dwTrailer = static_cast<DWORD>(good.size()) - SCOREPRINT_SIZE - (2 + 20) - (2 + 50) - (2 + 21);
  // Each case ends with 1070, preceded in some by a message naming the cause, and the order counts
  // in the comparison. Tracks start 118 bytes into the song block and are 178 bytes apart, so
  // track 2 starts at 118 + 356 = 474. With the count one short, record 15 is no end event; the
  // case "end event missing" instead overwrites the status of record 16.
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, {1004, 1070}},
      {"short magic", [](auto& b) { b.resize(5); }, {1004, 1070}},
      {"bad magic", [](auto& b) { b[3] = 'X'; }, {1068, 1070}},
      {"no version", [](auto& b) { b.resize(10); }, {1004, 1070}},
      {"newer version", [](auto& b) { b[10] = 4; }, {1069, 1070}},
      {"short song block", [](auto& b) { b.resize(SONG_BLOCK_AT + 5000); }, {1070}},
      {"track count beyond the file", [&](auto& b) { Put32(b, TRACK_EVENTS_AT, 0x10000000); }, {1070}},
      {"negative track count", [&](auto& b) { Put32(b, TRACK_EVENTS_AT, -5); }, {1070}},
      {"track count one short", [&](auto& b) { Put32(b, TRACK_EVENTS_AT, 15); }, {1070}},
      {"pattern count beyond the file", [&](auto& b) { Put32(b, PATTERN_EVENTS_AT, 0x7FFFFFFF); }, {1070}},
      {"data length beyond the file", [&](auto& b) { Put32(b, LISTS_AT + 16 * 12, 0x7FFFFFF0); }, {1070}},
      {"negative data length", [&](auto& b) { Put32(b, LISTS_AT + 16 * 12, -1); }, {1070}},
      {"end event missing", [&](auto& b) { b[LISTS_AT + 15 * 12] = 0xB0; }, {1070}},
      {"pattern count in use beyond the file",
       [&](auto& b) { Put16(b, SONG_BLOCK_AT + 118 + 2 * 178 + offsetof(TRACK, nPatCount), 30000); }, {1004, 1070}},
      {"pattern number out of range", [&](auto& b) { Put16(b, dwPatternList + 2, 255); }, {1004, 1070}},
      {"conductor count beyond the file", [&](auto& b) { Put16(b, dwTrailer, 9000); }, {1070}},
      {"comment length beyond the file",
       [&](auto& b) { Put16(b, static_cast<DWORD>(b.size()) - SCOREPRINT_SIZE - 22, 30000); }, {1109, 1070}},
      {"no score print settings", [](auto& b) { b.resize(b.size() - 1); }, {1070}},
      {"meter of zero", [](auto& b) { b[SONG_BLOCK_AT + offsetof(SONGHDR, nBeatUnit)] = 0; }, {1070}},
      {"meter of 1/128", [](auto& b) { b[SONG_BLOCK_AT + offsetof(SONGHDR, nBeatUnit)] = 128; }, {1070}},
      {"track mode out of range", [](auto& b) { b[SONG_BLOCK_AT + 118 + offsetof(TRACK, nMode)] = 9; }, {1070}},
      {"key map out of range", [](auto& b) { b[SONG_BLOCK_AT + 118 + offsetof(TRACK, cKeyMap)] = 8; }, {1070}},
      {"link out of range", [](auto& b) { b[SONG_BLOCK_AT + 118 + 4 * 178 + offsetof(TRACK, cLinks)] = 65; }, {1070}},
      {"program 200", [](auto& b) { b[SONG_BLOCK_AT + 118 + 2 * 178 + offsetof(TRACK, cProg)] = 200; }, {1070}},
      {"volume 200", [](auto& b) { b[SONG_BLOCK_AT + 118 + 2 * 178 + offsetof(TRACK, cVolume)] = 200; }, {1070}},
      {"pan 200", [](auto& b) { b[SONG_BLOCK_AT + 118 + 2 * 178 + offsetof(TRACK, cPan)] = 200; }, {1070}},
      {"channel 20", [](auto& b) { b[SONG_BLOCK_AT + 118 + 2 * 178 + offsetof(TRACK, cChan)] = 20; }, {1070}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one damage cannot hide behind another.
    auto bytes = good;
    c.damage(bytes);
    WriteBytes(TestPath("bad.TVQ"), bytes);
    EXPECT_FALSE(Load(TestPath("bad.TVQ"))) << c.szName;
    EXPECT_EQ(stServices.errors, c.errors) << c.szName;
    EXPECT_EQ(TakeSnapshot(), stEmpty) << c.szName;
  }
}

// Data bytes go out as MIDI: an event's, an effect value and an effect controller are kept to
// seven bits.
TEST_F(SongFileTest, DataValuesAreKeptToSevenBits) {
  auto bytes = SavedFullSong();
  // Offset 6 in the 12-byte record follows the status, the four time bytes and the note.
  bytes[LISTS_AT + 6] = 200;  // the velocity of track 0's first note
  bytes[SONG_BLOCK_AT + 118 + offsetof(TRACK, cFx1)] = 200;
  bytes[SONG_BLOCK_AT + offsetof(SONGHDR, cFx2Ctrl)] = 200;
  WriteBytes(TestPath("wide.TVQ"), bytes);
  ASSERT_TRUE(Load(TestPath("wide.TVQ")));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[0].hEvents));
  // 200 is 0xC8, and without its top bit 0x48 = 72. Masking applies to this value, the effect
  // value and the effect controller; a track's program, volume or pan of 200 makes the load fail
  // instead.
  EXPECT_EQ(ListEvents(lpList)[0].cData2, 200 & 0x7F);
  GlobalUnlock(stTracks[0].hEvents);
  EXPECT_EQ(stTracks[0].cFx1, 200 & 0x7F);
  EXPECT_EQ(stSongHdr.cFx2Ctrl, 200 & 0x7F);
}

// A file cut anywhere after its song block fails cleanly.
TEST_F(SongFileTest, AFileCutAtAnyPointOfItsListsFails) {
  auto good = SavedFullSong();
  SongSnapshot stEmpty = TakeSnapshot();
  // Runs from a file with no lists at all to one that lacks just its last byte.
  for (std::size_t nSize = LISTS_AT; nSize < good.size(); ++nSize) {
    WriteBytes(TestPath("cut.TVQ"), std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(nSize)));
    ASSERT_FALSE(Load(TestPath("cut.TVQ"))) << nSize;
    // Only the last message is compared, since some cuts report a cause before it.
    ASSERT_EQ(stServices.errors.back(), 1070) << nSize;
    ASSERT_EQ(TakeSnapshot(), stEmpty) << nSize;
  }
}

TEST_F(SongFileTest, CancelStopsTheLoadAndLeavesTheEmptySong) {
  SavedFullSong();
  SongSnapshot stEmpty = TakeSnapshot();
  // Pumps count from 0, one for each track and then one for each of the 255 patterns. So 0 to 63
  // are tracks, 65 is the second pattern and 64 + 255 = 319 comes after the last one.
  for (int nPump : {0, 2, 64 + 1, 64 + 255}) {  // first track, a later track, a pattern, the conductor
    StartEmptySong();
    // Set after StartEmptySong(), which clears the pump count. Load() is not used because it
    // leaves no room for this between emptying and loading.
    stServices.nCancelAtPump = nPump;
    HFILE hFile = OpenForReading(TestPath("full.TVQ"));
    EXPECT_FALSE(LoadSong(hFile)) << nPump;
    EXPECT_EQ(stServices.errors, std::vector<int>{1070}) << nPump;
    EXPECT_EQ(stServices.calls.back(), "ErrorBox 1070");
    // Pump n is the call number n + 1, so this proves that nothing is pumped after the cancel.
    EXPECT_EQ(stServices.nPumps, nPump + 1);
    EXPECT_EQ(TakeSnapshot(), stEmpty) << nPump;
    EXPECT_EQ(_lclose(hFile), HFILE_ERROR);  // the loader closed it
  }
}

TEST_F(SongFileTest, SavingNeverDestroysTheOldFileBeforeTheNewOneIsComplete) {
  BuildFullSong();
  std::string path = TestPath("keep.TVQ");
  WriteBytes(path, {'o', 'l', 'd'});
  // The save writes to the path with "$" appended. A directory of that name makes creating the
  // file fail before the old one is touched.
  std::filesystem::create_directory(path + "$");  // the temporary file cannot be made
  EXPECT_FALSE(SaveSong(path.c_str()));
  EXPECT_EQ(stServices.errors, std::vector<int>{1071});
  EXPECT_EQ(ReadBytes(path), (std::vector<BYTE>{'o', 'l', 'd'}));
  std::filesystem::remove(path + "$");

  EXPECT_TRUE(SaveSong(path.c_str()));
  EXPECT_GT(ReadBytes(path).size(), LISTS_AT);
  EXPECT_FALSE(std::filesystem::exists(path + "$"));
}

TEST_F(SongFileTest, ASettingsFileTakesOnlyTheSettings) {
  BuildFullSong();
  stTracks[0].cVolume = 90;
  lstrcpy(szFileDir, "/music/songs/");
  ASSERT_TRUE(SaveSettings(TestPath("my.TVS").c_str()));
  auto bytes = ReadBytes(TestPath("my.TVS"));
  // The magic is 11 characters here, one more than in a song file, and the version byte follows
  // it. The song block therefore starts at 12; the 128 bytes after it hold the directory.
  ASSERT_EQ(bytes.size(), 11u + 1 + sizeof(SONGBLOCK) + 128 + SCOREPRINT_SIZE);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 11), "TivrelSetup");

  StartEmptySong();
  AddTrackEvents(0, {MakeEvent(0xB0, 5, 7, 1)});
  SetComments("mine");
  // The fields that must stay get values unlike those in the file, 1234 against 7680 here and key
  // 5 against 3 below. Otherwise an overwrite would go unnoticed.
  stSongHdr.lSongLength = 1234;
  stSongHdr.bShowComments = 1;
  lstrcpy(szFileDir, "/elsewhere/");
  std::memset(stScorePrint, 0, SCOREPRINT_SIZE);
  stSongHdr.nInitialKey = 5;
  SongSnapshot stBefore = TakeSnapshot();
  HFILE hFile = OpenForReading(TestPath("my.TVS"));
  ASSERT_TRUE(LoadSettings(hFile));
  // The caller closes the file after LoadSettings(), whereas LoadSong() closes its own.
  _lclose(hFile);
  EXPECT_EQ(+stSongHdr.nTempo, 96);
  EXPECT_STREQ(stSongHdr.szKeyMapFile, "DRUMS.KMD");
  EXPECT_EQ(stSongHdr.cFx1Ctrl, 12);
  EXPECT_STREQ(stTracks[0].szName, "Piano");
  EXPECT_EQ(stTracks[0].cVolume, 90);
  EXPECT_EQ(+stTracks[2].nMode, MODE_PATTERN);
  EXPECT_STREQ(szFileDir, "/music/songs/");
  EXPECT_EQ(stScorePrint[1], 7);
  // Events, lengths, comments and the fields that are not settings stay.
  SongSnapshot stAfter = TakeSnapshot();
  // Only the lists and comments are compared, as the settings are meant to differ from the earlier
  // snapshot.
  EXPECT_EQ(stAfter.lists, stBefore.lists);
  EXPECT_EQ(stAfter.comments, "mine");
  EXPECT_EQ(+stSongHdr.lSongLength, 1234);
  EXPECT_EQ(stSongHdr.bShowComments, 1);
  EXPECT_EQ(stSongHdr.bLoop, 1);  // one of the first twelve bytes
  EXPECT_EQ(+stSongHdr.nInitialKey, 5);
}

TEST_F(SongFileTest, ABadSettingsFileChangesNothing) {
  ASSERT_TRUE(SaveSettings(TestPath("ok.TVS").c_str()));
  auto good = ReadBytes(TestPath("ok.TVS"));
  struct Case {
    std::function<void(std::vector<BYTE>&)> damage;
    int nError;
  };
  // Each failure gives one message, without the closing 1070 of a song load. Offset 11 is the
  // version and 12 the start of the song block, so the two cuts end inside the block and one byte
  // before the end of the file.
  const std::vector<Case> cases = {
      {[](auto& b) { b[0] = 't'; }, 1068},
      {[](auto& b) { b[11] = 4; }, 1069},
      {[](auto& b) { b.resize(12 + 100); }, 1004},
      {[](auto& b) { b.resize(b.size() - 1); }, 1004},
      {[](auto& b) { b[12 + 118 + offsetof(TRACK, cKeyMap)] = 200; }, 1004},
      {[](auto& b) { std::memset(&b[12 + sizeof(SONGBLOCK)], 'x', 128); }, 1004},  // no NUL in the directory
  };
  // Changed after the save, so memory differs from the file and a partly applied file would show
  // in the snapshot.
  stSongHdr.nTempo = 140;
  for (const Case& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    WriteBytes(TestPath("bad.TVS"), bytes);
    // Needed in each round because no StartEmptySong() runs here to clear the earlier messages.
    stServices.Reset();
    SongSnapshot stBefore = TakeSnapshot();
    HFILE hFile = OpenForReading(TestPath("bad.TVS"));
    EXPECT_FALSE(LoadSettings(hFile));
    _lclose(hFile);
    EXPECT_EQ(stServices.errors, std::vector<int>{c.nError});
    EXPECT_EQ(TakeSnapshot(), stBefore);
  }
}

TEST(ReplaceExtensionTest, CutsAtTheLastDot) {
  char szPath[64] = "/songs/my.song.TVQ";
  ReplaceExtension(szPath, ".TXT");
  EXPECT_STREQ(szPath, "/songs/my.song.TXT");
  // Without a dot the extension is appended in place, so the buffer must have room to grow: "SONG"
  // goes from 4 to 8 characters plus the NUL.
  char szBare[64] = "SONG";
  ReplaceExtension(szBare, ".TXT");
  EXPECT_STREQ(szBare, "SONG.TXT");
}

}  // namespace
