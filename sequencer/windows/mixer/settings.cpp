// The Mixer Settings dialog: whether moves change the track sheet or are recorded into the
// tracks, whether playback moves the strips, and the controllers of the two effect rows.
#include "mixer.h"

#include <dialogs.h>
#include <program.h>
#include <song.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

namespace {

constexpr int IDC_MODIFYSHEET = 100, IDC_RECORDINTO = 101, IDC_PLAYBACKMOVES = 102;
constexpr int IDC_EFX1 = 200, IDC_EFX2 = 201;
constexpr int IDS_CONTROLLER_NAMES = 2000, LAST_CONTROLLER = 120;

void FillControllers(HWND hDlg, int nId, BYTE cChosen) {
  for (int n = 0; n <= LAST_CONTROLLER; ++n) {
    char szName[40] = "";
    LoadString(hInst, IDS_CONTROLLER_NAMES + n, szName, sizeof szName);
    SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
  }
  SendDlgItemMessage(hDlg, nId, CB_SETCURSEL, cChosen, 0);
}

// Playback moves count only while moves are recorded into the track. Disabling the box leaves its
// mark as it was.
void EnablePlaybackMoves(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, IDC_PLAYBACKMOVES), IsDlgButtonChecked(hDlg, IDC_RECORDINTO) ? TRUE : FALSE);
}

BOOL InitSettings(HWND hDlg) {
  const int nChosen = stSongHdr.bMixRecord ? IDC_RECORDINTO : IDC_MODIFYSHEET;
  CheckRadioButton(hDlg, IDC_MODIFYSHEET, IDC_RECORDINTO, nChosen);
  CheckDlgButton(hDlg, IDC_PLAYBACKMOVES, stSongHdr.bMixPlayMoves ? 1 : 0);
  EnablePlaybackMoves(hDlg);
  FillControllers(hDlg, IDC_EFX1, stSongHdr.cFx1Ctrl);
  FillControllers(hDlg, IDC_EFX2, stSongHdr.cFx2Ctrl);
  SetFocus(GetDlgItem(hDlg, nChosen));
  // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
  // focus to its default control.
  return FALSE;
}

BYTE Chosen(HWND hDlg, int nId, BYTE cBefore) {
  const LRESULT lLine = SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0);
  return lLine >= 0 && lLine <= LAST_CONTROLLER ? static_cast<BYTE>(lLine) : cBefore;
}

// Runs only on OK, so Cancel leaves the song header untouched.
void StoreSettings(HWND hDlg) {
  stSongHdr.bMixRecord = IsDlgButtonChecked(hDlg, IDC_RECORDINTO) ? 1 : 0;
  stSongHdr.bMixPlayMoves = IsDlgButtonChecked(hDlg, IDC_PLAYBACKMOVES) ? 1 : 0;
  stSongHdr.cFx1Ctrl = Chosen(hDlg, IDC_EFX1, stSongHdr.cFx1Ctrl);
  stSongHdr.cFx2Ctrl = Chosen(hDlg, IDC_EFX2, stSongHdr.cFx2Ctrl);
}

}  // namespace

BOOL MIXSETTINGSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "mixer settings")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return InitSettings(hDlg);
    case WM_COMMAND:
      // wParam is compared whole, as it holds just the control id in Win16.
      switch (wParam) {
        case IDC_MODIFYSHEET:
        case IDC_RECORDINTO: EnablePlaybackMoves(hDlg); return TRUE;
        case IDOK:
          StoreSettings(hDlg);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
