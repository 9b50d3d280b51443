// Load and save of a 64-track song of 1,000,000 events, with the peak memory each needs beside
// the event lists themselves (big blocks are mapped one by one, so the resident size follows
// what is allocated).
#include "songfile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

constexpr LONG TOTAL_EVENTS = 1000000;
constexpr LONG EVENTS_PER_TRACK = TOTAL_EVENTS / NUM_TRACKS;

std::string SongPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("tivrel-bench-" + std::to_string(::getpid()) + ".TVQ")).string();
  return path;
}

long StatusKb(const char* szField) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(szField, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Notes and controllers in time order on every track, one in 500 a lyric with a text.
void BuildSong() {
  FreeSong();
  NewSong();
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    EVENTLIST* lpList = GetTrackEvents(n);
    for (LONG i = 0; i + 1 < EVENTS_PER_TRACK; ++i) {
      EVENT e{};
      e.cStatus = (i % 3) ? 0x90 : 0xB0;
      e.lTime = i * 30;
      e.cData1 = static_cast<BYTE>(i % 128);
      e.cData2 = 64;
      e.cOffVel = (i % 3) ? 64 : OFFVEL_OPEN;
      e.lOffTime = e.lTime + ((i % 3) ? 20 : 0);
      lpList = InsertTrackEvent(e, n, lpList);
    }
    GlobalUnlock(stTracks[n].hEvents);
    stTracks[n].lpEvents = 0;
  }
  TrimTrackEvents(-1);
}

double ListBytes() {
  double dBytes = 0;
  for (const TRACK& t : stTracks) dBytes += t.hEvents ? GlobalSize(t.hEvents) : 0;
  return dBytes;
}

void Report(benchmark::State& state, long lPeakKb, long lBaseKb, double dListBytes) {
  state.counters["events"] = static_cast<double>(TOTAL_EVENTS);
  state.counters["lists_MB"] = dListBytes / 1e6;
  state.counters["peak_MB"] = static_cast<double>(lPeakKb - lBaseKb) * 1024 / 1e6;
  state.counters["peak_per_lists"] = static_cast<double>(lPeakKb - lBaseKb) * 1024 / dListBytes;
}

void BM_SaveSong(benchmark::State& state) {
  BuildSong();
  double dListBytes = ListBytes();
  long lBase = StatusKb("VmRSS") - static_cast<long>(dListBytes / 1024);  // the lists count as needed
  long lPeak = 0;
  for (auto _ : state) {
    ResetPeak();
    if (!SaveSong(SongPath().c_str())) state.SkipWithError("save failed");
    lPeak = std::max(lPeak, StatusKb("VmHWM"));
  }
  Report(state, lPeak, lBase, dListBytes);
}

void BM_LoadSong(benchmark::State& state) {
  BuildSong();
  double dListBytes = ListBytes();
  SaveSong(SongPath().c_str());
  long lPeak = 0, lBase = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreeSong();
    NewSong();
    lBase = StatusKb("VmRSS");
    ResetPeak();
    state.ResumeTiming();
    if (!LoadSong(_lopen(SongPath().c_str(), READ))) state.SkipWithError("load failed");
    lPeak = std::max(lPeak, StatusKb("VmHWM"));
  }
  Report(state, lPeak, lBase, ListBytes());
  (void)dListBytes;
}

BENCHMARK(BM_SaveSong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_LoadSong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);  // big blocks go back to the system when freed
  dwWinFlags = WF_ENHANCED;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove(SongPath());
  return 0;
}
