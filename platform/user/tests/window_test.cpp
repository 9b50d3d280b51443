// Window classes and windows as objects, driven from the test's own thread as a task.
#include "user_test_support.h"

#include <cstring>
#include <utility>

namespace {

using user_test::MakeWindow;
using user_test::ScopedClass;

// The defaulted comparison lets a whole log be checked against an expected list with one
// EXPECT_EQ, order included.
struct Logged {
  HWND wnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Logged&) const = default;
};

// A window procedure is a plain function with no object behind it, so the log and the two answers
// below are globals that SetUp resets before each test.
std::vector<Logged> gLog;
// Returned for WM_CREATE; 0 lets creation go on and -1 refuses it.
LRESULT gCreateResult = 0;
// FALSE makes the procedure refuse at WM_NCCREATE, before WM_CREATE is ever sent.
BOOL gNcCreateResult = TRUE;

bool IsLifeMessage(UINT message) {
  return message == WM_NCCREATE || message == WM_CREATE || message == WM_DESTROY ||
         message == WM_NCDESTROY || message == WM_PARENTNOTIFY;
}

LRESULT CALLBACK_LOGGING(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsLifeMessage(message)) {
    // Only WM_PARENTNOTIFY keeps its parameters, as they name the event and the child. The others
    // are logged as zeros, since the lParam of a creation message is an address no expected list
    // could state.
    const LPARAM logged = message == WM_PARENTNOTIFY ? lParam : 0;
    gLog.push_back({wnd, message, message == WM_PARENTNOTIFY ? wParam : WPARAM{0}, logged});
  }
  // The entry is already in the log here, so a refused creation can still be followed message by
  // message.
  if (message == WM_NCCREATE && !gNcCreateResult) return FALSE;
  if (message == WM_CREATE) return gCreateResult;
  // WM_NCCREATE must get this far when it is accepted: DefWindowProc stores the window's title
  // then.
  return DefWindowProc(wnd, message, wParam, lParam);
}

// Members are destroyed in reverse order, so the task ends before the class is unregistered. That
// matters because UnregisterClass refuses a class that still has a window.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    gCreateResult = 0;
    gNcCreateResult = TRUE;
  }
  // Eight extra bytes per window: words fit at offsets 0 to 6 and longs at 0 to 4, which the
  // extra-bytes test relies on.
  ScopedClass class_{"LogWnd", CALLBACK_LOGGING, 0, 8};
  platform::ScopedTask task_;
};

// The class name is spelled in three ways on purpose, as class lookup ignores case.
TEST_F(WindowTest, CreateAndDestroySendTheirMessagesInOrder) {
  HWND top = MakeWindow("logwnd");
  ASSERT_NE(top, 0);
  HWND child = MakeWindow("LOGWND", top, WS_CHILD, 7);
  HWND grandchild = MakeWindow("LogWnd", child, WS_CHILD, 9);
  ASSERT_NE(grandchild, 0);
  // WM_PARENTNOTIFY follows the child's own WM_CREATE and climbs through every ancestor: the
  // grandchild is reported to the child first, then to the top window. The lParam carries the new
  // window's handle in its low word and its id in the high word, so MAKELONG(grandchild, 9) stays
  // the same at both levels.
  const std::vector<Logged> created{
      {top, WM_NCCREATE, 0, 0},
      {top, WM_CREATE, 0, 0},
      {child, WM_NCCREATE, 0, 0},
      {child, WM_CREATE, 0, 0},
      {top, WM_PARENTNOTIFY, WM_CREATE, MAKELONG(child, 7)},
      {grandchild, WM_NCCREATE, 0, 0},
      {grandchild, WM_CREATE, 0, 0},
      {child, WM_PARENTNOTIFY, WM_CREATE, MAKELONG(grandchild, 9)},
      {top, WM_PARENTNOTIFY, WM_CREATE, MAKELONG(grandchild, 9)},
  };
  EXPECT_EQ(gLog, created);

  gLog.clear();
  EXPECT_TRUE(DestroyWindow(top));
  // WM_DESTROY runs from the top window down and WM_NCDESTROY from the innermost window up. The
  // children go along with their parent here, so no WM_PARENTNOTIFY is sent for them.
  const std::vector<Logged> destroyed{
      {top, WM_DESTROY, 0, 0},
      {child, WM_DESTROY, 0, 0},
      {grandchild, WM_DESTROY, 0, 0},
      {grandchild, WM_NCDESTROY, 0, 0},
      {child, WM_NCDESTROY, 0, 0},
      {top, WM_NCDESTROY, 0, 0},
  };
  EXPECT_EQ(gLog, destroyed);
  for (HWND wnd : {top, child, grandchild}) EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(DestroyWindow(top));
}

