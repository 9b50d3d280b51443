// ifc_mmsystem end to end over the loopback devices (output n plays into input n), and over
// JACK when a server runs.
#include "dialog_script.h"
#include "driver_test_util.h"

#include <port_names.h>

#include <win16/mmsystem.h>

#include <RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

using namespace drivertest;

namespace {

constexpr const char* kSettings = "LINKORA.INI";

void SetKey(const char* section, const char* key, const char* value) {
  WritePrivateProfileString(section, key, value, kSettings);
}

// Only the devices named stay in: host ports come and go with the machine.
void UseOnly(const std::vector<UINT>& outputs, const std::vector<UINT>& inputs) {
  for (UINT n = 0; n < 64; ++n) {
    const std::string key = "MMDExclude" + std::to_string(n);
    const bool out = std::find(outputs.begin(), outputs.end(), n) != outputs.end();
    const bool in = std::find(inputs.begin(), inputs.end(), n) != inputs.end();
    SetKey("Linkora.MMOutputs", key.c_str(), out ? "1" : "0");
    SetKey("Linkora.MMInputs", key.c_str(), in ? "1" : "0");
  }
}

// Holds loopback cable 1 so that its devices never get ready, and lets it go after 5 s in
// case what is tested keeps calling them for as long as they are held.
class HeldCable {
 public:
  HeldCable() {
    platform::mm::HoldLoopback(1, true);
    watch_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (!ended_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; })) hadToLetGo_ = true;
      platform::mm::HoldLoopback(1, false);
    });
  }
  ~HeldCable() { LetGo(); }
  // True when the watch had to let the cable go.
  bool LetGo() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    ended_.notify_all();
    if (watch_.joinable()) watch_.join();
    return hadToLetGo_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool released_ = false;
  bool hadToLetGo_ = false;
  std::thread watch_;
};

struct MmDriverTest : ::testing::Test {
  void SetUp() override {
    Received::Clear();
    UseOnly({0, 1}, {0, 1});
  }
  void TearDown() override {
    WritePrivateProfileString("Linkora.MMOutputs", nullptr, nullptr, kSettings);
    WritePrivateProfileString("Linkora.MMInputs", nullptr, nullptr, kSettings);
  }
  void OpenInputs(LoadedDriver& driver) {
    for (int n = 0; n < driver.record.nInPorts; ++n) {
      driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, INT16(n), INT16(n));
      driver.entries.lpfnActivateIn(INT16(n), 1);
    }
  }
  std::string Name(LoadedDriver& driver, int port, bool input, INT16* number = nullptr) {
    char name[PORTNAME_LEN + 1] = {};
    INT16 n = driver.entries.lpfnGetTruePortName(name, PORTNAME_LEN, INT16(port), input);
    if (number) *number = n;
    return name;
  }
};

TEST_F(MmDriverTest, ShortMessagesRunningStatusAndRealTimeGoRoundTheLoop) {
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  EXPECT_EQ(driver.record.nOutPorts, 2);
  EXPECT_EQ(driver.record.nInPorts, 2);
  EXPECT_EQ(driver.record.szPortName[0], 0);
  OpenInputs(driver);
  ASSERT_TRUE(driver.Send(1, {0x90, 0x3C, 0x40, 0x3C, 0x00, 0xC5, 0x01, 0x02}));
  ASSERT_TRUE(driver.Send(1, {0x91, 0xF8, 0x3C, 0x40, 0xF4, 0x01, 0xF2, 0x10, 0x20}));
  EXPECT_EQ(Received::Wait(14), OnInput(1, {0x90, 0x3C, 0x40, 0x90, 0x3C, 0x00, 0xC5, 0x01, 0xC5,
                                            0x02, 0xF8, 0xF2, 0x10, 0x20}));
  Received::Clear();
  ASSERT_TRUE(driver.Send(0, {0xB0, 0x07, 0x64}));
  EXPECT_EQ(Received::Wait(3), OnInput(0, {0xB0, 0x07, 0x64}));
}

