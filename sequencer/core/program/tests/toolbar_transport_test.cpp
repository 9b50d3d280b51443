// The transport buttons against the real interface manager on the test port driver: the start
// sequence, stop, fast forward, rewind and record, with the frame following the manager's
// messages and the displays following the positions.
#include "toolbar_fixture.h"

#include <win16/gdi.h>
#include <win16/kernel.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using toolbar_test::ItemText;
using toolbar_test::Pump;
using toolbar_test::ToolBarTest;

constexpr int TICKS_OF_A_SECOND = 167;  // 6 ms ticks

// A conductor of one tempo record at tick 0.
void GiveConductor(std::int16_t nTempo) {
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + 2 * sizeof(CONDEVENT) + 1);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(hBlock));
  lpHeader->wSize = lpHeader->wUsed = 2 * sizeof(CONDEVENT);
  const CONDEVENT aRecords[2] = {{CT_TEMPO, 0, nTempo}, {CT_END, 0, 0}};
  std::memcpy(lpHeader + 1, aRecords, sizeof aRecords);
  GlobalUnlock(hBlock);
  stSongHdr.hConductor = hBlock;
}

class TransportTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    stSongHdr.nBeats = 3;
    stSongHdr.nBeatUnit = 8;
    stSongHdr.nTempo = 90;
    stSongHdr.bFollow = 0;
    SETMIDIBEATS(4);
    SETMIDIBPM(120);
    SETFLAGSMIDI(II_BEATLEN, 480);
  }
};

// Play with the clock stopped hands the song's meter and tempo to the manager, starts the
// clock, and the displays follow the positions until Play again stops it.
TEST_F(TransportTest, PlayStartsTheClockAndPlayAgainStopsIt) {
  Command(IDC_PLAY);
  ASSERT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_TRUE(bPlaying);
  EXPECT_EQ(CheckedTransport(), IDC_PLAY);
  EXPECT_EQ(INFOMIDI(II_BEATS), 3);
  EXPECT_EQ(INFOMIDI(II_BEATLEN), 240);
  EXPECT_EQ(INFOMIDI(II_TEMPO), 90);
  EXPECT_EQ(INFOMIDI(II_COUNTIN), 0);

  Ticks(TICKS_OF_A_SECOND);
  const LONG lShown = INFOMIDI(II_TICKPOS);
  EXPECT_GT(lShown, 0);
  char szPosition[POSITION_TEXT_SIZE];
  // The last position message was at most 100 ms before the position now.
  for (LONG lTick = lShown; lTick > lShown - 200; --lTick) {
    PositionText(SongPosition(lTick), szPosition);
    if (ItemText(hToolBar, IDC_BIGDISPLAY) == szPosition) break;
  }
  EXPECT_EQ(ItemText(hToolBar, IDC_BIGDISPLAY), szPosition);
  EXPECT_NE(ItemText(hToolBar, IDC_SMALLDISPLAY), "00:00:00:00");

  SendMessage(hToolBar, WM_COMMAND, IDC_PLAY, 0);
  EXPECT_TRUE(bStopRequested);  // so that a cycle does not start again
  EXPECT_FALSE(INFOMIDI(II_RUNNING));
  Pump();
  EXPECT_FALSE(bPlaying);
  EXPECT_EQ(CheckedTransport(), IDC_STOP);
}

TEST_F(TransportTest, StopStopsARunningClock) {
  Command(IDC_PLAY);
  Ticks(20);
  Command(IDC_STOPKEY);
  EXPECT_FALSE(INFOMIDI(II_RUNNING));
  EXPECT_EQ(CheckedTransport(), IDC_STOP);
}

// Started from elsewhere than 0 with a conductor, the meter comes from the tempo map.
TEST_F(TransportTest, AStartInsideAConductedSongLeavesTheMeterToTheTempoMap) {
  GiveConductor(100);
  SETMIDITICKPOSITION(960);
  Command(IDC_PLAY);
  ASSERT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_EQ(INFOMIDI(II_BEATS), 4);
  EXPECT_EQ(INFOMIDI(II_BEATLEN), 480);
  EXPECT_EQ(lpTempoRing->wWrite, 2 * sizeof(CONDEVENT));  // the conductor was fed to the ring
}

TEST_F(TransportTest, CountInAndMetronomeFollowTheSongsTransportOptions) {
  stSongHdr.bLeadInPlay = 1;
  stSongHdr.cLeadIn = 2;
  stSongHdr.bMetroPlay = 1;
  stSongHdr.bAccent = 1;
  Command(IDC_PLAY);
  EXPECT_EQ(INFOMIDI(II_COUNTIN), 1);
  EXPECT_EQ(INFOMIDI(II_COUNTINLEN), 2);
  EXPECT_EQ(INFOMIDI(II_METRONOME), 1);
  EXPECT_EQ(INFOMIDI(II_ACCENT), 1);
}

// The manager keeps writing input while the clock stops; Play drops what waited by catching up
// with the manager's write index, which stays the manager's.
TEST_F(TransportTest, PlayDropsTheInputThatWaited) {
  lpMainIn->wWrite = 6;
  Command(IDC_PLAY);
  EXPECT_EQ(lpMainIn->wRead, 6);
  EXPECT_EQ(lpMainIn->wWrite, 6);
}

