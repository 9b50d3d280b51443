// Start, stop, rewind and speed of the clock; count-in, metronome and all-notes-off.
#include "manager.h"

namespace {

// Moves the clock between stopped, counting in and running, and makes the sounds that go with it.
// StartClock tells the programs, waits, and then lets PrepareClockStart set the positions, which
// the sync code also uses for its own starts. While running, MetronomeStep compares the tick
// position with the next beat and the next click end, and closes the count-in. StopClock undoes
// the run: it silences the click and the sounding notes before it reports the final position.
// Starting and changing speed are done under an interrupt guard, while the messages to programs
// are sent outside it.
constexpr WORD SPEAKER_GATE = 0x61;
constexpr WORD TIMER_CONTROL = 0x43;
constexpr WORD TIMER_CHANNEL2 = 0x42;
constexpr BYTE SPEAKER_BITS = 0x03;
constexpr BYTE CHANNEL2_SQUARE = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr DWORD SPEAKER_CLOCK = 1193280;
// Hundredths of a hertz for octave 0, C to B.
constexpr DWORD adwSpeakerTable[12] = {1635, 1732, 1835, 1945, 2060, 2183, 2312, 2450, 2596, 2750, 2914, 3087};

LPARAM PositionFor(const APPSLOT& stApp) {
  return static_cast<LONG>(stApp.bMode == OM_TICKS ? dwTickPos : dwMsecPos);
}

void RestartBarAtZero() {
  dwNextClock = 0;
  dwNextBeat = 0;
  dwClickOff = wMetroLength;
  wBeatsToAccent = 0;
}

void SendStartBytes() {
  // Away from zero, the song position and the continue byte travel as one message. The position is
  // in sixteenths, low seven bits first: 133 is sent as 5, 1.
  if (dwMsecPos != 0) {
    const DWORD dwSixteenths = dwTickPos / SPP_TICKS;
    const BYTE abContinue[4] = {0xF2, static_cast<BYTE>(dwSixteenths & 0x7F),
                                static_cast<BYTE>((dwSixteenths >> 7) & 0x7F), 0xFB};
    SendToAllOutputs(abContinue, 4, true);
  } else {
    const BYTE cStart = 0xFA;
    SendToAllOutputs(&cStart, 1, true);
  }
}

// Also tells PrepareClockStart whether there is any timed connection to run for. Only bit 0 is
// cleared; the other bits of bAckPending are kept.
bool ClearAcknowledgements() {
  bool bAnyTimed = false;
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !IsTimedMode(stApps[nSlot].bMode)) continue;
    stApps[nSlot].bAckPending &= ~1;
    bAnyTimed = true;
  }
  return bAnyTimed;
}

// The count-in runs on the same positions as the song, from zero. dwStartTicks and dwStartMsec
// must already hold the real start, as EndCountIn restores it from them.
void BeginCountIn() {
  bCountingIn = 1;
  dwMsecPos = dwRawClock = dwTickPos = 0;
  RestartBarAtZero();
  wCountInMark = 0;
}

void SendStarted(INT16 bFromZero) {
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !IsTimedMode(stApps[nSlot].bMode) || !stApps[nSlot].hWnd) continue;
    stHost.lpfnSendMessage(stApps[nSlot].hWnd, IM_STARTED, bFromZero, PositionFor(stApps[nSlot]));
  }
  if (hSetupWnd) stHost.lpfnSendMessage(hSetupWnd, IM_STARTED, bFromZero, static_cast<LONG>(dwMsecPos));
}

// The guard keeps a tick from changing the clock while it is being read.
DWORD RawClockNow() {
  InterruptGuard stGuard;
  return dwRawClock;
}

// Only a running timer advances the raw clock; without one there is nothing to wait for.
void WaitStartDelay() {
  if (!bTimerOn) return;
  // The unsigned difference stays right if the raw clock wraps during the wait.
  const DWORD dwFrom = RawClockNow();
  while (RawClockNow() - dwFrom < dwStartDelay) stHost.lpfnYield();
}

void EndCountIn() {
  dwMsecPos = dwRawClock = dwStartMsec;
  dwTickPos = dwStartTicks;
  // Goes back to the beat at or before the start: from tick 1000 with 480 to the beat, 960.
  // MetronomeStep then adds a beat, so the next click falls at 1440.
  dwNextBeat = dwTickPos - dwTickPos % wBeatLen;
  dwClickOff = dwNextBeat + wMetroLength;
  wBeatsToAccent = 0;
  dwNextPosMsg = 0;
  bCountingIn = 0;
}

