// The 8253 timer: channel 0 drives IRQ 0, channel 2 with port 61h gates the speaker.
#pragma once

#include "interrupt_thread.h"
#include "port_bus.h"

#include <array>
#include <optional>

namespace platform::hw {

constexpr double kPitInputHz = 1193182.0;

// The interval between two interrupts of a channel loaded with divisor (0 meaning 65536).
irq::Clock::duration PitPeriod(WORD divisor);

class SystemTimer : public PortDevice {
 public:
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  std::optional<WORD> SpeakerDivisor() const { return channels_[2].divisor; }

 private:
  struct Channel {
    BYTE access = 3;         // 1 low byte, 2 high byte, 3 low then high
    bool highNext = false;   // of a low-then-high pair
    BYTE low = 0;
    std::optional<WORD> divisor;  // none until a count is loaded after a control word
  };
  void WriteControl(BYTE value);
  void WriteCount(int channel, BYTE value);
  void CountLoaded(int channel);
  void RestartChannel0();

  std::array<Channel, 3> channels_;
  irq::TimerSchedule::Id channel0Timer_ = 0;
};

void AttachSystemTimer(PortBus& bus);

}  // namespace platform::hw
