// ifc_cms101: the CMS 101 and 104, up to four ACIAs; the first also receives.
#include <kit/acia_port.h>
#include <kit/port_kit.h>

#include <win16/dialog.h>

#include <array>

using namespace portkit;

namespace {

constexpr int nMaxOuts = 4;

std::array<ACIAPORT, nMaxOuts> astAcias;
IRQLINE stLine;
DRIVERINPUT stInput(4096);
INCALLBACKPROC lpfnCallback = nullptr;
int nOuts = 1;
bool bInstalled = false;

void PortInterrupt() {
  INTERRUPTEND stEnd(stLine);
  // A request without a byte is waited out for 100 ms at most, then the interrupt ends.
  if (astAcias[0].RequestsInterrupt() && WaitReady([] { return astAcias[0].HasByte(); })) {
    do {
      _enable();
      stInput.Receive(astAcias[0].ReadByte(), lpfnCallback, stEnd);
    } while (astAcias[0].HasByte());
  }
}

void ResetAcias() {
  for (int k = 0; k < nOuts; ++k) astAcias[k].MasterReset();
}

}  // namespace

LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  // The tables hold four outputs: counts outside 1..4 are taken as the nearest.
  nOuts = nExtra < 1 ? 1 : nExtra > nMaxOuts ? nMaxOuts : nExtra;
  WriteRecord(lpRecord, "CMS101/104", 1, INT16(nOuts));
  for (int k = 0; k < nMaxOuts; ++k) astAcias[k].SetBase(WORD(wPort + 2 * k));
  if (!stLine.Select(nIrq)) return 0;
  stInput.ClearRing();
  {
    platform::hw::InterruptGuard guard;
    ResetAcias();
    for (int k = 0; k < nOuts; ++k) astAcias[k].Configure();
  }
  stLine.Hook(PortInterrupt);
  bInstalled = true;
  return 1;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (!bInstalled) return;
  ResetAcias();
  stLine.Unhook();
  bInstalled = false;
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  if (nOut < 0 || nOut >= nOuts) return 0;
  return astAcias[nOut].WriteData(BYTE(nByte)) ? 1 : 0;
}

LK_SINGLE_INPUT_EXPORTS(stInput, lpfnCallback)

LKEXPORT INT16 SETSYNC(INT16, INT16) { return 1; }

// Handled with a box of its own, so the manager shows none.
LKEXPORT INT16 STRIPETAPE() {
  MessageBox(0, "Striping is not supported by this interface.", "CMS-101/104", MB_ICONHAND);
  return 1;
}
LK_DRIVER_EXIT()