// FF with the clock stopped starts and speeds up at once; Play then returns to normal speed
// and keeps playing.
TEST_F(TransportTest, FastForwardStartsFastAndPlayReturnsToNormalSpeed) {
  Command(IDC_FASTFORWARD);
  ASSERT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_GT(INFOMIDI(II_SPEED), 1);
  EXPECT_EQ(CheckedTransport(), IDC_FASTFORWARD);
  SetWindowText(Item(IDC_BIGDISPLAY), "8888");
  InvalidateRect(Item(IDC_BIGDISPLAY), nullptr, TRUE);
  UpdateWindow(Item(IDC_BIGDISPLAY));
  const HDC hdc = GetDC(Item(IDC_BIGDISPLAY));
  RECT rc;
  GetClientRect(Item(IDC_BIGDISPLAY), &rc);
  bool bDimGreen = false;
  for (int x = 0; x < rc.right && !bDimGreen; ++x)
    for (int y = 0; y < rc.bottom && !bDimGreen; ++y) bDimGreen = GetPixel(hdc, x, y) == RGB(0, 160, 0);
  ReleaseDC(Item(IDC_BIGDISPLAY), hdc);
  EXPECT_TRUE(bDimGreen);

  Command(IDC_PLAY);
  EXPECT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_EQ(INFOMIDI(II_SPEED), 1);
  EXPECT_EQ(CheckedTransport(), IDC_PLAY);

  Command(IDC_FASTFORWARD);  // while playing at normal speed
  EXPECT_GT(INFOMIDI(II_SPEED), 1);
  Command(IDC_FASTFORWARD);  // and FF again returns too
  EXPECT_EQ(INFOMIDI(II_SPEED), 1);
  EXPECT_TRUE(INFOMIDI(II_RUNNING));
}

TEST_F(TransportTest, RewindLocatesToTheStartTimeOrToZero) {
  SETMIDITICKPOSITION(5000);
  stSongHdr.bStartTime = 1;
  stSongHdr.lStartTime = 1920;
  Command(IDC_REWIND);
  EXPECT_EQ(INFOMIDI(II_TICKPOS), 1920);
  EXPECT_EQ(stProgram.nRewound, 0);  // no REWINDMIDI
  char szPosition[POSITION_TEXT_SIZE];
  PositionText(SongPosition(1920), szPosition);
  EXPECT_EQ(ItemText(hToolBar, IDC_BIGDISPLAY), szPosition);

  stSongHdr.bStartTime = 0;
  Command(IDC_REWIND);
  EXPECT_EQ(INFOMIDI(II_TICKPOS), 0);
  EXPECT_EQ(stProgram.nRewound, 1);

  Command(IDC_PLAY);
  Ticks(20);
  const int nRewound = stProgram.nRewound;
  Command(IDC_REWIND);  // nothing while the clock runs
  EXPECT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_EQ(stProgram.nRewound, nRewound);
}

// The start position comes from the start time when it is set.
TEST_F(TransportTest, PlayStartsAtTheStartTimeWhenItIsSet) {
  stSongHdr.bStartTime = 1;
  stSongHdr.lStartTime = 3840;
  Command(IDC_PLAY);
  ASSERT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_GE(INFOMIDI(II_TICKPOS), 3840);
}

// With MIDI sync the tempo map and the metronome are handed over, but neither the start
// position nor the meter, and the clock waits for the sync source.
TEST_F(TransportTest, UnderMidiSyncPlayOnlyPreparesTheManager) {
  SETFLAGSMIDI(II_SYNCMODE, 1);
  Pump();
  ASSERT_EQ(nSyncMode, 1);
  SETMIDITICKPOSITION(960);
  stSongHdr.bMetroPlay = 1;
  GiveConductor(100);
  Command(IDC_PLAY);
  EXPECT_FALSE(INFOMIDI(II_RUNNING));
  EXPECT_FALSE(bPlaying);
  EXPECT_EQ(INFOMIDI(II_TICKPOS), 960);
  EXPECT_EQ(INFOMIDI(II_BEATS), 4);
  EXPECT_EQ(INFOMIDI(II_METRONOME), 1);
  EXPECT_EQ(lpTempoRing->wWrite, 2 * sizeof(CONDEVENT));
}

TEST_F(TransportTest, ASongBeatUnitOfZeroLeavesTheManagersBeatLength) {
  stSongHdr.nBeatUnit = 0;
  Command(IDC_PLAY);
  EXPECT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_EQ(INFOMIDI(II_BEATLEN), 480);
}

// Record takes the one selected track (-1 for none); with two it refuses with 1064.
TEST_F(TransportTest, RecordNeedsAtMostOneSelectedTrack) {
  std::fill(std::begin(stSelected), std::end(stSelected), std::int16_t{0});
  stSelected[2] = stSelected[5] = 1;
  Command(IDC_RECORD);
  EXPECT_EQ(stServices.errors, std::vector<int>{1064});
  EXPECT_TRUE(stProgram.recordTracks.empty());
  EXPECT_FALSE(INFOMIDI(II_RUNNING));

  stSelected[2] = 0;
  stProgram.bRecordReady = FALSE;
  Command(IDC_RECORD);
  EXPECT_EQ(stProgram.recordTracks, std::vector<std::int16_t>{5});
  EXPECT_FALSE(bRecording);
  EXPECT_FALSE(INFOMIDI(II_RUNNING));

  stProgram.bRecordReady = TRUE;
  stSongHdr.bMetroRecord = 1;
  Command(IDC_RECORD);
  EXPECT_TRUE(bRecording);
  ASSERT_TRUE(INFOMIDI(II_RUNNING));
  EXPECT_EQ(INFOMIDI(II_METRONOME), 1);
  EXPECT_EQ(CheckedTransport(), IDC_RECORD);

  Command(IDC_RECORD);  // while playing: the same as Play, a stop
  EXPECT_FALSE(INFOMIDI(II_RUNNING));

  stSelected[5] = 0;
  stProgram.recordTracks.clear();
  Command(IDC_RECORD);
  EXPECT_EQ(stProgram.recordTracks, std::vector<std::int16_t>{-1});
}

}  // namespace
