// Following an external master on the sync input: MIDI clock with song position pointer, or
// MIDI time code, assembled, located, chased and watched for loss of lock.
#include "manager.h"

#include <cmath>

// Turns bytes from the sync input into clock movement, along two paths. MIDI clock bytes start,
// advance and stop the ticks directly. Quarter frames pass through three stages: they are
// assembled into a full time, then counted until the start offset is reached, then chased, with
// the position worked out anew from each one. bChasing and wPieceMask select the stage, and
// ClearChaseState goes back to the first. CheckMtcWatchdog has to be called regularly, since it is
// what notices an input that has fallen silent.
BOOL16 bWaitFirstClock;
BYTE abMtcTime[4];
// Bit n is set once piece n has come in order, so pieces 0 to 3 give 15. PIECES_LOCKED marks a
// complete time that is waiting for its start point.
WORD wPieceMask;
WORD wNextPiece;
// Counted in quarter frames. It is absolute until the chase begins, then relative to dwMtcOffset.
DWORD dwMtcPos;
DWORD dwMtcOffset;
float fMsecPerQF;
BOOL16 bChasing;
DWORD dwWatchdog;

namespace {

constexpr DWORD WATCHDOG_MSECS = 500;
constexpr DWORD ASSEMBLING_OFFSET = 0xFFFE0001;  // no start point before the offset is known
constexpr WORD SYNC_LOCKED = 1;
constexpr WORD SYNC_LOST = 15;
constexpr INT16 ERR_MTC_SEQUENCE = 5;
constexpr INT16 STATUS_MTCPOS = 65;
constexpr WORD PIECE_STEP = 0x10;
constexpr WORD LAST_PIECE = 0x70;
constexpr WORD PIECES_BEFORE_HOURS = 127;
constexpr WORD awRates[4] = {24, 25, 29, 30};

constexpr BYTE MIDI_CLOCK = 0xF8;
constexpr BYTE MIDI_START = 0xFA;
constexpr BYTE MIDI_CONTINUE = 0xFB;
constexpr BYTE MIDI_STOP = 0xFC;

void StopFromSync() {
  InterruptGuard stGuard;
  StopClock();
}

void PostStartedToAll(INT16 bFromZero) {
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !IsTimedMode(stApps[nSlot].bMode) || !stApps[nSlot].hWnd) continue;
    const DWORD dwPos = stApps[nSlot].bMode == OM_TICKS ? dwTickPos : dwMsecPos;
    stHost.lpfnPostMessage(stApps[nSlot].hWnd, IM_STARTED, bFromZero, static_cast<LONG>(dwPos));
  }
  PostToSetup(IM_STARTED, bFromZero, static_cast<LONG>(dwMsecPos));
}

void FollowMidiClock(BYTE cByte) {
  switch (cByte) {
    case MIDI_CLOCK:
      if (bWaitFirstClock) {
        dwRawClock = dwMsecPos;
        bRunning = 1;
        bWaitFirstClock = 0;  // the first clock only starts: it does not advance the ticks
      } else if (bRunning) {
        dwTickPos += CLOCK_TICKS;
      }
      return;
    case MIDI_START:
    case MIDI_CONTINUE:
      // This only arms the clock: in this mode StartClockFromSync leaves bRunning at 0, and the
      // first clock byte sets it.
      if (!bRunning && StartClockFromSync(cByte == MIDI_START)) bWaitFirstClock = 1;
      return;
    case MIDI_STOP:
      if (bRunning) StopFromSync();
      bWaitFirstClock = 0;  // a stop before the first clock cancels the start
      return;
    default:
      return;
  }
}

void ObeyExternalTransport(BYTE cByte) {
  if ((cByte == MIDI_START || cByte == MIDI_CONTINUE) && !bRunning)
    StartClockFromSync(cByte == MIDI_START);
  else if (cByte == MIDI_STOP && bRunning)
    StopFromSync();
}

// The piece number stays in the upper nibble, as it arrives in the data byte. The mask wraps the
// count: 0x70 + 0x10 = 0x80, which becomes 0.
void AdvancePiece() { wNextPiece = static_cast<WORD>((wNextPiece + PIECE_STEP) & LAST_PIECE); }

DWORD QuarterFramesToMsecs(DWORD dwQuarterFrames) {
  return static_cast<DWORD>(std::trunc(static_cast<double>(dwQuarterFrames) * fMsecPerQF));
}

