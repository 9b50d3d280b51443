// ifc_timepiece: the MIDI Time Piece, one unit of eight cables or two of sixteen, configured by
// system-exclusive messages; F5h and a cable number switch cables in both directions.
#include <kit/port_kit.h>

#include <array>
#include <vector>

using namespace portkit;

namespace {

constexpr int nMaxCables = 16;
constexpr int nNoByte = 0x0FFF;
constexpr BYTE bCableChange = 0xF5;

WORD wBase = 0x340;
IRQLINE stLine;
int nIrqLine = 7;  // the line as the interface numbers it: 2, 3, 5 or 7
int nPorts = 8;
INT16 nCurrentOut = -1;
int nReceiveCable = 0;
int nAnnouncedCable = 0;
INT16 nSyncInput = 0;
std::array<DRIVERINPUT, nMaxCables> astInputs{
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024),
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024),
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024),
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024)};
INCALLBACKPROC lpfnCallback = nullptr;
bool bInstalled = false;

BYTE Status() { return BYTE(inp(WORD(wBase + 1))); }
bool NotBusy() { return !(Status() & 0x08); }
bool Readable() { return (Status() & 0x09) == 0x01; }

bool SendMtpByte(BYTE bByte) {
  if (!WaitReady(NotBusy) || !WaitReady([] { return (Status() & 0x02) != 0; })) return false;
  outp(WORD(wBase + 2), bByte);
  return true;
}

int ReadMtpByte() {
  for (;;) {
    if (!WaitReady(NotBusy) || !WaitReady([] { return (Status() & 0x01) != 0; })) return nNoByte;
    const BYTE bByte = BYTE(inp(wBase));
    if (bByte != 0xFE) return bByte;  // active sensing
  }
}

bool SendAll(const std::vector<BYTE>& abMessage) {
  for (BYTE bByte : abMessage)
    if (!SendMtpByte(bByte)) return false;
  return true;
}

bool FindTimePiece() {
  while (ReadMtpByte() != nNoByte) {
  }
  if (!SendAll({0xF0, 0x00, 0x00, 0x33, 0x04, 0x02, 0x00, 0xF7})) return false;
  for (BYTE bExpected : {0xF0, 0x00, 0x00, 0x33, 0x04, 0x02})
    if (ReadMtpByte() != bExpected) return false;
  for (int n = 0; n < 4; ++n) ReadMtpByte();
  return ReadMtpByte() == 0xF7;
}

std::vector<BYTE> RoutingSetup(BYTE u) {
  std::vector<BYTE> ab{0xF0, 0x00, 0x00, 0x33, 0x02, 0x20, u};
  for (int nCopy = 0; nCopy < 2; ++nCopy)
    for (int j = 0; j < 8; ++j) ab.insert(ab.end(), 16, BYTE(j + u));
  ab.insert(ab.end(), 256, 0x00);
  ab.insert(ab.end(), 8, 0x24);
  ab.insert(ab.end(), 8, 0x00);
  for (int n = 0; n < 8; ++n) ab.insert(ab.end(), {0x00, 0x00, 0x10});
  ab.insert(ab.end(), {0x7F, 0x7F, 0x70, 0x7F, 0x7F, 0x70, 0x3C});
  ab.insert(ab.end(), 6, 0x00);
  ab.push_back(0xF7);
  return ab;
}

// Every byte but the final F7 must go out.
bool SetupTimePiece() {
  for (int nUnit = 0; nUnit < nPorts / 8; ++nUnit) {
    const std::vector<BYTE> abSetup = RoutingSetup(BYTE(8 * nUnit));
    for (size_t n = 0; n + 1 < abSetup.size(); ++n)
      if (!SendMtpByte(abSetup[n])) return false;
    SendMtpByte(0xF7);
  }
  return true;
}

