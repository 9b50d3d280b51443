// The BIOS data area's serial-port table and the system driver's millisecond counter.
#include <win16/hardware.h>

#include <atomic>
#include <chrono>

namespace {

WORD gSerialTable[4] = {};  // COM1..COM4 at 0040:0000; no serial port until a model sets one
std::atomic<DWORD> gMsecOffset{0};

DWORD MonotonicMsec() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

WORD* BiosSerialTable() { return gSerialTable; }

DWORD GetSystemMsecCount() { return MonotonicMsec() + gMsecOffset.load(); }

void platform::hw::SetSystemMsecCount(DWORD now) { gMsecOffset = now - MonotonicMsec(); }
