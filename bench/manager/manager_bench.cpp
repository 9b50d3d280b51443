// The cost of one tick with 16 connections whose output rings are full, and the lateness of
// scheduled events against their ideal times with the real timer, through the loopback device.
//   build/bench/manager_bench [--load=N] [--realtime=0] [benchmark flags]
// --load keeps N other threads busy meanwhile; --realtime=0 leaves every thread at normal priority.
#include "manager.h"

#include "interrupt_thread.h"

#include <win16/mmsystem.h>

#include "bench_flags.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

int nLoadThreads = 0;

using Clock = std::chrono::steady_clock;

BOOL NoPost(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
LRESULT NoSend(HWND, UINT, WPARAM, LPARAM) { return 1; }
BOOL NoYield() { return TRUE; }
int NoBox(LPCSTR, LPCSTR, UINT) { return BOX_OK; }
BYTE NoInp(WORD) { return 0; }
void NoOutp(WORD, BYTE) {}

std::atomic<long> lBytesSent;
INT16 CountByte(INT16, INT16) {
  lBytesSent.fetch_add(1, std::memory_order_relaxed);
  return 1;
}

void StartManager(SENDPORTBYTEPROC lpfnSend) {
  stHost = MANAGERHOST{NoPost, NoSend, NoYield, NoBox, NoInp, NoOutp, timeGetTime, EnterHostGuard, LeaveHostGuard};
  InitInterfaceManager();
  stDrivers[0].bInstalled = 1;
  stDriverEntries[0].lpfnSendPortByte = lpfnSend;
  nOutputs = 16;
  for (INT16 i = 0; i < 16; ++i) stOutPorts[i] = PORTENTRY{0, i};
  bSetUp = 1;
  bMetronome = 0;
  bCountIn = 0;
  wPeriod = 6;
  dwTickStep = 6;
}

struct RINGBLOCK {
  std::vector<WORD> ab;
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(ab.data()); }
};

// Millisecond-stamped notes, one every dwStep ms from dwFrom on, until the ring is full.
DWORD FillRing(INT16 nId, DWORD dwFrom, DWORD dwStep, INT16 nPort) {
  for (DWORD dwTime = dwFrom;; dwTime += dwStep) {
    const BYTE abNote[7] = {0x90, BYTE(dwTime), BYTE(dwTime >> 8), BYTE(dwTime >> 16), BYTE(dwTime >> 24), 60, 1};
    if (!STOREMIDIOUT(nId, abNote, nPort)) return dwTime;
  }
}

// Sixteen millisecond-stamped connections with output rings of 4096 bytes.
std::vector<RINGBLOCK> OpenSixteenRings() {
  std::vector<RINGBLOCK> stRings(16);
  for (RINGBLOCK& stRing : stRings) {
    stRing.ab.assign((4096 + RING_SLACK) / 2 + 1, 0);
    stRing.Get()->wSize = 4096;
    OpenConnection(1, 0, OM_MSECS, nullptr, stRing.Get());
  }
  return stRings;
}

// Each ring full; each tick finds one due event in every ring (16 notes out per tick).
void BM_TickSixteenFullRings(benchmark::State& state) {
  StartManager(CountByte);
  std::vector<RINGBLOCK> stRings = OpenSixteenRings();
  std::vector<DWORD> adwNext(16);
  for (INT16 i = 0; i < 16; ++i) adwNext[i] = FillRing(static_cast<INT16>(FIRST_APP_ID + i), 6, 6, i);
  StartClock(1);
  for (auto _ : state) {
    TickRoutine();
    state.PauseTiming();
    for (INT16 i = 0; i < 16; ++i) adwNext[i] = FillRing(static_cast<INT16>(FIRST_APP_ID + i), adwNext[i], 6, i);
    state.ResumeTiming();
  }
  state.counters["bytes/tick"] = benchmark::Counter(static_cast<double>(lBytesSent.exchange(0)) / state.iterations());
  StopClock();
}
BENCHMARK(BM_TickSixteenFullRings)->Unit(benchmark::kMicrosecond);

// Each ring full of events that are all due at once: the worst tick, every ring drained.
void BM_TickSixteenFullRingsAllDue(benchmark::State& state) {
  StartManager(CountByte);
  std::vector<RINGBLOCK> stRings = OpenSixteenRings();
  StartClock(1);
  for (auto _ : state) {
    state.PauseTiming();
    for (INT16 i = 0; i < 16; ++i) FillRing(static_cast<INT16>(FIRST_APP_ID + i), 0, 0, i);
    state.ResumeTiming();
    TickRoutine();
  }
  state.counters["bytes/tick"] = benchmark::Counter(static_cast<double>(lBytesSent.exchange(0)) / state.iterations());
  StopClock();
}
BENCHMARK(BM_TickSixteenFullRingsAllDue)->Unit(benchmark::kMicrosecond);

// Each ring full of events not yet due: the cost of looking.
void BM_TickSixteenFullRingsNothingDue(benchmark::State& state) {
  StartManager(CountByte);
  std::vector<RINGBLOCK> stRings = OpenSixteenRings();
  for (INT16 i = 0; i < 16; ++i) FillRing(static_cast<INT16>(FIRST_APP_ID + i), 0x7FFFFFFF, 0, i);
  StartClock(1);
  for (auto _ : state) TickRoutine();
  StopClock();
}
BENCHMARK(BM_TickSixteenFullRingsNothingDue)->Unit(benchmark::kMicrosecond);

// ---- Lateness with the real multimedia timer ------------------------------------------------

constexpr int LATE_EVENTS = 10000;
constexpr DWORD LATE_SPACING_MS = 1;  // 10 s of events, several per tick
std::vector<Clock::time_point> stSentAt;
std::vector<Clock::time_point> stArrivedAt;
std::atomic<int> nStatusSeen;
std::atomic<int> nArrived;
HMIDIOUT hLoopOut;
BYTE abMessage[3];
int nMessageBytes;

