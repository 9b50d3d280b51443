// The application table, the first-open set-up with its port driver, and the tear-down.
#include "manager.h"
#include "ring.h"

#include <win16/kernel.h>
#include <win16/user.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* szIniFile = "LINKORA.INI";
constexpr const char* szPortsSection = "Linkora.Ports";
constexpr const char* szSetupCaption = "Linkora Setup Error";

// The id doubles as the open flag of its slot. The acquire here pairs with the release in
// PublishAppId: whoever sees an id also sees the fields written before it. The cast is there
// because atomic_ref needs an object that isn't const.
INT16 LoadAppId(const APPSLOT& stApp) {
  return std::atomic_ref<INT16>(const_cast<INT16&>(stApp.nAppId)).load(std::memory_order_acquire);
}

void PublishAppId(APPSLOT& stApp, INT16 nAppId) {
  std::atomic_ref<INT16>(stApp.nAppId).store(nAppId, std::memory_order_release);
}

bool AllSlotsFree() {
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot)
    if (IsSlotOpen(nSlot)) return false;
  return true;
}

void ShowSetupError(const char* lpText) { stHost.lpfnMessageBox(lpText, szSetupCaption, BOX_ERROR); }

void FreeSlot(APPSLOT& stApp) {
  // The id goes first, so the slot counts as closed before its window, mode and listen flags are
  // wiped. The ring pointers keep their old values until the next open overwrites them.
  PublishAppId(stApp, FREE_SLOT);
  stApp.hWnd = 0;
  stApp.bMode = 0;
  for (INT16& bListen : stApp.bListen) bListen = 0;
}

void ResetPortState() {
  std::memset(abNoteCounters, 0, sizeof abNoteCounters);
  ResetInputStates();
  ClearMapAssignments();
  for (int i = 0; i < MAX_PORTS; ++i) {
    abInActive[i] = 1;
    // InstallDriverEntries gives a default target only to inputs still marked this way, so this
    // reset must come before the driver is installed.
    abThruTarget[i] = THRU_UNASSIGNED;
  }
}

bool AllocateThruRing() {
  const HGLOBAL hRing = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE, THRU_RING_SIZE + RING_SLACK);
  if (!hRing) return false;
  auto* lpRing = static_cast<MIDIRING*>(GlobalLock(hRing));
  if (!lpRing) {
    GlobalFree(hRing);
    return false;
  }
  // In enhanced mode the memory is also locked against paging. If that fails the user is told, but
  // the ring is used all the same.
  if ((dwWinFlags & WF_ENHANCED) && GlobalPageLock(hRing) == 0)
    ShowSetupError("Couldn't Page Lock the MIDI Thru Buffer");
  std::memset(lpRing, 0, RING_HEADER);
  lpRing->wSize = THRU_RING_SIZE;
  // The globals are set only after the header is filled in, so whoever finds lpThruRing set also
  // finds a valid capacity and an empty ring.
  hThruRing = hRing;
  lpThruRing = lpRing;
  return true;
}

void FreeThruRing() {
  // Without a ring this does nothing, so a second call does no harm. The pointer is cleared before
  // the memory goes, and the locks are undone in the reverse order of AllocateThruRing.
  if (!hThruRing) return;
  lpThruRing = nullptr;
  if (dwWinFlags & WF_ENHANCED) GlobalPageUnlock(hThruRing);
  GlobalUnlock(hThruRing);
  GlobalFree(hThruRing);
  hThruRing = 0;
}

// The key is itself the name of the driver library, and its value holds the parameters. A failure
// is only reported; set-up goes on without the driver.
void InstallNamedDriver(const char* lpKeys) {
  char szValue[80];
  GetPrivateProfileString(szPortsSection, lpKeys, "NONE", szValue, sizeof szValue, szIniFile);
  if (LoadPortDriver(lpKeys, szValue, 0)) return;
  char szText[256];
  wsprintf(szText, "Couldn't Setup Port Driver %s with parameters %s", lpKeys, szValue);
  ShowSetupError(szText);
}

