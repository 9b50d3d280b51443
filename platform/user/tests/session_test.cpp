// Tasks taking turns under the task lock, messages between tasks and from other threads, and
// window timers.
#include "user_test_support.h"

#include <win16/kernel.h>
#include <win16/keys.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using user_test::MakeWindow;
using user_test::ScopedClass;

// Counts the tasks inside a section that only the task holding the lock may be in.
class Exclusive {
 public:
  // fetch_add returns the count from before this entry, so anything but 0 means another task is
  // inside. The second of two tasks gets 1 and records an overlap. Nobody is held back; the test
  // reads the total at the end.
  void Enter() {
    if (inside_.fetch_add(1) != 0) ++overlaps_;
  }
  void Leave() { inside_.fetch_sub(1); }
  int Overlaps() const { return overlaps_.load(); }

 private:
  std::atomic<int> inside_{0};
  std::atomic<int> overlaps_{0};
};

TEST(SessionTest, TasksTakeTurnsOneAtATime) {
  Exclusive section;
  int counter = 0;  // a plain int: ThreadSanitizer sees any access outside the lock
  auto turns = [&] {
    for (int i = 0; i < 300; ++i) {
      section.Enter();
      ++counter;
      section.Leave();
      // The lock is offered to the others only after leaving the section, so a handover here is no
      // overlap. Three tasks with 300 turns each give the 900 checked below.
      Yield();
    }
    return 0;
  };
  for (int task = 0; task < 3; ++task) ASSERT_NE(platform::StartTask(turns), 0);
  // The tasks use section and counter on this stack frame, so they must all have ended before the
  // test returns.
  EXPECT_EQ(platform::WaitForSessionEnd(), 0);
  EXPECT_EQ(counter, 900);
  EXPECT_EQ(section.Overlaps(), 0);
}

// The ping-pong: each task waits in GetMessage while the other one runs.
struct PingPong {
  HWND ping = 0;  // the first task's window
  HWND pong = 0;  // the second task's window
  int rounds = 0;
  Exclusive section;
};
// A window procedure takes no test state, so it reaches the current game through this pointer,
// which must be set before the first WM_PING arrives.
PingPong* gGame = nullptr;
constexpr UINT WM_PING = WM_USER;
constexpr UINT WM_DONE = WM_USER + 1;
constexpr int kRounds = 200;

// Plays both sides. The pong window counts a round and returns the same number; the ping window
// adds one and sends it on. The opening message carries 0, so pong's 200th carries 199; ping then
// finds 199 + 1 not below kRounds, sends WM_DONE to the other task and quits its own.
LRESULT PINGPONGPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PING && message != WM_DONE) return DefWindowProc(wnd, message, wParam, lParam);
  gGame->section.Enter();
  if (message == WM_DONE) {
    PostQuitMessage(7);
  } else if (wnd == gGame->pong) {
    ++gGame->rounds;
    PostMessage(gGame->ping, WM_PING, wParam, 0);
  } else if (wParam + 1 < kRounds) {
    PostMessage(gGame->pong, WM_PING, static_cast<WPARAM>(wParam + 1), 0);
  } else {
    PostMessage(gGame->pong, WM_DONE, 0, 0);
    PostQuitMessage(0);
  }
  gGame->section.Leave();
  return 0;
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  // GetMessage returned 0, so msg holds WM_QUIT and its wParam is the code given to
  // PostQuitMessage.
  return msg.wParam;
}

TEST(SessionTest, EachTaskWaitsInGetMessageWhileTheOtherRuns) {
  PingPong game;
  gGame = &game;
  ScopedClass cls("PingPong", PINGPONGPROC);
  platform::StartTask([&] {
    // The handle is stored before the first ping goes out, because pong's answer is addressed to
    // it. The wait then has to yield on each turn: the other task can set pong only when this one
    // gives up the lock.
    game.ping = MakeWindow("PingPong");
    while (!game.pong) Yield();
    PostMessage(game.pong, WM_PING, 0, 0);
    return RunMessageLoop();
  });
  platform::StartTask([&] {
    game.pong = MakeWindow("PingPong");
    return RunMessageLoop();
  });
  platform::WaitForSessionEnd();
  EXPECT_EQ(game.rounds, kRounds);
  EXPECT_EQ(game.section.Overlaps(), 0);
}

TEST(SessionTest, TheSessionEndsWithItsLastTask) {
  platform::StartTask([] {
    const HTASK first = GetCurrentTask();
    // The handle is captured by value because this task outlives the lambda that started it. It
    // posts until the first task's handle is refused, then returns 5; getting 5 and not 1 shows
    // that the last task to end sets the session's result.
    platform::StartTask([first] {
      while (PostAppMessage(first, WM_NULL, 0, 0)) Yield();  // until the first task is gone
      return 5;
    });
    return 1;
  });
  EXPECT_EQ(platform::WaitForSessionEnd(), 5);
}

