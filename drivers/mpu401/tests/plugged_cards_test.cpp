// Every card plugged in through the settings, its port 0 wired to the loopback devices: the
// driver's bytes appear on loopback input 0, and what loopback output 1 plays reaches the
// driver's input callback.
#include "driver_test_util.h"

#include <win16/mmsystem.h>

#include <string>

using namespace drivertest;

namespace {

struct Plug {
  const char* kind;
  const char* driver;
  WORD base;
  int irq;
  int extra;
};

class PluggedCardTest : public ::testing::TestWithParam<Plug> {};

TEST_P(PluggedCardTest, BytesTravelTheLoopbackCablesBothWays) {
  const Plug& plug = GetParam();
  char value[32];
  wsprintf(value, "%X, %d, 0, 1", plug.base, plug.irq);
  ASSERT_TRUE(WritePrivateProfileString("LinkoraCards", plug.kind, value, "CARDS.INI"));
  auto plugged = platform::cards::PlugCards("CARDS.INI");
  WritePrivateProfileString("LinkoraCards", nullptr, nullptr, "CARDS.INI");
  ASSERT_EQ(plugged.size(), 1u);

  CableRecorder cable;
  platform::hw::MidiJack probeIn(platform::hw::MidiJack::NoDevice, 0, [&](BYTE b) { cable.Send(b); });
  platform::hw::MidiJack probeOut(1, platform::hw::MidiJack::NoDevice, nullptr);
  Received::Clear();
  {
    LoadedDriver driver(plug.driver);
    ASSERT_EQ(driver.Install(plug.irq, plug.base, plug.extra), 1);
    driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, 9, 0);
    driver.entries.lpfnActivateIn(9, 1);
    const Bytes note{0x90, 0x3C, 0x40, 0xF0, 0x7E, 0x7F, 0xF7, 0x80, 0x3C, 0x00};
    ASSERT_TRUE(driver.Send(0, note));
    EXPECT_TRUE(platform::test::WaitFor([&] { return cable.Bytes_().size() >= note.size(); }));
    EXPECT_EQ(cable.Bytes_(), note);

    for (BYTE byte : {0xB0, 0x07, 0x64}) probeOut.Send(byte);
    EXPECT_EQ(Received::Wait(3), OnInput(9, {0xB0, 0x07, 0x64}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, PluggedCardTest,
    ::testing::Values(Plug{"MPU401", "ifc_mpu401.dll", 0x330, 9, 0},
                      Plug{"MQX", "ifc_mqx.dll", 0x300, 5, 0},
                      Plug{"CMS401", "ifc_cms401.dll", 0x330, 9, 9},
                      Plug{"CMS444", "ifc_cms444.dll", 0x330, 10, 2},
                      Plug{"CMS101", "ifc_cms101.dll", 0x338, 7, 1},
                      Plug{"MIDIATOR", "ifc_midiator.dll", 0x2F8, 3, 0},
                      Plug{"MTP", "ifc_timepiece.dll", 0x340, 7, 1}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(PluggedCards, ValuesThatDoNotReadPlugNothing) {
  for (const char* value : {"", "zz, 9, 0, 1", "330, 99, 0, 1", "330, 9", "330, 9, 40, 1"}) {
    WritePrivateProfileString("LinkoraCards", "MPU401", value, "CARDS.INI");
    EXPECT_TRUE(platform::cards::PlugCards("CARDS.INI").empty()) << value;
  }
  WritePrivateProfileString("LinkoraCards", "NOSUCHCARD", "330, 9, 0, 1", "CARDS.INI");
  EXPECT_TRUE(platform::cards::PlugCards("CARDS.INI").empty());
  WritePrivateProfileString("LinkoraCards", nullptr, nullptr, "CARDS.INI");
}

}  // namespace
