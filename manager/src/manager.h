// The interface manager's own state and verbs, shared by its source files and its tests.
#pragma once

#include <linkora.h>
#include <portdrv.h>

#include <win16/types.h>

constexpr int MAX_APPS = 16;
constexpr int MAX_PORTS = 16;
constexpr int MAX_DRIVERS = 8;
constexpr INT16 FIRST_APP_ID = 32;
constexpr INT16 FREE_SLOT = -1;
constexpr BYTE NO_MAP = 255;
constexpr int KEYMAP_COUNT = 8;
constexpr WORD THRU_RING_SIZE = 4096;
constexpr DWORD CLOCK_TICKS = 20;      // ticks between two MIDI clock bytes
constexpr DWORD SPP_TICKS = 120;       // ticks per song position unit
constexpr DWORD POSITION_MSECS = 100;  // between two position messages
constexpr INT16 TIMER_PERIOD = 6;

// ---- What the manager needs of its host ------------------------------------------------------
// Messages, boxes, port I/O, the multimedia time and the interrupt guard go through this table,
// so that the manager's logic runs in tests without windows or hardware. The library fills it
// with the platform's functions at start.
struct MANAGERHOST {
  BOOL (*lpfnPostMessage)(HWND, UINT, WPARAM, LPARAM);
  LRESULT (*lpfnSendMessage)(HWND, UINT, WPARAM, LPARAM);
  BOOL (*lpfnYield)();
  // Answers IDOK or IDCANCEL; style bits as MessageBox takes them.
  int (*lpfnMessageBox)(LPCSTR lpText, LPCSTR lpCaption, UINT wStyle);
  BYTE (*lpfnInp)(WORD wPort);
  void (*lpfnOutp)(WORD wPort, BYTE cValue);
  DWORD (*lpfnTimeGetTime)();
  // The stand-in for disabling interrupts around state the tick reads.
  void (*lpfnGuardEnter)();
  void (*lpfnGuardLeave)();
};
extern MANAGERHOST stHost;
// The layer's interrupt flag as the host's guard: nested by counting, and the outermost guard
// keeps the state it found, so a guarded call inside a caller's critical section leaves it held.
void EnterHostGuard();
void LeaveHostGuard();

constexpr int BOX_OK = 1;
constexpr int BOX_CANCEL = 2;
constexpr UINT BOX_ERROR = 0x1010;     // system-modal, error icon
constexpr UINT BOX_QUESTION = 0x0021;  // question icon, OK and Cancel