// Destroyed on its own, a child is reported to its parent before it gets WM_DESTROY, so the parent
// hears of it while the window still exists.
TEST_F(WindowTest, DestroyingAChildTellsItsParentsFirst) {
  HWND top = MakeWindow("LogWnd");
  HWND child = MakeWindow("LogWnd", top, WS_CHILD, 3);
  gLog.clear();
  DestroyWindow(child);
  const std::vector<Logged> expected{
      {top, WM_PARENTNOTIFY, WM_DESTROY, MAKELONG(child, 3)},
      {child, WM_DESTROY, 0, 0},
      {child, WM_NCDESTROY, 0, 0},
  };
  EXPECT_EQ(gLog, expected);
  EXPECT_TRUE(IsWindow(top));
}

TEST_F(WindowTest, NoParentNotifyStopsTheClimb) {
  HWND top = MakeWindow("LogWnd");
  HWND child = MakeWindow("LogWnd", top, WS_CHILD, 1);
  HWND quiet = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "LogWnd", "", WS_CHILD, 0, 0, 1, 1, child, 2, 0,
                              nullptr);
  ASSERT_NE(quiet, 0);
  gLog.clear();
  DestroyWindow(quiet);
  // A notification would stand before the window's own WM_DESTROY, as the test above shows, so
  // looking at the first entry is enough.
  EXPECT_EQ(gLog.front(), (Logged{quiet, WM_DESTROY, 0, 0}));
}

// The two refusals end differently. FALSE from WM_NCCREATE leaves WM_NCCREATE and WM_NCDESTROY in
// the log, without WM_DESTROY, while -1 from WM_CREATE sends both destroy messages.
TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
  gNcCreateResult = FALSE;
  EXPECT_EQ(MakeWindow("LogWnd"), 0);
  ASSERT_EQ(gLog.size(), 2u);
  EXPECT_EQ(gLog[1].message, UINT{WM_NCDESTROY});
  EXPECT_FALSE(IsWindow(gLog[1].wnd));

  gNcCreateResult = TRUE;
  HWND top = MakeWindow("LogWnd");
  // Set only after the parent is made, since the parent is of the same class and would be refused
  // as well.
  gCreateResult = -1;
  gLog.clear();
  EXPECT_EQ(MakeWindow("LogWnd", top, WS_CHILD, 5), 0);
  ASSERT_EQ(gLog.size(), 4u);
  // CreateWindow returned 0, so the log is the one place to learn the handle the window had for a
  // while.
  const HWND refused = gLog[0].wnd;
  const std::vector<Logged> expected{
      {refused, WM_NCCREATE, 0, 0},
      {refused, WM_CREATE, 0, 0},
      {refused, WM_DESTROY, 0, 0},
      {refused, WM_NCDESTROY, 0, 0},
  };
  EXPECT_EQ(gLog, expected) << "no WM_PARENTNOTIFY for a child that never was";
  EXPECT_FALSE(IsWindow(refused));
}

TEST_F(WindowTest, CreationNeedsAClassAndAChildItsParent) {
  EXPECT_EQ(MakeWindow("NoSuchClass"), 0);
  EXPECT_EQ(MakeWindow("LogWnd", 0, WS_CHILD), 0);
  // 0x7FF0 serves as a handle that names no window.
  EXPECT_EQ(MakeWindow("LogWnd", 0x7FF0, WS_CHILD), 0);
  // The request fails before any window procedure is called, not by a refusal halfway.
  EXPECT_TRUE(gLog.empty());
}

TEST_F(WindowTest, LinksIdsAndTask) {
  HWND owner = MakeWindow("LogWnd");
  HWND child = MakeWindow("LogWnd", owner, WS_CHILD, 42);
  // The popup is given a child as its parent, but ownership climbs from that child to its
  // top-level window.
  HWND popup = MakeWindow("LogWnd", child, WS_POPUP);
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_EQ(GetParent(popup), owner) << "a top-level window is owned by a top-level window";
  EXPECT_EQ(GetParent(owner), 0);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_EQ(GetDlgCtrlID(popup), 0);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 42);
  EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), owner);
  EXPECT_EQ(GetWindowTask(child), task_.Handle());
  EXPECT_EQ(GetCurrentTask(), task_.Handle());

  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
}