void EchoQuarterFrame(BYTE cData) {
  // A negative target means the port has no thru. The range tests come first because they protect
  // the array index.
  if (!bEchoMtc || nSyncPort < 0 || nSyncPort >= MAX_PORTS || abThruTarget[nSyncPort] < 0) return;
  WriteThruEvent(0xF1, abThruTarget[nSyncPort], &cData, 1);
}

// Clearing the state sends the next quarter frames back to assembly, where nothing counts until a
// piece 0 arrives. bStop is false while waiting for the start point, as the clock is not yet
// running for the chase.
void LoseLock(bool bStop) {
  ClearChaseState();
  if (bStop) StopFromSync();
  PostStatusError(ERR_MTC_SEQUENCE);
}

void ChaseQuarterFrame(WORD wPiece) {
  if (wPiece != wNextPiece) {
    LoseLock(true);
    return;
  }
  AdvancePiece();
  dwMsecPos = QuarterFramesToMsecs(dwMtcPos);
  // The position can lie before the tempo base. Without the clamp the negative difference would
  // turn into a huge unsigned tick count.
  LONG lSince = static_cast<LONG>(dwMsecPos - dwMsecBase);
  if (lSince < 0) lSince = 0;
  // With 480 ticks and 500 ms to the beat this is 0.96, so 1000 ms after the base gives 960 ticks
  // after dwTickBase.
  const double dTicksPerMsec = static_cast<double>(wBeatLen) / fMsecPerBeat;
  dwTickPos = dwTickBase + static_cast<DWORD>(std::trunc(lSince * dTicksPerMsec));
}

void WaitForStartPoint(WORD wPiece) {
  if (wPiece != wNextPiece) {
    LoseLock(false);
    return;
  }
  // StartClockFromSync stands last because it posts messages to the programs; the cheaper tests
  // must pass first. If it refuses, the next quarter frame tries again.
  if (dwMtcPos >= dwMtcOffset && nTimedApps > 0 && StartClockFromSync(0)) {
    // From here on the position counts from the offset, which is song time zero. MtcFrames adds
    // the offset back.
    dwMtcPos -= dwMtcOffset;
    bRunning = 1;
    bChasing = 1;
    wPieceMask = 0;
    dwStartTicks = dwTickPos;
    dwStartMsec = dwMsecPos;
    PostToSetup(IM_SYNCSTATUS, SYNC_LOCKED, 0);
  } else if (wFrameRate && dwMtcPos % wFrameRate == 0) {
    // Reports the position every wFrameRate quarter frames, which is four times a second: at 25
    // frames, every 25th of 100. The test for zero guards the remainder.
    PostToSetup(IM_STATUS, STATUS_MTCPOS, static_cast<LONG>(dwMtcPos));
  }
  AdvancePiece();
}

// Locates ahead of the master by wStartDelayQF. At 25 frames a quarter frame is 10 ms, so position
// 1000, offset 800 and a delay of 120 give 320 quarter frames, or 3200 ms. A point at or before
// the offset locates to 0, as the unsigned difference would wrap. The deadline is then renewed
// from the raw clock as it stands after the locate.
void LockTimeCode() {
  const DWORD dwAhead = wStartDelayQF + dwMtcPos;
  LocateMsecs(dwAhead > dwMtcOffset ? QuarterFramesToMsecs(dwAhead - dwMtcOffset) : 0);
  dwWatchdog = dwRawClock + WATCHDOG_MSECS;
}

// The last piece carries the hours' high bit and the rate: the whole time is known.
void TakeLastPiece(BYTE cNibble) {
  // Bit 0 is worth 16 hours and bits 1 and 2 pick the rate: nibble 5 adds 16 and selects entry 2,
  // rate 29.
  if (cNibble & 1) abMtcTime[0] = static_cast<BYTE>(abMtcTime[0] + 16);
  wFrameRate = awRates[(cNibble >> 1) & 3];
  bChasing = 0;
  fMsecPerQF = MsecPerQuarterFrame(wFrameRate);
  // Eight pieces take two frames to send, so the time they spell is two frames old when the last
  // one arrives.
  dwMtcPos = TimeToQuarterFrames(wFrameRate, abMtcTime[0], abMtcTime[1], abMtcTime[2], abMtcTime[3] + 2u);
  dwMtcOffset = TimeToQuarterFrames(wFrameRate, abMtcOffset[0], abMtcOffset[1], abMtcOffset[2], abMtcOffset[3]);
  wNextPiece = 0;
  if (wPieceMask == PIECES_BEFORE_HOURS) {
    wPieceMask = PIECES_LOCKED;
    LockTimeCode();
  } else {
    wPieceMask = 0;
  }
}

