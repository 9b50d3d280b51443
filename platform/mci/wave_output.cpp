// The waveaudio devices' JACK client "Linkora" with its ports "wave out L" and "wave out R".
// The task side hands sounds to voices; the process callback mixes the playing voices into the
// ports. The two sides meet only in atomics, so the callback never waits and never allocates.
#include "mci_internal.h"

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::mci {
namespace {

constexpr const char* kClientName = "Linkora";
constexpr const char* kPortNames[2] = {"wave out L", "wave out R"};

struct Voice {
  std::atomic<const Sound*> sound{nullptr};
  std::atomic<std::uint64_t> position{0};
  std::atomic<std::uint64_t> end{0};
  // Bit 0: playing; above it a count of the task's changes, so that the callback's "ran out"
  // never undoes a play the task started meanwhile.
  std::atomic<std::uint64_t> run{0};

  bool Playing() const { return run.load(std::memory_order_acquire) & 1; }
  void SetPlaying(bool playing) {
    const std::uint64_t changes = (run.load() >> 1) + 1;
    run.store(changes << 1 | (playing ? 1 : 0), std::memory_order_release);
  }
};

// A sound taken from its voice, kept until the callback has left the period it may be in.
struct Retired {
  std::shared_ptr<const Sound> sound;
  std::uint64_t cycle;
};

// LINKORA_WAVE_CONNECT=0 leaves the ports unconnected, for the user's patchbay.
bool ConnectWanted() {
  const char* wanted = std::getenv("LINKORA_WAVE_CONNECT");
  return !wanted || std::string(wanted) != "0";
}

}  // namespace

struct WaveOutput::Jack {
  jack_client_t* client = nullptr;
  jack_port_t* ports[2] = {};
  std::array<Voice, kVoices> voices;
  // Counted up on entering and on leaving each period: odd while the callback runs.
  std::atomic<std::uint64_t> cycles{0};
  std::atomic<bool> shutDown{false};
  // Task side only.
  std::array<std::shared_ptr<const Sound>, kVoices> owners;
  std::vector<Retired> retired;

  ~Jack() {
    if (client) jack_client_close(client);  // the callback has stopped when this returns
  }

  static int Process(jack_nframes_t frames, void* self) {
    static_cast<Jack*>(self)->Mix(frames);
    return 0;
  }

  static void ShutDown(void* self) { static_cast<Jack*>(self)->shutDown.store(true); }

  void Mix(jack_nframes_t frames) {
    cycles.fetch_add(1);
    float* out[2];
    for (int c = 0; c < 2; ++c) {
      out[c] = static_cast<float*>(jack_port_get_buffer(ports[c], frames));
      std::memset(out[c], 0, sizeof(float) * frames);
    }
    for (Voice& voice : voices) MixVoice(voice, out, frames);
    cycles.fetch_add(1);
  }

  static void MixVoice(Voice& voice, float* out[2], jack_nframes_t frames) {
    std::uint64_t run = voice.run.load(std::memory_order_acquire);
    if (!(run & 1)) return;
    const Sound* sound = voice.sound.load();
    if (!sound) return;
    std::uint64_t position = voice.position.load(std::memory_order_acquire);
    const std::uint64_t end = std::min(voice.end.load(std::memory_order_acquire), sound->Frames());
    const std::uint64_t count = position < end ? std::min<std::uint64_t>(frames, end - position) : 0;
    const float* samples = sound->samples.data() + position * sound->channels;
    const unsigned right = sound->channels > 1 ? 1 : 0;  // a mono sound plays on both ports
    for (std::uint64_t i = 0; i < count; ++i) {
      out[0][i] += samples[i * sound->channels];
      out[1][i] += samples[i * sound->channels + right];
    }
    // The task may have moved or restarted the voice meanwhile: then what it did stands.
    if (voice.position.compare_exchange_strong(position, position + count) && position + count >= end)
      voice.run.compare_exchange_strong(run, run & ~std::uint64_t(1));
  }

  // Frees what the callback can no longer be using: a sound retired outside a period, or during
  // one that has ended since.
  void Reclaim() {
    const std::uint64_t now = cycles.load();
    std::erase_if(retired, [&](const Retired& r) { return r.cycle % 2 == 0 || now != r.cycle; });
  }

  bool Connect() {
    const char** playback =
        jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    if (!playback) return true;
    bool connected = true;
    for (int c = 0; c < 2 && playback[0]; ++c) {
      const char* target = playback[1] ? playback[c] : playback[0];
      const int result = jack_connect(client, jack_port_name(ports[c]), target);
      connected = connected && (result == 0 || result == EEXIST);
    }
    jack_free(playback);
    return connected;
  }
};

std::unique_ptr<WaveOutput> WaveOutput::Open() {
  auto jack = std::make_unique<Jack>();
  jack_status_t status{};
  jack->client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (!jack->client) return nullptr;
  for (int c = 0; c < 2; ++c) {
    jack->ports[c] = jack_port_register(jack->client, kPortNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!jack->ports[c]) return nullptr;
  }
  jack_set_process_callback(jack->client, &Jack::Process, jack.get());
  jack_on_shutdown(jack->client, &Jack::ShutDown, jack.get());
  if (jack_activate(jack->client) != 0) return nullptr;
  if (ConnectWanted()) jack->Connect();  // unconnected ports still play to whoever connects later
  return std::unique_ptr<WaveOutput>(new WaveOutput(std::move(jack)));
}

WaveOutput::WaveOutput(std::unique_ptr<Jack> jack) : jack_(std::move(jack)) {}
WaveOutput::~WaveOutput() = default;

std::uint32_t WaveOutput::Rate() const { return jack_get_sample_rate(jack_->client); }

bool WaveOutput::Alive() const { return !jack_->shutDown.load(); }

std::optional<int> WaveOutput::AddVoice(std::shared_ptr<const Sound> sound) {
  jack_->Reclaim();
  for (int i = 0; i < kVoices; ++i) {
    if (jack_->owners[i]) continue;
    Voice& voice = jack_->voices[i];
    voice.SetPlaying(false);
    voice.position.store(0);
    voice.end.store(sound->Frames());
    voice.sound.store(sound.get());
    jack_->owners[i] = std::move(sound);
    return i;
  }
  return std::nullopt;
}

void WaveOutput::RemoveVoice(int voice) {
  jack_->voices[voice].SetPlaying(false);
  jack_->voices[voice].sound.store(nullptr);
  jack_->retired.push_back({std::move(jack_->owners[voice]), jack_->cycles.load()});
  jack_->Reclaim();
}

bool WaveOutput::Busy() const {
  return std::any_of(jack_->owners.begin(), jack_->owners.end(), [](const auto& owner) { return owner != nullptr; });
}

void WaveOutput::Play(int voice, std::uint64_t from, std::uint64_t to) {
  Voice& v = jack_->voices[voice];
  v.SetPlaying(false);
  v.end.store(to, std::memory_order_release);
  v.position.store(from, std::memory_order_release);
  v.SetPlaying(from < to);
}

void WaveOutput::Halt(int voice) { jack_->voices[voice].SetPlaying(false); }

void WaveOutput::Seek(int voice, std::uint64_t frame) {
  Halt(voice);
  jack_->voices[voice].position.store(frame);
}

std::uint64_t WaveOutput::Position(int voice) const { return jack_->voices[voice].position.load(); }

bool WaveOutput::Playing(int voice) const { return jack_->voices[voice].Playing(); }

}  // namespace platform::mci