TEST_F(WindowTest, TextGoesThroughTheWindowProcedure) {
  HWND wnd = CreateWindow("LogWnd", "Tempo", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  char buffer[16];
  EXPECT_EQ(GetWindowTextLength(wnd), 5);
  EXPECT_EQ(GetWindowText(wnd, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "Tempo");
  // The size counts the terminating zero, so 3 leaves room for two characters, and the result is
  // the number actually copied.
  EXPECT_EQ(GetWindowText(wnd, buffer, 3), 2);
  EXPECT_STREQ(buffer, "Te");
  EXPECT_TRUE(SetWindowText(wnd, "Meter 4/4"));
  EXPECT_EQ(GetWindowText(wnd, buffer, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "Meter 4/4");
  // An unknown window still empties the buffer, so the caller doesn't read the text of the call
  // before.
  EXPECT_EQ(GetWindowText(0x7FF0, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// Answers 1 to WM_NCCREATE, which lets creation go on, and 0 to the rest, including WM_CREATE.
// Nothing is passed to DefWindowProc.
LRESULT SILENTPROC(HWND, UINT message, WPARAM, LPARAM) { return message == WM_NCCREATE; }

TEST_F(WindowTest, TextNeedsDefWindowProcOnNcCreate) {
  ScopedClass silent("Silent", SILENTPROC);
  HWND wnd = CreateWindow("Silent", "Title", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(wnd, 0);
  EXPECT_EQ(GetWindowTextLength(wnd), 0);
  DestroyWindow(wnd);
}

TEST_F(WindowTest, CloseDestroysByDefault) {
  HWND wnd = MakeWindow("LogWnd");
  // The logging procedure has no case for WM_CLOSE, so it is DefWindowProc that destroys the
  // window.
  EXPECT_EQ(SendMessage(wnd, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 0) << "a dead window answers 0";
}

TEST_F(WindowTest, WindowExtraBytesAndFields) {
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST, "LogWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, 0, 0, 0,
                            nullptr);
  ASSERT_NE(wnd, 0);
  EXPECT_EQ(GetWindowWord(wnd, 0), 0) << "extra bytes start zeroed";
  // A word at 6 takes bytes 6 and 7, the last of the eight. At 7 it would need a ninth byte, so
  // that call changes nothing and returns 0.
  EXPECT_EQ(SetWindowWord(wnd, 6, 0xBEEF), 0);
  EXPECT_EQ(GetWindowWord(wnd, 6), 0xBEEF);
  EXPECT_EQ(SetWindowWord(wnd, 7, 1), 0) << "past the last byte";
  // Stored as the 32 bits 0xFFFFFFFE, so the word at offset 2 is the high half, 0xFFFF. Reading
  // the long must extend the sign, because LPARAM is wide enough to hold a pointer.
  EXPECT_EQ(SetWindowLong(wnd, 0, -2), 0);
  EXPECT_EQ(GetWindowLong(wnd, 0), -2) << "sign-extended";
  EXPECT_EQ(GetWindowWord(wnd, 2), 0xFFFF);
  // A long at 5 would reach past byte 7, although its first bytes exist.
  EXPECT_EQ(GetWindowLong(wnd, 5), 0);
  EXPECT_EQ(GetWindowLong(wnd, -1), 0);

  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetWindowLong(wnd, GWL_EXSTYLE), LPARAM{WS_EX_TOPMOST});
  // Setters return the value they replace, here the instance 0 given to CreateWindow.
  EXPECT_EQ(SetWindowWord(wnd, GWW_HINSTANCE, 33), 0);
  EXPECT_EQ(GetWindowWord(wnd, GWW_HINSTANCE), 33);
  SetWindowLong(wnd, GWL_STYLE, WS_POPUP);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE)), WS_POPUP);
}

// Must hold the replaced procedure before SUBCLASSPROC gets a message other than WM_USER, because
// all of those are forwarded through it.
WNDPROC gSuperProc = nullptr;
LRESULT SUBCLASSPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return 77;
  return CallWindowProc(gSuperProc, wnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingReplacesTheProcedure) {
  HWND wnd = CreateWindow("LogWnd", "x", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  // SetWindowLong hands back the previous procedure, the link that keeps the chain going. A
  // procedure's address goes through LPARAM whole here, unlike the 32-bit values kept in the extra
  // bytes.
  gSuperProc = reinterpret_cast<WNDPROC>(
      SetWindowLong(wnd, GWL_WNDPROC, reinterpret_cast<LPARAM>(SUBCLASSPROC)));
  EXPECT_EQ(gSuperProc, CALLBACK_LOGGING);
  EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 77);
  EXPECT_EQ(GetWindowTextLength(wnd), 1) << "the rest reaches the old procedure";
}

// ---- Classes ----

LRESULT PLAINPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(wnd, message, wParam, lParam);
}

// The numbers 40, 41, 50, 51 and 60 are plain instance values standing for different modules; no
// such module has to be loaded.
TEST(WindowClassTest, RegisteringFollowsNameInstanceAndScope) {
  platform::ScopedTask task;
  ScopedClass local("Fader", PLAINPROC, 0, 0, 0, 40);
  ASSERT_NE(local.Atom(), 0);
  // String atoms start at 0xC000; smaller values are integer atoms.
  EXPECT_GE(local.Atom(), 0xC000);
  EXPECT_EQ(ScopedClass("FADER", PLAINPROC, 0, 0, 0, 40).Atom(), 0) << "same name, same module";
  ScopedClass other("fader", PLAINPROC, 0, 0, 0, 41);
  EXPECT_NE(other.Atom(), 0) << "another module has a class of its own";
  EXPECT_EQ(other.Atom(), local.Atom()) << "one atom per name";

  ScopedClass global("Knob", PLAINPROC, 0, 0, CS_GLOBALCLASS, 50);
  EXPECT_NE(global.Atom(), 0);
  // A global name is taken for all modules, so a different instance does not help as it did for
  // the local class.
  EXPECT_EQ(ScopedClass("KNOB", PLAINPROC, 0, 0, CS_GLOBALCLASS, 51).Atom(), 0);
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(60, "knob", &wc)) << "a global class serves every module";
  EXPECT_EQ(wc.hInstance, 50);
  EXPECT_EQ(wc.style, CS_GLOBALCLASS);
  // Instance 60 has no class of this name and local classes are not shared, so the lookup fails,
  // as does CreateWindow below.
  EXPECT_FALSE(GetClassInfo(60, "Fader", &wc));
  EXPECT_TRUE(GetClassInfo(41, "FaDeR", &wc));
  EXPECT_EQ(wc.hInstance, 41);

  EXPECT_EQ(CreateWindow("Fader", "", 0, 0, 0, 1, 1, 0, 0, 60, nullptr), 0);
  HWND knob = CreateWindow("knob", "", 0, 0, 0, 1, 1, 0, 0, 60, nullptr);
  EXPECT_NE(knob, 0);
  char name[8];
  // The name comes back as it was registered, not as CreateWindow spelled it.
  EXPECT_EQ(GetClassName(knob, name, sizeof name), 4);
  EXPECT_STREQ(name, "Knob");
  EXPECT_FALSE(UnregisterClass("Knob", 50)) << "a window of the class is left";
  DestroyWindow(knob);
  EXPECT_FALSE(UnregisterClass("Knob", 51)) << "only its module unregisters it";
  // All the conditions hold now: the right instance and no window left. The later call in the
  // destructor of `global` finds nothing and just returns FALSE.
  EXPECT_TRUE(UnregisterClass("Knob", 50));
  EXPECT_FALSE(GetClassInfo(50, "Knob", &wc));
}

// The same structure is corrected step by step, so each call fails for one reason: no procedure,
// then an empty name, then a negative size, and last no structure at all.
TEST(WindowClassTest, RefusesIncompleteClasses) {
  platform::ScopedTask task;
  WNDCLASS wc{};
  wc.lpszClassName = "NoProc";
  EXPECT_EQ(RegisterClass(&wc), 0);
  wc.lpfnWndProc = PLAINPROC;
  wc.lpszClassName = "";
  EXPECT_EQ(RegisterClass(&wc), 0);
  wc.lpszClassName = "Negative";
  wc.cbWndExtra = -2;
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(nullptr), 0);
}

