// The event list window in an MDI frame of the test's own: a drag that leaves the rows scrolls
// and marks the block as it goes, the Edit menu's transforms run over its list after an undo
// snapshot, and the tool box closes after a command unless the tool boxes are locked.
#include "editing_fixture.h"
#include "eventlist.h"

#include <ovctrl.h>
#include <win16/controls.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace editing_test;

// Creates the MDI client while the frame is being created, because OpenEventEditor and
// DefFrameProc both work through hMDIClient. Returning -1 when the client fails makes CreateWindow
// for the frame fail too, so the assertion in SetUp catches it.
LRESULT TestFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{0, 560};
    hMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd, 3244, 0, &ccs);
    return hMDIClient ? 0 : -1;
  }
  return DefFrameProc(hwnd, hMDIClient, message, wParam, lParam);
}

class EventWindowTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EVENTLISTPROC;
    // Record() reads the word at offset 4, which takes up bytes 4 and 5, so fewer than 6 extra
    // bytes would put it out of reach.
    wc.cbWndExtra = 6;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TVEventWClass";
    RegisterClass(&wc);
    // Cleared so that the extra bytes, brush and double-click style do not carry over into the
    // frame's class.
    wc = WNDCLASS{};
    wc.lpfnWndProc = TestFrameProc;
    wc.lpszClassName = "EventTestFrame";
    RegisterClass(&wc);
    hFrame_ = CreateWindow("EventTestFrame", "Tivrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
    ASSERT_NE(hFrame_, 0);
  }
  // The order matters: the lock is dropped before the tool box is told to close, and the windows
  // go before their classes, since a class with a living window cannot be unregistered. The client
  // dies with the frame, so its handle is cleared.
  void TearDown() override {
    bLockTools = 0;
    if (hToolPalette) SendMessage(hToolPalette, WM_CLOSE, 0, 0);
    DestroyWindow(hFrame_);
    hMDIClient = 0;
    UnregisterClass("EventTestFrame", 0);
    UnregisterClass("TVEventWClass", 0);
    EditingTest::TearDown();
  }

  // The window on track 0, a few rows high.
  HWND Open() {
    OpenEventEditor(0, 1);
    // The new window is found as the active MDI child; its handle is in the low word of the
    // result.
    const auto hWnd = static_cast<HWND>(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)));
    MoveWindow(hWnd, 0, 0, 600, 160, TRUE);
    WaitUntil([] { return true; });
    return hWnd;
  }
  // Gives the windows their messages until the condition holds; false after the time.
  static bool WaitUntil(const std::function<bool()>& fnDone, DWORD dwMs = 2000) {
    const DWORD dwEnd = GetTickCount() + dwMs;
    // GetMessage blocks on an empty queue. The 5 ms timer keeps waking it, so that the condition
    // and the deadline are looked at again.
    const UINT wTimer = SetTimer(0, 0, 5, nullptr);
    bool bDone = false;
    // The signed difference stays right when the tick count wraps: an end of 0x10 seen from
    // 0xFFFFFFF0 is still 32 ms away.
    for (MSG msg; !(bDone = fnDone()) && static_cast<LONG>(dwEnd - GetTickCount()) > 0;)
      if (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    KillTimer(0, wTimer);
    return bDone;
  }
  // Copies the record out under a short lock, so no pointer into it outlives the next message. A
  // handle that does not lock gives a zeroed record.
  static EVENTLISTWND Record(HWND hWnd) {
    EVENTLISTWND stRec{};
    const HGLOBAL hRec = GetWindowWord(hWnd, 4);
    if (const auto* lpRec = static_cast<const EVENTLISTWND*>(GlobalLock(hRec))) {
      stRec = *lpRec;
      GlobalUnlock(hRec);
    }
    return stRec;
  }
  static bool Called(const std::string& sCall) {
    return std::find(stServices.calls.begin(), stServices.calls.end(), sCall) != stServices.calls.end();
  }

  HWND hFrame_ = 0;
};