TEST_F(MmDriverTest, SystemExclusiveInPiecesAndTwoMessagesBackToBack) {
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  OpenInputs(driver);
  Bytes big(2000, 0x11);
  big.front() = 0xF0;
  big.back() = 0xF7;
  // As the manager sends: a status byte once, a refused data byte again until it goes.
  auto sendAsManager = [&](const Bytes& bytes) {
    for (BYTE byte : bytes) {
      if (byte & 0x80) {
        ASSERT_EQ(driver.entries.lpfnSendPortByte(byte, 0), 1) << int(byte);
        continue;
      }
      ASSERT_TRUE(platform::test::WaitFor([&] { return driver.entries.lpfnSendPortByte(byte, 0) == 1; }));
    }
  };
  sendAsManager(big);
  sendAsManager({0xF0, 0x43, 0x10, 0xF7});
  sendAsManager({0xF0, 0x7E, 0x01, 0xF7});
  sendAsManager(big);
  Bytes expected = big;
  expected.insert(expected.end(), {0xF0, 0x43, 0x10, 0xF7, 0xF0, 0x7E, 0x01, 0xF7});
  expected.insert(expected.end(), big.begin(), big.end());
  EXPECT_EQ(Received::Wait(expected.size()), OnInput(0, expected));
}

TEST_F(MmDriverTest, SmallInputBuffersGoRoundTheirRingForALongMessage) {
  Bytes message(200, 0x22);  // more than the four buffers hold at once
  message.front() = 0xF0;
  message.back() = 0xF7;
  // A size too small to use, or none, still takes system exclusive.
  for (const char* size : {"16", "0", "1", "-1"}) {
    SetKey("Linkora.MMInputs", "SysexInSize", size);
    Received::Clear();
    LoadedDriver driver("ifc_mmsystem.dll");
    ASSERT_EQ(driver.Install(0, 0, 0), 1);
    OpenInputs(driver);
    ASSERT_TRUE(driver.Send(1, message));
    EXPECT_EQ(Received::Wait(message.size()), OnInput(1, message)) << size;
  }
}

TEST_F(MmDriverTest, ADeviceThatStaysNotReadyRefusesTheByteAndItsRetryCompletesTheMessage) {
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  OpenInputs(driver);
  Bytes sysex(1500, 0x33);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  const auto last = sysex.begin() + 1023;  // fills the first 1024-byte piece
  {
    HeldCable held;
    ASSERT_TRUE(driver.Send(1, {0x90, 0x3C}));
    EXPECT_EQ(driver.entries.lpfnSendPortByte(0x40, 1), 0);  // the note is due, the device not ready
    EXPECT_EQ(driver.entries.lpfnSendPortByte(0xF8, 1), 0);
    EXPECT_FALSE(held.LetGo());
  }
  EXPECT_EQ(driver.entries.lpfnSendPortByte(0x40, 1), 1);
  EXPECT_EQ(Received::Wait(3), OnInput(1, {0x90, 0x3C, 0x40}));
  Received::Clear();
  {
    HeldCable held;
    ASSERT_TRUE(driver.Send(1, Bytes(sysex.begin(), last)));
    EXPECT_EQ(driver.entries.lpfnSendPortByte(*last, 1), 0);
    EXPECT_FALSE(held.LetGo());
  }
  EXPECT_EQ(driver.entries.lpfnSendPortByte(*last, 1), 1);
  ASSERT_TRUE(driver.Send(1, Bytes(last + 1, sysex.end())));
  EXPECT_EQ(Received::Wait(sysex.size()), OnInput(1, sysex));
}

TEST_F(MmDriverTest, DevicesThatWillNotCloseAreReportedAndRemovalEnds) {
  platform::ScopedTask task;
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  HeldCable held;
  std::string texts[2], captions[2];
  DialogScript::Start({AnswerBox(&texts[0], &captions[0]), AnswerBox(&texts[1], &captions[1])});
  driver.entries.lpfnRemoveMIDIPort();
  EXPECT_FALSE(held.LetGo());
  EXPECT_TRUE(DialogScript::Done());
  EXPECT_EQ(texts[0], "MidiInClose Still Playing");
  EXPECT_EQ(texts[1], "MidiOutClose Still Playing");
  EXPECT_EQ(captions[0], "LKRA_MPC");
  EXPECT_EQ(captions[1], "LKRA_MPC");
  EXPECT_EQ(driver.Install(0, 0, 0), 1);  // removed: installs anew
}

