/*
 * Models the register side of two MIDI chips: writes to a data register go to the attached cable,
 * and incoming MIDI waits in a queue that data reads drain. The MPU-401 part passes MIDI only
 * after the UART command, and each byte it queues calls the raise callback. The ACIA part passes
 * MIDI whenever it is out of reset, and calls back only while its receive interrupt is enabled.
 */
#include "cards.h"

#include <bit>

namespace platform::cards {

namespace {
constexpr BYTE kAck = 0xFE;
constexpr BYTE kReset = 0xFF;
constexpr BYTE kUart = 0x3F;
}  // namespace

Mpu401Core::Mpu401Core(Options options, std::function<void()> raise)
    : options_(options), raise_(std::move(raise)) {}

void Mpu401Core::Answer(BYTE byte) {
  received_.push_back(byte);
  raise_();
}

BYTE Mpu401Core::ReadData() {
  if (received_.empty()) return 0xFF;
  BYTE byte = received_.front();
  received_.pop_front();
  return byte;
}

BYTE Mpu401Core::ReadStatus() const {
  // Both flags read as 1 for "no": idle with an empty queue gives 0x80, busy with a byte waiting
  // gives 0x40.
  return BYTE((busy ? 0x40 : 0x00) | (received_.empty() ? 0x80 : 0x00));
}

void Mpu401Core::WriteData(BYTE value) {
  if (busy || !uartMode) return;
  if (auto* cable = outs_[selectedOutput]) cable->Send(value);
}

void Mpu401Core::WriteCommand(BYTE command) {
  if (busy) return;
  commands.push_back(command);
  if (uartMode) {
    if (command == kReset) {
      uartMode = false;  // back in command mode, unacknowledged
      selectedOutput = 0;
    } else if (std::has_single_bit(command)) {
      selectedOutput = std::countr_zero(command);
    }
    return;
  }
  if (command == kReset) {
    received_.clear();
    selectedOutput = 0;
  }
  // Queued before any reply byte, so a command with a configured reply reads back as 0xFE and then
  // that reply.
  Answer(kAck);
  if (command == kUart) uartMode = true;
  if (command == 0xAD && options_.capsReply) Answer(*options_.capsReply);
  if (command == 0xAE && options_.portMask) Answer(*options_.portMask);
}

void Mpu401Core::ReceiveMidi(BYTE byte) {
  if (uartMode) Answer(byte);
}

void Mpu401Core::ConnectOut(int output, MidiCable* cable) {
  if (output >= 0 && output < int(outs_.size())) outs_[output] = cable;
}

BYTE Acia6850::ReadStatus() const {
  return BYTE((received_.empty() ? 0 : 0x01) | (busy || inReset ? 0 : 0x02) |
              (carrierLost ? 0x04 : 0) | (RequestsInterrupt() ? 0x80 : 0));
}

BYTE Acia6850::ReadData() {
  if (received_.empty()) return 0;
  BYTE byte = received_.front();
  received_.pop_front();
  return byte;
}

void Acia6850::WriteControl(BYTE value) {
  controls.push_back(value);
  control_ = value;
  // Both low bits set mean reset; data is then dropped in both directions until a control value
  // with other low bits arrives.
  inReset = (value & 0x03) == 0x03;
  if (inReset) received_.clear();
}

void Acia6850::WriteData(BYTE value) {
  if (busy || inReset) return;
  if (out_) out_->Send(value);
}

void Acia6850::ReceiveMidi(BYTE byte) {
  if (inReset) return;
  received_.push_back(byte);
  if (receiveInterrupt()) raise_();
}

}  // namespace platform::cards
