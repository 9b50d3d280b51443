// Modal loops: a message box over a modal dialog over a modeless one, what they disable and give
// back, message boxes' buttons and keys, the message-filter hook on F1, and another task's
// window answering while a modal loop runs.
#include "dialog_test_support.h"

#include <win16/gdi.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace dialog_test;
using platform::resource::DialogTemplate;
namespace screen = platform::screen;

// Steps run one per tick of a task timer, inside whatever modal loop is running; a step that
// answers false is tried again on the next tick.
struct Script {
  std::vector<std::function<bool()>> steps;
  std::size_t next = 0;
  // Timer id, 0 while no script is running.
  UINT timer = 0;
};

Script& TheScript() {
  static Script script;
  return script;
}

// Timer callback. A step that answers true moves the script on by one, and the tick that finishes
// the last step also stops the timer. A step must not call StartScript, which would destroy the
// vector holding the function being run.
void RunStep(HWND, UINT, UINT, DWORD) {
  Script& script = TheScript();
  if (script.next < script.steps.size() && script.steps[script.next]()) ++script.next;
  if (script.next == script.steps.size() && script.timer) {
    KillTimer(0, script.timer);
    script.timer = 0;
  }
}

void StartScript(std::vector<std::function<bool()>> steps) {
  Script& script = TheScript();
  // The old timer has to stop before the assignment below overwrites its id; otherwise it would
  // keep ticking and drive the new script as well.
  if (script.timer) KillTimer(0, script.timer);
  script = Script{std::move(steps), 0, 0};
  script.timer = SetTimer(0, 0, 5, RunStep);
}

// Answers 0 while no box is open, which lets a script's first step wait for one.
HWND NewestBox() {
  const std::vector<HWND> boxes = platform::dialog::OpenMessageBoxes();
  return boxes.empty() ? 0 : boxes.back();
}

POINT CentreOf(HWND wnd) {
  RECT client;
  GetClientRect(wnd, &client);
  return POINT{client.right / 2, client.bottom / 2};
}

DialogTemplate ModalTemplate(const char* caption) {
  return Template(caption, 160, 60,
                  {Item("STATIC", "&Value:", 100, SS_LEFT, 4, 6, 30, 10),
                   Item("BUTTON", "&Check", 101, BS_AUTOCHECKBOX | WS_TABSTOP, 40, 6, 60, 12),
                   Item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 30, 40, 40, 14),
                   Item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 90, 40, 40, 14)});
}

class ModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
    wc.lpszClassName = "Frame";
    RegisterClass(&wc);
    frame_ = CreateWindow("Frame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, 0, 0, 0, nullptr);
    Pump();
  }
  void TearDown() override {
    // The window goes before its class, and both before task_, which lives until the fixture is
    // destroyed.
    DestroyWindow(frame_);
    UnregisterClass("Frame", 0);
  }

  platform::ScopedTask task_;
  HWND frame_ = 0;
};

// What the nested loops saw, in order.
struct Nesting {
  HWND modeless = 0;
  HWND modal = 0;
  bool modelessDisabledUnderModal = false;
  bool modalDisabledUnderBox = false;
  // True when the modeless dialog is still disabled after the box closes, as the modal dialog
  // above it is still open.
  bool modelessEnabledAgainAfterBox = false;
  int boxAnswer = 0;
};
Nesting gNesting;

BOOL NestedModalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      gNesting.modal = dialog;
      // Posted, not sent, so that the box opens from the modal loop after WM_INITDIALOG has
      // returned.
      PostMessage(dialog, WM_USER + 1, 0, 0);
      return TRUE;
    case WM_USER + 1:
      gNesting.modelessDisabledUnderModal = !IsWindowEnabled(gNesting.modeless);
      // The script is armed before MessageBox, which does not return until the box is closed; the
      // timer ticks inside the box's own loop. The first step waits for the box, the second
      // inspects it and clicks No.
      StartScript({[] { return NewestBox() != 0; },
                   [] {
                     const HWND box = NewestBox();
                     gNesting.modalDisabledUnderBox = !IsWindowEnabled(gNesting.modal);
                     screen::SaveWindowPng(box, OutputPath("nested_message_box.png"));
                     return screen::Click(GetDlgItem(box, IDNO), CentreOf(GetDlgItem(box, IDNO)), VK_LBUTTON);
                   }});
      gNesting.boxAnswer = MessageBox(dialog, "Keep the changes?", "Nested", MB_YESNO | MB_ICONQUESTION);
      gNesting.modelessEnabledAgainAfterBox = !IsWindowEnabled(gNesting.modeless);
      // 42 cannot come from the WM_COMMAND branch, which gives 1 or 0, so the test can tell that
      // the dialog ended here.
      EndDialog(dialog, 42);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam == IDOK ? 1 : 0);
      return TRUE;
    default: return FALSE;
  }
}

