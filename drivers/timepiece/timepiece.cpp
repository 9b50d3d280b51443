// ifc_timepiece: the MIDI Time Piece, one unit of eight cables or two of sixteen, configured by
// system-exclusive messages; F5h and a cable number switch cables in both directions.
#include <kit/port_kit.h>

#include <win16/dialog.h>
#include <win16/kernel.h>

#include <array>
#include <vector>

using namespace portkit;

namespace {

constexpr int nMaxCables = 16;
// Lies above FF, so a time-out can never be mistaken for a byte that was read.
constexpr int nNoByte = 0x0FFF;
constexpr BYTE bCableChange = 0xF5;

WORD wBase = 0x340;
IRQLINE stLine;
int nIrqLine = 7;  // the line as the interface numbers it: 2, 3, 5 or 7
int nPorts = 8;
// The output last announced to the box; -1 matches no output, so the first byte sent is preceded
// by a cable change.
INT16 nCurrentOut = -1;
// Where data bytes go now. It differs from nAnnouncedCable while a time-code message is diverted
// to the sync input.
int nReceiveCable = 0;
int nAnnouncedCable = 0;
// The mode and input last accepted by the box, kept so that STRIPETAPE can send them again;
// Deliver also uses the input for F1.
INT16 nSyncMode = 0;
INT16 nSyncInput = 0;
std::array<DRIVERINPUT, nMaxCables> astInputs{
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024),
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024),
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024),
    DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024), DRIVERINPUT(1024)};
INCALLBACKPROC lpfnCallback = nullptr;
bool bInstalled = false;
HINSTANCE hInstance = 0;

// Hours, minutes, seconds, frames: compared in that order.
using SMPTETIME = std::array<int, 4>;
SMPTETIME stStripeStart{};
SMPTETIME stStripeStop{};
SMPTETIME stStripePosition{};
int nRateIndex = 3;
int nLevelIndex = 0;
// Nonzero while the status dialog's timer runs, which also tells StopStatusTimer whether a stop
// message is still due.
UINT uStatusTimer = 0;

void InstallError(const char* szText) { MessageBox(0, szText, "Error", MB_SYSTEMMODAL | MB_ICONHAND); }

// The status port is one above the base; data is read at the base and written at base + 2.
BYTE Status() { return BYTE(inp(WORD(wBase + 1))); }
bool NotBusy() { return !(Status() & 0x08); }
// Bit 0 must be set and bit 3, busy, clear: status 01 is readable, 09 is not.
bool Readable() { return (Status() & 0x09) == 0x01; }

bool SendMtpByte(BYTE bByte) {
  if (!WaitReady(NotBusy) || !WaitReady([] { return (Status() & 0x02) != 0; })) return false;
  outp(WORD(wBase + 2), bByte);
  return true;
}

// Returns the next byte or nNoByte after a time-out. FE is dropped because it may turn up between
// other bytes and would upset the comparisons made by FindTimePiece and ReadFullFrame.
int ReadMtpByte() {
  for (;;) {
    if (!WaitReady(NotBusy) || !WaitReady([] { return (Status() & 0x01) != 0; })) return nNoByte;
    const BYTE bByte = BYTE(inp(wBase));
    if (bByte != 0xFE) return bByte;  // active sensing
  }
}

// Stops at the first byte that times out; those before it have already gone out.
bool SendAll(const std::vector<BYTE>& abMessage) {
  for (BYTE bByte : abMessage)
    if (!SendMtpByte(bByte)) return false;
  return true;
}

bool FindTimePiece() {
  // Drains what is already waiting until a read times out, so old input is not taken for the
  // answer to the inquiry.
  while (ReadMtpByte() != nNoByte) {
  }
  if (!SendAll({0xF0, 0x00, 0x00, 0x33, 0x04, 0x02, 0x00, 0xF7})) return false;
  for (BYTE bExpected : {0xF0, 0x00, 0x00, 0x33, 0x04, 0x02})
    if (ReadMtpByte() != bExpected) return false;
  // These four bytes of the answer may have any value; the one after them must be F7.
  for (int n = 0; n < 4; ++n) ReadMtpByte();
  return ReadMtpByte() == 0xF7;
}

// Builds the 573-byte setup for the unit whose first cable is u, 0 or 8. The routing part holds,
// twice over, sixteen bytes for each of the unit's cables: for u = 8 sixteen 08s, then sixteen
// 09s, up to 0F.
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

