// Playback through the real interface manager and the test port driver. The test is the clock:
// it removes the manager's timer, calls its tick routine and plays the position messages.
#include "playback.h"
#include "seekindex.h"
#include "test_events.h"
#include "test_services.h"
#include "test_ring.h"

#include "keymapfile.h"
#include "mci_event.h"
#include "services.h"
#include "smf_bytes.h"
#include "smfimport.h"

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using SENTPROC = int (*)(int, int, INT16*, BYTE*);
using CLEARPROC = void (*)();

constexpr int TICKS_PER_POSITION = 16;  // a position message every 100 ms of 6 ms ticks

using Ring = TestRing;

// A message the port received, with the positions before and after the tick that sent it, in
// ticks and in milliseconds.
struct PLAYED {
  LONG lAfter;
  LONG lBefore;
  LONG lMsAfter;
  LONG lMsBefore;
  std::vector<BYTE> abBytes;
};

// What a message should be: its bytes and the tick it is stamped with.
struct EXPECTED {
  LONG lTick;
  std::vector<BYTE> abBytes;
};

void SetEnd(HGLOBAL hList, LONG lEnd) {
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  ListEvents(lpList)[lpList->lCount - 1].lTime = lEnd;
  GlobalUnlock(hList);
}

void FillTrack(std::int16_t nTrack, const std::vector<EVENT>& stEvents, LONG lEnd) {
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  for (const EVENT& e : stEvents) lpList = InsertTrackEvent(e, nTrack, lpList);
  GlobalUnlock(stTracks[nTrack].hEvents);
  SetEnd(stTracks[nTrack].hEvents, lEnd);
}

void FillPattern(std::int16_t nPattern, const std::vector<EVENT>& stEvents, LONG lLength) {
  stPatterns[nPattern].lLength = lLength;
  EVENTLIST* lpList = GetPatternEvents(nPattern);
  for (const EVENT& e : stEvents) lpList = InsertPatternEvent(e, nPattern, lpList);
  GlobalUnlock(stPatterns[nPattern].hEvents);
  SetEnd(stPatterns[nPattern].hEvents, lLength);
}

std::vector<BYTE> On(BYTE cNote, BYTE cChan = 0) { return {static_cast<BYTE>(0x90 | cChan), cNote, 100}; }
std::vector<BYTE> Off(BYTE cNote, BYTE cChan = 0) { return {static_cast<BYTE>(0x80 | cChan), cNote, 64}; }

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
    WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
    stServices.Reset();
    szDefaultSettings[0] = '\0';
    NewSong();
    stSongHdr.nPlayTracks = 0;
    stSongHdr.bChase = 0;
    stSongHdr.bSendSetup = 0;
    stSongHdr.lSongLength = 7680;
    lpMainIn = mainIn_.Get();
    lpMainOut = mainOut_.Get();
    lpSecondOut = secondOut_.Get();
    lpTempoRing = tempo_.Get();
    nMainConn = OPENMIDI(1, 0, OM_TICKS, lpMainIn, lpMainOut);
    nSecondConn = OPENMIDI(1, 0, OM_IMMEDIATE, secondIn_.Get(), lpSecondOut);
    ASSERT_GE(nMainConn, 32);
    ASSERT_GE(nSecondConn, 32);
    MIDIREMOVETIMER();  // the test is the timer
    SETMIDIBPM(120);
    SETMIDIBEATS(4);
    SETFLAGSMIDI(II_METRONOME, 0);
    SETFLAGSMIDI(II_METROPORT, 15);  // no such port: the metronome's note at a stop goes nowhere
    SETFLAGSMIDI(II_CTRLRESET, 0);  // the stop's own resets are the manager's business
    TestPortEntry<CLEARPROC>("TESTPORTCLEAR")();
  }
  void TearDown() override {
    STOPMIDICLOCK();
    StopPlayback();
    SETMIDITEMPOMAP(nMainConn, nullptr);
    CLOSEMIDI(nSecondConn);
    CLOSEMIDI(nMainConn);
    FreeSong();
  }

  template <class PROC>
  static PROC TestPortEntry(const char* lpName) {
    return reinterpret_cast<PROC>(GetProcAddress(GetModuleHandle("ifc_testport"), lpName));
  }
  static std::vector<BYTE> SentBytes() {
    auto lpfnSent = TestPortEntry<SENTPROC>("TESTPORTSENT");
    const int nCount = lpfnSent(0, 0, nullptr, nullptr);
    std::vector<INT16> anPorts(nCount);
    std::vector<BYTE> abBytes(nCount);
    lpfnSent(0, nCount, anPorts.data(), abBytes.data());
    return abBytes;
  }

  // One manager tick; the bytes it sent join the played messages.
  void Tick() {
    // Until the clock has ticked once, what is stamped at the start is due.
    const LONG lBefore = bRan_ ? INFOMIDI(II_TICKPOS) : -1;
    const LONG lMsBefore = bRan_ ? INFOMIDI(II_MSECPOS) : -1;
    bRan_ = bRan_ || INFOMIDI(II_RUNNING);
    MYTICKCALLBACK();
    const LONG lAfter = INFOMIDI(II_TICKPOS);
    const LONG lMsAfter = INFOMIDI(II_MSECPOS);
    const std::vector<BYTE> abSent = SentBytes();
    for (size_t i = nSeen_; i < abSent.size(); ++i) {
      if (abSent[i] & 0x80 && abSent[i] != 0xF7) stPlayed_.push_back({lAfter, lBefore, lMsAfter, lMsBefore, {}});
      stPlayed_.back().abBytes.push_back(abSent[i]);
    }
    nSeen_ = abSent.size();
    if (++nTicks_ % TICKS_PER_POSITION == 0) {
      FillPlayBuffer();
      CLOCKACKMIDI(nMainConn);
    }
  }
  // Prepares playback at the start while the clock is stopped (as a rewind does), lets the
  // immediate ring go out, starts the clock and plays until it stops or passes lUntil.
  void Play(LONG lStart, LONG lUntil = 1 << 30) {
    SETMIDITICKPOSITION(lStart);
    StartPlayback(lStart);
    Tick();
    ASSERT_EQ(STARTMIDICLOCK(0), 1);
    RunUntil(lUntil);
  }
  void RunUntil(LONG lUntil) {
    for (int n = 0; INFOMIDI(II_RUNNING) && INFOMIDI(II_TICKPOS) < lUntil && n < 20000; ++n) Tick();
  }
  // The played messages match, each sent in the first tick whose position reached its stamp.
  void ExpectPlayed(const std::vector<EXPECTED>& stExpected) {
    ASSERT_EQ(stPlayed_.size(), stExpected.size());
    for (size_t i = 0; i < stExpected.size(); ++i) {
      EXPECT_EQ(stPlayed_[i].abBytes, stExpected[i].abBytes) << "message " << i;
      EXPECT_GE(stPlayed_[i].lAfter, stExpected[i].lTick) << "message " << i << " early";
      EXPECT_LT(stPlayed_[i].lBefore, stExpected[i].lTick) << "message " << i << " late";
    }
  }
  std::vector<std::vector<BYTE>> PlayedBytes() const {
    std::vector<std::vector<BYTE>> stOut;
    for (const PLAYED& p : stPlayed_) stOut.push_back(p.abBytes);
    return stOut;
  }

  Ring mainIn_{8192}, mainOut_{4096}, secondIn_{255}, secondOut_{1024}, tempo_{16384};
  std::vector<PLAYED> stPlayed_;
  size_t nSeen_ = 0;
  int nTicks_ = 0;
  bool bRan_ = false;
};

