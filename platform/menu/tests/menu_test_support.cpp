/*
 * Plays a scripted user against an open menu: queued steps run one per WM_ENTERIDLE, so each acts
 * when the menu has run out of input. The queue is shared, and OnMenuIdle replaces whatever it
 * held, so it must be called before the input that opens the menu. The point helpers read item
 * rectangles from the menu model at the moment of the call, which is why pop-up points are asked
 * for inside a step.
 */
#include "menu_test_support.h"

#include "display/headless.h"
#include "menu/menu_model.h"
#include "user/screen.h"

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace menu_test {

namespace {

std::deque<std::function<void(HWND)>>& Steps() {
  static std::deque<std::function<void(HWND)>> steps;
  return steps;
}

POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

void OnMenuIdle(std::vector<std::function<void(HWND popup)>> steps) {
  Steps().assign(steps.begin(), steps.end());
  window_test::TheBehaviour().handlers[WM_ENTERIDLE] = [](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    if (Steps().empty()) {
      ADD_FAILURE() << "the menu waits with no step left";
      // The menu holds the capture, so the keys reach it; several Escapes close nested levels, and
      // the test fails instead of waiting forever.
      PostMessage(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessage(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessage(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 0);
      return 0;
    }
    // Taken off the queue before it runs, so a nested idle message cannot run it twice.
    auto step = std::move(Steps().front());
    Steps().pop_front();
    step(static_cast<HWND>(lParam));
    return 0;
  };
}

std::size_t StepsLeft() { return Steps().size(); }

POINT PopupItemPoint(HMENU popup, int position) {
  return Middle(platform::menu::FindMenu(popup)->items.at(static_cast<std::size_t>(position)).rect);
}

POINT BarItemPoint(HWND frame, int position) {
  // Bar rectangles count from the window's outer corner. With outer top 30, client top 70 and y
  // 25, the result is -15, above the client area.
  const POINT inWindow = Middle(platform::menu::FindMenu(GetMenu(frame))->items.at(static_cast<std::size_t>(position)).rect);
  RECT outer;
  GetWindowRect(frame, &outer);
  POINT client{0, 0};
  ClientToScreen(frame, &client);
  return POINT{inWindow.x + outer.left - client.x, inWindow.y + outer.top - client.y};
}

void PumpWithAccelerators(HWND frame, HACCEL accelerators) {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // A translated key must not be dispatched as well.
    if (TranslateAccelerator(frame, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

namespace {

std::string OutputPath(const std::string& name) {
  const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path outDir = dir ? dir : ".";
  std::filesystem::create_directories(outDir);
  return (outDir / name).string();
}

}  // namespace

void SaveSnapshot(HWND wnd, const std::string& name) {
  const std::string path = OutputPath(name);
  EXPECT_TRUE(platform::screen::SaveWindowPng(wnd, path)) << path;
}

void SaveSnapshotWithPopups(HWND wnd, const std::string& name) {
  auto base = platform::user::ShownPixels(wnd);
  ASSERT_TRUE(base);
  RECT under;
  GetWindowRect(wnd, &under);
  std::vector<HWND> owned;  // topmost first
  for (HWND top = GetTopWindow(0); top; top = GetWindow(top, GW_HWNDNEXT))
    if (GetWindow(top, GW_OWNER) == wnd && IsWindowVisible(top)) owned.push_back(top);
  // Draws from the bottom up, so the topmost pop-up ends on top.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    auto over = platform::user::ShownPixels(*it);
    if (!over) continue;
    RECT above;
    GetWindowRect(*it, &above);
    for (int y = 0; y < over->height; ++y) {
      for (int x = 0; x < over->width; ++x) {
        const int bx = above.left - under.left + x, by = above.top - under.top + y;
        if (bx >= 0 && by >= 0 && bx < base->width && by < base->height)
          base->pixels[static_cast<std::size_t>(by) * base->width + bx] = over->At(x, y);
      }
    }
  }
  EXPECT_TRUE(platform::display::SaveImagePng(*base, OutputPath(name)));
}

}  // namespace menu_test
