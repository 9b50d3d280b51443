// The MCI tests' own JACK client: two audio inputs that count the frames with sound on them,
// connected to the suite's "wave out" ports; and whether the run demands a JACK server.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace platform::test {

inline bool JackRequired() {
  const char* required = std::getenv("LINKORA_REQUIRE_JACK");
  return required && std::string(required) == "1";
}

class Listener {
 public:
  Listener() {
    jack_status_t status{};
    client_ = jack_client_open("mci listener", JackNoStartServer, &status);
    if (!client_) return;
    for (int c = 0; c < 2; ++c)
      ports_[c] = jack_port_register(client_, c ? "in R" : "in L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &Listener::Process, this);
    jack_activate(client_);
  }
  ~Listener() {
    if (client_) jack_client_close(client_);
  }
  bool Running() const { return client_ != nullptr; }

  std::set<std::string> WavePorts(const char* side) const {
    std::set<std::string> names;
    const std::string pattern = std::string(":wave out ") + side + "$";
    if (const char** ports = jack_get_ports(client_, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
      for (const char** port = ports; *port; ++port) names.insert(*port);
      jack_free(ports);
    }
    return names;
  }

  // Connects the wave port that is not among those there before.
  bool ConnectNew(const std::set<std::string>& before, const char* side, int input) {
    for (const auto& name : WavePorts(side))
      if (!before.count(name)) return jack_connect(client_, name.c_str(), jack_port_name(ports_[input])) == 0;
    return false;
  }

  void Reset() {
    for (auto& count : heard_) count = 0;
  }
  long Heard(int c) const { return heard_[c]; }
  float Last(int c) const { return last_[c]; }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* listener = static_cast<Listener*>(self);
    for (int c = 0; c < 2; ++c) {
      const auto* samples = static_cast<const float*>(jack_port_get_buffer(listener->ports_[c], frames));
      for (jack_nframes_t i = 0; i < frames; ++i)
        if (std::fabs(samples[i]) > 1e-3f) {
          ++listener->heard_[c];
          listener->last_[c] = samples[i];
        }
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  std::atomic<long> heard_[2] = {0, 0};
  std::atomic<float> last_[2] = {0, 0};
};

}  // namespace platform::test
