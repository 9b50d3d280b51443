// ifc_mpu401 and ifc_mqx against the MPU-401 card model.
#include "driver_test_util.h"

#include <mpu_family.h>

#include <algorithm>

using namespace drivertest;
using platform::cards::Mpu401Card;
using platform::cards::Mpu401Core;

namespace {

constexpr WORD kBase = 0x330;
constexpr int kIrq = 9;

// Holds the card and its cables. A driver is a local of the test body, unloaded before these
// members go, so its exit code can still reach the card.
class MpuDriverTest : public ::testing::Test {
 protected:
  // The list is static and would otherwise carry bytes over from the test before.
  void SetUp() override { Received::Clear(); }
  void Plug(Mpu401Core::Options options = {}) {
    card = std::make_unique<Mpu401Card>(kBase, kIrq, options);
    for (int n = 0; n < 2; ++n) card->ConnectOut(n, &cables[n]);
  }
  // Callback and number go in before the gate opens; a byte accepted earlier would be taken from
  // the ring without reaching the list.
  void Open(LoadedDriver& driver, int global) {
    driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, INT16(global), 0);
    driver.entries.lpfnActivateIn(INT16(global), 1);
  }
  std::unique_ptr<Mpu401Card> card;
  CableRecorder cables[2];
};

TEST_F(MpuDriverTest, ExportsTheEntryPointsByName) {
  LoadedDriver driver("ifc_mpu401.dll");
  EXPECT_NE(driver.entries.lpfnInstallMIDIPort, nullptr);
  EXPECT_NE(driver.entries.lpfnRemoveMIDIPort, nullptr);
  EXPECT_NE(driver.entries.lpfnSendPortByte, nullptr);
  EXPECT_NE(driver.entries.lpfnSetSync, nullptr);
  EXPECT_NE(driver.entries.lpfnSetInCallBack, nullptr);
  EXPECT_NE(driver.entries.lpfnActivateIn, nullptr);
  EXPECT_EQ(driver.entries.lpfnStripeTape, nullptr);
  EXPECT_EQ(driver.entries.lpfnGetTruePortName, nullptr);
}

TEST_F(MpuDriverTest, PortMaskGivesOutputsAndEachCableCarriesItsBytes) {
  // The reply is 0Dh. Bit 3 makes the driver ask for the port mask, whose two set bits give two
  // outputs; bits 2, 1 and 0 become the flags 1, 0 and 1 checked below.
  Plug({.capsReply = 0x08 | 0x05, .portMask = 0x05});
  LoadedDriver driver("ifc_mpu401.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  EXPECT_STREQ(driver.record.szPortName, "MPU-401/MQX");
  EXPECT_EQ(driver.record.nInPorts, 1);
  EXPECT_EQ(driver.record.nOutPorts, 2);
  EXPECT_EQ(driver.record.bCap1, 1);
  EXPECT_EQ(driver.record.bCap2, 0);
  EXPECT_EQ(driver.record.bNoThru, 1);
  EXPECT_EQ(card->mpu.commands, (Bytes{0xFF, 0xAD, 0xAE, 0x3F}));
  card->mpu.commands.clear();

  // A note with running status on output 0, a note on output 1, system exclusive and a clock
  // byte in the middle of a message back on output 0.
  ASSERT_TRUE(driver.Send(0, {0x90, 0x3C, 0x40, 0x3C, 0x00}));
  ASSERT_TRUE(driver.Send(1, {0x91, 0x40, 0x7F}));
  ASSERT_TRUE(driver.Send(0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x80, 0xF8, 0x3C, 0x00}));
  EXPECT_EQ(cables[0].Bytes_(),
            (Bytes{0x90, 0x3C, 0x40, 0x3C, 0x00, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x80, 0xF8, 0x3C, 0x00}));
  EXPECT_EQ(cables[1].Bytes_(), (Bytes{0x91, 0x40, 0x7F}));
  EXPECT_EQ(card->mpu.commands, (Bytes{0x01, 0x02, 0x01}));  // selected on each change only
}

