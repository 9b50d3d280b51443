/*
 * Plays an 8250 serial port with the box behind it, turning characters into MIDI bytes and back. A
 * 7-bit character has no room for the status bit or the output number, so WriteModemControl
 * collects both from the DTR edges before Transmit uses them: the output stays chosen, the status
 * mark serves one character. In the other direction ReceiveMidi queues each character with its DCD
 * level, and Read hands them to the driver.
 */
#include "cards.h"

namespace platform::cards {

namespace {
constexpr BYTE kDlab = 0x80;
constexpr BYTE kDtr = 0x01, kRts = 0x02, kOut2 = 0x08;
}  // namespace

MidiatorBox::MidiatorBox(WORD base, int irq, int outputs)
    : base_(base), irq_(irq), outputs_(outputs), attachment_(base, 8, *this) {
  constexpr std::array<WORD, 4> standard{0x3F8, 0x2F8, 0x3E8, 0x2E8};
  WORD* table = BiosSerialTable();
  // A standard base takes its own slot even if that is occupied; another base gets the first empty
  // one, or none.
  for (int n = 0; n < 4 && !serialSlot_; ++n)
    if (standard[n] == base) serialSlot_ = &table[n];
  for (int n = 0; n < 4 && !serialSlot_; ++n)
    if (table[n] == 0) serialSlot_ = &table[n];
  if (serialSlot_) *serialSlot_ = base;
}

MidiatorBox::~MidiatorBox() {
  // The slot is cleared only while it still holds this base, so a later owner's entry survives.
  if (serialSlot_ && *serialSlot_ == base_) *serialSlot_ = 0;
}

BYTE MidiatorBox::Identify() const {
  // Received data outranks a modem change; 01h means nothing is pending.
  if (!received_.empty() && (ier_ & 0x01)) return 0x04;
  if (modemDelta_ && (ier_ & 0x08)) return 0x00;
  return 0x01;
}

void MidiatorBox::RaiseIfPending() {
  if ((mcr_ & kOut2) && Identify() != 0x01) hw::RaiseIrq(irq_);
}

BYTE MidiatorBox::Read(WORD offset) {
  switch (offset) {
    case 0: {
      if (lcr_ & kDlab) return LOBYTE(divisor_);
      if (received_.empty()) return 0;
      BYTE character = received_.front().first;
      received_.pop_front();
      return character;
    }
    case 1: return (lcr_ & kDlab) ? HIBYTE(divisor_) : ier_;
    case 2: return Identify();
    case 3: return lcr_;
    case 4: return mcr_;
    case 5: return BYTE((received_.empty() ? 0 : 0x01) | (busy ? 0 : 0x60));
    case 6: {
      // The level belongs to the character at the front, so the driver must read it before
      // register 0 removes that character.
      const bool dcd = received_.empty() ? dcd_ : received_.front().second;
      modemDelta_ = false;
      return dcd ? 0x80 : 0x00;
    }
    default: return 0xFF;
  }
}

void MidiatorBox::Write(WORD offset, BYTE value) {
  switch (offset) {
    case 0:
      if (lcr_ & kDlab) divisor_ = WORD((divisor_ & 0xFF00) | value);
      else Transmit(value);
      break;
    case 1:
      if (lcr_ & kDlab) divisor_ = WORD((divisor_ & 0x00FF) | (value << 8));
      else ier_ = value;
      break;
    case 3: lcr_ = value; break;
    case 4: WriteModemControl(value); break;
    default: break;
  }
}

// Each rising edge of DTR latches RTS; a latched 1 starts a selection, whose next two bits are
// the output number; the character after a complete selection is a status byte.
void MidiatorBox::WriteModemControl(BYTE value) {
  modemControl.push_back(value);
  modemControlTimes.push_back(std::chrono::steady_clock::now());
  const bool dtrRises = !(mcr_ & kDtr) && (value & kDtr);
  mcr_ = value;
  if (!dtrRises) return;
  const int bit = (value & kRts) ? 1 : 0;
  // Skipping leading zeros makes each selection begin with a 1. Output 2 is RTS 1, 1, 0: the latch
  // holds 6, and its low two bits are 2.
  if (latchedBits_ == 0 && bit == 0) return;
  latch_ = (latch_ << 1) | bit;
  if (++latchedBits_ < 3) return;
  output_ = latch_ & 0x03;
  statusNext_ = true;
  latchedBits_ = 0;
  latch_ = 0;
}

void MidiatorBox::Transmit(BYTE character) {
  if (busy || divisor_ != 4 || (lcr_ & 0x03) != 0x02) return;  // not the box's line setting
  BYTE byte = BYTE(character & 0x7F);
  if (statusNext_) byte |= 0x80;
  statusNext_ = false;
  if (output_ < outputs_ && outs_[output_]) outs_[output_]->Send(byte);
}

void MidiatorBox::ConnectOut(int port, MidiCable* cable) {
  if (port >= 0 && port < 4) outs_[port] = cable;
}

void MidiatorBox::ReceiveMidi(int, BYTE byte) {
  const bool dcd = byte & 0x80;
  // 90h after a data byte raises DCD and queues 10h; a further status byte leaves the level
  // unchanged and sets no delta.
  if (dcd != dcd_) modemDelta_ = true;
  dcd_ = dcd;
  received_.emplace_back(BYTE(byte & 0x7F), dcd);
  RaiseIfPending();
}

}  // namespace platform::cards
