/*
 * Lets the user cancel a print job: ABORTPROC pumps waiting messages to the dialog, any command
 * there sets bPrintAbort, and the flag stops both the pumping and the job.
 */
#include "abortdlg.h"

#include <win16/dialog.h>
#include <win16/user.h>

std::int16_t bPrintAbort = 0;
HWND hAbortDlg = 0;

BOOL ABORTDLG(HWND hDlg, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(hDlg, IDCANCEL));
      SetDlgItemText(hDlg, IDC_ABORTTEXT, "PRINTING");
      return TRUE;
    case WM_COMMAND:
      bPrintAbort = TRUE;
      return TRUE;
    default: return FALSE;
  }
}

BOOL ABORTPROC(HDC, int) {
  if (!hAbortDlg) return TRUE;
  MSG msg;
  while (!bPrintAbort && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // A message the dialog has handled must not be dispatched again.
    if (IsDialogMessage(hAbortDlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return !bPrintAbort;
}
