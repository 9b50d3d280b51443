// Test helpers for the port drivers: a driver module loaded by name with its entry points, a
// recorder on a card's MIDI Out, the manager's input callback recording what it is handed, and
// the interrupt controller's state.
#pragma once

#include <cards.h>
#include <interrupt_test_util.h>
#include <port_bus.h>
#include <portdrv.h>

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace drivertest {

using Bytes = std::vector<BYTE>;

class LoadedDriver {
 public:
  explicit LoadedDriver(const char* name) : hModule(LoadLibrary(name)) {
    EXPECT_GE(hModule, 32) << name;
    entries.lpfnInstallMIDIPort = Entry<INSTALLMIDIPORTPROC>(szInstallMIDIPort);
    entries.lpfnRemoveMIDIPort = Entry<REMOVEMIDIPORTPROC>(szRemoveMIDIPort);
    entries.lpfnSendPortByte = Entry<SENDPORTBYTEPROC>(szSendPortByte);
    entries.lpfnSetSync = Entry<SETSYNCPROC>(szSetSync);
    entries.lpfnStripeTape = Entry<STRIPETAPEPROC>(szStripeTape);
    entries.lpfnSetInCallBack = Entry<SETINCALLBACKPROC>(szSetInCallBack);
    entries.lpfnActivateIn = Entry<ACTIVATEINPROC>(szActivateIn);
    entries.lpfnGetTruePortName = Entry<GETTRUEPORTNAMEPROC>(szGetTruePortName);
  }
  ~LoadedDriver() {
    if (hModule >= 32) FreeLibrary(hModule);
  }
  template <class Proc>
  Proc Entry(const char* name) const {
    return reinterpret_cast<Proc>(GetProcAddress(hModule, name));
  }
  // Returns once the interrupts the installation raised (acknowledgements) were served.
  INT16 Install(int irq, WORD port, int extra) {
    INT16 result = entries.lpfnInstallMIDIPort(INT16(irq), port, INT16(extra), &record);
    platform::test::SettleInterrupts();
    return result;
  }
  // Sends every byte to one output; false at the first refused byte.
  bool Send(int output, const Bytes& bytes) {
    for (BYTE byte : bytes)
      if (!entries.lpfnSendPortByte(byte, INT16(output))) return false;
    return true;
  }
  HINSTANCE hModule;
  DRIVERENTRIES entries{};
  DRIVERRECORD record{};
};

// A card's MIDI Out: the bytes on the cable.
class CableRecorder : public platform::cards::MidiCable {
 public:
  void Send(BYTE byte) override {
    std::lock_guard lock(mutex_);
    bytes_.push_back(byte);
  }
  Bytes Bytes_() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  mutable std::mutex mutex_;
  Bytes bytes_;
};

// The manager's callback: every (byte, global input) handed over.
struct Received {
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::pair<int, int>>& List() {
    static std::vector<std::pair<int, int>> list;
    return list;
  }
  static INT16 STOREINBYTES(INT16 nByte, INT16 nInput) {
    std::lock_guard lock(Mutex());
    List().emplace_back(nByte, nInput);
    return 1;
  }
  static void Clear() {
    std::lock_guard lock(Mutex());
    List().clear();
  }
  static std::vector<std::pair<int, int>> Wait(size_t count) {
    platform::test::WaitFor([count] {
      std::lock_guard lock(Mutex());
      return List().size() >= count;
    });
    platform::test::SettleInterrupts();
    std::lock_guard lock(Mutex());
    return List();
  }
};

// What every driver test sends to each output, message by message, the outputs taking turns:
// a note, its note-off by running status after the other outputs had theirs, system exclusive,
// and a clock byte between a status byte and its data.
inline std::vector<Bytes> Script(int output) {
  const BYTE k = BYTE(output);
  return {{BYTE(0x90 | k), 0x3C, 0x40}, {0x3C, 0x00}, {0xF0, 0x7E, k, 0x09, 0xF7},
          {BYTE(0x80 | k)}, {0xF8}, {0x3C, 0x00}};
}
inline Bytes ScriptBytes(int output) {
  Bytes all;
  for (const Bytes& part : Script(output)) all.insert(all.end(), part.begin(), part.end());
  return all;
}
inline bool SendScriptsInTurn(LoadedDriver& driver, int outputs) {
  for (size_t part = 0; part < Script(0).size(); ++part)
    for (int k = 0; k < outputs; ++k)
      if (!driver.Send(k, Script(k)[part])) return false;
  return true;
}

inline std::vector<std::pair<int, int>> OnInput(int input, const Bytes& bytes) {
  std::vector<std::pair<int, int>> list;
  for (BYTE byte : bytes) list.emplace_back(byte, input);
  return list;
}

// Changes a card's state as the bus would: under the bus lock.
template <class Change>
void UnderBus(Change change) {
  std::lock_guard lock(platform::hw::PortBus::Get().Lock());
  change();
}

// Bytes arriving at a card's MIDI In, as a connector delivers them.
inline void Feed(platform::cards::Card& card, int port, const Bytes& bytes) {
  for (BYTE byte : bytes) {
    std::lock_guard lock(platform::hw::PortBus::Get().Lock());
    card.ReceiveMidi(port, byte);
  }
}

// The interrupt controllers' masks and the vector of one line, to compare before and after.
struct InterruptState {
  explicit InterruptState(int line)
      : masterMask(inp(0x21)), slaveMask(inp(0xA1)),
        vector(_dos_getvect(line >= 8 ? unsigned(line) + 0x68 : unsigned(line) + 8)) {}
  bool operator==(const InterruptState&) const = default;
  int masterMask;
  int slaveMask;
  INTERRUPTPROC vector;
};

// Line 7, the lowest in priority, kept in service by a handler that never ends its interrupt,
// with a second request waiting behind it: an end of interrupt more than a handler's own ends
// it, and the waiting request gets through. Drivers under test use other lines.
class LowestLineInService {
 public:
  LowestLineInService() : saved_(_dos_getvect(kVector)) {
    served_ = 0;
    _dos_setvect(kVector, &Serve);
    outp(0x21, inp(0x21) & ~0x80);
    platform::hw::RaiseIrq(7);
    EXPECT_TRUE(platform::test::WaitFor([] { return served_ == 1; }));
    platform::hw::RaiseIrq(7);
    platform::test::SettleInterrupts();
  }
  ~LowestLineInService() {
    outp(0x21, inp(0x21) | 0x80);
    outp(0x20, 0x67);  // its own, specific end of interrupt; the waiting request stays masked
    _dos_setvect(kVector, saved_);
  }
  // 1 while it stays in service.
  int Served() const { return served_; }

 private:
  static constexpr unsigned kVector = 0x0F;
  static void Serve() { ++served_; }
  static inline std::atomic<int> served_{0};
  INTERRUPTPROC saved_;
};

inline bool LineMasked(int line) {
  return (line >= 8 ? inp(0xA1) : inp(0x21)) & (1 << (line & 7));
}

}  // namespace drivertest
