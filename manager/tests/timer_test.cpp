// The two timers that drive the tick: the multimedia timer, and the manager's own IRQ0 handler
// on the 8253 reprogrammed to the period.
#include "fixture.h"

#include <win16/hardware.h>
#include <win16/mmsystem.h>

#include <chrono>
#include <thread>

namespace {

class TimerTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    stHost.lpfnTimeGetTime = timeGetTime;
  }
  void TearDown() override { MIDIREMOVETIMER(); }
  static DWORD RawClock() {
    InterruptGuard stGuard;
    return dwRawClock;
  }
  // Waits until the raw clock has run at least dwMsecs; false after 10 s.
  static bool WaitForTicks(DWORD dwMsecs) {
    const DWORD dwFrom = RawClock();
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (RawClock() - dwFrom < dwMsecs)
      if (std::chrono::steady_clock::now() > tEnd) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
};

TEST_F(TimerTest, TheSystemTimerTicksThroughIrqZeroAndGivesItsVectorBack) {
  bUseMMTimer = 0;
  const INTERRUPTPROC lpfnBefore = _dos_getvect(8);
  ASSERT_EQ(MIDIINSTALLTIMER(6, 0), 1);
  EXPECT_EQ(MIDIINSTALLTIMER(6, 0), 0);  // one timer at a time
  EXPECT_NE(_dos_getvect(8), lpfnBefore);
  EXPECT_EQ(wTimerDivisor, 6 * 1193);
  EXPECT_EQ(wChainReload, 9);
  EXPECT_EQ(dwTickStep, 6u);
  EXPECT_TRUE(WaitForTicks(60));
  MIDIREMOVETIMER();
  EXPECT_EQ(_dos_getvect(8), lpfnBefore);
  const DWORD dwStopped = RawClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(RawClock(), dwStopped);
}

TEST_F(TimerTest, TheMultimediaTimerTicksAtThePeriod) {
  bUseMMTimer = 1;
  ASSERT_EQ(MIDIINSTALLTIMER(6, 0), 1);
  EXPECT_TRUE(WaitForTicks(60));
  MIDIREMOVETIMER();
  const DWORD dwStopped = RawClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(RawClock(), dwStopped);
}

TEST_F(TimerTest, ThePeriodIsClampedToOneTo54) {
  bUseMMTimer = 1;
  ASSERT_EQ(MIDIINSTALLTIMER(100, 0), 1);
  EXPECT_EQ(wPeriod, 54);
  MIDIREMOVETIMER();
  ASSERT_EQ(MIDIINSTALLTIMER(0, 0), 1);
  EXPECT_EQ(wPeriod, 1);
}

}  // namespace
