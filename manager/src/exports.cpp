// The exported functions: thin wrappers that look up connections and take the interrupt guard.
#include "manager.h"

#include <win16/kernel.h>

namespace {

// Gives programs a C-linkage surface over the manager, turning plain 16-bit numbers and pointers
// into checked accesses to its shared state. Calls that name a connection resolve the id to its
// slot through FindApp, then work on that slot's rings. Map, port and clock calls act on state
// common to all connections, so a change by one program is seen by the others. Writes made here to
// the map tables and the time code offset hold the interrupt guard, while the plain getters read
// without it.
constexpr const char* szKeyMapFile = "LINKORA.KMD";
constexpr const char* szProgMapFile = "LINKORA.PMD";

bool IsPortChannel(INT16 nPort, INT16 nChannel) {
  return nPort >= 0 && nPort < MAX_PORTS && nChannel >= 0 && nChannel < 16;
}

// Serves both kinds of map: for a program map, nKey is the program number, which has the same
// range of 0 to 127.
bool IsMapEntry(INT16 nMap, INT16 nKey) { return nMap >= 0 && nMap < KEYMAP_COUNT && nKey >= 0 && nKey < 128; }

// A map above 7 becomes 255, none.
INT16 AssignMap(BYTE (&abAssigned)[MAX_PORTS][16], INT16 nPort, INT16 nChannel, INT16 nMap) {
  // The range is checked before narrowing, since a cast alone would turn 256 into the valid map 0.
  const BYTE cMap = nMap >= 0 && nMap < KEYMAP_COUNT ? static_cast<BYTE>(nMap) : NO_MAP;
  if (IsPortChannel(nPort, nChannel)) {
    InterruptGuard stGuard;
    abAssigned[nPort][nChannel] = cMap;
  }
  // Returns the map after the range check, even when a bad port or channel meant nothing was
  // stored.
  return cMap;
}

}  // namespace

