// Message queues seen from the tasks: getting, peeking, waiting, posting and sending.
#include "task.h"
#include "window.h"
#include "windowing.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

bool IsLiveWindow(HWND wnd) { return FindWindowRecord(wnd) != nullptr; }

// Answers a message another task sent, in this task.
void Answer(Task& task, const std::shared_ptr<SentMessage>& sent) {
  task.answering.push_back(sent);
  auto window = FindWindowRecord(sent->wnd);
  const LRESULT result =
      window ? CallWindowProc(window->proc, sent->wnd, sent->message, sent->wParam, sent->lParam) : 0;
  task.answering.pop_back();
  sent->sender->Answer(*sent, result);
}

// What a task does each time it looks at its queue, before it looks at its posted messages.
void ServeSentMessagesAndInput(Task& task) {
  while (auto sent = task.queue->TakeSent()) Answer(task, sent);
  if (InputSource* input = SessionInputSource()) input->PollInput();
}

// Gives up the task lock while the queue is empty, as seen at `stamp`.
void WaitWithoutLock(Task& task, MessageQueue::Stamp stamp, const MessageFilter* timers) {
  TaskLock& lock = SessionTaskLock();
  lock.unlock();
  task.queue->WaitForArrival(stamp, timers);
  lock.lock();
}

std::optional<MSG> TakeMessage(Task& task, const MessageFilter& filter, bool remove) {
  std::optional<MSG> msg = task.queue->Take(filter, remove, IsLiveWindow,
                                            [&](HWND filterWindow) { return WindowToPaint(task.handle, filterWindow); });
  if (msg && remove) {
    task.lastMessageTime = msg->time;
    MessageTaken(*msg);
  }
  return msg;
}

// Serves the queue until a message the filter takes is there; waits when `wait`.
std::optional<MSG> LookAtQueue(Task& task, const MessageFilter& filter, bool remove, bool wait) {
  for (;;) {
    const MessageQueue::Stamp stamp = task.queue->CurrentStamp();
    task.seen = stamp;
    ServeSentMessagesAndInput(task);
    if (auto msg = TakeMessage(task, filter, remove)) return msg;
    if (!wait) return std::nullopt;
    WaitWithoutLock(task, stamp, &filter);
  }
}

// The sender gives up the task lock until the answer comes, and meanwhile answers what is
// sent to it (a nested send back included).
LRESULT SendToOtherTask(Task& sender, const Window& receiver, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  auto sent = std::make_shared<SentMessage>(
      SentMessage{receiver.handle, message, wParam, lParam, sender.queue, std::nullopt});
  if (!receiver.queue->QueueSent(sent)) return 0;
  for (;;) {
    const MessageQueue::Stamp stamp = sender.queue->CurrentStamp();
    ServeSentMessagesAndInput(sender);
    if (auto answer = sender.queue->AnswerOf(*sent)) return *answer;
    WaitWithoutLock(sender, stamp, nullptr);
  }
}

// The queue of the window's task; for window 0 the calling task's own.
std::shared_ptr<MessageQueue> QueueOf(HWND wnd) {
  if (wnd == 0) {
    Task* task = CurrentTask();
    return task ? task->queue : nullptr;
  }
  auto window = FindWindowRecord(wnd);
  return window ? window->queue : nullptr;
}

MSG MakeMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{wnd, message, wParam, lParam, GetTickCount(), {0, 0}};
}

// The character of a key message that came from no keyboard (posted by a program): the
// unshifted letter, digit or control key.
std::optional<char> CharacterOfPostedKey(WPARAM key) {
  constexpr WPARAM kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20;
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
  if ((key >= '0' && key <= '9') || key == kBack || key == kTab || key == kReturn ||
      key == kEscape || key == kSpace)
    return static_cast<char>(key);
  return std::nullopt;
}

LRESULT CopyText(const std::string& text, WPARAM size, LPSTR buffer) {
  if (!buffer || size == 0) return 0;
  const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

BOOL GetMessage(MSG* msg, HWND wnd, UINT first, UINT last) {
  Task* task = CurrentTask();
  if (!task || !msg) return FALSE;
  GiveWayIfOthersWait();
  *msg = *LookAtQueue(*task, MessageFilter{wnd, first, last}, true, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove) {
  Task* task = CurrentTask();
  if (!task || !msg) return FALSE;
  if (!(remove & PM_NOYIELD)) GiveWayIfOthersWait();
  auto found = LookAtQueue(*task, MessageFilter{wnd, first, last}, (remove & PM_REMOVE) != 0, false);
  if (!found) return FALSE;
  *msg = *found;
  return TRUE;
}

void WaitMessage() {
  Task* task = CurrentTask();
  if (!task) return;
  GiveWayIfOthersWait();
  LookAtQueue(*task, MessageFilter{}, false, true);
}

void WaitMessageTimeout(UINT milliseconds) {
  Task* task = CurrentTask();
  if (!task) return;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  TaskLock& lock = SessionTaskLock();
  lock.unlock();
  task->seen = task->queue->WaitForArrival(task->seen, nullptr, deadline);
  lock.lock();
}

LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Task* sender = CurrentTask();
  auto window = FindWindowRecord(wnd);
  if (!sender || !window) return 0;
  if (window->task == sender->handle)
    return CallWindowProc(window->proc, wnd, message, wParam, lParam);
  return SendToOtherTask(*sender, *window, message, wParam, lParam);
}

BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<MessageQueue> queue = QueueOf(wnd);
  return queue && queue->Post(MakeMessage(wnd, message, wParam, lParam)) ? TRUE : FALSE;
}

BOOL PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam) {
  auto target = FindTask(task);
  return target && target->queue->Post(MakeMessage(0, message, wParam, lParam)) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
  if (Task* task = CurrentTask()) task->queue->PostQuit(exitCode);
}

BOOL InSendMessage() {
  Task* task = CurrentTask();
  return task && !task->answering.empty() ? TRUE : FALSE;
}

void ReplyMessage(LRESULT result) {
  Task* task = CurrentTask();
  if (!task || task->answering.empty()) return;
  const auto& sent = task->answering.back();
  sent->sender->Answer(*sent, result);
}

DWORD GetMessageTime() {
  Task* task = CurrentTask();
  return task ? task->lastMessageTime : 0;
}

// A WM_TIMER whose lParam names a TIMERPROC goes to that procedure instead of the window's.
LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  auto window = FindWindowRecord(msg->hwnd);
  return window ? CallWindowProc(window->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto window = FindWindowRecord(msg->hwnd);
  auto character = CharacterOfKeyMessage(*msg);
  if (!character) character = CharacterOfPostedKey(msg->wParam);
  if (!window || !character) return FALSE;
  const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  const MSG translated{msg->hwnd, charMessage, static_cast<WPARAM>(*character), msg->lParam, msg->time, msg->pt};
  return window->queue->PostNext(translated) ? TRUE : FALSE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(wnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) window->text = cs->lpszName;
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    case WM_GETTEXT:
      return CopyText(window->text, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    default:
      return DefaultWindowBehaviour(window, message, wParam, lParam).value_or(0);
  }
}

// Timers of a window run in the window's task; timers of no window in the calling task.
UINT SetTimer(HWND wnd, UINT id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<MessageQueue> queue = QueueOf(wnd);
  if (!queue) return 0;
  const UINT result = queue->SetTimer(wnd, id, elapse, proc);
  return wnd && result == 0 ? 1 : result;
}

BOOL KillTimer(HWND wnd, UINT id) {
  std::shared_ptr<MessageQueue> queue = QueueOf(wnd);
  return queue && queue->KillTimer(wnd, id) ? TRUE : FALSE;
}
