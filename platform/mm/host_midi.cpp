// The host's MIDI ports through RtMidi: ALSA sequencer ports where the sequencer exists, JACK
// MIDI ports where a JACK server runs. The suite's own ports appear under the client "Linkora",
// and never among the host's devices.
#include "endpoints.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace platform::mm {
namespace {

constexpr const char* kClientName = "Linkora";
constexpr const char* kSuiteInputPort = "MIDI In";
// JACK takes only what fits in one period's port buffer (a kilobyte at 256 frames) and RtMidi
// drops the rest, so bytes go out in small pieces at a bounded rate: 64 KB/s, twenty times the
// MIDI cable's, in bursts of at most 256 bytes.
constexpr std::size_t kJackChunk = 64;
constexpr double kJackBytesPerSecond = 65536;
constexpr auto kJackBurst = std::chrono::microseconds(3900);
constexpr auto kRingFullRetry = std::chrono::milliseconds(1);
constexpr auto kRingFullLimit = std::chrono::seconds(2);
// RtMidi's JACK back end frees its buffers while the server's thread may still be in a period
// that began before the port closed: a closed port is given this long before its client goes.
constexpr auto kLastPeriod = std::chrono::milliseconds(100);

// RtMidi reports trouble through this instead of printing it.
struct ErrorLog {
  std::mutex mutex;
  bool failed = false;
  bool ringFull = false;

  static void Record(RtMidiError::Type type, const std::string& text, void* self) {
    auto* log = static_cast<ErrorLog*>(self);
    std::lock_guard lock(log->mutex);
    if (type == RtMidiError::WARNING && text.find("full") != std::string::npos)
      log->ringFull = true;
    else if (type != RtMidiError::DEBUG_WARNING)
      log->failed = true;
  }
  // What happened since the last look.
  std::pair<bool, bool> Take() {
    std::lock_guard lock(mutex);
    std::pair<bool, bool> seen{failed, ringFull};
    failed = ringFull = false;
    return seen;
  }
};

// LINKORA_MIDI_HOST=0 leaves the host's ports out (tests that must not meet other programs'
// MIDI traffic, nor send any to them).
bool HostPortsWanted() {
  const char* wanted = std::getenv("LINKORA_MIDI_HOST");
  return !wanted || std::string(wanted) != "0";
}

// RtMidi's JACK ports leak their ring buffers when they find no server, so the layer asks JACK
// itself first, with a client that is closed again at once.
bool JackServerRunning() {
  jack_status_t status{};
  jack_client_t* client = jack_client_open("Linkora probe", JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}

std::vector<RtMidi::Api> ServedApis() {
  setenv("JACK_NO_START_SERVER", "1", 0);  // looking for ports must never start a server
  std::vector<RtMidi::Api> compiled, served;
  if (!HostPortsWanted()) return served;
  RtMidi::getCompiledApi(compiled);
  for (auto api : compiled) {
    if (api == RtMidi::LINUX_ALSA && access("/dev/snd/seq", R_OK | W_OK) == 0) served.push_back(api);
    if (api == RtMidi::UNIX_JACK && JackServerRunning()) served.push_back(api);
  }
  return served;
}

const char* ServerName(RtMidi::Api api) { return api == RtMidi::UNIX_JACK ? "JACK" : "ALSA"; }

std::string CapsName(const std::string& name) { return name.substr(0, MAXPNAMELEN - 1); }

template <class Port>
std::unique_ptr<Port> Connect(RtMidi::Api api, ErrorLog& log) {
  try {
    auto port = std::make_unique<Port>(api, kClientName);
    port->setErrorCallback(&ErrorLog::Record, &log);
    return port;
  } catch (const RtMidiError&) {
    return nullptr;  // no sequencer, or the server does not answer
  }
}

// A port of the suite's own clients: "Linkora:MIDI In" and "Linkora:MIDI Out 129:0" on ALSA,
// and on JACK, which makes client names unique, "Linkora-01:MIDI Out" too. Offered as a device,
// such a port would connect the suite to itself: what goes out would come back in.
bool IsSuitePort(const std::string& name) {
  const std::string_view client = std::string_view(name).substr(0, name.find(':'));
  const std::string_view own = kClientName;
  if (client == own) return true;
  if (!client.starts_with(own) || client.size() < own.size() + 2 || client[own.size()] != '-') return false;
  const std::string_view number = client.substr(own.size() + 1);
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The index of the port with that host name, or -1.
int FindPort(RtMidi& port, const std::string& name) {
  unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (port.getPortName(i) == name) return int(i);
  return -1;
}

template <class Port>
std::vector<DeviceInfo> ListPorts(bool withSuiteInput) {
  std::vector<DeviceInfo> devices;
  for (auto api : ServedApis()) {
    ErrorLog log;
    auto port = Connect<Port>(api, log);
    if (!port) continue;
    unsigned count = port->getPortCount();
    if (log.Take().first) continue;  // no server here
    if (withSuiteInput) {
      std::string name = std::string("Linkora In (") + ServerName(api) + ")";
      devices.push_back({DeviceKind::SuiteInput, CapsName(name), int(api), kSuiteInputPort});
    }
    for (unsigned i = 0; i < count; ++i) {
      std::string name = port->getPortName(i);
      if (!name.empty() && !IsSuitePort(name)) devices.push_back({DeviceKind::HostPort, CapsName(name), int(api), name});
    }
  }
  return devices;
}

class HostSink : public MidiSink {
 public:
  HostSink(std::unique_ptr<RtMidiOut> out, std::unique_ptr<ErrorLog> log, RtMidi::Api api)
      : out_(std::move(out)), log_(std::move(log)), jack_(api == RtMidi::UNIX_JACK) {}
  ~HostSink() override {
    out_->closePort();
    if (jack_) std::this_thread::sleep_for(kLastPeriod);
  }

  bool Send(const BYTE* bytes, std::size_t count) override {
    if (broken_) return false;
    return jack_ ? SendInPieces(bytes, count) : SendWholeMessages(bytes, count);
  }

 private:
  // JACK carries any run of bytes as an event; RtMidi's ring between us and JACK's thread is
  // small, so a long run goes in pieces, each waiting while the ring is full.
  bool SendInPieces(const BYTE* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count; at += kJackChunk) {
      std::size_t piece = std::min(kJackChunk, count - at);
      Pace(piece);
      if (!SendOne(bytes + at, piece)) return false;
    }
    return true;
  }

  // Waits while more than a burst is ahead of the rate.
  void Pace(std::size_t bytes) {
    auto now = std::chrono::steady_clock::now();
    due_ = std::max(due_, now) + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(double(bytes) / kJackBytesPerSecond));
    if (due_ - now > kJackBurst) std::this_thread::sleep_until(due_ - kJackBurst);
  }

  bool SendOne(const BYTE* bytes, std::size_t count) {
    auto giveUp = std::chrono::steady_clock::now() + kRingFullLimit;
    for (;;) {
      out_->sendMessage(bytes, count);
      auto [failed, ringFull] = log_->Take();
      if (!failed && !ringFull) return true;
      if (failed || std::chrono::steady_clock::now() > giveUp) {
        broken_ = true;  // the server stopped taking bytes
        return false;
      }
      std::this_thread::sleep_for(kRingFullRetry);
    }
  }

  // The ALSA sequencer takes whole messages: system exclusive is gathered up to its F7.
  bool SendWholeMessages(const BYTE* bytes, std::size_t count) {
    if (sysex_.empty() && bytes[0] != 0xF0) return SendOne(bytes, count);
    sysex_.insert(sysex_.end(), bytes, bytes + count);
    if (sysex_.back() != 0xF7) return true;
    bool sent = SendOne(sysex_.data(), sysex_.size());
    sysex_.clear();
    return sent;
  }

  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<ErrorLog> log_;
  bool jack_;
  bool broken_ = false;
  std::chrono::steady_clock::time_point due_;  // when the bytes sent so far are paid for
  std::vector<BYTE> sysex_;
};

class HostSource : public MidiSource {
 public:
  // The callback is set before the port opens, so that nothing waits in RtMidi's own queue.
  HostSource(std::unique_ptr<RtMidiIn> in, std::unique_ptr<ErrorLog> log, ByteReceiver receiver)
      : in_(std::move(in)), log_(std::move(log)), receiver_(std::move(receiver)) {
    in_->ignoreTypes(false, false, false);
    in_->setCallback(&HostSource::Arrived, this);
  }
  // Closing the client stops the server's thread, which may be inside Arrived right now; only
  // then may the receiver go.
  ~HostSource() override {
    in_->closePort();
    std::this_thread::sleep_for(kLastPeriod);
    in_.reset();
  }

