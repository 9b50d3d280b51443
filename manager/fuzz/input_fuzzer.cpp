// Random bytes on four inputs while the clock runs, with programs reading their rings and the
// setup changing filters, channels, thru and the sync mode in between. After every step every
// input ring and the thru ring must hold whole events only.
#include "manager.h"
#include "ring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr INT16 PORTS = 4;

BOOL Post(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
LRESULT Send(HWND, UINT, WPARAM, LPARAM) { return 1; }
BOOL Yield() { return TRUE; }
int Box(LPCSTR, LPCSTR, UINT) { return BOX_OK; }
BYTE Inp(WORD) { return 0xFF; }
void Outp(WORD, BYTE) {}
DWORD Now() { return 0; }
INT16 SendByte(INT16, INT16) { return 1; }
INT16 AcceptSync(INT16, INT16) { return 1; }

struct TESTRING {
  explicit TESTRING(WORD wSize) : ab(wSize + RING_SLACK) { Get()->wSize = wSize; }
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(ab.data()); }
  std::vector<WORD> ab;
};

void Require(bool bHolds) {
  if (!bHolds) std::abort();
}

// Walks the events from wRead to wWrite: a status, a port, the stamp of a timed ring, then the
// data bytes the status takes; system messages carry data bytes up to the next status.
void CheckRing(MIDIRING* lpRing, bool bTimed) {
  const WORD wWrite = LoadIndex(lpRing->wWrite);
  WORD wIndex = LoadIndex(lpRing->wRead);
  Require(wWrite < lpRing->wSize && wIndex < lpRing->wSize);
  auto Take = [&]() {
    Require(wIndex != wWrite);  // an event cut short
    const BYTE c = RingByte(lpRing, wIndex);
    wIndex = NextIndex(lpRing, wIndex);
    return c;
  };
  while (wIndex != wWrite) {
    const BYTE cStatus = Take();
    if (!IsStatus(cStatus)) continue;  // continuation data of system exclusive
    Require(Take() < MAX_PORTS);
    if (bTimed)
      for (int i = 0; i < 4; ++i) Take();
    const int nData = DataLength(cStatus) >= 0 ? DataLength(cStatus) : SystemDataLength(cStatus);
    for (int i = 0; i < nData; ++i) Require(!IsStatus(Take()));
  }
}

struct WORLD {
  TESTRING stTicks{96}, stMsecs{160}, stImmediate{40}, stSysex{48}, stThru{64}, stOut{64};
  INT16 anIds[4] = {};
};

void StartManager(WORLD& stWorld, BYTE cSetup) {
  stHost = MANAGERHOST{Post, Send, Yield, Box, Inp, Outp, Now, nullptr, nullptr};
  InitInterfaceManager();
  stDrivers[0].bInstalled = 1;
  stDrivers[0].nInPorts = stDrivers[0].nOutPorts = PORTS;
  stDriverEntries[0].lpfnSendPortByte = SendByte;
  stDriverEntries[0].lpfnSetSync = AcceptSync;
  nInputs = nOutputs = PORTS;
  for (INT16 i = 0; i < PORTS; ++i) stInPorts[i] = stOutPorts[i] = PORTENTRY{0, i};
  bSetUp = 1;
  ResetInputStates();
  lpThruRing = stWorld.stThru.Get();
  bThru = 1;
  for (INT16 i = 0; i < MAX_PORTS; ++i) abThruTarget[i] = static_cast<signed char>(i % PORTS);
  stWorld.anIds[0] = OpenConnection(1, 0x100, OM_TICKS, stWorld.stTicks.Get(), stWorld.stOut.Get());
  stWorld.anIds[1] = OpenConnection(1, 0x200, OM_MSECS, stWorld.stMsecs.Get(), nullptr);
  stWorld.anIds[2] = OpenConnection(1, 0x300, OM_IMMEDIATE, stWorld.stImmediate.Get(), nullptr);
  stWorld.anIds[3] = OpenConnection(1, 0x400, OM_SYSEXONLY, stWorld.stSysex.Get(), nullptr);
  hSetupWnd = 0x500;
  bCountIn = cSetup & 1;
  bEchoMtc = (cSetup >> 1) & 1;
  bExtStart = (cSetup >> 2) & 1;
  nSyncPort = (cSetup >> 3) & 3;
  StartClock(1);
  SelectSyncSource(static_cast<INT16>((cSetup >> 5) % 3));
}

void CheckAll(WORLD& stWorld) {
  CheckRing(stWorld.stTicks.Get(), true);
  CheckRing(stWorld.stMsecs.Get(), true);
  CheckRing(stWorld.stImmediate.Get(), false);
  CheckRing(stWorld.stSysex.Get(), false);
  CheckRing(stWorld.stThru.Get(), false);
}

