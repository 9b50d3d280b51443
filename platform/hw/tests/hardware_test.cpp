/*
 * Drives the modelled hardware as a program would, through port reads and writes and interrupt
 * vectors, and checks the effects. Interrupts are delivered by another thread, so the handlers
 * count in atomics and the tests settle or poll before they look at a count. The devices outlive a
 * single test, which is why masks, vectors, gates and counts are put back after use.
 */
#include <win16/hardware.h>

#include "interrupt_test_util.h"
#include "pit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

std::atomic<int> gIrq10Calls{0};
std::atomic<bool> gIrq10SendsEoi{true};

void Irq10Handler() {
  ++gIrq10Calls;
  // IRQ 10 passes through both controllers, so each needs its own end-of-interrupt; tests clear
  // the flag to send them by hand.
  if (gIrq10SendsEoi) {
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
  }
}

class Irq10 : public ::testing::Test {
 protected:
  void SetUp() override {
    gIrq10Calls = 0;
    gIrq10SendsEoi = true;
    // Keeps an interrupt from arriving between the change of vector and the change of mask.
    hw::InterruptGuard guard;
    saved_ = _dos_getvect(0x72);
    _dos_setvect(0x72, Irq10Handler);
    outp(0xA1, inp(0xA1) & ~0x04);
  }
  void TearDown() override {
    hw::InterruptGuard guard;
    outp(0xA1, inp(0xA1) | 0x04);
    // Reopens the cascade line as well, since one of the tests masks it on the first controller.
    outp(0x21, inp(0x21) & ~0x04);
    _dos_setvect(0x72, saved_);
  }
  static int Raise() {
    hw::RaiseIrq(10);
    // Without this wait the count could be read before the handler has run.
    test::SettleInterrupts();
    return gIrq10Calls;
  }
  INTERRUPTPROC saved_ = nullptr;
};

TEST_F(Irq10, CascadedLineReachesItsVector) {
  EXPECT_EQ(Raise(), 1);
  EXPECT_EQ(Raise(), 2);
}

TEST_F(Irq10, MaskedOnEitherControllerWaitsForUnmasking) {
  outp(0xA1, inp(0xA1) | 0x04);
  EXPECT_EQ(Raise(), 0);
  // Unmasking alone must deliver the remembered request; nothing raises the line again.
  outp(0xA1, inp(0xA1) & ~0x04);
  test::SettleInterrupts();
  EXPECT_EQ(gIrq10Calls, 1);

  outp(0x21, inp(0x21) | 0x04);  // the cascade line itself
  EXPECT_EQ(Raise(), 1);
  outp(0x21, inp(0x21) & ~0x04);
  test::SettleInterrupts();
  EXPECT_EQ(gIrq10Calls, 2);
}

TEST_F(Irq10, NoSecondInterruptBeforeEndOfInterruptOnBothControllers) {
  gIrq10SendsEoi = false;
  EXPECT_EQ(Raise(), 1);
  EXPECT_EQ(Raise(), 1);  // held: the line is in service
  outp(0xA0, 0x20);
  test::SettleInterrupts();
  EXPECT_EQ(gIrq10Calls, 1);  // the master still has the cascade in service
  outp(0x20, 0x20);
  test::SettleInterrupts();
  EXPECT_EQ(gIrq10Calls, 2);  // the held request, once
  // The handler run for the held request sent no end-of-interrupt either, so both controllers are
  // cleared before the line is raised again. The last pair leaves nothing in service for later
  // tests.
  outp(0xA0, 0x20);
  outp(0x20, 0x20);
  EXPECT_EQ(Raise(), 3);
  outp(0xA0, 0x20);
  outp(0x20, 0x20);
}

TEST_F(Irq10, DisabledInterruptsHoldTheRequestUntilEnabled) {
  std::atomic<bool> raised{false};
  std::thread task([&] {
    _disable();
    hw::RaiseIrq(10);
    raised = true;
    // Gives an interrupt that wrongly got through time to show up in the count.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(gIrq10Calls, 0);
    _enable();
  });
  task.join();
  test::SettleInterrupts();
  EXPECT_EQ(gIrq10Calls, 1);
}

TEST(InterruptGuard, NestsAndRestoresTheStateItFound) {
  EXPECT_FALSE(hw::InterruptsDisabledHere());
  {
    hw::InterruptGuard outer;
    {
      hw::InterruptGuard inner;
      EXPECT_TRUE(hw::InterruptsDisabledHere());
    }
    EXPECT_TRUE(hw::InterruptsDisabledHere());
  }
  EXPECT_FALSE(hw::InterruptsDisabledHere());
  // Unlike the guards, _disable does not count its calls: one _enable undoes both.
  _disable();
  _disable();
  _enable();
  EXPECT_FALSE(hw::InterruptsDisabledHere());
}

// A device that reveals which offset it was given: reads add the offset to the stored value and
// writes subtract it.
class Latch : public hw::PortDevice {
 public:
  BYTE Read(WORD offset) override { return BYTE(value + offset); }
  void Write(WORD offset, BYTE v) override { value = BYTE(v - offset); }
  BYTE value = 0;
};

