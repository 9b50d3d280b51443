// Input assembly and delivery into the connections' input rings.
#include "fixture.h"

namespace {

class InputTest : public ManagerTest {
 protected:
  void SetUp() override {
    // The base must run first: it resets the manager, which would otherwise undo the inputs
    // installed next.
    ManagerTest::SetUp();
    InstallFakeInputs(4);
  }
  static void Feed(std::initializer_list<int> anBytes, INT16 nInput = 0) {
    for (int n : anBytes) STOREINBYTES(static_cast<INT16>(n), nInput);
  }
  TestRing stIn_{256};
};

TEST_F(InputTest, RunningStatusDeliversTwoStampedNotes) {
  TestRing stOut(64);
  const INT16 nId = Open(OM_TICKS, &stIn_, &stOut);
  RunClockFromZero();
  Tick(10);
  // One byte is enough for the expected stamps as long as the position stays below 256.
  const BYTE cFirst = static_cast<BYTE>(dwTickPos);
  Feed({0x90, 0x3C});
  Tick();
  // The first note is completed a tick late but keeps the stamp from when it began. The second has
  // no status byte of its own and is stamped with the new position.
  Feed({0x64, 0x3E, 0x64});
  const BYTE cSecond = static_cast<BYTE>(dwTickPos);
  EXPECT_EQ(stIn_.Written(),
            (std::vector<BYTE>{0x90, 0, cFirst, 0, 0, 0, 0x3C, 0x64, 0x90, 0, cSecond, 0, 0, 0, 0x3E, 0x64}));
  // Two events cause a single post, because the program has not emptied its ring in between.
  EXPECT_EQ(PostedOf(IM_INPUT), (std::vector<POSTED>{{0x100, IM_INPUT, static_cast<WPARAM>(nId), 0}}));
}

TEST_F(InputTest, WhileStoppedInputIsStampedWithTheStartPosition) {
  Open(OM_TICKS, &stIn_, nullptr);
  dwStartTicks = 1920;
  Feed({0x90, 0x3C, 0x64, 0x3E, 0x64});
  const auto ab = stIn_.Written();
  ASSERT_EQ(ab.size(), 16u);
  // A stamped note takes 8 bytes: status word, four time bytes, two data bytes. The stamps
  // therefore start at offsets 2 and 10.
  EXPECT_EQ(ab[2] | (ab[3] << 8), 1920);
  EXPECT_EQ(ab[10] | (ab[11] << 8), 1920);
}

TEST_F(InputTest, RechannellingAndThru) {
  Open(OM_IMMEDIATE, &stIn_, nullptr);
  TestRing stThru(4096);
  lpThruRing = stThru.Get();
  bThru = 1;
  abThruTarget[0] = 2;
  stInputs[0].bInChannel = 3;
  Feed({0x95, 0x3C, 0x64, 0xF0, 0x01, 0xF7});
  // Channel 3 replaces the low half of 0x95, while 0xF0 is left alone. The start and end of a
  // system exclusive message each take a word, its data single bytes.
  EXPECT_EQ(stIn_.Written(), (std::vector<BYTE>{0x93, 0, 0x3C, 0x64, 0xF0, 0, 0x01, 0xF7, 0}));
  // Thru bytes wait in their ring until a tick sends them; the system exclusive message is not
  // echoed.
  Tick();
  EXPECT_EQ(BytesOn(2), (std::vector<BYTE>{0x93, 0x3C, 0x64}));
}

TEST_F(InputTest, TheTypeMaskFiltersSystemExclusiveAndModeEightHearsOnlyIt) {
  TestRing stSysex(64);
  Open(OM_IMMEDIATE, &stIn_, nullptr);
  Open(OM_SYSEXONLY, &stSysex, nullptr);
  // Bit 0x80 admits system exclusive. The mask acts on the input, so the first message is missing
  // from both rings.
  stInputs[0].wTypeMask = 0x7F;
  Feed({0xF0, 0x7E, 0x00, 0xF7});
  EXPECT_TRUE(stIn_.Written().empty());
  stInputs[0].wTypeMask = 0xFF;
  Feed({0xF0, 0x7E, 0x00, 0xF7, 0x90, 1, 2});
  EXPECT_EQ(stIn_.Written(), (std::vector<BYTE>{0xF0, 0, 0x7E, 0x00, 0xF7, 0, 0x90, 0, 1, 2}));
  EXPECT_EQ(stSysex.Written(), (std::vector<BYTE>{0xF0, 0, 0x7E, 0x00, 0xF7, 0}));
}

TEST_F(InputTest, AFullInputRingLosesTheNewEventWholeAndCountsAnOverrun) {
  TestRing stSmall(8);
  Open(OM_IMMEDIATE, &stSmall, nullptr);
  hSetupWnd = 0x300;
  Feed({0x90, 1, 2, 0x90, 3, 4});
  // An unstamped note takes 4 bytes. A second one would bring wWrite round to wRead, which means
  // empty, so a ring of 8 holds at most 7.
  EXPECT_EQ(stSmall.Written(), (std::vector<BYTE>{0x90, 0, 1, 2}));
  EXPECT_EQ(PostedOf(IM_STATUS), (std::vector<POSTED>{{0x300, IM_STATUS, 1, 0}}));
}

TEST_F(InputTest, AFullThruRingLosesTheEchoWholeAndCountsAnOverrun) {
  TestRing stThru(8);
  lpThruRing = stThru.Get();
  bThru = 1;
  abThruTarget[0] = 1;
  hSetupWnd = 0x300;
  Feed({0x90, 1, 2, 0x90, 3, 4});
  // The second byte of an echoed event is its target port, here 1.
  EXPECT_EQ(stThru.Written(), (std::vector<BYTE>{0x90, 1, 1, 2}));
  EXPECT_EQ(PostedOf(IM_STATUS), (std::vector<POSTED>{{0x300, IM_STATUS, 2, 0}}));
}

TEST_F(InputTest, AnEndlessSystemExclusiveFillsTheRingOnceAndLeavesNoHole) {
  TestRing stSmall(16);
  const INT16 nId = Open(OM_IMMEDIATE, &stSmall, nullptr);
  hSetupWnd = 0x300;
  Feed({0xF0});
  for (int i = 0; i < 40; ++i) Feed({i});
  std::vector<BYTE> abHeld{0xF0, 0};
  // Of 16 bytes one stays free and the start takes two, which leaves room for 13 data bytes.
  for (int i = 0; i < 13; ++i) abHeld.push_back(static_cast<BYTE>(i));
  EXPECT_EQ(stSmall.Written(), abHeld);
  EXPECT_EQ(PostedOf(IM_STATUS).size(), 1u);
  // The program empties its ring: the rest of the message is not resumed halfway.
  BYTE abTaken[32];
  APPSLOT& stApp = *FindApp(nId);
  while (TakeMessageIn(stApp, abTaken, sizeof abTaken)) {
  }
  // 50 and 51 belong to the broken message and are dropped, but its end byte is still stored.
  Feed({50, 51, 0xF7, 0x90, 1, 2});
  EXPECT_EQ(stSmall.Written(), (std::vector<BYTE>{0xF7, 0, 0x90, 0, 1, 2}));
}

TEST_F(InputTest, TheDataOfALostSystemExclusiveStartDoNotFollowTheEventBefore) {
  TestRing stSmall(6);
  Open(OM_IMMEDIATE, &stSmall, nullptr);
  // The note leaves one usable byte, too few for the start word. 0x41 alone would fit and would
  // then read as a third data byte of the note.
  Feed({0x90, 1, 2, 0xF0, 0x41});
  EXPECT_EQ(stSmall.Written(), (std::vector<BYTE>{0x90, 0, 1, 2}));
}

TEST_F(InputTest, GarbageOnTheWireReachesNoRing) {
  Open(OM_TICKS, &stIn_, nullptr);
  Feed({0x3C, 0x64, 0xF4, 1, 2, 0xF5, 3, 0xF2, 4, 5, 0xF6, 6});
  EXPECT_TRUE(stIn_.Written().empty());
  Feed({0x90, 0x3C, 0x80, 0x3C, 0x40});  // a status cut short by another
  EXPECT_EQ(stIn_.Written(), (std::vector<BYTE>{0x80, 0, 0, 0, 0, 0, 0x3C, 0x40}));
}

TEST_F(InputTest, ARingWhoseIndicesLeftItsCapacityTakesNothing) {
  Open(OM_IMMEDIATE, &stIn_, nullptr);
  // 300 lies outside the capacity of 256, so storing at that index would write past the ring's
  // data.
  stIn_->wWrite = 300;
  Feed({0x90, 1, 2, 0xF0, 1});
  EXPECT_EQ(stIn_->wWrite, 300);
}

TEST_F(InputTest, PendingDataAtAStatusIsReported) {
  Open(OM_IMMEDIATE, &stIn_, nullptr);
  hSetupWnd = 0x300;
  Feed({0x90, 1, 0x80, 1, 2});
  // Status 3 reports the note that had received only one of its two data bytes.
  EXPECT_EQ(PostedOf(IM_STATUS), (std::vector<POSTED>{{0x300, IM_STATUS, 3, 0}}));
  EXPECT_EQ(stIn_.Written(), (std::vector<BYTE>{0x80, 0, 1, 2}));
}

}  // namespace