void ReadRing(WORLD& stWorld, BYTE cValue) {
  APPSLOT* lpApp = FindApp(stWorld.anIds[cValue & 3]);
  if (!lpApp) return;
  BYTE abEvent[64];
  for (int i = 0; i < 1 + (cValue >> 4); ++i)
    if (!TakeMessageIn(*lpApp, abEvent, sizeof abEvent)) return;
}

std::vector<BYTE> Unread(MIDIRING* lpRing) {
  std::vector<BYTE> ab;
  const WORD wWrite = LoadIndex(lpRing->wWrite);
  for (WORD w = LoadIndex(lpRing->wRead); w != wWrite; w = NextIndex(lpRing, w)) ab.push_back(RingByte(lpRing, w));
  return ab;
}

// Bytes arriving only ever append: what a ring held before must still lead what it holds.
struct UNREAD {
  explicit UNREAD(WORLD& stWorld) : stWorld_(stWorld) {
    for (int i = 0; i < RINGS; ++i) aab_[i] = Unread(Ring(i));
  }
  void RequireKept() {
    for (int i = 0; i < RINGS; ++i) {
      const std::vector<BYTE> ab = Unread(Ring(i));
      Require(ab.size() >= aab_[i].size() && std::equal(aab_[i].begin(), aab_[i].end(), ab.begin()));
    }
  }

 private:
  static constexpr int RINGS = 5;
  MIDIRING* Ring(int i) {
    TESTRING* alpRings[RINGS] = {&stWorld_.stTicks, &stWorld_.stMsecs, &stWorld_.stImmediate, &stWorld_.stSysex,
                                 &stWorld_.stThru};
    return alpRings[i]->Get();
  }
  WORLD& stWorld_;
  std::vector<BYTE> aab_[RINGS];
};

// Ops from 0xC0 up act for the setup and the programs; below, the byte arrives on an input.
void Step(WORLD& stWorld, BYTE cOp, BYTE cValue) {
  const INT16 nInput = cOp & 3;
  if (cOp < 0xC0) {
    STOREINBYTES(cValue, nInput);
    return;
  }
  switch ((cOp >> 2) & 0x0F) {
    case 0: for (int i = 0; i <= (cValue & 31); ++i) TickRoutine(); break;
    case 1: ReadRing(stWorld, cValue); break;
    case 2: SetInputFilter(nInput, cValue); break;
    case 3: SetInputChannel(nInput, static_cast<INT16>(cValue & 0x1F)); break;
    case 4: SetInputThru(nInput, static_cast<INT16>(cValue & 7)); break;
    case 5: SetFlagsMidi(II_SYNCMODE, static_cast<INT16>(cValue % 3)); break;
    case 6: SetFlagsMidi(II_SYNCPORT, static_cast<INT16>(cValue & 3)); break;
    case 7: SetFlagsMidi(II_THRU, cValue & 1); break;
    case 8: SetFlagsMidi(static_cast<INT16>(II_OFFSETHOURS + (cValue & 3)), static_cast<INT16>(cValue >> 2)); break;
    case 9: if (!bRunning) StartClock(cValue & 1); break;
    case 10: StopClock(); break;
    case 11: LocateTicks(static_cast<DWORD>(cValue) * 480); break;
    case 12: SetFlagsMidi(II_STARTDELAY, cValue & 3); break;
    default: for (int i = 0; i <= cValue; ++i) TickRoutine(); break;  // long enough to lose a lock
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* lpData, size_t nSize) {
  if (nSize < 1) return 0;
  static WORLD* lpWorld = new WORLD;
  WORLD& stWorld = *lpWorld;
  for (TESTRING* lpRing : {&stWorld.stTicks, &stWorld.stMsecs, &stWorld.stImmediate, &stWorld.stSysex,
                           &stWorld.stThru, &stWorld.stOut}) {
    const WORD wSize = lpRing->Get()->wSize;
    std::memset(lpRing->ab.data(), 0, lpRing->ab.size() * sizeof(WORD));
    lpRing->Get()->wSize = wSize;
  }
  StartManager(stWorld, lpData[0]);
  CheckAll(stWorld);
  for (size_t i = 1; i + 1 < nSize; i += 2) {
    UNREAD stBefore(stWorld);
    Step(stWorld, lpData[i], lpData[i + 1]);
    CheckAll(stWorld);
    if (lpData[i] < 0xC0) stBefore.RequireKept();
  }
  return 0;
}