// A Loop track repeats beside a Linear track until the Linear track's last event is stored;
// the end of the song then stops the clock.
TEST_F(PlaybackTest, ALoopedTrackRepeatsWhileTheLinearTrackPlays) {
  FillTrack(0, {Note(0, 60, 120), Note(3000, 62, 100)}, 3100);
  FillTrack(1, {Note(0, 40, 240)}, 960);
  stTracks[1].nMode = MODE_LOOP;
  stSongHdr.lSongLength = 3840;
  Play(0);
  ExpectPlayed({{0, On(60)},      {0, On(40)},      {120, Off(60)},   {240, Off(40)},   {960, On(40)},
                {1200, Off(40)},  {1920, On(40)},   {2160, Off(40)},  {2880, On(40)},   {3000, On(62)},
                {3100, Off(62)},  {3120, Off(40)}});
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);
  EXPECT_GE(INFOMIDI(II_TICKPOS), 3840);
}

// Patterns of 1,920 and 3,840 ticks play back to back, a missing pattern list plays nothing.
TEST_F(PlaybackTest, APatternTrackPlaysItsPatternsBackToBack) {
  FillPattern(3, {Note(0, 50, 480)}, 1920);
  FillPattern(5, {Note(100, 52, 100), MakeEvent(0xB0, 3000, 7, 90)}, 3840);
  TRACK& t = stTracks[0];
  t.nMode = MODE_PATTERN;
  t.hPatList = GlobalAlloc(GMEM_MOVEABLE, 4);
  auto* lpList = static_cast<std::int16_t*>(GlobalLock(t.hPatList));
  lpList[0] = 3;
  lpList[1] = 5;
  GlobalUnlock(t.hPatList);
  t.nPatCount = 2;
  t.nPatAlloc = 2;
  stSongHdr.lSongLength = 5760;
  Play(0);
  ExpectPlayed({{0, On(50)}, {480, Off(50)}, {2020, On(52)}, {2120, Off(52)}, {4920, {0xB0, 7, 90}}});
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);
}

// A pattern track that runs out leaves the other tracks playing, and a loop of no length plays
// once instead of repeating at one tick for ever.
TEST_F(PlaybackTest, ATrackThatEndsLeavesTheOthersPlaying) {
  FillPattern(0, {Note(0, 50, 100)}, 1920);
  TRACK& t = stTracks[0];
  t.nMode = MODE_PATTERN;
  t.hPatList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2);
  t.nPatCount = 1;
  FillTrack(1, {Note(0, 40, 10)}, 0);
  stTracks[1].nMode = MODE_LOOP;
  FillTrack(2, {Note(3000, 62, 100)}, 3840);
  stSongHdr.lSongLength = 3840;
  Play(0);
  ExpectPlayed({{0, On(50)}, {0, On(40)}, {10, Off(40)}, {100, Off(50)}, {3000, On(62)}, {3100, Off(62)}});
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);
}

// A muted track keeps its place: unmuted while playing, it sounds from there on, nothing of
// what passed; beside a solo track only the solo is heard.
TEST_F(PlaybackTest, MutedAndSoloTracksKeepTheirPlace) {
  FillTrack(0, {Note(0, 60, 10), Note(960, 61, 10), Note(1920, 62, 10)}, 3840);
  FillTrack(1, {Note(500, 70, 10), Note(2500, 71, 10)}, 3840);
  stTracks[0].bPlay = 0;
  stSongHdr.nPlayTracks = 2;  // the muted track is in use
  stSongHdr.lSongLength = 3840;
  Play(0, 600);  // what the fill-ahead window has passed stays unheard
  stTracks[0].bPlay = 1;
  stTracks[0].bSolo = 1;
  RunUntil(3840);
  ExpectPlayed({{500, On(70)}, {510, Off(70)}, {1920, On(62)}, {1930, Off(62)}});
}

// A key map sends a note to its mapped key and channel, in place of the transpose, and its
// note-off follows it there; a destination of 255 keeps the note as it was played.
TEST_F(PlaybackTest, AKeyMapReplacesTransposeForNotes) {
  hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  lpMaps[1].stKeys[60] = KEYMAPENTRY{"Kick", 36, 9, 255};
  lpMaps[1].stKeys[62] = KEYMAPENTRY{"Snare", 255, 255, 255};
  GlobalUnlock(hKeyMaps);
  FillTrack(0, {Note(0, 60, 100), MakeEvent(0xB0, 50, 60, 1), Note(200, 62, 100)}, 1920);
  stTracks[0].cKeyMap = 1;
  stTracks[0].nTranspose = 5;
  stSongHdr.lSongLength = 1920;
  Play(0);
  GlobalFree(hKeyMaps);
  hKeyMaps = 0;
  ExpectPlayed({{0, {0x99, 36, 100}}, {50, {0xB0, 60, 1}}, {100, {0x89, 36, 64}}, {200, On(62)}, {300, Off(62)}});
}

