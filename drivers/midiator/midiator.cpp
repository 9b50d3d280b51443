// ifc_midiator: the Key MIDIATOR MS-101, MS-103 and MS-124 on a PC serial port. Characters
// carry seven bits; the eighth and the output number travel on the modem lines.
#include <kit/port_kit.h>

#include <win16/dialog.h>
#include <win16/kernel.h>

#include <chrono>

using namespace portkit;

namespace {

// 8250 registers from the base.
constexpr WORD RBR = 0, THR = 0, DLL = 0, IER = 1, DLM = 1, IIR = 2, LCR = 3, MCR = 4, LSR = 5,
               MSR = 6;
constexpr BYTE bTransmitterEmpty = 0x60;
constexpr BYTE bRingIndicator = 0x40;
constexpr BYTE bDcd = 0x80;
constexpr int nDefaultDelay = 10;
constexpr int nMaxOuts = 4;
constexpr const char* szSettings = "LINKORA.INI";

WORD wBase = 0x3F8;
IRQLINE stLine;
DRIVERINPUT stInput(2048);
INCALLBACKPROC lpfnCallback = nullptr;
int nOutCount = 1;
int nDelayLoop = nDefaultDelay;
std::atomic<bool> bTransmitPending{false};
std::atomic<BYTE> bModemStatus{0};
WORD* lpwHiddenEntry = nullptr;
bool bInstalled = false;

BYTE ReadReg(WORD wReg) { return BYTE(inp(WORD(wBase + wReg))); }
void WriteReg(WORD wReg, BYTE bValue) { outp(WORD(wBase + wReg), bValue); }

// The box needs its modem lines held a while before it reads them. The delay count was the
// rounds of an empty loop, about a microsecond each on the machines the box was made for; it
// is kept in microseconds, so that the box gets that time on any processor.
void DelayLoop() {
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(nDelayLoop);
  while (std::chrono::steady_clock::now() < tEnd) {
  }
}

bool TransmitterFree() {
  return (ReadReg(LSR) & bTransmitterEmpty) == bTransmitterEmpty &&
         !(bModemStatus.load() & bRingIndicator);
}

void PortInterrupt() {
  INTERRUPTEND stEnd(stLine);
  do {
    bModemStatus.store(ReadReg(MSR));
    if (ReadReg(LSR) & 0x01) {
      const BYTE bChar = ReadReg(RBR);
      stInput.Receive(BYTE((bModemStatus.load() & bDcd) | (bChar & 0x7F)), lpfnCallback, stEnd);
    }
    if (bTransmitPending.load() && TransmitterFree()) bTransmitPending.store(false);
  } while (ReadReg(IIR) != 0x01);
}

constexpr int idMs101 = 101, idMs103 = 102, idMs124 = 103;

HINSTANCE hInstance = 0;

int CheckedModelOutputs(HWND hDlg) {
  if (IsDlgButtonChecked(hDlg, idMs103)) return 3;
  if (IsDlgButtonChecked(hDlg, idMs124)) return 4;
  return 1;
}

// The model is asked for once and kept in the settings as the output count.
BOOL MODELPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG:
      CheckRadioButton(hDlg, idMs101, idMs124, idMs101);
      return TRUE;
    case WM_COMMAND: {
      if (wParam != IDOK) return FALSE;
      nOutCount = CheckedModelOutputs(hDlg);
      char szCount[8];
      wsprintf(szCount, "%d", nOutCount);
      WritePrivateProfileString("Linkora.MIDIATOR", "OutPorts", szCount, szSettings);
      EndDialog(hDlg, 1);
      return TRUE;
    }
    default: return FALSE;
  }
}

void ChooseModel() {
  MessageBeep(0);
  DialogBox(hInstance, "ModelDial", 0, MODELPROC);
}

// A count above the four outputs the box can address is taken as four.
void ReadModel() {
  const int nKept = int(GetPrivateProfileInt("Linkora.MIDIATOR", "OutPorts", 0, szSettings));
  nOutCount = nKept > nMaxOuts ? nMaxOuts : nKept;
  if (nOutCount == 0) ChooseModel();
}

void HideSerialPort() {
  WORD* lpwTable = BiosSerialTable();
  for (int n = 0; n < 4; ++n) {
    if (lpwTable[n] != wBase) continue;
    lpwTable[n] = 0;
    lpwHiddenEntry = &lpwTable[n];
    return;
  }
}

void InstallHardware() {
  HideSerialPort();
  stLine.Mask();
  WriteReg(IER, 0x00);
  WriteReg(LCR, 0x80);
  WriteReg(DLL, 0x04);
  WriteReg(DLM, 0x00);
  WriteReg(LCR, 0x02);
  bModemStatus.store(0);
  stInput.ClearRing();
  bTransmitPending.store(false);
  WriteReg(MCR, 0x01);
  const DWORD dwStart = GetSystemMsecCount();
  while (DWORD(GetSystemMsecCount() - dwStart) < 220) {
  }
  {
    platform::hw::InterruptGuard guard;
    ReadReg(MSR);
    ReadReg(RBR);
    ReadReg(RBR);
    ReadReg(IIR);
    WriteReg(MCR, 0x09);
    WriteReg(IER, 0x09);
  }
  stLine.Hook(PortInterrupt);
}

// Six modem-control writes: RTS carries 1, bit 1 and bit 0 of the output, DTR rising for each.
void SignalOutput(int nOut) {
  const int nNumber = nOut < nOutCount ? nOut : 0;
  const BYTE bHigh = (nNumber & 2) ? 0x0A : 0x08;
  const BYTE bLow = (nNumber & 1) ? 0x0A : 0x08;
  for (BYTE bValue : {BYTE(0x0A), BYTE(0x0B), bHigh, BYTE(bHigh + 1), bLow, BYTE(bLow + 1)}) {
    WriteReg(MCR, bValue);
    DelayLoop();
  }
}

}  // namespace

// The instance makes the model dialog.
LKEXPORT int LibMain(HINSTANCE hInst, WORD, WORD, LPSTR) {
  hInstance = hInst;
  return 1;
}

LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  ReadModel();
  WriteRecord(lpRecord, "MIDIATOR", 1, INT16(nOutCount));
  wBase = wPort;
  if (!stLine.Select(nIrq)) return 0;
  InstallHardware();
  if (nExtra != 0) nDelayLoop = nExtra;
  stInput.ClearRing();
  bTransmitPending.store(false);
  bInstalled = true;
  return 1;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (!bInstalled) return;
  if (lpwHiddenEntry && *lpwHiddenEntry == 0) *lpwHiddenEntry = wBase;
  lpwHiddenEntry = nullptr;
  {
    platform::hw::InterruptGuard guard;
    stLine.Mask();
    WriteReg(IER, 0x00);
    WriteReg(MCR, 0x00);
    stLine.Unhook();
  }
  bInstalled = false;
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  if (bTransmitPending.load()) {
    const bool bFree = WaitReady([] { return !bTransmitPending.load() || TransmitterFree(); });
    if (!bFree) return 0;
    bTransmitPending.store(false);
  }
  if (nByte & 0x80) SignalOutput(nOut);
  WriteReg(THR, BYTE(nByte & 0x7F));
  bTransmitPending.store(true);
  return 1;
}

LK_SINGLE_INPUT_EXPORTS(stInput, lpfnCallback)

LKEXPORT INT16 SETSYNC(INT16, INT16) { return 1; }
LKEXPORT INT16 ACTIVATESYNC(INT16) { return 0; }
LK_DRIVER_EXIT()
