// MIDI through a real JACK server (its dummy back end in CI): tools/dev test starts one and sets
// LINKORA_REQUIRE_JACK=1; without a server these tests skip.
#include <win16/mmsystem.h>

#include "midi_test_util.h"

#include <RtMidi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace platform::test;

namespace {

constexpr DWORD kFunction = CALLBACK_FUNCTION;

bool JackRequired() {
  const char* required = std::getenv("LINKORA_REQUIRE_JACK");
  return required && std::string(required) == "1";
}

template <class Caps, class GetCaps>
std::optional<UINT> FindDevice(UINT count, GetCaps getCaps, const std::string& prefix,
                               const std::string& suffix) {
  for (UINT id = 0; id < count; ++id) {
    Caps caps{};
    if (getCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    std::string name = caps.szPname;
    if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return id;
  }
  return std::nullopt;
}

std::optional<UINT> FindOutput(const std::string& prefix, const std::string& suffix) {
  return FindDevice<MIDIOUTCAPS>(midiOutGetNumDevs(), midiOutGetDevCaps, prefix, suffix);
}

std::set<std::string> OutputNames() {
  std::set<std::string> names;
  UINT count = midiOutGetNumDevs();
  for (UINT id = 0; id < count; ++id) {
    MIDIOUTCAPS caps{};
    if (midiOutGetDevCaps(id, &caps, sizeof caps) == MMSYSERR_NOERROR) names.insert(caps.szPname);
  }
  return names;
}

// Another session on the same server has a "Linkora...:MIDI In" too: ours is the one that
// appeared when our input opened.
std::optional<UINT> OutputThatAppeared(const std::set<std::string>& before, const std::string& suffix) {
  for (const auto& name : OutputNames())
    if (!before.count(name) && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return FindOutput(name, "");
  return std::nullopt;
}

class Jack : public ::testing::Test {
 protected:
  void SetUp() override {
    suiteInput_ = FindDevice<MIDIINCAPS>(midiInGetNumDevs(), midiInGetDevCaps, "Linkora In (JACK)", "");
    if (suiteInput_) return;
    if (JackRequired()) FAIL() << "LINKORA_REQUIRE_JACK=1 but no JACK server answers";
    GTEST_SKIP() << "no JACK server runs: start one (tools/dev test does) to carry MIDI through JACK";
  }
  std::optional<UINT> suiteInput_;
};

struct OpenOutput {
  explicit OpenOutput(UINT device, Recorder& recorder) {
    result = midiOutOpen(&out, device, DWORD_PTR(&Recorder::Callback), recorder.Instance(), kFunction);
  }
  ~OpenOutput() {
    if (result) return;
    midiOutReset(out);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  }
  MMRESULT result;
  HMIDIOUT out = 0;
};

std::vector<std::string> PortNames(RtMidi& client) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < client.getPortCount(); ++i) names.push_back(client.getPortName(i));
  return names;
}

// The index of the client's port, of those that end in `suffix`, that is not among `before`.
std::optional<unsigned> PortThatAppeared(RtMidi& client, const std::vector<std::string>& before,
                                         const std::string& suffix) {
  const std::vector<std::string> now = PortNames(client);
  for (unsigned i = 0; i < now.size(); ++i)
    if (std::find(before.begin(), before.end(), now[i]) == before.end() && now[i].size() > suffix.size() &&
        now[i].compare(now[i].size() - suffix.size(), suffix.size(), suffix) == 0)
      return i;
  return std::nullopt;
}

// As the layer's JACK output does: pieces that fit a period's port buffer, at a bounded rate.
void SendPaced(RtMidiOut& out, const std::vector<BYTE>& bytes) {
  constexpr std::size_t kPiece = 64;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    out.sendMessage(bytes.data() + at, std::min(kPiece, bytes.size() - at));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Sends a note, a controller, 16 KB of system exclusive and a note-off from another JACK client
// into the suite's JACK input device; says what went wrong, if anything.
std::string TransferThroughJack(UINT suiteInput) {
  Recorder got;
  HMIDIIN in;
  got.handBack = true;
  RtMidiOut sender(RtMidi::UNIX_JACK, "LinkoraProbe");
  const auto before = PortNames(sender);
  if (midiInOpen(&in, suiteInput, DWORD_PTR(&Recorder::Callback), got.Instance(), kFunction))
    return "the suite's JACK input does not open";
  Buffer buffers[4] = {Buffer(1024), Buffer(1024), Buffer(1024), Buffer(1024)};
  for (auto& buffer : buffers) {
    midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR));
    midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR));
  }
  buffers[3].header.lpNext = &buffers[0].header;
  midiInStart(in);

  std::string failure;
  auto port = PortThatAppeared(sender, before, ":MIDI In");
  if (!port) failure = "the suite's JACK input port is not on the server";
  auto sysex = SysexMessage(16384);
  if (port) {
    sender.openPort(*port, "probe out");
    const std::vector<BYTE> note{0x90, 0x3C, 0x40}, controller{0xB0, 0x07, 0x64}, noteOff{0x80, 0x3C, 0x00};
    sender.sendMessage(&note);
    sender.sendMessage(&controller);
    SendPaced(sender, sysex);
    sender.sendMessage(&noteOff);
    if (!got.WaitFor([](Recorder& r) { return r.shorts.size() >= 3; }, std::chrono::seconds(5)))
      failure = "short messages lost";
    std::lock_guard lock(got.mutex);
    // The order between short and long data must hold as well.
    std::vector<UINT> kinds;
    for (UINT m : got.messages)
      if (kinds.empty() || kinds.back() != m) kinds.push_back(m);
    if (failure.empty() && got.shorts != std::vector<DWORD>{0x403C90, 0x6407B0, 0x003C80}) {
      failure = "short messages differ:";
      for (DWORD m : got.shorts) failure += " " + std::to_string(m);
    }
    if (failure.empty() && got.sysex != sysex)
      failure = "system exclusive differs: " + std::to_string(got.sysex.size()) + " bytes came";
    if (failure.empty() && kinds != std::vector<UINT>{MIM_OPEN, MIM_DATA, MIM_LONGDATA, MIM_DATA})
      failure = "short and long data came out of order";
  }
  buffers[3].header.lpNext = nullptr;
  midiInReset(in);
  if (midiInClose(in)) failure += "; the input does not close";
  return failure;
}