// A transposed note beyond the keyboard comes back by octaves to the nearest note of its pitch
// class, instead of wrapping round to the other end of the range.
TEST_F(PlaybackTest, ATransposedNoteBeyondTheRangeFoldsBackByOctaves) {
  struct CASE {
    BYTE cNote;
    std::int16_t nTranspose;
    BYTE cPlayed;
  };
  const CASE aCases[] = {{120, 12, 120}, {127, 1, 116}, {5, -12, 5}, {0, -1, 11}, {60, 0x102, 62}};
  std::vector<EXPECTED> stExpected;
  for (std::int16_t i = 0; i < static_cast<std::int16_t>(std::size(aCases)); ++i) {
    const LONG lAt = 100 * i;
    FillTrack(i, {Note(lAt, aCases[i].cNote, 10)}, 1920);
    stTracks[i].nTranspose = aCases[i].nTranspose;
    stExpected.push_back({lAt, On(aCases[i].cPlayed)});
    stExpected.push_back({lAt + 10, Off(aCases[i].cPlayed)});
  }
  stSongHdr.lSongLength = 1920;
  Play(0);
  ExpectPlayed(stExpected);
}

// A key struck again where its last note ends is ended first and then struck, on one track and
// from another: struck first, the note-off would cut the new note at once.
TEST_F(PlaybackTest, ANoteOffDueAtATickGoesOutBeforeTheNotesOfThatTick) {
  FillTrack(0, {Note(0, 60, 480), Note(480, 60, 480)}, 1920);
  FillTrack(1, {Note(960, 60, 100)}, 1920);
  stSongHdr.lSongLength = 1920;
  Play(0);
  ExpectPlayed({{0, On(60)}, {480, Off(60)}, {480, On(60)}, {960, Off(60)}, {960, On(60)}, {1060, Off(60)}});
}

// A Link track naming tracks 2, 3 and 4 plays each where the ones before it ended, on its own
// channel; the linked tracks, muted, are not heard themselves.
TEST_F(PlaybackTest, ALinkTrackPlaysItsTracksOneAfterTheOther) {
  FillTrack(1, {Note(0, 70, 10)}, 960);
  FillTrack(2, {Note(10, 71, 10)}, 1920);
  FillTrack(3, {Note(20, 72, 10)}, 480);
  for (int i = 1; i <= 3; ++i) stTracks[i].bPlay = 0;
  TRACK& t = stTracks[0];
  t.nMode = MODE_LINK;
  t.cChan = 5;
  t.nTranspose = 0x102;  // only the low byte counts
  t.cLinks[0] = 2;
  t.cLinks[1] = 3;
  t.cLinks[2] = 4;
  t.cLinks[3] = 0;
  stSongHdr.lSongLength = 3840;
  Play(0);
  ExpectPlayed({{0, On(72, 5)}, {10, Off(72, 5)}, {970, On(73, 5)}, {980, Off(73, 5)}, {2900, On(74, 5)}, {2910, Off(74, 5)}});
}

// Stopping in the middle of a note pays its note-off at once on the second connection, after
// the manager's own silencing of the sounding notes.
TEST_F(PlaybackTest, StopPaysTheOwedNoteOffsAtOnce) {
  FillTrack(0, {Note(0, 60, 5000), Note(100, 64, 4000)}, 7680);
  Play(0, 500);
  ASSERT_EQ(PlayedBytes(), (std::vector<std::vector<BYTE>>{On(60), On(64)}));
  STOPMIDICLOCK();
  StopPlayback();
  EXPECT_EQ(hNoteOffQueue, 0);
  Tick();  // the immediate ring goes out at the next tick, the clock stopped
  const std::vector<BYTE> abSilenced60{0xA0, 60, 0}, abEnded60{0x90, 60, 0}, abSilenced64{0xA0, 64, 0}, abEnded64{0x90, 64, 0};
  EXPECT_EQ(PlayedBytes(), (std::vector<std::vector<BYTE>>{On(60), On(64), abSilenced60, abEnded60, abSilenced64, abEnded64,
                                                            Off(64), Off(60)}));
}

// Starting at measure 10 with chase on: the controllers and program before the start go out on
// the second connection, the mixer learns the volume, and a note begun before the start is
// neither played nor ended.
TEST_F(PlaybackTest, AMidSongStartChasesTheControllersBeforeIt) {
  constexpr LONG lStart = 9 * 1920;
  stSongHdr.bChase = 1;
  FillTrack(0, {MakeEvent(0xC0, 0, 5), MakeEvent(0xB0, 100, 7, 100), Note(200, 60, 100), Note(lStart - 300, 61, 600),
                Note(lStart, 62, 100)},
            lStart + 1920);
  Play(lStart, lStart + 400);
  ExpectPlayed({{lStart, {0xC0, 5}}, {lStart, {0xB0, 7, 100}}, {lStart, On(62)}, {lStart + 100, Off(62)}});
  EXPECT_EQ(stMixerMoves[0].cVolume, 100);
  EXPECT_EQ(stMixerMoves[0].lIndex, 4);  // where the seek stopped: the note at the start
  EXPECT_EQ(stServices.nMixerResets, 1);
}

// Chase off: only the track settings and a Setup track's state (from all of its events, at once)
// go out, and a Link track started inside its second linked track sends nothing from before the
// start.
TEST_F(PlaybackTest, ChaseOffSendsOnlyTheTrackSettings) {
  FillTrack(1, {MakeEvent(0xB0, 0, 7, 10), Note(100, 70, 10)}, 960);
  FillTrack(2, {MakeEvent(0xC0, 10, 9), Note(500, 71, 10)}, 960);
  stTracks[1].bPlay = stTracks[2].bPlay = 0;
  TRACK& t = stTracks[0];
  t.nMode = MODE_LINK;
  t.cLinks[0] = 2;
  t.cLinks[1] = 3;
  t.cChan = 2;
  t.cProg = 7;
  t.nBank = 130;
  t.cVolume = 90;
  t.cPan = 64;
  t.cFx1 = 10;
  t.cFx2 = 20;
  stSongHdr.cFx1Ctrl = 91;
  stSongHdr.cFx2Ctrl = 93;
  stSongHdr.bSendSetup = 1;
  FillTrack(4, {MakeEvent(0xB3, 0, 7, 50), MakeEvent(0xB3, 3000, 7, 60), Note(3100, 40, 10)}, 3840);
  stTracks[4].nMode = MODE_SETUP;
  Play(1200, 1600);
  ExpectPlayed({{1200, {0xB2, 0, 1}},   {1200, {0xB2, 32, 2}}, {1200, {0xC2, 7}},      {1200, {0xB2, 7, 90}},
                {1200, {0xB2, 10, 64}}, {1200, {0xB2, 91, 10}}, {1200, {0xB2, 93, 20}}, {1200, {0xB3, 7, 60}},
                {1460, On(71, 2)},      {1470, Off(71, 2)}});
}