TEST_F(MpuDriverTest, PlainInterfaceOrExtraGivesOneOutputNoFlags) {
  struct Case {
    std::optional<BYTE> caps;
    int extra;
  };
  // Three ways past the capability block: no reply, which reads as -1, the reply 1, and a non-zero
  // extra. With extra 0 the last card's 0Fh would bring the mask query and, from the four bits of
  // its mask, four outputs.
  for (const Case& c : {Case{std::nullopt, 0}, Case{0x01, 0}, Case{0x0F, 1}}) {
    Plug({.capsReply = c.caps, .portMask = 0x0F});
    LoadedDriver driver("ifc_mpu401.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, c.extra), 1);
    EXPECT_EQ(driver.record.nOutPorts, 1);
    EXPECT_EQ(driver.record.bCap1 | driver.record.bCap2 | driver.record.bNoThru, 0);
    EXPECT_EQ(card->mpu.commands, (Bytes{0xFF, 0xAD, 0x3F}));
    // The first byte selects even output 0; an output beyond the count selects 01h once.
    ASSERT_TRUE(driver.Send(0, {0xF8}));
    // Output 5 is not below the count of 1, so it maps to 01h; it is still remembered as 5, and
    // the second byte goes out without another selection.
    ASSERT_TRUE(driver.Send(5, {0xF8, 0xFA}));
    EXPECT_EQ(card->mpu.commands, (Bytes{0xFF, 0xAD, 0x3F, 0x01, 0x01}));
    driver.entries.lpfnRemoveMIDIPort();
    // Plug builds the next card before it lets go of the old one, so without this two cards would
    // share the base for a moment.
    card.reset();
  }
}

TEST_F(MpuDriverTest, InputReachesTheCallbackWithItsGlobalNumberOnlyWhileOpen) {
  Plug();
  LoadedDriver driver("ifc_mpu401.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, 3, 0);
  Feed(*card, 0, {0x90, 0x3C});  // closed: dropped, also after opening
  // Lets the handler read both bytes while the gate is shut; opened sooner, the input could still
  // deliver them.
  platform::test::SettleInterrupts();
  driver.entries.lpfnActivateIn(3, 1);
  Feed(*card, 0, {0x90, 0x3C, 0x40, 0xF8, 0xF0, 0x01, 0xF7});
  EXPECT_EQ(Received::Wait(7), OnInput(3, {0x90, 0x3C, 0x40, 0xF8, 0xF0, 0x01, 0xF7}));
}

TEST_F(MpuDriverTest, InstallAndRemoveRestoreTheControllerAndVector) {
  Plug();
  const InterruptState before(kIrq);
  ASSERT_TRUE(LineMasked(kIrq));
  {
    LoadedDriver driver("ifc_mpu401.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
    EXPECT_FALSE(LineMasked(kIrq));
    EXPECT_NE(InterruptState(kIrq).vector, before.vector);
    const DRIVERRECORD installed = driver.record;
    // No byte-wide mask has 99 bits, so the value survives only if Install left the record alone.
    driver.record.nOutPorts = 99;
    card->mpu.commands.clear();
    EXPECT_EQ(driver.Install(kIrq, kBase, 0), 1);  // again: neither record nor card touched
    EXPECT_EQ(driver.record.nOutPorts, 99);
    EXPECT_EQ(driver.record.nInPorts, installed.nInPorts);
    EXPECT_TRUE(card->mpu.commands.empty());
    EXPECT_TRUE(card->mpu.uartMode);
    driver.entries.lpfnRemoveMIDIPort();
    EXPECT_EQ(InterruptState(kIrq), before);
    EXPECT_FALSE(card->mpu.uartMode);  // reset on removal
    driver.entries.lpfnRemoveMIDIPort();  // removing twice does nothing
    ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);  // and installs anew
  }
  EXPECT_EQ(InterruptState(kIrq), before);  // the library exit removes it
}

TEST_F(MpuDriverTest, LinesOfTheSystemAreRefused) {
  Plug();
  // 2 is absent because Select turns it into 9; 16 and -1 lie outside the range. Select refuses
  // before InstallHardware runs, so the card sees no command.
  for (int irq : {0, 1, 8, 16, -1}) {
    LoadedDriver driver("ifc_mpu401.dll");
    EXPECT_EQ(driver.Install(irq, kBase, 0), 0) << irq;
    EXPECT_TRUE(card->mpu.commands.empty());
  }
}

TEST_F(MpuDriverTest, TheReadyWaitSurvivesTheMillisecondCounterWrapping) {
  Plug();
  LoadedDriver driver("ifc_mpu401.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  UnderBus([&] { card->mpu.busy = true; });
  // The wait uses an unsigned difference: from FFFFFFC0h to 25h is 101 ms, the first value past
  // the limit. A plain comparison of the two readings would see time run backwards.
  platform::hw::SetSystemMsecCount(0xFFFFFFC0);  // wraps 64 ms into the wait
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0xF8, 0), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  platform::hw::SetSystemMsecCount(GetTickCount());
}

TEST_F(MpuDriverTest, InstallFailsWhenNoCardAnswersAndSendsFailWhenBusy) {
  {
    LoadedDriver driver("ifc_mpu401.dll");
    const InterruptState before(kIrq);
    // The reset goes unanswered twice, and this driver hooks its line only after InstallHardware
    // succeeds, so controller and vector stay as they were.
    EXPECT_EQ(driver.Install(kIrq, kBase, 0), 0);
    EXPECT_EQ(InterruptState(kIrq), before);
  }
  Plug();
  LoadedDriver driver("ifc_mpu401.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  UnderBus([&] { card->mpu.busy = true; });
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0x90, 0), 0);
  UnderBus([&] { card->mpu.busy = false; });
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0x90, 0), 1);  // the selection is tried again
  EXPECT_EQ(card->mpu.commands.back(), 0x01);
}

