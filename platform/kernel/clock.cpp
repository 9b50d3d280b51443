/*
 * Serves millisecond ticks from the host's monotonic clock.
 */
#include <win16/kernel.h>

#include <chrono>

DWORD GetTickCount() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Wraps past 4294967295 ms, about 49.7 days.
  return static_cast<DWORD>(ms);
}