// Pieces 1 to 6 count only when every piece before them came in order.
void TakeMiddlePiece(int nPiece, BYTE cNibble) {
  switch (nPiece) {
    case 1: if (cNibble & 1) abMtcTime[3] = static_cast<BYTE>(abMtcTime[3] + 16); break;
    case 2: abMtcTime[2] = cNibble; break;
    case 3: abMtcTime[2] = static_cast<BYTE>(abMtcTime[2] + (cNibble & 3) * 16); break;
    case 4: abMtcTime[1] = cNibble; break;
    case 5: abMtcTime[1] = static_cast<BYTE>(abMtcTime[1] + (cNibble & 3) * 16); break;
    default: abMtcTime[0] = cNibble; break;
  }
  // Piece 3 needs a mask of 7 and leaves 15. A skipped or repeated piece leaves 0, which no later
  // piece can match, so the set is given up until the next piece 0.
  const WORD wBefore = static_cast<WORD>((1u << nPiece) - 1);
  wPieceMask = wPieceMask == wBefore ? static_cast<WORD>((1u << (nPiece + 1)) - 1) : 0;
}

void AssemblePiece(int nPiece, BYTE cNibble) {
  if (nPiece == 0) {
    abMtcTime[3] = cNibble;
    wPieceMask = 1;
    dwMtcPos = 0;
    dwMtcOffset = ASSEMBLING_OFFSET;
  } else if (nPiece == 7) {
    TakeLastPiece(cNibble);
  } else {
    TakeMiddlePiece(nPiece, cNibble);
  }
}

void TakeQuarterFrame(BYTE cData) {
  EchoQuarterFrame(cData);
  dwWatchdog = dwRawClock + WATCHDOG_MSECS;
  // Counted before the piece is handled, so that the waiting and chasing stages see the position
  // this quarter frame stands for.
  ++dwMtcPos;
  const WORD wPiece = cData & LAST_PIECE;
  if (bChasing)
    ChaseQuarterFrame(wPiece);
  else if (wPieceMask == PIECES_LOCKED)
    WaitForStartPoint(wPiece);
  else
    AssemblePiece(wPiece >> 4, static_cast<BYTE>(cData & 0x0F));
}

}  // namespace

float MsecPerQuarterFrame(WORD wRate) {
  if (wRate == 29) return 8.341668f;  // 1000 / 119.88
  return 1000.0f / (4 * (wRate ? wRate : 30));
}

DWORD TimeToQuarterFrames(WORD wRate, DWORD dwHours, DWORD dwMinutes, DWORD dwSeconds, DWORD dwFrames) {
  const DWORD dwTotalMinutes = dwHours * 60 + dwMinutes;
  const DWORD dwTotalSeconds = dwTotalMinutes * 60 + dwSeconds;
  // Rate 29 is drop-frame: two frame numbers are skipped each minute except every tenth. One
  // minute gives 8 * (900 - 1) = 7192 quarter frames, or 1798 frames instead of 1800.
  if (wRate == 29) return 8 * (15 * dwTotalSeconds - dwTotalMinutes + dwTotalMinutes / 10) + 4 * dwFrames;
  return 4 * wRate * dwTotalSeconds + 4 * dwFrames;
}

// Returns 0 when no timed connection is open. Only the internal clock is set running here; with an
// external master the caller sets bRunning when its own condition is met.
INT16 StartClockFromSync(INT16 bFromZero) {
  if (!PrepareClockStart(bFromZero)) return 0;
  if (bFromZero) dwTickPos = dwMsecPos = 0;
  PostStartedToAll(bFromZero);
  if (nSyncMode == SYNC_INTERNAL) {
    dwRawClock = dwMsecPos;
    bRunning = 1;
  }
  return 1;
}