// F0 00 00 33 02 0D u m a b, eight time bytes, 00 00, t, F7.
bool SendSyncMessage(INT16 nInput, BYTE m, BYTE a, BYTE b, const SMPTETIME& stFrom,
                     const SMPTETIME& stTo, BYTE t) {
  // Inputs 0 to 7 are on the first unit, 8 to 15 on the second.
  const BYTE u = nInput < 8 ? 0x00 : 0x08;
  std::vector<BYTE> ab{0xF0, 0x00, 0x00, 0x33, 0x02, 0x0D, u, m, a, b};
  for (int n : stFrom) ab.push_back(BYTE(n));
  for (int n : stTo) ab.push_back(BYTE(n));
  ab.insert(ab.end(), {0x00, 0x00, t, 0xF7});
  return SendAll(ab);
}

bool SendSyncMode(INT16 nMode, INT16 nInput) {
  // Mode 2 alone turns time code on; other modes send the same message as mode 0.
  const bool bTimeCode = nMode == 2;
  return SendSyncMessage(nInput, bTimeCode ? 0x01 : 0x00, 0x03, 0x01, {}, {}, bTimeCode ? 0x10 : 0x00);
}

void SendStartStriping() {
  SendSyncMessage(nSyncInput, 0x03, BYTE(nRateIndex), BYTE(nLevelIndex), stStripeStart,
                  stStripeStop, 0x10);
}

// The same bytes as sync mode 0 for this input, so the mode set earlier has to be sent again after
// striping.
void SendStopStriping() { SendSyncMessage(nSyncInput, 0x00, 0x03, 0x01, {}, {}, 0x00); }

// After F5h the cable number and the next byte follow at once; a stalled interface is waited
// for 100 ms at most.
int ReadAfterCableChange() {
  if (!WaitReady(Readable)) return -1;
  return inp(wBase);
}

void Deliver(BYTE bByte, INTERRUPTEND& stEnd) {
  // A status byte picks the cable and the data bytes after it follow. With sync input 9 and cable
  // 12 announced, F1 21 goes to 9 and 80 3C to 12.
  if (bByte >= 0x80) nReceiveCable = bByte == 0xF1 ? nSyncInput : nAnnouncedCable;
  // SETSYNC does not limit its input, so a sync input beyond the installed ports drops the time
  // code here instead of indexing past them.
  if (nReceiveCable >= 0 && nReceiveCable < nPorts)
    astInputs[nReceiveCable].Receive(bByte, lpfnCallback, stEnd);
}

void PortInterrupt() {
  INTERRUPTEND stEnd(stLine);
  while (Readable()) {
    int nByte = inp(wBase);
    if (nByte == bCableChange) {
      // The number is read within the same pass; left for the next one, it would be delivered as
      // MIDI data.
      const int nCable = ReadAfterCableChange();
      if (nCable < 0) break;
      // A cable number the interface cannot have leaves the cables as they were.
      if (nCable >= 1 && nCable <= nPorts) nReceiveCable = nAnnouncedCable = nCable - 1;
      // Replaces the F5 in nByte with the first byte for the named cable, which then goes through
      // Deliver like any other.
      nByte = ReadAfterCableChange();
      if (nByte < 0) break;
    }
    Deliver(BYTE(nByte), stEnd);
  }
}

void UnhookMtpInterrupt() {
  // The box is told to stop interrupting before the handler goes away, so that none of its
  // interrupts finds the line unhooked.
  SetMtpInterrupt(false);
  stLine.Unhook();
}

bool HookMtpInterrupt() {
  // The handler is in place before the box may interrupt. If the enabling message fails, the hook
  // is undone again, so callers have nothing to clean up.
  stLine.Hook(PortInterrupt);
  if (SetMtpInterrupt(true)) return true;
  InstallError("MIDI Time Piece Interrupt Number Error");
  UnhookMtpInterrupt();
  return false;
}

// ---- Striping ---------------------------------------------------------------------------------

constexpr int idFirstLevel = 101, idLastLevel = 105;
constexpr int idFirstRate = 200, idLastRate = 203;
constexpr int idStartFields = 400, idStopFields = 410;
// These numbers overlap the level buttons but belong to the other dialog, StatusDial.
constexpr int idPosition = 101, idRateName = 102, idVuLevel = 103;
// Indexed by nRateIndex, so the order must match the radio buttons from 200 on, auLastFrame and
// the rate byte sent to the box.
constexpr const char* aszRateNames[] = {"24 fps", "25 fps", "30 Drop Frame", "30 Non-Drop"};

void StripeError(const char* szText) { MessageBox(0, szText, "Error", MB_ICONHAND); }

// The highest frame number of each rate: 24 fps counts frames 0 to 23, 25 fps 0 to 24.
constexpr UINT auLastFrame[] = {23, 24, 29, 29};
constexpr UINT uFramesOfRate = 0xFFFF;  // a limit that the rate gives

