/*
 * Each lock() draws the next ticket and sleeps until serving_ reaches it; unlock() advances
 * serving_ and wakes all waiters to recheck.
 */
#include "task_lock.h"

namespace platform::user {

void TaskLock::lock() {
  std::unique_lock guard(mutex_);
  const std::uint64_t ticket = nextTicket_++;
  turn_.wait(guard, [&] { return serving_ == ticket; });
}

void TaskLock::unlock() {
  {
    std::lock_guard guard(mutex_);
    ++serving_;
  }
  turn_.notify_all();
}

bool TaskLock::HasWaiters() {
  std::lock_guard guard(mutex_);
  return nextTicket_ - serving_ > 1;
}

}  // namespace platform::user
