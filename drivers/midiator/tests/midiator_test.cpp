// ifc_midiator against the MIDIATOR box model on an 8250 serial port.
#include "dialog_script.h"
#include "driver_test_util.h"

#include <win16/resource.h>

using namespace drivertest;
using platform::cards::MidiatorBox;

namespace {

constexpr WORD kBase = 0x2F8;
constexpr int kIrq = 3;

// A null value deletes the key, and the driver then reads a count of 0 and asks for the model.
void KeepModel(const char* outPorts) {
  WritePrivateProfileString("Linkora.MIDIATOR", "OutPorts", outPorts, "LINKORA.INI");
}

struct MidiatorTest : ::testing::Test {
  void SetUp() override {
    Received::Clear();
    // A kept count lets the tests install without the model dialog, which would wait for an
    // answer.
    KeepModel("4");
    for (int n = 0; n < 4; ++n) box.ConnectOut(n, &cables[n]);
  }
  void TearDown() override { KeepModel(nullptr); }
  MidiatorBox box{kBase, kIrq, 4};
  CableRecorder cables[4];
};

TEST_F(MidiatorTest, StatusBytesCarryTheOutputOnTheModemLines) {
  LoadedDriver driver("ifc_midiator.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  EXPECT_STREQ(driver.record.szPortName, "MIDIATOR");
  EXPECT_EQ(driver.record.nInPorts, 1);
  EXPECT_EQ(driver.record.nOutPorts, 4);
  // Installation writes the modem-control register too, so the record is emptied to leave the
  // writes of one send.
  box.modemControl.clear();
  ASSERT_TRUE(driver.Send(3, {0x93}));
  // Output 3 is binary 11, so the pairs for bit 1 and bit 0 are both 0x0A, 0x0B. Output 0 below
  // has both bits clear and gives 0x08, 0x09 twice after the same leading pair.
  EXPECT_EQ(box.modemControl, (Bytes{0x0A, 0x0B, 0x0A, 0x0B, 0x0A, 0x0B}));
  box.modemControl.clear();
  ASSERT_TRUE(driver.Send(0, {0x90}));
  EXPECT_EQ(box.modemControl, (Bytes{0x0A, 0x0B, 0x08, 0x09, 0x08, 0x09}));
  box.modemControl.clear();
  ASSERT_TRUE(driver.Send(0, {0x3C, 0x40}));
  EXPECT_TRUE(box.modemControl.empty());  // data bytes leave the modem lines alone
  EXPECT_EQ(cables[3].Bytes_(), (Bytes{0x93}));
  EXPECT_EQ(cables[0].Bytes_(), (Bytes{0x90, 0x3C, 0x40}));
}

// The lines are held for the delay count in microseconds (10 when extra is 0) between writes.
TEST_F(MidiatorTest, ModemLinesAreHeldForTheDelayBetweenWrites) {
  // An extra of 0 leaves the driver's delay as it was, so the default of 10 is measured first,
  // before 300 is set.
  for (int extra : {0, 300}) {
    LoadedDriver driver("ifc_midiator.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, extra), 1);
    box.modemControlTimes.clear();
    ASSERT_TRUE(driver.Send(2, {0x92}));
    const auto& times = box.modemControlTimes;
    // One status byte makes six writes, so five gaps are measured below.
    ASSERT_EQ(times.size(), 6u);
    for (size_t n = 1; n < times.size(); ++n)
      EXPECT_GE(times[n] - times[n - 1], std::chrono::microseconds(extra ? extra : 10)) << extra << " " << n;
    driver.entries.lpfnRemoveMIDIPort();
  }
}

TEST_F(MidiatorTest, EachOutputCarriesItsMessagesWhole) {
  LoadedDriver driver("ifc_midiator.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  // Data bytes follow the last status byte on the box, so each output gets its script whole.
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(driver.Send(n, ScriptBytes(n)));
  for (int n = 0; n < 4; ++n) EXPECT_EQ(cables[n].Bytes_(), ScriptBytes(n)) << n;
  // Running status continues on the output of the last status byte.
  ASSERT_TRUE(driver.Send(1, {0x91, 0x40, 0x40}));
  // These two bytes have the top bit clear, so no output is signalled and the box keeps sending to
  // output 1. With the three bytes before them they make the 5 added to the script's size.
  ASSERT_TRUE(driver.Send(1, {0x40, 0x00}));
  EXPECT_EQ(cables[1].Bytes_().size(), ScriptBytes(1).size() + 5);
}

TEST_F(MidiatorTest, EighthBitArrivesOnCarrierDetect) {
  LoadedDriver driver("ifc_midiator.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, 6, 0);
  driver.entries.lpfnActivateIn(6, 1);
  // 0xC5 and 0x45 have the same low seven bits, so they can be told apart only by the bit that
  // travels on the modem line.
  Feed(box, 0, {0xC5, 0x45, 0xF0, 0x01, 0xF7});
  EXPECT_EQ(Received::Wait(5), OnInput(6, {0xC5, 0x45, 0xF0, 0x01, 0xF7}));
}

TEST_F(MidiatorTest, TheSerialPortIsHiddenWhileInstalledAndRemoveRestoresAll) {
  const InterruptState before(kIrq);
  // Hiding works by finding the base address in the BIOS table, so the test first makes sure that
  // the second entry holds it.
  ASSERT_EQ(BiosSerialTable()[1], kBase);
  {
    LoadedDriver driver("ifc_midiator.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
    EXPECT_EQ(BiosSerialTable()[1], 0);
    EXPECT_FALSE(LineMasked(kIrq));
    driver.entries.lpfnRemoveMIDIPort();
    EXPECT_EQ(BiosSerialTable()[1], kBase);
    EXPECT_EQ(InterruptState(kIrq), before);
    EXPECT_EQ(box.modemControl.back(), 0x00);
  }
}

TEST_F(MidiatorTest, ModelCountComesFromTheSettings) {
  struct Case {
    const char* kept;
    int outputs;
  };
  // A kept count of 9 is above the box's four outputs and is reported as 4.
  for (const Case& c : {Case{"2", 2}, Case{"3", 3}, Case{"9", 4}}) {
    KeepModel(c.kept);
    LoadedDriver driver("ifc_midiator.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
    EXPECT_EQ(driver.record.nOutPorts, c.outputs);
  }
  // A status byte for an output beyond the model goes to output 0.
  KeepModel("2");
  LoadedDriver driver("ifc_midiator.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  // The driver was installed with two outputs but does not refuse output 3: it signals number 0
  // instead and sends the byte.
  ASSERT_TRUE(driver.Send(3, {0xF8}));
  EXPECT_EQ(cables[0].Bytes_(), (Bytes{0xF8}));
}

// With no model kept, installing asks for it once, by mouse or keys, and keeps the answer.
TEST_F(MidiatorTest, TheModelDialogChoosesAndKeepsTheModel) {
  struct Case {
    const char* kept;
    std::function<bool()> choose;
    int outputs;
  };
  // Gives 0 while no dialog with this title is up, so the steps below can test for it and the end
  // of the loop can check that it has closed.
  auto dialog = [] { return DialogNamed("MIDIATOR Model Selection"); };
  auto clickModel = [dialog](int id) {
    return [dialog, id] { return dialog() && ClickItem(dialog(), id) && ClickItem(dialog(), IDOK); };
  };
  auto keys = [dialog](std::vector<UINT> vks) {
    return [dialog, vks] {
      if (!dialog()) return false;
      for (UINT vk : vks) platform::screen::PressKey(vk);
      return true;
    };
  };
  platform::ScopedTask task;
  // A missing key and a kept "0" both read as 0 and bring up the dialog. Return alone accepts the
  // first button, for 1 output; button 102 gives 3 and 103 gives 4; the down key moves from the
  // first button to the second, for 3.
  for (const Case& c : {Case{nullptr, keys({VK_RETURN}), 1}, Case{"0", clickModel(102), 3},
                        Case{nullptr, clickModel(103), 4}, Case{nullptr, keys({VK_DOWN, VK_RETURN}), 3}}) {
    KeepModel(c.kept);
    bool checkedFirst = false;
    // The script has to be running before Install, because DialogBox does not return until the
    // dialog is ended. Its first step notes the button checked at the start, before the second
    // step changes it.
    DialogScript::Start({[&] {
                           checkedFirst = dialog() && IsDlgButtonChecked(dialog(), 101) == BST_CHECKED;
                           return dialog() != 0;
                         },
                         c.choose});
    const int beeps = platform::dialog::BeepCount();
    LoadedDriver driver("ifc_midiator.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
    EXPECT_TRUE(DialogScript::Done());
    EXPECT_TRUE(checkedFirst);
    // One beep more than before means that the model was asked for once.
    EXPECT_EQ(platform::dialog::BeepCount(), beeps + 1);
    EXPECT_EQ(dialog(), 0);
    EXPECT_EQ(driver.record.nOutPorts, c.outputs);
    EXPECT_EQ(GetPrivateProfileInt("Linkora.MIDIATOR", "OutPorts", 0, "LINKORA.INI"), UINT(c.outputs));
  }
  // Once kept, the count is read without asking.
  LoadedDriver driver("ifc_midiator.dll");
  // The last case above left 3 in the settings. No script is running now, so a dialog here would
  // have nothing to answer it.
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  EXPECT_EQ(driver.record.nOutPorts, 3);
}

TEST_F(MidiatorTest, ABusyTransmitterFailsTheSendAfterItsWait) {
  LoadedDriver driver("ifc_midiator.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 0), 1);
  // This send leaves the transmit-pending flag set. A driver with nothing pending writes without
  // waiting, so the failure below depends on this first byte.
  ASSERT_TRUE(driver.Send(0, {0xF8}));
  UnderBus([&] { box.busy = true; });
  // The flag is pending and the transmitter stays busy, so the wait runs out and the byte is
  // refused with 0.
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0xF8, 0), 0);
}

TEST(Midiator, ABaseOutsideTheSerialTableLeavesItAlone) {
  // There is no fixture here to keep a model, so the test sets one itself and deletes it at the
  // end.
  KeepModel("1");
  MidiatorBox box(0x3F8, 4, 1);
  const std::array<WORD, 4> before{BiosSerialTable()[0], BiosSerialTable()[1],
                                   BiosSerialTable()[2], BiosSerialTable()[3]};
  LoadedDriver driver("ifc_midiator.dll");
  // With 0x3E0 no table entry matches, so none is zeroed and removal has no entry to put back.
  ASSERT_EQ(driver.Install(4, 0x3E0, 0), 1);  // no box answers there: no presence test
  driver.entries.lpfnRemoveMIDIPort();
  EXPECT_EQ(BiosSerialTable()[0], before[0]);
  EXPECT_EQ(BiosSerialTable()[2], before[2]);
  KeepModel(nullptr);
}

TEST(Midiator, CarriesItsDialogTemplates) {
  LoadedDriver driver("ifc_midiator.dll");
  EXPECT_NE(FindResource(driver.hModule, "ModelDial", RT_DIALOG), 0);
}

}  // namespace
