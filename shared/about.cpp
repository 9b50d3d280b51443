// The About box: the program's name and version, OK and Help.
#include "dialogs.h"

#include "program.h"

#include <win16/dialog.h>
#include <win16/kernel.h>

namespace {

constexpr int IDC_PROGRAMNAME = 200;
constexpr int IDC_VERSION = 210;

void InitAbout(HWND hDlg) {
  // One buffer serves both texts, since the window has taken the caption before the version
  // overwrites it.
  char szText[80];
  wsprintf(szText, "About %s", stProgramInfo.szTitle);
  SetWindowText(hDlg, szText);
  SetDlgItemText(hDlg, IDC_PROGRAMNAME, stProgramInfo.szTitle);
  // The minor number has two digits: 3, 5 and 'b' give "3.05b".
  wsprintf(szText, "%d.%02d%c", stProgramInfo.cMajor, stProgramInfo.cMinor, stProgramInfo.cLetter);
  SetDlgItemText(hDlg, IDC_VERSION, szText);
}

}  // namespace

BOOL ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  // Help goes first, because the switch below would turn its command away as neither OK nor
  // Cancel.
  if (DialogHelp(hDlg, message, wParam, "about")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: InitAbout(hDlg); return TRUE;
    case WM_COMMAND:
      if (wParam != IDOK && wParam != IDCANCEL) return FALSE;
      EndDialog(hDlg, wParam == IDOK ? 1 : 0);
      return TRUE;
    default: return FALSE;
  }
}
