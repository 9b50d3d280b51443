// The whole chain a musician uses: a program's connection to the manager, the multimedia port
// driver, a JACK port, and another JACK client playing the synthesizer — and back in.
#include <linkora.h>

#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <gtest/gtest.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

bool JackRequired() {
  const char* required = std::getenv("LINKORA_REQUIRE_JACK");
  return required && std::string(required) == "1";
}

template <class Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The device whose host name ends in the port's name, or -1.
template <class Caps, class GetCaps>
int DeviceEndingIn(UINT count, GetCaps getCaps, const std::string& ending) {
  for (UINT id = 0; id < count; ++id) {
    Caps caps{};
    if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    const std::string name = caps.szPname;
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      return static_cast<int>(id);
  }
  return -1;
}

// The synthesizer's side: a JACK client of its own with a port each way.
struct Synthesizer {
  Synthesizer() {
    in.ignoreTypes(false, false, false);
    in.setCallback(&Synthesizer::Arrived, this);
    in.openVirtualPort(inName);
    out.openVirtualPort(outName);
  }
  static void Arrived(double, std::vector<unsigned char>* message, void* self) {
    auto* synth = static_cast<Synthesizer*>(self);
    std::lock_guard lock(synth->mutex);
    synth->heard.insert(synth->heard.end(), message->begin(), message->end());
  }
  Bytes Heard() {
    std::lock_guard lock(mutex);
    return heard;
  }

  // Short names: the devices' names are cut to the length of the caps record.
  const std::string inClient = "syni" + std::to_string(::getpid());
  const std::string outClient = "syno" + std::to_string(::getpid());
  const std::string inName = "in";
  const std::string outName = "out";
  RtMidiIn in{RtMidi::UNIX_JACK, inClient};
  RtMidiOut out{RtMidi::UNIX_JACK, outClient};
  std::mutex mutex;
  Bytes heard;
};

// Only the synthesizer's ports are the suite's ports: every other device is left out.
void UseOnly(int output, int input) {
  WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
  WritePrivateProfileString("Linkora.Ports", "ifc_mmsystem.dll", "0, 0, 0", "LINKORA.INI");
  for (int n = 0; n < 64; ++n) {
    const std::string key = "MMDExclude" + std::to_string(n);
    WritePrivateProfileString("Linkora.MMOutputs", key.c_str(), n == output ? "1" : "0", "LINKORA.INI");
    WritePrivateProfileString("Linkora.MMInputs", key.c_str(), n == input ? "1" : "0", "LINKORA.INI");
  }
}

struct Ring {
  explicit Ring(WORD wSize) : words(wSize + RING_SLACK) { Get()->wSize = wSize; }
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(words.data()); }
  std::vector<WORD> words;
};

TEST(MidiChain, AProgramPlaysAJackSynthesizerThroughTheManagerAndHearsItBack) {
  if (DeviceEndingIn<MIDIINCAPS>(midiInGetNumDevs(), midiInGetDevCaps, "Linkora In (JACK)") < 0) {
    if (JackRequired()) FAIL() << "LINKORA_REQUIRE_JACK=1 but no JACK server answers";
    GTEST_SKIP() << "no JACK server runs";
  }
  Synthesizer synth;
  int output = -1, input = -1;
  ASSERT_TRUE(WaitFor([&] {
    output = DeviceEndingIn<MIDIOUTCAPS>(midiOutGetNumDevs(), midiOutGetDevCaps, synth.inClient + ":" + synth.inName);
    input = DeviceEndingIn<MIDIINCAPS>(midiInGetNumDevs(), midiInGetDevCaps, synth.outClient + ":" + synth.outName);
    return output >= 0 && input >= 0;
  }));
  UseOnly(output, input);

  Ring inRing(1024), outRing(1024);
  const INT16 nId = OPENMIDI(1, 0, OM_IMMEDIATE, inRing.Get(), outRing.Get());
  ASSERT_NE(nId, 0);
  ASSERT_EQ(INFOMIDI(II_OUTPUTS), 1);
  ASSERT_EQ(INFOMIDI(II_INPUTS), 1);

  const Bytes noteOn{0x90, 0x3C, 0x64}, noteOff{0x80, 0x3C, 0x00};
  EXPECT_EQ(STOREMIDIOUT(nId, noteOn.data(), 0), 3);
  EXPECT_EQ(STOREMIDIOUT(nId, noteOff.data(), 0), 3);
  EXPECT_TRUE(WaitFor([&] { return synth.Heard().size() >= 6; }));
  EXPECT_EQ(synth.Heard(), (Bytes{0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}));

  // The server connects the synthesizer's output to our input in its own time.
  std::vector<unsigned char> key{0x91, 0x40, 0x7F};
  Bytes arrived(16);
  INT16 nLength = 0;
  ASSERT_TRUE(WaitFor([&] {
    synth.out.sendMessage(&key);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    nLength = GETMIDIMESSAGEIN(nId, arrived.data(), static_cast<INT16>(arrived.size()));
    return nLength > 0;
  }));
  arrived.resize(static_cast<std::size_t>(nLength));
  EXPECT_EQ(arrived, (Bytes{0x91, 0, 0x40, 0x7F}));  // status, input port, data
  CLOSEMIDI(nId);
}

}  // namespace