void ReleaseDriver(int nDriver) {
  if (stDrivers[nDriver].hDriver) FreeLibrary(stDrivers[nDriver].hDriver);
  // Clearing the record and the entry points makes later tests of bInstalled and of the pointers
  // fail, so no call goes into the freed library.
  std::memset(&stDrivers[nDriver], 0, sizeof stDrivers[nDriver]);
  std::memset(&stDriverEntries[nDriver], 0, sizeof stDriverEntries[nDriver]);
}

// Gives null for a name the library doesn't export, which is why the pointers are tested before
// they are called.
template <class PROC>
PROC EntryPoint(HINSTANCE hDriver, const char* lpName) {
  return reinterpret_cast<PROC>(GetProcAddress(hDriver, lpName));
}

// Digits with an optional sign after leading blanks; anything else ends the number.
INT16 ParseDecimal(const char* lpText) {
  while (*lpText == ' ' || *lpText == '\t') ++lpText;
  const bool bNegative = *lpText == '-';
  if (*lpText == '-' || *lpText == '+') ++lpText;
  // Digits are taken only while the value is below 0x10000, so a long row of them can't overflow
  // the long. Text without a leading number gives 0.
  long lValue = 0;
  while (std::isdigit(static_cast<unsigned char>(*lpText)) && lValue < 0x10000) lValue = lValue * 10 + (*lpText++ - '0');
  return static_cast<INT16>(bNegative ? -lValue : lValue);
}

}  // namespace

HGLOBAL hThruRing;

bool IsSlotOpen(int nSlot) { return LoadAppId(stApps[nSlot]) != FREE_SLOT; }

// An id is its slot number plus FIRST_APP_ID. The range is checked before the table is read, so
// zero, stray and closed ids from programs all end in nullptr.
APPSLOT* FindApp(INT16 nAppId) {
  const int nSlot = nAppId - FIRST_APP_ID;
  if (nSlot < 0 || nSlot >= MAX_APPS || LoadAppId(stApps[nSlot]) != nAppId) return nullptr;
  return &stApps[nSlot];
}

void MarkSlotsFree() {
  for (APPSLOT& stApp : stApps) {
    FreeSlot(stApp);
    stApp.hInst = 0;
    stApp.bAckPending = 0;
    stApp.lpInRing = stApp.lpOutRing = nullptr;
  }
}

INT16 OpenConnection(HINSTANCE hInst, HWND hWnd, INT16 nMode, MIDIRING* lpInRing, MIDIRING* lpOutRing) {
  // A repeated set-up (after one that failed) keeps the slots of connections still open.
  if (!bSetUp) bSetUp = FirstOpenSetup(hWnd);
  int nSlot = 0;
  while (nSlot < MAX_APPS && IsSlotOpen(nSlot)) ++nSlot;
  if (nSlot == MAX_APPS) {
    ShowSetupError("No more applications can be run.");
    return 0;
  }
  const INT16 nAppId = static_cast<INT16>(nSlot + FIRST_APP_ID);
  {
    InterruptGuard stGuard;  // input delivery and the tick read every field
    APPSLOT& stApp = stApps[nSlot];
    stApp.bMode = nMode;
    stApp.bAckPending = 0;
    stApp.lpInRing = lpInRing;
    stApp.lpOutRing = lpOutRing;
    // A new connection listens to every input until told otherwise.
    for (INT16& bListen : stApp.bListen) bListen = 1;
    stApp.hWnd = hWnd;
    stApp.hInst = hInst;
    PublishAppId(stApp, nAppId);  // last: from here the tick sees the connection
    ++nOpenApps;
    if (IsTimedMode(nMode)) ++nTimedApps;
  }
  PostToSetup(IM_APPOPENED, hWnd, 0);
  return nAppId;
}

