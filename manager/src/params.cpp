// The parameter interface and the messages to programs and the setup window.
#include "manager.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Reads and changes the manager's shared settings by item number and tells interested windows
// about changes. A set call either goes to a routine of its own or stores the value under an
// interrupt guard; a refused value ends the call silently, an accepted one is posted to the open
// programs and the setup window. Reads take the same variables and turn them back into the item's
// units. The defaults are written straight to the variables, without notifications.
constexpr LONG INTERFACE_VERSION = 2;

bool InRange(INT16 nValue, INT16 nLow, INT16 nHigh) { return nValue >= nLow && nValue <= nHigh; }

bool IsFrameRate(INT16 nValue) { return nValue == 24 || nValue == 25 || nValue == 29 || nValue == 30; }

// Stores a settable item; false for a read-only or unknown item and for a value that would
// break the clock (a beat length of 0, a frame rate that is none), which keeps the last good one.
bool StoreItem(INT16 nItem, INT16 nValue) {
  switch (nItem) {
    case II_SYNCPORT: nSyncPort = nValue; return true;
    case II_METRONOME: bMetronome = nValue; return true;
    case II_CLOCKOUT: bClockOut = nValue; return true;
    case II_EXTSTART: bExtStart = nValue; return true;
    case II_METROCHANNEL: if (!InRange(nValue, 0, 15)) return false; nMetroChannel = nValue; return true;
    case II_METRONOTE: if (!InRange(nValue, 0, 127)) return false; nMetroNote = nValue; return true;
    case II_METROVELOCITY: if (!InRange(nValue, 0, 127)) return false; nMetroVelocity = nValue; return true;
    case II_ACCENTNOTE: if (!InRange(nValue, 0, 127)) return false; nAccentNote = nValue; return true;
    case II_ACCENTVELOCITY: if (!InRange(nValue, 0, 127)) return false; nAccentVelocity = nValue; return true;
    case II_ACCENT: bAccent = nValue; return true;
    case II_ECHOMTC: bEchoMtc = nValue; return true;
    case II_FRAMERATE: if (!IsFrameRate(nValue)) return false; wFrameRate = static_cast<WORD>(nValue); return true;
    case II_STARTDELAY:
      if (nValue < 0) return false;
      // One setting is kept in three forms that must change together: the item itself, a thousand
      // times it, and quarter frames at the rate in force now. A value of 2 at 25 frames gives
      // 2000 and 200.
      nStartDelay = nValue;
      dwStartDelay = static_cast<DWORD>(nValue) * 1000;
      wStartDelayQF = static_cast<WORD>(nValue * wFrameRate * 4);
      return true;
    case II_OFFSETHOURS:
    case II_OFFSETMINUTES:
    case II_OFFSETSECONDS:
    // The index is the distance from II_OFFSETHOURS, so the four offset items must stay
    // consecutive and in the order of the array. Only the low byte is kept.
    case II_OFFSETFRAMES: abMtcOffset[nItem - II_OFFSETHOURS] = LOBYTE(static_cast<WORD>(nValue)); return true;
    case II_METROPORT: nMetroPort = nValue; return true;
    case II_COUNTIN: bCountIn = nValue; return true;
    // The item is one less than the number of beats, so -1 means a length of 0. With a beat length
    // of 24, item 3 stores 4 * 24 = 96, and InfoMidi turns it back as 96 / 24 - 1 = 3.
    case II_COUNTINLEN: if (nValue < -1) return false; wCountInLen = static_cast<DWORD>(nValue + 1) * wBeatLen; return true;
    case II_METROLENGTH: wMetroLength = static_cast<WORD>(nValue); return true;
    // Storing this does not change the running speed. II_SPEED applies it later and ignores the
    // value it is given itself, so this item has to be set first.
    case II_FASTSPEED: if (nValue < 1) return false; dwFastSpeed = static_cast<DWORD>(nValue); return true;
    // The speed items move the clock as fast forward and normal speed do, so that what they
    // report is what the clock does; fast forward is for internal sync only.
    case II_SPEED: if (nSyncMode != SYNC_INTERNAL) return false; SetClockSpeed(dwFastSpeed); return true;
    case II_NORMSPEED: SetClockSpeed(1); return true;
    case II_BEATLEN: if (nValue <= 0) return false; wBeatLen = static_cast<WORD>(nValue); return true;
    case II_METROKIND: if (!InRange(nValue, METRO_MIDI, METRO_SPEAKER)) return false; nMetroKind = nValue; return true;
    // Whatever value is passed, setting this item clears the stored error.
    case II_LASTERROR: nLastError = 0; return true;
    case II_CTRLRESET: bCtrlReset = nValue; return true;
    default: return false;
  }
}

