// A control's press loop: it polls the mouse button inside its WM_LBUTTONDOWN handler, draws
// while it waits, and must see the button go up, released by the user on another thread.
#include "window_test_support.h"

#include "display/headless.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A window task and the test thread run side by side: the task stays inside its button-down
// handler, polling the key state, while the test thread presses, watches and releases through the
// headless screen. The atomics carry the handler's progress to the test, which waits for each
// stage in turn: window ready, loop entered, mark shown, polls still counting, button seen up.
std::atomic<HWND> gWindow{0};
std::atomic<bool> gInLoop{false};
std::atomic<bool> gSawUp{false};
std::atomic<int> gPolls{0};

LRESULT CALLBACK_PRESSLOOP(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      HDC hdc = GetDC(wnd);
      RECT mark{0, 0, 8, 8};
      InvertRect(hdc, &mark);
      ReleaseDC(wnd, hdc);
      gInLoop = true;
      // The top bit of the result is set while the button is down, so a held button reads as
      // negative.
      while (GetAsyncKeyState(VK_LBUTTON) < 0) {
        MSG msg;
        // PM_NOREMOVE leaves what it finds for the loop in RunWindow, which goes on once this
        // handler returns.
        PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
        ++gPolls;
        std::this_thread::sleep_for(1ms);
      }
      gSawUp = true;
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

int RunWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_PRESSLOOP;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = "PressLoop";
  RegisterClass(&wc);
  HWND wnd = CreateWindow("PressLoop", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0, nullptr);
  window_test::Pump();
  // Published after Pump, so the first paint is over before the test presses and cannot cover the
  // mark.
  gWindow = wnd;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return static_cast<int>(msg.wParam);
}

template <class Condition>
bool WaitFor(Condition condition) {
  for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST(PressLoopTest, APollingLoopSeesTheButtonGoUpAndItsDrawingIsShownMeanwhile) {
  ASSERT_NE(platform::StartTask(RunWindow), 0);
  ASSERT_TRUE(WaitFor([] { return gWindow != 0; }));
  auto* headless = dynamic_cast<platform::display::HeadlessBackend*>(&platform::user::Screen());
  ASSERT_NE(headless, nullptr);
  const HWND wnd = gWindow;
  headless->Press(wnd, POINT{20, 20});
  ASSERT_TRUE(WaitFor([] { return gInLoop.load(); }));
  EXPECT_TRUE(WaitFor([&] {
    auto shown = headless->Pixels(wnd);
    // The inverted white background reads as 0, and (2, 2) lies within the 8 by 8 mark.
    return shown && shown->At(2, 2) == 0;
  })) << "the mark drawn in the loop reaches the screen";
  // At least three more polls are needed: from 10, the wait ends at 13.
  const int pollsBefore = gPolls;
  EXPECT_TRUE(WaitFor([&] { return gPolls > pollsBefore + 2; })) << "still polling while the button is held";
  EXPECT_FALSE(gSawUp);
  headless->Release(wnd, POINT{20, 20});
  EXPECT_TRUE(WaitFor([] { return gSawUp.load(); }));
  // Default handling of WM_CLOSE destroys the window, WM_DESTROY posts quit code 0, and RunWindow
  // returns it as the session's result.
  PostMessage(wnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(platform::WaitForSessionEnd(), 0);
}

}  // namespace
