/*
 * Turns interrupt requests into handler calls on the interrupt thread. Raise records a request and
 * wakes that thread, which asks Acknowledge for a vector and calls the handler stored for it. The
 * line then stays in service, holding back itself and lower priorities on its chip, until an
 * end-of-interrupt command comes in through WritePort. The mutex guards the chip state only and is
 * released before a handler runs, so handlers can use the ports themselves.
 */
#include "pic.h"

#include "interrupt_thread.h"

#include <atomic>
#include <utility>

namespace platform::hw {
namespace {

constexpr int kCascadeLine = 2;
constexpr unsigned kMasterBase = 0x08;
constexpr unsigned kSlaveBase = 0x70;
constexpr BYTE kNonSpecificEoi = 0x20;
constexpr BYTE kSpecificEoi = 0x60;

class ChipPorts : public PortDevice {
 public:
  explicit ChipPorts(int chip) : chip_(chip) {}
  BYTE Read(WORD offset) override { return InterruptControllers::Get().ReadPort(chip_, offset); }
  void Write(WORD offset, BYTE value) override {
    InterruptControllers::Get().WritePort(chip_, offset, value);
  }

 private:
  int chip_;
};

std::array<std::atomic<INTERRUPTPROC>, 256>& Vectors();

// What a line's vector holds until a driver sets it: the interrupt is simply ended.
template <int Line>
void EndInterruptOnly() {
  // A line of the second chip is in service on both chips, so both need the command.
  if (Line >= 8) outp(0xA0, kNonSpecificEoi);
  outp(0x20, kNonSpecificEoi);
}

// Each line gets its own instance of the template, because a handler is a plain function without
// arguments and could not tell which line called it.
template <int... Lines>
void InstallDefaultHandlers(std::array<std::atomic<INTERRUPTPROC>, 256>& vectors,
                            std::integer_sequence<int, Lines...>) {
  ((vectors[Lines < 8 ? kMasterBase + Lines : kSlaveBase + Lines - 8] = &EndInterruptOnly<Lines>),
   ...);
}

std::array<std::atomic<INTERRUPTPROC>, 256>& Vectors() {
  // The table is filled before anyone can see it and is never destroyed, so the interrupt thread
  // can still read it during exit.
  static auto* vectors = [] {
    auto* table = new std::array<std::atomic<INTERRUPTPROC>, 256>{};
    InstallDefaultHandlers(*table, std::make_integer_sequence<int, 16>{});
    return table;
  }();
  return *vectors;
}

}  // namespace

InterruptControllers& InterruptControllers::Get() {
  static InterruptControllers* controllers = new InterruptControllers;
  return *controllers;
}

InterruptControllers::InterruptControllers() {
  irq::InterruptThread::Get().SetInterruptSource(
      [](unsigned& vector) {
        auto acknowledged = Get().Acknowledge();
        if (acknowledged) vector = *acknowledged;
        return acknowledged.has_value();
      },
      [](unsigned vector) {
        if (INTERRUPTPROC handler = Vectors()[vector].load()) handler();
      });
}

void InterruptControllers::Raise(int line) {
  if (line < 0 || line > 15) return;
  {
    std::lock_guard lock(mutex_);
    // A request is a single bit, so raising a line again before it is delivered still gives one
    // interrupt.
    chips_[line / 8].requested |= BYTE(1 << (line % 8));
  }
  irq::InterruptThread::Get().InterruptRequested();
}

// Fully nested priority: line 0 highest; a line waits while it or a higher one is in service.
std::optional<int> InterruptControllers::Deliverable(const Chip& chip, BYTE extraRequests) const {
  // The extra requests let the second chip's output count as a request on the cascade line without
  // being stored in the first chip.
  BYTE pending = BYTE((chip.requested | extraRequests) & ~chip.mask);
  for (int line = 0; line < 8; ++line) {
    BYTE bit = BYTE(1 << line);
    if (chip.inService & bit) return std::nullopt;
    if (pending & bit) return line;
  }
  return std::nullopt;
}

std::optional<unsigned> InterruptControllers::Acknowledge() {
  std::lock_guard lock(mutex_);
  Chip& master = chips_[0];
  Chip& slave = chips_[1];
  auto slaveLine = Deliverable(slave, 0);
  auto masterLine = Deliverable(master, slaveLine ? BYTE(1 << kCascadeLine) : 0);
  if (!masterLine) return std::nullopt;
  master.inService |= BYTE(1 << *masterLine);
  // The request is cleared on delivery, not at the end of the interrupt, so a line raised again
  // while its handler runs is kept for later.
  master.requested &= BYTE(~(1 << *masterLine));
  if (*masterLine != kCascadeLine) return kMasterBase + *masterLine;
  slave.inService |= BYTE(1 << *slaveLine);
  slave.requested &= BYTE(~(1 << *slaveLine));
  return kSlaveBase + *slaveLine;
}

void InterruptControllers::EndOfInterrupt(Chip& chip, BYTE command) {
  if (command == kNonSpecificEoi) {
    // The lowest line in service is the most recently started one, since only a higher priority
    // can interrupt a running one.
    for (int line = 0; line < 8; ++line)
      if (chip.inService & (1 << line)) {
        chip.inService &= BYTE(~(1 << line));
        return;
      }
  } else if ((command & 0xF8) == kSpecificEoi) {
    chip.inService &= BYTE(~(1 << (command & 7)));
  }
}

BYTE InterruptControllers::ReadPort(int chip, WORD offset) {
  std::lock_guard lock(mutex_);
  // Offset 1 gives the mask and the other port the pending requests, masked ones included.
  return offset == 1 ? chips_[chip].mask : chips_[chip].requested;
}

void InterruptControllers::WritePort(int chip, WORD offset, BYTE value) {
  {
    std::lock_guard lock(mutex_);
    if (offset == 1)
      chips_[chip].mask = value;
    else
      EndOfInterrupt(chips_[chip], value);
  }
  // An unmasked line or an ended interrupt may let a held request through.
  irq::InterruptThread::Get().InterruptRequested();
}

void AttachInterruptControllers(PortBus& bus) {
  bus.Attach(0x20, 2, *new ChipPorts(0));  // part of the machine: never detached
  bus.Attach(0xA0, 2, *new ChipPorts(1));
}

void RaiseIrq(int line) { InterruptControllers::Get().Raise(line); }

}  // namespace platform::hw

INTERRUPTPROC _dos_getvect(unsigned vector) {
  return vector < 256 ? platform::hw::Vectors()[vector].load() : nullptr;
}

void _dos_setvect(unsigned vector, INTERRUPTPROC handler) {
  if (vector < 256) platform::hw::Vectors()[vector] = handler;
}