// What a start sends of the events before it: the state they leave. A controller (but bank
// select, data entry, parameter numbers and mode messages), pitch bend and channel pressure set
// again later on the same output channel go out once, with the last value, in the place of that
// last one; everything else goes out as it came, in order.
TEST_F(PlaybackTest, AStartSendsTheStateTheEventsBeforeItLeave) {
  const auto Cc = [](LONG lTime, BYTE cController, BYTE cValue, BYTE cChan = 0) {
    return MakeEvent(static_cast<BYTE>(0xB0 | cChan), lTime, cController, cValue);
  };
  struct CASE {
    const char* lpWhat;
    TRACKMODE nMode;
    BYTE cChan;
    std::vector<EVENT> stEvents;  // a Pattern track plays them as pattern 3, twice
    LONG lStart;
    std::vector<std::vector<BYTE>> stSent;
  };
  const CASE aCases[] = {
      {"a volume set again", MODE_LINEAR, 128, {Cc(0, 7, 10), Cc(100, 7, 20), Cc(150, 10, 64), Cc(200, 7, 30)}, 5000,
       {{0xB0, 10, 64}, {0xB0, 7, 30}}},
      {"one volume on each of two channels", MODE_LINEAR, 128, {Cc(0, 7, 10), Cc(50, 7, 20, 1), Cc(100, 7, 30)}, 5000,
       {{0xB1, 7, 20}, {0xB0, 7, 30}}},
      {"two channels made one by the track's", MODE_LINEAR, 5, {Cc(0, 7, 10), Cc(50, 7, 20, 1), Cc(100, 7, 30)}, 5000,
       {{0xB5, 7, 30}}},
      {"banks, parameters, data entry, modes and dumps in order", MODE_LINEAR, 128,
       {Cc(0, 7, 1), Cc(0, 0, 1), Cc(0, 32, 2), MakeEvent(0xC0, 0, 5), Cc(10, 0, 3), MakeEvent(0xC0, 10, 6), Cc(20, 101, 0),
        Cc(20, 100, 0), Cc(20, 6, 2), Cc(20, 38, 0), Cc(30, 99, 1), Cc(30, 98, 8), Cc(30, 6, 64), Cc(40, 96, 0),
        Cc(40, 97, 0), Sysex(50, {0x7E, 0x7F, 0xF7}), Cc(60, 121, 0), Sysex(70, {0x41, 0xF7}), Cc(80, 123, 0),
        Cc(90, 7, 2)},
       5000,
       {{0xB0, 0, 1}, {0xB0, 32, 2}, {0xC0, 5}, {0xB0, 0, 3}, {0xC0, 6}, {0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2},
        {0xB0, 38, 0}, {0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 6, 64}, {0xB0, 96, 0}, {0xB0, 97, 0}, {0xF0, 0x7E, 0x7F, 0xF7},
        {0xB0, 121, 0}, {0xF0, 0x41, 0xF7}, {0xB0, 123, 0}, {0xB0, 7, 2}}},
      {"pitch bend and channel pressure", MODE_LINEAR, 128,
       {MakeEvent(0xE0, 0, 0, 64), MakeEvent(0xD0, 10, 30), MakeEvent(0xE0, 20, 0, 70), MakeEvent(0xD0, 30, 40),
        MakeEvent(0xE1, 40, 0, 10), Note(50, 60, 10), MakeEvent(0xA0, 60, 60, 5)},
       5000,
       {{0xE0, 0, 70}, {0xD0, 40}, {0xE1, 0, 10}}},
      {"a loop started in its fourth pass", MODE_LOOP, 128,
       {Cc(0, 1, 20), Cc(100, 7, 90), Cc(200, 1, 40), Sysex(300, {0x41, 0xF7})}, 1500,
       {{0xF0, 0x41, 0xF7}, {0xF0, 0x41, 0xF7}, {0xB0, 7, 90}, {0xF0, 0x41, 0xF7}, {0xB0, 1, 20}}},
      {"a setup track", MODE_SETUP, 128, {Cc(0, 7, 50), Cc(3000, 7, 60), Cc(7000, 10, 1)}, 100, {{0xB0, 7, 60}, {0xB0, 10, 1}}},
      {"a pattern played twice, chase off", MODE_PATTERN, 128, {Cc(0, 7, 50), Cc(500, 7, 60), Cc(600, 10, 1)}, 1500,
       {{0xB0, 10, 1}, {0xB0, 7, 60}}},
  };
  for (const CASE& c : aCases) {
    FreeSong();
    NewSong();
    stSongHdr.nPlayTracks = 0;
    stSongHdr.bChase = c.nMode != MODE_PATTERN;
    stSongHdr.bSendSetup = 0;
    stSongHdr.lSongLength = 7680;
    TRACK& t = stTracks[0];
    t.cChan = c.cChan;
    if (c.nMode == MODE_PATTERN) {
      FillPattern(3, c.stEvents, 960);
      t.hPatList = GlobalAlloc(GMEM_MOVEABLE, 4);
      auto* lpList = static_cast<std::int16_t*>(GlobalLock(t.hPatList));
      lpList[0] = lpList[1] = 3;
      GlobalUnlock(t.hPatList);
      t.nPatCount = t.nPatAlloc = 2;
    } else {
      FillTrack(0, c.stEvents, c.nMode == MODE_LOOP ? 480 : 7680);
    }
    t.nMode = c.nMode;
    stPlayed_.clear();
    TestPortEntry<CLEARPROC>("TESTPORTCLEAR")();
    nSeen_ = 0;
    SETMIDITICKPOSITION(c.lStart);
    StartPlayback(c.lStart);
    Tick();
    EXPECT_EQ(PlayedBytes(), c.stSent) << c.lpWhat;
    StopPlayback();
  }
}