WORD SpeakerDivisor(INT16 nNote) {
  // The clamp keeps the table index from going negative. Each octave doubles the entry: note 69
  // gives n = 57, entry 9 shifted by 4, so 2750 * 16 / 100 = 440 Hz.
  const int n = (nNote < 12 ? 12 : nNote > 127 ? 127 : nNote) - 12;
  const DWORD dwHertz = (adwSpeakerTable[n % 12] << (n / 12)) / 100;
  // Rounded to the nearest count: note 37, 69 Hz, gives 17294.
  return static_cast<WORD>((SPEAKER_CLOCK + dwHertz / 2) / dwHertz);
}

void SoundSpeaker(bool bOn, INT16 nNote) {
  // Read first so that the other bits of the port are written back unchanged.
  const BYTE cGate = stHost.lpfnInp(SPEAKER_GATE);
  if (!bOn) {
    stHost.lpfnOutp(SPEAKER_GATE, cGate & ~SPEAKER_BITS);
    return;
  }
  stHost.lpfnOutp(SPEAKER_GATE, cGate | SPEAKER_BITS);
  stHost.lpfnOutp(TIMER_CONTROL, CHANNEL2_SQUARE);
  const WORD wDivisor = SpeakerDivisor(nNote);
  stHost.lpfnOutp(TIMER_CHANNEL2, LOBYTE(wDivisor));
  stHost.lpfnOutp(TIMER_CHANNEL2, HIBYTE(wDivisor));
}

void ReleaseCountedNotes(INT16 nPort) {
  for (BYTE cChannel = 0; cChannel < 16; ++cChannel) {
    for (BYTE cNote = 0; cNote < 128; ++cNote) {
      BYTE& cCount = abNoteCounters[nPort][cChannel][cNote];
      if (cCount == 0) continue;
      const BYTE abPressure[3] = {static_cast<BYTE>(0xA0 + cChannel), cNote, 0};
      SendMidiMessage(3, abPressure, nPort);
      const BYTE abOff[3] = {static_cast<BYTE>(0x90 + cChannel), cNote, 0};
      // Lowers the counter itself through the reference, sending one release per count. A note-on
      // with velocity 0 serves as the note-off.
      for (; cCount > 0; --cCount) SendMidiMessage(3, abOff, nPort);
    }
  }
}

void ResetControllers(INT16 nPort) {
  static constexpr BYTE abResets[7][2] = {{1, 0}, {2, 0}, {64, 0}, {7, 127}, {10, 64}, {121, 0}, {123, 0}};
  for (BYTE cChannel = 0; cChannel < 16; ++cChannel) {
    for (const auto& abReset : abResets) {
      const BYTE abMsg[3] = {static_cast<BYTE>(0xB0 + cChannel), abReset[0], abReset[1]};
      SendMidiMessage(3, abMsg, nPort);
    }
    const BYTE abPressure[2] = {static_cast<BYTE>(0xD0 + cChannel), 0};
    SendMidiMessage(2, abPressure, nPort);
    // Data bytes 0 and 64 make 64 * 128 = 8192, the centre of the pitch bend range.
    const BYTE abBend[3] = {static_cast<BYTE>(0xE0 + cChannel), 0, 64};
    SendMidiMessage(3, abBend, nPort);
  }
}

}  // namespace

// Stops at the first output that is not installed, so later ports get nothing.
void SendToAllOutputs(const BYTE* lpBytes, INT16 nLength, bool bRetry) {
  for (INT16 nPort = 0; nPort < nOutputs && IsOutputInstalled(nPort); ++nPort) {
    if (bRetry)
      SendMessageRetried(nLength, lpBytes, nPort);
    else
      SendMidiMessage(nLength, lpBytes, nPort);
  }
}

BOOL16 PrepareClockStart(INT16 bFromZero) {
  if (bFromZero) {
    dwTickBase = dwMsecBase = dwTickPos = dwMsecPos = dwRawClock = 0;
    RestartBarAtZero();
    SetClockSpeed(1);
  }
  // Has to come before the count-in, which sets the positions to zero: the bytes tell the outputs
  // where the song really starts.
  if (bClockOut) SendStartBytes();
  if (!ClearAcknowledgements()) return 0;
  dwStartTicks = dwTickPos;
  dwStartMsec = dwMsecPos;
  // Only the internal clock counts in; an external master decides for itself when time begins.
  if (nSyncMode == 0) {
    if (bCountIn)
      BeginCountIn();
    else
      bCountingIn = 0;
  }
  dwNextPosMsg = 0;
  return 1;
}

