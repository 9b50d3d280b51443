// ifc_cms401: the CMS 401-II, an MPU-401 port (port 0) and one ACIA (port 1), each on its own
// interrupt line or both on one.
#include <kit/acia_port.h>
#include <kit/mpu_port.h>
#include <kit/port_kit.h>

#include <array>

using namespace portkit;

namespace {

constexpr int nPorts = 2;

MPUPORT stMpu;
ACIAPORT stAcia;
IRQLINE stMpuLine;
IRQLINE stAciaLine;
// Indexed by port: 0 takes the MPU-401 bytes, 1 those of the ACIA.
std::array<DRIVERINPUT, nPorts> astInputs{DRIVERINPUT(1024), DRIVERINPUT(1024)};
INCALLBACKPROC lpfnCallback = nullptr;
bool bInstalled = false;

// Meaningful only once both lines have been selected, as INSTALLMIDIPORT does before hooking.
bool SharedLine() { return stMpuLine.Line() == stAciaLine.Line(); }

void PortInterrupt() {
  INTERRUPTEND stEnd(stMpuLine);
  for (;;) {
    if (stMpu.HasByte()) {
      astInputs[0].Receive(stMpu.ReadByte(), lpfnCallback, stEnd);
      // Looks at the MPU again first, so an ACIA byte is read only when the MPU has none.
      continue;
    }
    // With separate lines the ACIA is left to AciaInterrupt; on a shared line the loop ends when
    // both ports are empty.
    if (!SharedLine() || !stAcia.HasByte()) break;
    const BYTE bByte = stAcia.ReadByte();
    // Signalled after the read but before Receive, so the interrupt is ended before the byte is
    // passed on.
    stEnd.Signal();
    astInputs[1].Receive(bByte, lpfnCallback, stEnd);
  }
}

// Ends the interrupt once the first byte is read; entered without a byte it still ends it.
void AciaInterrupt() {
  INTERRUPTEND stEnd(stAciaLine);
  while (stAcia.HasByte()) {
    const BYTE bByte = stAcia.ReadByte();
    stEnd.Signal();
    astInputs[1].Receive(bByte, lpfnCallback, stEnd);
  }
}

bool InstallHardware() {
  // Comes before any hook, so a port that fails to reset leaves neither line hooked.
  if (!stMpu.ResetToUart()) return false;
  {
    platform::hw::InterruptGuard guard;
    stAcia.MasterReset();
    stAcia.Configure();
  }
  stMpuLine.Hook(PortInterrupt);
  // On a shared line PortInterrupt already serves the ACIA, and a second handler is not hooked.
  if (!SharedLine()) stAciaLine.Hook(AciaInterrupt);
  return true;
}

}  // namespace

LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  WriteRecord(lpRecord, "CMS-401II", nPorts, nPorts);
  stMpu.SetBase(wPort);
  stAcia.SetBase(WORD(wPort + 2));
  // Here nExtra is the interrupt line of the ACIA, not a number of outputs.
  if (!stMpuLine.Select(nIrq) || !stAciaLine.Select(nExtra)) return 0;
  for (auto& stInput : astInputs) stInput.ClearRing();
  bInstalled = InstallHardware();
  return bInstalled;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (!bInstalled) return;
  stMpu.SendCommand(MPU_RESET);
  platform::hw::InterruptGuard guard;
  stAcia.MasterReset();
  stMpuLine.Unhook();
  stAciaLine.Unhook();
  bInstalled = false;
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  // Any output number other than 0 goes to the ACIA.
  return (nOut == 0 ? stMpu.WriteData(BYTE(nByte)) : stAcia.WriteData(BYTE(nByte))) ? 1 : 0;
}

LKEXPORT INT16 SETINCALLBACK(INCALLBACKPROC lpfn, INT16 nGlobal, INT16 nDriverIn) {
  return RecordInput(astInputs, lpfnCallback, lpfn, nGlobal, nDriverIn);
}

LKEXPORT INT16 ACTIVATEIN(INT16 nGlobal, INT16 bOn) {
  return ActivateByGlobal(astInputs, nGlobal, bOn);
}

LKEXPORT INT16 SETSYNC(INT16, INT16) { return 1; }
LKEXPORT INT16 ACTIVATESYNC(INT16) { return 0; }
LK_DRIVER_EXIT()