// Held while a task changes several fields the tick reads.
class InterruptGuard {
 public:
  InterruptGuard() { if (stHost.lpfnGuardEnter) stHost.lpfnGuardEnter(); }
  ~InterruptGuard() { if (stHost.lpfnGuardLeave) stHost.lpfnGuardLeave(); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// ---- Application table -----------------------------------------------------------------------
struct APPSLOT {
  INT16 nAppId;  // slot index + 32; FREE_SLOT when free; written last on open
  HWND hWnd;
  HINSTANCE hInst;
  INT16 bMode;
  BYTE bAckPending;
  MIDIRING* lpInRing;
  MIDIRING* lpOutRing;
  INT16 bListen[MAX_PORTS];
};
extern APPSLOT stApps[MAX_APPS];
extern INT16 nOpenApps;
extern INT16 nTimedApps;
extern HWND hSetupWnd;
extern BOOL16 bSetUp;
extern DWORD dwWinFlags;
extern BOOL16 bUseMMTimer;

inline bool IsTimedMode(INT16 nMode) { return (nMode & (OM_TICKS | OM_MSECS)) != 0; }
inline bool IsImmediateMode(INT16 nMode) { return (nMode & (OM_IMMEDIATE | OM_SYSEXONLY)) != 0; }
bool IsSlotOpen(int nSlot);
APPSLOT* FindApp(INT16 nAppId);

// ---- Drivers and ports -----------------------------------------------------------------------
struct PORTENTRY {
  INT16 nDriver;
  INT16 nDriverPort;
};
extern DRIVERRECORD stDrivers[MAX_DRIVERS];
extern DRIVERENTRIES stDriverEntries[MAX_DRIVERS];
extern PORTENTRY stInPorts[MAX_PORTS];
extern PORTENTRY stOutPorts[MAX_PORTS];
extern INT16 nInputs;
extern INT16 nOutputs;
extern signed char abThruTarget[MAX_PORTS];
extern INT16 abInActive[MAX_PORTS];
extern MIDIRING* lpThruRing;
extern HGLOBAL hThruRing;

constexpr signed char THRU_UNASSIGNED = -2;  // 254: a target not yet given at set-up

// Assembly state of one input port.
struct INPUTSTATE {
  WORD wState;
  BYTE bStatus;
  BYTE bInChannel;  // 0..15 rechannels, 255 keeps the channel
  DWORD dwTickStamp;
  DWORD dwMsecStamp;
  INT16 nExpected;
  INT16 nCollected;  // -1: the next data byte starts a running-status message
  WORD wTypeMask;
  BOOL16 bForcePost;
  BYTE abData[10];
  WORD wSysexLost;  // connection slots that lost a byte of the current system exclusive
};
extern INPUTSTATE stInputs[MAX_PORTS];
void ResetInputStates();
// An output that exists and whose driver takes thru.
bool AcceptsThru(INT16 nOutput);
INT16 SetInputThru(INT16 nInput, INT16 nOutput);
void SetInputFilter(INT16 nInput, INT16 nMask);
void SetInputChannel(INT16 nInput, INT16 nChannel);
// Writes one whole event into the thru ring, or nothing when it lacks room (reported).
bool WriteThruEvent(BYTE cStatus, INT16 nTarget, const BYTE* lpData, int nData);

bool IsOutputInstalled(INT16 nPort);

// ---- Clock ---------------------------------------------------------------------------------
extern DWORD dwRawClock;
extern DWORD dwMsecPos;
extern DWORD dwTickPos;
extern DWORD dwTickBase;
extern DWORD dwMsecBase;
extern float fMsecPerBeat;
extern WORD wBpm;
extern WORD wBeatsPerBar;
extern WORD wBeatLen;
extern WORD wPeriod;
extern DWORD dwSpeed;
extern DWORD dwFastSpeed;
extern DWORD dwTickStep;
extern BOOL16 bRunning;
extern DWORD dwNextPosMsg;
extern DWORD dwNextClock;
extern DWORD dwLastTime;
extern BOOL16 bPosBusy;
extern BOOL16 bServiceBusy;
extern DWORD dwNextBeat;
extern DWORD dwClickOff;
extern WORD wBeatsToAccent;
extern BOOL16 bCountingIn;
extern DWORD wCountInMark;  // 32-bit, so that a long count-in cannot wrap
extern DWORD wCountInLen;
extern DWORD dwStartTicks;
extern DWORD dwStartMsec;
extern DWORD dwStartDelay;
extern WORD wStartDelayQF;
extern MIDIRING* lpTempoMap;
extern INT16 nTempoOwner;

// ---- Parameters -----------------------------------------------------------------------------
extern INT16 nSyncMode;
extern INT16 nSyncPort;
extern BOOL16 bThru;
extern BOOL16 bMetronome;
extern BOOL16 bClockOut;
extern BOOL16 bExtStart;
extern INT16 nMetroChannel;
extern INT16 nMetroNote;
extern INT16 nMetroVelocity;
extern INT16 nAccentNote;
extern INT16 nAccentVelocity;
extern BOOL16 bAccent;
extern BOOL16 bEchoMtc;
extern WORD wFrameRate;
extern INT16 nStartDelay;
extern BYTE abMtcOffset[4];
extern INT16 nMetroPort;
extern BOOL16 bCountIn;
extern WORD wMetroLength;
extern INT16 nMetroKind;
extern INT16 nLastError;
extern BOOL16 bCtrlReset;

constexpr INT16 METRO_MIDI = 1;
constexpr INT16 METRO_SPEAKER = 2;

// ---- Timer ----------------------------------------------------------------------------------
extern BOOL16 bTimerOn;
extern WORD wChainCount;
extern WORD wChainReload;
extern WORD wTimerDivisor;

// ---- Output --------------------------------------------------------------------------------
extern BYTE abNoteCounters[MAX_PORTS][16][128];
using KEYMAPS = BYTE[KEYMAP_COUNT][128][3];  // note, channel, port
using PROGMAPS = BYTE[KEYMAP_COUNT][128];
extern KEYMAPS abKeyMaps;
extern PROGMAPS abProgMaps;
extern BYTE abKeyMapOf[MAX_PORTS][16];
extern BYTE abProgMapOf[MAX_PORTS][16];

// The data bytes of a status, -1 for every system status.
int DataLength(BYTE cStatus);
// The data bytes of F1 to FF: 1 for F1 and F3, 2 for F2, none for the others.
int SystemDataLength(BYTE cStatus);

// ---- Verbs ---------------------------------------------------------------------------------
// Library start: every load-time value. Tests call it for a fresh manager.
void InitInterfaceManager();

// Rings
INT16 StoreMidiOut(APPSLOT& stApp, const BYTE* lpMessage, INT16 nPort);
INT16 MessageInLength(APPSLOT& stApp);
INT16 TakeMessageIn(APPSLOT& stApp, BYTE* lpDest, INT16 nSize);
INT16 RingFill(const MIDIRING* lpRing);

// Connections and set-up
INT16 OpenConnection(HINSTANCE hInst, HWND hWnd, INT16 nMode, MIDIRING* lpInRing, MIDIRING* lpOutRing);
void CloseConnection(INT16 nAppId);
void RegisterSetupWindow(HWND hWnd);
BOOL16 FirstOpenSetup(HWND hWnd);
void ShutdownManager();
void MarkSlotsFree();

// The start-up panel: progress in control PANEL_STEP (the group box) and PANEL_DETAIL.
constexpr int PANEL_STEP = 200;
constexpr int PANEL_DETAIL = 100;
extern HINSTANCE hManagerInst;  // the library's resources: the panel's template
HWND OpenStartupPanel(HWND hOwner);
// A null text leaves its control as it is; a null panel shows nothing.
void ShowPanelProgress(HWND hPanel, const char* lpStep, const char* lpDetail);
// Gives the owner back its input and focus.
void CloseStartupPanel(HWND hPanel, HWND hOwner);
struct PORTSVALUE {
  INT16 nIrq;
  WORD wPort;
  INT16 nExtra;
};
WORD ParseHexValue(char* lpText);
bool ParsePortsValue(const char* lpValue, PORTSVALUE& stValue);
bool LoadPortDriver(const char* lpName, const char* lpValue, int nDriver);
bool InstallDriverEntries(int nDriver, const PORTSVALUE& stValue);
INT16 PortName(char* lpName, INT16 nPort, INT16 bIsInput);
INT16 ActivateInput(INT16 nInput, INT16 bOn);

// Clock and tempo map
void TickRoutine();
void DeriveTicks();
bool PlayTempoMap();
INT16 SetTempoMap(INT16 nAppId, MIDIRING* lpMap);
INT16 SetBpm(INT16 nBpm);
INT16 SetBeats(INT16 nBeats);
LONG LocateTicks(DWORD dwTicks);
LONG LocateMsecs(DWORD dwMsecs);
void AcknowledgeClock(INT16 nAppId);
void SetBeatPhase(DWORD dwTicks);
void SetMsecPerBeat(WORD wTempo);

// Timer
void CatchUpRawClock(DWORD dwNow);

// Transport
INT16 StartClock(INT16 bFromZero);
BOOL16 PrepareClockStart(INT16 bFromZero);
INT16 StopClock();
INT16 RewindClock();
INT16 FastForward();
// The millisecond clock, and with it everything the tick drives, runs this many times faster.
void SetClockSpeed(DWORD dwMultiplier);
INT16 NormalForward();
void MetronomeStep();
void SoundMetronome(bool bOn, bool bAccented);
void AllNotesOff();
void SendToAllOutputs(const BYTE* lpBytes, INT16 nLength, bool bRetry);

// Output
void ServiceRings();
enum class DUE { NONE = 0, TAKEN = 1, FINISHED = 2, REFUSED = 3 };
DUE SendDueEvent(MIDIRING* lpRing, INT16 nMode);
void SendMidiByte(INT16 nByte, INT16 nPort);
INT16 SendMidiMessage(INT16 nLength, const BYTE* lpBytes, INT16 nPort);
INT16 SendMessageRetried(INT16 nLength, const BYTE* lpBytes, INT16 nPort);
void CountNote(INT16 nPort, BYTE cStatus, BYTE cNote, BYTE cVelocity);

// Maps
INT16 ReadKeyMapFile(const char* lpFileName, KEYMAPS& abMaps);
INT16 ReadProgMapFile(const char* lpFileName, PROGMAPS& abMaps);
INT16 LoadKeyMapFile(const char* lpFileName);
INT16 LoadProgMapFile(const char* lpFileName);
void ResetKeyMaps();
void ResetProgMaps();
void ClearMapAssignments();

// Parameters and messages
constexpr WORD NOTIFY_TICKS = 1;
constexpr WORD NOTIFY_MSECS = 2;
constexpr WORD NOTIFY_TIMED = 3;
constexpr WORD NOTIFY_ALL = 15;
void NotifyApps(UINT wMsg, WORD wMask, WPARAM wParam, LPARAM lParam);
void PostStatusError(INT16 nCode);
void PostToSetup(UINT wMsg, WPARAM wParam, LPARAM lParam);
LONG InfoMidi(INT16 nItem);
void SetFlagsMidi(INT16 nItem, INT16 nValue);
void LoadSetupDefaults();

// ---- External sync ---------------------------------------------------------------------------
extern BOOL16 bWaitFirstClock;
extern BYTE abMtcTime[4];  // hours, minutes, seconds, frames
extern WORD wPieceMask;
extern WORD wNextPiece;
extern DWORD dwMtcPos;
extern DWORD dwMtcOffset;
extern float fMsecPerQF;
extern BOOL16 bChasing;
extern DWORD dwWatchdog;

constexpr INT16 SYNC_INTERNAL = 0;
constexpr INT16 SYNC_MIDICLOCK = 1;
constexpr INT16 SYNC_TIMECODE = 2;
constexpr WORD PIECES_LOCKED = 0xFF;

float MsecPerQuarterFrame(WORD wRate);
DWORD TimeToQuarterFrames(WORD wRate, DWORD dwHours, DWORD dwMinutes, DWORD dwSeconds, DWORD dwFrames);
INT16 StartClockFromSync(INT16 bFromZero);
INT16 SelectSyncSource(INT16 nMode);
void HandleRealTimeByte(BYTE cByte);
void HandleSyncMessage(INT16 nPort);
void CheckMtcWatchdog();
void ClearChaseState();
void StripeTimeCode();
LONG MtcFrames();
LONG MtcBaseMsecs();
void ResetSyncState();
