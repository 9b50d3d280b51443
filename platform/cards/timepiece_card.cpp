/*
 * Models a MIDI interface box with several cables behind three ports: queued bytes are read at
 * offset 0, status at offset 1, and the computer writes at offset 2. Written bytes pass through a
 * parser that switches the output cable, keeps messages meant for the box and sends the rest to
 * the current cable. Incoming MIDI is queued with a cable prefix when its port differs from the
 * last one announced.
 */
#include "cards.h"

namespace platform::cards {

namespace {
constexpr BYTE kCable = 0xF5;
constexpr std::array<BYTE, 4> kBoxHeader{0xF0, 0x00, 0x00, 0x33};
constexpr size_t kMaxBoxMessage = 1024;
// The interrupt-line code of the box: 0 line 2, 1 line 3, 3 line 5, 2 line 7.
constexpr std::array<int, 4> kLines{9, 3, 7, 5};
}  // namespace

TimePieceCard::TimePieceCard(WORD base, int units)
    : cables_(units > 1 ? 16 : 8), attachment_(base, 3, *this) {}

BYTE TimePieceCard::Read(WORD offset) {
  if (offset == 1)
    return BYTE((busy ? 0x08 : 0) | (received_.empty() ? 0 : 0x01) | (busy ? 0 : 0x02));
  if (offset != 0 || received_.empty()) return 0xFF;
  BYTE byte = received_.front();
  received_.pop_front();
  return byte;
}

void TimePieceCard::Write(WORD offset, BYTE value) {
  if (offset != 2 || busy) return;
  written.push_back(value);
  FromComputer(value);
}

void TimePieceCard::FromComputer(BYTE byte) {
  if (cableNext_) {
    cableNext_ = false;
    // Cables count from 1 on the wire: F5 03 selects outs_[2]. A number out of range keeps the
    // current cable.
    if (byte >= 1 && byte <= cables_) outCable_ = byte - 1;
    return;
  }
  if (byte >= 0xF8) {  // real time passes through anything
    ToCable(byte);
    return;
  }
  if (boxMessage_) {
    pending_.push_back(byte);
    if (byte == 0xF7 || pending_.size() >= kMaxBoxMessage) HandleBoxMessage();
    return;
  }
  // A system-exclusive start is held until it matches the whole box header or differs from it: F0
  // 00 00 33 starts a box message, while F0 43 fails at its second byte and both bytes go to the
  // cable.
  if (!pending_.empty() || byte == 0xF0) {
    pending_.push_back(byte);
    const size_t n = pending_.size();
    if (pending_[n - 1] == kBoxHeader[n - 1]) {
      if (n == kBoxHeader.size()) boxMessage_ = true;
      return;
    }
    for (BYTE held : pending_) ToCable(held);  // a system-exclusive message for a cable
    pending_.clear();
    return;
  }
  if (byte == kCable) {
    cableNext_ = true;
    return;
  }
  ToCable(byte);
}

void TimePieceCard::ToCable(BYTE byte) {
  if (auto* cable = outs_[outCable_]) cable->Send(byte);
}

void TimePieceCard::HandleBoxMessage() {
  const std::vector<BYTE> message = std::move(pending_);
  pending_.clear();
  boxMessage_ = false;
  messages.push_back(message);
  if (message.size() < 8 || message.back() != 0xF7) return;
  if (message[4] == 0x04 && message[5] == 0x02 && answersInquiry) {
    for (BYTE byte : {0xF0, 0x00, 0x00, 0x33, 0x04, 0x02, 0x01, 0x00, 0x03, 0x00, 0xF7})
      Answer(BYTE(byte));
  } else if (message[4] == 0x04 && message[5] == 0x01 && message.size() == 9) {
    // Bit 2 switches the interrupt on and the low two bits pick the line: 0x07 gives kLines[3] =
    // 5, while 0x03 turns it off.
    const BYTE code = message[7];
    interruptLine = (code & 0x04) ? kLines[code & 0x03] : 0;
  }
}

void TimePieceCard::Answer(BYTE byte) {
  received_.push_back(byte);
  if (interruptLine) hw::RaiseIrq(interruptLine);
}

void TimePieceCard::Transmit(const std::vector<BYTE>& bytes) {
  for (BYTE byte : bytes) Answer(byte);
}

void TimePieceCard::ConnectOut(int port, MidiCable* cable) {
  if (port >= 0 && port < cables_) outs_[port] = cable;
}

void TimePieceCard::ReceiveMidi(int port, BYTE byte) {
  if (port < 0 || port >= cables_) return;
  if (port != announcedCable_) {
    Answer(kCable);
    Answer(BYTE(port + 1));
    announcedCable_ = port;
  }
  Answer(byte);
}

}  // namespace platform::cards
