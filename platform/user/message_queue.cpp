/*
 * Keeps what has arrived for one task behind a single mutex and lets the task sleep until
 * something changes. Arrivals raise a counter and wake the waiters; a reader notes the counter
 * before it looks at the queue and hands it to the wait, so an arrival between the look and the
 * sleep is not missed. Timers are not queued: their messages are made when taken, and the wait is
 * cut short at the earliest due time. Closing turns away later posts and sends and releases the
 * senders still waiting.
 */
#include "message_queue.h"

#include <win16/kernel.h>

#include <algorithm>

namespace platform::user {

namespace {

constexpr UINT kFirstFreeTimerId = 1;

}  // namespace

void MessageQueue::ArrivedLocked() {
  // Needs mutex_ held: a waiter compares the stamp under the same lock, so it cannot miss the
  // change between its test and its sleep.
  ++stamp_;
  arrival_.notify_all();
}

bool MessageQueue::Post(const MSG& msg) { return PostAt(msg, false); }

bool MessageQueue::PostNext(const MSG& msg) { return PostAt(msg, true); }

bool MessageQueue::PostAt(const MSG& msg, bool front) {
  std::lock_guard guard(mutex_);
  if (closed_) return false;
  if (front)
    posted_.push_front(msg);
  else
    posted_.push_back(msg);
  ArrivedLocked();
  return true;
}

void MessageQueue::PostQuit(int exitCode) {
  std::lock_guard guard(mutex_);
  // A flag beside the posted messages, so those the filter takes still come first. A second call
  // before the quit is taken replaces the exit code.
  quitCode_ = exitCode;
  ArrivedLocked();
}

bool MessageQueue::QueueSent(std::shared_ptr<SentMessage> sent) {
  std::lock_guard guard(mutex_);
  if (closed_) return false;
  sent_.push_back(std::move(sent));
  ArrivedLocked();
  return true;
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
  std::lock_guard guard(mutex_);
  if (sent_.empty()) return nullptr;
  std::shared_ptr<SentMessage> sent = std::move(sent_.front());
  // The message leaves the queue before it is answered, so a nested look at the queue from its
  // window procedure does not find it again.
  sent_.pop_front();
  return sent;
}

void MessageQueue::Answer(SentMessage& sent, LRESULT result) {
  std::lock_guard guard(mutex_);
  // After ReplyMessage the window procedure's own result arrives here second and is dropped.
  if (sent.answer) return;
  sent.answer = result;
  ArrivedLocked();
}

std::optional<LRESULT> MessageQueue::AnswerOf(const SentMessage& sent) {
  std::lock_guard guard(mutex_);
  return sent.answer;
}

std::optional<MSG> MessageQueue::Take(const MessageFilter& filter, bool remove,
                                      const std::function<bool(HWND)>& isLive,
                                      const std::function<std::optional<HWND>(HWND filterWindow)>& toPaint) {
  // The lock is held while `isLive` and `toPaint` run, so neither may call back into this queue:
  // the mutex is not recursive.
  std::lock_guard guard(mutex_);
  for (auto it = posted_.begin(); it != posted_.end();) {
    // Dead windows' messages go even on a peek and even when the filter would not take them.
    // Messages with window 0 belong to no window and stay.
    if (it->hwnd != 0 && !isLive(it->hwnd)) {
      it = posted_.erase(it);
      continue;
    }
    if (filter.Takes(it->hwnd, it->message)) {
      MSG msg = *it;
      if (remove) posted_.erase(it);
      return msg;
    }
    ++it;
  }
  // A filter range without WM_QUIT leaves the flag set for a later call.
  if (quitCode_ && filter.TakesMessage(WM_QUIT)) {
    MSG quit{0, WM_QUIT, static_cast<WPARAM>(*quitCode_), 0, GetTickCount(), {0, 0}};
    if (remove) quitCode_.reset();
    return quit;
  }
  // WM_PAINT stays until the window is validated, so taking it removes nothing.
  if (toPaint && filter.TakesMessage(WM_PAINT))
    if (std::optional<HWND> wnd = toPaint(filter.wnd))
      return MSG{*wnd, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
  return TakeTimerLocked(filter, remove);
}

std::optional<Clock::time_point> MessageQueue::EarliestDueLocked(const MessageFilter& filter) const {
  std::optional<Clock::time_point> earliest;
  if (!filter.TakesMessage(WM_TIMER)) return earliest;
  for (const Timer& timer : timers_)
    if ((filter.wnd == 0 || timer.wnd == filter.wnd) && (!earliest || timer.due < *earliest))
      earliest = timer.due;
  return earliest;
}

// A timer's message is made when it is taken, so at most one is ever pending per timer; the
// next one falls due a whole period after it was taken, however late that was.
std::optional<MSG> MessageQueue::TakeTimerLocked(const MessageFilter& filter, bool remove) {
  const Clock::time_point now = Clock::now();
  // The longest overdue timer wins, so a short period cannot crowd out the others: with timers due
  // at 100 and 120 and the time 130, the first is taken and moves past 130, then the second has
  // its turn.
  Timer* due = nullptr;
  for (Timer& timer : timers_)
    if (timer.due <= now && filter.Takes(timer.wnd, WM_TIMER) && (!due || timer.due < due->due))
      due = &timer;
  if (!due) return std::nullopt;
  MSG msg{due->wnd, WM_TIMER, static_cast<WPARAM>(due->id), reinterpret_cast<LPARAM>(due->proc),
          GetTickCount(), {0, 0}};
  // With a period of 50 ms, due at 100 and taken at 180, the next is due at 230, not 150. A peek
  // leaves the due time, so the same timer is found again.
  if (remove) due->due = now + due->elapse;
  return msg;
}

MessageQueue::Stamp MessageQueue::CurrentStamp() {
  std::lock_guard guard(mutex_);
  return stamp_;
}

MessageQueue::Stamp MessageQueue::WaitForArrival(Stamp seen, const MessageFilter* timers,
                                                std::optional<Clock::time_point> deadline) {
  std::unique_lock guard(mutex_);
  // Testing the stamp in a loop covers spurious wakeups, and returns at once if something arrived
  // before the call.
  while (stamp_ == seen) {
    std::optional<Clock::time_point> due = deadline;
    if (timers) {
      const std::optional<Clock::time_point> timer = EarliestDueLocked(*timers);
      if (timer && (!due || *timer < *due)) due = timer;
    }
    if (!due) {
      arrival_.wait(guard);
    } else if (arrival_.wait_until(guard, *due) == std::cv_status::timeout) {
      // A timeout returns the stamp unchanged; the caller looks at the queue again and finds the
      // due timer there.
      break;
    }
  }
  return stamp_;
}

void MessageQueue::Wake() {
  std::lock_guard guard(mutex_);
  ArrivedLocked();
}

UINT MessageQueue::FreeTimerIdLocked() const {
  // Only timers of window 0 count here, since window timers are told apart by window as well. With
  // 1 and 2 in use the answer is 3.
  for (UINT id = kFirstFreeTimerId;; ++id)
    if (std::none_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.wnd == 0 && t.id == id; }))
      return id;
}

