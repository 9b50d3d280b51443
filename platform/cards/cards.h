// Models of the MIDI interface cards the port drivers program, on the emulated port bus: what
// each card's registers answer, which commands it acknowledges, when it raises its interrupt
// line, and what leaves and enters its MIDI connectors. A card answers its ports while it lives.
// Calls from the bus and from a connector arrive under the bus lock; a test that feeds a card's
// MIDI In itself takes that lock too (ReceiveMidi).
#pragma once

#include <win16/hardware.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::cards {

// A card's MIDI Out connector: where its bytes go (a MidiJack, or a test's recorder).
class MidiCable {
 public:
  virtual ~MidiCable() = default;
  virtual void Send(BYTE byte) = 0;
};

// The MPU-401 register model: data at +0, command/status at +1 (bit 6: busy, bit 7: nothing to
// read). After a reset it acknowledges every command with FEh; 3Fh enters pass-through (UART)
// mode, where MIDI flows, a command with one bit set selects that output, and FFh returns to
// command mode without an acknowledgement.
class Mpu401Core {
 public:
  struct Options {
    std::optional<BYTE> capsReply;  // answer to ADh after its acknowledgement
    std::optional<BYTE> portMask;   // answer to AEh after its acknowledgement
  };
  Mpu401Core(Options options, std::function<void()> raise);

  BYTE ReadData();
  BYTE ReadStatus() const;
  void WriteData(BYTE value);
  void WriteCommand(BYTE command);
  void ReceiveMidi(BYTE byte);
  bool HasByte() const { return !received_.empty(); }
  void ConnectOut(int output, MidiCable* cable);

  bool uartMode = false;
  bool busy = false;                  // status bit 6 stays set: the card takes nothing
  std::vector<BYTE> commands;         // every command byte written, in order
  int selectedOutput = 0;

 private:
  void Answer(BYTE byte);
  Options options_;
  std::function<void()> raise_;
  std::deque<BYTE> received_;
  std::array<MidiCable*, 8> outs_{};
};

// An MC6850 ACIA: control (write) / status (read) at +0, data at +1. Control 03h is the master
// reset; bit 7 of any other control value enables the receive interrupt. Status bit 0: a byte
// received, bit 1: transmit register empty, bit 7: interrupt request.
class Acia6850 {
 public:
  explicit Acia6850(std::function<void()> raise) : raise_(std::move(raise)) {}
  BYTE ReadStatus() const;
  BYTE ReadData();
  void WriteControl(BYTE value);
  void WriteData(BYTE value);
  void ReceiveMidi(BYTE byte);
  bool RequestsInterrupt() const {
    return receiveInterrupt() && (!received_.empty() || carrierLost);
  }
  void ConnectOut(MidiCable* cable) { out_ = cable; }

  bool busy = false;             // the transmit register never empties
  bool carrierLost = false;      // DCD lost: status bit 2, and a request while receiving is on
  bool inReset = true;           // until a control value other than 03h
  std::vector<BYTE> controls;    // every control value written, in order

 private:
  bool receiveInterrupt() const { return !inReset && (control_ & 0x80); }
  std::function<void()> raise_;
  BYTE control_ = 0x03;
  std::deque<BYTE> received_;
  MidiCable* out_ = nullptr;
};

// Port k of a card: output k's connector and input k's MIDI In (where the card has it).
class Card : public hw::PortDevice {
 public:
  virtual void ConnectOut(int port, MidiCable* cable) = 0;
  virtual void ReceiveMidi(int port, BYTE byte) = 0;  // call under the bus lock
};

// MPU-401 compatible (and the MQX-32M): one MIDI In, outputs by the port mask.
class Mpu401Card : public Card {
 public:
  Mpu401Card(WORD base, int irq, Mpu401Core::Options options = {});
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  void ConnectOut(int port, MidiCable* cable) override { mpu.ConnectOut(port, cable); }
  void ReceiveMidi(int, BYTE byte) override { mpu.ReceiveMidi(byte); }
  Mpu401Core mpu;

 private:
  hw::PortAttachment attachment_;
};

// CMS 401-II: the MPU-401 part at +0 (port 0) on mpuIrq, one ACIA at +2 (port 1) on aciaIrq.
class Cms401Card : public Card {
 public:
  Cms401Card(WORD base, int mpuIrq, int aciaIrq);
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  void ConnectOut(int port, MidiCable* cable) override;
  void ReceiveMidi(int port, BYTE byte) override;
  Mpu401Core mpu;
  Acia6850 acia;

 private:
  hw::PortAttachment attachment_;
};

// CMS 444: the MPU-401 part at +0 (port 0), ACIA k at +2k (ports 1 to 3), all on one line, and
// the interrupt status at +8 (bit 0: the MPU-401 part has a byte, bit k: ACIA k requests).
class Cms444Card : public Card {
 public:
  Cms444Card(WORD base, int irq);
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  void ConnectOut(int port, MidiCable* cable) override;
  void ReceiveMidi(int port, BYTE byte) override;
  Mpu401Core mpu;
  std::array<Acia6850, 3> acias;  // ports 1 to 3