bool SetMtpInterrupt(bool bEnable) {
  BYTE bCode;
  switch (nIrqLine) {
    case 2: bCode = 0; break;
    case 3: bCode = 1; break;
    case 5: bCode = 3; break;
    case 7: bCode = 2; break;
    default: return false;
  }
  if (bEnable) bCode |= 4;
  return SendAll({0xF0, 0x00, 0x00, 0x33, 0x04, 0x01, 0x00, bCode, 0xF7});
}

bool SendSyncMessage(INT16 nMode, INT16 nInput) {
  const BYTE u = nInput < 8 ? 0x00 : 0x08;
  std::vector<BYTE> ab{0xF0, 0x00, 0x00, 0x33, 0x02, 0x0D, u, BYTE(nMode == 2 ? 0x01 : 0x00),
                       0x03, 0x01};
  ab.insert(ab.end(), 8 + 2, 0x00);
  ab.push_back(nMode == 2 ? 0x10 : 0x00);
  ab.push_back(0xF7);
  return SendAll(ab);
}

// After F5h the cable number and the next byte follow at once; a stalled interface is waited
// for 100 ms at most.
int ReadAfterCableChange() {
  if (!WaitReady(Readable)) return -1;
  return inp(wBase);
}

void Deliver(BYTE bByte) {
  if (bByte >= 0x80) nReceiveCable = bByte == 0xF1 ? nSyncInput : nAnnouncedCable;
  if (nReceiveCable >= 0 && nReceiveCable < nPorts)
    astInputs[nReceiveCable].Receive(bByte, lpfnCallback, &stLine);
}

void PortInterrupt() {
  while (Readable()) {
    int nByte = inp(wBase);
    if (nByte == bCableChange) {
      const int nCable = ReadAfterCableChange();
      if (nCable < 0) break;
      // A cable number the interface cannot have leaves the cables as they were.
      if (nCable >= 1 && nCable <= nPorts) nReceiveCable = nAnnouncedCable = nCable - 1;
      nByte = ReadAfterCableChange();
      if (nByte < 0) break;
    }
    Deliver(BYTE(nByte));
  }
  stLine.EndOfInterrupt();
}

bool HookMtpInterrupt() {
  stLine.Hook(PortInterrupt);
  if (SetMtpInterrupt(true)) return true;
  SetMtpInterrupt(false);
  stLine.Unhook();
  return false;
}

}  // namespace

LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  nPorts = nExtra >= 2 ? 16 : 8;
  WriteRecord(lpRecord, "MOTU MTP", INT16(nPorts), INT16(nPorts));
  lpRecord->bCap1 = lpRecord->bCap2 = lpRecord->bNoThru = 1;
  wBase = wPort;
  nIrqLine = nIrq;
  nCurrentOut = -1;
  if (!FindTimePiece()) return 0;
  if (nIrq != 2 && nIrq != 3 && nIrq != 5 && nIrq != 7) return 0;
  stLine.Select(nIrq);
  if (!SetupTimePiece() || !HookMtpInterrupt()) return 0;
  for (auto& stInput : astInputs) stInput.ClearRing();
  bInstalled = true;
  return 1;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (!bInstalled) return;
  SetMtpInterrupt(false);
  stLine.Unhook();
  bInstalled = false;
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  if (nOut != nCurrentOut) {
    if (!SendMtpByte(bCableChange) || !SendMtpByte(BYTE(nOut + 1))) return 0;
    nCurrentOut = nOut;
  }
  return SendMtpByte(BYTE(nByte)) ? 1 : 0;
}

LKEXPORT INT16 SETINCALLBACK(INCALLBACKPROC lpfn, INT16 nGlobal, INT16 nDriverIn) {
  return RecordInput(astInputs, lpfnCallback, lpfn, nGlobal, nDriverIn);
}

LKEXPORT INT16 ACTIVATEIN(INT16 nGlobal, INT16 bOn) {
  return ActivateByGlobal(astInputs, nGlobal, bOn);
}

LKEXPORT INT16 SETSYNC(INT16 nMode, INT16 nInput) {
  if (!SendSyncMessage(nMode, nInput)) return 0;
  nSyncInput = nInput;
  return 1;
}

LK_DRIVER_EXIT()
