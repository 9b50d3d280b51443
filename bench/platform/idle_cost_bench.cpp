// What the layer costs while a program stands idle: the manager's 6 ms multimedia timer runs with
// nothing to do, and the process's CPU time over --duration seconds (5 by default) is the share
// of one core that the interrupt thread takes to keep its deadlines.
//   build/bench/idle_cost_bench [--duration=5] [--realtime=0]
#include <win16/mmsystem.h>

#include "interrupt_thread.h"

#include "bench_flags.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/resource.h>

namespace {

int gDurationSeconds = 5;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Nothing(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

void BM_IdleTimerCost(benchmark::State& state) {
  for (auto _ : state) {
    UINT id = timeSetEvent(6, 0, Nothing, 0, TIME_PERIODIC);
    if (!id) state.SkipWithError("timeSetEvent failed");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the thread is up
    double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(gDurationSeconds));
    double used = ProcessCpuSeconds() - before;
    timeKillEvent(id);
    state.counters["core_percent"] = 100.0 * used / gDurationSeconds;
    state.counters["realtime_priority"] = platform::irq::InterruptThread::Get().Priority();
  }
}
BENCHMARK(BM_IdleTimerCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();


}  // namespace

int main(int argc, char** argv) {
  bench::TakeFlags(argc, argv, {{"duration", &gDurationSeconds, 1}});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
