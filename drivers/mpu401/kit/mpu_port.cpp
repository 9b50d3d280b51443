/*
 * Polls active-low status bits at wBase + 1 before commands, writes and awaited reads, and builds
 * the switch to UART mode on these steps.
 */
#include "mpu_port.h"

#include "port_kit.h"

namespace portkit {

namespace {
constexpr BYTE bNotWritable = 0x40;
constexpr BYTE bNothingToRead = 0x80;
}  // namespace

bool MPUPORT::HasByte() const { return !(inp(WORD(wBase + 1)) & bNothingToRead); }

BYTE MPUPORT::ReadByte() const { return BYTE(inp(wBase)); }

bool MPUPORT::WaitWritable() const {
  return WaitReady([this] { return !(inp(WORD(wBase + 1)) & bNotWritable); });
}

bool MPUPORT::WriteCommand(BYTE bCommand) const {
  if (!WaitWritable()) return false;
  outp(WORD(wBase + 1), bCommand);
  return true;
}

bool MPUPORT::WriteData(BYTE bData) const {
  if (!WaitWritable()) return false;
  outp(wBase, bData);
  return true;
}

int MPUPORT::ReadData() const {
  if (!WaitReady([this] { return HasByte(); })) return -1;
  return ReadByte();
}

bool MPUPORT::SendCommand(BYTE bCommand) const {
  if (!WriteCommand(bCommand)) return false;
  // MPU_UART counts as done once written; other commands need MPU_ACK as the very next byte.
  return bCommand == MPU_UART || ReadData() == MPU_ACK;
}

bool MPUPORT::ResetToUart() const {
  // An MPU-401 already in UART mode leaves it on a reset without acknowledging, so the second
  // reset gets the answer.
  if (!SendCommand(MPU_RESET) && !SendCommand(MPU_RESET)) return false;
  return SendCommand(MPU_UART);
}

}  // namespace portkit
