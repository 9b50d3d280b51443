// The cards built from an MPU-401 part and MC6850 ACIAs.
#include "cards.h"

namespace platform::cards {

namespace {
// The callback keeps its own copy of the line number, so it stays valid after the constructor that
// made it has returned.
std::function<void()> Raiser(int irq) {
  return [irq] { hw::RaiseIrq(irq); };
}
}  // namespace

Mpu401Card::Mpu401Card(WORD base, int irq, Mpu401Core::Options options)
    : mpu(options, Raiser(irq)), attachment_(base, 2, *this) {}

BYTE Mpu401Card::Read(WORD offset) { return offset == 0 ? mpu.ReadData() : mpu.ReadStatus(); }

void Mpu401Card::Write(WORD offset, BYTE value) {
  offset == 0 ? mpu.WriteData(value) : mpu.WriteCommand(value);
}

Cms401Card::Cms401Card(WORD base, int mpuIrq, int aciaIrq)
    : mpu({}, Raiser(mpuIrq)), acia(Raiser(aciaIrq)), attachment_(base, 4, *this) {}

// The two halves order their registers differently: the MPU-401 part has data first (0) and status
// second (1), the ACIA has status first (2) and data second (3).
BYTE Cms401Card::Read(WORD offset) {
  switch (offset) {
    case 0: return mpu.ReadData();
    case 1: return mpu.ReadStatus();
    case 2: return acia.ReadStatus();
    default: return acia.ReadData();
  }
}

void Cms401Card::Write(WORD offset, BYTE value) {
  switch (offset) {
    case 0: mpu.WriteData(value); break;
    case 1: mpu.WriteCommand(value); break;
    case 2: acia.WriteControl(value); break;
    default: acia.WriteData(value); break;
  }
}

void Cms401Card::ConnectOut(int port, MidiCable* cable) {
  port == 0 ? mpu.ConnectOut(0, cable) : acia.ConnectOut(cable);
}

void Cms401Card::ReceiveMidi(int port, BYTE byte) {
  port == 0 ? mpu.ReceiveMidi(byte) : acia.ReceiveMidi(byte);
}

// All four parts raise the same line, so an interrupt handler can read offset 8 to learn which of
// them has something pending.
Cms444Card::Cms444Card(WORD base, int irq)
    : mpu({}, Raiser(irq)),
      acias{Acia6850(Raiser(irq)), Acia6850(Raiser(irq)), Acia6850(Raiser(irq))},
      attachment_(base, 9, *this) {}

BYTE Cms444Card::Read(WORD offset) {
  if (offset == 8) {
    BYTE pending = mpu.HasByte() ? 0x01 : 0x00;
    // Bit 0 is the MPU-401 part and bits 1 to 3 are the ACIAs. With the MPU-401 and the third ACIA
    // pending, k = 2 adds 2 << 2 = 8 and the result is 0x09.
    for (int k = 0; k < 3; ++k)
      if (acias[k].RequestsInterrupt()) pending |= BYTE(2u << k);
    return pending;
  }
  if (offset < 2) return offset == 0 ? mpu.ReadData() : mpu.ReadStatus();
  // Offsets 2 to 7 are three register pairs: offset 5 gives 5 / 2 - 1 = 1, and being odd it reads
  // the data of acias[1].
  Acia6850& acia = acias[offset / 2 - 1];
  return offset % 2 == 0 ? acia.ReadStatus() : acia.ReadData();
}

void Cms444Card::Write(WORD offset, BYTE value) {
  // The pending byte is read-only. Without this return, offset 8 would give index 3, past the last
  // ACIA.
  if (offset == 8) return;
  if (offset < 2) {
    offset == 0 ? mpu.WriteData(value) : mpu.WriteCommand(value);
    return;
  }
  Acia6850& acia = acias[offset / 2 - 1];
  offset % 2 == 0 ? acia.WriteControl(value) : acia.WriteData(value);
}

void Cms444Card::ConnectOut(int port, MidiCable* cable) {
  if (port == 0) mpu.ConnectOut(0, cable);
  else if (port >= 1 && port <= 3) acias[port - 1].ConnectOut(cable);
}

void Cms444Card::ReceiveMidi(int port, BYTE byte) {
  if (port == 0) mpu.ReceiveMidi(byte);
  else if (port >= 1 && port <= 3) acias[port - 1].ReceiveMidi(byte);
}

Cms101Card::Cms101Card(WORD base, int irq)
    : acias{Acia6850(Raiser(irq)), Acia6850(Raiser(irq)), Acia6850(Raiser(irq)),
            Acia6850(Raiser(irq))},
      attachment_(base, 8, *this) {}

// Relies on the offset staying below 8, the size given to the attachment: offset 7 is the data
// register of acias[3].
BYTE Cms101Card::Read(WORD offset) {
  Acia6850& acia = acias[offset / 2];
  return offset % 2 == 0 ? acia.ReadStatus() : acia.ReadData();
}

void Cms101Card::Write(WORD offset, BYTE value) {
  Acia6850& acia = acias[offset / 2];
  offset % 2 == 0 ? acia.WriteControl(value) : acia.WriteData(value);
}

void Cms101Card::ConnectOut(int port, MidiCable* cable) {
  if (port >= 0 && port < 4) acias[port].ConnectOut(cable);
}

void Cms101Card::ReceiveMidi(int port, BYTE byte) {
  if (port == 0) acias[0].ReceiveMidi(byte);  // the others have no MIDI In
}

}  // namespace platform::cards
