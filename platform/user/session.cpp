// The session: its tasks, their threads, and the hand-over of the task lock.
#include "task.h"

#include "handle_table.h"
#include "window.h"
#include "window_class.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::user {

namespace {

constexpr WORD kFirstTaskHandle = 0x0020;
constexpr WORD kTaskHandleStep = 0x0010;

// Set on a thread while it runs a task and cleared by Finish. It stays null on other threads,
// which is how GetCurrentTask and Yield recognise them.
thread_local Task* tCurrentTask = nullptr;

// Keeps two locks apart: lock_ decides which task runs and is held during a task's code, while
// mutex_ guards the counter, exit code, threads and watchers for a moment at a time. Finish takes
// mutex_ while holding lock_, so code holding mutex_ must not wait for lock_.
class Session {
 public:
  TaskLock& Lock() { return lock_; }
  HandleTable<Task>& Tasks() { return tasks_; }
  InputSource* Input() const { return input_.load(std::memory_order_acquire); }
  void SetInput(InputSource* source) { input_.store(source, std::memory_order_release); }

  // Counts the task as running before its thread exists, so WaitForEnd cannot see zero between a
  // start and the first line of the body. Without a free handle it returns null and counts
  // nothing.
  std::shared_ptr<Task> Join(HINSTANCE instance, std::function<void()> atEnd) {
    auto task = std::make_shared<Task>();
    task->instance = instance;
    task->atEnd = std::move(atEnd);
    task->handle = tasks_.Add(task);
    if (task->handle == 0) return nullptr;
    std::lock_guard guard(mutex_);
    ++running_;
    return task;
  }

  void Launch(std::shared_ptr<Task> task, std::function<int()> body) {
    std::thread thread([this, task, body = std::move(body)] {
      tCurrentTask = task.get();
      // The new thread waits here until the running task gives way, so a task that starts another
      // goes on first.
      lock_.lock();
      Finish(*task, body());
    });
    std::lock_guard guard(mutex_);
    threads_.push_back(std::move(thread));
  }

  // Runs on the ending task, which holds the task lock, and gives the lock up for good.
  void Finish(Task& task, int exitCode) {
    // The order matters: the windows go while the task still has its handle, an open queue and its
    // place as the current task, which their destruction may need.
    DestroyTaskWindows(task.handle);
    task.queue->Close();
    // Window classes belong to the instance, so they stay while another task of the same instance
    // runs. This task is still in the table and has to be left out by handle.
    if (task.instance && !InstanceRunsElsewhere(task.instance, task.handle))
      UnregisterInstanceClasses(task.instance);
    if (task.atEnd) task.atEnd();
    // Works on a copy of the list, so mutex_ is free while the watchers run and one of them may
    // call AtEveryTaskEnd.
    for (const auto& forget : TaskEndWatchers()) forget(task.handle);
    tasks_.Remove(task.handle);
    tCurrentTask = nullptr;
    {
      // Still under the task lock, so that tasks end in the order they ran.
      std::lock_guard guard(mutex_);
      lastExitCode_ = exitCode;
      if (--running_ == 0) ended_.notify_all();
    }
    lock_.unlock();
  }

  // Returns the exit code of the task that ended last. A living ScopedTask counts as running too,
  // so a thread must not wait here while it holds one.
  int WaitForEnd() {
    std::vector<std::thread> finished;
    int exitCode;
    {
      std::unique_lock guard(mutex_);
      ended_.wait(guard, [&] { return running_ == 0; });
      // Taken out under the mutex but joined without it. The count reaches zero shortly before the
      // last thread gives up the task lock, and the join waits for that.
      finished.swap(threads_);
      exitCode = lastExitCode_;
    }
    for (std::thread& thread : finished) thread.join();
    return exitCode;
  }

  // Wakes every waiting task, so that each looks at its queue and the input source again.
  std::vector<std::function<void(HTASK)>> TaskEndWatchers() {
    std::lock_guard guard(mutex_);
    return taskEndWatchers_;
  }
  void WatchTaskEnds(std::function<void(HTASK)> forget) {
    std::lock_guard guard(mutex_);
    taskEndWatchers_.push_back(std::move(forget));
  }

  void WakeAll() {
    // Reached from the back end's thread without the task lock, so a task may end during the loop.
    // Find then gives null, and otherwise the shared pointer keeps the task alive while it is
    // woken.
    for (HTASK handle : tasks_.Handles())
      if (auto task = tasks_.Find(handle)) task->queue->Wake();
  }

 private:
  TaskLock lock_;
  HandleTable<Task> tasks_{kFirstTaskHandle, kTaskHandleStep};
  std::atomic<InputSource*> input_{nullptr};
  std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;
  int lastExitCode_ = 0;
  std::vector<std::thread> threads_;
  std::vector<std::function<void(HTASK)>> taskEndWatchers_;
};

// Never destroyed: task threads may outlive static destruction at process exit.
Session& TheSession() {
  static Session* session = new Session;
  return *session;
}

}  // namespace

Task* CurrentTask() { return tCurrentTask; }

TaskLock& SessionTaskLock() { return TheSession().Lock(); }

std::shared_ptr<Task> FindTask(HTASK task) { return TheSession().Tasks().Find(task); }

bool InstanceRunsElsewhere(HINSTANCE instance, HTASK except) {
  for (HTASK handle : TheSession().Tasks().Handles()) {
    auto task = FindTask(handle);
    if (task && handle != except && task->instance == instance) return true;
  }
  return false;
}

HTASK StartTaskFor(std::function<int()> body, HINSTANCE instance, std::function<void()> atEnd) {
  Session& session = TheSession();
  auto task = session.Join(instance, std::move(atEnd));
  if (!task) return 0;
  session.Launch(task, std::move(body));
  // Read through this function's own pointer, so the handle is valid to read even if the task has
  // already ended.
  return task->handle;
}

void AtEveryTaskEnd(std::function<void(HTASK)> forget) { TheSession().WatchTaskEnds(std::move(forget)); }

InputSource* SessionInputSource() { return TheSession().Input(); }

// Other tasks may run between the two calls, so whatever the caller read from shared window state
// may be out of date afterwards.
void GiveWay() {
  TaskLock& lock = SessionTaskLock();
  lock.unlock();
  lock.lock();
}

void GiveWayIfOthersWait() {
  if (SessionTaskLock().HasWaiters()) GiveWay();
}

}  // namespace platform::user

namespace platform {

HTASK StartTask(std::function<int()> body) { return user::StartTaskFor(std::move(body), 0, {}); }

int WaitForSessionEnd() { return user::TheSession().WaitForEnd(); }

// Turns the calling thread into a task without starting a new one, and blocks until the task lock
// is free. The destructor ends it through the same Finish as other tasks, with exit code 0.
ScopedTask::ScopedTask() {
  user::Session& session = user::TheSession();
  auto task = session.Join(0, {});
  if (!task) return;
  task_ = task->handle;
  user::tCurrentTask = task.get();
  session.Lock().lock();
}

ScopedTask::~ScopedTask() {
  if (auto task = user::FindTask(task_)) user::TheSession().Finish(*task, 0);
}

void SetInputSource(InputSource* source) { user::TheSession().SetInput(source); }

void SignalInput() { user::TheSession().WakeAll(); }

}  // namespace platform

HTASK GetCurrentTask() {
  platform::user::Task* task = platform::user::CurrentTask();
  return task ? task->handle : 0;
}

BOOL Yield() {
  // A thread without a task does not hold the task lock, so it has nothing to give up.
  if (!platform::user::CurrentTask()) return FALSE;
  platform::user::GiveWay();
  return TRUE;
}
