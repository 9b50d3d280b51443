// Interrupt time: the one thread on which timer callbacks, hardware interrupt handlers and MIDI
// callbacks run, one at a time, under the interrupt lock that the interrupt flag (_disable,
// _enable) stands for.
#pragma once

#include "timer_schedule.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace platform::irq {

// Runs interrupt-time work on the calling thread, under the interrupt lock.
class AtInterruptTime {
 public:
  AtInterruptTime();
  ~AtInterruptTime();
  AtInterruptTime(const AtInterruptTime&) = delete;
  AtInterruptTime& operator=(const AtInterruptTime&) = delete;
};

bool OnInterruptTime();         // this thread runs interrupt-time code now
bool InterruptsHeldByThisTask();  // this thread has disabled interrupts

// What raises hardware interrupts: asked for the next vector to run, if any.
using InterruptSource = std::function<bool(unsigned& vector)>;
using VectorDispatch = std::function<void(unsigned vector)>;

class InterruptThread {
 public:
  static InterruptThread& Get();

  // Runs soon at interrupt time.
  void Post(std::function<void()> work);
  // Runs at interrupt time and returns when it has; inline when the caller already excludes
  // interrupt-time code (it holds the guard or runs at interrupt time).
  void RunAndWait(const std::function<void()>& work);

  // period zero: one-shot. The work runs at interrupt time at each deadline.
  TimerSchedule::Id AddTimer(Clock::time_point first, Clock::duration period,
                             std::function<void()> work);
  // Once it returns the timer's work is not running (unless the caller is that work) and will
  // not run again.
  bool RemoveTimer(TimerSchedule::Id id);

  // The hardware side: the interrupt controllers tell when a request may be pending.
  void SetInterruptSource(InterruptSource source, VectorDispatch dispatch);
  void InterruptRequested();

  bool RealTime() const { return priority_.load() > 0; }
  int Priority() const { return priority_.load(); }  // SCHED_FIFO priority; 0: normal

 private:
  InterruptThread();
  void Run();
  bool RunDueTimer(std::unique_lock<std::mutex>& lock);
  bool RunInterrupt(std::unique_lock<std::mutex>& lock);
  bool RunPosted(std::unique_lock<std::mutex>& lock);
  void RaisePriority();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;  // a timer's work ended
  TimerSchedule timers_;
  TimerSchedule::Id runningTimer_ = 0;
  std::deque<std::function<void()>> posted_;
  bool interruptRequested_ = false;
  InterruptSource source_;
  VectorDispatch dispatch_;
  std::atomic<int> priority_{0};
};

}  // namespace platform::irq