extern "C" {

INT16 OPENMIDI(HINSTANCE hInst, HWND hWnd, INT16 nMode, MIDIRING* lpInRing, MIDIRING* lpOutRing) {
  return OpenConnection(hInst, hWnd, nMode, lpInRing, lpOutRing);
}

void CLOSEMIDI(INT16 nAppId) { CloseConnection(nAppId); }

void SETSETUPMIDI(HWND hWnd) { RegisterSetupWindow(hWnd); }

INT16 INBUFFERSTATUS(INT16 nAppId) {
  const APPSLOT* lpApp = FindApp(nAppId);
  if (!lpApp) return -1;
  // A connection without an input ring reads as 0, so -1 is left to mean an unknown id.
  return lpApp->lpInRing ? RingFill(lpApp->lpInRing) : 0;
}

INT16 OUTBUFFERSTATUS(INT16 nAppId) {
  const APPSLOT* lpApp = FindApp(nAppId);
  if (!lpApp) return -1;
  const INT16 nFill = lpApp->lpOutRing ? RingFill(lpApp->lpOutRing) : 0;
  // Reports one less than RingFill and never goes below 0: a fill of 5 gives 4, and both 1 and 0
  // give 0.
  return nFill > 0 ? static_cast<INT16>(nFill - 1) : 0;
}

INT16 STOREMIDIOUT(INT16 nAppId, const BYTE* lpMessage, INT16 nPort) {
  APPSLOT* lpApp = FindApp(nAppId);
  return lpApp && lpMessage ? StoreMidiOut(*lpApp, lpMessage, nPort) : 0;
}

INT16 GETMIDIMESSAGEINLENGTH(INT16 nAppId) {
  APPSLOT* lpApp = FindApp(nAppId);
  return lpApp ? MessageInLength(*lpApp) : 0;
}

INT16 GETMIDIMESSAGEIN(INT16 nAppId, BYTE* lpDest, INT16 nSize) {
  APPSLOT* lpApp = FindApp(nAppId);
  return lpApp && lpDest ? TakeMessageIn(*lpApp, lpDest, nSize) : 0;
}

// Under the guard, so that the tick's output never splits a program's message on the wire.
void SENDMIDIBYTE(INT16 nByte, INT16 nPort) {
  InterruptGuard stGuard;
  SendMidiByte(nByte, nPort);
}

INT16 SENDMIDIMESSAGE(INT16 nLength, const BYTE* lpBytes, INT16 nPort) {
  InterruptGuard stGuard;
  // A null pointer answers 1 without reaching SendMidiMessage.
  return lpBytes ? SendMidiMessage(nLength, lpBytes, nPort) : 1;
}

LONG INFOMIDI(INT16 nItem) {
  InterruptGuard stGuard;
  return InfoMidi(nItem);
}

void SETFLAGSMIDI(INT16 nItem, INT16 nValue) { SetFlagsMidi(nItem, nValue); }

INT16 GETMIDIPORTNAME(char* lpName, INT16 nPort, INT16 bIsInput) {
  return lpName ? PortName(lpName, nPort, bIsInput) : -1;
}

void MYTICKCALLBACK() { TickRoutine(); }

INT16 SETMIDITEMPOMAP(INT16 nAppId, MIDIRING* lpTempoMap) { return SetTempoMap(nAppId, lpTempoMap); }

INT16 STARTMIDICLOCK(INT16 bFromZero) { return StartClock(bFromZero); }

INT16 STOPMIDICLOCK() {
  InterruptGuard stGuard;
  return StopClock();
}

INT16 SETMIDIBPM(INT16 nBpm) { return SetBpm(nBpm); }

INT16 SETMIDIBEATS(INT16 nBeats) { return SetBeats(nBeats); }

LONG SETMIDIMSECPOSITION(LONG lMsec) { return LocateMsecs(static_cast<DWORD>(lMsec)); }

LONG SETMIDITICKPOSITION(LONG lTicks) { return LocateTicks(static_cast<DWORD>(lTicks)); }

void CLOCKACKMIDI(INT16 nAppId) { AcknowledgeClock(nAppId); }

INT16 FASTFORWARDMIDI() { return FastForward(); }

INT16 NORMFORWARDMIDI() { return NormalForward(); }

INT16 REWINDMIDI() { return RewindClock(); }

INT16 ACTIVATEMIDIINPUT(INT16 nInput, INT16 bOn) { return ActivateInput(nInput, bOn); }

INT16 ISMIDIINPUTACTIVE(INT16 nInput) { return nInput >= 0 && nInput < nInputs ? abInActive[nInput] : 0; }

INT16 LOADKEYMAPFILE() { return LoadKeyMapFile(szKeyMapFile); }

INT16 LOADPROGMAPFILE() { return LoadProgMapFile(szProgMapFile); }

// A port or channel out of range answers 255, the same as a channel with no map.
INT16 GETKEYMAP(INT16 nPort, INT16 nChannel) { return IsPortChannel(nPort, nChannel) ? abKeyMapOf[nPort][nChannel] : NO_MAP; }

INT16 SETKEYMAP(INT16 nPort, INT16 nChannel, INT16 nMap) { return AssignMap(abKeyMapOf, nPort, nChannel, nMap); }

INT16 GETPROGMAP(INT16 nPort, INT16 nChannel) { return IsPortChannel(nPort, nChannel) ? abProgMapOf[nPort][nChannel] : NO_MAP; }

INT16 SETPROGMAP(INT16 nPort, INT16 nChannel, INT16 nMap) { return AssignMap(abProgMapOf, nPort, nChannel, nMap); }

void GETKEYMAPDATA(INT16 nMap, INT16 nKey, BYTE* lpEntry) {
  // On a bad index the caller's buffer stays untouched, so it must not be read as a result.
  if (!IsMapEntry(nMap, nKey) || !lpEntry) return;
  for (int i = 0; i < 3; ++i) lpEntry[i] = abKeyMaps[nMap][nKey][i];
}

void SETKEYMAPDATA(INT16 nMap, INT16 nKey, const BYTE* lpEntry) {
  if (!IsMapEntry(nMap, nKey) || !lpEntry) return;
  // An entry is note, channel and port; the guard makes the three change together, so no
  // interrupt-time reader meets a half-written one.
  InterruptGuard stGuard;
  for (int i = 0; i < 3; ++i) abKeyMaps[nMap][nKey][i] = lpEntry[i];
}

// An index out of range gives 0, which is also a valid program number.
INT16 GETPROGMAPDATA(INT16 nMap, INT16 nProgram) { return IsMapEntry(nMap, nProgram) ? abProgMaps[nMap][nProgram] : 0; }

void SETPROGMAPDATA(INT16 nMap, INT16 nProgram, INT16 nNewProgram) {
  if (!IsMapEntry(nMap, nProgram)) return;
  InterruptGuard stGuard;
  abProgMaps[nMap][nProgram] = static_cast<BYTE>(nNewProgram);
}

void SETMTCOFFSETMIDI(INT16 nHours, INT16 nMinutes, INT16 nSeconds, INT16 nFrames) {
  // Keeps the four bytes of the offset consistent for code running from the tick.
  InterruptGuard stGuard;
  abMtcOffset[0] = LOBYTE(static_cast<WORD>(nHours));
  abMtcOffset[1] = LOBYTE(static_cast<WORD>(nMinutes));
  abMtcOffset[2] = LOBYTE(static_cast<WORD>(nSeconds));
  abMtcOffset[3] = LOBYTE(static_cast<WORD>(nFrames));
}

void SETMIDITHRU(INT16 bOn) { SetFlagsMidi(II_THRU, bOn); }

// Returns the target now in force: -1 for an output out of range, or the old target when the
// output's driver takes no thru.
INT16 SETMIDIINTHRU(INT16 nInput, INT16 nOutput) { return SetInputThru(nInput, nOutput); }

INT16 GETMIDIINTHRU(INT16 nInput) { return nInput >= 0 && nInput < nInputs ? abThruTarget[nInput] : -1; }

// A set bit lets a kind of message in: 0x01 notes, 0x02 pitch bend, 0x04 controllers, 0x08 program
// changes, 0x10 both aftertouches, 0x80 system exclusive. A mask of 0x05 therefore passes only
// notes and controllers of these.
void SETMIDIINFILTERS(INT16 nInput, INT16 nMask) { SetInputFilter(nInput, nMask); }

INT16 GETMIDIINFILTERS(INT16 nInput) {
  return nInput >= 0 && nInput < nInputs ? static_cast<INT16>(stInputs[nInput].wTypeMask) : -1;
}

// Channels 0 to 15 replace the incoming one: with 5, status 0x93 is delivered as 0x95. Other
// values store 255, which keeps the channel as received.
void SETMIDIINCHANNEL(INT16 nInput, INT16 nChannel) { SetInputChannel(nInput, nChannel); }

// 255 means the input is not rechannelled, while -1 means there is no such input.
INT16 GETMIDIINCHANNEL(INT16 nInput) { return nInput >= 0 && nInput < nInputs ? stInputs[nInput].bInChannel : -1; }

// No reader of a setup file exists: the manager starts from its defaults and its map files.
INT16 STORESETUPFILE() { return 1; }

}  // extern "C"
