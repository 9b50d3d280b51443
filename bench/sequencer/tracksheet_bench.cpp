// The track sheet of a full song (64 named tracks with every setting) on the headless display:
// one whole repaint, and one page of scrolling with its repaint.
#include "tracksheet.h"

#include "services.h"
#include "windows_program.h"

#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <benchmark/benchmark.h>

#include <cstdio>

// Times painting of the track sheet window inside an MDI frame. Each benchmark call opens its own
// frame and filled sheet before the timed loop and closes the frame after it, as the library may
// call a function several times. The iterations then drive the sheet only through window calls and
// messages.
void SetInputRouting() {}

namespace {

HWND OpenFullSheet() {
  StartFrame();
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TRACKSHEETWNDPROC;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "TVTrackWClass";
  RegisterClass(&wc);
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) {
    InitTrack(t);
    std::snprintf(stTracks[t].szName, sizeof stTracks[t].szName, "Track name %d", t + 1);
    std::snprintf(stTracks[t].szInstrument, sizeof stTracks[t].szInstrument, "Instrument %d", t + 1);
    stTracks[t].cChan = static_cast<BYTE>(t % 16);
    stTracks[t].lEvents = 1000 + t;
  }
  MDICREATESTRUCT mcs{"TVTrackWClass", "Track Sheet", 0, 0, 0, 620, 440, 0, 0};
  // The low word of the WM_MDICREATE result is the child's window handle.
  const HWND hSheet = LOWORD(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  SelectTrackRange(2, 9);
  DispatchWaiting();
  return hSheet;
}

void BM_RepaintFullSheet(benchmark::State& state) {
  const HWND hSheet = OpenFullSheet();
  for (auto _ : state) {
    InvalidateRect(hSheet, nullptr, TRUE);
    // InvalidateRect only marks the area; UpdateWindow sends WM_PAINT at once, which keeps the
    // painting inside the iteration.
    UpdateWindow(hSheet);
  }
  EndFrame();
}
BENCHMARK(BM_RepaintFullSheet)->Unit(benchmark::kMillisecond);

void BM_ScrollSheetOnePage(benchmark::State& state) {
  const HWND hSheet = OpenFullSheet();
  // Pages alternate down and up, as scrolling one way would soon reach the end and leave nothing
  // to move.
  bool bDown = true;
  for (auto _ : state) {
    SendMessage(hSheet, WM_VSCROLL, bDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
    UpdateWindow(hSheet);
    bDown = !bDown;
  }
  EndFrame();
}
BENCHMARK(BM_ScrollSheetOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