// ---- Starting anywhere: the seek finds its place by time and chases from the list's index ----

// A track's chased messages without those that a later one sets again: a controller (but bank
// select, data entry, parameter numbers and mode messages), pitch bend or channel pressure of the
// same channel.
std::vector<std::vector<BYTE>> LastOfEachKind(const std::vector<std::vector<BYTE>>& stMessages) {
  const auto Kind = [](const std::vector<BYTE>& m) {
    const int nType = m[0] & 0xF0;
    const bool bInOrder = nType == 0xB0 && (m[1] == 0 || m[1] == 32 || m[1] == 6 || m[1] == 38 || (m[1] >= 96 && m[1] <= 101) || m[1] >= 120);
    if (nType == 0xD0 || nType == 0xE0 || (nType == 0xB0 && !bInOrder)) return m[0] << 8 | (nType == 0xB0 ? m[1] : 0);
    return -1;
  };
  std::vector<std::vector<BYTE>> stKept;
  std::vector<int> anSeen;
  for (auto it = stMessages.rbegin(); it != stMessages.rend(); ++it) {
    const int nKind = Kind(*it);
    if (nKind >= 0 && std::find(anSeen.begin(), anSeen.end(), nKind) != anSeen.end()) continue;
    anSeen.push_back(nKind);
    stKept.insert(stKept.begin(), *it);
  }
  return stKept;
}

// The chase a start owes, walked event by event over the lists as they stand now: the state the
// events before the start leave, track by track, Loop tracks repeating and Link tracks in turn.
std::vector<std::vector<BYTE>> WalkedChase(LONG lStart) {
  std::vector<std::vector<BYTE>> stOut;
  for (int n = 0; n < stSongHdr.nPlayTracks; ++n) {
    std::vector<std::vector<BYTE>> stTrack;
    const TRACK& t = stTracks[n];
    std::vector<int> anLists;
    if (t.nMode == MODE_LINK) {
      for (int k = 0; k < NUM_TRACKS && t.cLinks[k]; ++k) anLists.push_back(t.cLinks[k] - 1);
    } else {
      anLists.push_back(n);
    }
    LONG lOffset = 0;
    for (size_t k = 0; k < anLists.size();) {
      auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[anLists[k]].hEvents));
      const EVENT* lpEvents = ListEvents(lpList);
      LONG i = 0;
      for (; lpEvents[i].cStatus != EV_END && lpEvents[i].lTime + lOffset < lStart; ++i) {
        const EVENT& e = lpEvents[i];
        const BYTE cStatus = t.cChan == 128 ? e.cStatus : static_cast<BYTE>((e.cStatus & 0xF0) | t.cChan);
        if (e.cStatus == EV_SYSEX) {
          const auto* lpBlock = static_cast<const BYTE*>(GlobalLock(EventData(e)));
          std::vector<BYTE> abSysex{0xF0};
          for (const BYTE* lp = lpBlock + 8; *lp != 0xF7; ++lp) abSysex.push_back(*lp);
          abSysex.push_back(0xF7);
          GlobalUnlock(EventData(e));
          stTrack.push_back(abSysex);
        } else if (e.cStatus >= 0xC0 && e.cStatus < 0xE0) {
          stTrack.push_back({cStatus, e.cData1});
        } else if (e.cStatus >= 0xB0 && e.cStatus < 0xF0) {
          stTrack.push_back({cStatus, e.cData1, e.cData2});
        }
      }
      const bool bRanOut = lpEvents[i].cStatus == EV_END;
      const LONG lEnd = lpEvents[i].lTime;
      GlobalUnlock(stTracks[anLists[k]].hEvents);
      if (!bRanOut) break;
      lOffset += lEnd;
      if (t.nMode != MODE_LOOP) ++k;
    }
    for (const auto& m : LastOfEachKind(stTrack)) stOut.push_back(m);
  }
  return stOut;
}

class SeekTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    stSongHdr.bChase = 1;
    stSongHdr.lSongLength = 1 << 20;
    FillTrack(0, {MakeEvent(0xC0, 0, 5), MakeEvent(0xB0, 100, 7, 100), Note(100, 60, 50), MakeEvent(0xE0, 300, 0, 70),
                  Sysex(400, {0x41, 0x10, 0xF7}), MakeEvent(0xD0, 500, 30), Note(1000, 62, 100), MakeEvent(0xB0, 3000, 10, 30),
                  MakeEvent(0xA0, 3100, 60, 5), Note(3100, 63, 10), MakeEvent(0xB0, 5000, 64, 127)},
              7680);
    FillTrack(1, {MakeEvent(0xB0, 0, 1, 20), Note(100, 64, 10), MakeEvent(0xB0, 400, 1, 40)}, 960);
    stTracks[1].nMode = MODE_LOOP;
    stTracks[1].cChan = 3;
    FillTrack(3, {MakeEvent(0xC0, 10, 9), Note(100, 65, 10)}, 960);
    FillTrack(4, {MakeEvent(0xB0, 20, 7, 50), Note(500, 66, 10)}, 1920);
    stTracks[3].bPlay = stTracks[4].bPlay = 0;
    TRACK& t = stTracks[2];
    t.nMode = MODE_LINK;
    t.cChan = 2;
    t.cLinks[0] = 4;
    t.cLinks[1] = 5;
    stSongHdr.nPlayTracks = 3;  // as the start will count them
  }
  // Prepares a start as a rewind does and returns the messages of the first tick that precede
  // the first one stamped for the main connection: the chase.
  std::vector<std::vector<BYTE>> ChaseAt(LONG lStart) {
    STOPMIDICLOCK();
    StopPlayback();
    stPlayed_.clear();
    TestPortEntry<CLEARPROC>("TESTPORTCLEAR")();
    nSeen_ = 0;
    SETMIDITICKPOSITION(lStart);
    StartPlayback(lStart);
    Tick();
    const std::vector<std::vector<BYTE>> stWalked = WalkedChase(lStart);
    std::vector<std::vector<BYTE>> stSent = PlayedBytes();
    stSent.resize(std::min(stSent.size(), stWalked.size()));
    return stSent;
  }
};

