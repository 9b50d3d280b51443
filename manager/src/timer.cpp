// The periodic timer that drives the tick: the multimedia timer or the manager's own IRQ0
// handler on the reprogrammed 8253.
#include "manager.h"

#include <win16/hardware.h>
#include <win16/kernel.h>
#include <win16/mmsystem.h>

namespace {

constexpr unsigned TIMER_VECTOR = 0x08;
constexpr WORD PIC_COMMAND = 0x20;
constexpr BYTE PIC_EOI = 0x20;
constexpr WORD TIMER_CONTROL = 0x43;
constexpr WORD TIMER_CHANNEL0 = 0x40;
constexpr BYTE CHANNEL0_SQUARE = 0x36;  // channel 0, low then high byte, mode 3, binary
constexpr WORD PIT_COUNTS_PER_MSEC = 1193;
constexpr INT16 MAX_PERIOD = 54;
constexpr WORD SYSTEM_TICK_MSECS = 55;

UINT wMMTimerId;
INTERRUPTPROC lpfnSavedTimerVector;
BOOL16 bSystemTimerOn;

void ProgramChannel0(WORD wDivisor) {
  outp(TIMER_CONTROL, CHANNEL0_SQUARE);
  outp(TIMER_CHANNEL0, LOBYTE(wDivisor));
  outp(TIMER_CHANNEL0, HIBYTE(wDivisor));
}

// Chains to the saved handler about every 55 ms, so that the system's own time keeps running.
void SystemTimerInterrupt() {
  outp(PIC_COMMAND, PIC_EOI);
  if (bSystemTimerOn) TickRoutine();
  if (--wChainCount == 0) {
    wChainCount = wChainReload;
    if (lpfnSavedTimerVector) lpfnSavedTimerVector();
  }
}

void InstallSystemTimer() {
  _disable();
  lpfnSavedTimerVector = _dos_getvect(TIMER_VECTOR);
  _dos_setvect(TIMER_VECTOR, SystemTimerInterrupt);
  ProgramChannel0(wTimerDivisor);
  bSystemTimerOn = 1;
  _enable();
}

void RemoveSystemTimer() {
  _disable();
  ProgramChannel0(0);  // 65536: the standard 18.2 Hz
  _dos_setvect(TIMER_VECTOR, lpfnSavedTimerVector);
  bSystemTimerOn = 0;
  _enable();
}

bool InstallMMTimer(UINT wPeriodMs) {
  timeBeginPeriod(wPeriodMs);
  dwLastTime = stHost.lpfnTimeGetTime();  // the first callback must not count time from long ago
  wMMTimerId = timeSetEvent(wPeriodMs, 0, MYMMTIMERENTRY, 0, TIME_PERIODIC);
  if (wMMTimerId == 0) {
    timeEndPeriod(wPeriodMs);
    return false;
  }
  return true;
}

}  // namespace

extern "C" INT16 MIDIINSTALLTIMER(INT16 nPeriod, HWND hPanel) {
  if (bTimerOn) return 0;
  nPeriod = nPeriod < 1 ? 1 : nPeriod > MAX_PERIOD ? MAX_PERIOD : nPeriod;
  if (bUseMMTimer) {
    TIMECAPS stCaps;
    if (timeGetDevCaps(&stCaps, sizeof stCaps) != TIMERR_NOERROR) {
      bUseMMTimer = 0;
    } else {
      if (nPeriod < static_cast<INT16>(stCaps.wPeriodMin)) nPeriod = static_cast<INT16>(stCaps.wPeriodMin);
      if (nPeriod > static_cast<INT16>(stCaps.wPeriodMax)) nPeriod = static_cast<INT16>(stCaps.wPeriodMax);
    }
  }
  {
    InterruptGuard stGuard;
    wChainReload = static_cast<WORD>(SYSTEM_TICK_MSECS / nPeriod);
    wTimerDivisor = static_cast<WORD>(nPeriod * PIT_COUNTS_PER_MSEC);
    wPeriod = static_cast<WORD>(nPeriod);
    dwTickStep = wPeriod;
  }
  char szTimer[32];
  wsprintf(szTimer, bUseMMTimer ? "Multimedia Timer (%d)" : "System Timer (%d)", nPeriod);
  ShowPanelProgress(hPanel, "Installing:", szTimer);
  if (bUseMMTimer) {
    if (!InstallMMTimer(wPeriod)) return 0;
  } else {
    InstallSystemTimer();
  }
  bTimerOn = 1;
  return 1;
}

extern "C" void MIDIREMOVETIMER() {
  if (!bTimerOn) return;
  if (bUseMMTimer) {
    timeKillEvent(wMMTimerId);
    timeEndPeriod(wPeriod);
    wMMTimerId = 0;
  } else {
    RemoveSystemTimer();
  }
  bTimerOn = 0;
}

// A late callback is caught up in the millisecond clock; at fast speed nothing more is added.
// The time a callback was due, not the one it came at, is kept: the millisecond counter's
// rounding makes intervals of 5 and 7 ms alternate, and counting every 7 as late would let the
// clock run ahead.
void CatchUpRawClock(DWORD dwNow) {
  const DWORD dwPassed = dwNow - dwLastTime;
  if (dwPassed > dwTickStep) dwRawClock += dwPassed - dwTickStep;
  const DWORD dwDue = dwLastTime + wPeriod;
  dwLastTime = static_cast<LONG>(dwNow - dwDue) < 0 ? dwDue : dwNow;
}

extern "C" void MYMMTIMERENTRY(UINT, UINT, std::uintptr_t, std::uintptr_t, std::uintptr_t) {
  CatchUpRawClock(stHost.lpfnTimeGetTime());
  TickRoutine();
}