TEST_F(ModalTest, AMessageBoxOverAModalDialogOverAModelessOneGivesEveryWindowBack) {
  gNesting = Nesting{};
  const DialogTemplate modeless = ModalTemplate("Modeless");
  gNesting.modeless = platform::dialog::CreateDialogFromTemplate(0, modeless, frame_, RecordingDialogProc, 0);
  ASSERT_NE(gNesting.modeless, 0);
  Pump(gNesting.modeless);
  // The modeless dialog is the owner here, so it is the window this modal loop disables and
  // enables again.
  const int result = platform::dialog::DialogBoxFromTemplate(0, ModalTemplate("Modal"), gNesting.modeless,
                                                             NestedModalProc, 0);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(gNesting.boxAnswer, IDNO);
  EXPECT_TRUE(gNesting.modelessDisabledUnderModal);
  EXPECT_TRUE(gNesting.modalDisabledUnderBox);
  EXPECT_TRUE(gNesting.modelessEnabledAgainAfterBox);  // the box gave back only its own owner
  EXPECT_TRUE(IsWindowEnabled(gNesting.modeless));
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_FALSE(IsWindow(gNesting.modal));
  EXPECT_EQ(GetActiveWindow(), gNesting.modeless);
  EXPECT_TRUE(platform::dialog::OpenMessageBoxes().empty());
  EXPECT_EQ(platform::dialog::MessageBoxType(gNesting.modal), 0u);  // a dialog, not a box
  DestroyWindow(gNesting.modeless);
}

// Keys pressed into a message box once it is open.
UINT gTypeSeen = 0;  // what the test interface said of the open box
// Arms the script, then blocks in MessageBox. One tick finds the box and the next presses the
// keys, all in one step that answers true so that none is pressed twice. The answer is the id of
// the button chosen.
int AnswerWithKeys(HWND owner, UINT type, std::vector<UINT> keys, const char* caption = "Box") {
  StartScript({[] { return NewestBox() != 0; },
               [keys] {
                 gTypeSeen = platform::dialog::MessageBoxType(NewestBox());
                 for (UINT key : keys) screen::PressKey(key);
                 return true;
               }});
  return MessageBox(owner, "Text of the box", caption, type);
}

TEST_F(ModalTest, MessageBoxButtonsDefaultsAndKeys) {
  struct Case {
    UINT type;
    std::vector<UINT> keys;
    int answer;
  };
  // Letters press the button whose mnemonic they are, and a lone OK also answers Escape. In the
  // last row the focus starts on the third button, Tab wraps to Abort and Enter presses it.
  const Case cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK | MB_ICONHAND, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_ESCAPE, 'N'}, IDNO},  // no Cancel: Escape does nothing
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {VK_ESCAPE}, IDCANCEL},
      {MB_RETRYCANCEL, {'R'}, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_ICONASTERISK, {'I'}, IDIGNORE},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {VK_TAB, VK_RETURN}, IDABORT},  // Tab wraps to the first
  };
  for (const Case& c : cases) {
    // The counter runs on across boxes, so each round compares with its own start: one beep per
    // box.
    const int beeps = platform::dialog::BeepCount();
    EXPECT_EQ(AnswerWithKeys(frame_, c.type, c.keys), c.answer) << "type " << c.type;
    EXPECT_EQ(gTypeSeen, c.type);
    EXPECT_EQ(platform::dialog::BeepCount(), beeps + 1);
    EXPECT_TRUE(IsWindowEnabled(frame_));
  }
}

TEST_F(ModalTest, AMessageBoxFitsItsTextAndIsCalledErrorWithoutACaption) {
  const std::string text = "A rather long line of text that a message box must show whole, without cutting it.\n"
                           "And a second line.";
  HWND seen = 0;
  RECT label{}, box{};
  char caption[32] = {};
  // The step writes to these locals by reference, which holds because MessageBox keeps this
  // function's frame alive until the box is closed.
  StartScript({[] { return NewestBox() != 0; },
               [&] {
                 seen = NewestBox();
                 GetWindowText(seen, caption, sizeof caption);
                 GetClientRect(seen, &box);
                 GetWindowRect(GetDlgItem(seen, 0xFFFF), &label);
                 screen::SaveWindowPng(seen, OutputPath("message_box_stop.png"));
                 return screen::PressKey(VK_RETURN);
               }});
  EXPECT_EQ(MessageBox(frame_, text.c_str(), nullptr, MB_OK | MB_ICONHAND), IDOK);
  EXPECT_STREQ(caption, "Error");
  HDC hdc = GetDC(0);
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  // DT_CALCRECT draws nothing and writes the text's size into this rectangle. As it starts at 0,
  // 0, right and bottom are then the width and height the label must reach.
  RECT needed{0, 0, 10000, 0};
  DrawText(hdc, text.c_str(), -1, &needed, DT_CALCRECT | DT_NOPREFIX);
  ReleaseDC(0, hdc);
  EXPECT_GE(label.right - label.left, needed.right);
  EXPECT_GE(label.bottom - label.top, needed.bottom);
  EXPECT_GT(box.right, label.right - label.left + 32);  // room for the icon beside the text

  // A short text under a long caption: the box is as wide as its caption.
  const std::string longCaption = "A caption far longer than the text of the box it names";
  StartScript({[] { return NewestBox() != 0; },
               [&] {
                 GetClientRect(NewestBox(), &box);
                 return screen::PressKey(VK_RETURN);
               }});
  EXPECT_EQ(MessageBox(frame_, "Short.", longCaption.c_str(), MB_OK), IDOK);
  hdc = GetDC(0);
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  const int captionWidth = LOWORD(GetTextExtent(hdc, longCaption.c_str(), static_cast<int>(longCaption.size())));
  ReleaseDC(0, hdc);
  EXPECT_GT(box.right, captionWidth);
}

