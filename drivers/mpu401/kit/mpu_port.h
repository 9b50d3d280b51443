// The MPU-401 register model in pass-through mode: data at base + 0, command and status at
// base + 1 (bit 6: cannot take a byte; bit 7: nothing to read); FEh acknowledges a command.
#pragma once

#include <win16/types.h>

namespace portkit {

constexpr BYTE MPU_RESET = 0xFF;
constexpr BYTE MPU_UART = 0x3F;
constexpr BYTE MPU_ACK = 0xFE;
constexpr BYTE MPU_CAPS = 0xAD;
constexpr BYTE MPU_PORTMASK = 0xAE;

class MPUPORT {
 public:
  void SetBase(WORD wNewBase) { wBase = wNewBase; }
  WORD Base() const { return wBase; }

  bool HasByte() const;          // status bit 7 clear
  BYTE ReadByte() const;         // the data port, without waiting
  bool WriteCommand(BYTE bCommand) const;
  bool WriteData(BYTE bData) const;
  int ReadData() const;          // -1 when nothing came within 100 ms
  bool SendCommand(BYTE bCommand) const;  // with its acknowledgement, but for 3Fh
  // Reset (tried twice) and pass-through mode: the presence test of the MPU-401 part.
  bool ResetToUart() const;

 private:
  bool WaitWritable() const;
  WORD wBase = 0x330;
};

}  // namespace portkit
