// The tick routine, the clock arithmetic, the tempo map and locating.
#include "manager.h"
#include "ring.h"

#include <cmath>

namespace {

constexpr INT16 STATUS_TICKPOS = 66;
constexpr INT16 STATUS_MSECPOS = 67;

// The product is formed in double, so it can't overflow 32 bits, and the result is cut to a whole
// tick. At 120 beats a minute and 480 ticks a beat, 1250 ms gives 1250 * 480 / 500 = 1200 ticks.
DWORD DerivedTicks(DWORD dwMsecs) {
  return static_cast<DWORD>(static_cast<double>(dwMsecs) * wBeatLen / fMsecPerBeat);
}

void SendMidiClock() {
  if (!bClockOut || bCountingIn || dwTickPos < dwNextClock) return;
  // At most one clock goes out per call. Stepping from the old due tick, not from the position,
  // lets a late tick routine catch up over its next calls without dropping clocks.
  dwNextClock += CLOCK_TICKS;
  const BYTE cClock = 0xF8;
  for (INT16 nPort = 0; nPort < nOutputs && IsOutputInstalled(nPort); ++nPort) SendMidiMessage(1, &cClock, nPort);
}

LPARAM PositionFor(const APPSLOT& stApp, DWORD dwTicks, DWORD dwMsecs) {
  return static_cast<LPARAM>(static_cast<LONG>(stApp.bMode == OM_TICKS ? dwTicks : dwMsecs));
}

void SendPositionMessages() {
  if (dwMsecPos < dwNextPosMsg) return;
  PostToSetup(IM_STATUS, STATUS_MSECPOS, static_cast<LONG>(dwMsecPos));
  PostToSetup(IM_STATUS, STATUS_TICKPOS, static_cast<LONG>(dwTickPos));
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !IsTimedMode(stApps[nSlot].bMode)) continue;
    APPSLOT& stApp = stApps[nSlot];
    // Bit 0 marks a position message still waiting for AcknowledgeClock. While it is set nothing
    // more is posted, so the queue of a slow program doesn't fill up with positions.
    if ((stApp.bAckPending & 1) || !stApp.hWnd) continue;
    // During the count-in the programs get the fixed start position, and the acknowledge bit stays
    // clear, so this message repeats at every interval without waiting for an answer.
    if (bCountingIn) {
      stHost.lpfnPostMessage(stApp.hWnd, IM_COUNTIN, stApp.nAppId, PositionFor(stApp, dwStartTicks, dwStartMsec));
    } else {
      stApp.bAckPending |= 1;
      stHost.lpfnPostMessage(stApp.hWnd, IM_POSITION, stApp.nAppId, PositionFor(stApp, dwTickPos, dwMsecPos));
    }
  }
  // Counted from the current position, so a late call is followed by one message and not by a
  // burst for the intervals missed.
  dwNextPosMsg = dwMsecPos + POSITION_MSECS;
}

// The record at wIndex of a tempo map, each byte's index wrapping at the capacity.
struct TEMPORECORD {
  BYTE cType;
  DWORD dwTick;
  WORD wValue;
};

// Tick and value are stored low byte first. The bytes F1 E0 01 00 00 78 00 read as a tempo record
// at tick 0x01E0 = 480 with the value 0x78 = 120. The caller must have checked that wSize isn't 0.
TEMPORECORD ReadTempoRecord(MIDIRING* lpMap, WORD wIndex) {
  BYTE ab[7];
  for (BYTE& c : ab) {
    c = RingByte(lpMap, wIndex);
    wIndex = NextIndex(lpMap, wIndex);
  }
  return {ab[0], ab[1] | (ab[2] << 8) | (ab[3] << 16) | (static_cast<DWORD>(ab[4]) << 24),
          static_cast<WORD>(ab[5] | (ab[6] << 8))};
}

WORD AfterRecord(const MIDIRING* lpMap, WORD wIndex) {
  return static_cast<WORD>((wIndex + sizeof(TEMPOEVENT)) % lpMap->wSize);
}

