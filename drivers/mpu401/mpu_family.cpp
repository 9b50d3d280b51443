/*
 * Drives an MPU-401 style interface from installation to removal. Install resets the card, reads
 * its capabilities, switches it to pass-through mode and hooks the line; from then on SendByte
 * writes to the port and PortInterrupt drains it. The gate of the input decides where a received
 * byte goes: open, to the manager's callback; closed, on the MQX, to bAckByte, where
 * SendMqxCommand waits for it. Code that sends MQX commands must therefore hold the gate closed
 * and the handler hooked.
 */
#include "mpu_family.h"

#include <bit>

using namespace portkit;

namespace {
constexpr BYTE bCapPortMask = 0x08;
constexpr BYTE bCapClock = 0x02;     // MQX: clock commands
constexpr BYTE bCapTimeCode = 0x04;  // MQX: 3Ah and time-code mode
}  // namespace

INT16 MPUDRIVER::Install(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord,
                         INTERRUPTPROC lpfnHandler) {
  if (bInstalled) return 1;
  WriteRecord(lpRecord, bMqx ? "MQX-32M/MPU" : "MPU-401/MQX", 1, 1);
  stPort.SetBase(wPort);
  if (!stLine.Select(nIrq)) return 0;
  nOutCount = 1;
  bCapsNibble = 0;
  nCurrentOut = -1;
  stInput.ClearRing();
  stInput.SetActive(false);  // acknowledgements go to AckByte until the manager opens the input
  if (!InstallHardware(nExtra, lpfnHandler)) {
    // Undoes the hook an MQX clock set-up may have made; without one it does nothing.
    stLine.Unhook();
    return 0;
  }
  if (!stLine.Hooked()) stLine.Hook(lpfnHandler);
  bInstalled = true;
  lpRecord->nOutPorts = nOutCount;
  // The flags are bits 2, 1 and 0 in turn: a reply of 0Dh gives 1, 0 and 1.
  lpRecord->bCap1 = (bCapsNibble >> 2) & 1;
  lpRecord->bCap2 = (bCapsNibble >> 1) & 1;
  lpRecord->bNoThru = bCapsNibble & 1;
  return 1;
}

// The MQX's clock set-up is acknowledged through the handler, which is hooked for it; every
// acknowledgement after that reaches AckByte, so none is left for the input.
bool MPUDRIVER::InstallHardware(INT16 nExtra, INTERRUPTPROC lpfnHandler) {
  if (!stPort.SendCommand(MPU_RESET) && !stPort.SendCommand(MPU_RESET)) return false;
  if (!stPort.SendCommand(MPU_CAPS)) return false;
  const int nCaps = stPort.ReadData();
  if (nExtra == 0 && nCaps != 1 && nCaps != -1) {
    if (nCaps & bCapPortMask) {
      if (!stPort.SendCommand(MPU_PORTMASK)) return false;
      const int nMask = stPort.ReadData();
      if (nMask == -1) return false;
      // Only the number of set bits counts: a mask of 05h gives two outputs.
      nOutCount = INT16(std::popcount(unsigned(nMask)));
    }
    bCapsNibble = BYTE(nCaps & 0x0F);
    if (bMqx && (bCapsNibble & bCapClock)) {
      stLine.Hook(lpfnHandler);
      SendMqxCommand(0x80);
      SendMqxCommand(0x3C);
    }
  }
  return stPort.SendCommand(MPU_UART);
}

void MPUDRIVER::Remove() {
  if (!bInstalled) return;
  stPort.SendCommand(MPU_RESET);
  stLine.Unhook();
  bInstalled = false;
}

INT16 MPUDRIVER::SendByte(INT16 nByte, INT16 nOut) {
  if (nOut != nCurrentOut) {
    // Output 2 is selected with 04h; a number outside the installed outputs falls back to the
    // first.
    const BYTE bSelect = nOut >= 0 && nOut < nOutCount && nOut < 8 ? BYTE(1u << nOut) : 0x01;
    if (!stPort.WriteCommand(bSelect)) return 0;
    // Noted only after the command was taken, so a refused selection is repeated with the next
    // byte.
    nCurrentOut = nOut;
  }
  return stPort.WriteData(BYTE(nByte)) ? 1 : 0;
}

INT16 MPUDRIVER::SetInCallBack(INCALLBACKPROC lpfn, INT16 nGlobal) {
  lpfnCallback = lpfn;
  stInput.SetGlobal(nGlobal);
  return 1;
}

INT16 MPUDRIVER::ActivateIn(INT16 bOn) {
  stInput.SetActive(bOn != 0);
  return bOn != 0;
}

void MPUDRIVER::PortInterrupt() {
  INTERRUPTEND stEnd(stLine);
  while (stPort.HasByte()) {
    const BYTE bByte = stPort.ReadByte();
    if (stInput.Active())
      stInput.Receive(bByte, lpfnCallback, stEnd);
    else if (bMqx)
      bAckByte.store(bByte);
  }
}

bool MPUDRIVER::SendMqxCommand(BYTE bCommand) {
  if (!WaitReady([this] { return !(inp(WORD(stPort.Base() + 1)) & 0x40); })) return false;
  // Cleared before the write, or an acknowledgement left from the previous command would pass for
  // this one's.
  bAckByte.store(0);
  outp(WORD(stPort.Base() + 1), bCommand);
  if (bCommand == MPU_UART) return true;
  if (!WaitReady([this] { return bAckByte.load() != 0; })) return false;
  return bAckByte.load() == MPU_ACK;
}

INT16 MPUDRIVER::SetSync(INT16 nMode) {
  if (!bMqx || !bInstalled) return 1;
  const bool bClock = (nMode == 0 || nMode == 1) && (bCapsNibble & bCapClock);
  const bool bTimeCode = nMode == 2 && (bCapsNibble & bCapTimeCode);
  if (!bClock && !bTimeCode) return 1;
  const bool bWasActive = stInput.Active();
  // An open gate would send the acknowledgements to the callback and leave SendMqxCommand to time
  // out.
  stInput.SetActive(false);
  stPort.WriteCommand(MPU_RESET);
  if (bClock) {
    if (bCapsNibble & bCapTimeCode) SendMqxCommand(0x3A);
    if (nMode == 0) {
      SendMqxCommand(0x80);
      SendMqxCommand(0x3C);
    } else {
      SendMqxCommand(0x82);
      SendMqxCommand(0x3C);
      SendMqxCommand(0x91);
    }
  } else {
    SendMqxCommand(0x80);
    // 2Dh and 3Bh each go out only if the command before them was acknowledged.
    if (SendMqxCommand(0x3D) && SendMqxCommand(0x2D)) SendMqxCommand(0x3B);
  }
  EndSyncSetup(bWasActive);
  return 1;
}

void MPUDRIVER::EndSyncSetup(bool bWasActive) {
  SendMqxCommand(MPU_UART);
  stInput.ClearRing();
  stInput.SetActive(bWasActive);
}
