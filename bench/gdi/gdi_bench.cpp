// Repainting a whole 1024 x 768 window, and putting it on screen with one blit.
#include "surface.h"

#include <win16/gdi.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Window {
  Window()
      : surface(platform::gdi::MakeSurface(kWidth, kHeight)),
        dc(platform::gdi::CreateSurfaceDC(surface, POINT{0, 0}, platform::gdi::Region(RECT{0, 0, kWidth, kHeight}))) {}
  ~Window() { DeleteDC(dc); }
  std::shared_ptr<platform::gdi::Surface> surface;
  HDC dc;
};

// 2,000 small framed cells, each with a short text run, as a track sheet or mixer repaints.
void BM_RepaintRectanglesAndText(benchmark::State& state) {
  Window window;
  HDC dc = window.dc;
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, font);
  SelectObject(dc, face);
  SetBkMode(dc, TRANSPARENT);
  char label[16];
  TextOut(dc, 0, 0, "0123456789:Track", 16);  // glyphs rendered once, as after the first paint
  for (auto _ : state) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    for (int i = 0; i < 2000; ++i) {
      int x = (i % 40) * 25, y = (i / 40) * 15;
      Rectangle(dc, x, y, x + 24, y + 14);
      int n = std::snprintf(label, sizeof(label), "%d", i);
      TextOut(dc, x + 2, y + 1, label, n);
    }
    benchmark::DoNotOptimize(window.surface->pixels.data());
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(font);
  DeleteObject(face);
}
BENCHMARK(BM_RepaintRectanglesAndText)->Unit(benchmark::kMillisecond);

// A back buffer copied onto the window in one SRCCOPY blit.
void BM_BlitWholeSurface(benchmark::State& state) {
  Window window;
  HDC memory = CreateCompatibleDC(window.dc);
  HBITMAP buffer = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(memory, buffer);
  for (auto _ : state) {
    BitBlt(window.dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(window.surface->pixels.data());
  }
  SelectObject(memory, old);
  DeleteObject(buffer);
  DeleteDC(memory);
}
BENCHMARK(BM_BlitWholeSurface)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
