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

// The card as the settings plug it: port 0 out to loopback output 0, in from loopback input 1.
std::vector<std::unique_ptr<platform::cards::PluggedCard>> PlugFromSettings(const Plug& plug) {
  char value[32];
  wsprintf(value, "%X, %d, 0, 1", plug.base, plug.irq);
  EXPECT_TRUE(WritePrivateProfileString("LinkoraCards", plug.kind, value, "CARDS.INI"));
  auto plugged = platform::cards::PlugCards("CARDS.INI");
  WritePrivateProfileString("LinkoraCards", nullptr, nullptr, "CARDS.INI");
  return plugged;
}

TEST_P(PluggedCardTest, BytesTravelTheLoopbackCablesBothWays) {
  const Plug& plug = GetParam();
  auto plugged = PlugFromSettings(plug);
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

// Every handler ends its own interrupt once, so an interrupt of lower priority still in service
// stays so while bytes arrive.
TEST_P(PluggedCardTest, EachInterruptEndsOnce) {
  const Plug& plug = GetParam();
  auto plugged = PlugFromSettings(plug);
  ASSERT_EQ(plugged.size(), 1u);
  Received::Clear();
  LowestLineInService lowest;
  {
    LoadedDriver driver(plug.driver);
    ASSERT_EQ(driver.Install(plug.irq, plug.base, plug.extra), 1);
    driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, 9, 0);
    driver.entries.lpfnActivateIn(9, 1);
    for (BYTE byte : {0xB0, 0x07, 0x64}) Feed(plugged[0]->card(), 0, {byte});
    EXPECT_EQ(Received::Wait(3), OnInput(9, {0xB0, 0x07, 0x64}));
    EXPECT_EQ(lowest.Served(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, PluggedCardTest,
    ::testing::Values(Plug{"MPU401", "ifc_mpu401.dll", 0x330, 9, 0},
                      Plug{"MQX", "ifc_mqx.dll", 0x300, 5, 0},
                      Plug{"CMS401", "ifc_cms401.dll", 0x330, 9, 9},
                      Plug{"CMS444", "ifc_cms444.dll", 0x330, 10, 2},
                      Plug{"CMS101", "ifc_cms101.dll", 0x338, 11, 1},
                      Plug{"MIDIATOR", "ifc_midiator.dll", 0x2F8, 3, 0},
                      Plug{"MTP", "ifc_timepiece.dll", 0x340, 5, 1}),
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