// Event i starts at 120 * i, which lets a test turn a row number into a time.
std::vector<EVENT> Notes(int nCount) {
  std::vector<EVENT> stNotes;
  for (int i = 0; i < nCount; ++i) stNotes.push_back(Note(120 * i, 60, 100, 60));
  return stNotes;
}

TEST_F(EventWindowTest, ADragBelowTheRowsScrollsAndMarksTheBlockUntilReleased) {
  AddEvents(0, Notes(40));
  const HWND hWnd = Open();
  RECT rc;
  GetClientRect(hWnd, &rc);
  ASSERT_TRUE(platform::screen::Press(hWnd, POINT{100, 20}, VK_LBUTTON));  // the first event row
  ASSERT_TRUE(WaitUntil([&] { return GetCapture() == hWnd; })) << "the press begins a drag";
  ASSERT_TRUE(platform::screen::MoveMouse(hWnd, POINT{100, rc.bottom + 10}));
  EXPECT_TRUE(WaitUntil([&] { return Record(hWnd).lFirst >= 3; })) << "the timer scrolls a row per tick";
  ASSERT_TRUE(platform::screen::Release(hWnd, POINT{100, rc.bottom + 10}, VK_LBUTTON));
  // This condition never holds, so the call spends its full 200 ms on messages before the record
  // is read.
  WaitUntil([] { return false; }, 200);
  const EVENTLISTWND stRec = Record(hWnd);
  const LONG lFirst = stRec.lFirst;
  EXPECT_EQ(+lBlockStart, 0);
  // The block ends at the start of the current row's event: row 5 would give 600.
  EXPECT_EQ(+lBlockEnd, 120 * stRec.lCurrent);
  EXPECT_GT(stRec.lCurrent, stRec.lFirst);
  WaitUntil([] { return false; }, 400);  // the timer stopped with the release
  EXPECT_EQ(Record(hWnd).lFirst, lFirst);
}

TEST_F(EventWindowTest, TheTransformsRunOverTheListsBlockAfterAnUndoSnapshot) {
  AddEvents(0, Notes(4));
  const HWND hWnd = Open();
  lBlockStart = 120;
  lBlockEnd = 240;
  stServices.calls.clear();
  for (WPARAM wCommand : {351, 352, 355, 357, 362, 363}) {
    SendMessage(hWnd, UM_COMMAND, wCommand, 0);
    // The command number is part of the expected call, so an earlier command's entry cannot
    // satisfy a later check.
    EXPECT_TRUE(Called("RunListTransform " + std::to_string(wCommand) + " 120 240 0")) << wCommand;
  }
  EXPECT_TRUE(bUndoAvailable);
  EXPECT_TRUE(Called("BroadcastTrackSettings 1 0"));
  // A tool is no edit: no snapshot.
  DeleteUndo();
  SendMessage(hWnd, UM_COMMAND, 800, 0);
  SendMessage(hWnd, UM_COMMAND, 804, 0);
  EXPECT_FALSE(bUndoAvailable);
}

TEST_F(EventWindowTest, TheToolBoxClosesAfterACommandUnlessToolBoxesAreLocked) {
  AddEvents(0, Notes(4));
  const HWND hWnd = Open();
  // The unlocked pass comes first and ends with the box closed, so the locked pass has to open it
  // anew; TearDown closes the one left open.
  for (BOOL16 bLocked : {0, 1}) {
    bLockTools = bLocked;
    SendMessage(hWnd, UM_COMMAND, 553, 0);
    ASSERT_NE(hToolPalette, 0);
    SendMessage(hWnd, UM_COMMAND, 813, 0);  // No Grid
    EXPECT_EQ(hToolPalette != 0, bLocked != 0) << bLocked;
    EXPECT_EQ(Record(hWnd).bGrid, 0);
    SendMessage(hWnd, UM_COMMAND, 812, 0);
  }
}

}  // namespace
