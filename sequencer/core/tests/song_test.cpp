/*
 * Tests the life of a song: the defaults of a new one, keeping one aside while another is read,
 * and which global memory blocks are freed when; the note name conversions come last. Ownership is
 * followed through handles: NewData makes a text block, WithData hangs it on an event, the event
 * goes into a track or pattern list, and IsFreed asks later whether the handle still names memory.
 * The song is global, so each SongTest starts with an empty one and frees it at the end.
 */
#include "test_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class SongTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEmptySong(); }
  void TearDown() override { FreeSong(); }
};

// A data block as events carry it: capacity, length, then the bytes.
HGLOBAL NewData(const std::string& text) {
  // The closing zero counts as data: "la" has length 3 and takes a block of 11 bytes.
  LONG lLength = static_cast<LONG>(text.size() + 1);
  HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, 8 + lLength);
  auto* p = static_cast<char*>(GlobalLock(hData));
  // Capacity and length are the same, so the block has no room to spare.
  std::memcpy(p, &lLength, 4);
  std::memcpy(p + 4, &lLength, 4);
  std::memcpy(p + 8, text.c_str(), text.size() + 1);
  GlobalUnlock(hData);
  return hData;
}

// The text is copied out before the unlock, since the pointer is good only while the block is
// locked. A handle that cannot be locked gives an empty text.
std::string DataText(HGLOBAL hData) {
  auto* p = static_cast<const char*>(GlobalLock(hData));
  std::string text = p ? p + 8 : "";
  GlobalUnlock(hData);
  return text;
}

// The handle is stored whatever the status is. That lets a test build a controller event whose
// data bytes equal a live handle, which freeing by status must leave alone.
EVENT WithData(BYTE cStatus, LONG lTime, HGLOBAL hData) {
  EVENT stEvent{};
  stEvent.cStatus = cStatus;
  stEvent.lTime = lTime;
  stEvent.cOffVel = OFFVEL_OPEN;
  stEvent.lOffTime = lTime;
  SetEventData(stEvent, hData);
  return stEvent;
}

// GlobalSize gives 0 for a handle that names no block. The blocks made here hold at least 4 bytes,
// so a live one cannot be taken for a freed one.
bool IsFreed(HGLOBAL hBlock) { return GlobalSize(hBlock) == 0; }

