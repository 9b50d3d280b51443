/*
 * Runs a modal dialog under a script of steps and offers the helpers that tests build those steps
 * from. RunDialog stores the steps and starts a timer, and the dialog's own message loop then
 * delivers the ticks that run them one by one. The script and the dialog handle are shared
 * globals, so only one scripted dialog can run at a time.
 */
#include "options_fixture.h"

#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>

namespace options_test {

namespace {

struct SCRIPT {
  std::vector<Step> steps;
  std::size_t nNext = 0;
  UINT wTimer = 0;
};

SCRIPT& TheScript() {
  static SCRIPT stScript;
  return stScript;
}

void StopScript() {
  SCRIPT& s = TheScript();
  if (s.wTimer) KillTimer(0, s.wTimer);
  s.wTimer = 0;
}

void RunStep(HWND, UINT, UINT, DWORD) {
  SCRIPT& s = TheScript();
  // A step that returns false stays next and is tried again on the following tick; this is how
  // steps wait for a window.
  if (s.nNext < s.steps.size() && s.steps[s.nNext]()) ++s.nNext;
  if (s.nNext == s.steps.size()) StopScript();
}

HWND hDialog;
DLGPROC lpfnDialog;

BOOL NotingProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Noted before the real procedure runs, so Dialog() is already valid while that handles
  // WM_INITDIALOG.
  if (message == WM_INITDIALOG) hDialog = hDlg;
  return lpfnDialog(hDlg, message, wParam, lParam);
}

}  // namespace

int RunDialog(LPCSTR szTemplate, DLGPROC lpfnProc, std::vector<Step> steps) {
  hDialog = 0;
  lpfnDialog = lpfnProc;
  StopScript();
  TheScript() = SCRIPT{std::move(steps), 0, 0};
  TheScript().wTimer = SetTimer(0, 0, 5, RunStep);
  const int nResult = DialogBox(hInst, szTemplate, hFrameWnd, NotingProc);
  // A dialog that closes early leaves steps unrun, which fails the test here.
  EXPECT_EQ(TheScript().nNext, TheScript().steps.size()) << szTemplate << ": steps left";
  StopScript();
  return nResult;
}

HWND Dialog() { return hDialog; }

HWND DialogNamed(LPCSTR szCaption) { return FindWindow(nullptr, szCaption); }

std::string Text(HWND hDlg, int nId) {
  const HWND hItem = GetDlgItem(hDlg, nId);
  // One character more for the NUL that GetWindowText writes; the resize below drops it again.
  std::string sText(static_cast<std::size_t>(GetWindowTextLength(hItem)) + 1, '\0');
  sText.resize(static_cast<std::size_t>(GetWindowText(hItem, sText.data(), static_cast<int>(sText.size()))));
  return sText;
}

BOOL IsChecked(HWND hDlg, int nId) { return IsDlgButtonChecked(hDlg, nId) != 0; }

Step Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

Step Type(int nId, const char* szText) {
  return Do([nId, szText] { SetDlgItemText(hDialog, nId, szText); });
}

Step Press(int nId) {
  // Posted, because a button that opens another modal dialog would otherwise hold this step
  // unfinished, and the next tick would run it again.
  return Do([nId] { PostMessage(hDialog, WM_COMMAND, static_cast<WPARAM>(nId), MAKELONG(GetDlgItem(hDialog, nId), 0)); });
}

bool SavePicture(HWND hWnd, const std::string& sName) {
  const char* lpRoot = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = std::filesystem::path(lpRoot ? lpRoot : ".") / "options";
  std::error_code stError;
  std::filesystem::create_directories(stDir, stError);
  UpdateWindow(hWnd);
  return platform::screen::SaveWindowPng(hWnd, (stDir / sName).string());
}

void OptionsTest::TearDown() {
  StopScript();
  ToolBarTest::TearDown();
}

}  // namespace options_test
