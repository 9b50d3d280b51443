// The manager's globals and their values at library start.
#include "manager.h"

#include <win16/hardware.h>

#include <cstring>

// Holds the state that the clock, sync, timer and transport code share, and brings it to its
// starting values in one pass through InitInterfaceManager. A nesting interrupt guard sits beside
// it, for code that must change several of these values without an interrupt in between. The order
// within that pass matters: the parameters are set before the sync state, which is partly worked
// out from them.
MANAGERHOST stHost{};

namespace {
thread_local int nGuardDepth;
thread_local bool bFoundDisabled;
}  // namespace

// Only the outermost call on a thread touches the interrupt flag; nested calls just count. If
// interrupts were already off on entry, that is remembered, and the matching LeaveHostGuard leaves
// them off for the caller.
void EnterHostGuard() {
  if (nGuardDepth++ > 0) return;
  bFoundDisabled = platform::hw::InterruptsDisabledHere();
  if (!bFoundDisabled) _disable();
}

void LeaveHostGuard() {
  if (--nGuardDepth == 0 && !bFoundDisabled) _enable();
}

APPSLOT stApps[MAX_APPS];
INT16 nOpenApps;
INT16 nTimedApps;
HWND hSetupWnd;
BOOL16 bSetUp;
DWORD dwWinFlags;
BOOL16 bUseMMTimer;

DRIVERRECORD stDrivers[MAX_DRIVERS];
DRIVERENTRIES stDriverEntries[MAX_DRIVERS];
PORTENTRY stInPorts[MAX_PORTS];
PORTENTRY stOutPorts[MAX_PORTS];
INT16 nInputs;
INT16 nOutputs;
signed char abThruTarget[MAX_PORTS];
INT16 abInActive[MAX_PORTS];
MIDIRING* lpThruRing;

DWORD dwRawClock;
DWORD dwMsecPos;
DWORD dwTickPos;
// The two bases name the same moment in ticks and in milliseconds. A tick position is dwTickBase
// plus the time since dwMsecBase, converted at the current tempo.
DWORD dwTickBase;
DWORD dwMsecBase;
float fMsecPerBeat;
WORD wBpm;
WORD wBeatsPerBar;
WORD wBeatLen;
WORD wPeriod;
DWORD dwSpeed;
DWORD dwFastSpeed;
DWORD dwTickStep;
BOOL16 bRunning;
DWORD dwNextPosMsg;
DWORD dwNextClock;
DWORD dwLastTime;
BOOL16 bPosBusy;
BOOL16 bServiceBusy;
DWORD dwNextBeat;
DWORD dwClickOff;
WORD wBeatsToAccent;
BOOL16 bCountingIn;
DWORD wCountInMark;
DWORD wCountInLen;
DWORD dwStartTicks;
DWORD dwStartMsec;
DWORD dwStartDelay;
WORD wStartDelayQF;
MIDIRING* lpTempoMap;
INT16 nTempoOwner;

INT16 nSyncMode;
INT16 nSyncPort;
BOOL16 bThru;
BOOL16 bMetronome;
BOOL16 bClockOut;
BOOL16 bExtStart;
INT16 nMetroChannel;
INT16 nMetroNote;
INT16 nMetroVelocity;
INT16 nAccentNote;
INT16 nAccentVelocity;
BOOL16 bAccent;
BOOL16 bEchoMtc;
WORD wFrameRate;
INT16 nStartDelay;
BYTE abMtcOffset[4];
INT16 nMetroPort;
BOOL16 bCountIn;
WORD wMetroLength;
INT16 nMetroKind;
INT16 nLastError;
BOOL16 bCtrlReset;

BOOL16 bTimerOn;
WORD wChainCount;
WORD wChainReload;
WORD wTimerDivisor;

// Indexed by port, channel and note. AllNotesOff sends one note-off for each count, so a note
// struck twice is released twice.
BYTE abNoteCounters[MAX_PORTS][16][128];
KEYMAPS abKeyMaps;
PROGMAPS abProgMaps;
BYTE abKeyMapOf[MAX_PORTS][16];
BYTE abProgMapOf[MAX_PORTS][16];

static void InitClock() {
  dwRawClock = dwMsecPos = dwTickPos = dwTickBase = dwMsecBase = 0;
  wBpm = 120;
  SetMsecPerBeat(wBpm);
  wBeatsPerBar = 4;
  wBeatLen = 480;
  wPeriod = 1;
  dwSpeed = 1;
  dwFastSpeed = 2;
  dwTickStep = wPeriod;
  bRunning = 0;
  dwNextPosMsg = dwNextClock = dwLastTime = 0;
  bPosBusy = bServiceBusy = 0;
  dwNextBeat = dwClickOff = 0;
  wBeatsToAccent = 0;
  bCountingIn = 0;
  wCountInMark = 0;
  wCountInLen = 2400;
  dwStartTicks = dwStartMsec = 0;
  dwStartDelay = 1000;
  // In quarter frames: at 30 frames a second, 120 of them last one second, the same as the 1000 ms
  // above.
  wStartDelayQF = 120;
  lpTempoMap = nullptr;
  nTempoOwner = 0;
}

static void InitParameters() {
  nSyncMode = 0;
  nSyncPort = 0;
  bThru = 0;
  bMetronome = 1;
  bClockOut = 0;
  bExtStart = 0;
  nMetroChannel = 9;
  nMetroNote = 37;
  nMetroVelocity = 80;
  nAccentNote = 37;
  nAccentVelocity = 127;
  bAccent = 1;
  bEchoMtc = 0;
  wFrameRate = 30;
  nStartDelay = 1;
  std::memset(abMtcOffset, 0, sizeof abMtcOffset);
  nMetroPort = 0;
  bCountIn = 1;
  wMetroLength = 20;
  nMetroKind = METRO_MIDI;
  nLastError = 0;
  bCtrlReset = 1;
}

void InitInterfaceManager() {
  std::memset(stDrivers, 0, sizeof stDrivers);
  std::memset(stDriverEntries, 0, sizeof stDriverEntries);
  MarkSlotsFree();
  nOpenApps = nTimedApps = 0;
  hSetupWnd = 0;
  bSetUp = 0;
  nInputs = nOutputs = 0;
  lpThruRing = nullptr;
  bTimerOn = 0;
  wChainCount = 54;
  wChainReload = 55;
  wTimerDivisor = 0;
  InitClock();
  InitParameters();
  // Works out the length of a quarter frame from wFrameRate, so InitParameters must have run
  // first.
  ResetSyncState();
  ResetKeyMaps();
  ResetProgMaps();
  ClearMapAssignments();
  std::memset(abNoteCounters, 0, sizeof abNoteCounters);
}