// Passing through WORD drops the sign: an INT16 of -1 is reported as 65535, not as -1.
LONG Unsigned(WORD wValue) { return wValue; }

}  // namespace

// A program gets the message only if its mode shares a bit with wMask and it has a window. The
// setup window gets it whatever the mask is.
void NotifyApps(UINT wMsg, WORD wMask, WPARAM wParam, LPARAM lParam) {
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot)) continue;
    const APPSLOT& stApp = stApps[nSlot];
    if ((stApp.bMode & wMask) && stApp.hWnd) stHost.lpfnPostMessage(stApp.hWnd, wMsg, wParam, lParam);
  }
  PostToSetup(wMsg, wParam, lParam);
}

void PostToSetup(UINT wMsg, WPARAM wParam, LPARAM lParam) {
  if (hSetupWnd) stHost.lpfnPostMessage(hSetupWnd, wMsg, wParam, lParam);
}

void PostStatusError(INT16 nCode) {
  {
    // The guard covers just the store, and its block ends before the message is posted. A later
    // error overwrites the code, so II_LASTERROR gives the latest one.
    InterruptGuard stGuard;
    nLastError = nCode;
  }
  PostToSetup(IM_STATUS, static_cast<WPARAM>(nCode), 0);
}

// An unknown item gives 0, which a caller cannot tell from a real value of 0.
LONG InfoMidi(INT16 nItem) {
  switch (nItem) {
    case II_INPUTS: return nInputs;
    case II_OUTPUTS: return nOutputs;
    case II_MSECPOS: return static_cast<LONG>(dwMsecPos);
    case II_SYNCMODE: return Unsigned(nSyncMode);
    case II_SYNCPORT: return Unsigned(nSyncPort);
    case II_THRU: return bThru;
    case II_TICKPOS: return static_cast<LONG>(dwTickPos);
    case II_RUNNING: return bRunning;
    case II_TEMPO: return wBpm;
    case II_BEATS: return wBeatsPerBar;
    case II_METRONOME: return bMetronome;
    case II_CLOCKOUT: return bClockOut;
    case II_EXTSTART: return bExtStart;
    case II_METROCHANNEL: return Unsigned(nMetroChannel);
    case II_METRONOTE: return Unsigned(nMetroNote);
    case II_METROVELOCITY: return Unsigned(nMetroVelocity);
    case II_ACCENTNOTE: return Unsigned(nAccentNote);
    case II_ACCENTVELOCITY: return Unsigned(nAccentVelocity);
    case II_ACCENT: return bAccent;
    case II_ECHOMTC: return bEchoMtc;
    case II_FRAMERATE: return wFrameRate;
    case II_STARTDELAY: return Unsigned(nStartDelay);
    case II_OFFSETHOURS:
    case II_OFFSETMINUTES:
    case II_OFFSETSECONDS:
    case II_OFFSETFRAMES: return abMtcOffset[nItem - II_OFFSETHOURS];
    case II_METROPORT: return Unsigned(nMetroPort);
    case II_COUNTIN: return bCountIn;
    // The division relies on StoreItem refusing a beat length of 0.
    case II_COUNTINLEN: return static_cast<LONG>(wCountInLen / wBeatLen) - 1;
    case II_METROLENGTH: return wMetroLength;
    case II_FASTSPEED: return static_cast<LONG>(dwFastSpeed);
    // Both items report the speed the clock has now, not the stored fast speed; that one is read
    // through II_FASTSPEED.
    case II_SPEED:
    case II_NORMSPEED: return static_cast<LONG>(dwSpeed);
    case II_BEATLEN: return wBeatLen;
    case II_METROKIND: return nMetroKind;
    case II_OPENAPPS: return Unsigned(nOpenApps);
    case II_LASTERROR: return nLastError;
    case II_CTRLRESET: return bCtrlReset;
    case II_MTCFRAMES: return MtcFrames();
    case II_MTCBASE: return MtcBaseMsecs();
    case II_TEMPOMAP: return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(lpTempoMap));
    case II_VERSION: return INTERFACE_VERSION;
    default: return 0;
  }
}

