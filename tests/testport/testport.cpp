// A port driver for tests: no interface behind it. Sent bytes are recorded in order with their
// driver port; input is fed in by the test and handed to the manager's callback.
#include <portdrv.h>

#include <win16/types.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr INT16 DEFAULT_PORTS = 2;
constexpr INT16 MAX_TEST_PORTS = 16;

struct TESTPORT {
  std::mutex stLock;  // the manager sends at interrupt time, the test reads on its own thread
  std::vector<std::pair<INT16, BYTE>> stSent;
  bool bInstalled = false;
  INT16 nIrq = 0, nExtra = 0;
  WORD wPort = 0;
  INT16 nInstalls = 0;
  INT16 nRefuse = 0;
  INCALLBACKPROC lpfnCallback = nullptr;
  INT16 anGlobalIn[MAX_TEST_PORTS] = {};
  INT16 abActive[MAX_TEST_PORTS] = {};
};

TESTPORT& Port() {
  static TESTPORT stPort;
  return stPort;
}

}  // namespace

extern "C" {

// The extra parameter, when nonzero, is the number of inputs and outputs.
INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  TESTPORT& stPort = Port();
  std::lock_guard stGuard(stPort.stLock);
  if (stPort.bInstalled) return 1;
  std::strcpy(lpRecord->szPortName, "TESTPORT");
  const INT16 nPorts = nExtra > 0 && nExtra <= MAX_TEST_PORTS ? nExtra : DEFAULT_PORTS;
  lpRecord->nInPorts = lpRecord->nOutPorts = nPorts;
  lpRecord->bCap1 = lpRecord->bCap2 = lpRecord->bNoThru = 0;
  stPort.nIrq = nIrq;
  stPort.wPort = wPort;
  stPort.nExtra = nExtra;
  ++stPort.nInstalls;
  stPort.bInstalled = true;
  return 1;
}

void REMOVEMIDIPORT() {
  std::lock_guard stGuard(Port().stLock);
  Port().bInstalled = false;
}

INT16 SENDPORTBYTE(INT16 nByte, INT16 nDriverPort) {
  TESTPORT& stPort = Port();
  std::lock_guard stGuard(stPort.stLock);
  if (stPort.nRefuse > 0) {
    --stPort.nRefuse;
    return 0;
  }
  stPort.stSent.emplace_back(nDriverPort, static_cast<BYTE>(nByte));
  return 1;
}

INT16 SETINCALLBACK(INCALLBACKPROC lpfnCallback, INT16 nGlobalInput, INT16 nDriverInput) {
  std::lock_guard stGuard(Port().stLock);
  Port().lpfnCallback = lpfnCallback;
  if (nDriverInput >= 0 && nDriverInput < MAX_TEST_PORTS) Port().anGlobalIn[nDriverInput] = nGlobalInput;
  return 1;
}

INT16 ACTIVATEIN(INT16 nGlobalInput, INT16 bOn) {
  std::lock_guard stGuard(Port().stLock);
  for (INT16 i = 0; i < MAX_TEST_PORTS; ++i)
    if (Port().anGlobalIn[i] == nGlobalInput) Port().abActive[i] = bOn;
  return bOn;
}

INT16 SETSYNC(INT16, INT16) { return 1; }

// ---- For the tests --------------------------------------------------------------------------

// Copies up to nMax recorded bytes from nFrom on; returns how many bytes were recorded in all.
int TESTPORTSENT(int nFrom, int nMax, INT16* lpPorts, BYTE* lpBytes) {
  TESTPORT& stPort = Port();
  std::lock_guard stGuard(stPort.stLock);
  for (int i = 0; i < nMax && nFrom + i < static_cast<int>(stPort.stSent.size()); ++i) {
    lpPorts[i] = stPort.stSent[nFrom + i].first;
    lpBytes[i] = stPort.stSent[nFrom + i].second;
  }
  return static_cast<int>(stPort.stSent.size());
}

void TESTPORTCLEAR() {
  std::lock_guard stGuard(Port().stLock);
  Port().stSent.clear();
}

// What the last installation was given, and how many there were.
INT16 TESTPORTINSTALL(INT16* lpIrq, WORD* lpPort, INT16* lpExtra) {
  std::lock_guard stGuard(Port().stLock);
  *lpIrq = Port().nIrq;
  *lpPort = Port().wPort;
  *lpExtra = Port().nExtra;
  return Port().nInstalls;
}

// A byte arriving on a driver input, handed over as an interrupt handler would.
void TESTPORTRECEIVE(BYTE cByte, INT16 nDriverInput) {
  INCALLBACKPROC lpfnCallback;
  INT16 nGlobal;
  {
    std::lock_guard stGuard(Port().stLock);
    if (!Port().abActive[nDriverInput]) return;
    lpfnCallback = Port().lpfnCallback;
    nGlobal = Port().anGlobalIn[nDriverInput];
  }
  if (lpfnCallback) lpfnCallback(cByte, nGlobal);
}

int WEP(int) {
  REMOVEMIDIPORT();
  return 1;
}

}  // extern "C"
