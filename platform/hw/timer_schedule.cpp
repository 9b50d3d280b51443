/*
 * Keeps timers in a map by id and finds the next one by scanning their deadlines. TakeDue hands
 * out a timer's work and either erases a one-shot or parks a periodic timer, which stays out of
 * play until Rearm gives it a new deadline. There is no locking here, so callers must serialise
 * their calls.
 */
#include "timer_schedule.h"

namespace platform::irq {

Clock::time_point NextGridPoint(Clock::time_point origin, Clock::duration period,
                                Clock::time_point now) {
  // Division truncates toward zero, so 7 ms before the origin with a 6 ms period would otherwise
  // yield the origin itself.
  if (now < origin) return origin + period;
  auto passed = (now - origin) / period;  // whole periods already behind
  return origin + period * (passed + 1);
}

TimerSchedule::Id TimerSchedule::Add(Clock::time_point first, Clock::duration period, Work work) {
  Id id = nextId_++;
  // Skips 0 when the counter wraps, so 0 is never a timer's id.
  if (nextId_ == 0) nextId_ = 1;
  timers_[id] = Timer{first, period, std::make_shared<Work>(std::move(work))};
  return id;
}

bool TimerSchedule::Remove(Id id) { return timers_.erase(id) != 0; }

std::optional<Clock::time_point> TimerSchedule::Earliest() const {
  std::optional<Clock::time_point> earliest;
  for (const auto& [id, timer] : timers_)
    if (timer.next != Clock::time_point::max() && (!earliest || timer.next < *earliest)) earliest = timer.next;
  return earliest;
}

Clock::duration TimerSchedule::EarliestPeriod() const {
  auto earliest = Earliest();
  for (const auto& [id, timer] : timers_)
    if (earliest && timer.next == *earliest) return timer.period;
  return Clock::duration::zero();
}

std::optional<TimerSchedule::Due> TimerSchedule::TakeDue(Clock::time_point now) {
  auto due = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->second.next <= now && (due == timers_.end() || it->second.next < due->second.next))
      due = it;
  if (due == timers_.end()) return std::nullopt;
  // Shares ownership of the work, so it survives a Remove of the timer while it runs.
  Due taken{due->first, due->second.next, due->second.work};
  if (due->second.period == Clock::duration::zero())
    timers_.erase(due);
  else
    due->second.next = Clock::time_point::max();  // parked until Rearm
  return taken;
}

void TimerSchedule::Rearm(Id id, Clock::time_point deadline, Clock::time_point finishedAt) {
  auto it = timers_.find(id);
  // The timer may have been removed while its work ran, or was a one-shot.
  if (it == timers_.end()) return;
  it->second.next = NextGridPoint(deadline, it->second.period, finishedAt);
}

}  // namespace platform::irq
