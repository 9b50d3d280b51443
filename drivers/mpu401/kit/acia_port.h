// One MC6850 ACIA: control (write) and status (read) at its even address, data at the odd one.
#pragma once

#include <win16/types.h>

namespace portkit {

class ACIAPORT {
 public:
  void SetBase(WORD wNewBase) { wBase = wNewBase; }
  void MasterReset() const;
  void Configure() const;  // receive interrupt on, 8 data bits, no parity, 1 stop bit, /16
  bool HasByte() const;
  bool RequestsInterrupt() const;
  BYTE ReadByte() const;
  bool WriteData(BYTE bData) const;  // waits up to 100 ms for the transmit register

 private:
  WORD wBase = 0;
};

}  // namespace portkit
