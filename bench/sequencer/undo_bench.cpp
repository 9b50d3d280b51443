// The undo snapshot of 64 selected tracks and its restore, at 25,000 to 100,000 events a track
// (the largest: 6.4 million events), so that the figures show how the time grows with the events.
#include "editing.h"
#include "test_services.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Notes and controllers in time order, one in 1,000 a system-exclusive event with 8 bytes.
void BuildTrack(std::int16_t nTrack, LONG lEvents) {
  TRACK& t = stTracks[nTrack];
  // A track that still holds a list gives it up first: the data of its events goes before the
  // list, because FreeEventData works on the list's handle.
  if (t.hEvents) {
    FreeEventData(t.hEvents);
    GlobalFree(t.hEvents);
  }
  // One place more than lEvents is for the EV_END event written after the loop, and lCapacity,
  // lCount and t.lEvents include it.
  t.hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(lEvents + 1));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
  lpList->lCapacity = lpList->lCount = lEvents + 1;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lEvents; ++i) {
    EVENT& e = lpEvents[i];
    e = MakeEvent((i % 3) ? 0x90 : 0xB0, i * 30, static_cast<BYTE>(i % 128), 64);
    // Two events in three are notes. Each ends 20 after its start, so before the next event, which
    // comes 30 later.
    if (i % 3) e.lOffTime = e.lTime + 20, e.cOffVel = 64;
    // Events 999, 1999 and so on replace the note or controller just written at that index,
    // keeping its time, so the time order holds.
    if (i % 1000 == 999) {
      e = MakeEvent(EV_SYSEX, i * 30);
      const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 17);
      auto* lpData = static_cast<BYTE*>(GlobalLock(hData));
      lpData[0] = lpData[4] = 8;
      GlobalUnlock(hData);
      SetEventData(e, hData);
    }
  }
  lpEvents[lEvents] = MakeEvent(EV_END, lEvents * 30);
  GlobalUnlock(t.hEvents);
  t.lEvents = lEvents + 1;
}

void BuildSong(LONG lEventsPerTrack) {
  StartEmptySong();
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    BuildTrack(n, lEventsPerTrack);
    stSelected[n] = 1;
  }
}

void Report(benchmark::State& state) {
  // N counts the events of all tracks without their end events: 25,000 on 64 tracks gives
  // 1,600,000.
  state.SetComplexityN(state.range(0) * NUM_TRACKS);
  state.counters["events"] = static_cast<double>(state.range(0) * NUM_TRACKS);
  state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(state.range(0) * NUM_TRACKS),
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SaveUndo(benchmark::State& state) {
  BuildSong(static_cast<LONG>(state.range(0)));
  for (auto _ : state) {
    SaveUndo(-1, 1);
    if (!bUndoAvailable) state.SkipWithError("snapshot failed");
  }
  // The snapshot of the last pass is still held here and is released outside the timed loop.
  DeleteUndo();
  Report(state);
  FreeSong();
}

void BM_RestoreUndo(benchmark::State& state) {
  BuildSong(static_cast<LONG>(state.range(0)));
  for (auto _ : state) {
    // Each pass restores from a new snapshot, taken while the clock is stopped, so only
    // RestoreUndo is measured.
    state.PauseTiming();
    SaveUndo(-1, 1);
    state.ResumeTiming();
    RestoreUndo();
    if (!stServices.errors.empty()) state.SkipWithError("restore failed");
  }
  Report(state);
  FreeSong();
}

}  // namespace

BENCHMARK(BM_SaveUndo)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RestoreUndo)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
