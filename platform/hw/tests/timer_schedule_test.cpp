/*
 * Checks the deadline arithmetic with invented times: instants are offsets from a fixed t0, so
 * nothing sleeps and the load of the machine cannot change a result.
 */
#include "timer_schedule.h"

#include <gtest/gtest.h>

using namespace platform::irq;
using namespace std::chrono_literals;

namespace {

const Clock::time_point t0{};

TEST(TimerSchedule, PeriodicTimerKeepsToItsGrid) {
  TimerSchedule schedule;
  int runs = 0;
  auto id = schedule.Add(t0 + 6ms, 6ms, [&] { ++runs; });
  EXPECT_FALSE(schedule.TakeDue(t0 + 5ms));
  struct Case {
    Clock::duration wokeAt, finishedAt, next;
  } cases[] = {
      {6ms, 6ms + 100us, 12ms},        // on time
      {12ms + 900us, 13ms, 18ms},      // woke late: the next deadline does not move
      {18ms, 29ms, 30ms},              // ran past 24 ms: that point is skipped, no burst
      {30ms + 5ms, 42ms, 48ms},        // woke and finished late by two points
  };
  for (const auto& c : cases) {
    auto due = schedule.TakeDue(t0 + c.wokeAt);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->id, id);
    EXPECT_FALSE(schedule.Earliest());  // parked while its work runs: never overlaps itself
    // The grid hangs on the deadline, not on the wake time. In the third case 29 - 18 = 11 ms
    // holds one whole period, so the next point is 18 + 2 * 6 = 30 ms. In the last, 42 ms is
    // itself a grid point and is passed over for 48 ms.
    schedule.Rearm(id, due->deadline, t0 + c.finishedAt);
    EXPECT_EQ(*schedule.Earliest(), t0 + c.next);
  }
}

TEST(TimerSchedule, OneShotIsGoneOnceTaken) {
  TimerSchedule schedule;
  auto id = schedule.Add(t0 + 10ms, Clock::duration::zero(), [] {});
  auto due = schedule.TakeDue(t0 + 10ms);
  ASSERT_TRUE(due);
  // Rearming a timer that is already gone must not bring it back.
  schedule.Rearm(id, due->deadline, t0 + 11ms);
  EXPECT_FALSE(schedule.Contains(id));
  EXPECT_FALSE(schedule.Earliest());
}

TEST(TimerSchedule, EarliestDeadlineComesFirst) {
  TimerSchedule schedule;
  auto slow = schedule.Add(t0 + 10ms, 10ms, [] {});
  auto fast = schedule.Add(t0 + 3ms, 3ms, [] {});
  // Both are due at 20 ms. The first call parks fast, so the second finds slow although fast was
  // never rearmed.
  EXPECT_EQ(schedule.TakeDue(t0 + 20ms)->id, fast);
  EXPECT_EQ(schedule.TakeDue(t0 + 20ms)->id, slow);
  EXPECT_TRUE(schedule.Remove(slow));
  EXPECT_FALSE(schedule.Remove(slow));
}

TEST(TimerSchedule, GridPointAfterNow) {
  EXPECT_EQ(NextGridPoint(t0, 6ms, t0), t0 + 6ms);
  EXPECT_EQ(NextGridPoint(t0, 6ms, t0 + 5999us), t0 + 6ms);
  EXPECT_EQ(NextGridPoint(t0, 6ms, t0 + 6ms), t0 + 12ms);
  // Even before the origin the answer is one period after it, not the origin itself.
  EXPECT_EQ(NextGridPoint(t0 + 6ms, 6ms, t0), t0 + 12ms);
}

}  // namespace
