// A whole 1024 x 768 window repainted through the paint cycle (erase, WM_PAINT, presenting),
// and one blit of a back buffer onto it, on the headless display.
#include <win16/gdi.h>
#include <win16/session.h>
#include <win16/user.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// 2,000 small framed cells, each with a short text run, as a track sheet or mixer repaints.
LRESULT CALLBACK_BENCHWND(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(wnd, message, wParam, lParam);
  static HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
  static HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  SelectObject(dc, font);
  SelectObject(dc, face);
  SetBkMode(dc, TRANSPARENT);
  char label[16];
  for (int i = 0; i < 2000; ++i) {
    int x = (i % 40) * 25, y = (i / 40) * 15;
    Rectangle(dc, x, y, x + 24, y + 14);
    int n = std::snprintf(label, sizeof(label), "%d", i);
    TextOut(dc, x + 2, y + 1, label, n);
  }
  EndPaint(wnd, &ps);
  return 0;
}

class BenchWindow {
 public:
  BenchWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_BENCHWND;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "BenchWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("BenchWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    UpdateWindow(wnd_);  // glyphs rendered once, as after the first paint
  }
  ~BenchWindow() {
    DestroyWindow(wnd_);
    UnregisterClass("BenchWnd", 0);
  }
  HWND Handle() const { return wnd_; }

 private:
  platform::ScopedTask task_;
  HWND wnd_ = 0;
};

void BM_RepaintWholeWindow(benchmark::State& state) {
  BenchWindow window;
  for (auto _ : state) {
    InvalidateRect(window.Handle(), nullptr, TRUE);
    UpdateWindow(window.Handle());
  }
}
BENCHMARK(BM_RepaintWholeWindow)->Unit(benchmark::kMillisecond);

// The blit alone, then the blit with ReleaseDC handing the pixels to the display.
void BlitWholeWindow(benchmark::State& state, bool release) {
  BenchWindow window;
  HDC screen = GetDC(window.Handle());
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP buffer = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(memory, buffer);
  for (auto _ : state) {
    BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    if (release) {
      ReleaseDC(window.Handle(), screen);
      screen = GetDC(window.Handle());
    }
  }
  ReleaseDC(window.Handle(), screen);
  SelectObject(memory, old);
  DeleteObject(buffer);
  DeleteDC(memory);
}

void BM_BlitWholeWindow(benchmark::State& state) { BlitWholeWindow(state, false); }
void BM_BlitWholeWindowAndPresent(benchmark::State& state) { BlitWholeWindow(state, true); }
BENCHMARK(BM_BlitWholeWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitWholeWindowAndPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("LINKORA_DISPLAY", "headless", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