  RtMidiIn& Port() { return *in_; }

 private:
  static void Arrived(double, std::vector<unsigned char>* message, void* self) {
    auto* source = static_cast<HostSource*>(self);
    if (!message->empty())
      source->receiver_(message->data(), message->size(), std::chrono::steady_clock::now());
  }

  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<ErrorLog> log_;
  ByteReceiver receiver_;
};

}  // namespace

std::vector<DeviceInfo> HostOutputs() { return ListPorts<RtMidiOut>(false); }
std::vector<DeviceInfo> HostInputs() { return ListPorts<RtMidiIn>(true); }

std::unique_ptr<MidiSink> OpenHostSink(const DeviceInfo& device) {
  auto api = RtMidi::Api(device.api);
  auto log = std::make_unique<ErrorLog>();
  auto out = Connect<RtMidiOut>(api, *log);
  if (!out) return nullptr;
  int index = FindPort(*out, device.port);
  if (index < 0) return nullptr;
  out->openPort(unsigned(index), "MIDI Out");
  if (log->Take().first || !out->isPortOpen()) return nullptr;
  return std::make_unique<HostSink>(std::move(out), std::move(log), api);
}

std::unique_ptr<MidiSource> OpenHostSource(const DeviceInfo& device, ByteReceiver receiver) {
  auto log = std::make_unique<ErrorLog>();
  auto in = Connect<RtMidiIn>(RtMidi::Api(device.api), *log);
  if (!in) return nullptr;
  int index = device.kind == DeviceKind::SuiteInput ? 0 : FindPort(*in, device.port);
  if (index < 0) return nullptr;
  ErrorLog& errors = *log;
  auto source = std::make_unique<HostSource>(std::move(in), std::move(log), std::move(receiver));
  if (device.kind == DeviceKind::SuiteInput)
    source->Port().openVirtualPort(kSuiteInputPort);
  else
    source->Port().openPort(unsigned(index), kSuiteInputPort);
  if (errors.Take().first) return nullptr;
  return source;
}

}  // namespace platform::mm
