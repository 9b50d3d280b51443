// A task of the session: a program (or a test's callable) on a thread of its own.
#pragma once

#include "message_queue.h"
#include "task_lock.h"

#include <win16/session.h>
#include <win16/user.h>

#include <functional>
#include <memory>
#include <vector>

namespace platform::user {

struct Task {
  HTASK handle = 0;
  HINSTANCE instance = 0;  // the program's module; 0 for a task started from a callable
  std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
  // What the task does when it ends, with the task lock still held (unloading its module).
  std::function<void()> atEnd;
  // Messages other tasks sent that this task is answering, innermost last.
  std::vector<std::shared_ptr<SentMessage>> answering;
  DWORD lastMessageTime = 0;
  // The queue's stamp when the task last looked at its queue or at the key state, or woke from
  // WaitMessageTimeout: what arrived after it is news to the task.
  MessageQueue::Stamp seen = 0;
};

// The calling thread's task, or null on a thread that is not a task.
Task* CurrentTask();
TaskLock& SessionTaskLock();
std::shared_ptr<Task> FindTask(HTASK task);
// Another live task than `except` runs the module `instance`.
bool InstanceRunsElsewhere(HINSTANCE instance, HTASK except);

// Starts a task on a new thread; it runs `body` once it holds the task lock.
HTASK StartTaskFor(std::function<int()> body, HINSTANCE instance, std::function<void()> atEnd);

// Calls `forget` with each task that ends, on it, with the task lock held, after its own end
// work: for layer pieces that keep state per task.
void AtEveryTaskEnd(std::function<void(HTASK)> forget);

// The session's input source, polled with the task lock held; may be null.
InputSource* SessionInputSource();

// Hands the task lock to every task already queued for it, then takes it back.
void GiveWay();
void GiveWayIfOthersWait();

}  // namespace platform::user
