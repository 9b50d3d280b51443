// What every hardware port driver shares: the 100-ms ready wait, the interrupt line (hooking,
// masking, end of interrupt), and the receive ring of one input with its hand-over to the
// manager's callback.
#pragma once

#include <portdrv.h>
#include <win16/hardware.h>

#include <atomic>
#include <span>
#include <vector>

// Entry points are the only symbols a driver module exports.
#define LKEXPORT extern "C" __attribute__((visibility("default")))

// The library exit does what RemoveMIDIPort does.
#define LK_DRIVER_EXIT()   \
  LKEXPORT int WEP(int) {  \
    REMOVEMIDIPORT();      \
    return 1;              \
  }

namespace portkit {

constexpr DWORD dwReadyTimeout = 100;  // milliseconds

// Polls ready() until it holds or more than 100 ms have passed on the system driver's counter
// (unsigned difference, so a wrap of the counter does not matter).
template <class Ready>
bool WaitReady(Ready ready) {
  const DWORD dwStart = GetSystemMsecCount();
  for (;;) {
    if (ready()) return true;
    if (DWORD(GetSystemMsecCount() - dwStart) > dwReadyTimeout) return ready();
  }
}

// One hardware interrupt line of the two 8259 controllers.
class IRQLINE {
 public:
  // The bus's IRQ 2 arrives on the second controller's line 9; lines 0, 1 and 8 belong to the
  // system, so only 3..7 and 9..15 (and 2) are accepted.
  bool Select(int nIrq);
  int Line() const { return nLine; }

  // With interrupts disabled by the caller or not: each takes the guard itself.
  void Hook(INTERRUPTPROC lpfnHandler);
  void Unhook();
  bool Hooked() const { return bHooked; }
  void Mask() const;
  void Unmask() const;

  void EndOfInterrupt() const;

 private:
  WORD MaskPort() const { return nLine >= 8 ? 0xA1 : 0x21; }
  BYTE MaskBit() const { return BYTE(1u << (nLine & 7)); }
  unsigned Vector() const { return nLine >= 8 ? unsigned(nLine) + 0x68 : unsigned(nLine) + 8; }

  int nLine = 0;
  INTERRUPTPROC lpfnSaved = nullptr;
  bool bHooked = false;
};

// The end of interrupt of one activation of a handler, signalled once: before the first
// hand-over, so that the line may interrupt again while the manager takes the bytes, or else on
// leaving. A second one would end whatever other interrupt is still in service.
class INTERRUPTEND {
 public:
  explicit INTERRUPTEND(const IRQLINE& stLine) : stEndLine(stLine) {}
  ~INTERRUPTEND() { Signal(); }
  INTERRUPTEND(const INTERRUPTEND&) = delete;
  INTERRUPTEND& operator=(const INTERRUPTEND&) = delete;
  void Signal();

 private:
  const IRQLINE& stEndLine;
  bool bSignalled = false;
};

// One driver input: its gate, the global number the manager gave it, and its receive ring.
// The interrupt handler writes the head; only the activation that set the hand-over flag
// advances the tail.
class DRIVERINPUT {
 public:
  explicit DRIVERINPUT(WORD wRingSize) : abRing(wRingSize) {}

  void ClearRing();
  void SetGlobal(INT16 nNumber) { nGlobal = nNumber; }
  INT16 Global() const { return nGlobal; }
  void SetActive(bool bOn) { bActive.store(bOn); }
  bool Active() const { return bActive.load(); }

  // A received byte: dropped while the gate is closed; else stored, and unless an outer
  // activation is handing over, the ring goes to the callback once stEnd was signalled.
  void Receive(BYTE bByte, INCALLBACKPROC lpfnCallback, INTERRUPTEND& stEnd);

 private:
  std::vector<BYTE> abRing;
  std::atomic<WORD> wHead{0};
  std::atomic<WORD> wTail{0};
  std::atomic<bool> bHandOver{false};
  std::atomic<bool> bActive{false};
  INT16 nGlobal = 0;
};

// SetInCallBack and ActivateIn of a driver with one input, whose number both ignore.
#define LK_SINGLE_INPUT_EXPORTS(input, callback)                                       \
  LKEXPORT INT16 SETINCALLBACK(INCALLBACKPROC lpfn, INT16 nGlobal, INT16) {            \
    return portkit::RecordInput(std::span(&input, 1), callback, lpfn, nGlobal, 0);     \
  }                                                                                    \
  LKEXPORT INT16 ACTIVATEIN(INT16, INT16 bOn) {                                        \
    input.SetActive(bOn != 0);                                                         \
    return bOn != 0;                                                                   \
  }

// SetInCallBack of a driver with several inputs: keeps the callback and records the global
// number of the driver input (one outside the table is ignored).
INT16 RecordInput(std::span<DRIVERINPUT> astInputs, INCALLBACKPROC& lpfnStored,
                  INCALLBACKPROC lpfnCallback, INT16 nGlobal, INT16 nDriverInput);
// ActivateIn of a driver with several inputs: the first input with that global number.
INT16 ActivateByGlobal(std::span<DRIVERINPUT> astInputs, INT16 nGlobal, INT16 bOn);

// Writes the part of the record every driver fills first: name, default counts, flags clear.
void WriteRecord(DRIVERRECORD* lpRecord, const char* szName, INT16 nIn, INT16 nOut);

}  // namespace portkit
