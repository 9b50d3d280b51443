// Each transform over 64 selected tracks of 25,000 to 100,000 events (the largest: 6.4 million
// events), so that the figures show how the time grows with the events. Harmonize adds its
// copies to fresh tracks in each run; building them is not timed.
#include "transforms.h"
#include "test_services.h"

#include <benchmark/benchmark.h>

namespace {

// Notes, controllers and bends in time order, all on the off-beats that swing and quantize move.
void BuildTrack(std::int16_t nTrack, LONG lEvents) {
  TRACK& t = stTracks[nTrack];
  if (t.hEvents) GlobalFree(t.hEvents);
  t.hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(lEvents + 1));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
  lpList->lCapacity = lpList->lCount = lEvents + 1;
  EVENT* lpEvents = ListEvents(lpList);
  static const BYTE cKinds[] = {0x90, 0x90, 0xB0, 0xE0};
  for (LONG i = 0; i < lEvents; ++i) {
    EVENT& e = lpEvents[i];
    e = MakeEvent(cKinds[i % 4], i * 30 + 7, static_cast<BYTE>(i % 128), 64);
    if (e.cStatus == 0x90) e.lOffTime = e.lTime + 100, e.cOffVel = 64;
  }
  lpEvents[lEvents] = MakeEvent(EV_END, lEvents * 30 + 200);
  GlobalUnlock(t.hEvents);
  t.lEvents = lEvents + 1;
}

void BuildSong(LONG lEventsPerTrack) {
  StartEmptySong();
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    BuildTrack(n, lEventsPerTrack);
    stSelected[n] = 1;
  }
  bUseFilter = 0;
  stEventFilter = stDefaultFilter;
}

void Report(benchmark::State& state) {
  state.SetComplexityN(state.range(0) * NUM_TRACKS);
  state.counters["events"] = static_cast<double>(state.range(0) * NUM_TRACKS);
  state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(state.range(0) * NUM_TRACKS),
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

template <class WORK>
void EachTrack(WORK fnWork) {
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[n].hEvents));
    fnWork(n, lpList);
    GlobalUnlock(stTracks[n].hEvents);
  }
}

// Settings that a repeated run keeps meaningful: every pass still moves or changes events.
void Settings() {
  nEditOption = 0;
  nEditValue = 100;  // quantize strength, and as a transpose interval it wraps
  lQuantizeGrid = 240;
  bQuantizeStarts = bQuantizeDurations = 1;
  nSwingStrength = 150;
  nSwingBeat = 480;
  bEditStarts = bEditDurations = bEditVelocities = bEditValues = 1;
  nStartsPercent = nDurationsPercent = nVelocitiesPercent = nValuesPercent = 100;
  nRemapFrom = 1;
  nRemapTo = 3;
}

void RunWorker(benchmark::State& state, void (*fnWorker)(LONG, LONG, EVENTLIST*)) {
  BuildSong(static_cast<LONG>(state.range(0)));
  Settings();
  for (auto _ : state) EachTrack([fnWorker](std::int16_t, EVENTLIST* lpList) { fnWorker(0, TIME_END, lpList); });
  Report(state);
  FreeSong();
}

void BM_Transpose(benchmark::State& state) { RunWorker(state, TransposeBlock); }
void BM_Rechannel(benchmark::State& state) { RunWorker(state, RechannelBlock); }
void BM_Remap(benchmark::State& state) { RunWorker(state, RemapBlock); }
// The time transforms run as their commands run them, on the selected tracks at once.
void RunOnSelection(benchmark::State& state, void (*fnRun)()) {
  BuildSong(static_cast<LONG>(state.range(0)));
  Settings();
  for (auto _ : state) fnRun();
  Report(state);
  FreeSong();
}

void BM_Quantize(benchmark::State& state) {
  RunOnSelection(state, [] { TimeTransformSelection(0, TIME_END, QuantizeBlock); });
}
void BM_Humanize(benchmark::State& state) {
  RunOnSelection(state, [] { HumanizeSelection(0, TIME_END); });
}
void BM_Swing(benchmark::State& state) {
  RunOnSelection(state, [] { TimeTransformSelection(0, TIME_END, SwingBlock); });
}
void BM_Length(benchmark::State& state) {
  RunOnSelection(state, [] { TimeTransformSelection(0, TIME_END, LengthBlock); });
}

void BM_TransposeByKey(benchmark::State& state) {
  BuildSong(static_cast<LONG>(state.range(0)));
  Settings();
  nEditOption = 1;
  nEditValue = 2;
  for (auto _ : state) EachTrack([](std::int16_t, EVENTLIST* lpList) { TransposeBlock(0, TIME_END, lpList); });
  Report(state);
  FreeSong();
}

void BM_KeyMap(benchmark::State& state) {
  BuildSong(static_cast<LONG>(state.range(0)));
  KEYMAP stMap{};
  for (int k = 0; k < 128; ++k) stMap.stKeys[k] = KEYMAPENTRY{"", static_cast<BYTE>(127 - k), 255, 255};
  for (auto _ : state) EachTrack([&stMap](std::int16_t, EVENTLIST* lpList) { KeyMapBlock(0, TIME_END, lpList, stMap); });
  Report(state);
  FreeSong();
}

void BM_Harmonize(benchmark::State& state) {
  Settings();
  nEditValue = 7;
  for (auto _ : state) {
    state.PauseTiming();
    BuildSong(static_cast<LONG>(state.range(0)));
    state.ResumeTiming();
    HarmonizeSelection(0, TIME_END);
  }
  Report(state);
  FreeSong();
}

}  // namespace

#define TRACK_SIZES Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(BM_Transpose)->TRACK_SIZES;
BENCHMARK(BM_TransposeByKey)->TRACK_SIZES;
BENCHMARK(BM_Rechannel)->TRACK_SIZES;
BENCHMARK(BM_Remap)->TRACK_SIZES;
BENCHMARK(BM_KeyMap)->TRACK_SIZES;
BENCHMARK(BM_Quantize)->TRACK_SIZES;
BENCHMARK(BM_Humanize)->TRACK_SIZES;
BENCHMARK(BM_Swing)->TRACK_SIZES;
BENCHMARK(BM_Length)->TRACK_SIZES;
BENCHMARK(BM_Harmonize)->TRACK_SIZES;
BENCHMARK_MAIN();
