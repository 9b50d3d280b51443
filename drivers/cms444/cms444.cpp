// ifc_cms444: the CMS 444, an MPU-401 port (port 0) and up to three ACIAs (ports 1 to 3) on
// one interrupt line, with an interrupt status register at base + 8.
#include <kit/acia_port.h>
#include <kit/mpu_port.h>
#include <kit/port_kit.h>

#include <array>

using namespace portkit;

namespace {

constexpr int nMaxPorts = 4;

MPUPORT stMpu;
std::array<ACIAPORT, nMaxPorts> astAcias;  // 1 to 3 used
IRQLINE stLine;
std::array<DRIVERINPUT, nMaxPorts> astInputs{DRIVERINPUT(2048), DRIVERINPUT(2048),
                                             DRIVERINPUT(2048), DRIVERINPUT(2048)};
INCALLBACKPROC lpfnCallback = nullptr;
WORD wBase = 0x330;
int nPorts = 1;
bool bInstalled = false;

// One byte per look at the status register: the MPU-401 port first, then the lowest ACIA.
bool ServeOneByte(INTERRUPTEND& stEnd) {
  const BYTE bPending = BYTE(inp(WORD(wBase + 8)) & 0x0F);
  if (bPending & 0x01) {
    if (!stMpu.HasByte()) return false;
    astInputs[0].Receive(stMpu.ReadByte(), lpfnCallback, stEnd);
    return true;
  }
  for (int k = 1; k < nMaxPorts; ++k) {
    if (!(bPending & (1u << k))) continue;
    if (!astAcias[k].HasByte()) return false;
    const BYTE bByte = astAcias[k].ReadByte();
    if (k < nPorts) astInputs[k].Receive(bByte, lpfnCallback, stEnd);
    return true;
  }
  return false;
}

void PortInterrupt() {
  INTERRUPTEND stEnd(stLine);
  while (ServeOneByte(stEnd)) {
  }
}

void ResetAcias() {
  for (int k = 1; k < nPorts; ++k) astAcias[k].MasterReset();
}

}  // namespace

LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  // The tables hold four ports: counts outside 1..4 are taken as the nearest.
  nPorts = nExtra < 1 ? 1 : nExtra > nMaxPorts ? nMaxPorts : nExtra;
  WriteRecord(lpRecord, "CMS444", INT16(nPorts), INT16(nPorts));
  wBase = wPort;
  stMpu.SetBase(wPort);
  for (int k = 1; k < nMaxPorts; ++k) astAcias[k].SetBase(WORD(wPort + 2 * k));
  if (!stLine.Select(nIrq)) return 0;
  for (auto& stInput : astInputs) stInput.ClearRing();
  if (!stMpu.ResetToUart()) return 0;
  {
    platform::hw::InterruptGuard guard;
    ResetAcias();
    for (int k = 1; k < nPorts; ++k) astAcias[k].Configure();
  }
  stLine.Hook(PortInterrupt);
  bInstalled = true;
  return 1;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (!bInstalled) return;
  stMpu.SendCommand(MPU_RESET);
  ResetAcias();
  stLine.Unhook();
  bInstalled = false;
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  if (nOut < 0 || nOut >= nPorts) return 0;
  const bool bSent = nOut == 0 ? stMpu.WriteData(BYTE(nByte)) : astAcias[nOut].WriteData(BYTE(nByte));
  return bSent ? 1 : 0;
}

LKEXPORT INT16 SETINCALLBACK(INCALLBACKPROC lpfn, INT16 nGlobal, INT16 nDriverIn) {
  return RecordInput(astInputs, lpfnCallback, lpfn, nGlobal, nDriverIn);
}

LKEXPORT INT16 ACTIVATEIN(INT16 nGlobal, INT16 bOn) {
  return ActivateByGlobal(std::span(astInputs).first(size_t(nPorts)), nGlobal, bOn);
}

LKEXPORT INT16 SETSYNC(INT16, INT16) { return 1; }
LKEXPORT INT16 ACTIVATESYNC(INT16) { return 0; }
LK_DRIVER_EXIT()