// The driver of this benchmark: each note goes out on loopback output 0 once whole.
INT16 LoopbackByte(INT16 nByte, INT16) {
  if (nByte == 0x90) {
    const int n = nStatusSeen.load(std::memory_order_relaxed);
    if (n < LATE_EVENTS) stSentAt[n] = Clock::now();
    nStatusSeen.store(n + 1, std::memory_order_release);
    nMessageBytes = 0;
  }
  abMessage[nMessageBytes++ % 3] = static_cast<BYTE>(nByte);
  if (nMessageBytes == 3)
    midiOutShortMsg(hLoopOut, abMessage[0] | (abMessage[1] << 8) | (static_cast<DWORD>(abMessage[2]) << 16));
  return 1;
}

void LoopbackArrived(HANDLE, UINT wMsg, DWORD_PTR, DWORD_PTR dw1, DWORD_PTR) {
  if (wMsg != MIM_DATA || (dw1 & 0xFF) != 0x90) return;
  const int n = nArrived.load(std::memory_order_relaxed);
  if (n < LATE_EVENTS) stArrivedAt[n] = Clock::now();
  nArrived.store(n + 1, std::memory_order_release);
}

void PrintFigures(const char* lpWhat, const std::vector<Clock::time_point>& stTimes, Clock::time_point tZero) {
  std::vector<double> adLate;
  for (int i = 0; i < LATE_EVENTS; ++i) {
    const auto tIdeal = tZero + std::chrono::milliseconds(100 + i * LATE_SPACING_MS);
    adLate.push_back(std::chrono::duration<double, std::micro>(stTimes[i] - tIdeal).count());
  }
  std::sort(adLate.begin(), adLate.end());
  auto At = [&](double dFraction) { return adLate[static_cast<size_t>(dFraction * (adLate.size() - 1))]; };
  std::printf("  %s: min %.0f  median %.0f  p99 %.0f  p99.9 %.0f  max %.0f\n", lpWhat, adLate.front(), At(0.5),
              At(0.99), At(0.999), adLate.back());
}

void ReportLateness(BOOL16 bMultimedia) {
  StartManager(LoopbackByte);
  nStatusSeen = 0;
  nArrived = 0;
  nOutputs = 1;
  stSentAt.assign(LATE_EVENTS, {});
  stArrivedAt.assign(LATE_EVENTS, {});
  HMIDIIN hLoopIn;
  if (midiOutOpen(&hLoopOut, 0, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR ||
      midiInOpen(&hLoopIn, 0, reinterpret_cast<DWORD_PTR>(LoopbackArrived), 0, CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    std::printf("no loopback device\n");
    return;
  }
  midiInStart(hLoopIn);
  bUseMMTimer = bMultimedia;
  RINGBLOCK stRing;
  stRing.ab.assign((65000 + RING_SLACK) / 2 + 1, 0);
  stRing.Get()->wSize = 65000;
  const INT16 nId = OpenConnection(1, 0, OM_MSECS, nullptr, stRing.Get());
  int nStored = 0;
  auto Fill = [&] {
    for (; nStored < LATE_EVENTS; ++nStored) {
      const DWORD dwTime = 100 + static_cast<DWORD>(nStored) * LATE_SPACING_MS;
      const BYTE abNote[7] = {0x90, BYTE(dwTime), BYTE(dwTime >> 8), BYTE(dwTime >> 16), 0, 60, 1};
      if (!STOREMIDIOUT(nId, abNote, 0)) return;
    }
  };
  Fill();
  std::atomic<bool> bStopLoad{false};
  std::vector<std::thread> aLoad;
  for (int i = 0; i < nLoadThreads; ++i)
    aLoad.emplace_back([&] {
      volatile unsigned nSpin = 0;
      while (!bStopLoad.load(std::memory_order_relaxed)) nSpin = nSpin + 1;
    });
  MIDIINSTALLTIMER(6, 0);
  StartClock(1);
  // The manager's millisecond zero on the wall clock: the clock shows the time of its last tick,
  // so the earliest (now - clock) seen is closest to it.
  Clock::time_point tZero = Clock::time_point::max();
  while (nArrived.load(std::memory_order_acquire) < LATE_EVENTS) {
    Fill();
    for (int i = 0; i < 50; ++i) {
      const DWORD dwMsecs = static_cast<DWORD>(INFOMIDI(II_MSECPOS));
      const Clock::time_point tNow = Clock::now();
      if (dwMsecs > 0) tZero = std::min(tZero, tNow - std::chrono::milliseconds(dwMsecs));
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  MIDIREMOVETIMER();
  bStopLoad = true;
  for (auto& t : aLoad) t.join();
  midiInStop(hLoopIn);
  midiInClose(hLoopIn);
  midiOutClose(hLoopOut);
  std::printf("lateness of %d events against their ideal times with the %s timer, %d busy threads, interrupt thread "
              "at %s priority %d, microseconds (one tick = 6000):\n",
              LATE_EVENTS, bMultimedia ? "multimedia" : "system", nLoadThreads,
              platform::irq::InterruptThread::Get().RealTime() ? "SCHED_FIFO" : "normal",
              platform::irq::InterruptThread::Get().Priority());
  PrintFigures("handed to the driver", stSentAt, tZero);
  PrintFigures("arrived through the loopback", stArrivedAt, tZero);
}

}  // namespace


int main(int argc, char** argv) {
  bench::TakeFlags(argc, argv, {{"load", &nLoadThreads, 0}});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportLateness(1);
  ReportLateness(0);
  return 0;
}
