/*
 * Drives a modal dialog from a 5 ms timer: RunScript stores the steps and starts the timer, fnOpen
 * blocks in the dialog's own message loop, and the ticks that loop dispatches run the steps. The
 * script is a single file-wide state, so runs can't be nested. ScriptDialog takes an active window
 * other than hFrameWnd for the dialog, which is why DialogFrame has to be open first.
 */
#include "dialog_script.h"

#include <program.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

struct SCRIPT {
  std::vector<Step> stSteps;
  size_t nNext = 0;
  UINT wTimer = 0;
} stScript;

void StopScript() {
  // The id is cleared as it is read, so a second call does nothing.
  if (stScript.wTimer) KillTimer(0, std::exchange(stScript.wTimer, 0));
}

void RunStep(HWND, UINT, UINT, DWORD) {
  // nNext moves only after the step returns: a step that ran a message loop of its own would be
  // entered again by the timer.
  if (stScript.nNext < stScript.stSteps.size() && stScript.stSteps[stScript.nNext]()) ++stScript.nNext;
  if (stScript.nNext == stScript.stSteps.size()) StopScript();
}

}  // namespace

HWND ScriptDialog() {
  const HWND hActive = GetActiveWindow();
  return hActive != hFrameWnd ? hActive : 0;
}

Step Do(std::function<void(HWND)> fnStep) {
  return [fnStep] {
    if (!ScriptDialog()) return false;
    fnStep(ScriptDialog());
    return true;
  };
}

Step Press(int nId) {
  return Do([nId](HWND h) { PostMessage(h, WM_COMMAND, static_cast<WPARAM>(nId), MAKELPARAM(GetDlgItem(h, nId), 0)); });
}

void Command(HWND hDlg, int nId, WORD wNotify) {
  SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nId), MAKELPARAM(GetDlgItem(hDlg, nId), wNotify));
}

int RunScript(std::vector<Step> stSteps, const std::function<int()>& fnOpen) {
  StopScript();
  stScript = SCRIPT{std::move(stSteps), 0, 0};
  stScript.wTimer = SetTimer(0, 0, 5, RunStep);
  const int nResult = fnOpen();
  // A dialog that closes after two of three steps shows here as 2 against 3.
  EXPECT_EQ(stScript.nNext, stScript.stSteps.size()) << "steps left over";
  StopScript();
  return nResult;
}

bool DialogFrame::Open() {
  hControls_ = LoadLibrary("OVCTRL.dll");
  // In Win16 a library handle below 32 is an error code.
  if (hControls_ < 32) return false;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "DialogTestFrame";
  RegisterClass(&wc);
  hFrameWnd = CreateWindow("DialogTestFrame", "Tivrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
  return hFrameWnd != 0;
}

void DialogFrame::Close() {
  // The window goes before its class, which can't be unregistered while in use.
  if (hFrameWnd) DestroyWindow(hFrameWnd);
  hFrameWnd = 0;
  UnregisterClass("DialogTestFrame", 0);
  if (hControls_ >= 32) FreeLibrary(hControls_);
  hControls_ = 0;
}