TEST(WindowClassTest, ClassExtraBytesAndFields) {
  platform::ScopedTask task;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = PLAINPROC;
  // With six bytes, words fit at offsets 0 to 4 and longs at 0 to 2.
  wc.cbClsExtra = 6;
  wc.hIcon = 0x11;
  wc.hCursor = 0x12;
  wc.hbrBackground = 0x13;
  // A menu given by number: the small integer sits in the pointer itself and must not be read as
  // text.
  wc.lpszMenuName = reinterpret_cast<LPCSTR>(std::uintptr_t{300});
  wc.lpszClassName = "Meter";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND a = MakeWindow("Meter");
  HWND b = MakeWindow("Meter");

  EXPECT_EQ(GetClassWord(a, 0), 0);
  EXPECT_EQ(SetClassWord(a, 4, 0x1234), 0);
  EXPECT_EQ(GetClassWord(b, 4), 0x1234) << "class bytes are shared by its windows";
  // Would need byte 6, one past the end, so nothing is written.
  EXPECT_EQ(SetClassWord(a, 5, 1), 0);
  EXPECT_EQ(SetClassLong(a, 0, 0x80000001), 0);
  // 0x80000001 read as a signed 32-bit number is -0x7FFFFFFF.
  EXPECT_EQ(GetClassLong(b, 0), LPARAM{-0x7FFFFFFF});
  // Bytes 4 and 5 already hold 0x1234, so the 0 shows that the offset was refused, not that the
  // bytes were empty.
  EXPECT_EQ(GetClassLong(b, 3), 0);

  EXPECT_EQ(GetClassWord(a, GCW_STYLE), CS_HREDRAW | CS_DBLCLKS);
  EXPECT_EQ(GetClassWord(a, GCW_HICON), 0x11);
  EXPECT_EQ(GetClassWord(a, GCW_HCURSOR), 0x12);
  EXPECT_EQ(SetClassWord(a, GCW_HBRBACKGROUND, 0x20), 0x13);
  EXPECT_EQ(GetClassWord(b, GCW_HBRBACKGROUND), 0x20);
  EXPECT_EQ(GetClassLong(a, GCL_WNDPROC), reinterpret_cast<LPARAM>(PLAINPROC));

  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(0, "meter", &info));
  // Comparing pointers is right here, since a numbered menu is passed through unchanged; a menu
  // name would come back as the class's own copy.
  EXPECT_EQ(info.lpszMenuName, wc.lpszMenuName);
  EXPECT_EQ(info.cbClsExtra, 6);
  DestroyWindow(a);
  DestroyWindow(b);
  // Possible only after both windows are gone.
  EXPECT_TRUE(UnregisterClass("METER", 0));
}

}  // namespace

