// The cost of one tick with 16 connections whose output rings are full, and the lateness of
// scheduled events against their ideal times with the real timer.
#include "manager.h"

#include <win16/hardware.h>
#include <win16/mmsystem.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

BOOL NoPost(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
LRESULT NoSend(HWND, UINT, WPARAM, LPARAM) { return 1; }
BOOL NoYield() { return TRUE; }
int NoBox(LPCSTR, LPCSTR, UINT) { return BOX_OK; }
BYTE NoInp(WORD) { return 0; }
void NoOutp(WORD, BYTE) {}
thread_local int nDepth;
void Enter() {
  if (nDepth++ == 0) _disable();
}
void Leave() {
  if (--nDepth == 0) _enable();
}

std::atomic<long> lBytesSent;
INT16 CountByte(INT16, INT16) {
  lBytesSent.fetch_add(1, std::memory_order_relaxed);
  return 1;
}

void StartManager(SENDPORTBYTEPROC lpfnSend) {
  stHost = MANAGERHOST{NoPost, NoSend, NoYield, NoBox, NoInp, NoOutp, timeGetTime, Enter, Leave};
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

// Each ring full; each tick finds one due event in every ring (16 notes out per tick).
void BM_TickSixteenFullRings(benchmark::State& state) {
  StartManager(CountByte);
  std::vector<RINGBLOCK> stRings(16);
  std::vector<DWORD> adwNext(16);
  for (INT16 i = 0; i < 16; ++i) {
    stRings[i].ab.assign((4096 + RING_SLACK) / 2 + 1, 0);
    stRings[i].Get()->wSize = 4096;
    OpenConnection(1, 0, OM_MSECS, nullptr, stRings[i].Get());
    adwNext[i] = FillRing(static_cast<INT16>(FIRST_APP_ID + i), 6, 6, i);
  }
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

// Each ring full of events not yet due: the cost of looking.
void BM_TickSixteenFullRingsNothingDue(benchmark::State& state) {
  StartManager(CountByte);
  std::vector<RINGBLOCK> stRings(16);
  for (INT16 i = 0; i < 16; ++i) {
    stRings[i].ab.assign((4096 + RING_SLACK) / 2 + 1, 0);
    stRings[i].Get()->wSize = 4096;
    OpenConnection(1, 0, OM_MSECS, nullptr, stRings[i].Get());
    FillRing(static_cast<INT16>(FIRST_APP_ID + i), 0x7FFFFFFF, 0, i);
  }
  StartClock(1);
  for (auto _ : state) TickRoutine();
  StopClock();
}
BENCHMARK(BM_TickSixteenFullRingsNothingDue)->Unit(benchmark::kMicrosecond);

// ---- Lateness with the real multimedia timer ------------------------------------------------

constexpr int LATE_EVENTS = 10000;
constexpr DWORD LATE_SPACING_MS = 1;  // 10 s of events, several per tick
std::vector<Clock::time_point> stSentAt;
std::atomic<int> nStatusSeen;

INT16 StampByte(INT16 nByte, INT16) {
  if (nByte == 0x90) {
    const int n = nStatusSeen.load(std::memory_order_relaxed);
    if (n < LATE_EVENTS) stSentAt[n] = Clock::now();
    nStatusSeen.store(n + 1, std::memory_order_release);
  }
  return 1;
}

void ReportLateness() {
  StartManager(StampByte);
  nOutputs = 1;
  stSentAt.assign(LATE_EVENTS, {});
  bUseMMTimer = 1;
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
  MIDIINSTALLTIMER(6, 0);
  StartClock(1);
  // The manager's millisecond zero on the wall clock: the clock shows the time of its last tick,
  // so the earliest (now - clock) seen is closest to it.
  Clock::time_point tZero = Clock::time_point::max();
  while (nStatusSeen.load(std::memory_order_acquire) < LATE_EVENTS) {
    Fill();
    for (int i = 0; i < 50; ++i) {
      const DWORD dwMsecs = static_cast<DWORD>(INFOMIDI(II_MSECPOS));
      const Clock::time_point tNow = Clock::now();
      if (dwMsecs > 0) tZero = std::min(tZero, tNow - std::chrono::milliseconds(dwMsecs));
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  MIDIREMOVETIMER();
  std::vector<double> adLate;
  for (int i = 0; i < LATE_EVENTS; ++i) {
    const auto tIdeal = tZero + std::chrono::milliseconds(100 + i * LATE_SPACING_MS);
    adLate.push_back(std::chrono::duration<double, std::micro>(stSentAt[i] - tIdeal).count());
  }
  std::sort(adLate.begin(), adLate.end());
  auto At = [&](double dFraction) { return adLate[static_cast<size_t>(dFraction * (adLate.size() - 1))]; };
  std::printf("lateness of %d events against ideal times, microseconds (one tick = 6000):\n", LATE_EVENTS);
  std::printf("  min %.0f  median %.0f  p99 %.0f  p99.9 %.0f  max %.0f\n", adLate.front(), At(0.5), At(0.99),
              At(0.999), adLate.back());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportLateness();
  return 0;
}
