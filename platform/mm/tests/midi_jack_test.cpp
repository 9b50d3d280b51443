// MIDI through a real JACK server (its dummy back end in CI): tools/dev test starts one and sets
// LINKORA_REQUIRE_JACK=1; without a server these tests skip.
#include <win16/mmsystem.h>

#include "midi_test_util.h"

#include <RtMidi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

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

// Sends a note, a controller, 64 KB of system exclusive in four buffers and a note-off out of a
// JACK output device into the suite's JACK input device; says what went wrong, if anything.
std::string TransferThroughJack(UINT suiteInput) {
  Recorder got, sent;
  HMIDIIN in;
  got.handBack = true;
  auto before = OutputNames();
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
  auto output = OutputThatAppeared(before, ":MIDI In");
  if (!output) failure = "the suite's JACK input port is not among the outputs";
  auto sysex = SysexMessage(65536);
  if (output) {
    OpenOutput out(*output, sent);
    if (out.result) {
      failure = "the JACK output does not open";
    } else {
      midiOutShortMsg(out.out, 0x403C90);
      midiOutShortMsg(out.out, 0x6407B0);
      SendLong(out.out, sent, sysex, 16384);
      midiOutShortMsg(out.out, 0x003C80);
      if (!got.WaitFor([](Recorder& r) { return r.shorts.size() >= 3; }, std::chrono::seconds(5)))
        failure = "short messages lost";
      {
        std::lock_guard lock(got.mutex);
        // The order between short and long data must hold as well.
        std::vector<UINT> kinds;
        for (UINT m : got.messages)
          if (kinds.empty() || kinds.back() != m) kinds.push_back(m);
        if (failure.empty() && got.shorts != std::vector<DWORD>{0x403C90, 0x6407B0, 0x003C80})
        {
          failure = "short messages differ:";
          for (DWORD m : got.shorts) failure += " " + std::to_string(m);
        }
        if (failure.empty() && got.sysex != sysex)
          failure = "system exclusive differs: " + std::to_string(got.sysex.size()) + " bytes came";
        if (failure.empty() && kinds != std::vector<UINT>{MIM_OPEN, MIM_DATA, MIM_LONGDATA, MIM_DATA})
          failure = "short and long data came out of order";
      }
    }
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

}  // namespace
