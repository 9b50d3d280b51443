/*
 * Runs the manager against recorders instead of windows, a driver and port hardware. SetUp empties
 * the shared stWorld, points stHost at the functions here and then initialises the manager; what
 * it posts, sends, shows or writes afterwards collects in stWorld, where tests read it back by
 * port or message. Output bytes arrive there only once a fake driver is installed, and ticks
 * happen when a test or a yield calls TickRoutine.
 */
#include "fixture.h"


TESTWORLD stWorld;

namespace {

BOOL RecordPost(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  stWorld.stPosted.push_back({hWnd, wMsg, wParam, static_cast<LONG>(lParam)});
  return TRUE;
}

LRESULT RecordSend(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  stWorld.stSent.push_back({hWnd, wMsg, wParam, static_cast<LONG>(lParam)});
  return stWorld.lSendAnswer;
}

// A yield runs one tick on the calling thread, so code that yields until the tick has done
// something can get on without a second thread.
BOOL TickWhileYielding() {
  TickRoutine();
  return TRUE;
}

int RecordBox(LPCSTR lpText, LPCSTR, UINT) {
  stWorld.stBoxes.emplace_back(lpText);
  return stWorld.nBoxAnswer;
}

BYTE ReadPort(WORD wPort) { return wPort == 0x61 ? stWorld.cGate : 0xFF; }

void WritePort(WORD wPort, BYTE cValue) {
  if (wPort == 0x61) stWorld.cGate = cValue;
  stWorld.stPortWrites.push_back({wPort, cValue});
}

DWORD NoTime() { return 0; }

// With nAcceptFirst 2 and nRefuseNext 3, calls one and two are recorded, three to five return 0
// and leave no byte, and the sixth is recorded again.
INT16 FakeSendPortByte(INT16 nByte, INT16 nPort) {
  if (stWorld.nAcceptFirst > 0) {
    --stWorld.nAcceptFirst;
  } else if (stWorld.nRefuseNext > 0) {
    --stWorld.nRefuseNext;
    return 0;
  }
  stWorld.stBytes.push_back({nPort, static_cast<BYTE>(nByte)});
  return 1;
}

}  // namespace

void ManagerTest::SetUp() {
  stWorld = TESTWORLD{};
  // The host table must be in place before the manager is initialised. The guard pair is the one
  // entry not replaced by a function above.
  stHost = MANAGERHOST{RecordPost, RecordSend, TickWhileYielding, RecordBox, ReadPort, WritePort, NoTime, EnterHostGuard, LeaveHostGuard};
  InitInterfaceManager();
}

void ManagerTest::InstallFakeDriver(INT16 nPorts) {
  stDrivers[0].bInstalled = 1;
  stDrivers[0].nInPorts = stDrivers[0].nOutPorts = nPorts;
  stDriverEntries[0].lpfnSendPortByte = FakeSendPortByte;
  nInputs = nOutputs = nPorts;
  // Port i of the manager maps to port i of driver record 0, so recorded port numbers equal the
  // manager's.
  for (INT16 i = 0; i < nPorts; ++i) stInPorts[i] = stOutPorts[i] = PORTENTRY{0, i};
}

void ManagerTest::InstallFakeInputs(INT16 nPorts) {
  InstallFakeDriver(nPorts);
  ResetInputStates();
  for (auto& c : abThruTarget) c = -1;
}

INT16 ManagerTest::Open(INT16 nMode, TestRing* lpIn, TestRing* lpOut, HWND hWnd) {
  bSetUp = 1;  // the set-up itself is tested with the real library
  return OpenConnection(1, hWnd, nMode, lpIn ? lpIn->Get() : nullptr, lpOut ? lpOut->Get() : nullptr);
}

std::vector<BYTE> ManagerTest::BytesOn(INT16 nPort) const {
  std::vector<BYTE> stOut;
  for (const SENTBYTE& stByte : stWorld.stBytes)
    if (stByte.nPort == nPort) stOut.push_back(stByte.cByte);
  return stOut;
}

std::vector<BYTE> ManagerTest::AllBytes() const {
  std::vector<BYTE> stOut;
  for (const SENTBYTE& stByte : stWorld.stBytes) stOut.push_back(stByte.cByte);
  return stOut;
}

std::vector<POSTED> ManagerTest::PostedOf(UINT wMsg) const {
  std::vector<POSTED> stOut;
  for (const POSTED& stPost : stWorld.stPosted)
    if (stPost.wMsg == wMsg) stOut.push_back(stPost);
  return stOut;
}

// A failed ASSERT leaves only this helper; the calling test carries on.
void ManagerTest::RunClockFromZero() {
  bCountIn = 0;
  bMetronome = 0;
  wPeriod = 6;
  dwTickStep = 6;
  ASSERT_EQ(StartClock(1), 1);
}

// The time stamp goes low byte first: 1920 is 0x780 and becomes 0x80, 0x07, 0, 0.
std::vector<BYTE> Note(BYTE cStatus, DWORD dwTime, BYTE cNote, BYTE cVelocity) {
  return {cStatus, static_cast<BYTE>(dwTime), static_cast<BYTE>(dwTime >> 8), static_cast<BYTE>(dwTime >> 16),
          static_cast<BYTE>(dwTime >> 24), cNote, cVelocity};
}