// The dummy back end on a loaded machine misses periods now and then, and in a missed period
// JACK may drop or repeat events: the host's doing, which no second try repeats, while a fault
// of ours fails every try.
TEST_F(Jack, NotesControllersAndSysexReachTheSuitesJackInputInOrder) {
  std::string failures;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string failure = TransferThroughJack(*suiteInput_);
    if (failure.empty()) return;
    failures += failure + "\n";
  }
  FAIL() << "every try failed:\n" << failures;
}

struct Probe {
  static void Arrived(double, std::vector<unsigned char>* message, void* self) {
    auto* probe = static_cast<Probe*>(self);
    std::lock_guard lock(probe->mutex);
    probe->bytes.insert(probe->bytes.end(), message->begin(), message->end());
  }
  std::size_t Size() {
    std::lock_guard lock(mutex);
    return bytes.size();
  }
  std::mutex mutex;
  std::vector<BYTE> bytes;
};

TEST_F(Jack, SecondClientReadsTheTrafficAndAVanishedPortIsNoCrash) {
  Probe probe;
  auto before = OutputNames();
  auto client = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "LinkoraProbe");
  client->ignoreTypes(false, false, false);
  client->setCallback(&Probe::Arrived, &probe);
  client->openVirtualPort("probe in");

  auto output = OutputThatAppeared(before, ":probe in");
  ASSERT_TRUE(output);
  Recorder sent;
  OpenOutput out(*output, sent);
  ASSERT_EQ(out.result, MMSYSERR_NOERROR);
  std::vector<BYTE> expected{0x90, 0x3C, 0x40, 0xB1, 0x40, 0x7F, 0xF8};
  midiOutShortMsg(out.out, 0x403C90);
  midiOutShortMsg(out.out, 0x7F40B1);
  midiOutShortMsg(out.out, 0xF8);
  auto sysex = SysexMessage(65536);
  SendLong(out.out, sent, sysex, 16384);
  expected.insert(expected.end(), sysex.begin(), sysex.end());
  ASSERT_TRUE(Recorder{}.WaitFor([&](Recorder&) { return probe.Size() >= expected.size(); }));
  {
    std::lock_guard lock(probe.mutex);
    EXPECT_EQ(probe.bytes, expected);
  }

  client.reset();  // the port goes away under the open device
  for (int i = 0; i < 100; ++i) EXPECT_EQ(midiOutShortMsg(out.out, 0x403C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutReset(out.out), MMSYSERR_NOERROR);
  HMIDIOUT again;
  EXPECT_EQ(midiOutOpen(&again, *output, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
}

// A port of the suite's own clients: "Linkora:…", or "Linkora-01:…" as JACK renames the next.
bool IsSuitePortName(const std::string& name) {
  const std::string client = name.substr(0, name.find(':'));
  if (name.find(':') == std::string::npos) return false;
  if (client == "Linkora") return true;
  return client.rfind("Linkora-", 0) == 0 && client.size() > 8 &&
         client.find_first_not_of("0123456789", 8) == std::string::npos;
}

// Offered as devices, the suite's own ports would wire it to itself: what the manager sends out
// of one would come back in through the other, and its thru would send it out again.
TEST_F(Jack, TheSuitesOwnPortsAreNotAmongTheHostsDevices) {
  RtMidiIn probe(RtMidi::UNIX_JACK, "LinkoraProbe");
  auto before = OutputNames();
  probe.openVirtualPort("probe in");
  auto output = OutputThatAppeared(before, ":probe in");
  ASSERT_TRUE(output);
  HMIDIIN in;
  ASSERT_EQ(midiInOpen(&in, *suiteInput_, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Recorder sent;
  {
    OpenOutput out(*output, sent);
    ASSERT_EQ(out.result, MMSYSERR_NOERROR);
    // Both of the suite's ports are on the server now: its input, and the output to the probe.
    RtMidiOut destinations(RtMidi::UNIX_JACK, "LinkoraProbe");
    const auto sources = PortNames(probe), sinks = PortNames(destinations);
    EXPECT_TRUE(std::any_of(sinks.begin(), sinks.end(), IsSuitePortName));
    EXPECT_TRUE(std::any_of(sources.begin(), sources.end(), IsSuitePortName));

    for (UINT id = 0; id < midiOutGetNumDevs(); ++id) {
      MIDIOUTCAPS caps{};
      ASSERT_EQ(midiOutGetDevCaps(id, &caps, sizeof caps), MMSYSERR_NOERROR);
      EXPECT_FALSE(IsSuitePortName(caps.szPname)) << "output " << id << ": " << caps.szPname;
    }
    for (UINT id = 0; id < midiInGetNumDevs(); ++id) {
      MIDIINCAPS caps{};
      ASSERT_EQ(midiInGetDevCaps(id, &caps, sizeof caps), MMSYSERR_NOERROR);
      EXPECT_FALSE(IsSuitePortName(caps.szPname)) << "input " << id << ": " << caps.szPname;
    }
  }
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

}  // namespace
