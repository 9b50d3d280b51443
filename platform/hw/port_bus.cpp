/*
 * Routes each port access to the device whose range covers the port, using a map from a range's
 * base to its length and device. Attach refuses overlaps, so a lookup has to test only the nearest
 * base at or below the port. The C-style functions at the end use the same single bus, and their
 * word forms hold its lock across both byte accesses.
 */
#include "port_bus.h"

#include "pic.h"
#include "pit.h"

#include <stdexcept>

namespace platform::hw {

PortBus& PortBus::Get() {
  static PortBus* bus = [] {
    auto* created = new PortBus;  // models of the machine itself live until exit
    // The new bus is passed in because calling Get() here would re-enter the initialiser of the
    // static it is still building.
    AttachInterruptControllers(*created);
    AttachSystemTimer(*created);
    return created;
  }();
  return *bus;
}

void PortBus::Attach(WORD base, WORD count, PortDevice& device) {
  std::lock_guard lock(mutex_);
  // Widened so that a range ending at the top port gives 0x10000 instead of wrapping to 0.
  unsigned end = unsigned(base) + count;
  if (count == 0 || end > 0x10000) throw std::invalid_argument("port range outside the bus");
  auto next = ranges_.lower_bound(base);
  if (next != ranges_.end() && next->first < end)
    throw std::invalid_argument("port range already attached");
  if (next != ranges_.begin()) {
    // Only the nearest lower range can reach into this one: base 330h with count 2 ends before
    // 332h, so a new base of 331h is refused.
    auto previous = std::prev(next);
    if (unsigned(previous->first) + previous->second.count > base)
      throw std::invalid_argument("port range already attached");
  }
  ranges_[base] = Range{count, &device};
}

void PortBus::Detach(WORD base) {
  std::lock_guard lock(mutex_);
  ranges_.erase(base);
}

const std::pair<const WORD, PortBus::Range>* PortBus::Find(WORD port) const {
  auto it = ranges_.upper_bound(port);
  if (it == ranges_.begin()) return nullptr;
  --it;
  return unsigned(port) < unsigned(it->first) + it->second.count ? &*it : nullptr;
}

BYTE PortBus::Read(WORD port) {
  std::lock_guard lock(mutex_);
  auto* range = Find(port);
  return range ? range->second.device->Read(port - range->first) : 0xFF;
}

void PortBus::Write(WORD port, BYTE value) {
  std::lock_guard lock(mutex_);
  if (auto* range = Find(port)) range->second.device->Write(port - range->first, value);
}

PortAttachment::PortAttachment(WORD base, WORD count, PortDevice& device) : base_(base) {
  PortBus::Get().Attach(base, count, device);
}

PortAttachment::~PortAttachment() { PortBus::Get().Detach(base_); }

}  // namespace platform::hw

using platform::hw::PortBus;

int inp(WORD port) { return PortBus::Get().Read(port); }

WORD inpw(WORD port) {
  // The mutex is recursive, so the two Read calls can take it again while no other thread gets in
  // between the bytes.
  std::lock_guard lock(PortBus::Get().Lock());
  BYTE low = PortBus::Get().Read(port);
  return MAKEWORD(low, PortBus::Get().Read(static_cast<WORD>(port + 1)));
}

int outp(WORD port, int value) {
  PortBus::Get().Write(port, static_cast<BYTE>(value));
  return value;
}

WORD outpw(WORD port, WORD value) {
  std::lock_guard lock(PortBus::Get().Lock());
  PortBus::Get().Write(port, LOBYTE(value));
  PortBus::Get().Write(static_cast<WORD>(port + 1), HIBYTE(value));
  return value;
}
