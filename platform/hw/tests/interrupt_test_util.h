// Helpers for tests that raise interrupts: wait for the interrupt thread to catch up.
#pragma once

#include "interrupt_thread.h"

#include <chrono>
#include <functional>
#include <thread>

namespace platform::test {

// Every request raised before this call has been dispatched (or found undeliverable) when it
// returns: the interrupt thread serves interrupts before posted work.
inline void SettleInterrupts() { irq::InterruptThread::Get().RunAndWait([] {}); }

// Polls for a condition that needs real time to pass; generous, as the machine may be loaded.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace platform::test