TEST_F(MmDriverTest, ExcludedDevicesAndTheMapperBySetting) {
  UseOnly({1}, {1});
  SetKey("Linkora.MMOutputs", "UseMapper", "1");
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  EXPECT_EQ(driver.record.nInPorts, 1);
  ASSERT_EQ(driver.record.nOutPorts, 2);  // device 1, then the mapper
  const int mapper = 1;
  INT16 number = -1;
  EXPECT_EQ(Name(driver, 0, false, &number), "Loopback ");
  EXPECT_EQ(number, 1);  // "Loopback Out 2"
  EXPECT_EQ(Name(driver, 0, true, &number), "Loopback ");
  EXPECT_EQ(number, 1);  // "Loopback In 2"
  EXPECT_EQ(Name(driver, mapper, false, &number), "MIDI MAPPER");
  EXPECT_EQ(number, 0);
  EXPECT_EQ(Name(driver, mapper + 1, false), "");  // no such port

  // Output 0 is device 1, which plays into input device 1, the one input kept.
  OpenInputs(driver);
  ASSERT_TRUE(driver.Send(0, {0x90, 0x3C, 0x40}));
  EXPECT_EQ(Received::Wait(3), OnInput(0, {0x90, 0x3C, 0x40}));
}

TEST_F(MmDriverTest, PortNamesKeepMaxCharactersAndNeverOverflowTheNameField) {
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  for (int max : {15, 6, 1, 0}) {
    char name[17];
    std::memset(name, 0x55, sizeof name);
    driver.entries.lpfnGetTruePortName(name, INT16(max), 0, 0);  // "Loopback Out 1"
    EXPECT_EQ(std::string(name), std::string("Loopback ").substr(0, size_t(max))) << max;
    for (int n = max + 1; n < 17; ++n) EXPECT_EQ(name[n], 0x55) << max;
  }
}

TEST_F(MmDriverTest, NothingOpenedFailsTheInstall) {
  UseOnly({}, {});
  LoadedDriver driver("ifc_mmsystem.dll");
  EXPECT_EQ(driver.Install(0, 0, 0), 0);
  EXPECT_EQ(driver.entries.lpfnStripeTape(), 0);
  EXPECT_EQ(driver.entries.lpfnSetSync(1, 0), 1);
}

TEST(MmPortNames, DeviceNamesGiveNameAndNumber) {
  struct Case {
    const char* device;
    bool input;
    const char* name;
    int number;
  };
  for (const Case& c : {Case{"MPU-401 In 2", true, "MPU-401 ", 1},
                        Case{"External MIDI Port", false, "External MIDI P", 0},
                        Case{"SB Output 3", false, "SB ", 2},
                        Case{"Synth Port-4", true, "Synth ", 3},
                        Case{"Plain", true, "Plain", 0},
                        Case{"A name that is far too long for it", true, "A name that is ", 0}}) {
    char name[PORTNAME_LEN + 1];
    std::memset(name, 0x55, sizeof name);
    TruePortName(name, PORTNAME_LEN, c.device, c.input);
    EXPECT_STREQ(name, c.name) << c.device;
    EXPECT_EQ(PortNumberFromName(c.device), c.number) << c.device;
  }
}

bool JackRequired() {
  const char* required = std::getenv("LINKORA_REQUIRE_JACK");
  return required && std::string(required) == "1";
}

// The devices whose names begin with prefix and end with suffix.
template <class Caps, class GetCaps>
std::vector<UINT> FindDevices(UINT count, GetCaps getCaps, const std::string& prefix,
                              const std::string& suffix) {
  std::vector<UINT> found;
  for (UINT id = 0; id < count; ++id) {
    Caps caps{};
    if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    const std::string name = caps.szPname;
    if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      found.push_back(id);
  }
  return found;
}

// A second JACK client with a port each way, named after this process so that concurrent
// sessions on one server keep apart.
struct JackProbe {
  JackProbe() {
    in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, client);
    in->ignoreTypes(false, false, false);
    in->setCallback(&JackProbe::Arrived, this);
    in->openVirtualPort("probe in");
    out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client + "out");
    out->openVirtualPort("probe out");
  }
  static void Arrived(double, std::vector<unsigned char>* message, void* self) {
    auto* probe = static_cast<JackProbe*>(self);
    std::lock_guard lock(probe->mutex);
    probe->bytes.insert(probe->bytes.end(), message->begin(), message->end());
  }
  Bytes Got() {
    std::lock_guard lock(mutex);
    return bytes;
  }
  const std::string client = "LkDriverProbe" + std::to_string(::getpid());
  std::mutex mutex;
  Bytes bytes;
  // Last, so that they close first: until the input's client is closed the server's thread may
  // still call Arrived, which fills bytes under mutex.
  std::unique_ptr<RtMidiIn> in;
  std::unique_ptr<RtMidiOut> out;
};

