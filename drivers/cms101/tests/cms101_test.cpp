// ifc_cms101 against the CMS 101/104 model.
#include "dialog_script.h"
#include "driver_test_util.h"

using namespace drivertest;
using platform::cards::Cms101Card;

namespace {

constexpr WORD kBase = 0x338;
constexpr int kIrq = 7;

struct Cms101Test : ::testing::Test {
  void SetUp() override {
    // The received bytes are reached through static calls, so an earlier test's input must not
    // linger.
    Received::Clear();
    for (int n = 0; n < 4; ++n) card.ConnectOut(n, &cables[n]);
  }
  // Registers the driver's single input as global number 2, the number the tests then expect in
  // OnInput.
  void OpenInput(LoadedDriver& driver) {
    driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, 2, 0);
    driver.entries.lpfnActivateIn(2, 1);
  }
  Cms101Card card{kBase, kIrq};
  CableRecorder cables[4];
};

TEST_F(Cms101Test, FourOutputsAndTheFirstAciaReceives) {
  LoadedDriver driver("ifc_cms101.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 4), 1);
  EXPECT_STREQ(driver.record.szPortName, "CMS101/104");
  EXPECT_EQ(driver.record.nInPorts, 1);
  EXPECT_EQ(driver.record.nOutPorts, 4);
  // MasterReset writes 0x03 and Configure then writes 0x95, on each ACIA in use.
  for (auto& acia : card.acias) EXPECT_EQ(acia.controls, (Bytes{0x03, 0x95}));
  ASSERT_TRUE(SendScriptsInTurn(driver, 4));
  for (int n = 0; n < 4; ++n) EXPECT_EQ(cables[n].Bytes_(), ScriptBytes(n)) << n;

  OpenInput(driver);
  Feed(card, 0, {0xB0, 0x07, 0x64, 0xFE});
  EXPECT_EQ(Received::Wait(4), OnInput(2, {0xB0, 0x07, 0x64, 0xFE}));
}

TEST_F(Cms101Test, ARequestWithoutAByteIsWaitedOutAndTheInterruptEnds) {
  LoadedDriver driver("ifc_cms101.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
  OpenInput(driver);
  // Makes the ACIA request an interrupt with no byte to read, so the handler has to give up
  // waiting.
  UnderBus([&] { card.acias[0].carrierLost = true; });
  platform::hw::RaiseIrq(kIrq);
  platform::test::SettleInterrupts();
  UnderBus([&] { card.acias[0].carrierLost = false; });
  // This byte arrives only if the empty interrupt before it was properly ended.
  Feed(card, 0, {0xFA});
  EXPECT_EQ(Received::Wait(1), OnInput(2, {0xFA}));
}

TEST_F(Cms101Test, InstallAndRemoveRestoreTheController) {
  // Taken before the driver loads, as the state that removal must bring back.
  const InterruptState before(kIrq);
  {
    LoadedDriver driver("ifc_cms101.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 2), 1);
    EXPECT_FALSE(LineMasked(kIrq));
    driver.entries.lpfnRemoveMIDIPort();
    EXPECT_EQ(InterruptState(kIrq), before);
    // Installed with two outputs, the driver resets the second ACIA on removal and never writes to
    // the third.
    EXPECT_EQ(card.acias[1].controls.back(), 0x03);
    EXPECT_TRUE(card.acias[2].controls.empty());
  }
}

// Uses no fixture, so no card model exists; installing does not depend on an answer from the
// ACIAs.
TEST(Cms101, InstallsWithoutACard) {
  LoadedDriver driver("ifc_cms101.dll");
  EXPECT_EQ(driver.Install(kIrq, kBase, 1), 1);
}

TEST_F(Cms101Test, AFullTransmitRegisterFailsTheSend) {
  LoadedDriver driver("ifc_cms101.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 2), 1);
  // Only output 1 is held busy, which shows that one full ACIA does not block another.
  UnderBus([&] { card.acias[1].busy = true; });
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0x90, 1), 0);
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0x90, 0), 1);
}

// Striping is refused with a box of the driver's own, and reported handled.
TEST_F(Cms101Test, StripingShowsItsOwnBox) {
  LoadedDriver driver("ifc_cms101.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
  platform::ScopedTask task;
  std::string text, caption;
  // The answer is prepared first because the message box holds up the call until it is closed.
  DialogScript::Start({AnswerBox(&text, &caption)});
  ASSERT_NE(driver.entries.lpfnStripeTape, nullptr);
  EXPECT_EQ(driver.entries.lpfnStripeTape(), 1);
  EXPECT_EQ(text, "Striping is not supported by this interface.");
  EXPECT_EQ(caption, "CMS-101/104");
}

}  // namespace
