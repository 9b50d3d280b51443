// The session seen from the host: what launchers, tests and display back ends use.
#pragma once

#include <win16/types.h>

#include <functional>

namespace platform {

// ---- Running a session -----------------------------------------------------------------------
// All tasks of this process form one session. Tasks take turns under the session's task lock;
// the session ends when its last task ends.

// Starts the program named first on the command line ("LKSETUP.EXE args") as the first task,
// as WinExec would, and returns when the last task has ended, with that task's exit code; when
// the program cannot be started, WinExec's error code (below 32). Not from a task.
int RunSession(const char* commandLine);

// Starts a task that runs `body` (once it holds the task lock) and ends with its result; starts
// the session when none runs. Safe from any thread, tasks included. 0 when no handle is left.
HTASK StartTask(std::function<int()> body);

// Waits until no task is left (returns at once when none runs), then returns the exit code of
// the task that ended last. Not from a task.
int WaitForSessionEnd();

// Makes the calling thread a task for the object's lifetime, so that a test can drive windows
// and messages from its own thread: it holds the task lock from construction on, gives way in
// GetMessage and its kin like any task, and ends as a task (its windows destroyed) on destruction.
class ScopedTask {
 public:
  ScopedTask();
  ~ScopedTask();
  ScopedTask(const ScopedTask&) = delete;
  ScopedTask& operator=(const ScopedTask&) = delete;

  HTASK Handle() const { return task_; }

 private:
  HTASK task_ = 0;
};

// ---- Input from a display back end -----------------------------------------------------------
// A back end either posts input into the windows' queues from a thread of its own (PostMessage
// is safe from any thread and wakes the waiting task), or reads its input on the running task:
// then it installs itself as the session's input source and calls SignalInput when input is
// ready to read.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called on the running task, with the task lock held, every time a task looks at its queue
  // (GetMessage, PeekMessage, WaitMessage, and while waiting for a SendMessage answer): moves
  // the input that has arrived into the queues of the windows it is for, with PostMessage.
  virtual void PollInput() = 0;
};

// Installs the session's input source; null removes it. The source must outlive its use.
void SetInputSource(InputSource* source);

// Safe from any thread: input is ready. Every task waiting for a message wakes and looks again.
void SignalInput();

}  // namespace platform