// Returns the mode in force afterwards, so a refused request shows as the old mode. A running
// clock is stopped even when the request is then refused.
INT16 SelectSyncSource(INT16 nMode) {
  if (bRunning && nTimedApps > 0) StopFromSync();
  if (nMode < SYNC_INTERNAL || nMode > SYNC_TIMECODE || nSyncPort < 0 || nSyncPort >= nInputs) return nSyncMode;
  const PORTENTRY& stPort = stInPorts[nSyncPort];
  SETSYNCPROC lpfnSetSync = stDriverEntries[stPort.nDriver].lpfnSetSync;
  // The driver must accept the mode before any state changes here.
  if (!stDrivers[stPort.nDriver].bInstalled || !lpfnSetSync || !lpfnSetSync(nMode, stPort.nDriverPort)) return nSyncMode;
  InterruptGuard stGuard;
  nSyncMode = nMode;
  bWaitFirstClock = 0;
  ClearChaseState();
  return nSyncMode;
}

void HandleRealTimeByte(BYTE cByte) {
  if (nTimedApps <= 0) return;
  if (nSyncMode == SYNC_MIDICLOCK)
    FollowMidiClock(cByte);
  else if (bExtStart)
    ObeyExternalTransport(cByte);
}

void HandleSyncMessage(INT16 nPort) {
  INPUTSTATE& stIn = stInputs[nPort];
  // Song position is obeyed in every sync mode. The low seven bits come first: data bytes 5 and 1
  // mean 1 * 128 + 5 = 133 sixteenths.
  if (stIn.bStatus == 0xF2) {
    LocateTicks((static_cast<DWORD>(stIn.abData[1]) * 128 + stIn.abData[0]) * SPP_TICKS);
  } else if (stIn.bStatus == 0xF1 && nSyncMode == SYNC_TIMECODE) {
    TakeQuarterFrame(stIn.abData[0]);
  }
  stIn.nCollected = 0;  // the next data byte in running status is the next quarter frame
}

void CheckMtcWatchdog() {
  if (!bChasing && wPieceMask != PIECES_LOCKED) return;
  // The signed difference keeps the comparison right when the raw clock wraps past its largest
  // value.
  if (static_cast<LONG>(dwRawClock - dwWatchdog) < 0) return;
  // Saved because ClearChaseState resets it. While still waiting for the start point there is no
  // chase to stop, but the loss is reported all the same.
  const bool bWasChasing = bChasing;
  ClearChaseState();
  if (bWasChasing) StopClock();
  PostToSetup(IM_SYNCSTATUS, SYNC_LOST, 0);
}

void ClearChaseState() {
  bChasing = 0;
  wPieceMask = 0;
  dwMtcPos = 0;
  dwMtcOffset = 0;
  dwWatchdog = 0;
}

void StripeTimeCode() {
  if (bRunning && nTimedApps > 0) StopFromSync();
  if (nSyncPort >= 0 && nSyncPort < nInputs) {
    const PORTENTRY& stPort = stInPorts[nSyncPort];
    STRIPETAPEPROC lpfnStripe = stDriverEntries[stPort.nDriver].lpfnStripeTape;
    if (stDrivers[stPort.nDriver].bInstalled && lpfnStripe && lpfnStripe()) return;
  }
  stHost.lpfnMessageBox("This Interface Driver doesn't Support SMPTE!", "Linkora", BOX_ERROR);
}

LONG MtcFrames() {
  if (bChasing) return static_cast<LONG>((dwMtcPos + dwMtcOffset) / 4);
  return nSyncMode == SYNC_TIMECODE ? static_cast<LONG>(dwMtcPos / 4) : 0;
}

// What programs add to the millisecond position to show absolute time code: the offset, as
// they turn a time into milliseconds themselves (frames at 1000 / rate each).
LONG MtcBaseMsecs() {
  // 15 frames at rate 30 give 500 ms. A rate of zero counts as 30, to avoid a division by zero.
  const DWORD dwFrameMsecs = static_cast<DWORD>(abMtcOffset[3]) * 1000 / (wFrameRate ? wFrameRate : 30);
  return static_cast<LONG>(abMtcOffset[0] * 3600000u + abMtcOffset[1] * 60000u + abMtcOffset[2] * 1000u + dwFrameMsecs);
}

void ResetSyncState() {
  bWaitFirstClock = 0;
  for (BYTE& c : abMtcTime) c = 0;
  wNextPiece = 0;
  fMsecPerQF = MsecPerQuarterFrame(wFrameRate);
  ClearChaseState();
}
