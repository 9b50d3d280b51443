// The modeless progress dialog of every file load and save, and the message pump that lets its
// Cancel button work while the frame window is disabled.
#include "services.h"
#include "tivrel.h"
#include "toolbar_ids.h"

#include <program.h>

#include <ovctrl.h>

#include <win16/dialog.h>
#include <win16/resource.h>
#include <win16/user.h>

#include <string>

namespace {

constexpr int PROGRESS_TEXT_SIZE = 200;

BOOL16 bCancelLoad;        // Cancel was pressed in the progress dialog
HCURSOR hCursorBeforeLoad;  // the cursor that the hourglass replaced

LPCSTR ProgressTitle(LOADKIND eKind, BOOL bSaving) {
  switch (eKind) {
    case LOADKIND::SONG: return bSaving ? "Saving Sequence File" : "Loading Sequence File";
    case LOADKIND::MIDI: return bSaving ? "Exporting MIDI File" : "Importing MIDI File";
    case LOADKIND::QUICKLOAD: return bSaving ? "Writing Vinolia Song File" : "Reading Vinolia Song File";
    case LOADKIND::PATTERN: return bSaving ? "Writing Pattern File" : "Reading Pattern File";
  }
  return "";
}

void SetMeter(WORD wIndex, int nValue) {
  if (!hProgressDlg) return;
  const HWND hMeter = GetDlgItem(hProgressDlg, IDC_PROGRESSMETER);
  SendMessage(hMeter, OVC_SETPARAM, wIndex, static_cast<LPARAM>(static_cast<WORD>(nValue)));
  InvalidateRect(hMeter, nullptr, FALSE);
}

void FocusCancel(HWND hDlg) { SetFocus(GetDlgItem(hDlg, IDCANCEL)); }

// The string's text with its %d, if it has one, replaced by the number; the string table is
// the program's own, but it is never used as a format.
std::string ProgressText(int nTextId, int nNumber) {
  char szText[PROGRESS_TEXT_SIZE] = {};
  LoadString(hInst, static_cast<UINT>(nTextId), szText, sizeof szText);
  std::string text = szText;
  const std::size_t nAt = text.find("%d");
  if (nAt != std::string::npos) text.replace(nAt, 2, std::to_string(nNumber));
  return text;
}

}  // namespace

// lParam: the kind of file in the low word, the saving flag in the high word.
extern "C" BOOL MFLOADPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowText(hDlg, ProgressTitle(static_cast<LOADKIND>(LOWORD(lParam)), HIWORD(lParam)));
      FocusCancel(hDlg);
      return FALSE;
    case WM_SETFOCUS:
      FocusCancel(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam != IDCANCEL) return FALSE;
      bCancelLoad = TRUE;
      SendMessage(hDlg, WM_CLOSE, 0, 0);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hDlg);
      hProgressDlg = 0;
      return TRUE;
    default: return FALSE;
  }
}

void BeginLoadProgress(LOADKIND eKind, BOOL bSaving, int nRange) {
  hCursorBeforeLoad = SetCursor(hHourGlass);
  if (hFrameWnd) EnableWindow(hFrameWnd, FALSE);
  bCancelLoad = FALSE;
  hProgressDlg = CreateDialogParam(hInst, "MFLOADDIAL", hFrameWnd, MFLOADPROC,
                                   MAKELONG(static_cast<WORD>(eKind), bSaving ? 1 : 0));
  SetLoadProgressRange(nRange);
  if (!hProgressDlg) return;
  ShowWindow(hProgressDlg, SW_SHOW);
  UpdateWindow(hProgressDlg);
}

void SetLoadProgressRange(int nRange) {
  SetMeter(OVC_MIN, 0);
  SetMeter(OVC_MAX, nRange);
  SetMeter(OVC_VALUE, 0);
}

void SetLoadProgressPos(int nPos) { SetMeter(OVC_VALUE, nPos); }

void SetLoadProgressText(int nTextId, int nNumber) {
  if (hProgressDlg) SetDlgItemText(hProgressDlg, IDC_PROGRESSTEXT, ProgressText(nTextId, nNumber).c_str());
}

BOOL PumpMessages() {
  if (bCancelLoad) return TRUE;
  MSG msg;
  while (hProgressDlg && PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    if (IsDialogMessage(hProgressDlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return bCancelLoad;
}

void EndLoadProgress() {
  if (hProgressDlg) SendMessage(hProgressDlg, WM_CLOSE, 0, 0);
  if (hFrameWnd) EnableWindow(hFrameWnd, TRUE);
  SetCursor(hCursorBeforeLoad);
}
