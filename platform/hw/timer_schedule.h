// The deadlines of the interrupt thread's timers: plain arithmetic on time points, so that the
// grid and the skipping of late ticks can be tested with a clock of one's own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform::irq {

using Clock = std::chrono::steady_clock;

class TimerSchedule {
 public:
  using Id = std::uint32_t;
  using Work = std::function<void()>;

  struct Due {
    Id id;
    Clock::time_point deadline;
    std::shared_ptr<Work> work;
  };

  // A period of zero makes a one-shot timer that is gone once taken.
  Id Add(Clock::time_point first, Clock::duration period, Work work);
  bool Remove(Id id);
  bool Contains(Id id) const { return timers_.count(id) != 0; }
  std::optional<Clock::time_point> Earliest() const;
  // The period of the timer due first (zero for a one-shot).
  Clock::duration EarliestPeriod() const;

  // The timer whose deadline has come first, if any.
  std::optional<Due> TakeDue(Clock::time_point now);
  // After its work finished at finishedAt, a periodic timer moves to the first point of its grid
  // (deadline + k * period) after that moment: points missed while it ran late are skipped.
  void Rearm(Id id, Clock::time_point deadline, Clock::time_point finishedAt);

 private:
  struct Timer {
    Clock::time_point next;
    Clock::duration period;
    std::shared_ptr<Work> work;
  };
  Id nextId_ = 1;
  std::map<Id, Timer> timers_;
};

// The first point of the grid origin + k * period (k >= 1) that lies after now.
Clock::time_point NextGridPoint(Clock::time_point origin, Clock::duration period,
                                Clock::time_point now);

}  // namespace platform::irq
