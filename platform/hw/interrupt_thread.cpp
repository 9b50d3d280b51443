#include "interrupt_thread.h"

#include "realtime.h"

#include <win16/hardware.h>

#include <future>

namespace platform::irq {
namespace {

// The processor's interrupt flag: held by interrupt-time code while it runs, and by a task
// between _disable and _enable.
std::mutex& InterruptLock() {
  static std::mutex* lock = new std::mutex;  // outlives every thread at exit
  return *lock;
}
thread_local bool tAtInterruptTime = false;
thread_local bool tTaskDisabled = false;
thread_local bool tIsInterruptThread = false;

// Above the MIDI output senders, which the interrupt-time code feeds.
constexpr int kRealTimePriority = 70;

}  // namespace

AtInterruptTime::AtInterruptTime() {
  InterruptLock().lock();
  tAtInterruptTime = true;
}

AtInterruptTime::~AtInterruptTime() {
  tAtInterruptTime = false;
  InterruptLock().unlock();
}

bool OnInterruptTime() { return tAtInterruptTime; }
bool InterruptsHeldByThisTask() { return tTaskDisabled; }

InterruptThread& InterruptThread::Get() {
  static InterruptThread* thread = new InterruptThread;  // never joined: runs until exit
  return *thread;
}

InterruptThread::InterruptThread() {
  std::thread([this] { Run(); }).detach();
}

void InterruptThread::RaisePriority() {
  priority_ = platform::hw::RaiseToRealTime(kRealTimePriority);
}

void InterruptThread::Run() {
  tIsInterruptThread = true;
  RaisePriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (RunDueTimer(lock) || RunInterrupt(lock) || RunPosted(lock)) continue;
    auto earliest = timers_.Earliest();
    if (!earliest) {
      wake_.wait(lock);
      continue;
    }
    // An absolute deadline: a late wake-up is not carried into the next period.
    wake_.wait_until(lock, *earliest);
  }
}

bool InterruptThread::RunDueTimer(std::unique_lock<std::mutex>& lock) {
  auto earliest = timers_.Earliest();
  if (!earliest || *earliest > Clock::now()) return false;
  lock.unlock();
  AtInterruptTime interruptTime;  // taken before the timer is claimed: see RemoveTimer
  lock.lock();
  auto due = timers_.TakeDue(Clock::now());
  if (!due) return true;
  runningTimer_ = due->id;
  lock.unlock();
  (*due->work)();
  lock.lock();
  runningTimer_ = 0;
  timers_.Rearm(due->id, due->deadline, Clock::now());
  finished_.notify_all();
  return true;
}

bool InterruptThread::RunInterrupt(std::unique_lock<std::mutex>& lock) {
  if (!interruptRequested_ || !source_) return false;
  interruptRequested_ = false;
  auto source = source_;
  auto dispatch = dispatch_;
  lock.unlock();
  {
    AtInterruptTime interruptTime;
    unsigned vector;
    if (source(vector)) {
      dispatch(vector);
      // One interrupt per pass, so that timers due meanwhile are not held up by a busy line.
      std::lock_guard again(mutex_);
      interruptRequested_ = true;
    }
  }
  lock.lock();
  return true;
}

bool InterruptThread::RunPosted(std::unique_lock<std::mutex>& lock) {
  if (posted_.empty()) return false;
  auto work = std::move(posted_.front());
  posted_.pop_front();
  lock.unlock();
  {
    AtInterruptTime interruptTime;
    work();
  }
  lock.lock();
  return true;
}

void InterruptThread::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void InterruptThread::RunAndWait(const std::function<void()>& work) {
  if (OnInterruptTime() || InterruptsHeldByThisTask()) {
    work();
    return;
  }
  std::promise<void> done;
  Post([&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

TimerSchedule::Id InterruptThread::AddTimer(Clock::time_point first, Clock::duration period,
                                            std::function<void()> work) {
  TimerSchedule::Id id;
  {
    std::lock_guard lock(mutex_);
    id = timers_.Add(first, period, std::move(work));
  }
  wake_.notify_one();
  return id;
}

bool InterruptThread::RemoveTimer(TimerSchedule::Id id) {
  std::unique_lock lock(mutex_);
  bool removed = timers_.Remove(id);
  // A timer is claimed only under the interrupt lock, so a caller that holds it (or runs at
  // interrupt time) never finds its timer running on the thread.
  if (!tIsInterruptThread)
    finished_.wait(lock, [&] { return runningTimer_ != id; });
  return removed;
}

void InterruptThread::SetInterruptSource(InterruptSource source, VectorDispatch dispatch) {
  std::lock_guard lock(mutex_);
  source_ = std::move(source);
  dispatch_ = std::move(dispatch);
}

void InterruptThread::InterruptRequested() {
  {
    std::lock_guard lock(mutex_);
    interruptRequested_ = true;
  }
  wake_.notify_one();
}

}  // namespace platform::irq

// ---- The interrupt flag ----------------------------------------------------------------------
using namespace platform::irq;

void _disable() {
  if (tAtInterruptTime || tTaskDisabled) return;
  InterruptLock().lock();
  tTaskDisabled = true;
}

void _enable() {
  if (tAtInterruptTime || !tTaskDisabled) return;
  tTaskDisabled = false;
  InterruptLock().unlock();
}

namespace platform::hw {

bool InterruptsDisabledHere() { return tAtInterruptTime || tTaskDisabled; }

InterruptGuard::InterruptGuard() : wasDisabled_(InterruptsDisabledHere()) { _disable(); }

InterruptGuard::~InterruptGuard() {
  if (!wasDisabled_) _enable();
}

}  // namespace platform::hw
