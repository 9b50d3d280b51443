// ifc_cms401 against the CMS 401-II model: one line for both parts, or a line each.
#include "driver_test_util.h"

using namespace drivertest;
using platform::cards::Cms401Card;

namespace {

constexpr WORD kBase = 0x330;

class Cms401Test : public ::testing::TestWithParam<int> {  // the ACIA's line
 protected:
  void SetUp() override {
    Received::Clear();
    card = std::make_unique<Cms401Card>(kBase, 9, GetParam());
    for (int n = 0; n < 2; ++n) card->ConnectOut(n, &cables[n]);
  }
  // Driver inputs 0 and 1 become global inputs 4 and 7 (4 + 3 * n), so a byte reported under the
  // driver's own number, or under the other input's, fails the comparison.
  void OpenInputs(LoadedDriver& driver) {
    for (int n = 0; n < 2; ++n) {
      driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, INT16(4 + 3 * n), INT16(n));
      driver.entries.lpfnActivateIn(INT16(4 + 3 * n), 1);
    }
  }
  std::unique_ptr<Cms401Card> card;
  CableRecorder cables[2];
};

TEST_P(Cms401Test, EachPortCarriesItsOwnBytesBothWays) {
  LoadedDriver driver("ifc_cms401.dll");
  ASSERT_EQ(driver.Install(9, kBase, GetParam()), 1);
  EXPECT_STREQ(driver.record.szPortName, "CMS-401II");
  EXPECT_EQ(driver.record.nInPorts, 2);
  EXPECT_EQ(driver.record.nOutPorts, 2);
  // The order counts as well as the values: the ACIA gets these two control writes and no others
  // before the first byte is sent.
  EXPECT_EQ(card->acia.controls, (Bytes{0x03, 0x95}));
  ASSERT_TRUE(SendScriptsInTurn(driver, 2));
  EXPECT_EQ(cables[0].Bytes_(), ScriptBytes(0));
  EXPECT_EQ(cables[1].Bytes_(), ScriptBytes(1));

  OpenInputs(driver);
  // Port 1 is fed first and the record cleared before port 0's turn, so each comparison sees one
  // port's bytes under one global number.
  Feed(*card, 1, {0x91, 0x3C});
  EXPECT_EQ(Received::Wait(2), OnInput(7, {0x91, 0x3C}));
  Received::Clear();
  Feed(*card, 0, {0x90, 0x40, 0x7F});
  EXPECT_EQ(Received::Wait(3), OnInput(4, {0x90, 0x40, 0x7F}));
}

TEST_P(Cms401Test, InstallHooksOneOrTwoLinesAndRemoveRestoresThem) {
  const int aciaLine = GetParam();
  // With the parameter 9 both snapshots describe the same line; with 5 they are two lines that
  // must each be restored.
  const InterruptState mpuBefore(9), aciaBefore(aciaLine);
  {
    LoadedDriver driver("ifc_cms401.dll");
    ASSERT_EQ(driver.Install(9, kBase, aciaLine == 9 ? 2 : aciaLine), 1);  // 2 means 9
    EXPECT_NE(InterruptState(9).vector, mpuBefore.vector);
    EXPECT_FALSE(LineMasked(aciaLine));
    driver.entries.lpfnRemoveMIDIPort();
    EXPECT_EQ(InterruptState(9), mpuBefore);
    EXPECT_EQ(InterruptState(aciaLine), aciaBefore);
    EXPECT_EQ(card->acia.controls.back(), 0x03);
  }
}

TEST_P(Cms401Test, AnInterruptWithoutAByteStillEnds) {
  LoadedDriver driver("ifc_cms401.dll");
  ASSERT_EQ(driver.Install(9, kBase, GetParam()), 1);
  OpenInputs(driver);
  // The line is raised with no byte fed, so the handler finds nothing to read. If it left without
  // ending the interrupt, the 0xFA below would not arrive.
  platform::hw::RaiseIrq(GetParam());
  platform::test::SettleInterrupts();
  Feed(*card, 1, {0xFA});  // the line is served again
  EXPECT_EQ(Received::Wait(1), OnInput(7, {0xFA}));
}

INSTANTIATE_TEST_SUITE_P(Lines, Cms401Test, ::testing::Values(9, 5));

TEST(Cms401, InstallFailsWhenTheMpuPartDoesNotAnswerAndLeavesTheAciaAlone) {
  Cms401Card card(kBase, 9, 9);
  card.mpu.busy = true;
  LoadedDriver driver("ifc_cms401.dll");
  const InterruptState before(9);
  EXPECT_EQ(driver.Install(9, kBase, 9), 0);
  // An empty control list shows that the MPU part is tried before the ACIA is written to.
  EXPECT_TRUE(card.acia.controls.empty());
  EXPECT_EQ(InterruptState(9), before);
}

}  // namespace