// ---- The help hook: F1 in a dialog posts the registered help message to the dialog ----------
UINT gHelpMessage = 0;
HHOOK gHelpHook = 0;
// The counters run on over both dialogs of the test, so a later check sees the sum.
int gOlderHookCalls = 0;
int gOlderHookSawF1 = 0;
HHOOK gOlderHook = 0;

LRESULT OlderHook(int code, WPARAM wParam, LPARAM lParam) {
  ++gOlderHookCalls;
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) ++gOlderHookSawF1;
  return CallNextHookEx(gOlderHook, code, wParam, lParam);
}

// Passes on everything but an F1 key-down from a dialog's loop. The hook rules require a negative
// code to be passed on, so it is tested first.
LRESULT HelpHook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code < 0 || !msg || code != MSGF_DIALOGBOX || msg->message != WM_KEYDOWN || msg->wParam != VK_F1)
    return CallNextHookEx(gHelpHook, code, wParam, lParam);
  // The key belongs to the focused control; the climb through WS_CHILD windows ends at the dialog
  // itself, which is not a child.
  HWND wnd = msg->hwnd;
  while (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD) wnd = GetParent(wnd);
  PostMessage(wnd, gHelpMessage, static_cast<WPARAM>(code), 0);
  // Nonzero tells the loop that the message is used up, and without CallNextHookEx the older hook
  // does not see it.
  return 1;
}

BOOL HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  // The second condition keeps message 0 from matching while gHelpMessage is still 0.
  if (message == gHelpMessage && gHelpMessage) {
    SendMessage(dialog, WM_COMMAND, 998, 0);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    if (wParam == 998) EndDialog(dialog, 998);
    if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam == IDOK ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

TEST_F(ModalTest, F1InADialogGoesThroughTheMessageFilterHook) {
  gHelpMessage = RegisterWindowMessage("TestHelpHookMsg");
  ASSERT_NE(gHelpMessage, 0);
  gOlderHook = SetWindowsHookEx(WH_MSGFILTER, OlderHook, 0, GetCurrentTask());
  // Installed last, so it is called first; with the order reversed OlderHook would see F1 before
  // it.
  gHelpHook = SetWindowsHookEx(WH_MSGFILTER, HelpHook, 0, GetCurrentTask());
  ASSERT_NE(gHelpHook, 0);
  StartScript({[] { return screen::PressKey(VK_F1); }});
  EXPECT_EQ(platform::dialog::DialogBoxFromTemplate(0, ModalTemplate("Help"), frame_, HelpDialogProc, 0), 998);
  EXPECT_GT(gOlderHookCalls, 0);      // the other messages were passed on down the chain
  EXPECT_EQ(gOlderHookSawF1, 0);      // F1 was used up by the newer hook
  EXPECT_TRUE(UnhookWindowsHookEx(gHelpHook));
  EXPECT_FALSE(UnhookWindowsHookEx(gHelpHook));
  // Without the help hook F1 reaches the older one and the dialog only when Escape ends it.
  StartScript({[] { return screen::PressKey(VK_F1); }, [] { return screen::PressKey(VK_ESCAPE); }});
  EXPECT_EQ(platform::dialog::DialogBoxFromTemplate(0, ModalTemplate("Help"), frame_, HelpDialogProc, 0), 0);
  EXPECT_EQ(gOlderHookSawF1, 1);
  UnhookWindowsHookEx(gOlderHook);
}

TEST_F(ModalTest, ADialogBoxThatCannotBeMadeAnswersMinusOne) {
  // The owner must not stay disabled when there is no dialog whose end would enable it again.
  EXPECT_EQ(DialogBox(0, "NoSuchTemplate", frame_, HelpDialogProc), -1);
  EXPECT_TRUE(IsWindowEnabled(frame_));
}

}  // namespace