namespace {

// Properties are kept per window and keyed by atom, so a name and an integer atom can stand side
// by side on one window.
TEST_F(WindowTest, PropertiesByNameAndIntegerAtomGoWithTheWindow) {
  const HWND first = MakeWindow("LogWnd");
  const HWND second = MakeWindow("LogWnd");
  EXPECT_TRUE(SetProp(first, MAKEINTATOM(1), 0x1234));
  EXPECT_TRUE(SetProp(first, "lpfnIdFnHi", 0xBEEF));
  EXPECT_TRUE(SetProp(second, "LPFNIDFNHI", 7));
  EXPECT_EQ(GetProp(first, MAKEINTATOM(1)), 0x1234);
  EXPECT_EQ(GetProp(first, "LPFNidfnHI"), 0xBEEF);  // names compare without regard to case
  EXPECT_EQ(GetProp(second, "lpfnIdFnHi"), 7);       // each window has its own
  EXPECT_EQ(GetProp(second, MAKEINTATOM(1)), 0);
  // Removing returns the stored value once; a second removal finds nothing and gives 0.
  EXPECT_EQ(RemoveProp(first, "lpfnIdFnHi"), 0xBEEF);
  EXPECT_EQ(GetProp(first, "lpfnIdFnHi"), 0);
  EXPECT_EQ(RemoveProp(first, "lpfnIdFnHi"), 0);
  DestroyWindow(first);
  // The handle is dead by now, so setting is refused and the earlier integer property can't be
  // read any more.
  EXPECT_FALSE(SetProp(first, "Prop", 1));
  EXPECT_EQ(GetProp(first, MAKEINTATOM(1)), 0);
  DestroyWindow(second);
}

}  // namespace