// Starts before everything, on an event's own tick, inside the third pass of the loop and the
// second linked track, and past the end of every list.
TEST_F(SeekTest, AStartAnywhereChasesWhatTheWalkWould) {
  for (LONG lStart : {0, 100, 101, 2500, 3100, 4000, 9000}) {
    EXPECT_EQ(ChaseAt(lStart), WalkedChase(lStart)) << "start " << lStart;
    EXPECT_FALSE(WalkedChase(lStart).empty() && lStart > 0) << "start " << lStart;
  }
  ChaseAt(3100);
  EXPECT_EQ(stMixerMoves[0].lIndex, 8);  // where the seek stopped, after the pan at 3000
  EXPECT_EQ(stMixerMoves[0].cPan, 30);
  ChaseAt(2500);
  EXPECT_EQ(stMixerMoves[0].lIndex, 7);  // past the note after the last controller, at the pan
  EXPECT_EQ(stMixerMoves[0].cVolume, 100);
}

// Changes between two starts, each compared with the walk over the list as it now stands: an
// edit announced by its undo snapshot, an insertion, and an edit in place that nobody announced.
TEST_F(SeekTest, AStartAfterAnEditChasesTheListAsItNowStands) {
  const auto EditEvent = [](LONG lIndex, EVENT e, bool bAnnounce) {
    if (bAnnounce) ForgetSeekIndexes(0, 1);  // what the undo snapshot before an edit does
    auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[0].hEvents));
    ListEvents(lpList)[lIndex] = e;
    GlobalUnlock(stTracks[0].hEvents);
  };
  const struct {
    const char* lpWhat;
    std::function<void()> fnEdit;
  } aEdits[] = {
      {"a note made a controller", [&] { EditEvent(2, MakeEvent(0xB0, 100, 11, 90), true); }},
      {"a program inserted", [] {
         InsertTrackEvent(MakeEvent(0xC0, 2000, 7), 0, GetTrackEvents(0));
         GlobalUnlock(stTracks[0].hEvents);
       }},
      {"a second volume inserted", [] {
         InsertTrackEvent(MakeEvent(0xB0, 1500, 7, 80), 0, GetTrackEvents(0));
         GlobalUnlock(stTracks[0].hEvents);
       }},
      {"the later volume made a note, unannounced", [&] { EditEvent(7, Note(1500, 61, 10), false); }},
      {"a controller made a note, unannounced", [&] { EditEvent(1, Note(100, 61, 10), false); }},
  };
  EXPECT_EQ(ChaseAt(4000), WalkedChase(4000));
  for (const auto& stEdit : aEdits) {
    stEdit.fnEdit();
    EXPECT_EQ(ChaseAt(4000), WalkedChase(4000)) << stEdit.lpWhat;
  }
}

// A large dump at tick 0 after a load, prepared while the clock is stopped: the ring takes what
// fits and the preparation returns; once the clock runs the rest follows whole, then the note.
TEST_F(PlaybackTest, ADumpLargerThanTheRingGoesOutWholeOnceTheClockRuns) {
  std::vector<BYTE> abDump(10000);
  for (size_t i = 0; i < abDump.size(); ++i) abDump[i] = static_cast<BYTE>(i % 128);
  abDump.push_back(0xF7);
  FillTrack(0, {Sysex(0, abDump), Note(0, 60, 100)}, 1920);
  stSongHdr.lSongLength = 1920;
  StartPlayback(0);  // as after a load: the ring is full and the clock is stopped
  EXPECT_GT(OUTBUFFERSTATUS(nMainConn), 4000);
  ASSERT_EQ(STARTMIDICLOCK(0), 1);
  for (int n = 0; INFOMIDI(II_RUNNING) && n < 5000; ++n) Tick();
  std::vector<BYTE> abWhole{0xF0};
  abWhole.insert(abWhole.end(), abDump.begin(), abDump.end());
  EXPECT_EQ(PlayedBytes(), (std::vector<std::vector<BYTE>>{abWhole, On(60), Off(60)}));
}

// Notes that fill the ring while the clock is stopped leave their note-offs owed; the fill
// returns instead of waiting, and every message goes out in order once the clock runs.
TEST_F(PlaybackTest, AFullRingResumesAtTheNextPositionWithoutLoss) {
  std::vector<EVENT> stNotes;
  for (int i = 0; i < 500; ++i) stNotes.push_back(Note(0, static_cast<BYTE>(i % 128), 50));
  FillTrack(0, stNotes, 1920);
  stSongHdr.lSongLength = 1920;
  StartPlayback(0);
  ASSERT_EQ(STARTMIDICLOCK(0), 1);
  for (int n = 0; INFOMIDI(II_RUNNING) && n < 5000; ++n) Tick();
  const auto stPlayed = PlayedBytes();
  ASSERT_EQ(stPlayed.size(), 1000u);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(stPlayed[i], On(static_cast<BYTE>(i % 128))) << i;
    EXPECT_EQ(stPlayed[500 + i], Off(static_cast<BYTE>(i % 128))) << i;
  }
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);
}

// The manager writes input at interrupt time whether the clock runs or not, so a start drops
// what waits by catching up with its write index and never moves that index itself.
TEST_F(PlaybackTest, AStartDropsWaitingInputWithoutTouchingTheManagersWriteIndex) {
  lpMainIn->wWrite = 12;
  lpMainIn->wRead = 4;
  StartPlayback(0);
  EXPECT_EQ(lpMainIn->wWrite, 12);
  EXPECT_EQ(lpMainIn->wRead, 12);
}

// Events far into a long song are played even while the first track has nothing left.
TEST_F(PlaybackTest, EventsLateInALongSongArePlayed) {
  constexpr LONG lLate = 4300000;
  FillTrack(1, {Note(lLate, 60, 10)}, lLate + 480);
  stSongHdr.lSongLength = lLate + 480;
  Play(lLate - 100);
  ExpectPlayed({{lLate, On(60)}, {lLate + 10, Off(60)}});
}

