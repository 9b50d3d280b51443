// The multimedia timer: events on the interrupt thread's clock grid.
#include <win16/mmsystem.h>

#include "../hw/interrupt_thread.h"
#include "handle_table.h"

#include <chrono>
#include <mutex>

namespace {

using platform::irq::Clock;
using platform::irq::InterruptThread;

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000;

struct TimerEvent {
  platform::irq::TimerSchedule::Id timer = 0;
};

platform::HandleTable<TimerEvent>& Events() {
  static auto* events = new platform::HandleTable<TimerEvent>;
  return *events;
}

// Held while an event is being armed, so that a callback that kills its own event at once
// finds the event's timer set.
std::mutex& ArmingLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

bool PeriodInRange(UINT period) { return period >= kPeriodMin && period <= kPeriodMax; }

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = kPeriodMin;
  caps->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

// The interrupt thread always sleeps to exact deadlines: a period changes nothing but is checked.
MMRESULT timeBeginPeriod(UINT period) { return PeriodInRange(period) ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT period) { return PeriodInRange(period) ? TIMERR_NOERROR : TIMERR_NOCANDO; }

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!PeriodInRange(delay) || !callback) return 0;
  auto event = std::make_shared<TimerEvent>();
  UINT id = Events().Add(event);
  if (!id) return 0;
  bool periodic = flags & TIME_PERIODIC;
  auto interval = std::chrono::milliseconds(delay);
  std::lock_guard arming(ArmingLock());
  event->timer = InterruptThread::Get().AddTimer(
      Clock::now() + interval, periodic ? Clock::duration(interval) : Clock::duration::zero(),
      [id, callback, user, periodic] {
        if (!periodic) Events().Remove(id);
        callback(id, 0, user, 0, 0);
      });
  return id;
}

MMRESULT timeKillEvent(UINT timerId) {
  auto event = Events().Remove(timerId);
  if (!event) return MMSYSERR_INVALPARAM;
  platform::irq::TimerSchedule::Id timer;
  {
    std::lock_guard arming(ArmingLock());
    timer = event->timer;
  }
  InterruptThread::Get().RemoveTimer(timer);
  return MMSYSERR_NOERROR;
}

DWORD timeGetTime() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}