struct FIELDLIMIT {
  SMPTETIME* pstTime;
  int nPart;
  int nField;
  UINT uMax;
  const char* szError;
};

// The order decides which error is shown when several fields are out of range: start before stop,
// hours before frames.
constexpr FIELDLIMIT astFieldLimits[] = {
    {&stStripeStart, 0, idStartFields + 0, 23, "Start Hours must be between 0 and 23"},
    {&stStripeStart, 1, idStartFields + 1, 59, "Start Minutes must be between 0 and 59"},
    {&stStripeStart, 2, idStartFields + 2, 59, "Start Seconds must be between 0 and 59"},
    {&stStripeStart, 3, idStartFields + 3, uFramesOfRate, "Start Frames are set too high"},
    {&stStripeStop, 0, idStopFields + 0, 23, "Stop Hours must be between 0 and 23"},
    {&stStripeStop, 1, idStopFields + 1, 59, "Stop Minutes must be between 0 and 59"},
    {&stStripeStop, 2, idStopFields + 2, 59, "Stop Seconds must be between 0 and 59"},
    {&stStripeStop, 3, idStopFields + 3, uFramesOfRate, "Stop Frames are set too high"},
};

// Returns the checked button's offset from idFirst, so button 201 gives rate 1; with none checked
// the earlier index stays.
int CheckedIndex(HWND hDlg, int idFirst, int idLast, int nKept) {
  for (int id = idFirst; id <= idLast; ++id)
    if (IsDlgButtonChecked(hDlg, id)) return id - idFirst;
  return nKept;
}

void ShowStripeSettings(HWND hDlg) {
  CheckRadioButton(hDlg, idFirstLevel, idLastLevel, idFirstLevel + nLevelIndex);
  CheckRadioButton(hDlg, idFirstRate, idLastRate, idFirstRate + nRateIndex);
  for (int n = 0; n < 4; ++n) {
    SetDlgItemInt(hDlg, idStartFields + n, UINT(stStripeStart[n]), FALSE);
    SetDlgItemInt(hDlg, idStopFields + n, UINT(stStripeStop[n]), FALSE);
  }
}

// Each field is kept as it is read; the first out of range is refused. Frames are checked
// against the rate checked in the dialog.
bool ReadStripeTimes(HWND hDlg, int nRate) {
  for (const FIELDLIMIT& stLimit : astFieldLimits) {
    // An empty or non-numeric field reads as 0 and so passes the limit.
    const UINT uValue = GetDlgItemInt(hDlg, stLimit.nField, nullptr, FALSE);
    (*stLimit.pstTime)[stLimit.nPart] = int(uValue);
    const UINT uMax = stLimit.uMax == uFramesOfRate ? auLastFrame[nRate] : stLimit.uMax;
    if (uValue > uMax) {
      StripeError(stLimit.szError);
      return false;
    }
  }
  return true;
}

BOOL STRIPEPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG:
      ShowStripeSettings(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      if (wParam != IDOK) return FALSE;
      // The rate comes from the dialog because nRateIndex changes only once the times are
      // accepted. A refusal leaves the dialog open for correction.
      if (!ReadStripeTimes(hDlg, CheckedIndex(hDlg, idFirstRate, idLastRate, nRateIndex))) return TRUE;
      nRateIndex = CheckedIndex(hDlg, idFirstRate, idLastRate, nRateIndex);
      nLevelIndex = CheckedIndex(hDlg, idFirstLevel, idLastLevel, nLevelIndex);
      // Without this the position of an earlier stripe could already lie past the new stop time
      // and end the striping at the first timer tick.
      stStripePosition = stStripeStart;
      EndDialog(hDlg, 1);
      return TRUE;
    default: return FALSE;
  }
}

// One MIDI time code full frame among the next ten bytes gives the stripe position.
void ReadFullFrame() {
  // Up to ten bytes are tried as the start of a frame; a time-out ends the search at once, so a
  // silent box does not cost ten waits.
  for (int nTry = 0; nTry < 10; ++nTry) {
    int nByte = ReadMtpByte();
    if (nByte == nNoByte) return;
    if (nByte != 0xF0) continue;
    bool bFullFrame = true;
    for (int nExpected : {0x7F, 0x7F, 0x01, 0x01}) {
      nByte = ReadMtpByte();
      if (nByte == nNoByte) return;
      if (nByte != nExpected) {
        bFullFrame = false;
        break;
      }
    }
    if (!bFullFrame) continue;
    // A frame cut short leaves the position as it was rather than taking the time-out as time.
    SMPTETIME stFrame;
    for (int& nPart : stFrame)
      if ((nPart = ReadMtpByte()) == nNoByte) return;
    // The bits above the hour carry the frame rate: 21 becomes hour 1. Left in, they would make
    // the position compare as later than the stop time.
    stFrame[0] &= 0x1F;
    stStripePosition = stFrame;
    ReadMtpByte();
    return;
  }
}