INT16 StartClock(INT16 bFromZero) {
  if (nSyncMode != 0) return 0;
  if (bFromZero) {
    InterruptGuard stGuard;
    dwTickPos = dwMsecPos = 0;
  }
  // Sending and waiting happen without the guard, because the wait ends only if the timer can
  // advance the raw clock.
  SendStarted(bFromZero);
  WaitStartDelay();
  InterruptGuard stGuard;
  if (!PrepareClockStart(bFromZero)) return 0;
  // Drops the time that the raw clock gathered during the start delay.
  dwRawClock = dwMsecPos;
  // Otherwise the next callback could count the time since the last one as lateness and jump
  // ahead.
  if (bUseMMTimer && stHost.lpfnTimeGetTime) dwLastTime = stHost.lpfnTimeGetTime();
  bRunning = 1;
  return 1;
}

INT16 StopClock() {
  bRunning = 0;
  bWaitFirstClock = 0;
  ClearChaseState();
  SetClockSpeed(1);
  if (bClockOut) {
    const BYTE cStop = 0xFC;
    SendToAllOutputs(&cStop, 1, false);
  }
  // wBeatsToAccent changes only when a click ends, so this picks the same note that the last click
  // sounded.
  SoundMetronome(false, bAccent && wBeatsToAccent == 0);
  AllNotesOff();
  NotifyApps(IM_STOPPED, NOTIFY_MSECS, 0, static_cast<LONG>(dwMsecPos));
  NotifyApps(IM_STOPPED, NOTIFY_TICKS, 0, static_cast<LONG>(dwTickPos));
  return 1;
}

INT16 RewindClock() {
  {
    InterruptGuard stGuard;
    if (bRunning) return 0;
    dwTickBase = dwMsecBase = dwTickPos = dwMsecPos = dwRawClock = 0;
    RestartBarAtZero();
    SetClockSpeed(1);
    if (lpTempoMap) lpTempoMap->wRead = 0;
  }
  NotifyApps(IM_REWOUND, NOTIFY_TIMED, 0, 0);
  LocateTicks(0);
  return 0;
}

void SetClockSpeed(DWORD dwMultiplier) {
  dwSpeed = dwMultiplier;
  // Song milliseconds per timer callback: a period of 6 at speed 2 gives 12.
  dwTickStep = wPeriod * dwMultiplier;
}

INT16 FastForward() {
  if (nSyncMode != 0) return 1;
  {
    InterruptGuard stGuard;
    SetClockSpeed(dwFastSpeed);
  }
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_SPEED, 0);
  return 1;
}

INT16 NormalForward() {
  {
    InterruptGuard stGuard;
    SetClockSpeed(1);
  }
  NotifyApps(IM_PARAMCHANGED, NOTIFY_TIMED, II_NORMSPEED, 0);
  return 1;
}

void MetronomeStep() {
  if (dwTickPos >= dwNextBeat) {
    // Tested only when a beat is due, so the count-in ends on a beat. With the metronome on, the
    // code goes on to sound the first beat of the song.
    if (bCountingIn && wCountInMark >= wCountInLen) {
      EndCountIn();
      if (!bMetronome) return;
    }
    dwNextBeat += wBeatLen;
    SoundMetronome(true, bAccent && wBeatsToAccent == 0);
  } else if (dwTickPos >= dwClickOff) {
    dwClickOff += wBeatLen;
    if (!bAccent) {
      SoundMetronome(false, false);
    } else if (wBeatsToAccent == 0) {
      SoundMetronome(false, true);
      // The counter moves when a click ends. In a bar of 4 it goes 3, 2, 1, 0, so three plain
      // clicks follow each accented one.
      wBeatsToAccent = static_cast<WORD>(wBeatsPerBar - 1);
    } else {
      SoundMetronome(false, false);
      --wBeatsToAccent;
    }
  }
}

// bAccented must be the same for on and off, since the two kinds of click may use different notes.
// A kind other than speaker or MIDI is silent.
void SoundMetronome(bool bOn, bool bAccented) {
  const INT16 nNote = bAccented ? nAccentNote : nMetroNote;
  if (nMetroKind == METRO_SPEAKER) {
    SoundSpeaker(bOn, nNote);
    return;
  }
  if (nMetroKind != METRO_MIDI) return;
  const INT16 nVelocity = bOn ? (bAccented ? nAccentVelocity : nMetroVelocity) : 0;
  const BYTE abClick[3] = {static_cast<BYTE>(0x90 + nMetroChannel), static_cast<BYTE>(nNote),
                           static_cast<BYTE>(nVelocity)};
  SendMessageRetried(3, abClick, nMetroPort);
}

void AllNotesOff() {
  for (INT16 nPort = 0; nPort < MAX_PORTS; ++nPort) {
    ReleaseCountedNotes(nPort);
    // Counted notes are released on every port index, but controllers are reset only on ports that
    // exist.
    if (bCtrlReset && nPort < nOutputs) ResetControllers(nPort);
  }
}
