// A key sounds through the owner's channel, port and key map on the immediate connection, and
// the keyboard moves or copies the notes of one key.
#include "audition.h"

#include "editing.h"
#include "keymapfile.h"
#include "playback.h"
#include "test_services.h"

#include <linkora.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SENT {
  // The first argument of STOREMIDIOUT, compared below with nSecondConn to show which connection
  // the message left on.
  INT16 nConn;
  std::vector<int> aBytes;
  INT16 nPort;
};
std::vector<SENT> aSent;

}  // namespace

// The manager's immediate output, noted instead of sent.
extern "C" INT16 STOREMIDIOUT(INT16 nAppId, const BYTE* lpMessage, INT16 nPort) {
  aSent.push_back({nAppId, {lpMessage[0], lpMessage[1], lpMessage[2]}, nPort});
  return 1;
}

namespace {

class AuditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSong();
    NewSong();
    aSent.clear();
    lBlockStart = lBlockEnd = 0;
  }
};

TEST_F(AuditionTest, AKeySoundsThroughTheKeyMapOnTheTracksPort) {
  // The table may already exist from earlier use, so it is allocated just when the handle is null,
  // zero-filled so that the two fields set below are the ones that differ.
  if (!hKeyMaps) hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  lpMaps[1].stKeys[36].cDestKey = 35;
  lpMaps[1].stKeys[36].cChan = 9;
  GlobalUnlock(hKeyMaps);
  stTracks[2].cChan = 3;
  stTracks[2].cPort = 5;
  stTracks[2].cKeyMap = 1;
  nSecondConn = 7;
  // Map 1 turns key 36 into 35 and its channel 9 wins over the track's channel 3, so the status is
  // 0x90 | 9 = 0x99. The port has no entry in the map and stays the track's 5.
  AuditionNote(MakeEvent(0x90, 0, 36, 100), 2, 1);
  ASSERT_EQ(aSent.size(), 1u);
  EXPECT_EQ(aSent[0].nConn, 7);
  EXPECT_EQ(aSent[0].aBytes, (std::vector<int>{0x99, 35, 100}));
  EXPECT_EQ(aSent[0].nPort, 5);

  // With 128 in all three fields there is no map, the event's own channel 4 stands and port 0 is
  // used. The message is the second in aSent, which is not cleared in between.
  stTracks[2].cKeyMap = 128;
  stTracks[2].cChan = 128;
  stTracks[2].cPort = 128;
  AuditionNote(MakeEvent(0x94, 0, 60, 0), 2, 1);
  EXPECT_EQ(aSent[1].aBytes, (std::vector<int>{0x94, 60, 0}));
  EXPECT_EQ(aSent[1].nPort, 0);
}

TEST_F(AuditionTest, MovingAKeysNotesTakesEveryChannelAndWithABlockOnlyItsStarts) {
  EVENTLIST* lpList = GetTrackEvents(0);
  // Each insertion returns the list to go on with, so the pointer is replaced every time rather
  // than kept.
  for (const EVENT& e : {MakeEvent(0x90, 0, 36, 90), MakeEvent(0xA3, 100, 36, 20), MakeEvent(0x95, 480, 36, 90),
                         MakeEvent(0x90, 960, 37, 90), MakeEvent(0x90, 1000, 36, 90)})
    lpList = InsertTrackEvent(e, 0, lpList);
  // With block start and end equal the whole track is taken. The key pressure event 0xA3 moves
  // along with the notes, while key 37 stays.
  lpList = MoveKeyNotes(36, 38, lpList, 0, 1, 0);
  std::vector<int> aKeys;
  for (LONG i = 0; i < lpList->lCount - 1; ++i) aKeys.push_back(ListEvents(lpList)[i].cData1);
  EXPECT_EQ(aKeys, (std::vector<int>{38, 38, 38, 37, 38}));

  lBlockStart = 100;
  lBlockEnd = 480;
  // The last argument 1 copies instead of moving. The events at 100 and at 480 each gain a copy on
  // key 40 right behind them, so the block's end tick counts as inside, and the ones at 0 and 1000
  // are left alone.
  lpList = MoveKeyNotes(38, 40, lpList, 0, 1, 1);
  aKeys.clear();
  for (LONG i = 0; i < lpList->lCount - 1; ++i) aKeys.push_back(ListEvents(lpList)[i].cData1);
  EXPECT_EQ(aKeys, (std::vector<int>{38, 38, 40, 38, 40, 37, 38}));
  GlobalUnlock(stTracks[0].hEvents);
}

}  // namespace