TEST(PortBus, ModelsAnswerTheirRangeAndEmptyAddressesReadFF) {
  Latch latch;
  EXPECT_EQ(inp(0x330), 0xFF);
  EXPECT_EQ(inpw(0x330), 0xFFFF);
  {
    hw::PortAttachment attached(0x330, 2, latch);
    // The two refusals cover both sides of the overlap check: 331h starts inside the attached
    // range, and 32Fh with count 2 runs up into it.
    EXPECT_THROW(hw::PortAttachment(0x331, 4, latch), std::invalid_argument);
    EXPECT_THROW(hw::PortAttachment(0x32F, 2, latch), std::invalid_argument);
    EXPECT_EQ(outp(0x330, 0x41), 0x41);
    EXPECT_EQ(inp(0x331), 0x42);
    EXPECT_EQ(inp(0x332), 0xFF);
    outpw(0x330, 0x1010);  // low byte to 330h, high byte to 331h
    // The low byte stores 10h at offset 0, then the high byte stores 10h - 1 = 0Fh, which proves
    // the order. Reading back gives 0Fh + 0 and 0Fh + 1, hence 100Fh.
    EXPECT_EQ(latch.value, 0x0F);
    EXPECT_EQ(inpw(0x330), 0x100F);
  }
  EXPECT_EQ(inp(0x330), 0xFF);
}

TEST(SystemTimer, PeriodFollowsTheDivisor) {
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  // 7158 / 1193182 Hz is 5.9990848 ms, cut to whole nanoseconds.
  EXPECT_EQ(duration_cast<nanoseconds>(hw::PitPeriod(6 * 1193)).count(), 5999084);
  EXPECT_EQ(duration_cast<nanoseconds>(hw::PitPeriod(0)).count(), 54925401);  // 65536: 18.2 Hz
  EXPECT_EQ(duration_cast<nanoseconds>(hw::PitPeriod(1193)).count(), 999847);
}

std::atomic<int> gTicks{0};
void CountTick() {
  ++gTicks;
  outp(0x20, 0x20);
}

TEST(SystemTimer, ReprogrammedChannel0DrivesIrq0) {
  INTERRUPTPROC saved;
  {
    hw::InterruptGuard guard;
    saved = _dos_getvect(0x08);
    _dos_setvect(0x08, CountTick);
    // Selects channel 0 with a low-then-high count, so the bytes of 2386 (0952h) must follow as
    // 52h, then 09h.
    outp(0x43, 0x36);
    outp(0x40, LOBYTE(2 * 1193));  // 2 ms
    outp(0x40, HIBYTE(2 * 1193));
  }
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(test::WaitFor([] { return gTicks >= 50; }));
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Fifty periods make about 100 ms; the bound is lower because the timer was already running when
  // start was read.
  EXPECT_GE(elapsed, 90ms);  // 50 ticks of 2 ms cannot come sooner
  {
    hw::InterruptGuard guard;
    outp(0x43, 0x36);
    // Two zero bytes load a count of 0, meaning 65536, which slows the channel to 18.2 Hz before
    // the old handler returns.
    outp(0x40, 0);
    outp(0x40, 0);
    _dos_setvect(0x08, saved);
  }
}

TEST(Speaker, GateAndChannel2SoundATone) {
  hw::ClearSpeakerTones();
  outp(0x61, inp(0x61) | 3);  // gate open before any count: silent
  EXPECT_TRUE(hw::SpeakerTones().empty());
  outp(0x43, 0xB6);
  outp(0x42, LOBYTE(17294));
  outp(0x42, HIBYTE(17294));
  // Sets the least length that the recorded tone is checked against below.
  std::this_thread::sleep_for(5ms);
  outp(0x61, inp(0x61) & ~3);
  auto tones = hw::SpeakerTones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].divisor, 17294);
  // 1193182 / 17294 is about 68.99 Hz.
  EXPECT_NEAR(tones[0].hertz, 69.0, 0.1);
  EXPECT_GE(tones[0].length, 5ms);
  outp(0x61, inp(0x61) | 1);  // the gate alone does not reach the speaker
  EXPECT_EQ(hw::SpeakerTones().size(), 1u);
  outp(0x61, inp(0x61) & ~3);
}

TEST(Speaker, BellHookFollowsTheTone) {
  std::vector<std::pair<bool, double>> calls;
  hw::SetSpeakerBell([&](bool on, double hertz) { calls.emplace_back(on, hertz); });
  outp(0x43, 0xB6);
  outp(0x42, LOBYTE(1193));
  outp(0x42, HIBYTE(1193));
  outp(0x61, 3);
  outp(0x61, 0);
  // The hook refers to the local vector, so it must be gone before the test returns.
  hw::SetSpeakerBell(nullptr);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].first);
  EXPECT_NEAR(calls[0].second, 1000.15, 0.01);
  EXPECT_FALSE(calls[1].first);
}

TEST(SystemDriver, MillisecondCounterWrapsAt32Bits) {
  // Starts 16 ms short of the wrap, so the counter passes zero almost at once.
  hw::SetSystemMsecCount(0xFFFFFFF0u);
  DWORD before = GetSystemMsecCount();
  ASSERT_TRUE(test::WaitFor([&] { return GetSystemMsecCount() < 0x1000; }, 1s));
  // Unsigned subtraction wraps too: from FFFFFFF0h to 5 it gives 21.
  EXPECT_LT(DWORD(GetSystemMsecCount() - before), 1000u);  // elapsed time survives the wrap
}

TEST(Bios, SerialTableIsFourWritableWords) {
  WORD* table = BiosSerialTable();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table[i], 0);
  table[1] = 0x2F8;
  // Asks for the table again to show that the write went to shared storage and not to a copy.
  EXPECT_EQ(BiosSerialTable()[1], 0x2F8);
  table[1] = 0;
}

}  // namespace