UINT MessageQueue::SetTimer(HWND wnd, UINT id, UINT elapse, TIMERPROC proc) {
  std::lock_guard guard(mutex_);
  if (wnd == 0) id = FreeTimerIdLocked();
  // A period of 0 becomes 1 ms; otherwise the timer would be due again the moment it was taken.
  const auto period = std::chrono::milliseconds(std::max<UINT>(elapse, 1));
  Timer timer{wnd, id, period, proc, Clock::now() + period};
  auto same = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
  if (same != timers_.end())
    *same = timer;
  else
    timers_.push_back(timer);
  // A waiter has worked out its sleep from the old timers and must do so again.
  ArrivedLocked();
  return id;
}

bool MessageQueue::KillTimer(HWND wnd, UINT id) {
  std::lock_guard guard(mutex_);
  // No wake is needed: a waiter that still wakes at the old due time finds nothing and sleeps
  // again.
  return std::erase_if(timers_, [&](const Timer& t) { return t.wnd == wnd && t.id == id; }) > 0;
}

void MessageQueue::KillWindowTimers(HWND wnd) {
  std::lock_guard guard(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.wnd == wnd; });
}

void MessageQueue::Close() {
  std::deque<std::shared_ptr<SentMessage>> unanswered;
  {
    std::lock_guard guard(mutex_);
    closed_ = true;
    posted_.clear();
    timers_.clear();
    // Answering locks the sender's queue, so the messages are moved out and this mutex released
    // first. Two queues closing with messages from each other could otherwise deadlock.
    unanswered.swap(sent_);
  }
  for (const auto& sent : unanswered) sent->sender->Answer(*sent, 0);
}

}  // namespace platform::user
