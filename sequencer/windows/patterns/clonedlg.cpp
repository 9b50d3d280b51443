// Cloning a pattern: the destination chosen in "ChoosePattern", then the copy with events of its
// own.
#include "patternops.h"

#include <dialogs.h>
#include <program.h>
#include <song.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstdio>

namespace {

// Lets the user pick one of the song's patterns from a list box and copies the source pattern over
// the pick. ClonePattern runs the modal dialog; its procedure fills the list at the start and
// hands a zero-based line back through EndDialog. That line number is used directly as the
// destination for CopyPattern.
constexpr int IDC_CHOOSELIST = 102;

void EndWithChosen(HWND hDlg) {
  const LRESULT lLine = SendDlgItemMessage(hDlg, IDC_CHOOSELIST, LB_GETCURSEL, 0, 0);
  EndDialog(hDlg, lLine >= 0 ? static_cast<int>(lLine) : 0);
}

void InitChooser(HWND hDlg, std::int16_t nPreselect) {
  for (std::int16_t p = 0; p < NUM_PATTERNS; ++p) {
    char szLine[40];
    std::snprintf(szLine, sizeof szLine, "%d. %-15s", p + 1, stPatterns[p].szName);
    SendDlgItemMessage(hDlg, IDC_CHOOSELIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  // Lines are added in pattern order, so a pattern number can select its own line; -1 selects
  // nothing and retitles the dialog instead.
  if (nPreselect == -1)
    SetWindowText(hDlg, "Choose Destination Pattern");
  else
    SendDlgItemMessage(hDlg, IDC_CHOOSELIST, LB_SETCURSEL, static_cast<WPARAM>(nPreselect), 0);
}

}  // namespace

std::int16_t ClonePattern(std::int16_t nSource) {
  const int nDest = DialogBoxParam(hInst, "ChoosePattern", hFrameWnd, CHOOSEPATTERNPROC, -1);
  // Cancel arrives as -1. The source itself is turned away here too, before the copy frees any
  // events.
  if (nDest < 0 || nDest == nSource || nDest >= NUM_PATTERNS) return -1;
  return CopyPattern(nSource, static_cast<std::int16_t>(nDest)) ? static_cast<std::int16_t>(nDest) : -1;
}

BOOL CHOOSEPATTERNPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitChooser(hDlg, static_cast<std::int16_t>(lParam)); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || (wParam == IDC_CHOOSELIST && HIWORD(lParam) == LBN_DBLCLK)) EndWithChosen(hDlg);
      else if (wParam == IDCANCEL) EndDialog(hDlg, -1);
      else return FALSE;
      return TRUE;
    default: return FALSE;
  }
}
