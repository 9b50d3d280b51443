// The two 8259 interrupt controllers, cascaded on IRQ 2, and the interrupt vectors.
#pragma once

#include "port_bus.h"

#include <array>
#include <optional>

namespace platform::hw {

class InterruptControllers {
 public:
  static InterruptControllers& Get();

  void Raise(int line);
  // The vector of the highest-priority request that may be delivered now, marked in service.
  std::optional<unsigned> Acknowledge();

  BYTE ReadPort(int chip, WORD offset);
  void WritePort(int chip, WORD offset, BYTE value);

 private:
  struct Chip {
    BYTE mask;
    BYTE requested = 0;
    BYTE inService = 0;
  };
  InterruptControllers();
  std::optional<int> Deliverable(const Chip& chip, BYTE extraRequests) const;
  static void EndOfInterrupt(Chip& chip, BYTE command);

  std::mutex mutex_;
  std::array<Chip, 2> chips_{Chip{0xFA}, Chip{0xFF}};  // timer and cascade open at start
};

void AttachInterruptControllers(PortBus& bus);

}  // namespace platform::hw