// Reached from the timer and from Cancel. Clearing uStatusTimer keeps a second call from sending
// another stop message.
void StopStatusTimer(HWND hDlg) {
  if (uStatusTimer) {
    SendStopStriping();
    KillTimer(hDlg, 1);
  }
  uStatusTimer = 0;
  EndDialog(hDlg, 1);
}

void ShowStripePosition(HWND hDlg) {
  // Room enough even for odd bytes: hours reach 31 at most and the other parts 255, which makes 14
  // characters and the terminator.
  char szPosition[16];
  wsprintf(szPosition, "%02d:%02d:%02d:%02d", stStripePosition[0], stStripePosition[1],
           stStripePosition[2], stStripePosition[3]);
  SetDlgItemText(hDlg, idPosition, szPosition);
}

BOOL STATUSPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG:
      uStatusTimer = SetTimer(hDlg, 1, 200, nullptr);
      SetDlgItemText(hDlg, idRateName, aszRateNames[nRateIndex]);
      // Level indexes 0 to 4 show as 3, 0, -3, -6 and -9, so the number is set as signed.
      SetDlgItemInt(hDlg, idVuLevel, UINT(3 - 3 * nLevelIndex), TRUE);
      SendStartStriping();
      return TRUE;
    case WM_TIMER:
      ReadFullFrame();
      ShowStripePosition(hDlg);
      // At or after, since the exact stop frame may never be read: with a stop of 01:00:02:10, a
      // report of 01:00:02:12 ends it.
      if (stStripePosition >= stStripeStop && uStatusTimer) StopStatusTimer(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam != IDCANCEL) return FALSE;
      StopStatusTimer(hDlg);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// The instance makes the striping dialogs.
LKEXPORT int LibMain(HINSTANCE hInst, WORD, WORD, LPSTR) {
  hInstance = hInst;
  return 1;
}

LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  nPorts = nExtra >= 2 ? 16 : 8;
  WriteRecord(lpRecord, "MOTU MTP", INT16(nPorts), INT16(nPorts));
  lpRecord->bCap1 = lpRecord->bCap2 = lpRecord->bNoThru = 1;
  // The base must be set before the search, as the port helpers take their addresses from it.
  wBase = wPort;
  nIrqLine = nIrq;
  nCurrentOut = -1;
  if (!FindTimePiece()) {
    InstallError("Can't Find MIDI Time Piece");
    return 0;
  }
  // Checked before anything is hooked; these are the lines for which SetMtpInterrupt has a code.
  if (nIrq != 2 && nIrq != 3 && nIrq != 5 && nIrq != 7) return 0;
  stLine.Select(nIrq);
  if (!SetupTimePiece()) {
    InstallError("Setup of MIDI Time Piece Failed!?!");
    return 0;
  }
  if (!HookMtpInterrupt()) return 0;
  for (auto& stInput : astInputs) stInput.ClearRing();
  // Set last, so an install that failed on the way can be tried again.
  bInstalled = true;
  return 1;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (!bInstalled) return;
  UnhookMtpInterrupt();
  bInstalled = false;
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  if (nOut != nCurrentOut) {
    if (!SendMtpByte(bCableChange) || !SendMtpByte(BYTE(nOut + 1))) return 0;
    // Recorded after both bytes went out; if either fails, the next call announces the cable
    // again.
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
  // The new mode is stored once the box has taken it, so a failed call leaves the earlier one for
  // STRIPETAPE to restore.
  if (!SendSyncMode(nMode, nInput)) return 0;
  nSyncMode = nMode;
  nSyncInput = nInput;
  return 1;
}

// While striping the interface is read by polling, the interrupt unhooked.
LKEXPORT INT16 STRIPETAPE() {
  // Leaving the dialog without striping returns before the interrupt is touched.
  if (DialogBox(hInstance, "StripeDial", 0, STRIPEPROC) != 1) return 1;
  // PortInterrupt would otherwise take the full frames that ReadFullFrame polls for.
  UnhookMtpInterrupt();
  DialogBox(hInstance, "StatusDial", 0, STATUSPROC);
  HookMtpInterrupt();
  SETSYNC(nSyncMode, nSyncInput);
  return 1;
}

LK_DRIVER_EXIT()