TEST(SessionTest, ASpinningPeekMessageCannotStarveAnotherTask) {
  // A plain bool is enough, as the tasks touch it only while holding the lock. The first task
  // never calls Yield, so PeekMessage itself must hand the lock over, or the flag stays false and
  // the test hangs.
  bool released = false;
  platform::StartTask([&] {
    MSG msg;
    while (!released) PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    return 0;
  });
  platform::StartTask([&] {
    released = true;
    return 0;
  });
  EXPECT_EQ(platform::WaitForSessionEnd(), 0);
}

TEST(SessionTest, ATaskEndingTakesItsWindowsAlong) {
  ScopedClass cls("Leftover", DefWindowProc);
  HWND left = 0;
  platform::StartTask([&] {
    left = MakeWindow("Leftover");
    // Neither this child nor its parent is destroyed by the task, so ending the task has to do it.
    MakeWindow("Leftover", left, WS_CHILD, 1);
    return 0;
  });
  platform::WaitForSessionEnd();
  // Without this check a window that was never made would pass the next one too.
  EXPECT_NE(left, 0);
  EXPECT_FALSE(IsWindow(left));
}

// ---- Sending between tasks ----

struct Exchange {
  HWND caller = 0;  // the sending task's window
  HWND callee = 0;  // the answering task's window
  HTASK callerTask = 0;
  HTASK calleeTask = 0;
  // Keeps the receiving task alive in its yield loop until the sender is about to send.
  bool calleeMayEnd = false;
};
Exchange* gExchange = nullptr;
constexpr UINT WM_ASK = WM_USER + 10;
constexpr UINT WM_ASKBACK = WM_USER + 11;
constexpr UINT WM_REPLYEARLY = WM_USER + 12;

// WM_ASK makes the receiver send a question back while the first sender still waits in
// SendMessage, so the waiting task must serve sent messages or both would block. With 20,
// WM_ASKBACK answers 40 and WM_ASK adds 1, giving the 41 the test expects.
LRESULT EXCHANGEPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ASK:
      EXPECT_EQ(GetCurrentTask(), gExchange->calleeTask) << "runs in the window's task";
      EXPECT_TRUE(InSendMessage());
      return SendMessage(gExchange->caller, WM_ASKBACK, wParam, 0) + 1;
    case WM_ASKBACK:
      EXPECT_EQ(GetCurrentTask(), gExchange->callerTask) << "the waiting sender answers";
      return wParam * 2;
    case WM_REPLYEARLY:
      // The sender gets 55; the second reply and the returned 99 are discarded.
      ReplyMessage(55);
      ReplyMessage(66);
      return 99;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(wnd, message, wParam, lParam);
  }
}

TEST(SendTest, AnotherTasksWindowAnswersWhileTheSenderWaits) {
  Exchange exchange;
  gExchange = &exchange;
  ScopedClass cls("Exchange", EXCHANGEPROC);
  {
  // The inner block ends the test's own task before the wait for the session, which lasts as long
  // as a task is left in it.
  platform::ScopedTask self;
  exchange.callerTask = self.Handle();
  exchange.caller = MakeWindow("Exchange");
  exchange.calleeTask = platform::StartTask([&] {
    exchange.callee = MakeWindow("Exchange");
    return RunMessageLoop();
  });
  while (!exchange.callee) Yield();

  EXPECT_FALSE(InSendMessage());
  EXPECT_EQ(SendMessage(exchange.callee, WM_ASK, 20, 0), 41) << "with a nested send back";
  EXPECT_EQ(SendMessage(exchange.callee, WM_REPLYEARLY, 0, 0), 55) << "the first reply counts";
  char text[8];
  SetWindowText(exchange.callee, "Remote");
  // The length leaves out the terminating zero, so six characters and the zero fit the 8 bytes.
  EXPECT_EQ(GetWindowText(exchange.callee, text, sizeof text), 6);
  EXPECT_STREQ(text, "Remote");

  // Default handling destroys the window, and WM_DESTROY then ends the other task's loop. The wait
  // below makes sure the handle is dead before it is used once more.
  PostMessage(exchange.callee, WM_CLOSE, 0, 0);
  while (IsWindow(exchange.callee)) Yield();
  EXPECT_EQ(SendMessage(exchange.callee, WM_ASK, 1, 0), 0) << "a dead window answers 0";
  }
  platform::WaitForSessionEnd();
}

// Would answer 123 if the message ever got here, so a result of 0 shows that it did not.
LRESULT IGNORINGPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_USER ? 123 : DefWindowProc(wnd, message, wParam, lParam);
}

