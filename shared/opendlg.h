// The open-file dialog (template "OPEN") and the request buffers its callers fill before it runs
// and read afterwards.
#pragma once

#include <win16/kernel.h>
#include <win16/types.h>

constexpr int DLGCAPTION_SIZE = 64;
constexpr int FILESPEC_SIZE = 64;
constexpr int DEFEXT_SIZE = 8;
constexpr int FILENAME_SIZE = 80;
constexpr int FILEDIR_BUFFER = OFS_MAXPATHNAME;
constexpr int OPENPATH_SIZE = OFS_MAXPATHNAME;  // a host path whole, as long as the program's others

extern char szDlgCaption[DLGCAPTION_SIZE];
extern char szFileSpec[FILESPEC_SIZE];
extern char szDefExt[DEFEXT_SIZE];
extern char szFileName[FILENAME_SIZE];
extern char szFileDir[FILEDIR_BUFFER];
extern char szOpenPath[OPENPATH_SIZE];
extern BOOL16 bSaveMode;

// Run with DialogBox(hInst, "OPEN", owner, OPENDLG): ends with the opened (or, in save mode,
// created) file's handle, or -1 when nothing was opened. The caller closes the handle.
BOOL OPENDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL HasWildcard(LPCSTR szText);
void AcceptOpenDlg(HWND hDlg);
