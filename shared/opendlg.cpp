// The open-file dialog: pick or type a file in a directory of the caller's, go through
// directories, and end with the file opened (or, in save mode, ready to be written).
#include "opendlg.h"

#include <win16/dialog.h>
#include <win16/user.h>

#include <cstring>
#include <optional>

namespace {

constexpr int IDC_FILENAME = 801;
constexpr int IDC_FILES = 804;
constexpr int IDC_DIRS = 805;
constexpr int IDC_CURDIR = 811;
constexpr int EDIT_LIMIT = 80;
// OK takes all the edit holds: taking only 63 characters of it opened or created another file.
constexpr int TYPED_SIZE = EDIT_LIMIT + 1;
constexpr UINT DIRS_TYPE = DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE;
constexpr UINT FILES_TYPE = DDL_READWRITE;
constexpr int NOTHING_OPENED = -1;

BOOL IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The part after the last directory separator or drive colon.
LPCSTR NamePart(LPCSTR szText) {
  LPCSTR szName = szText;
  for (LPCSTR p = szText; *p; ++p)
    if (IsSeparator(*p)) szName = p + 1;
  return szName;
}

void ShowInEdit(HWND hDlg, LPCSTR szText) {
  SetDlgItemText(hDlg, IDC_FILENAME, szText);
  SendDlgItemMessage(hDlg, IDC_FILENAME, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

// szSpec is a directory part and a pattern: the directory becomes the current one, the lists
// show it, and szSpec keeps the pattern. FALSE when the directory is none.
BOOL FillLists(HWND hDlg, LPSTR szSpec) {
  return DlgDirList(hDlg, szSpec, IDC_DIRS, IDC_CURDIR, DIRS_TYPE) &&
         DlgDirList(hDlg, szSpec, IDC_FILES, 0, FILES_TYPE);
}

void InitOpenDlg(HWND hDlg) {
  SetWindowText(hDlg, szDlgCaption);
  SendDlgItemMessage(hDlg, IDC_FILENAME, EM_LIMITTEXT, EDIT_LIMIT, 0);
  char szSpec[FILEDIR_BUFFER + FILESPEC_SIZE + 1];
  const int nDir = lstrlen(szFileDir);
  const BOOL bJoined = nDir > 0 && !IsSeparator(szFileDir[nDir - 1]);
  wsprintf(szSpec, bJoined ? "%s\\%s" : "%s%s", szFileDir, szFileSpec);
  if (!FillLists(hDlg, szSpec)) {  // a directory that is gone: the current one
    lstrcpy(szSpec, szFileSpec);
    FillLists(hDlg, szSpec);
  }
  ShowInEdit(hDlg, bSaveMode ? szFileName : szFileSpec);
  SetFocus(GetDlgItem(hDlg, IDC_FILENAME));
}

// A pick that the name edit cannot hold whole is refused with a beep: a cut name would open or
// create another file.
void ShowPicked(HWND hDlg, int nList) {
  char szPicked[OFS_MAXPATHNAME + FILESPEC_SIZE];
  const BOOL bDirectory = DlgDirSelectEx(hDlg, szPicked, OFS_MAXPATHNAME, nList);
  if (bDirectory) lstrcpy(szPicked + lstrlen(szPicked), szFileSpec);
  if (lstrlen(szPicked) > EDIT_LIMIT) {
    MessageBeep(0);
    return;
  }
  ShowInEdit(hDlg, szPicked);
}

void ShowPattern(HWND hDlg, LPSTR szText) {
  if (!FillLists(hDlg, szText)) {
    MessageBeep(0);
    return;
  }
  ShowInEdit(hDlg, szText);
}

void ShowCantBox(HWND hDlg, LPCSTR szFormat) {
  char szMessage[OPENPATH_SIZE + 32];
  wsprintf(szMessage, szFormat, szOpenPath);
  const HWND hFocus = GetFocus();
  MessageBox(hFocus ? hFocus : hDlg, szMessage, nullptr, MB_OK | MB_ICONSTOP);
  SetActiveWindow(hDlg);
}

// A handle only for a file that reads: a directory opens on the host but does not.
HFILE OpenForReading() {
  const HFILE hFile = _lopen(szOpenPath, READ);
  if (hFile == HFILE_ERROR) return HFILE_ERROR;
  BYTE cFirst;
  if (_lread(hFile, &cFirst, 1) == static_cast<UINT>(HFILE_ERROR)) {
    _lclose(hFile);
    return HFILE_ERROR;
  }
  _llseek(hFile, 0, 0);
  return hFile;
}

// An existing file is opened for writing as it stands, never emptied: the caller writes the new
// one beside it and replaces it, so a failed write loses nothing. nullopt: the dialog stays.
std::optional<int> OpenForWriting(HWND hDlg) {
  HFILE hFile = _lopen(szOpenPath, WRITE);
  if (hFile != HFILE_ERROR) {
    if (MessageBox(hDlg, "File Exists - Overwrite ?", szDlgCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) return hFile;
    _lclose(hFile);
    return NOTHING_OPENED;
  }
  hFile = _lcreat(szOpenPath, 0);
  if (hFile != HFILE_ERROR) return hFile;
  ShowCantBox(hDlg, "Can't Create '%s'!");
  return std::nullopt;
}

std::optional<int> OpenChosenFile(HWND hDlg) {
  if (bSaveMode) return OpenForWriting(hDlg);
  const HFILE hFile = OpenForReading();
  if (hFile != HFILE_ERROR) return hFile;
  ShowCantBox(hDlg, "Can't Open '%s'!");
  return std::nullopt;
}

// A name saved without an extension gets the request's, so the file shows in its list again.
void AddDefaultExtension() {
  if (!bSaveMode || !szDefExt[0] || std::strchr(NamePart(szOpenPath), '.')) return;
  const bool bDot = szDefExt[0] == '.';
  if (lstrlen(szOpenPath) + lstrlen(szDefExt) + (bDot ? 0 : 1) >= OPENPATH_SIZE) return;
  if (!bDot) lstrcat(szOpenPath, ".");
  lstrcat(szOpenPath, szDefExt);
}

BOOL OpenDlgCommand(HWND hDlg, WPARAM wParam, LPARAM lParam) {
  const WORD wNotify = HIWORD(lParam);
  switch (wParam) {
    case IDOK: AcceptOpenDlg(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, NOTHING_OPENED); return TRUE;
    case IDC_FILES:
    case IDC_DIRS:
      if (wNotify == LBN_SELCHANGE) ShowPicked(hDlg, wParam);
      if (wNotify == LBN_DBLCLK) AcceptOpenDlg(hDlg);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

BOOL HasWildcard(LPCSTR szText) {
  for (LPCSTR p = szText; *p; ++p)
    if (*p == '*' || *p == '?') return TRUE;
  return FALSE;
}

void AcceptOpenDlg(HWND hDlg) {
  char szText[TYPED_SIZE];
  GetDlgItemText(hDlg, IDC_FILENAME, szText, sizeof szText);
  if (HasWildcard(szText)) {
    ShowPattern(hDlg, szText);
    return;
  }
  lstrcpy(szOpenPath, szText);
  AddDefaultExtension();
  // Host directories outgrow the old 79 characters; a cut one would name another place.
  GetDlgItemText(hDlg, IDC_CURDIR, szFileDir, FILEDIR_BUFFER);
  // A bare name of 80 characters has no room in the name buffer: it is not proposed again.
  LPCSTR szName = NamePart(szOpenPath);
  lstrcpy(szFileName, lstrlen(szName) < FILENAME_SIZE ? szName : "");
  const std::optional<int> nResult = OpenChosenFile(hDlg);
  if (nResult) EndDialog(hDlg, *nResult);
}

BOOL OPENDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitOpenDlg(hDlg); return FALSE;  // the focus is set
    case WM_COMMAND: return OpenDlgCommand(hDlg, wParam, lParam);
    default: return FALSE;
  }
}