// Makes the current position the origin for DeriveTicks. It must run before the tempo changes, or
// the time already played would be converted at the new tempo: 1000 ms at 120 is 960 ticks of a
// 480-tick beat, but would fall back to 480 at a tempo of 60.
void Rebase() {
  dwMsecBase = dwMsecPos;
  dwTickBase = dwTickPos;
}

void ApplyTempoRecord(const TEMPORECORD& stRec) {
  switch (stRec.cType) {
    case TE_TEMPO:
    case TE_TEMPOQUIET:
      if (stRec.wValue == 0) return;  // a tempo of 0 keeps the last good one
      Rebase();
      SetMsecPerBeat(stRec.wValue);
      wBpm = stRec.wValue;
      // TE_TEMPOQUIET changes the tempo just the same but tells no program.
      if (stRec.cType == TE_TEMPO) NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_TEMPO, wBpm);
      return;
    case TE_BEATS:
      if (LOBYTE(stRec.wValue) == 0) return;
      wBeatsPerBar = LOBYTE(stRec.wValue);
      Rebase();
      // A new bar starts at the record's own tick, not at the current position, which may already
      // lie a little beyond it. The zero in wBeatsToAccent marks that beat as the first of the
      // bar, as in SetBeatPhase.
      dwNextBeat = stRec.dwTick;
      dwClickOff = stRec.dwTick + wMetroLength;
      wBeatsToAccent = 0;
      NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_BEATS, wBeatsPerBar);
      return;
    case TE_BEATLEN:
      if (stRec.wValue == 0) return;
      wBeatLen = stRec.wValue;
      NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_BEATLEN, wBeatLen);
      return;
    case TE_ACCENT:
      bAccent = LOBYTE(stRec.wValue);
      NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_ACCENT, bAccent);
      return;
    default:
      return;
  }
}

}  // namespace

// wTempo must not be 0. A tempo of 120 gives 500 ms a beat.
void SetMsecPerBeat(WORD wTempo) { fMsecPerBeat = static_cast<float>(60000.0 / wTempo); }

void DeriveTicks() {
  // The count-in is measured from zero and ignores the bases, which describe the song position.
  // Its mark moves on by one beat each time the ticks reach it.
  if (bCountingIn) {
    dwTickPos = DerivedTicks(dwMsecPos);
    if (dwTickPos >= wCountInMark) wCountInMark += wBeatLen;
  } else {
    dwTickPos = dwTickBase + DerivedTicks(dwMsecPos - dwMsecBase);
  }
}

// The raw clock advances even when stopped. The position is brought up to date before the clock
// and position messages that depend on it, and the rings are serviced last.
void TickRoutine() {
  dwRawClock += dwTickStep;
  if (bRunning) {
    // Under time code the raw clock must not overwrite dwMsecPos; the other modes take it straight
    // from there.
    if (nSyncMode != SYNC_TIMECODE) dwMsecPos = dwRawClock;
    if (nSyncMode == SYNC_INTERNAL) DeriveTicks();
    // A tick that comes in while this part is still at work skips it, yet has already advanced the
    // clock above. The ring service below has its own flag, so one part being busy doesn't hold up
    // the other.
    if (!bPosBusy) {
      bPosBusy = 1;
      SendMidiClock();
      SendPositionMessages();
      bPosBusy = 0;
    }
  }
  if (nSyncMode == SYNC_TIMECODE) CheckMtcWatchdog();
  if (!bServiceBusy) {
    bServiceBusy = 1;
    ServiceRings();
    bServiceBusy = 0;
  }
}

