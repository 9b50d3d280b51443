// One task's message queue: posted messages, messages sent by other tasks, the quit flag and
// the task's window timers. Every member is safe from any thread.
#pragma once

#include <win16/user.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::user {

using Clock = std::chrono::steady_clock;

// The window and message range a GetMessage or PeekMessage asks for; 0, 0 is every message.
struct MessageFilter {
  HWND wnd = 0;
  UINT first = 0;
  UINT last = 0;

  bool TakesMessage(UINT message) const {
    return (first == 0 && last == 0) || (message >= first && message <= last);
  }
  bool Takes(HWND hwnd, UINT message) const {
    return (wnd == 0 || hwnd == wnd) && TakesMessage(message);
  }
};

class MessageQueue;

// A message one task sent into another task's window; the sender waits for its answer.
struct SentMessage {
  HWND wnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::shared_ptr<MessageQueue> sender;
  // Guarded by the sender's queue.
  std::optional<LRESULT> answer;
};

class MessageQueue {
 public:
  // Counts what has arrived; a waiter sleeps until it changes.
  using Stamp = std::uint64_t;

  // False once the queue's task has ended.
  bool Post(const MSG& msg);
  // Ahead of everything posted: what TranslateMessage makes of a key comes next.
  bool PostNext(const MSG& msg);
  void PostQuit(int exitCode);
  bool QueueSent(std::shared_ptr<SentMessage> sent);
  std::shared_ptr<SentMessage> TakeSent();

  // On the sender's queue: the first answer counts, later ones are ignored.
  void Answer(SentMessage& sent, LRESULT result);
  std::optional<LRESULT> AnswerOf(const SentMessage& sent);

  // Posted messages first, then WM_QUIT, then WM_PAINT for the window `toPaint` names, then a
  // due timer. Posted messages for windows that no longer live are dropped on the way.
  std::optional<MSG> Take(const MessageFilter& filter, bool remove,
                          const std::function<bool(HWND)>& isLive,
                          const std::function<std::optional<HWND>(HWND filterWindow)>& toPaint = {});

  Stamp CurrentStamp();
  // Sleeps until something arrives after `seen`, until a timer that `timers` takes falls due,
  // or until `deadline`; answers the stamp it woke with.
  Stamp WaitForArrival(Stamp seen, const MessageFilter* timers,
                      std::optional<Clock::time_point> deadline = std::nullopt);
  // Makes a waiter look at its queue again (new input, a changed timer).
  void Wake();

  // A timer with the same window and id is replaced. Window 0 timers get a fresh id.
  UINT SetTimer(HWND wnd, UINT id, UINT elapse, TIMERPROC proc);
  bool KillTimer(HWND wnd, UINT id);
  void KillWindowTimers(HWND wnd);

  // The task has ended: nothing more arrives, and every waiting sender gets 0.
  void Close();

 private:
  struct Timer {
    HWND wnd;
    UINT id;
    Clock::duration elapse;
    TIMERPROC proc;
    Clock::time_point due;
  };

  bool PostAt(const MSG& msg, bool front);
  void ArrivedLocked();
  std::optional<Clock::time_point> EarliestDueLocked(const MessageFilter& filter) const;
  std::optional<MSG> TakeTimerLocked(const MessageFilter& filter, bool remove);
  UINT FreeTimerIdLocked() const;

  std::mutex mutex_;
  std::condition_variable arrival_;
  Stamp stamp_ = 0;
  bool closed_ = false;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::optional<int> quitCode_;
  std::vector<Timer> timers_;
};

}  // namespace platform::user