TEST(SendTest, ASenderGetsZeroWhenTheReceiverEndsWithoutLooking) {
  Exchange exchange;
  ScopedClass cls("Ignoring", IGNORINGPROC);
  {
    platform::ScopedTask self;
    platform::StartTask([&] {
      exchange.callee = MakeWindow("Ignoring");
      while (!exchange.calleeMayEnd) Yield();  // Yield serves no sent message
      return 0;
    });
    while (!exchange.callee) Yield();
    // This task still holds the lock, so the receiver cannot see the flag until SendMessage starts
    // to wait. By then the message is pending, and the receiver ends without serving it.
    exchange.calleeMayEnd = true;
    EXPECT_EQ(SendMessage(exchange.callee, WM_USER, 0, 0), 0);
  }
  platform::WaitForSessionEnd();
}

// ---- Posting from other threads ----

LRESULT QUITONUSERPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The posted value becomes RunMessageLoop's result, so posting 42 makes the loop return 42 and
  // shows which message ended it.
  if (message == WM_USER) PostQuitMessage(wParam);
  return DefWindowProc(wnd, message, wParam, lParam);
}

TEST(PostTest, APlainThreadWakesAWaitingTask) {
  ScopedClass cls("Woken", QUITONUSERPROC);
  platform::ScopedTask self;
  HWND wnd = MakeWindow("Woken");
  std::thread interrupt([wnd] {
    // Gives the task time to start waiting in GetMessage, so that the post has to wake it.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(PostMessage(wnd, WM_USER, 42, 0));
  });
  EXPECT_EQ(RunMessageLoop(), 42);
  interrupt.join();
}

TEST(PostTest, WaitMessageReturnsWhenAMessageArrivesAndLeavesIt) {
  ScopedClass cls("Waiting", QUITONUSERPROC);
  platform::ScopedTask self;
  HWND wnd = MakeWindow("Waiting");
  std::thread interrupt([wnd] {
    std::this_thread::sleep_for(20ms);
    PostMessage(wnd, WM_USER + 1, 0, 0);
  });
  WaitMessage();
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(msg.message, WM_USER + 1);
  interrupt.join();
}

// A press loop's wait for its next step: the other tasks run meanwhile, news ends it early,
// and what was already there when the task last looked does not.
TEST(PostTest, WaitMessageTimeoutLetsOtherTasksRunAndEndsOnNews) {
  ScopedClass cls("Stepping", QUITONUSERPROC);
  // Held by pointer so that the task can end before the wait for the session at the bottom, while
  // the class is still registered.
  auto self = std::make_unique<platform::ScopedTask>();
  HWND wnd = MakeWindow("Stepping");
  std::atomic<bool> otherRan{false};
  ASSERT_NE(platform::StartTask([&] {
    otherRan = true;
    return 0;
  }), 0);
  PostMessage(wnd, WM_USER + 1, 0, 0);
  MSG msg;
  // This look marks the message as seen but leaves it queued, so the next wait must last its full
  // 60 ms although the queue is not empty. PM_NOYIELD keeps the lock here, leaving it to the wait
  // to let the other task run.
  EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD));
  auto start = std::chrono::steady_clock::now();
  WaitMessageTimeout(60);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms) << "the message seen before is no news";
  EXPECT_TRUE(otherRan);

  GetAsyncKeyState(VK_LBUTTON);  // a look at the key state, as a press loop makes
  PostMessage(wnd, WM_USER + 2, 0, 0);
  start = std::chrono::steady_clock::now();
  // A wait that missed the message would take 5000 ms. The limit of half that tells the two apart
  // and leaves room for a slow machine.
  WaitMessageTimeout(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "arrived after the look, before the wait";

  std::thread interrupt([wnd] {
    std::this_thread::sleep_for(20ms);
    PostMessage(wnd, WM_USER + 3, 0, 0);
  });
  // This look makes WM_USER + 2 old news, so only the thread's post can end the next wait early.
  GetAsyncKeyState(VK_LBUTTON);
  start = std::chrono::steady_clock::now();
  WaitMessageTimeout(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "arrived during the wait";
  interrupt.join();
  start = std::chrono::steady_clock::now();
  WaitMessageTimeout(60);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms) << "what woke the last wait is no news";
  // Three messages are queued by now, and the oldest comes out first.
  EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(msg.message, WM_USER + 1u) << "nothing was taken";
  self.reset();
  platform::WaitForSessionEnd();  // joins the other task's thread
}

TEST(PostTest, PostingNeverWaitsForTheTaskLock) {
  ScopedClass cls("Posted", QUITONUSERPROC);
  platform::ScopedTask self;
  HWND wnd = MakeWindow("Posted");
  // If posting needed the lock, the thread would wait for this task while this task waits in join,
  // and the test would hang.
  std::thread([wnd] {
    for (int i = 0; i < 100; ++i) PostMessage(wnd, WM_USER + 1, 0, 0);
    PostMessage(wnd, WM_USER, 9, 0);
  }).join();  // joined while this task holds the lock
  EXPECT_EQ(RunMessageLoop(), 9);
}

