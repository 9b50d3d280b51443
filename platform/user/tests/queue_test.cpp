// One task's message queue: order, filters, quitting, translation and registered messages.
#include "user_test_support.h"

#include <win16/kernel.h>

namespace {

using user_test::MakeWindow;
using user_test::ScopedClass;

// Posts messages to one task's queue and reads them back on the same thread, checking what comes
// next and what stays behind. The fixture enters a task and makes two windows of one class; its
// procedure logs dispatched characters and messages from WM_USER up in this vector, which is
// cleared before each fixture test. Two tests work without the fixture, one on registered names
// and one on a thread that is no task.
std::vector<UINT> gDispatched;

LRESULT RECORDINGPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER || message == WM_CHAR) gDispatched.push_back(message);
  return DefWindowProc(wnd, message, wParam, lParam);
}

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDispatched.clear();
    a_ = MakeWindow("QueueWnd");
    b_ = MakeWindow("QueueWnd");
  }
  // Members are built in this order and destroyed in reverse, so the class is registered before
  // SetUp makes its windows and outlasts task_.
  ScopedClass class_{"QueueWnd", RECORDINGPROC};
  platform::ScopedTask task_;
  HWND a_ = 0;
  HWND b_ = 0;
};

TEST_F(QueueTest, PostedMessagesComeInOrderWithTheirFields) {
  const DWORD before = GetTickCount();
  EXPECT_TRUE(PostMessage(a_, WM_USER, 1, 10));
  EXPECT_TRUE(PostMessage(b_, WM_USER + 1, 2, 20));
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, a_);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.wParam, 1);
  EXPECT_EQ(msg.lParam, 10);
  // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFFF to 2 gives 3. A stamp
  // earlier than before would give a huge difference.
  EXPECT_LT(msg.time - before, 0x80000000u) << "stamped when posted";
  EXPECT_EQ(GetMessageTime(), msg.time);
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, b_);
  EXPECT_EQ(DispatchMessage(&msg), 0);
  // The first message was fetched but not dispatched, so the log holds the second alone.
  EXPECT_EQ(gDispatched, std::vector<UINT>{WM_USER + 1});
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, FiltersTakeTheirMessagesAndLeaveTheRest) {
  PostMessage(a_, WM_USER, 0, 0);
  PostMessage(b_, WM_USER + 5, 0, 0);
  PostMessage(a_, WM_USER + 9, 0, 0);
  MSG msg;
  struct Case {
    HWND wnd;
    // With both at 0 the range is unlimited, just as a window of 0 lets messages for any window
    // through.
    UINT first, last;
    bool found;
    UINT message;
  };
  // The cases share one shrinking queue, so their order matters. The first two take WM_USER + 5
  // and WM_USER + 9; the third then finds only a_'s WM_USER, which is below its range, and the
  // last takes that.
  const Case cases[] = {
      {b_, 0, 0, true, WM_USER + 5},                // the window's only
      {0, WM_USER + 6, WM_USER + 10, true, WM_USER + 9},  // the range's only
      {a_, WM_USER + 1, WM_USER + 8, false, 0},     // both must match
      {0, 0, 0, true, WM_USER},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(PeekMessage(&msg, c.wnd, c.first, c.last, PM_NOREMOVE), c.found);
    if (!c.found) continue;
    EXPECT_EQ(msg.message, c.message);
    ASSERT_TRUE(PeekMessage(&msg, c.wnd, c.first, c.last, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, c.message) << "PM_NOREMOVE left it in place";
  }
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, QuitComesWhenTheQueueIsOtherwiseEmpty) {
  // Posted first, yet it must come out after the WM_USER that follows it.
  PostQuitMessage(3);
  PostMessage(a_, WM_USER, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(PeekMessage(&msg, 0, WM_USER, WM_USER, PM_REMOVE)) << "outside the range";
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "taken once";
}

TEST_F(QueueTest, MessagesForDestroyedWindowsAreDropped) {
  PostMessage(a_, WM_USER, 0, 0);
  PostMessage(b_, WM_USER + 1, 0, 0);
  DestroyWindow(a_);
  // Posting to the dead window fails at once, and the message queued for it earlier must not come
  // out below.
  EXPECT_FALSE(PostMessage(a_, WM_USER, 0, 0));
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, b_);
  EXPECT_EQ(DispatchMessage(&msg), 0);
}

TEST_F(QueueTest, MessagesToTheTaskItself) {
  EXPECT_TRUE(PostAppMessage(task_.Handle(), WM_USER + 2, 5, 6));
  EXPECT_TRUE(PostMessage(0, WM_USER + 3, 0, 0));
  EXPECT_FALSE(PostAppMessage(0x7FF0, WM_USER, 0, 0));
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, a_, 0, 0, PM_REMOVE)) << "a window filter skips them";
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, 0);
  EXPECT_EQ(msg.message, WM_USER + 2);
  EXPECT_EQ(msg.wParam, 5);
  // There is no window procedure to call for a message without a window, so the result is 0.
  EXPECT_EQ(DispatchMessage(&msg), 0);
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 3);
}

TEST_F(QueueTest, TranslatedKeysGiveTheirCharacterNext) {
  constexpr WPARAM kShift = 0x10;
  PostMessage(a_, WM_KEYDOWN, 'A', 1);
  PostMessage(a_, WM_KEYDOWN, kShift, 1);
  PostMessage(a_, WM_USER, 0, 0);
  MSG msg;
  std::vector<std::pair<UINT, WPARAM>> seen;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    seen.emplace_back(msg.message, msg.wParam);
    // The character goes ahead of messages already waiting: 'a' arrives before the Shift key
    // posted earlier. It is lower case because Shift has not come yet, and Shift itself gives no
    // character.
    TranslateMessage(&msg);
  }
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, kShift}, {WM_USER, 0}};
  EXPECT_EQ(seen, expected);
}

TEST(RegisteredMessageTest, OneNumberPerNameWhateverTheCase) {
  const UINT help = RegisterWindowMessage("TivrelHelpHookMsg");
  EXPECT_GE(help, 0xC000);
  EXPECT_EQ(RegisterWindowMessage("TIVRELHELPHOOKMSG"), help);
  EXPECT_NE(RegisterWindowMessage("OtherMsg"), help);
  EXPECT_EQ(RegisterWindowMessage(""), 0);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0);
}

TEST(NotATaskTest, QueueCallsFromAPlainThreadDoNothing) {
  // This thread has no ScopedTask, so GetMessage must return at once instead of waiting for a
  // message.
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0));
  EXPECT_EQ(GetCurrentTask(), 0);
  EXPECT_FALSE(Yield());
}

}  // namespace
