// The help convention of the dialogs and the hook that turns F1 in a dialog into the
// program's registered help message.
#include "dialogs.h"

#include "program.h"

#include <win16/dialog.h>
#include <win16/keys.h>
#include <win16/user.h>

UINT wHelpMessage;

namespace {

HHOOK hHelpHook;

BOOL IsHelpKey(int nCode, const MSG* lpMsg) {
  return nCode == MSGF_DIALOGBOX && lpMsg && lpMsg->message == WM_KEYDOWN && lpMsg->wParam == VK_F1;
}

// The dialog box, or any window that is no child.
HWND TopLevelAbove(HWND hWnd) {
  while (hWnd && (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = GetParent(hWnd);
  return hWnd;
}

}  // namespace

BOOL DialogHelp(HWND hDlg, UINT message, WPARAM wParam, LPCSTR szKeyword) {
  if (wHelpMessage && message == wHelpMessage) {
    SendMessage(hDlg, WM_COMMAND, IDHELP, 0);
    return TRUE;
  }
  if (message != WM_COMMAND || wParam != IDHELP) return FALSE;
  WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>(szKeyword));
  return TRUE;
}

UINT InstallHelpHook(LPCSTR szMessageName) {
  wHelpMessage = RegisterWindowMessage(szMessageName);
  if (wHelpMessage) hHelpHook = SetWindowsHookEx(WH_MSGFILTER, HELPMESSAGEFILTERHOOK, hInst, GetCurrentTask());
  return wHelpMessage;
}

void RemoveHelpHook() {
  if (hHelpHook) UnhookWindowsHookEx(hHelpHook);
  hHelpHook = 0;
  wHelpMessage = 0;
}

extern "C" LRESULT HELPMESSAGEFILTERHOOK(int nCode, WPARAM wParam, LPARAM lParam) {
  const MSG* lpMsg = reinterpret_cast<const MSG*>(lParam);
  if (nCode < 0 || !IsHelpKey(nCode, lpMsg)) return CallNextHookEx(hHelpHook, nCode, wParam, lParam);
  PostMessage(TopLevelAbove(lpMsg->hwnd), wHelpMessage, static_cast<WPARAM>(nCode), 0);
  return 1;
}
