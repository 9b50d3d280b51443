// How late the multimedia timer's callbacks run against their deadlines: a 6 ms periodic event
// for --duration seconds (60 by default) while --load threads keep other cores busy. Run once
// as it is and once with --realtime=0 (the interrupt thread at normal priority).
//   build/bench/timer_lateness_bench [--duration=60] [--load=4] [--realtime=0]
#include <win16/mmsystem.h>

#include "interrupt_thread.h"
#include "timer_schedule.h"

#include "bench_flags.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kPeriodMs = 6;

int gDurationSeconds = 60;
int gLoadThreads = 4;

struct Measurement {
  Clock::time_point deadline;  // of the next callback
  std::vector<double> latenessUs;
};

// The deadline the timer keeps to: the first grid point after the previous callback ended.
void Measure(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto now = Clock::now();
  auto* m = reinterpret_cast<Measurement*>(user);
  m->latenessUs.push_back(std::chrono::duration<double, std::micro>(now - m->deadline).count());
  m->deadline = platform::irq::NextGridPoint(m->deadline, std::chrono::milliseconds(kPeriodMs),
                                             Clock::now());
}

double Percentile(std::vector<double>& sorted, double fraction) {
  std::size_t index = std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())));
  return sorted[index];
}

void BM_TimerLateness(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < gLoadThreads; ++i)
      load.emplace_back([&] {
        volatile unsigned spin = 0;
        while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    Measurement m;
    m.latenessUs.reserve(std::size_t(gDurationSeconds) * 1000 / kPeriodMs + 100);
    timeKillEvent(timeSetEvent(1000, 0, Measure, 0, TIME_ONESHOT));  // the thread is up now
    // Taken just before the event's own: the figures err on the late side by a microsecond.
    m.deadline = Clock::now() + std::chrono::milliseconds(kPeriodMs);
    UINT id = timeSetEvent(kPeriodMs, 0, Measure, reinterpret_cast<DWORD_PTR>(&m), TIME_PERIODIC);
    if (!id) state.SkipWithError("timeSetEvent failed");
    std::this_thread::sleep_for(std::chrono::seconds(gDurationSeconds));
    timeKillEvent(id);
    stop = true;
    for (auto& t : load) t.join();
    std::sort(m.latenessUs.begin(), m.latenessUs.end());
    state.counters["callbacks"] = double(m.latenessUs.size());
    state.counters["median_us"] = Percentile(m.latenessUs, 0.5);
    state.counters["p99_us"] = Percentile(m.latenessUs, 0.99);
    state.counters["p99.9_us"] = Percentile(m.latenessUs, 0.999);
    state.counters["max_us"] = m.latenessUs.back();
    state.counters["over_1ms"] = double(std::count_if(m.latenessUs.begin(), m.latenessUs.end(),
                                                      [](double us) { return us > 1000; }));
    state.counters["realtime"] = platform::irq::InterruptThread::Get().RealTime() ? 1 : 0;
    state.counters["load_threads"] = gLoadThreads;
  }
}
BENCHMARK(BM_TimerLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();


}  // namespace

int main(int argc, char** argv) {
  bench::TakeFlags(argc, argv, {{"duration", &gDurationSeconds, 1}, {"load", &gLoadThreads, 0}});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