// Applies at most one due record and returns true if it did, so a caller can repeat the call until
// nothing more is due.
bool PlayTempoMap() {
  MIDIRING* lpMap = lpTempoMap;
  if (!lpMap || lpMap->wSize == 0) return false;
  const WORD wWrite = LoadIndex(lpMap->wWrite);
  WORD wRead = LoadIndex(lpMap->wRead);
  if (wRead == wWrite) return false;
  if (wRead >= lpMap->wSize) wRead = 0;
  const TEMPORECORD stRec = ReadTempoRecord(lpMap, wRead);
  // The read index stays on an end mark or on a record still to come, so the next call looks at
  // the same place again.
  if (stRec.cType == TE_END || stRec.dwTick > dwTickPos) return false;
  ApplyTempoRecord(stRec);
  PublishIndex(lpMap->wRead, AfterRecord(lpMap, wRead));
  return true;
}

INT16 SetTempoMap(INT16 nAppId, MIDIRING* lpMap) {
  if (!FindApp(nAppId)) return 0;  // only an open connection can own the map
  if (nTempoOwner == 0 || nTempoOwner == nAppId) {
    {
      InterruptGuard stGuard;
      // A newly set map plays from its first record, whatever read index the program left in it.
      if (lpMap) PublishIndex(lpMap->wRead, 0);
      lpTempoMap = lpMap;
      nTempoOwner = lpMap ? nAppId : 0;
    }
    NotifyApps(IM_TEMPOMAP, NOTIFY_TICKS, nAppId, reinterpret_cast<LPARAM>(lpMap));
    return 1;
  }
  // Only the owner can take the map away; another program can merely ask to replace it.
  if (!lpMap) return 0;
  const APPSLOT* lpOwner = FindApp(nTempoOwner);
  if (!lpOwner || !lpOwner->hWnd) return 0;
  // The owner is asked before the guard is taken, because sending waits for its window procedure
  // to answer. Zero refuses the change.
  if (!stHost.lpfnSendMessage(lpOwner->hWnd, IM_TEMPOMAPREQUEST, nAppId, reinterpret_cast<LPARAM>(lpTempoMap)))
    return 0;
  InterruptGuard stGuard;
  PublishIndex(lpMap->wRead, 0);
  lpTempoMap = lpMap;
  nTempoOwner = nAppId;
  return 1;
}

INT16 SetBpm(INT16 nBpm) {
  if (nBpm <= 0) return static_cast<INT16>(wBpm);  // 0 queries; a negative tempo is refused
  {
    // The guard keeps the tick from converting with the new base and the old tempo, or the other
    // way round.
    InterruptGuard stGuard;
    Rebase();
    SetMsecPerBeat(static_cast<WORD>(nBpm));
    wBpm = static_cast<WORD>(nBpm);
  }
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_TEMPO, nBpm);
  return nBpm;
}

INT16 SetBeats(INT16 nBeats) {
  if (nBeats > 0) {
    {
      InterruptGuard stGuard;
      wBeatsPerBar = static_cast<WORD>(nBeats);
    }
    NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_BEATS, nBeats);
  }
  return static_cast<INT16>(wBeatsPerBar);
}

void AcknowledgeClock(INT16 nAppId) {
  InterruptGuard stGuard;
  if (APPSLOT* lpApp = FindApp(nAppId)) lpApp->bAckPending &= ~1;
}

// ---- Locate ---------------------------------------------------------------------------------

