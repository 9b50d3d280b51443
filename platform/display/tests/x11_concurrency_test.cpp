/*
 * Drives one X11 back end from four threads, each presenting to its own window, while a second X
 * client sends button presses to those windows. The windows are created and synced first, because
 * the second client addresses them by their X ids. Presses are counted in the event sink, and each
 * thread ends with a known picture. After the threads are joined, the test waits for the full
 * count and reads each window back.
 */
#include "display/x11.h"

#include "event_log.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// After GoogleTest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>

namespace platform::display {
namespace {

using testing::TestPattern;
using testing::XvfbServer;

// Tasks draw and move their windows while the user clicks: every present lands, every click
// arrives, and the state polled by tasks stays coherent.
TEST(X11ConcurrencyTest, TasksPresentWhileInputArrives) {
  LK_NEED_XVFB();
  auto server = XvfbServer::Start(96);
  ASSERT_TRUE(server) << "Xvfb would not start";
  auto backend = X11Backend::Open(server->DisplayName(), 2);
  ASSERT_TRUE(backend);
  // Atomic, so that the count can be read here whichever thread the sink runs on.
  std::atomic<int> clicks{0};
  backend->SetEventSink([&](const InputEvent& event) {
    if (event.kind == EventKind::ButtonDown) ++clicks;
  });

  constexpr int kTasks = 4;
  constexpr int kWidth = 32;
  for (ScreenWindowId id = 1; id <= kTasks; ++id) {
    // Windows are 32 wide and 40 apart, so they never overlap: the first spans 40 to 72, the
    // second starts at 80.
    backend->CreateWindow(id, RECT{static_cast<int>(id) * 40, 10, static_cast<int>(id) * 40 + kWidth, 42});
    backend->ShowWindow(id, true);
  }
  backend->Sync();
  std::vector<unsigned long> xids;
  for (ScreenWindowId id = 1; id <= kTasks; ++id) xids.push_back(backend->XWindowOf(id));

  Image pattern = TestPattern(kWidth, 32);
  std::vector<std::thread> tasks;
  for (ScreenWindowId id = 1; id <= kTasks; ++id) {
    tasks.emplace_back([&, id] {
      Image scratch = TestPattern(kWidth, 32);
      for (int round = 0; round < 200; ++round) {
        // Flips the low four bits of each colour channel, so consecutive rounds present different
        // pixels.
        for (auto& pixel : scratch.pixels) pixel ^= 0x0F0F0F;
        backend->Present(id, scratch.View(), RECT{round % 16, round % 16, kWidth, 32});
        if (round % 50 == 0) backend->SetTitle(id, "busy");
        (void)backend->IsKeyDown(VK_LBUTTON);
        (void)backend->CursorPos();
      }
      // The last present covers the whole window, so the expected picture does not depend on how
      // the rounds before it were interleaved.
      backend->Present(id, pattern.View(), RECT{0, 0, kWidth, 32});
    });
  }

  Display* user = XOpenDisplay(server->DisplayName().c_str());
  ASSERT_NE(user, nullptr);
  constexpr int kClicks = 50;
  for (int i = 0; i < kClicks; ++i) {
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = xids[static_cast<std::size_t>(i) % xids.size()];
    press.xbutton.button = Button1;
    press.xbutton.x = i;
    press.xbutton.same_screen = True;
    XSendEvent(user, press.xbutton.window, False, ButtonPressMask, &press);
  }
  XSync(user, False);
  XCloseDisplay(user);
  for (auto& task : tasks) task.join();

  // One deadline covers both the clicks and the read-backs below. Each window is still read at
  // least once after it has passed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (clicks.load() < kClicks && std::chrono::steady_clock::now() < deadline) backend->Sync();
  EXPECT_EQ(clicks.load(), kClicks);
  for (ScreenWindowId id = 1; id <= kTasks; ++id) {
    std::optional<Image> shown;
    while ((shown = backend->ReadBack(id)) != pattern && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(shown, pattern) << "window " << id;
  }
}

}  // namespace
}  // namespace platform::display