 private:
  hw::PortAttachment attachment_;
};

// CMS 101/104: ACIA k at +2k (ports 0 to 3) on one line; only ACIA 0 has a MIDI In.
class Cms101Card : public Card {
 public:
  Cms101Card(WORD base, int irq);
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  void ConnectOut(int port, MidiCable* cable) override;
  void ReceiveMidi(int port, BYTE byte) override;
  std::array<Acia6850, 4> acias;

 private:
  hw::PortAttachment attachment_;
};

// The MIDIATOR box on an 8250 serial port, which enters the BIOS serial-port table while it lives
// (3F8h as COM1, 2F8h as COM2, 3E8h as COM3, 2E8h as COM4, any other base in the first free slot): 7-bit characters at 28,800 bit/s (divisor 4, line
// control 02h); the box takes the output number and the status bit from three rising edges of
// DTR, RTS giving 1, bit 1, bit 0 of the output, and marks bit 7 of incoming bytes on DCD.
class MidiatorBox : public Card {
 public:
  MidiatorBox(WORD base, int irq, int outputs);
  ~MidiatorBox() override;
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  void ConnectOut(int port, MidiCable* cable) override;
  void ReceiveMidi(int port, BYTE byte) override;

  bool busy = false;               // the transmitter never empties
  std::vector<BYTE> modemControl;  // every value written to the modem control register
  std::vector<std::chrono::steady_clock::time_point> modemControlTimes;  // when each was written

 private:
  void WriteModemControl(BYTE value);
  void Transmit(BYTE character);
  void RaiseIfPending();
  BYTE Identify() const;

  WORD base_;
  int irq_;
  int outputs_;
  WORD* serialSlot_ = nullptr;
  BYTE ier_ = 0, lcr_ = 0, mcr_ = 0;
  WORD divisor_ = 0;
  std::deque<std::pair<BYTE, bool>> received_;  // character, DCD
  bool dcd_ = false;
  bool modemDelta_ = false;
  int latchedBits_ = 0;
  int latch_ = 0;
  bool statusNext_ = false;
  int output_ = 0;
  std::array<MidiCable*, 4> outs_{};
  hw::PortAttachment attachment_;
};

// The MIDI Time Piece: read +0, status +1 (bit 0 a byte to read, bit 1 writable, bit 3 busy),
// write +2. F5h n chooses cable n (1 to 16) in both directions; system-exclusive messages
// beginning F0 00 00 33 are for the box itself (inquiry, routing, interrupt line, sync).
class TimePieceCard : public Card {
 public:
  TimePieceCard(WORD base, int units);
  BYTE Read(WORD offset) override;
  void Write(WORD offset, BYTE value) override;
  void ConnectOut(int port, MidiCable* cable) override;
  void ReceiveMidi(int port, BYTE byte) override;
  // Bytes to the computer as they stand, as a faulty box might send them.
  void Transmit(const std::vector<BYTE>& bytes);

  bool busy = false;
  bool answersInquiry = true;
  std::vector<BYTE> written;                 // every byte the computer wrote
  std::vector<std::vector<BYTE>> messages;  // every message for the box, whole
  int interruptLine = 0;                     // 0: interrupts off

 private:
  void FromComputer(BYTE byte);
  void ToCable(BYTE byte);
  void HandleBoxMessage();
  void Answer(BYTE byte);

  int cables_;
  int outCable_ = 0;
  int announcedCable_ = -1;
  bool cableNext_ = false;
  std::vector<BYTE> pending_;  // a system-exclusive start not yet known to be for the box
  bool boxMessage_ = false;
  std::deque<BYTE> received_;
  std::array<MidiCable*, 16> outs_{};
  hw::PortAttachment attachment_;
};

}  // namespace platform::cards

namespace platform::cards {

// A card a user plugged into the emulated PC, port 0's MIDI Out and In wired to MIDI devices.
class PluggedCard {
 public:
  PluggedCard(std::unique_ptr<Card> card, UINT outDevice, UINT inDevice);
  ~PluggedCard();
  PluggedCard(const PluggedCard&) = delete;
  PluggedCard& operator=(const PluggedCard&) = delete;
  Card& card() { return *card_; }

 private:
  class JackCable;
  std::unique_ptr<Card> card_;
  std::unique_ptr<JackCable> cable_;
};

// The cards of section [LinkoraCards] in the settings file: one key per card, MPU401, MQX,
// CMS401, CMS444, CMS101, MIDIATOR or MTP, valued "base, irq, out, in": the base address in
// hexadecimal, the interrupt line, and the MIDI output and input device (as midiOutOpen and
// midiInOpen number them; -1 leaves the connector unplugged). A value that does not read, or a
// card whose ports or devices are taken, is left out.
std::vector<std::unique_ptr<PluggedCard>> PlugCards(LPCSTR file);

}  // namespace platform::cards
