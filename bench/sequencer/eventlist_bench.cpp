// The event list window over a track of 1,000,000 events: the first page as the window opens,
// a page down and a jump of the scroll box, each with the texts of every row of the page
// formatted as the window paints them (the drawing itself is left out). A page is 40 rows.
#include "eventlist.h"
#include "test_services.h"

#include <benchmark/benchmark.h>
#include <win16/controls.h>

namespace {

constexpr LONG TRACK_EVENTS = 1000000;
constexpr int PAGE_ROWS = 41;  // the header and 40 event rows

// Notes, controllers and bends in time order; the end event last.
EVENTLIST* BuildTrack() {
  StartEmptySong();
  TRACK& t = stTracks[0];
  t.hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(TRACK_EVENTS + 1));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
  lpList->lCapacity = lpList->lCount = TRACK_EVENTS + 1;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < TRACK_EVENTS; ++i) {
    static const BYTE cKinds[3] = {0x90, 0xB0, 0xE0};
    EVENT& e = lpEvents[i];
    e = MakeEvent(cKinds[i % 3], i * 30, static_cast<BYTE>(i % 128), 64);
    if (i % 3 == 0) e.lOffTime = e.lTime + 20, e.cOffVel = 64;
  }
  lpEvents[TRACK_EVENTS] = MakeEvent(EV_END, TRACK_EVENTS * 30);
  t.lEvents = TRACK_EVENTS + 1;
  return lpList;
}

void FormatPage(EVENTLIST* lpList, const EVENTLISTWND& stRec, benchmark::State& state) {
  EVENTROW stRow;
  for (int nRow = 0; nRow < PAGE_ROWS - 1; ++nRow) {
    const LONG n = EventAtRow(lpList, stRec, PAGE_ROWS - 1, nRow);
    if (n < 0) break;
    FormatEventRow(ListEvents(lpList)[n], 1, 0, &stRow);
    benchmark::DoNotOptimize(stRow);
  }
  state.counters["per_page"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

EVENTLISTWND NewRecord(BYTE cMask) { return EVENTLISTWND{1, 0, cMask, SHOW_ALL_CHANNELS, 1, 0, 0, 0, 0, 0, 0}; }

void BM_OpenFirstPage(benchmark::State& state) {
  EVENTLIST* lpList = BuildTrack();
  for (auto _ : state) {
    EVENTLISTWND stRec = NewRecord(SHOW_ALL_KINDS);
    FormatPage(lpList, stRec, state);
  }
}

// arg 0: every kind shown; 1: notes only, so that a page walks over two hidden events a row.
void BM_PageDown(benchmark::State& state) {
  EVENTLIST* lpList = BuildTrack();
  EVENTLISTWND stRec = NewRecord(state.range(0) ? 0x01 : SHOW_ALL_KINDS);
  for (auto _ : state) {
    if (!ScrollFirst(lpList, stRec, PAGE_ROWS, SB_PAGEDOWN, 0)) stRec.lFirst = 0;
    FormatPage(lpList, stRec, state);
  }
}

void BM_ThumbJump(benchmark::State& state) {
  EVENTLIST* lpList = BuildTrack();
  EVENTLISTWND stRec = NewRecord(SHOW_ALL_KINDS);
  int nThumb = 0;
  for (auto _ : state) {
    nThumb = (nThumb + 7919) % 32000;
    ScrollFirst(lpList, stRec, PAGE_ROWS, SB_THUMBPOSITION, nThumb);
    FormatPage(lpList, stRec, state);
  }
}

}  // namespace

BENCHMARK(BM_OpenFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbJump)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
