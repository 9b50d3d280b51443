// The PC hardware the card drivers and the manager's system-timer mode program directly,
// emulated: the I/O port bus, the two 8259 interrupt controllers, the interrupt vectors and the
// interrupt flag, the 8253 timer and the speaker gate, the BIOS serial-port table and the system
// driver's millisecond counter.
//
// Interrupt time: a handler set on a vector runs on the layer's interrupt thread, one interrupt
// at a time, with the multimedia timer and MIDI callbacks; it never waits for a task and never
// holds the task lock. The interrupt flag is the layer's interrupt guard: while a thread has
// interrupts disabled, no interrupt-time code runs anywhere.
#pragma once

#include <win16/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// ---- I/O ports -------------------------------------------------------------------------------
// A read of an address no device answers gives 0xFF (0xFFFF for a word).
int inp(WORD port);
WORD inpw(WORD port);
int outp(WORD port, int value);  // returns the value written
WORD outpw(WORD port, WORD value);

// ---- The interrupt flag ----------------------------------------------------------------------
// On a task's thread: _disable waits for a running interrupt to end and holds off every other
// until _enable. Disabling twice needs one _enable, as on the processor. Inside interrupt-time
// code both do nothing: interrupts never nest here.
void _disable();
void _enable();

// ---- Interrupt vectors (the DOS get-vector and set-vector services) --------------------------
// The hardware lines use vectors 08h..0Fh (IRQ 0..7) and 70h..77h (IRQ 8..15). Until a driver
// sets one, each holds the layer's own handler, which ends the interrupt; the saved handler may
// be called from the driver's own to chain to it.
using INTERRUPTPROC = void (*)();
INTERRUPTPROC _dos_getvect(unsigned vector);
void _dos_setvect(unsigned vector, INTERRUPTPROC handler);

// ---- BIOS data area --------------------------------------------------------------------------
// The serial-port table at 0040:0000: the base addresses of COM1..COM4, 0 for a missing port.
WORD* BiosSerialTable();

// ---- The system driver -----------------------------------------------------------------------
// Milliseconds on the monotonic clock, wrapping as a 32-bit value.
DWORD GetSystemMsecCount();

// ---- For device models, display back ends and tests ------------------------------------------
namespace platform::hw {

// Disables interrupts for a scope and restores the state it found.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  bool wasDisabled_;
};
bool InterruptsDisabledHere();  // this thread holds the interrupt guard, or runs at interrupt time

// A device model on the port bus. Every call into a model (Read, Write, a MidiJack's received
// byte) is made under the bus's one lock, so a model needs no lock of its own.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual BYTE Read(WORD offset) = 0;  // offset from the base of the attached range
  virtual void Write(WORD offset, BYTE value) = 0;
};

// Answers the ports base..base+count-1 while it lives. Throws std::invalid_argument when the
// range overlaps one already attached.
class PortAttachment {
 public:
  PortAttachment(WORD base, WORD count, PortDevice& device);
  ~PortAttachment();
  PortAttachment(const PortAttachment&) = delete;
  PortAttachment& operator=(const PortAttachment&) = delete;

 private:
  WORD base_;
};

// A device raises its interrupt line (0..15, 2 meaning the cascade: use 9). The request is held
// until the line is unmasked and nothing of equal or higher priority is in service; then the
// handler on the line's vector runs on the interrupt thread. A raise while the line is in
// service is delivered after its end of interrupt. Safe from any thread.
void RaiseIrq(int line);

// A card's MIDI connectors: its MIDI Out wired to output device outDevice, its MIDI In fed by
// input device inDevice (numbers as midiOutOpen and midiInOpen take them; NoDevice for a
// connector left unplugged). received runs under the bus lock for every byte that arrives, in
// order. Throws std::runtime_error when a device cannot be opened.
class MidiJack {
 public:
  static constexpr UINT NoDevice = 0xFFFE;
  MidiJack(UINT outDevice, UINT inDevice, std::function<void(BYTE)> received);
  ~MidiJack();
  MidiJack(const MidiJack&) = delete;
  MidiJack& operator=(const MidiJack&) = delete;
  void Send(BYTE byte);  // a byte leaving the card's MIDI Out; never blocks

 private:
  struct Wiring;
  std::unique_ptr<Wiring> wiring_;
};

// The speaker: channel 2 of the 8253 gated by bits 0 and 1 of port 61h. Each tone sounded, in
// order; one still sounding has a zero length.
struct SpeakerTone {
  WORD divisor;
  double hertz;  // 1,193,182 / divisor
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::duration length;
};
std::vector<SpeakerTone> SpeakerTones();
void ClearSpeakerTones();
// The display back end's bell: called with true and the pitch when a tone starts, false when it
// stops. Without one (headless) the speaker is silent.
void SetSpeakerBell(std::function<void(bool on, double hertz)> bell);

// Makes the system driver's millisecond counter read now at this moment (tests of the wrap).
void SetSystemMsecCount(DWORD now);

}  // namespace platform::hw