TEST(PostTest, SignalledInputIsPolledByTheRunningTask) {
  struct Source : platform::InputSource {
    HWND target = 0;
    std::atomic<bool> ready{false};
    void PollInput() override {
      // exchange reads and clears the flag in one step, so however often the task polls, one
      // signal gives one message.
      if (ready.exchange(false)) PostMessage(target, WM_USER, 8, 0);
    }
  } source;
  ScopedClass cls("Input", QUITONUSERPROC);
  platform::ScopedTask self;
  source.target = MakeWindow("Input");
  platform::SetInputSource(&source);
  std::thread device([&] {
    std::this_thread::sleep_for(20ms);
    // Set before the signal: a poll that ran between the two in the other order would find
    // nothing, and the signal would be spent.
    source.ready = true;
    platform::SignalInput();
  });
  EXPECT_EQ(RunMessageLoop(), 8);
  device.join();
  // source lives on this stack frame, so it is unhooked before it goes out of scope.
  platform::SetInputSource(nullptr);
}

// ---- Window timers ----

int gTimerProcCalls = 0;
HWND gTimerProcWnd = 0;
void TICKPROC(HWND wnd, UINT message, UINT, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  gTimerProcWnd = wnd;
  ++gTimerProcCalls;
}

LRESULT TIMEDPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // For messages other than WM_TIMER the value compared is 1, which passes; only a WM_TIMER with
  // id 3 fails.
  EXPECT_NE(message == WM_TIMER ? wParam : 1, 3) << "timer 3 has a TIMERPROC";
  return DefWindowProc(wnd, message, wParam, lParam);
}

class TimerTest : public ::testing::Test {
 protected:
  // The order of these members counts: making the window needs the registered class and a current
  // task.
  ScopedClass class_{"Timed", TIMEDPROC};
  platform::ScopedTask self_;
  HWND wnd_ = MakeWindow("Timed");
};

TEST_F(TimerTest, ATimerWakesGetMessageEachPeriod) {
  EXPECT_EQ(SetTimer(wnd_, 1, 10, nullptr), 1);
  MSG msg;
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.hwnd, wnd_);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1);
    EXPECT_EQ(msg.lParam, 0);
  }
  EXPECT_TRUE(KillTimer(wnd_, 1));
  EXPECT_FALSE(KillTimer(wnd_, 1));
  // Three periods go by after the kill, so a timer still running would show up in the next peek.
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, TimerMessagesAreCoalescedAndComeLast) {
  SetTimer(wnd_, 2, 20, nullptr);
  std::this_thread::sleep_for(200ms);  // ten periods
  MSG msg;
  // Looking without removing leaves the timer message due, so the message posted next has to
  // overtake it.
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  PostMessage(wnd_, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER) << "posted messages come before a due timer";
  const auto taken = std::chrono::steady_clock::now();
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  const bool again = PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
  // On a slow machine another 20 ms period may have passed between the two peeks, and a second
  // message would then be right. The check counts only when less than one period went by.
  if (std::chrono::steady_clock::now() - taken < 20ms) {
    EXPECT_FALSE(again) << "one message for all the periods missed";
  }
}

TEST_F(TimerTest, ATimerProcTakesItsMessages) {
  gTimerProcCalls = 0;
  SetTimer(wnd_, 3, 5, TICKPROC);
  // A timer without a window gets its id from the call, and that id is needed to kill it. Its
  // messages carry a window of 0.
  const UINT loose = SetTimer(0, 0, 5, TICKPROC);
  EXPECT_NE(loose, 0);
  MSG msg;
  std::vector<HWND> windows;
  // Runs until both timers have been seen. For the windows wnd_, wnd_, 0 it stops after the third,
  // when the last differs from the first. The size test comes first, so an empty vector is not
  // indexed.
  while (windows.size() < 2 || windows[0] == windows.back()) {
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    ASSERT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(TICKPROC));
    // lParam carries the timer procedure, and dispatching calls that in place of the window
    // procedure, where TIMEDPROC would report timer 3.
    DispatchMessage(&msg);
    EXPECT_EQ(gTimerProcWnd, msg.hwnd);
    windows.push_back(msg.hwnd);
  }
  EXPECT_EQ(gTimerProcCalls, static_cast<int>(windows.size()));
  EXPECT_TRUE(KillTimer(0, loose));
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
  SetTimer(wnd_, 4, 5, nullptr);
  DestroyWindow(wnd_);
  // Four periods, long enough for a surviving timer to come due.
  std::this_thread::sleep_for(20ms);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(wnd_, 4));
  // A destroyed window cannot be given a new timer, and the 0 reports that.
  EXPECT_EQ(SetTimer(wnd_, 4, 5, nullptr), 0);
}

}  // namespace