TEST_F(SongTest, ANewSongWithoutDefaultSettingsHasTheseDefaults) {
  // The two directories differ, so the last check can tell that NewSong set szFileDir back to the
  // program directory.
  lstrcpy(szProgramDir, "/opt/tivrel/");
  lstrcpy(szFileDir, "/home/music/");
  stSongHdr.nTempo = 77;
  stSongHdr.cMarkFontSize = stSongHdr.cLyricFontSize = 40;  // the last song's score layout
  stTracks[3].cClef = 2;
  stTracks[3].cSplitNote = 48;
  stTracks[3].cResolution = 8;
  // FALSE tells the caller that no settings file was loaded; the test with a settings file gets
  // TRUE from the same call.
  EXPECT_FALSE(NewSong());
  // The three are unsigned bytes, so their sum is 0 only if each of them is.
  EXPECT_EQ(stTracks[3].cClef + stTracks[3].cSplitNote + stTracks[3].cResolution, 0);  // the score's defaults
  const SONGHDR& h = stSongHdr;
  // Copying each value into a long lets one loop check fields of different widths and name the one
  // that differs. It also keeps references to packed fields out of the test macros.
  struct Field {
    const char* szName;
    long lValue;
    long lDefault;
  };
  const Field fields[] = {
      {"cLeadIn", h.cLeadIn, 4},          {"bMetroPlay", h.bMetroPlay, 0},
      {"bLeadInPlay", h.bLeadInPlay, 0},  {"bMetroRecord", h.bMetroRecord, 1},
      {"bLeadInRecord", h.bLeadInRecord, 1}, {"cReserved5", h.cReserved5, 0},
      {"bAccent", h.bAccent, 1},          {"cReserved7", h.cReserved7, 4},
      {"bLoop", h.bLoop, 0},              {"bAutoRewind", h.bAutoRewind, 1},
      {"bStartTime", h.bStartTime, 0},    {"bStopTime", h.bStopTime, 0},
      {"lStartTime", h.lStartTime, 0},    {"lStopTime", h.lStopTime, 0},
      {"wRecFilter", h.wRecFilter, 0},    {"cRecPort", h.cRecPort, 128},
      {"bOverdub", h.bOverdub, 0},        {"cReserved40", h.cReserved40, 0},
      {"bChase", h.bChase, 1},            {"bSendSetup", h.bSendSetup, 1},
      {"bPunch", h.bPunch, 0},            {"lPunchIn", h.lPunchIn, 0},
      {"lPunchOut", h.lPunchOut, 0},      {"bLockEditors", h.bLockEditors, 0},
      {"nPlayTracks", h.nPlayTracks, 0},  {"nTempo", h.nTempo, 120},
      {"nBeats", h.nBeats, 4},            {"nBeatUnit", h.nBeatUnit, 4},
      {"lSongLength", h.lSongLength, 1},  {"bFollow", h.bFollow, 1},
      {"bShowComments", h.bShowComments, 0}, {"nNoteFontSize", h.nNoteFontSize, 18},
      {"cMarkFontSize", h.cMarkFontSize, 0}, {"cLyricFontSize", h.cLyricFontSize, 0},
      {"cScoreWidth", h.cScoreWidth, 65}, {"bFillBeats", h.bFillBeats, 1},
      {"nInitialKey", h.nInitialKey, 0},  {"bBeamNotes", h.bBeamNotes, 1},
      {"cGrouping", h.cGrouping, 32},     {"bShowGrid", h.bShowGrid, 1},
      {"cMeasuresPerLine", h.cMeasuresPerLine, 3}, {"bMixRecord", h.bMixRecord, 0},
      {"bMixPlayMoves", h.bMixPlayMoves, 0}, {"cFx1Ctrl", h.cFx1Ctrl, 91},
      {"cFx2Ctrl", h.cFx2Ctrl, 93},       {"wCommentLen", h.wCommentLen, 0},
      {"wBookmarks", h.wBookmarks, 0},    {"hConductor", h.hConductor, 0},
      {"lpConductor", static_cast<long>(h.lpConductor), 0}, {"hSpare", h.hSpare, 0},
      {"hBookmarks", h.hBookmarks, 0},    {"hComments", h.hComments, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(f.lValue, f.lDefault) << f.szName;
  for (BYTE cRecorded : h.cRecChannels) EXPECT_EQ(cRecorded, 1);
  for (BYTE cOffset : h.cSmpteOffset) EXPECT_EQ(cOffset, 0);
  EXPECT_STREQ(h.szKeyMapFile, "");
  EXPECT_EQ(bSongChanged, 0);
  EXPECT_STREQ(szFileDir, "/opt/tivrel/");
}

TEST_F(SongTest, NewTracksAndPatternsHaveTheseDefaults) {
  for (const TRACK& t : stTracks) {
    struct Field {
      const char* szName;
      long lValue;
      long lDefault;
    };
    const Field fields[] = {
        {"bPlay", t.bPlay, 1},       {"bSolo", t.bSolo, 0},        {"cChan", t.cChan, 128},
        {"cVolume", t.cVolume, 128}, {"cPan", t.cPan, 64},         {"cPort", t.cPort, 0},
        {"cProg", t.cProg, 128},     {"cKeyMap", t.cKeyMap, 128},  {"nTranspose", t.nTranspose, 0},
        {"nMode", t.nMode, MODE_LINEAR}, {"nBank", t.nBank, 0},    {"bRoland", t.bRoland, 0},
        {"lPassOffset", t.lPassOffset, 0}, {"lEvents", t.lEvents, 0}, {"nLinkPos", t.nLinkPos, 0},
        {"hEvents", t.hEvents, 0},   {"hPatList", t.hPatList, 0},  {"nPatPos", t.nPatPos, 0},
        {"nPatAlloc", t.nPatAlloc, 0},
    };
    for (const Field& f : fields) EXPECT_EQ(f.lValue, f.lDefault) << f.szName;
    EXPECT_STREQ(t.szName, "");
    EXPECT_STREQ(t.szInstrument, "");
    EXPECT_STREQ(t.szInstrDB, "");
  }
  for (const PATTERN& p : stPatterns) {
    EXPECT_STREQ(p.szName, "");
    EXPECT_EQ(p.cChan, 128);
    EXPECT_EQ(p.cPort, 0);
    EXPECT_EQ(p.cBeats, 4);
    EXPECT_EQ(p.cBeatUnit, 4);
    // The unary + makes a temporary copy, since a packed field wider than a byte may sit on an odd
    // address. Byte fields need no copy.
    EXPECT_EQ(+p.nTempo, 120);
    EXPECT_EQ(p.cKeyMap, 128);
    EXPECT_EQ(+p.lEvents, 0);
    // One bar of 4/4: 4 beats of 480 ticks.
    EXPECT_EQ(+p.lLength, 1920);
    EXPECT_EQ(+p.lPassOffset, 0);
    EXPECT_EQ(+p.hEvents, 0);
  }
}

TEST_F(SongTest, DefaultSettingsGiveTheSettingsAndEveryListHandleIsZero) {
  std::filesystem::path home = std::getenv("LINKORA_HOME") ? std::getenv("LINKORA_HOME")
                                                           : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(home);
  std::filesystem::path file = home / "DEFAULT.TVS";
  // The file only has to exist and open; the settings themselves come from the loadSettings
  // replacement below.
  std::ofstream(file) << "TivrelSetup";
  lstrcpy(szDefaultSettings, file.c_str());

  stSongHdr.hConductor = 0x0101;  // as a settings file would leave them: meaningless
  stSongHdr.hBookmarks = 0x0102;
  stTracks[6].hEvents = 0x0103;
  stTracks[6].hPatList = 0x0104;
  stPatterns[8].hEvents = 0x0105;
  stSongHdr.lSongLength = 9000;  // what no settings file holds is a new song's
  stSongHdr.bShowComments = 1;
  stSongHdr.wCommentLen = 12;
  // Takes the place of the settings reader. It gets the file already open and writes straight into
  // the global song, so whatever NewSong must not take from a file has to be reset around this
  // call.
  stServices.loadSettings = [](HFILE hFile) {
    EXPECT_NE(hFile, HFILE_ERROR);
    stSongHdr.nTempo = 96;
    lstrcpy(stTracks[2].szName, "Bass");
    return TRUE;
  };
  EXPECT_TRUE(NewSong());
  std::filesystem::remove(file);
  // The path is global and would outlive this test, naming a file that is now removed.
  szDefaultSettings[0] = '\0';

  EXPECT_EQ(+stSongHdr.nTempo, 96);
  EXPECT_STREQ(stTracks[2].szName, "Bass");
  EXPECT_EQ(+stSongHdr.hConductor, 0);
  EXPECT_EQ(+stSongHdr.hBookmarks, 0);
  EXPECT_EQ(+stTracks[6].hEvents, 0);
  EXPECT_EQ(+stTracks[6].hPatList, 0);
  EXPECT_EQ(+stPatterns[8].hEvents, 0);
  EXPECT_EQ(+stSongHdr.lSongLength, 1);
  EXPECT_EQ(stSongHdr.bShowComments, 0);
  EXPECT_EQ(+stSongHdr.wCommentLen, 0);
  EXPECT_EQ(+stSongHdr.hComments, 0);
}

// A song kept aside while a file is read comes back whole when the read failed, and is freed,
// block by block, when it succeeded; the song that was read is freed when it failed.
TEST_F(SongTest, ASongKeptAsideComesBackOrIsFreed) {
  // Given a null list pointer, the insert finds the track's list itself and creates it here, as a
  // new track has none. The list stays locked afterwards, hence the unlock.
  InsertTrackEvent(MakeEvent(0xC0, 10, 5), 0, nullptr);
  GlobalUnlock(stTracks[0].hEvents);
  const HGLOBAL hKeptList = stTracks[0].hEvents;
  const HGLOBAL hKeptComments = stSongHdr.hComments = GlobalAlloc(GHND, 6);
  stSongHdr.wCommentLen = 5;
  bSongChanged = 1;
  // The score print settings lie outside the song header, but they are kept aside and restored
  // with the song.
  stScorePrint[0] = 7;

  // The song is moved aside, not copied: the globals lose their handles while the blocks live on,
  // and the same handles return after a failed read.
  BeginSongReplace();
  EXPECT_EQ(+stTracks[0].hEvents, 0);
  EXPECT_EQ(+stSongHdr.hComments, 0);
  EXPECT_EQ(bSongChanged, 0);
  InsertTrackEvent(MakeEvent(0xC1, 20, 6), 1, nullptr);  // what was read before it failed
  GlobalUnlock(stTracks[1].hEvents);
  const HGLOBAL hReadList = stTracks[1].hEvents;
  stScorePrint[0] = 9;
  EndSongReplace(FALSE);
  EXPECT_EQ(+stTracks[0].hEvents, hKeptList);
  EXPECT_EQ(+stSongHdr.hComments, hKeptComments);
  EXPECT_EQ(+stTracks[1].hEvents, 0);
  EXPECT_TRUE(IsFreed(hReadList));
  // The flag went from 1 to 0 at the start of the read and returns to 1, so a failed read does not
  // hide unsaved changes.
  EXPECT_EQ(bSongChanged, 1);
  EXPECT_EQ(stScorePrint[0], 7);

  // Nothing is read in this round. Success alone decides that the kept song goes, and track 0
  // stays without a list.
  BeginSongReplace();
  EndSongReplace(TRUE);
  EXPECT_EQ(+stTracks[0].hEvents, 0);
  EXPECT_TRUE(IsFreed(hKeptList));
  EXPECT_TRUE(IsFreed(hKeptComments));
}

TEST_F(SongTest, FreeingTheSongFreesEveryAttachedBlockOnceAndNothingElse) {
  HGLOBAL hSysex = NewData("\x43\x10\x4C");
  HGLOBAL hLyric = NewData("la");
  HGLOBAL hMark = NewData("Verse");
  HGLOBAL hMci = NewData("play cdaudio");
  HGLOBAL hPatternSysex = NewData("\x7E\x7F\x09");
  HGLOBAL hNotOwned = NewData("kept");  // a controller whose data bytes look like a handle

  // Each insert returns the list pointer to use from then on, so it replaces the one before.
  EVENTLIST* lpList = GetTrackEvents(0);
  lpList = InsertTrackEvent(WithData(EV_SYSEX, 0, hSysex), 0, lpList);
  lpList = InsertTrackEvent(WithData(EV_LYRIC, 10, hLyric), 0, lpList);
  lpList = InsertTrackEvent(WithData(EV_MARK, 20, hMark), 0, lpList);
  lpList = InsertTrackEvent(WithData(EV_MCI, 30, hMci), 0, lpList);
  lpList = InsertTrackEvent(WithData(0xB0, 40, hNotOwned), 0, lpList);
  // Handle 0 means that there is no block, and freeing the list has to pass over it.
  lpList = InsertTrackEvent(WithData(EV_LYRIC, 50, 0), 0, lpList);  // an empty text
  HGLOBAL hTrackList = stTracks[0].hEvents;

  // The list is in time order: the sysex at tick 0 has index 0, the lyric at tick 10 index 1.
  EVENT stCopy = ListEvents(lpList)[1];  // the lyric, copied to track 1
  // A plain struct copy still carries the original's handle, and two lists would then free one
  // block. CopyEventData gives stCopy a block of its own with the same bytes.
  ASSERT_TRUE(CopyEventData(stCopy));
  HGLOBAL hCopied = EventData(stCopy);
  EXPECT_NE(hCopied, hLyric);
  EXPECT_EQ(DataText(hCopied), "la");
  GlobalUnlock(stTracks[0].hEvents);
  InsertTrackEvent(stCopy, 1, nullptr);
  GlobalUnlock(stTracks[1].hEvents);

  InsertPatternEvent(WithData(EV_SYSEX, 5, hPatternSysex), 3, nullptr);
  GlobalUnlock(stPatterns[3].hEvents);

  // A pattern list takes 2 bytes an entry, so 4 bytes hold the two patterns counted below.
  stTracks[2].hPatList = GlobalAlloc(GHND, 4);
  stTracks[2].nPatCount = 2;
  stTracks[2].nPatAlloc = 2;
  HGLOBAL hPatList = stTracks[2].hPatList;
  stSongHdr.hConductor = GlobalAlloc(GHND, 14 + 7);
  stSongHdr.hBookmarks = GlobalAlloc(GHND, 25);
  stSongHdr.wBookmarks = 1;
  stSongHdr.hComments = GlobalAlloc(GHND, 6);
  stSongHdr.wCommentLen = 5;
  // The handles are noted now because FreeSong sets them to 0 in the song. hNotOwned is left out
  // on purpose: it must survive.
  const std::vector<HGLOBAL> blocks = {hSysex, hLyric, hMark, hMci, hPatternSysex, hCopied, hTrackList,
                                       hPatList, stSongHdr.hConductor, stSongHdr.hBookmarks,
                                       stSongHdr.hComments};

  FreeEventData(hTrackList);  // the original's block goes; the copy keeps its own
  EXPECT_TRUE(IsFreed(hLyric));
  EXPECT_EQ(DataText(hCopied), "la");
  FreeEventData(hTrackList);  // the handles were cleared: nothing is freed twice

  FreeSong();
  for (HGLOBAL hBlock : blocks) EXPECT_TRUE(IsFreed(hBlock)) << hBlock;
  EXPECT_FALSE(IsFreed(hNotOwned));
  // GlobalFree returns 0 when it succeeds, which shows the block was still live. The test has to
  // free it, as no event owned it.
  EXPECT_EQ(GlobalFree(hNotOwned), 0);

  EXPECT_EQ(+stSongHdr.hConductor, 0);
  EXPECT_EQ(+stSongHdr.wBookmarks, 0);
  EXPECT_EQ(+stSongHdr.wCommentLen, 0);
  EXPECT_EQ(+stTracks[0].hEvents, 0);
  EXPECT_EQ(+stTracks[0].lEvents, 0);
  EXPECT_EQ(+stTracks[2].hPatList, 0);
  EXPECT_EQ(+stTracks[2].nPatCount, 0);
  EXPECT_EQ(+stPatterns[3].hEvents, 0);
}

TEST_F(SongTest, DeletingAnEventFreesItsBlock) {
  HGLOBAL hMark = NewData("Chorus");
  EVENTLIST* lpList = InsertTrackEvent(WithData(EV_MARK, 0, hMark), 0, nullptr);
  DeleteEvent(0, lpList, 0, 1);
  EXPECT_TRUE(IsFreed(hMark));
  // One event was inserted and one deleted, yet one remains: a new list already holds an event of
  // its own.
  EXPECT_EQ(lpList->lCount, 1);
}

TEST_F(SongTest, ResettingATrackFreesItsPatternList) {
  stTracks[4].hPatList = GlobalAlloc(GHND, 6);
  stTracks[4].nPatCount = 3;
  HGLOBAL hPatList = stTracks[4].hPatList;
  lstrcpy(stTracks[4].szName, "Drums");
  stTracks[4].cLinks[0] = 2;
  // InitTrack has to free the pattern list before it clears the handle; otherwise the block would
  // have no owner left. The links are not part of what it resets.
  InitTrack(4);
  EXPECT_TRUE(IsFreed(hPatList));
  EXPECT_EQ(+stTracks[4].hPatList, 0);
  EXPECT_EQ(+stTracks[4].nPatCount, 0);
  EXPECT_STREQ(stTracks[4].szName, "");
  EXPECT_EQ(stTracks[4].cLinks[0], 2);  // kept

  stTracks[5].nPatCount = 4;  // without a list the count stays as it is
  InitTrack(5);
  EXPECT_EQ(+stTracks[5].nPatCount, 4);
}

TEST_F(SongTest, ClearingTheSelectionSelectsTrackZeroAloneAndClearsTheBlock) {
  stSelected[5] = 1;
  lBlockStart = 100;
  // The cleared block is the tick range 100 to 900, which would otherwise outlast the track
  // selection it was made with.
  lBlockEnd = 900;
  ClearTrackSelection();
  EXPECT_EQ(stSelected[0], 1);
  for (int n = 1; n < NUM_TRACKS; ++n) EXPECT_EQ(stSelected[n], 0) << n;
  EXPECT_EQ(lBlockStart, 0);
  EXPECT_EQ(lBlockEnd, 0);
}

TEST(NoteNames, NumbersAndNames) {
  struct Case {
    std::int16_t nNote;
    const char* szName;
  };
  // The octave is the note divided by 12, less 1, and the remainder picks the name: 70 is 5 times
  // 12 plus 10, so octave 4 and A#. Black keys are named as sharps.
  const Case cases[] = {{60, "C4"}, {0, "C-1"}, {127, "G9"}, {11, "B-1"}, {12, "C0"},
                        {120, "C9"}, {61, "C#4"}, {70, "A#4"}};
  for (const Case& c : cases) {
    // The longest name, such as C#-1, needs five bytes with its zero.
    char szBuffer[8];
    NoteToName(c.nNote, szBuffer);
    EXPECT_STREQ(szBuffer, c.szName) << c.nNote;
  }
}

TEST(NoteNames, TextsToNumbers) {
  struct Case {
    const char* szText;
    std::int16_t nNote;
  };
  // Blanks are skipped and sharps add up: D2 is 38, so d##2 is 40. A text without a usable name or
  // octave gives 0, which is also the number of C-1, so the result alone cannot tell the two
  // apart.
  const Case cases[] = {{"C4", 60}, {"C 4", 60}, {"c#4", 61}, {"C-1", 0}, {"x", 0}, {"C", 0},
                        {"  A#3", 58}, {"G9", 127}, {"d##2", 40}, {"", 0}};
  for (const Case& c : cases) {
    // NameToNote writes into its argument, so it gets a writable copy instead of the literal.
    std::string text = c.szText;
    EXPECT_EQ(NameToNote(text.data()), c.nNote) << c.szText;
  }
  char szText[] = "c#4";
  NameToNote(szText);
  EXPECT_STREQ(szText, "C#4");  // upper-cased in place
}

}  // namespace