void SetFlagsMidi(INT16 nItem, INT16 nValue) {
  switch (nItem) {
    case II_THRU: {
      InterruptGuard stGuard;
      bThru = nValue;
      break;
    }
    case II_TEMPO:
      SetBpm(nValue);
      // Tempo and beats leave here at once, so the notification at the end is not posted for them
      // by this function.
      return;
    case II_BEATS:
      SetBeats(nValue);
      return;
    case II_SYNCMODE:
      // The result replaces the requested value, so the notification carries what SelectSyncSource
      // returned.
      nValue = SelectSyncSource(nValue);
      break;
    case II_STRIPE:
      StripeTimeCode();
      break;
    default: {
      InterruptGuard stGuard;
      // A refused item returns before the notification, so programs are not told of a change that
      // did not happen.
      if (!StoreItem(nItem, nValue)) return;
    }
  }
  // The WORD cast keeps the upper half of the LPARAM clear: a value of -1 arrives as 65535.
  NotifyApps(IM_PARAMCHANGED, NOTIFY_ALL, static_cast<WPARAM>(nItem), static_cast<WORD>(nValue));
}

void LoadSetupDefaults() {
  {
    InterruptGuard stGuard;
    dwFastSpeed = 2;
    wCountInLen = 0;
    nSyncMode = 0;
    nSyncPort = 0;
    // The frame rate keeps its last good value: 0 is no rate and would divide by zero.
    StoreItem(II_STARTDELAY, 0);  // the delay in force with the item
    std::fill(std::begin(abMtcOffset), std::end(abMtcOffset), BYTE{0});
    nMetroKind = METRO_MIDI;
    bThru = 1;
    bCountIn = 0;
    bMetronome = 0;
    bAccent = 0;
    bEchoMtc = 0;
    bExtStart = 0;
    bClockOut = 0;
    // Every input is routed to output 0 if that accepts thru data, otherwise to -1.
    const signed char cFirstOutput = AcceptsThru(0) ? 0 : -1;
    for (int i = 0; i < MAX_PORTS; ++i) {
      abThruTarget[i] = cFirstOutput;
      abInActive[i] = 1;
      stInputs[i].wTypeMask = 0xFF;
      stInputs[i].bInChannel = NO_MAP;
    }
  }
  // The maps are loaded after the guard's block has ended. A nonzero result clears all assignments
  // of that kind; zero leaves them as they are. The end pointer adds sizeof as a count, which
  // holds only while the elements are single bytes.
  if (LOADKEYMAPFILE()) std::fill(&abKeyMapOf[0][0], &abKeyMapOf[0][0] + sizeof abKeyMapOf, NO_MAP);
  if (LOADPROGMAPFILE()) std::fill(&abProgMapOf[0][0], &abProgMapOf[0][0] + sizeof abProgMapOf, NO_MAP);
}