// The conductor's records reach the manager's tempo map whole, and it plays them.
TEST_F(PlaybackTest, TheConductorFeedsTheTempoMap) {
  const HGLOBAL hConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + 3 * sizeof(CONDEVENT));
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(hConductor));
  lpHeader->wSize = lpHeader->wUsed = 3 * sizeof(CONDEVENT);
  auto* lpRecords = reinterpret_cast<CONDEVENT*>(lpHeader + 1);
  lpRecords[0] = CONDEVENT{CT_TEMPO, 0, 90};
  lpRecords[1] = CONDEVENT{CT_TEMPO, 960, 60};
  lpRecords[2] = CONDEVENT{CT_END, 1920, 0};
  GlobalUnlock(hConductor);
  stSongHdr.hConductor = hConductor;
  ASSERT_EQ(SETMIDITEMPOMAP(nMainConn, lpTempoRing), 1);
  FillTrack(0, {Note(0, 60, 10)}, 1920);
  stSongHdr.lSongLength = 1920;
  Play(0, 100);
  EXPECT_EQ(lpTempoRing->wWrite, 3 * sizeof(CONDEVENT));
  EXPECT_EQ(std::memcmp(RingData(lpTempoRing), lpRecords, 3 * sizeof(CONDEVENT)), 0);
  EXPECT_EQ(INFOMIDI(II_TEMPO), 90);
  RunUntil(1000);
  EXPECT_EQ(INFOMIDI(II_TEMPO), 60);
}

// The queue grows past its first 512 entries and keeps the note-offs in time order, equal
// ticks in the order they came.
TEST_F(PlaybackTest, TheNoteOffQueueGrowsAndStaysSorted) {
  StartPlayback(0);
  for (int i = 0; i < 1100; ++i) QueueNoteOff(0x80, static_cast<BYTE>(i % 128), 0, 10000 - i % 550, 0);
  EXPECT_EQ(GlobalSize(hNoteOffQueue), 12u + 1536u * 8u);
  auto* lpQueue = static_cast<NOTEOFFQUEUE*>(GlobalLock(hNoteOffQueue));
  ASSERT_EQ(lpQueue->lCount, 1100);
  const auto* lpEntries = reinterpret_cast<const NOTEOFF*>(lpQueue + 1);
  for (int i = 1; i < 1100; ++i) {
    const LONG lPrevious = lpEntries[i - 1].lTick, lThis = lpEntries[i].lTick;
    ASSERT_LE(lPrevious, lThis) << i;
    if (lPrevious == lThis) {
      EXPECT_EQ((lpEntries[i - 1].cNote + 550) % 128, lpEntries[i].cNote) << i;
    }
  }
  lpQueue->lCount = 0;  // nothing sounds: the stop owes nothing
  GlobalUnlock(hNoteOffQueue);
  EXPECT_EQ(stServices.errors, std::vector<int>{});
}

// Scrubbing a pattern while stopped plays its slice at once on its own channel and ends the
// notes the slice's end passes; a longer note is ended by a later slice.
TEST_F(PlaybackTest, AuditionPlaysASliceAtOnce) {
  FillPattern(7, {Note(0, 50, 100), Note(200, 51, 100), Note(400, 52, 500), Note(1000, 53, 10)}, 1920);
  stPatterns[7].cChan = 3;
  EXPECT_EQ(AuditionRange(200, 500, 7, FALSE), 0);
  Tick();
  EXPECT_EQ(PlayedBytes(), (std::vector<std::vector<BYTE>>{On(51, 3), On(52, 3), Off(51, 3)}));
  EXPECT_EQ(AuditionRange(900, 1000, 7, FALSE), 0);
  Tick();
  EXPECT_EQ(PlayedBytes(), (std::vector<std::vector<BYTE>>{On(51, 3), On(52, 3), Off(51, 3), On(53, 3), Off(52, 3)}));
}

// An MCI event inside the slice runs its command at once; one outside it does not.
TEST_F(PlaybackTest, AuditionRunsTheMciEventsOfTheSlice) {
  FillTrack(4, {MciEvent(100, "play cdaudio"), Note(200, 60, 10), MciEvent(300, "stop cdaudio")}, 1920);
  EXPECT_EQ(AuditionRange(0, 250, 4, TRUE), 0);
  EXPECT_EQ(stServices.mciCommands, std::vector<std::string>{"play cdaudio"});
}

// While the song plays, an MCI event's command runs when the position reaches it, although the
// fill takes it a second ahead; what is still owed at Stop never runs, and a refused song's
// commands never run.
TEST_F(PlaybackTest, APlayingSongRunsItsMciCommandsWhenThePositionReachesThem) {
  FillTrack(0, {MciEvent(960, "play wave"), Note(1000, 60, 10), MciEvent(2400, "stop wave"), Note(2880, 62, 10)}, 3840);
  FillTrack(1, {MciEvent(0, "open wave")}, 3840);
  SETMIDITICKPOSITION(0);
  StartPlayback(0);  // as a rewind prepares the start
  EXPECT_TRUE(stServices.mciCommands.empty());
  Play(0, 900);
  EXPECT_EQ(stServices.mciCommands, std::vector<std::string>{"open wave"});
  RunUntil(1100);
  const std::vector<std::string> stPlayed{"open wave", "play wave"};
  EXPECT_EQ(stServices.mciCommands, stPlayed);
  STOPMIDICLOCK();
  StopPlayback();
  RunUntil(4000);
  EXPECT_EQ(stServices.mciCommands, stPlayed);

  nMciTrust = MCI_REFUSED;
  Play(0, 3000);
  EXPECT_EQ(stServices.mciCommands, stPlayed);
}

// Panic: per output port 4,096 note messages and 144 resets, with pitch bend at its centre.
TEST_F(PlaybackTest, PanicSilencesEveryChannelOfEveryPort) {
  MIDIINSTALLTIMER(6, 0);  // the ring is small: the manager's own timer drains it meanwhile
  SilenceMIDI(1);
  MIDIREMOVETIMER();
  Tick();
  const auto stPlayed = PlayedBytes();
  ASSERT_EQ(stPlayed.size(), static_cast<size_t>(INFOMIDI(II_OUTPUTS)) * (4096 + 144));
  EXPECT_EQ(stPlayed[0], (std::vector<BYTE>{0xA0, 0, 0}));
  EXPECT_EQ(stPlayed[1], (std::vector<BYTE>{0x90, 0, 0}));
  EXPECT_EQ(stPlayed[4096], (std::vector<BYTE>{0xB0, 1, 0}));
  EXPECT_EQ(stPlayed[4096 + 8], (std::vector<BYTE>{0xE0, 0, 0x40}));
  EXPECT_EQ(stServices.errors, std::vector<int>{});
}

