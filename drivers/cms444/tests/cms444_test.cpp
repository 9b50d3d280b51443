// ifc_cms444 against the CMS 444 model.
#include "driver_test_util.h"

using namespace drivertest;
using platform::cards::Cms444Card;

namespace {

constexpr WORD kBase = 0x330;
constexpr int kIrq = 10;

struct Cms444Test : ::testing::Test {
  void SetUp() override {
    Received::Clear();
    for (int n = 0; n < 4; ++n) card.ConnectOut(n, &cables[n]);
  }
  // Driver input n becomes global input 10 + n; the pairs expected from Received carry these
  // global numbers.
  void OpenInputs(LoadedDriver& driver, int ports) {
    for (int n = 0; n < ports; ++n) {
      driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, INT16(10 + n), INT16(n));
      driver.entries.lpfnActivateIn(INT16(10 + n), 1);
    }
  }
  Cms444Card card{kBase, kIrq};
  CableRecorder cables[4];
};

TEST_F(Cms444Test, ThreePortsUseTheMpuPartAndTwoAcias) {
  LoadedDriver driver("ifc_cms444.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 3), 1);
  EXPECT_STREQ(driver.record.szPortName, "CMS444");
  EXPECT_EQ(driver.record.nInPorts, 3);
  EXPECT_EQ(driver.record.nOutPorts, 3);
  // The card counts its ACIAs from 0 and the driver from port 1, so acias[k - 1] is port k. Three
  // ports use acias[0] and acias[1] and leave acias[2] unwritten.
  EXPECT_EQ(card.acias[0].controls, (Bytes{0x03, 0x95}));
  EXPECT_EQ(card.acias[1].controls, (Bytes{0x03, 0x95}));
  EXPECT_TRUE(card.acias[2].controls.empty());
  ASSERT_TRUE(SendScriptsInTurn(driver, 3));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(cables[n].Bytes_(), ScriptBytes(n)) << n;
  EXPECT_TRUE(cables[3].Bytes_().empty());
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0xF8, 3), 0);  // no such port
}

TEST_F(Cms444Test, PendingPortsAreServedMpuFirstThenTheLowestAcia) {
  LoadedDriver driver("ifc_cms444.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 4), 1);
  OpenInputs(driver, 4);
  {
    // Interrupts are held so that the bytes of three ports are pending together. Without the guard
    // a byte could be served as soon as it is fed, and the feeding order would decide the result.
    platform::hw::InterruptGuard held;
    Feed(card, 3, {0xF8});
    Feed(card, 1, {0xFA, 0xFB});
    Feed(card, 0, {0xFC});
  }
  // The driver looks at the status register again after each byte, so port 1's second byte, 0xFB,
  // still goes ahead of port 3's 0xF8, although that was fed first.
  EXPECT_EQ(Received::Wait(4),
            (std::vector<std::pair<int, int>>{{0xFC, 10}, {0xFA, 11}, {0xFB, 11}, {0xF8, 13}}));
}

TEST_F(Cms444Test, OnePortSetsUpNoAciaAndRemoveRestores) {
  const InterruptState before(kIrq);
  {
    LoadedDriver driver("ifc_cms444.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
    EXPECT_EQ(driver.record.nOutPorts, 1);
    EXPECT_FALSE(LineMasked(kIrq));
    for (auto& acia : card.acias) EXPECT_TRUE(acia.controls.empty());
    driver.entries.lpfnRemoveMIDIPort();
    EXPECT_EQ(InterruptState(kIrq), before);
    // Removal sends the MPU part a reset, which takes it out of UART mode.
    EXPECT_FALSE(card.mpu.uartMode);
  }
}

TEST(Cms444, InstallFailsWithoutACard) {
  LoadedDriver driver("ifc_cms444.dll");
  const InterruptState before(kIrq);
  // The MPU reset gets no answer, and the driver returns before it hooks the line.
  EXPECT_EQ(driver.Install(kIrq, kBase, 4), 0);
  EXPECT_EQ(InterruptState(kIrq), before);
}

}  // namespace