void CloseConnection(INT16 nAppId) {
  APPSLOT* lpApp = FindApp(nAppId);
  if (!lpApp) return;
  // The map must be given up while the id is still valid, because SetTempoMap refuses an id that
  // FindApp no longer finds.
  if (nTempoOwner == nAppId) SetTempoMap(nAppId, nullptr);
  {
    InterruptGuard stGuard;
    --nOpenApps;
    // The mode is read before FreeSlot sets it to 0; after that a timed connection could no longer
    // be told apart and nTimedApps would stay too high.
    if (IsTimedMode(lpApp->bMode)) --nTimedApps;
    FreeSlot(*lpApp);
  }
  // A registered setup window keeps the manager running after the last program has closed.
  if (AllSlotsFree() && !hSetupWnd) ShutdownManager();
}

void RegisterSetupWindow(HWND hWnd) {
  // A window registers the setup program and sets the manager up if need be; 0 signs it off, which
  // shuts the manager down unless programs are still connected.
  if (hWnd) {
    {
      InterruptGuard stGuard;
      hSetupWnd = hWnd;
    }
    if (!bSetUp) bSetUp = FirstOpenSetup(hWnd);
    return;
  }
  if (AllSlotsFree()) ShutdownManager();
  InterruptGuard stGuard;
  hSetupWnd = 0;
}

// Returns 0 only if the thru ring can't be had or the user cancels. A missing driver or timer is
// reported and still counts as set up, so later opens don't repeat the set-up.
BOOL16 FirstOpenSetup(HWND hWnd) {
  ResetPortState();
  if (!AllocateThruRing()) return 0;
  const HWND hPanel = OpenStartupPanel(hWnd);
  char szKeys[512];
  // A null key asks for the names of all keys in the section, each ended by a zero. As a C string
  // the buffer is therefore just the first name.
  GetPrivateProfileString(szPortsSection, nullptr, "NONE", szKeys, sizeof szKeys, szIniFile);
  ShowPanelProgress(hPanel, "Setting up Ports", nullptr);
  EnableWindow(hWnd, FALSE);
  ShowWindow(hPanel, SW_SHOW);
  if (std::strcmp(szKeys, "NONE") == 0 || szKeys[0] == '\0') {
    const int nAnswer = stHost.lpfnMessageBox(
        "You need to run HookUp\nto setup your MIDI Interface.\nIf you continue MIDI I/O won't work.",
        szSetupCaption, BOX_QUESTION);
    if (nAnswer == BOX_CANCEL) {
      FreeThruRing();  // the next open sets up again and allocates a new one
      CloseStartupPanel(hPanel, hWnd);
      return 0;
    }
  } else {
    ShowPanelProgress(hPanel, nullptr, szKeys);
    InstallNamedDriver(szKeys);  // the first key only: the list is NUL-separated
  }
  ShowPanelProgress(hPanel, "Loading:", "Setup Information");
  LoadSetupDefaults();
  if (!MIDIINSTALLTIMER(TIMER_PERIOD, hPanel)) ShowSetupError("Couldn't Set up the Timer!");
  // Must follow the driver's installation: ActivateInput passes over inputs from nInputs up, and
  // that count is 0 until a driver has added its ports.
  for (INT16 nInput = 0; nInput < MAX_PORTS; ++nInput) ActivateInput(nInput, abInActive[nInput]);
  CloseStartupPanel(hPanel, hWnd);
  return 1;
}

void ShutdownManager() {
  MIDIREMOVETIMER();
  // The driver's own removal has to run before ReleaseDriver, as its code lies in the library that
  // is freed there.
  if (stDrivers[0].bInstalled && stDriverEntries[0].lpfnRemoveMIDIPort) stDriverEntries[0].lpfnRemoveMIDIPort();
  ReleaseDriver(0);
  nOutputs = nInputs = 0;
  FreeThruRing();
  // The next open or setup window then runs the whole set-up again.
  bSetUp = 0;
}

