// The session's task lock: whoever holds it is the running task.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::user {

// A ticket lock: tasks get the lock in the order they asked for it, so a task that gives way
// and asks again queues behind every task already waiting, and none can be starved.
class TaskLock {
 public:
  void lock();
  void unlock();
  // True when some thread is queued for the lock (the caller holds it).
  bool HasWaiters();

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace platform::user
