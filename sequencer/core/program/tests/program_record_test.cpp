// Record on the tool bar takes the selected track: under external sync the take waits for the
// sync source, is armed once however often Record is pressed, keeps the song from being replaced,
// and Stop ends it; a cycle that keeps each pass records the next pass into a fresh track.
#include "program_fixture.h"

#include "song.h"
#include "toolbar_ids.h"

#include <win16/hardware.h>

namespace {

using namespace program_test;

struct RECORDSTATE {
  BOOL16& bRecording = Global<BOOL16>("bRecording");
  std::int16_t& nRecTrack = Global<std::int16_t>("nRecTrack");
  std::int16_t& nSyncMode = Global<std::int16_t>("nSyncMode");
  SONGBLOCK& stSong = Global<SONGBLOCK>("stSong");
  std::int16_t (&stSelected)[NUM_TRACKS] = Global<std::int16_t[NUM_TRACKS]>("stSelected");
  HWND hToolBar = Global<HWND>("hToolBar");
  // The track sheet, which selects track 0 when it is made, is not there yet.
  RECORDSTATE() { stSelected[0] = 1; }
};

void UseSyncMode(RECORDSTATE& s, INT16 nMode) {
  SETFLAGSMIDI(II_SYNCMODE, nMode);
  EXPECT_TRUE(WaitFor([&] { return s.nSyncMode == nMode; }));
}

TEST(ProgramRecordTest, UnderExternalSyncRecordArmsOnceAndStopEndsTheTake) {
  UseTestPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    RECORDSTATE s;
    UseSyncMode(s, 1);
    SendMessage(s.hToolBar, WM_COMMAND, IDC_RECORD, 0);
    EXPECT_EQ(s.bRecording, 1);
    EXPECT_EQ(s.nRecTrack, 0);
    EXPECT_FALSE(INFOMIDI(II_RUNNING)) << "the sync source starts the clock";
    EXPECT_NE(HGLOBAL{s.stSong.stTracks[0].hEvents}, 0) << "the take's working list";
    const HGLOBAL hWorking = s.stSong.stTracks[0].hEvents;
    SendMessage(s.hToolBar, WM_COMMAND, IDC_RECORD, 0);
    SendMessage(hFrame, WM_COMMAND, 100, 0);  // New Song: not while a take is armed
    EXPECT_EQ(HGLOBAL{s.stSong.stTracks[0].hEvents}, hWorking);
    SendMessage(s.hToolBar, WM_COMMAND, IDC_STOP, 0);
    EXPECT_EQ(s.bRecording, 0);
    EXPECT_EQ(s.nRecTrack, -1);
    EXPECT_EQ(HGLOBAL{s.stSong.stTracks[0].hEvents}, 0) << "the track as it was, no list";
    UseSyncMode(s, 0);
    CloseFrame(hFrame);
  });
}

// A pass that recorded nothing leaves its track empty: the next pass still goes to the track
// after it, whose pattern list goes with the settings copied over it.
TEST(ProgramRecordTest, ACyclesNextTakeGoesToTheNextFreeTrack) {
  UseTestPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    RECORDSTATE s;
    s.stSong.stHeader.bLoop = 1;
    Global<BOOL16>("bNewTakePerPass") = 1;
    constexpr DWORD PATLIST_SIZE = 6;  // a size no list of the program has
    const HGLOBAL hPatList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PATLIST_SIZE);
    s.stSong.stTracks[1].hPatList = hPatList;
    UseSyncMode(s, 1);  // armed, waiting for a clock that never comes
    SendMessage(s.hToolBar, WM_COMMAND, IDC_RECORD, 0);
    ASSERT_EQ(s.nRecTrack, 0);
    UseSyncMode(s, 0);
    SendMessage(hFrame, IM_STOPPED, 0, 0);
    EXPECT_EQ(s.nRecTrack, 1);
    EXPECT_EQ(s.bRecording, 1);
    EXPECT_EQ(s.stSelected[1], 1);
    EXPECT_EQ(s.stSelected[0], 0);
    EXPECT_EQ(HGLOBAL{s.stSong.stTracks[1].hPatList}, 0);
    EXPECT_NE(GlobalSize(hPatList), PATLIST_SIZE) << "freed";
    SendMessage(s.hToolBar, WM_COMMAND, IDC_STOP, 0);
    EXPECT_TRUE(WaitFor([&] { return !s.bRecording && !INFOMIDI(II_RUNNING); }));
    EXPECT_EQ(s.nRecTrack, -1);
    s.stSong.stHeader.bLoop = 0;
    Global<BOOL16>("bNewTakePerPass") = 0;
    CloseFrame(hFrame);
  });
}

using RECEIVEPROC = void (*)(BYTE, INT16);

// The remote keyboard's Record note starts a take as the tool bar's button does, and its Stop
// note ends it; neither note is recorded.
TEST(ProgramRecordTest, TheRemotesNotesRecordAndStop) {
  UseTestPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    RECORDSTATE s;
    s.stSong.stHeader.bLeadInRecord = 0;
    s.stSong.stHeader.lSongLength = 1920 * 10000;
    Global<BOOL16>("bRemoteOn") = 1;
    Global<BYTE>("cRemoteChannel") = 0;
    Global<std::int16_t>("nRemotePort") = 0;
    const auto lpfnReceive = reinterpret_cast<RECEIVEPROC>(GetProcAddress(GetModuleHandle("ifc_testport"), "TESTPORTRECEIVE"));
    ASSERT_NE(lpfnReceive, nullptr);
    const auto Press = [&](BYTE cNote) {  // as the driver's interrupt handler hands it over
      _disable();
      for (BYTE c : {BYTE{0x90}, cNote, BYTE{100}, cNote, BYTE{0}}) lpfnReceive(c, 0);
      _enable();
    };
    Press(96);  // Record, by the default remote notes
    EXPECT_TRUE(WaitFor([&] { return s.bRecording && Global<BOOL16>("bPlaying") && s.nRecTrack == 0; }));
    Press(98);  // Stop
    EXPECT_TRUE(WaitFor([&] { return !s.bRecording && !INFOMIDI(II_RUNNING); }));
    EXPECT_EQ(HGLOBAL{s.stSong.stTracks[0].hEvents}, 0) << "nothing recorded, the remote's notes neither";
    Global<BOOL16>("bRemoteOn") = 0;
    CloseFrame(hFrame);
  });
}

}  // namespace