bool JackAnswers() {
  return !FindDevices<MIDIINCAPS>(midiInGetNumDevs(), midiInGetDevCaps, "Linkora In (JACK)", "").empty();
}

// In a test: without a JACK server the test is skipped, or fails if one is required.
#define LK_NEED_JACK()                                                                    \
  do {                                                                                    \
    if (!JackAnswers()) {                                                                 \
      if (JackRequired()) FAIL() << "LINKORA_REQUIRE_JACK=1 but no JACK server answers";  \
      GTEST_SKIP() << "no JACK server runs";                                              \
    }                                                                                     \
  } while (false)

// Another client keeps playing into the probe while the probe goes away, as the driver's
// removal plays its notes-off into it at the end of a test.
TEST(MmJackProbe, GoesAwayWhileBytesArrive) {
  LK_NEED_JACK();
  RtMidiOut sender(RtMidi::UNIX_JACK, "LkProbeSender" + std::to_string(::getpid()));
  std::jthread playing;
  {
    JackProbe probe;
    ASSERT_TRUE(platform::test::WaitFor([&] {
      for (unsigned n = 0; n < sender.getPortCount(); ++n)
        if (sender.getPortName(n) == probe.client + ":probe in") sender.openPort(n, "to probe");
      return sender.isPortOpen();
    }));
    playing = std::jthread([&sender](std::stop_token stop) {
      std::vector<unsigned char> note{0x90, 0x3C, 0x40};
      while (!stop.stop_requested()) {
        sender.sendMessage(&note);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    ASSERT_TRUE(platform::test::WaitFor([&] { return !probe.Got().empty(); }));
  }
}

TEST_F(MmDriverTest, EndToEndOverJack) {
  LK_NEED_JACK();
  JackProbe probe;
  std::vector<UINT> outputs, inputs;
  ASSERT_TRUE(platform::test::WaitFor([&] {
    outputs = FindDevices<MIDIOUTCAPS>(midiOutGetNumDevs(), midiOutGetDevCaps, probe.client + ":", ":probe in");
    inputs = FindDevices<MIDIINCAPS>(midiInGetNumDevs(), midiInGetDevCaps, probe.client + "out", ":probe out");
    return outputs.size() == 1 && inputs.size() == 1;
  }));
  UseOnly(outputs, inputs);
  LoadedDriver driver("ifc_mmsystem.dll");
  ASSERT_EQ(driver.Install(0, 0, 0), 1);
  ASSERT_EQ(driver.record.nOutPorts, 1);
  ASSERT_EQ(driver.record.nInPorts, 1);
  OpenInputs(driver);

  const Bytes message{0x90, 0x3C, 0x40, 0xF0, 0x01, 0x02, 0xF7, 0x80, 0x3C, 0x00};
  ASSERT_TRUE(driver.Send(0, message));
  EXPECT_TRUE(platform::test::WaitFor([&] { return probe.Got().size() >= message.size(); }));
  EXPECT_EQ(probe.Got(), message);

  // The server connects our input to the probe's port in its own time: sense until it has.
  std::vector<unsigned char> sense{0xFE};
  ASSERT_TRUE(platform::test::WaitFor([&] {
    probe.out->sendMessage(&sense);
    std::lock_guard lock(Received::Mutex());
    return !Received::List().empty();
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the senses still in flight
  Received::Clear();
  for (const Bytes& part : {Bytes{0x91, 0x40, 0x7F}, Bytes{0xF0, 0x7E, 0x09, 0xF7}}) {
    std::vector<unsigned char> bytes(part.begin(), part.end());
    probe.out->sendMessage(&bytes);
  }
  EXPECT_EQ(Received::Wait(7), OnInput(0, {0x91, 0x40, 0x7F, 0xF0, 0x7E, 0x09, 0xF7}));
}

}  // namespace
