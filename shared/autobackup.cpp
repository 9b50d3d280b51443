// The auto-backup interval dialog: minutes 0..60 (0 off), stepped by its arrows and kept in
// the settings file under the program's title.
#include "dialogs.h"

#include "msgbox.h"
#include "program.h"

#include <win16/dialog.h>
#include <win16/kernel.h>

std::int16_t nBackupMinutes;

namespace {

constexpr int IDC_MINUTES = 102;
constexpr int IDC_UP = 112;
constexpr int IDC_DOWN = 122;
constexpr UINT MAX_MINUTES = 60;
// One past the limit is enough for AcceptBackup to refuse it and for the arrows to wrap.
constexpr UINT TOO_MANY = MAX_MINUTES + 1;
constexpr LPCSTR szIniFile = "LINKORA.INI";

BOOL IsDigits(LPCSTR szText) {
  for (; *szText == ' '; ++szText) {}
  // Empty or blank text fails here, so it counts as 0 and not as too many.
  if (*szText < '0' || *szText > '9') return FALSE;
  for (; *szText >= '0' && *szText <= '9'; ++szText) {}
  for (; *szText == ' '; ++szText) {}
  return *szText == '\0';
}

// Text that is not a number counts as 0; a number too long for 16 bits is too many.
UINT ReadMinutes(HWND hDlg) {
  // The flag stays FALSE both for text that is no number and for one out of range, so the text
  // itself decides: "abc" gives 0, "70000" gives 61.
  BOOL bTranslated = FALSE;
  const UINT nMinutes = GetDlgItemInt(hDlg, IDC_MINUTES, &bTranslated, FALSE);
  if (bTranslated) return nMinutes;
  char szText[32];
  GetDlgItemText(hDlg, IDC_MINUTES, szText, sizeof szText);
  return IsDigits(szText) ? TOO_MANY : 0;
}

// Typed values above the limit also step back into range: from 60 or 75 up leads to 0, and from 0
// or 75 down leads to 60.
void StepMinutes(HWND hDlg, BOOL bUp) {
  const UINT nMinutes = ReadMinutes(hDlg);
  UINT nNext;
  if (bUp)
    nNext = nMinutes >= MAX_MINUTES ? 0 : nMinutes + 1;
  else
    nNext = nMinutes == 0 || nMinutes > MAX_MINUTES ? MAX_MINUTES : nMinutes - 1;
  SetDlgItemInt(hDlg, IDC_MINUTES, nNext, FALSE);
}

void AcceptBackup(HWND hDlg) {
  const UINT nMinutes = ReadMinutes(hDlg);
  // A refused value leaves the dialog open and both the variable and the settings file as they
  // were.
  if (nMinutes > MAX_MINUTES) {
    ErrorBox(IDS_BADBACKUP);
    return;
  }
  nBackupMinutes = static_cast<std::int16_t>(nMinutes);
  // Eight bytes are ample, as the check above leaves at most two digits.
  char szValue[8];
  wsprintf(szValue, "%u", nMinutes);
  WritePrivateProfileString("Backup", stProgramInfo.szTitle, szValue, szIniFile);
  EndDialog(hDlg, 1);
}

BOOL BackupCommand(HWND hDlg, WPARAM wParam) {
  switch (wParam) {
    case IDC_UP: StepMinutes(hDlg, TRUE); return TRUE;
    case IDC_DOWN: StepMinutes(hDlg, FALSE); return TRUE;
    case IDOK: AcceptBackup(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

BOOL AUTOBACKUPPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "auto backup")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: SetDlgItemInt(hDlg, IDC_MINUTES, nBackupMinutes, FALSE); return TRUE;
    case WM_COMMAND: return BackupCommand(hDlg, wParam);
    default: return FALSE;
  }
}