// Changes the text in place to capitals, skips to the first hexadecimal digit and stops at the
// next other character: "330h" gives 0x330. Only the low 16 bits are kept, so "12330" gives
// 0x2330, and text without a digit gives 0.
WORD ParseHexValue(char* lpText) {
  for (char* lpc = lpText; *lpc; ++lpc)
    if (*lpc >= 'a' && *lpc <= 'z') *lpc = static_cast<char>(*lpc - 'a' + 'A');
  auto HexDigit = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1; };
  while (*lpText && HexDigit(*lpText) < 0) ++lpText;
  WORD wValue = 0;
  for (; *lpText && HexDigit(*lpText) >= 0; ++lpText) wValue = static_cast<WORD>(wValue * 16 + HexDigit(*lpText));
  return wValue;
}

// "irq, port, extra": the interrupt and the extra parameter in decimal, the port in hexadecimal.
bool ParsePortsValue(const char* lpValue, PORTSVALUE& stValue) {
  stValue = PORTSVALUE{0, 0, 0};
  char szFields[3][81] = {};
  int nFields = 0;
  // A run of commas and blanks counts as one separator, so a field can't be left empty: "5,,330"
  // reads like "5, 330", with interrupt 5, port 0x330 and extra 0.
  for (const char* lpc = lpValue; *lpc && nFields < 3;) {
    while (*lpc == ',' || *lpc == ' ' || *lpc == '\t') ++lpc;
    if (!*lpc) break;
    int nLength = 0;
    while (*lpc && *lpc != ',' && *lpc != ' ' && *lpc != '\t') {
      // Characters past the 80th are dropped; the last byte of each field stays zero and ends the
      // string.
      if (nLength < 80) szFields[nFields][nLength++] = *lpc;
      ++lpc;
    }
    ++nFields;
  }
  if (nFields == 0) return false;
  stValue.nIrq = ParseDecimal(szFields[0]);
  stValue.wPort = ParseHexValue(szFields[1]);
  stValue.nExtra = ParseDecimal(szFields[2]);
  return true;
}

bool LoadPortDriver(const char* lpName, const char* lpValue, int nDriver) {
  PORTSVALUE stValue;
  if (!ParsePortsValue(lpValue, stValue)) return false;
  const HINSTANCE hDriver = LoadLibrary(lpName);
  // LoadLibrary returns an error code below 32 when it fails, not a null handle.
  if (hDriver < 32) return false;
  stDrivers[nDriver].hDriver = hDriver;
  DRIVERENTRIES& stEntries = stDriverEntries[nDriver];
  stEntries.lpfnInstallMIDIPort = EntryPoint<INSTALLMIDIPORTPROC>(hDriver, szInstallMIDIPort);
  stEntries.lpfnRemoveMIDIPort = EntryPoint<REMOVEMIDIPORTPROC>(hDriver, szRemoveMIDIPort);
  stEntries.lpfnSendPortByte = EntryPoint<SENDPORTBYTEPROC>(hDriver, szSendPortByte);
  stEntries.lpfnStripeTape = EntryPoint<STRIPETAPEPROC>(hDriver, szStripeTape);
  stEntries.lpfnSetSync = EntryPoint<SETSYNCPROC>(hDriver, szSetSync);
  stEntries.lpfnSetInCallBack = EntryPoint<SETINCALLBACKPROC>(hDriver, szSetInCallBack);
  stEntries.lpfnActivateIn = EntryPoint<ACTIVATEINPROC>(hDriver, szActivateIn);
  // A library whose installation failed is released at once.
  if (!InstallDriverEntries(nDriver, stValue)) {
    ReleaseDriver(nDriver);
    return false;
  }
  // The library is asked for port names only if the driver left the name in its record empty;
  // PortName makes the same choice.
  if (stDrivers[nDriver].szPortName[0] == '\0')
    stEntries.lpfnGetTruePortName = EntryPoint<GETTRUEPORTNAMEPROC>(hDriver, szGetTruePortName);
  return true;
}

