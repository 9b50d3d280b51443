// Record input and track recording: the reader over the manager's input rings, the record
// filter, the remote notes, and the takes of the record track.
#include "take_fixture.h"

#include <program.h>
#include <win16/session.h>
#include <win16/user.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>

namespace {

using namespace take_test;

using RecordTest = TakeTest;

Bytes DataBytes(size_t nCount) {
  Bytes ab(nCount);
  for (size_t i = 0; i < nCount; ++i) ab[i] = static_cast<BYTE>(i % 128);
  return ab;
}

// A ring holding a note-on at 100 and its note-off at 580, a controller the filter keeps out,
// a note on a channel that is not recorded, a note-off of a note never played and messages of
// 1,500 and 512 data bytes: one note, the two messages whole, nothing else.
TEST_F(RecordTest, TheRingBecomesOneNoteAndTwoSystemExclusiveMessages) {
  stSongHdr.wRecFilter = 0x04;
  stSongHdr.cRecChannels[9] = 0;
  ASSERT_TRUE(StartTrackRecord(0));
  EXPECT_NE(std::find(stServices.calls.begin(), stServices.calls.end(), "SaveUndo 0 1"), stServices.calls.end());
  Deliver(lpMainIn, {0x90, 60, 100}, 100);
  Deliver(lpMainIn, {0xB0, 7, 90}, 200);
  Deliver(lpMainIn, {0x99, 36, 100}, 300);
  Deliver(lpMainIn, {0x89, 36, 0}, 350);
  Deliver(lpMainIn, {0x80, 62, 0}, 400);
  Deliver(lpMainIn, {0x80, 60, 64}, 580);
  DeliverSysex(lpMainIn, DataBytes(1500), 600);
  DeliverSysex(lpMainIn, DataBytes(512), 700);
  RecordTrackInput();
  EXPECT_EQ(lpMainIn->wRead, lpMainIn->wWrite);
  ASSERT_TRUE(EndTrackRecord(900));

  const std::vector<EVENT> stEvents = Events(stTracks[0].hEvents);
  ASSERT_EQ(stEvents.size(), 3u);
  EXPECT_EQ(Notes(stTracks[0].hEvents)[0], (NOTE{0x90, 100, 60, 580}));
  EXPECT_EQ(stEvents[0].cOffVel, 64);
  const BLOCK stLong = BlockOf(stEvents[1]), stExact = BlockOf(stEvents[2]);
  EXPECT_EQ(+stEvents[1].lTime, 600);
  EXPECT_EQ(stLong.lLength, 1500);
  EXPECT_EQ(stLong.lCapacity, 1500);  // grown twice, then cut to its length
  EXPECT_EQ(stLong.dwSize, 1509u);
  EXPECT_EQ(+stEvents[2].lTime, 700);
  EXPECT_EQ(stExact.lLength, 512);
  EXPECT_EQ(stExact.dwSize, 521u);  // the block it began with
  EXPECT_EQ(+stTracks[0].lEvents, 4);
  EXPECT_EQ(bSongChanged, 1);
}

// A message still arriving stays with the reader: after the last entry it answers -1, and the
// capture goes on when the rest comes.
TEST_F(RecordTest, TheReaderKeepsAnUnfinishedCapture) {
  ASSERT_TRUE(StartTrackRecord(0));
  DeliverSysex(lpMainIn, DataBytes(100), 40, false);
  EVENT e;
  EXPECT_EQ(ReadMIDIInput(&e, TRUE), -1);
  Put(lpMainIn, DataBytes(50));
  EXPECT_EQ(ReadMIDIInput(&e, TRUE), -1);
  Deliver(lpMainIn, {0xF7}, 60);
  Deliver(lpMainIn, {0x90, 61, 90}, 70, 1);
  ASSERT_EQ(ReadMIDIInput(&e, TRUE), 0);
  EXPECT_EQ(e.cStatus, EV_SYSEX);
  EXPECT_EQ(+e.lTime, 40);
  EXPECT_EQ(BlockOf(e).lLength, 150);
  GlobalFree(EventData(e));
  EXPECT_EQ(ReadMIDIInput(&e, TRUE), 1);  // the next message, with its port
  EXPECT_EQ(e.cData1, 61);
  EXPECT_EQ(ReadMIDIInput(&e, TRUE), -1);
}

// ---- Takes ---------------------------------------------------------------------------------------

struct TAKECASE {
  const char* szName;
  BYTE bOverdub;
  BYTE bPunch;
  std::vector<std::pair<Bytes, LONG>> stPlayed;  // message and tick
  std::vector<NOTE> stKept;
};

void PrintTo(const TAKECASE& c, std::ostream* lpStream) { *lpStream << c.szName; }

const std::vector<NOTE> kOldNotes = {{0x90, 960, 50, 1060}, {0x90, 2400, 51, 2500}, {0x90, 4000, 52, 4100}};

class TakeModeTest : public TakeTest, public ::testing::WithParamInterface<TAKECASE> {};

// The track holds notes at 960, 2400 and 4000; punch runs from 1920 to 3840.
TEST_P(TakeModeTest, KeepsWhatTheModeSays) {
  const TAKECASE& c = GetParam();
  FillTrack(0, {Note(960, 50, 100), Note(2400, 51, 100), Note(4000, 52, 100)});
  const HGLOBAL hOld = stTracks[0].hEvents;
  stSongHdr.bOverdub = c.bOverdub;
  stSongHdr.bPunch = c.bPunch;
  stSongHdr.lPunchIn = 1920;
  stSongHdr.lPunchOut = 3840;
  ASSERT_TRUE(StartTrackRecord(0));
  for (const auto& [abMessage, lTick] : c.stPlayed) Deliver(lpMainIn, abMessage, lTick);
  RecordTrackInput();
  ASSERT_TRUE(EndTrackRecord(5000));
  EXPECT_EQ(Notes(stTracks[0].hEvents), c.stKept);
  if (c.stPlayed.empty()) {
    EXPECT_EQ(+stTracks[0].hEvents, hOld) << "the track's own list, untouched";
  }
  EXPECT_EQ(nRecTrack, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TakeModeTest,
    ::testing::Values(TAKECASE{"ReplaceWithNothingPlayedLeavesTheTrack", 0, 0, {}, kOldNotes},
                      TAKECASE{"ReplaceKeepsOnlyTheTake",
                               0,
                               0,
                               {{{0x90, 70, 90}, 3000}, {{0x80, 70, 0}, 3100}},
                               {{0x90, 3000, 70, 3100}}},
                      TAKECASE{"OverdubKeepsTheOldNotes",
                               1,
                               0,
                               {{{0x90, 70, 90}, 3000}, {{0x90, 70, 0}, 3100}},
                               {kOldNotes[0], kOldNotes[1], {0x90, 3000, 70, 3100}, kOldNotes[2]}},
                      TAKECASE{"PunchReplacesOnlyItsRange",
                               0,
                               1,
                               {{{0x90, 71, 90}, 1000}, {{0x80, 71, 0}, 1100}, {{0x90, 70, 90}, 3000}, {{0x80, 70, 0}, 3100}},
                               {kOldNotes[0], {0x90, 3000, 70, 3100}, kOldNotes[2]}},
                      TAKECASE{"PunchOutStillEndsANoteHeldPastIt",
                               0,
                               1,
                               {{{0x90, 70, 90}, 3800}, {{0x80, 70, 0}, 4500}},
                               {kOldNotes[0], {0x90, 3800, 70, 4500}, kOldNotes[2]}},
                      TAKECASE{"ANoteHeldAtTheStopEndsThere", 0, 0, {{{0x90, 70, 90}, 3000}}, {{0x90, 3000, 70, 5000}}}),
    [](const ::testing::TestParamInfo<TAKECASE>& info) { return std::string(info.param.szName); });

// Whatever the modes say when the take ends, no data block that the kept list holds is freed, and
// every block that neither list holds is.
TEST_F(RecordTest, ATakeFreesOnlyTheBlocksNoListHolds) {
  struct CASE {
    const char* szName;
    BYTE bOverdubAtStart, bPunch, bOverdubAtEnd;
    bool bPlay;
    bool bFirstKept, bSecondKept;  // the messages at 100 and 2500 (punch 1920..3840)
  };
  for (const CASE& c : {CASE{"overdub, nothing played", 1, 0, 1, false, true, true},
                        CASE{"overdub switched off during the take", 1, 0, 0, true, true, true},
                        CASE{"punch replace", 0, 1, 0, true, true, false},
                        CASE{"replace", 0, 0, 0, true, false, false}}) {
    SCOPED_TRACE(c.szName);
    StartEmptySong();
    FillTrack(0, {Sysex(100, {1, 2}), Sysex(2500, {3, 4})});
    const std::vector<EVENT> stOld = Events(stTracks[0].hEvents);
    stSongHdr.bOverdub = c.bOverdubAtStart;
    stSongHdr.bPunch = c.bPunch;
    stSongHdr.lPunchIn = 1920;
    stSongHdr.lPunchOut = 3840;
    ASSERT_TRUE(StartTrackRecord(0));
    if (c.bPlay) Deliver(lpMainIn, {0x90, 70, 90}, 3000);
    RecordTrackInput();
    stSongHdr.bOverdub = c.bOverdubAtEnd;
    ASSERT_TRUE(EndTrackRecord(4000));
    EXPECT_EQ(GlobalSize(EventData(stOld[0])) != 0, c.bFirstKept);
    EXPECT_EQ(GlobalSize(EventData(stOld[1])) != 0, c.bSecondKept);
    size_t nBlocks = 0;
    for (const EVENT& e : Events(stTracks[0].hEvents)) {
      if (e.cStatus != EV_SYSEX) continue;
      EXPECT_EQ(BlockOf(e).lLength, 2);
      ++nBlocks;
    }
    EXPECT_EQ(nBlocks, size_t{c.bFirstKept} + size_t{c.bSecondKept});
  }
}

// A take's start moves only the reader's own index: the manager's write index is the manager's.
// A second start while a take is armed keeps the take it has.
TEST_F(RecordTest, StartingATakeDropsWaitingInputAndArmsOnce) {
  Deliver(lpMainIn, {0x90, 60, 100}, 10);
  const WORD wWrite = lpMainIn->wWrite;
  ASSERT_TRUE(StartTrackRecord(0));
  EXPECT_EQ(lpMainIn->wWrite, wWrite);
  EXPECT_EQ(lpMainIn->wRead, wWrite);
  const HGLOBAL hWorking = stTracks[0].hEvents;
  ASSERT_TRUE(StartTrackRecord(0));
  EXPECT_EQ(+stTracks[0].hEvents, hWorking);
  ASSERT_TRUE(EndTrackRecord(0));
  EXPECT_EQ(+stTracks[0].hEvents, 0) << "the track had no list before";
  EXPECT_FALSE(EndTrackRecord(0));
  EXPECT_FALSE(StartTrackRecord(-1));
}

// ---- The MIDI remote ---------------------------------------------------------------------------

std::vector<WPARAM> asCommands;
LRESULT COMMANDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) asCommands.push_back(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The remote's Play note presses Play once, through the second connection; on the main one it is
// only consumed, so it is never recorded. Other notes of the remote channel record as ever.
TEST_F(RecordTest, TheRemotesNotePressesPlayAndIsNotRecorded) {
  const platform::ScopedTask stTask;  // a message queue for the frame
  WNDCLASS wc{};
  wc.lpfnWndProc = COMMANDPROC;
  wc.lpszClassName = "RemoteFrameWClass";
  RegisterClass(&wc);
  hFrameWnd = CreateWindow("RemoteFrameWClass", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  asCommands.clear();
  bRemoteOn = 1;
  nRemotePort = 0;
  cRemoteChannel = 2;
  const std::int16_t anNotes[5] = {96, 97, 98, 99, 100};
  std::copy(std::begin(anNotes), std::end(anNotes), nRemoteNotes);
  ASSERT_TRUE(StartTrackRecord(0));
  for (MIDIRING* lpRing : {lpMainIn, lpSecondIn}) {
    Deliver(lpRing, {0x92, 97, 100}, 100);
    Deliver(lpRing, {0x92, 97, 0}, 150);
    Deliver(lpRing, {0x92, 60, 100}, 200);
  }
  Deliver(lpSecondIn, {0x91, 98, 100}, 0);  // another channel: no remote
  RecordTrackInput();
  DrainSecondInput();
  MSG stMsg;
  while (PeekMessage(&stMsg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&stMsg);
  EXPECT_EQ(asCommands, std::vector<WPARAM>{301});
  EXPECT_EQ(Notes(stTracks[0].hEvents), (std::vector<NOTE>{{0x92, 200, 60, 200}}));
  EXPECT_EQ(lpSecondIn->wRead, lpSecondIn->wWrite);
  DestroyWindow(hFrameWnd);
  hFrameWnd = 0;
  bRemoteOn = 0;
}

// ---- Through the manager -------------------------------------------------------------------------

using RECEIVEPROC = void (*)(BYTE, INT16);

// What the manager stamps is what the take keeps: bytes from the port driver while the clock
// runs land at the position they arrived at.
TEST_F(RecordTest, TheManagersStampsAreTheRecordedTimes) {
  auto lpfnReceive = reinterpret_cast<RECEIVEPROC>(GetProcAddress(GetModuleHandle("ifc_testport"), "TESTPORTRECEIVE"));
  ASSERT_NE(lpfnReceive, nullptr);
  SETFLAGSMIDI(II_COUNTIN, 0);
  ASSERT_TRUE(StartTrackRecord(0));
  SETMIDITICKPOSITION(0);
  ASSERT_EQ(STARTMIDICLOCK(0), 1);
  std::vector<NOTE> stExpected;
  for (BYTE cNote = 60; cNote < 64; ++cNote) {
    for (int i = 0; i < 20; ++i) MYTICKCALLBACK();
    const LONG lOn = INFOMIDI(II_TICKPOS);
    for (BYTE c : {BYTE{0x90}, cNote, BYTE{100}}) lpfnReceive(c, 0);
    for (int i = 0; i < 7; ++i) MYTICKCALLBACK();
    const LONG lOff = INFOMIDI(II_TICKPOS);
    for (BYTE c : {cNote, BYTE{0}}) lpfnReceive(c, 0);  // running status: a note-on of velocity 0
    stExpected.push_back({0x90, lOn, cNote, lOff});
  }
  RecordTrackInput();
  ASSERT_TRUE(EndTrackRecord(INFOMIDI(II_TICKPOS)));
  EXPECT_EQ(Notes(stTracks[0].hEvents), stExpected);
}

}  // namespace