namespace {

// A trial run of the map on local copies. The live tempo, beat and accent state stays untouched
// until SetPositionFromWalk takes over the result.
struct WALK {
  DWORD dwTickBase = 0;
  double dMsecBase = 0;
  WORD wTempo;
  WORD wBeatLen;
  WORD wBeatsPerBar;
  BOOL16 bAccent;
  bool bFloatBeat;  // the millisecond walk converts through a single-precision beat
  WORD wStop = 0;   // where the walk stopped in the map
};

// Starts at zero with the tempo and beat now in force, so without a map the whole distance is
// converted at the current tempo.
WALK StartWalk(bool bFloatBeat) { return WALK{0, 0, wBpm, wBeatLen, wBeatsPerBar, bAccent, bFloatBeat, 0}; }

double WalkMsecPerBeat(const WALK& stWalk) {
  return stWalk.bFloatBeat ? static_cast<float>(60000.0 / stWalk.wTempo) : 60000.0 / stWalk.wTempo;
}

// Cut to whole milliseconds, so each base taken from here is whole too. With 500 ms and 480 ticks
// a beat, tick 100 lies at 104.17 and gives 104. dwTick must not lie before the base, as the
// difference is unsigned.
double WalkMsecs(const WALK& stWalk, DWORD dwTick) {
  return std::trunc(stWalk.dMsecBase +
                    static_cast<double>(dwTick - stWalk.dwTickBase) * WalkMsecPerBeat(stWalk) / stWalk.wBeatLen);
}

// F1 and F5 with a tempo of 0, F2 with 0 beats and F3 with a beat length of 0 are passed over.
void TakeWalkRecord(WALK& stWalk, const TEMPORECORD& stRec, double dRecordMsecs) {
  switch (stRec.cType) {
    case TE_TEMPO:
    case TE_TEMPOQUIET:
      if (stRec.wValue == 0) return;
      stWalk.dMsecBase = dRecordMsecs;
      stWalk.dwTickBase = stRec.dwTick;
      stWalk.wTempo = stRec.wValue;
      return;
    case TE_BEATS:
      if (LOBYTE(stRec.wValue)) stWalk.wBeatsPerBar = LOBYTE(stRec.wValue);
      return;
    case TE_BEATLEN:
      if (stRec.wValue) stWalk.wBeatLen = stRec.wValue;
      return;
    case TE_ACCENT:
      stWalk.bAccent = LOBYTE(stRec.wValue);
      return;
    default:
      return;
  }
}

// Walks the map from its start up to the end mark or the first record beyond the target.
template <class STOP>
void WalkTempoMap(WALK& stWalk, STOP fnBeyond) {
  MIDIRING* lpMap = lpTempoMap;
  if (!lpMap || lpMap->wSize == 0) return;
  const WORD wWrite = LoadIndex(lpMap->wWrite);
  WORD wIndex = 0;
  while (wIndex < wWrite) {
    const TEMPORECORD stRec = ReadTempoRecord(lpMap, wIndex);
    if (stRec.cType == TE_END) break;
    // The time of a record is worked out at the tempo before it, since its own tempo holds only
    // from there on.
    const double dMsecs = WalkMsecs(stWalk, stRec.dwTick);
    if (fnBeyond(stRec, dMsecs)) break;
    TakeWalkRecord(stWalk, stRec, dMsecs);
    wIndex = static_cast<WORD>(wIndex + sizeof(TEMPOEVENT));
  }
  // The first record not taken. It becomes the map's read index, so PlayTempoMap goes on exactly
  // where the walk ended.
  stWalk.wStop = wIndex;
}

// The manager moves only its own index: what the program stores meanwhile is kept, not wiped.
void EmptyTimedOutRings() {
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !IsTimedMode(stApps[nSlot].bMode) || !stApps[nSlot].lpOutRing) continue;
    MIDIRING* lpRing = stApps[nSlot].lpOutRing;
    PublishIndex(lpRing->wRead, LoadIndex(lpRing->wWrite));
  }
}

void SetPositionFromWalk(const WALK& stWalk, DWORD dwTicks, DWORD dwMsecs) {
  dwMsecPos = dwMsecs;
  dwTickPos = dwTicks;
  wBeatLen = stWalk.wBeatLen;
  bAccent = stWalk.bAccent;
  wBeatsPerBar = stWalk.wBeatsPerBar;
  // The base is the last tempo change passed, not the target itself; DeriveTicks then counts on
  // from that change at the tempo it set.
  dwTickBase = stWalk.dwTickBase;
  dwMsecBase = static_cast<DWORD>(stWalk.dMsecBase);
  SetMsecPerBeat(stWalk.wTempo);
  wBpm = stWalk.wTempo;
  // SetBeatPhase divides by the beat length and the beats per bar, so both must already hold the
  // values of the walk.
  SetBeatPhase(dwTicks);
  if (lpTempoMap) PublishIndex(lpTempoMap->wRead, stWalk.wStop);
}

