// The dialogs of cut, copy and paste, the block mark dialog and the track chooser.
#include "editing.h"

#include "dialogs.h"
#include "editing_ids.h"
#include "scope.h"

#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>

#include <cstdio>

namespace {

// Runs the dialogs that set up cut, copy, paste and the block marks, and the list from which a
// track is picked. The first three load their fields from the shared edit context or the block
// marks on WM_INITDIALOG, write them back on OK and end with 1, or with 0 for Cancel. They change
// no events themselves; the edit context carries the answers on. The chooser leaves that context
// alone and hands its answer back as the dialog result, a track index from 0 or -1 for Cancel.
constexpr int MAX_PASTE_COUNT = 999;

// The count wraps at both ends: 999 plus 1 gives 1000 and becomes 1, and 1 less 1 gives 0 and
// becomes 999.
void StepCount(HWND hDlg, int nStep) {
  BOOL bValid;
  LONG lCount = ReadNumber(hDlg, IDC_PASTECOUNT, &bValid) + nStep;
  if (lCount > MAX_PASTE_COUNT) lCount = 1;
  if (lCount < 1) lCount = MAX_PASTE_COUNT;
  SetDlgItemInt(hDlg, IDC_PASTECOUNT, static_cast<UINT>(lCount), FALSE);
}

// The count is checked before anything is stored, so a refused count leaves the edit context as it
// was and the dialog open.
BOOL AcceptPaste(HWND hDlg) {
  BOOL bValid;
  const LONG lCount = ReadNumber(hDlg, IDC_PASTECOUNT, &bValid);
  if (!bValid || lCount < 1 || lCount > MAX_PASTE_COUNT) return RefuseField(hDlg, IDS_BADVALUE, IDC_PASTECOUNT);
  lEditFrom = ReadPositionFields(hDlg, IDC_FROMMEASURE);
  nEditValue = static_cast<std::int16_t>(lCount);
  // Overwrite gives 2, shifting the existing events gives 1, and combining, which is what remains,
  // gives 0.
  nEditOption = IsDlgButtonChecked(hDlg, IDC_OVERWRITE) ? 2 : IsDlgButtonChecked(hDlg, IDC_SHIFTEXISTING) ? 1 : 0;
  bUseFilter = IsDlgButtonChecked(hDlg, IDC_MERGE) ? 1 : 0;
  EndDialog(hDlg, 1);
  return TRUE;
}

void InitPaste(HWND hDlg, LPARAM lParam) {
  ShowPositionFields(hDlg, IDC_FROMMEASURE, lEditFrom);
  SetDlgItemInt(hDlg, IDC_PASTECOUNT, static_cast<UINT>(nEditValue), FALSE);
  CheckRadioButton(hDlg, IDC_COMBINE, IDC_OVERWRITE, IDC_COMBINE);
  // Matches the Combine button just checked. It takes effect at once, so Cancel leaves the option
  // at 0 too.
  nEditOption = 0;
  CheckDlgButton(hDlg, IDC_MERGE, bUseFilter ? 1 : 0);
  if (lParam) ShowWindow(GetDlgItem(hDlg, IDC_MERGE), SW_HIDE);
}

// Fills the fields only; the block marks change when OK reads the fields back. Measures and beats
// are shown from 1 but ticks from 0, so the song starts at 1, 1, 0.
void MarkAll(HWND hDlg) {
  SetDlgItemInt(hDlg, IDC_FROMMEASURE, 1, FALSE);
  SetDlgItemInt(hDlg, IDC_FROMBEAT, 1, FALSE);
  SetDlgItemInt(hDlg, IDC_FROMTICK, 0, FALSE);
  ShowPositionFields(hDlg, IDC_TOMEASURE, stSongHdr.lSongLength);
}

// Line n of the list must stand for track n, because the selection index is later returned as the
// track; only the label counts from 1. A name too long for the buffer is cut.
void FillTrackList(HWND hDlg) {
  for (int n = 0; n < NUM_TRACKS; ++n) {
    char szLine[40];
    std::snprintf(szLine, sizeof szLine, "%3d. %s", n + 1, stTracks[n].szName);
    SendDlgItemMessage(hDlg, IDC_TRACKLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
}

// A track index selects that track, and the two destination codes select the first line. The codes
// must lie outside 0 to NUM_TRACKS - 1, since the index test comes first and would take them for
// tracks.
void InitChooser(HWND hDlg, std::int16_t nParam) {
  FillTrackList(hDlg);
  LPCSTR szCaption = nullptr;
  int nLine = 0;
  if (nParam >= 0 && nParam < NUM_TRACKS) {
    szCaption = "Select Track";
    nLine = nParam;
  } else if (nParam == CHOOSE_DESTINATION) {
    szCaption = "Select Destination Track";
  } else if (nParam == CHOOSE_FIRST_DESTINATION) {
    szCaption = "Select First Destination Track";
  }
  if (!szCaption) return;  // the template's caption, nothing selected
  SetWindowText(hDlg, szCaption);
  SendDlgItemMessage(hDlg, IDC_TRACKLIST, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
}

// With no line selected the list box answers with a negative value, which ends as track 0; -1
// stays reserved for Cancel.
void EndWithChosenTrack(HWND hDlg) {
  const LRESULT lLine = SendDlgItemMessage(hDlg, IDC_TRACKLIST, LB_GETCURSEL, 0, 0);
  EndDialog(hDlg, lLine >= 0 && lLine < NUM_TRACKS ? static_cast<int>(lLine) : 0);
}

}  // namespace

BOOL CUTCOPYDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam tells cut from copy only in WM_INITDIALOG, so the choice is kept for the help keyword
  // of later messages.
  static BOOL16 bIsCut;
  if (DialogHelp(hDlg, message, wParam, bIsCut ? "edit menu cut" : "edit menu copy")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      bIsCut = lParam ? 1 : 0;
      SetWindowText(hDlg, bIsCut ? "Cut Events" : "Copy Events");
      ShowScopeFields(hDlg);
      if (lBlockStart == lBlockEnd) return TRUE;  // the focus clicks the first scope button, All Events
      SetFocus(GetDlgItem(hDlg, IDC_BLOCKEVENTS));
      // FALSE keeps the dialog manager from moving the focus away from the button just given it.
      return FALSE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          StoreScopeFields(hDlg);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return ScopeCommand(hDlg, wParam);
      }
    default: return FALSE;
  }
}

BOOL PASTEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "edit menu paste")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: InitPaste(hDlg, lParam); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_COUNTUP: StepCount(hDlg, 1); return TRUE;
        case IDC_COUNTDOWN: StepCount(hDlg, -1); return TRUE;
        case IDOK: return AcceptPaste(hDlg);
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

BOOL BLOCKDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "edit menu setting block marks")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      ShowPositionFields(hDlg, IDC_FROMMEASURE, lBlockStart);
      ShowPositionFields(hDlg, IDC_TOMEASURE, lBlockEnd);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_MARKALL: MarkAll(hDlg); return TRUE;
        case IDOK:
          lBlockStart = ReadPositionFields(hDlg, IDC_FROMMEASURE);
          lBlockEnd = ReadPositionFields(hDlg, IDC_TOMEASURE);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

BOOL CHOOSETRACKPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitChooser(hDlg, static_cast<std::int16_t>(lParam)); return TRUE;
    case WM_COMMAND:
      // The list's other notifications arrive under the same id, so the code in the high word of
      // lParam has to be tested as well.
      if (wParam == IDC_TRACKLIST && HIWORD(lParam) == LBN_DBLCLK) {
        EndWithChosenTrack(hDlg);
        return TRUE;
      }
      if (wParam == IDOK) {
        EndWithChosenTrack(hDlg);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, -1);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

std::int16_t RunTrackChooser(std::int16_t nParam) {
  return static_cast<std::int16_t>(DialogBoxParam(hInst, "ChooseTrack", hFrameWnd, CHOOSETRACKPROC, nParam));
}