TEST_F(MpuDriverTest, MqxSyncModesSendTheirCommandsAndKeepAcknowledgements) {
  // 06h has the clock and time-code bits but not the port mask bit, so no mask is asked for and
  // the flags are 1, 1 and 0.
  Plug({.capsReply = 0x06, .portMask = std::nullopt});
  LoadedDriver driver("ifc_mqx.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  EXPECT_STREQ(driver.record.szPortName, "MQX-32M/MPU");
  EXPECT_EQ(driver.record.bCap1, 1);
  EXPECT_EQ(driver.record.bCap2, 1);
  EXPECT_EQ(driver.record.bNoThru, 0);
  Open(driver, 0);
  struct Case {
    int mode;
    Bytes commands;
  };
  // Modes 0 and 1 set up the clock, with 3Ah first because the card has the time-code bit. In mode
  // 2 the closing 3Bh also shows that 3Dh and 2Dh were acknowledged, since it is sent only then.
  for (const Case& c : {Case{0, {0xFF, 0x3A, 0x80, 0x3C, 0x3F}},
                        Case{1, {0xFF, 0x3A, 0x82, 0x3C, 0x91, 0x3F}},
                        Case{2, {0xFF, 0x80, 0x3D, 0x2D, 0x3B, 0x3F}}}) {
    card->mpu.commands.clear();
    EXPECT_EQ(driver.entries.lpfnSetSync(INT16(c.mode), 0), 1);
    EXPECT_EQ(card->mpu.commands, c.commands) << "mode " << c.mode;
    EXPECT_TRUE(card->mpu.uartMode);
  }
  // The input is open again afterwards and receives MIDI, not the acknowledgements.
  platform::test::SettleInterrupts();
  Received::Clear();
  Feed(*card, 0, {0xFA});
  EXPECT_EQ(Received::Wait(1), OnInput(0, {0xFA}));
}

// The handler type takes no argument, so the driver under test is reached through this pointer.
MPUDRIVER* pMqx = nullptr;
void MqxInterrupt() { pMqx->PortInterrupt(); }

TEST_F(MpuDriverTest, MqxKeepsTheLastByteOfAClosedInputAsAcknowledgement) {
  Plug();
  MPUDRIVER mqx(true);
  pMqx = &mqx;
  DRIVERRECORD record{};
  // Extra 1 skips the clock set-up. The acknowledgement of 3Fh is not awaited by SendCommand,
  // stays pending until the line is hooked, and is then read by the handler.
  ASSERT_EQ(mqx.Install(kIrq, kBase, 1, &record, MqxInterrupt), 1);
  EXPECT_TRUE(platform::test::WaitFor([&] { return mqx.AckByte() == 0xFE; }));  // 3Fh's
  Feed(*card, 0, {0x42});
  EXPECT_TRUE(platform::test::WaitFor([&] { return mqx.AckByte() == 0x42; }));
  mqx.Remove();
}

// How many commands the card had taken each time the handler was entered.
Mpu401Card* pMqxCard = nullptr;
std::vector<size_t> commandsAtInterrupt;
void CountingMqxInterrupt() {
  // The bus lock guards both the card's command list and this vector, which the test body also
  // clears.
  UnderBus([] { commandsAtInterrupt.push_back(pMqxCard->mpu.commands.size()); });
  pMqx->PortInterrupt();
}

// The clock set-up at installation is acknowledged through the handler, which is hooked for it,
// and nothing of it is left for the input, also when the input was open before a reinstall.
TEST_F(MpuDriverTest, MqxInstallTakesItsAcknowledgementsInTheHandler) {
  Plug({.capsReply = 0x06, .portMask = std::nullopt});
  MPUDRIVER mqx(true);
  pMqx = &mqx;
  pMqxCard = card.get();
  DRIVERRECORD record{};
  // The second round starts with the gate left open, since Remove does not close it. Install must
  // close it itself, or the acknowledgements of 80h and 3Ch would go to the callback and both
  // waits would run out.
  for (int install = 0; install < 2; ++install) {
    card->mpu.commands.clear();
    Received::Clear();
    UnderBus([] { commandsAtInterrupt.clear(); });
    ASSERT_EQ(mqx.Install(kIrq, kBase, 0, &record, CountingMqxInterrupt), 1);
    platform::test::SettleInterrupts();
    EXPECT_EQ(card->mpu.commands, (Bytes{0xFF, 0xAD, 0x80, 0x3C, 0x3F}));
    // Entered for the acknowledgement of 80h, before 3Ch was written.
    UnderBus([] { EXPECT_NE(std::ranges::find(commandsAtInterrupt, 3u), commandsAtInterrupt.end()); });
    mqx.SetInCallBack(&Received::STOREINBYTES, 0);
    mqx.ActivateIn(1);
    Feed(*card, 0, {0x90, 0x3C, 0x40});
    EXPECT_EQ(Received::Wait(3), OnInput(0, {0x90, 0x3C, 0x40})) << install;
    mqx.Remove();
  }
}

}  // namespace
