/*
 * Polls the status register at wBase before writing the data register at wBase + 1; reads leave
 * that check to the caller.
 */
#include "acia_port.h"

#include "port_kit.h"

namespace portkit {

namespace {
constexpr BYTE bReceived = 0x01;
constexpr BYTE bTransmitEmpty = 0x02;
constexpr BYTE bRequest = 0x80;
}  // namespace

void ACIAPORT::MasterReset() const { outp(wBase, 0x03); }
void ACIAPORT::Configure() const { outp(wBase, 0x95); }
bool ACIAPORT::HasByte() const { return inp(wBase) & bReceived; }
bool ACIAPORT::RequestsInterrupt() const { return inp(wBase) & bRequest; }
BYTE ACIAPORT::ReadByte() const { return BYTE(inp(WORD(wBase + 1))); }

bool ACIAPORT::WriteData(BYTE bData) const {
  // On a timeout nothing is written, so the caller may offer the same byte again.
  if (!WaitReady([this] { return inp(wBase) & bTransmitEmpty; })) return false;
  outp(WORD(wBase + 1), bData);
  return true;
}

}  // namespace portkit
