// A card model's MIDI connectors, wired to the layer's MIDI devices. Bytes leaving the card go
// through a thread of their own, so that a model writing under the bus lock never waits for a
// port (and never meets a loopback delivering back into the bus).
#include <win16/hardware.h>

#include "../hw/port_bus.h"
#include "endpoints.h"
#include "midi_parser.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace platform::hw {

using mm::DeviceInfo;
using mm::MidiStreamParser;

struct MidiJack::Wiring {
  std::unique_ptr<mm::MidiSink> sink;
  std::unique_ptr<mm::MidiSource> source;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<BYTE> outgoing;
  bool stop = false;
  std::thread sender;

  ~Wiring() {
    source.reset();
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (sender.joinable()) sender.join();
  }

  // Hosts take whole messages: the card's raw stream is cut into them here.
  void Send() {
    std::vector<BYTE> sysex;
    MidiStreamParser parser({
        [&](DWORD message) {
          BYTE bytes[3] = {BYTE(message), BYTE(message >> 8), BYTE(message >> 16)};
          sink->Send(bytes, std::size_t(mm::ShortMessageLength(bytes[0])));
        },
        [&](BYTE byte) { sysex.push_back(byte); },
        [&] {
          if (!sysex.empty()) sink->Send(sysex.data(), sysex.size());
          sysex.clear();
        },
    });
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || !outgoing.empty(); });
      if (stop) return;
      std::deque<BYTE> bytes;
      bytes.swap(outgoing);
      lock.unlock();
      for (BYTE byte : bytes) parser.Feed(byte);
      if (sysex.size() >= 512) {  // a long message goes on in pieces
        sink->Send(sysex.data(), sysex.size());
        sysex.clear();
      }
      lock.lock();
    }
  }
};

namespace {

DeviceInfo FindDevice(bool output, UINT device) {
  DeviceInfo info;
  if (!(output ? mm::FindOutput(device, info) : mm::FindInput(device, info)))
    throw std::runtime_error("no MIDI device " + std::to_string(device));
  return info;
}

}  // namespace

MidiJack::MidiJack(UINT outDevice, UINT inDevice, std::function<void(BYTE)> received)
    : wiring_(std::make_unique<Wiring>()) {
  if (outDevice != NoDevice) {
    wiring_->sink = mm::OpenSink(FindDevice(true, outDevice));
    if (!wiring_->sink) throw std::runtime_error("MIDI output device cannot be opened");
    wiring_->sender = std::thread([w = wiring_.get()] { w->Send(); });
  }
  if (inDevice != NoDevice) {
    wiring_->source = mm::OpenSource(
        FindDevice(false, inDevice),
        [received](const BYTE* bytes, std::size_t count, std::chrono::steady_clock::time_point) {
          std::lock_guard bus(PortBus::Get().Lock());
          for (std::size_t i = 0; i < count; ++i) received(bytes[i]);
        });
    if (!wiring_->source) throw std::runtime_error("MIDI input device cannot be opened");
  }
}

MidiJack::~MidiJack() = default;

void MidiJack::Send(BYTE byte) {
  if (!wiring_->sink) return;
  {
    std::lock_guard lock(wiring_->mutex);
    wiring_->outgoing.push_back(byte);
  }
  wiring_->wake.notify_one();
}

}  // namespace platform::hw