void NotifyPositionSet() {
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_TEMPO, wBpm);
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_BEATS, wBeatsPerBar);
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_BEATLEN, wBeatLen);
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_ACCENT, bAccent);
  NotifyApps(IM_LOCATED, NOTIFY_MSECS, 0, static_cast<LONG>(dwMsecPos));
  NotifyApps(IM_LOCATED, NOTIFY_TICKS, 0, static_cast<LONG>(dwTickPos));
  PostToSetup(IM_LOCATED, 0, static_cast<LONG>(dwTickPos));
}

void SendSongPosition(DWORD dwTicks) {
  if (!bClockOut || nSyncPort < 0 || nSyncPort >= MAX_PORTS) return;
  const INT16 nTarget = abThruTarget[nSyncPort];
  if (nTarget < 0) return;
  // The position goes out in 14 bits, low seven first: 200 units become the data bytes 72 and 1,
  // as 200 = 1 * 128 + 72.
  const DWORD dwUnits = dwTicks / SPP_TICKS;
  const BYTE abSpp[3] = {0xF2, static_cast<BYTE>(dwUnits & 0x7F), static_cast<BYTE>((dwUnits >> 7) & 0x7F)};
  SendMidiMessage(3, abSpp, nTarget);
}

}  // namespace

// Rounds down to the beat the position lies in, so that beat is due at once. With 480 ticks a beat
// and 4 beats a bar, tick 2500 gives beat tick 2400, the second beat of its bar, and 3 beats to
// the accent; on a first beat the count is 0, not 4.
void SetBeatPhase(DWORD dwTicks) {
  dwNextBeat = dwTicks - dwTicks % wBeatLen;
  dwClickOff = dwNextBeat + wMetroLength;
  dwNextClock = dwTicks - dwTicks % CLOCK_TICKS;
  const WORD wIntoBar = static_cast<WORD>((dwNextBeat / wBeatLen) % wBeatsPerBar);
  wBeatsToAccent = static_cast<WORD>(wBeatsPerBar - wIntoBar);
  if (wBeatsToAccent == wBeatsPerBar) wBeatsToAccent = 0;
}

LONG LocateTicks(DWORD dwTicks) {
  {
    InterruptGuard stGuard;
    EmptyTimedOutRings();
    WALK stWalk = StartWalk(false);
    // A record exactly at the target is still taken, so its tempo or beat already holds at the new
    // position.
    WalkTempoMap(stWalk, [dwTicks](const TEMPORECORD& stRec, double) { return stRec.dwTick > dwTicks; });
    SetPositionFromWalk(stWalk, dwTicks, static_cast<DWORD>(WalkMsecs(stWalk, dwTicks)));
    NotifyPositionSet();
    SendSongPosition(dwTicks);
  }
  return static_cast<LONG>(dwTicks);
}

LONG LocateMsecs(DWORD dwMsecs) {
  double dLastRecord = 0;
  {
    InterruptGuard stGuard;
    EmptyTimedOutRings();
    WALK stWalk = StartWalk(true);
    WalkTempoMap(stWalk, [dwMsecs, &dLastRecord](const TEMPORECORD&, double dMsecs) {
      dLastRecord = dMsecs;
      // Unlike LocateTicks, this stops at a record exactly at the target and leaves it to
      // PlayTempoMap. dLastRecord is set before the test, so the return value can be the time of
      // the record that stopped the walk; it is 0 if none was read.
      return dMsecs >= dwMsecs;
    });
    const DWORD dwSince = dwMsecs - static_cast<DWORD>(stWalk.dMsecBase);
    const DWORD dwTicks =
        stWalk.dwTickBase + static_cast<DWORD>(static_cast<double>(dwSince) * stWalk.wBeatLen / WalkMsecPerBeat(stWalk));
    SetPositionFromWalk(stWalk, dwTicks, dwMsecs);
    NotifyPositionSet();
    SendSongPosition(dwTickPos);
  }
  return static_cast<LONG>(dLastRecord);
}
