// The graphic editor at 1024 by 768 with 10,000 notes in view: a full repaint of the frame and
// its panes, and a horizontal scroll by one page (there and back, so every step scrolls).
#include "editor_windows.h"
#include "graphwnd.h"
#include "windows_program.h"

#include <editors.h>

#include <win16/controls.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <benchmark/benchmark.h>

namespace {

constexpr LONG NOTES = 10000;
constexpr LONG SPACING = 7;  // ticks; at 80 ticks a pixel, 10,000 notes fill the pane's width

HWND OpenBenchEditor() {
  FreeSong();
  NewSong();
  EVENTLIST* lpList = GetTrackEvents(0);
  for (LONG i = 0; i < NOTES; ++i) {
    EVENT e = MakeEvent(0x90, i * SPACING, static_cast<BYTE>(40 + i % 40), static_cast<BYTE>(1 + i % 127));
    e.cOffVel = OFFVEL_NONE;
    e.lOffTime = e.lTime + 240;
    lpList = InsertTrackEvent(e, 0, lpList);
  }
  GlobalUnlock(stTracks[0].hEvents);
  stSongHdr.lSongLength = NOTES * SPACING * 4;
  StartFrame();
  RegisterPaneClasses();
  MoveWindow(stWindows.hFrame, 0, 0, 1100, 860, TRUE);
  MoveWindow(hMDIClient, 0, 0, 1090, 840, TRUE);
  OpenGraphicEditor(0, 1);
  const auto hEditor = static_cast<HWND>(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)));
  MoveWindow(hEditor, 0, 0, 1024, 768, TRUE);
  {
    LockedState s(hEditor);
    s->nTicksPerPixel = 80;
  }
  SendMessage(hEditor, WM_VSCROLL, SB_THUMBPOSITION, 127 - 85);
  DispatchWaiting();
  return hEditor;
}

void UpdatePanes(HWND hEditor) {
  UpdateWindow(hEditor);
  for (int i = 0; i < PANE_COUNT; ++i) UpdateWindow(EditorPane(hEditor, static_cast<PANE>(i)));
}

void BM_FullRepaint(benchmark::State& state) {
  const HWND hEditor = OpenBenchEditor();
  for (auto _ : state) {
    RepaintEditor(hEditor);
    UpdatePanes(hEditor);
  }
  EndFrame();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State& state) {
  const HWND hEditor = OpenBenchEditor();
  bool bRight = true;
  for (auto _ : state) {
    SendMessage(hEditor, WM_HSCROLL, bRight ? SB_PAGEDOWN : SB_PAGEUP, 0);
    UpdatePanes(hEditor);
    bRight = !bRight;
  }
  EndFrame();
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
