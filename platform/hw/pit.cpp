#include "pit.h"

#include <cmath>
#include <mutex>

namespace platform::hw {
namespace {

constexpr WORD kSpeakerGateBits = 0x03;  // port 61h: timer 2 gate, speaker data

// The speaker sounds while channel 2 has a count and both gate bits of port 61h are set.
class Speaker {
 public:
  static Speaker& Get() {
    static Speaker* speaker = new Speaker;
    return *speaker;
  }

  void Update(bool gateOpen, std::optional<WORD> divisor) {
    std::lock_guard lock(mutex_);
    std::optional<WORD> sounding = gateOpen ? divisor : std::nullopt;
    if (sounding == sounding_) return;
    auto now = std::chrono::steady_clock::now();
    if (sounding_) {
      tones_.back().length = now - tones_.back().start;
      if (bell_) bell_(false, 0);
    }
    sounding_ = sounding;
    if (sounding_) {
      Begin(now);
      if (bell_) bell_(true, tones_.back().hertz);
    }
  }

  std::vector<SpeakerTone> Tones() {
    std::lock_guard lock(mutex_);
    return tones_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    tones_.clear();
    if (sounding_) Begin(std::chrono::steady_clock::now());  // the one still sounding stays
  }
  void SetBell(std::function<void(bool, double)> bell) {
    std::lock_guard lock(mutex_);
    bell_ = std::move(bell);
  }

 private:
  void Begin(std::chrono::steady_clock::time_point now) {
    tones_.push_back(SpeakerTone{*sounding_, kPitInputHz / (*sounding_ ? *sounding_ : 65536), now, {}});
  }

  std::mutex mutex_;
  std::optional<WORD> sounding_;
  std::vector<SpeakerTone> tones_;
  std::function<void(bool, double)> bell_;
};

}  // namespace

// Port 61h: only the two speaker bits are modelled; reads give back what was written.
class SpeakerGate : public PortDevice {
 public:
  explicit SpeakerGate(SystemTimer& timer) : timer_(timer) {}
  BYTE Read(WORD) override { return value_; }
  void Write(WORD, BYTE value) override {
    value_ = value;
    Refresh();
  }
  void Refresh() {
    Speaker::Get().Update((value_ & kSpeakerGateBits) == kSpeakerGateBits,
                          timer_.SpeakerDivisor());
  }

 private:
  SystemTimer& timer_;
  BYTE value_ = 0;
};

namespace {
SpeakerGate* gSpeakerGate = nullptr;  // set once when the machine is built
}

irq::Clock::duration PitPeriod(WORD divisor) {
  double counts = divisor ? divisor : 65536;
  return std::chrono::duration_cast<irq::Clock::duration>(
      std::chrono::duration<double>(counts / kPitInputHz));
}

BYTE SystemTimer::Read(WORD) { return 0xFF; }  // counter read-back is not used

void SystemTimer::Write(WORD offset, BYTE value) {
  if (offset == 3)
    WriteControl(value);
  else
    WriteCount(offset, value);
}

// A control word selects a channel's access and mode and stops it until a new count arrives.
void SystemTimer::WriteControl(BYTE value) {
  int channel = value >> 6;
  BYTE access = (value >> 4) & 3;
  if (channel == 3 || access == 0) return;  // read-back and latch commands
  channels_[channel] = Channel{access, false, 0, std::nullopt};
  if (channel == 0) RestartChannel0();
  if (channel == 2) gSpeakerGate->Refresh();
}

void SystemTimer::WriteCount(int channel, BYTE value) {
  Channel& c = channels_[channel];
  if (c.access == 3 && !c.highNext) {
    c.low = value;
    c.highNext = true;
    return;
  }
  if (c.access == 3) {
    c.divisor = MAKEWORD(c.low, value);
    c.highNext = false;
  } else {
    c.divisor = c.access == 1 ? WORD(value) : WORD(value << 8);
  }
  CountLoaded(channel);
}

void SystemTimer::CountLoaded(int channel) {
  if (channel == 0) RestartChannel0();
  if (channel == 2) gSpeakerGate->Refresh();
}

void SystemTimer::RestartChannel0() {
  auto& thread = irq::InterruptThread::Get();
  if (channel0Timer_) thread.RemoveTimer(channel0Timer_);
  channel0Timer_ = 0;
  if (!channels_[0].divisor) return;
  auto period = PitPeriod(*channels_[0].divisor);
  channel0Timer_ = thread.AddTimer(irq::Clock::now() + period, period, [] { RaiseIrq(0); });
}

void AttachSystemTimer(PortBus& bus) {
  auto* timer = new SystemTimer;  // part of the machine: never detached
  gSpeakerGate = new SpeakerGate(*timer);
  bus.Attach(0x40, 4, *timer);
  bus.Attach(0x61, 1, *gSpeakerGate);
}

std::vector<SpeakerTone> SpeakerTones() { return Speaker::Get().Tones(); }
void ClearSpeakerTones() { Speaker::Get().Clear(); }
void SetSpeakerBell(std::function<void(bool on, double hertz)> bell) {
  Speaker::Get().SetBell(std::move(bell));
}

}  // namespace platform::hw
