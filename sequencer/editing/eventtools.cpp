// The event list's show filter dialog and its tool box.
#include "eventlist.h"

#include "dialogs.h"

#include <program.h>
#include <services.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstdio>

namespace {

// Two dialog procedures that edit or mirror one event list window's record. The filter dialog
// loads its check boxes and channel list from the record and writes them back on OK, so Cancel
// leaves the record as it was. The tool box reads the record while it opens, places itself at the
// mouse pointer, and passes its button commands to its owner window, which changes the record and
// calls UpdateToolBox to show the result.
constexpr int IDC_SHOWFIRST = 100, IDC_SHOWLAST = 107, IDC_SHOWCHANNEL = 200;
constexpr int TOOL_ARROW = 804, TOOL_ERASE = 800, TOOL_GRID = 812, TOOL_NOGRID = 813;

void InitShow(HWND hDlg, const EVENTLISTWND& stRec) {
  for (int nId = IDC_SHOWFIRST; nId <= IDC_SHOWLAST; ++nId)
    CheckDlgButton(hDlg, nId, (stRec.cShowMask >> (nId - IDC_SHOWFIRST)) & 1);
  SendDlgItemMessage(hDlg, IDC_SHOWCHANNEL, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All"));
  for (int n = 1; n <= 16; ++n) {
    char szText[4];
    std::snprintf(szText, sizeof szText, "%d", n);
    SendDlgItemMessage(hDlg, IDC_SHOWCHANNEL, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szText));
  }
  const int nLine = stRec.cShowChan == SHOW_ALL_CHANNELS ? 0 : stRec.cShowChan + 1;
  SendDlgItemMessage(hDlg, IDC_SHOWCHANNEL, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
}

void AcceptShow(HWND hDlg, EVENTLISTWND& stRec) {
  BYTE cMask = 0;
  // Box 100 gives bit 0 and box 107 gives bit 7; boxes 100 and 105 alone give 0x21.
  for (int nId = IDC_SHOWFIRST; nId <= IDC_SHOWLAST; ++nId)
    if (IsDlgButtonChecked(hDlg, nId)) cMask = static_cast<BYTE>(cMask | (1 << (nId - IDC_SHOWFIRST)));
  stRec.cShowMask = cMask;
  const LRESULT lLine = SendDlgItemMessage(hDlg, IDC_SHOWCHANNEL, LB_GETCURSEL, 0, 0);
  if (lLine == 0) stRec.cShowChan = SHOW_ALL_CHANNELS;
  // With no line selected the result is negative, neither test holds, and the old channel stays.
  if (lLine > 0 && lLine <= 16) stRec.cShowChan = static_cast<BYTE>(lLine - 1);
}

}  // namespace

BOOL SHOWPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept from WM_INITDIALOG because the later WM_COMMAND does not carry the record's address.
  static EVENTLISTWND* lpRec;
  if (DialogHelp(hDlg, message, wParam, "event window")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      lpRec = reinterpret_cast<EVENTLISTWND*>(lParam);
      InitShow(hDlg, *lpRec);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) AcceptShow(hDlg, *lpRec);
      if (wParam == IDOK || wParam == IDCANCEL) return EndDialog(hDlg, wParam == IDOK), TRUE;
      return FALSE;
    default: return FALSE;
  }
}

// The buttons of an open tool box from the window's record.
void UpdateToolBox(const EVENTLISTWND& stRec) {
  if (!hToolPalette) return;
  CheckRadioButton(hToolPalette, TOOL_ERASE, TOOL_ARROW, stRec.bEraser ? TOOL_ERASE : TOOL_ARROW);
  CheckRadioButton(hToolPalette, TOOL_GRID, TOOL_NOGRID, stRec.bGrid ? TOOL_GRID : TOOL_NOGRID);
}

BOOL EVENTTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "event editor toolbox")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      const auto* lpRec = reinterpret_cast<const EVENTLISTWND*>(lParam);
      hToolPalette = hDlg;
      UpdateToolBox(*lpRec);
      POINT stCursor{};
      GetCursorPos(&stCursor);
      RECT rc;
      GetWindowRect(hDlg, &rc);
      MoveWindow(hDlg, stCursor.x, stCursor.y, rc.right - rc.left, rc.bottom - rc.top, FALSE);
      SetFocus(GetDlgItem(hDlg, lpRec->bEraser ? TOOL_ERASE : TOOL_ARROW));
      // FALSE keeps the dialog manager from replacing the focus set just above.
      return FALSE;
    }
    case WM_CLOSE:
      DestroyWindow(hDlg);
      hToolPalette = 0;
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) return SendMessage(hDlg, WM_CLOSE, 0, 0), TRUE;
      // The button's id goes on unchanged as the command id.
      SendMessage(GetWindow(hDlg, GW_OWNER), UM_COMMAND, wParam, 0);
      return TRUE;
    default: return FALSE;
  }
}