bool InstallDriverEntries(int nDriver, const PORTSVALUE& stValue) {
  DRIVERRECORD& stRecord = stDrivers[nDriver];
  const DRIVERENTRIES& stEntries = stDriverEntries[nDriver];
  if (!stEntries.lpfnInstallMIDIPort) return false;
  // The driver gets the record to fill in, so the port counts and the name are valid only after
  // this call succeeds.
  stRecord.bInstalled = stEntries.lpfnInstallMIDIPort(stValue.nIrq, stValue.wPort, stValue.nExtra, &stRecord);
  if (!stRecord.bInstalled) return false;
  // Ends the name whatever the driver wrote there, because it is later used as a string.
  stRecord.szPortName[PORTNAME_LEN] = '\0';
  for (INT16 i = 0; i < stRecord.nInPorts && nInputs < MAX_PORTS; ++i) {
    // The manager's numbers run on from the inputs already there, while i counts the driver's own
    // ports. Ports beyond MAX_PORTS are left out.
    stInPorts[nInputs] = PORTENTRY{static_cast<INT16>(nDriver), i};
    if (stEntries.lpfnSetInCallBack) stEntries.lpfnSetInCallBack(STOREINBYTES, nInputs, i);
    // nOutputs doesn't change in this loop, so all inputs of this driver are routed to the first
    // output it is about to add. For a first driver that is output 0. Adding the outputs first
    // would shift the target.
    if (abThruTarget[nInputs] == THRU_UNASSIGNED) abThruTarget[nInputs] = static_cast<signed char>(nOutputs);
    ++nInputs;
  }
  for (INT16 j = 0; j < stRecord.nOutPorts && nOutputs < MAX_PORTS; ++j)
    stOutPorts[nOutputs++] = PORTENTRY{static_cast<INT16>(nDriver), j};
  return true;
}

// Returns the driver's own port number, or -1 on failure. For a number out of range lpName is left
// untouched; for a driver not installed it becomes empty.
INT16 PortName(char* lpName, INT16 nPort, INT16 bIsInput) {
  if (nPort < 0 || nPort >= (bIsInput ? nInputs : nOutputs)) return -1;
  const PORTENTRY& stPort = bIsInput ? stInPorts[nPort] : stOutPorts[nPort];
  const DRIVERRECORD& stRecord = stDrivers[stPort.nDriver];
  lpName[0] = '\0';
  if (!stRecord.bInstalled) return -1;
  if (stRecord.szPortName[0] == '\0') {
    GETTRUEPORTNAMEPROC lpfnName = stDriverEntries[stPort.nDriver].lpfnGetTruePortName;
    return lpfnName ? lpfnName(lpName, PORTNAME_LEN, stPort.nDriverPort, bIsInput) : -1;
  }
  std::memcpy(lpName, stRecord.szPortName, sizeof stRecord.szPortName);
  return stPort.nDriverPort;
}

INT16 ActivateInput(INT16 nInput, INT16 bOn) {
  if (nInput < 0 || nInput >= nInputs) return 0;
  const PORTENTRY& stPort = stInPorts[nInput];
  ACTIVATEINPROC lpfnActivate = stDriverEntries[stPort.nDriver].lpfnActivateIn;
  // A driver without this entry point isn't told, but the state is still kept and the programs are
  // still notified.
  if (stDrivers[stPort.nDriver].bInstalled && lpfnActivate) lpfnActivate(nInput, bOn);
  abInActive[nInput] = bOn;
  NotifyApps(IM_PARAMCHANGED, NOTIFY_ALL, 103, MAKELONG(static_cast<WORD>(nInput), static_cast<WORD>(bOn)));
  return bOn;
}
