// The loopback cables: output device n sends straight to whoever listens on input device n.
#include "endpoints.h"

#include <array>
#include <atomic>
#include <list>
#include <mutex>

namespace platform::mm {
namespace {

// Carries bytes from a sink to the receivers listening on the cable with the same index, without a
// thread or buffer of its own: a send runs the receivers on the sender's thread before it returns.
// Opening a source adds its receiver to the cable's list, and destroying the source takes it out.
// Cables and hold flags are shared by the whole process; a hold changes what Held answers, not
// what Deliver does.
class Cable {
 public:
  void Deliver(const BYTE* bytes, std::size_t count) {
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    // The mutex stays held while receivers run, so after Stop returns the removed one is no longer
    // running. A receiver must not send, listen or stop on this same cable, because the mutex is
    // not recursive.
    for (auto& receiver : receivers_) receiver(bytes, count, now);
  }
  std::list<ByteReceiver>::iterator Listen(ByteReceiver receiver) {
    std::lock_guard lock(mutex_);
    return receivers_.insert(receivers_.end(), std::move(receiver));
  }
  void Stop(std::list<ByteReceiver>::iterator listener) {
    std::lock_guard lock(mutex_);
    receivers_.erase(listener);
  }

 private:
  std::mutex mutex_;
  std::list<ByteReceiver> receivers_;
};

std::array<std::atomic<bool>, MIDI_LOOPBACK_DEVICES>& HeldCables() {
  static auto* held = new std::array<std::atomic<bool>, MIDI_LOOPBACK_DEVICES>{};
  return *held;
}

Cable& CableNumber(UINT cable) {
  static auto* cables = new std::array<Cable, MIDI_LOOPBACK_DEVICES>;
  return (*cables)[cable];
}

class LoopbackSink : public MidiSink {
 public:
  explicit LoopbackSink(UINT cable) : cable_(CableNumber(cable)) {}
  bool Send(const BYTE* bytes, std::size_t count) override {
    cable_.Deliver(bytes, count);
    return true;
  }

 private:
  Cable& cable_;
};

class LoopbackSource : public MidiSource {
 public:
  LoopbackSource(UINT cable, ByteReceiver receiver)
      : cable_(CableNumber(cable)), listener_(cable_.Listen(std::move(receiver))) {}
  ~LoopbackSource() override { cable_.Stop(listener_); }

 private:
  Cable& cable_;
  // Stays valid while other listeners come and go, as list iterators do.
  std::list<ByteReceiver>::iterator listener_;
};

}  // namespace

std::unique_ptr<MidiSink> OpenLoopbackSink(UINT cable) {
  return cable < MIDI_LOOPBACK_DEVICES ? std::make_unique<LoopbackSink>(cable) : nullptr;
}

std::unique_ptr<MidiSource> OpenLoopbackSource(UINT cable, ByteReceiver receiver) {
  if (cable >= MIDI_LOOPBACK_DEVICES) return nullptr;
  return std::make_unique<LoopbackSource>(cable, std::move(receiver));
}

bool Held(const DeviceInfo& info) {
  return info.kind == DeviceKind::Loopback && info.loopback < MIDI_LOOPBACK_DEVICES &&
         HeldCables()[info.loopback].load();
}

void HoldLoopback(UINT cable, bool held) {
  if (cable < MIDI_LOOPBACK_DEVICES) HeldCables()[cable].store(held);
}

}  // namespace platform::mm
