/*
 * Runs the multimedia timer on its real clock and checks argument ranges, callback timing and how
 * kills behave. Most tests pass the address of a Counter as the event's user value; CountCall
 * records into it on the interrupt thread while the test thread polls the atomics with WaitFor.
 * Because that Counter is a local of the test, the event has to be killed or finished before the
 * test returns. The sleeps after a kill give a stray callback time to show itself.
 */
#include <win16/hardware.h>
#include <win16/mmsystem.h>

#include "../../hw/tests/interrupt_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct Counter {
  std::atomic<int> calls{0};
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  // Starts true and is only ever cleared, so one callback outside interrupt time is enough to fail
  // the check.
  std::atomic<bool> interruptTime{true};
  std::chrono::milliseconds work{0};
};

void CountCall(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* counter = reinterpret_cast<Counter*>(user);
  // The old value of inside is non-zero when another callback is still running, which counts as an
  // overlap.
  if (counter->inside++) ++counter->overlaps;
  if (!platform::irq::OnInterruptTime()) counter->interruptTime = false;
  std::this_thread::sleep_for(counter->work);
  // Counted before inside drops, so a test that sees the new count may still find the callback
  // running.
  ++counter->calls;
  --counter->inside;
}

TEST(MultimediaTimer, CapsAndPeriodRange) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1);
  EXPECT_EQ(caps.wPeriodMax, 1000);
  // A size smaller than the structure is refused.
  EXPECT_EQ(timeGetDevCaps(&caps, 1), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(6), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(6), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(1001), TIMERR_NOCANDO);
  Counter counter;
  EXPECT_EQ(timeSetEvent(0, 0, CountCall, 0, TIME_PERIODIC), 0);
  EXPECT_EQ(timeSetEvent(1001, 0, CountCall, 0, TIME_PERIODIC), 0);
  EXPECT_EQ(timeSetEvent(6, 0, nullptr, 0, TIME_PERIODIC), 0);
  EXPECT_EQ(timeKillEvent(0x7777), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimer, PeriodicEventRunsAtInterruptTimeUntilKilled) {
  Counter counter;
  DWORD start = timeGetTime();
  UINT id = timeSetEvent(2, 0, CountCall, reinterpret_cast<DWORD_PTR>(&counter), TIME_PERIODIC);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(platform::test::WaitFor([&] { return counter.calls >= 20; }));
  EXPECT_GE(timeGetTime() - start, 38u);  // 20 periods of 2 ms cannot pass sooner
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
  // Read after the kill: the count must then stand still for 20 ms, ten periods of this event.
  int calls = counter.calls;
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(counter.calls, calls);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_TRUE(counter.interruptTime);
}

TEST(MultimediaTimer, SlowCallbackNeverOverlapsAndKillWaitsForIt) {
  Counter counter;
  counter.work = 5ms;  // longer than the period
  UINT id = timeSetEvent(1, 0, CountCall, reinterpret_cast<DWORD_PTR>(&counter), TIME_PERIODIC);
  ASSERT_TRUE(platform::test::WaitFor([&] { return counter.calls >= 5; }));
  timeKillEvent(id);
  // Holds at once only if timeKillEvent waits for a callback in progress.
  EXPECT_EQ(counter.inside, 0);
  EXPECT_EQ(counter.overlaps, 0);
}

TEST(MultimediaTimer, InterruptGuardHoldsCallbacksOff) {
  Counter counter;
  UINT id = timeSetEvent(1, 0, CountCall, reinterpret_cast<DWORD_PTR>(&counter), TIME_PERIODIC);
  ASSERT_TRUE(platform::test::WaitFor([&] { return counter.calls >= 1; }));
  int before;
  {
    platform::hw::InterruptGuard guard;
    // Read under the guard, when no callback can be halfway through its count.
    before = counter.calls;
    EXPECT_EQ(counter.inside, 0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(counter.calls, before);
  }
  EXPECT_TRUE(platform::test::WaitFor([&] { return counter.calls > before; }));
  timeKillEvent(id);
}

TEST(MultimediaTimer, OneShotRunsOnce) {
  Counter counter;
  UINT id = timeSetEvent(3, 0, CountCall, reinterpret_cast<DWORD_PTR>(&counter), TIME_ONESHOT);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(platform::test::WaitFor([&] { return counter.calls == 1; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(counter.calls, 1);
  // The one-shot event gives up its id before its callback runs, so there is nothing left to kill.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

std::atomic<UINT> gSelfKillId{0};
std::atomic<int> gSelfKillCalls{0};
void KillItself(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  ++gSelfKillCalls;
  // Runs inside the event's own callback, so a kill that waited for that callback here would never
  // return.
  timeKillEvent(id);
}

TEST(MultimediaTimer, CallbackMayKillItsOwnEvent) {
  gSelfKillId = timeSetEvent(1, 0, KillItself, 0, TIME_PERIODIC);
  ASSERT_TRUE(platform::test::WaitFor([] { return gSelfKillCalls >= 1; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(gSelfKillCalls, 1);
}

TEST(MultimediaTimer, TimeGetTimeFollowsTheMonotonicClock) {
  DWORD before = timeGetTime();
  std::this_thread::sleep_for(15ms);
  // Unsigned subtraction keeps the difference right even when the millisecond count wraps between
  // the two readings.
  DWORD elapsed = timeGetTime() - before;
  EXPECT_GE(elapsed, 14u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