// ---- Imported files play at the file's own speed --------------------------------------------

// A change of a file's map at a file tick: a tempo (microseconds a quarter) or a meter.
struct FILECHANGE {
  LONG lFileTick;
  DWORD dwMicros;  // 0: a meter change
  BYTE cBeats;
  BYTE cPower;
};

constexpr WORD FILE_DIVISION = 96;

// The milliseconds at which a file tick sounds by the file's own map.
double FileMs(const std::vector<FILECHANGE>& map, LONG lFileTick) {
  double dMs = 0;
  LONG lAt = 0;
  DWORD dwMicros = 500000;
  for (const FILECHANGE& c : map) {
    if (!c.dwMicros) continue;
    if (c.lFileTick > lFileTick) break;
    dMs += (c.lFileTick - lAt) * static_cast<double>(dwMicros) / FILE_DIVISION / 1000;
    lAt = c.lFileTick;
    dwMicros = c.dwMicros;
  }
  return dMs + (lFileTick - lAt) * static_cast<double>(dwMicros) / FILE_DIVISION / 1000;
}

// The quarter note's milliseconds in force at a file tick.
double QuarterMs(const std::vector<FILECHANGE>& map, LONG lFileTick) {
  DWORD dwMicros = 500000;
  for (const FILECHANGE& c : map)
    if (c.dwMicros && c.lFileTick <= lFileTick) dwMicros = c.dwMicros;
  return dwMicros / 1000.0;
}

// A format-1 file: the map in the first chunk, then an eighth note every eighth.
Bytes FileOf(const std::vector<FILECHANGE>& map, int nEighths) {
  Bytes conductor;
  LONG lAt = 0;
  for (const FILECHANGE& c : map) {
    conductor = conductor + VarLen(static_cast<DWORD>(c.lFileTick - lAt));
    lAt = c.lFileTick;
    if (c.dwMicros)
      conductor = conductor + Meta(0x51, {static_cast<BYTE>(c.dwMicros >> 16), static_cast<BYTE>(c.dwMicros >> 8),
                                          static_cast<BYTE>(c.dwMicros)});
    else
      conductor = conductor + Meta(0x58, {c.cBeats, c.cPower, 24, 8});
  }
  constexpr BYTE cHalfEighth = FILE_DIVISION / 4;
  Bytes notes;
  for (int i = 0; i < nEighths; ++i) {
    const BYTE cNote = static_cast<BYTE>(48 + i % 24);
    notes = notes + Bytes{static_cast<BYTE>(i ? cHalfEighth : 0), 0x90, cNote, 100, cHalfEighth, 0x80, cNote, 64};
  }
  return Header(1, 2, FILE_DIVISION) + Track(conductor + END_OF_TRACK) + Track(notes + END_OF_TRACK);
}

class ImportedPlaybackTest : public PlaybackTest {
 protected:
  // Imports the file, hands the song to the manager as a new song is, and plays it whole with
  // a clock of one millisecond a tick.
  void ImportAndPlay(const std::vector<FILECHANGE>& map, int nEighths) {
    ASSERT_TRUE(ImportBytes(FileOf(map, nEighths)));
    ASSERT_EQ(stServices.errors, std::vector<int>{});
    MIDIINSTALLTIMER(1, 0);
    MIDIREMOVETIMER();
    SETMIDIBEATS(stSongHdr.nBeats);
    SETMIDIBPM(stSongHdr.nTempo);
    SETFLAGSMIDI(II_BEATLEN, static_cast<LONG>(1920 / stSongHdr.nBeatUnit));
    ASSERT_EQ(SETMIDITEMPOMAP(nMainConn, lpTempoRing), 1);
    Play(0);
  }
  // Every note-on went out within a tick, at the tempo in force, of its time by the file's map.
  void ExpectFileTimes(const std::vector<FILECHANGE>& map, int nEighths) {
    std::vector<PLAYED> ons;
    for (const PLAYED& p : stPlayed_)
      if ((p.abBytes[0] & 0xF0) == 0x90 && p.abBytes[2] != 0) ons.push_back(p);
    ASSERT_EQ(ons.size(), static_cast<size_t>(nEighths));
    for (int i = 0; i < nEighths; ++i) {
      const LONG lFileTick = i * FILE_DIVISION / 2;
      const double dExpected = FileMs(map, lFileTick);
      const double dTick = QuarterMs(map, lFileTick) / 480;
      EXPECT_GE(dExpected, ons[i].lMsBefore - dTick) << "note " << i << " late";
      EXPECT_LE(dExpected, ons[i].lMsAfter + dTick) << "note " << i << " early";
    }
  }
};

// 6/8 at 120 and 150 quarters a minute, on through 2/4 to 100: the song counts eighths, then
// quarters, and every note sounds when the file says.
TEST_F(ImportedPlaybackTest, ASixEightFilePlaysAtItsOwnTempo) {
  const LONG lBar = 3 * FILE_DIVISION;
  const std::vector<FILECHANGE> map = {{0, 0, 6, 3},           {0, 500000, 0, 0},        {lBar, 400000, 0, 0},
                                       {2 * lBar, 0, 2, 2},    {2 * lBar + 2 * FILE_DIVISION, 600000, 0, 0}};
  ImportAndPlay(map, 24);
  ExpectFileTimes(map, 24);
}

// 2/2 at 100 and 120 quarters a minute, on through 3/2 to 4/4: the song counts halves, then
// quarters.
TEST_F(ImportedPlaybackTest, ATwoTwoFilePlaysAtItsOwnTempo) {
  const LONG lBar = 4 * FILE_DIVISION;
  const std::vector<FILECHANGE> map = {{0, 0, 2, 1},        {0, 600000, 0, 0},          {lBar, 500000, 0, 0},
                                       {2 * lBar, 0, 3, 1}, {2 * lBar + 6 * FILE_DIVISION, 0, 4, 2}};
  ImportAndPlay(map, 32);
  ExpectFileTimes(map, 32);
}

}  // namespace
