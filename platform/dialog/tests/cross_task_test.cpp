// While one task sits in a modal loop, another task's window keeps receiving posted messages
// and answering sent ones; a system-modal box shuts that window out until it ends, a task-modal
// one only the windows of its own task.
#include "dialog_test_support.h"

#include <atomic>

namespace {

using namespace dialog_test;
namespace screen = platform::screen;

constexpr UINT kDouble = WM_USER + 1;  // answers wParam * 2
constexpr UINT kCount = WM_USER + 2;   // counted
constexpr UINT kStop = WM_USER + 3;

std::atomic<HWND> gEcho{0};
std::atomic<int> gPosted{0};

LRESULT EchoProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kDouble: return wParam * 2;
    case kCount: ++gPosted; return 0;
    case kStop: DestroyWindow(wnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

int EchoTask() {
  WNDCLASS wc{};
  wc.lpfnWndProc = EchoProc;
  wc.lpszClassName = "Echo";
  RegisterClass(&wc);
  gEcho = CreateWindow("Echo", "Echo", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, 0, 0, 0, nullptr);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return 0;
}

struct Seen {
  LRESULT answer = 0;
  bool echoDisabledUnderSystemModal = false;
  bool echoEnabledUnderTaskModal = false;
  bool ownWindowDisabledUnderTaskModal = false;
  HWND own = 0;
};
Seen gSeen;

BOOL ModalProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: SetTimer(dialog, 1, 5, nullptr); return TRUE;
    case WM_TIMER:
      // Each tick asks the other task something and posts it a message; the dialog ends when
      // the other task has taken three of them.
      gSeen.answer = SendMessage(gEcho, kDouble, 21, 0);
      PostMessage(gEcho, kCount, 0, 0);
      if (gPosted >= 3) {
        KillTimer(dialog, 1);
        EndDialog(dialog, 7);
      }
      return TRUE;
    default: return FALSE;
  }
}

TEST(CrossTaskTest, AnotherTasksWindowAnswersWhileAModalLoopRuns) {
  {
    platform::ScopedTask task;
    ASSERT_NE(platform::StartTask(EchoTask), 0);
    while (!gEcho) Yield();
    const auto dialog = Template("Modal", 100, 40, {});
    EXPECT_EQ(platform::dialog::DialogBoxFromTemplate(0, dialog, 0, ModalProc, 0), 7);
    EXPECT_EQ(gSeen.answer, 42);
    EXPECT_GE(gPosted.load(), 3);

    // A system-modal box disables the other task's window meanwhile.
    SetTimer(0, 0, 5, [](HWND, UINT, UINT id, DWORD) {
      const auto boxes = platform::dialog::OpenMessageBoxes();
      if (boxes.empty()) return;
      KillTimer(0, id);
      gSeen.echoDisabledUnderSystemModal = !IsWindowEnabled(gEcho);
      screen::PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(0, "Everything waits.", "System", MB_OK | MB_SYSTEMMODAL | MB_ICONHAND), IDOK);
    EXPECT_TRUE(gSeen.echoDisabledUnderSystemModal);
    EXPECT_TRUE(IsWindowEnabled(gEcho));

    // A task-modal box without an owner disables the task's own windows only.
    gSeen.own = CreateWindow("Echo", "Own", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    SetTimer(0, 0, 5, [](HWND, UINT, UINT id, DWORD) {
      if (platform::dialog::OpenMessageBoxes().empty()) return;
      KillTimer(0, id);
      gSeen.echoEnabledUnderTaskModal = IsWindowEnabled(gEcho);
      gSeen.ownWindowDisabledUnderTaskModal = !IsWindowEnabled(gSeen.own);
      screen::PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(0, "This task waits.", "Task", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_TRUE(gSeen.echoEnabledUnderTaskModal);
    EXPECT_TRUE(gSeen.ownWindowDisabledUnderTaskModal);
    EXPECT_TRUE(IsWindowEnabled(gSeen.own));
    SendMessage(gEcho, kStop, 0, 0);
  }
  platform::WaitForSessionEnd();
}

int gHookCalls = 0;
LRESULT CountingHook(int, WPARAM, LPARAM) {
  ++gHookCalls;
  return 0;
}

TEST(CrossTaskTest, AHookGoesWithTheTaskThatSetIt) {
  ASSERT_NE(platform::StartTask([] { return SetWindowsHookEx(WH_MSGFILTER, CountingHook, 0, 0) ? 0 : 1; }), 0);
  EXPECT_EQ(platform::WaitForSessionEnd(), 0);
  platform::ScopedTask task;
  MSG msg{};
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_EQ(gHookCalls, 0);
  const HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, CountingHook, 0, 0);
  CallMsgFilter(&msg, MSGF_DIALOGBOX);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
}

}  // namespace
