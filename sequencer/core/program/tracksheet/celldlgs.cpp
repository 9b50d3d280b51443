// The small dialogs of the cell editors: a track's name, status and mode for several tracks,
// the output port, and a column's value with its arrows and its Enable or Roland box.
#include "celledit.h"

#include "services.h"

#include <dialogs.h>
#include <linkora.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstdio>

namespace {

// Modal dialog procedures that hand their answer back in two ways: as the EndDialog code, or
// through data shared with the caller. Status, mode and port return the choice itself, with -1 for
// a cancel because 0 is a valid choice. The rename dialog edits szEditName and the value dialog
// edits its column's entry in stTrackColumns; there a result of 1 means take it. The caller must
// fill that shared data before it opens the dialog, since WM_INITDIALOG reads it.
constexpr int IDC_NAMEEDIT = 100;
// Control ids count within one dialog template, so the same 100 can stand for a different control
// in each dialog.
constexpr int IDC_MUTE = 100, IDC_PLAY = 101;
constexpr int IDC_LINEAR = 100, IDC_LOOP = 101, IDC_PATTERN = 102, IDC_LINK = 103, IDC_SETUP = 104;
constexpr int IDC_PORTLIST = 100;
constexpr int IDC_VALUELABEL = 514, IDC_VALUEEDIT = 515, IDC_VALUEUP = 516, IDC_VALUEDOWN = 517, IDC_VALUEBOX = 105;
constexpr int COL_CHANNEL = 7, COL_PITCH = 8, COL_BANK = 9, COL_PATCH = 10, COL_VOLUME = 11, COL_PAN = 12;
// A full bank number has 14 bits, 0 to 16383; with the Roland box checked it has to fit one 7-bit
// controller value.
constexpr std::int16_t BANK_MAX = 16383, ROLAND_BANK_MAX = 127;

void SetCaption(HWND hDlg, std::int16_t nColumn) {
  char szCaption[64];
  std::snprintf(szCaption, sizeof szCaption, "Enter Track %s", stTrackColumns[nColumn].szTitle);
  SetWindowText(hDlg, szCaption);
}

// ---- The value dialog ----------------------------------------------------------------------------
struct VALUEDIALOG {
  // Index into stTrackColumns, given by the caller as the dialog's lParam.
  std::int16_t nColumn;
  BYTE bRoland;  // the Roland box as the dialog leaves it, for Bank
};
// One instance serves the value dialog, so two of them cannot be open at once.
VALUEDIALOG stValueDialog;

// This is a reference into the shared table: the arrows and the box change nValue at once, even if
// the dialog is then cancelled. The caller must therefore ignore nValue unless the result is 1.
TRACKCOLUMN& Column() { return stTrackColumns[stValueDialog.nColumn]; }
bool HasNoBox(std::int16_t nColumn) { return nColumn == COL_PITCH || nColumn == COL_PAN; }

void FocusValue(HWND hDlg) {
  // Start 0 and end -1, packed into lParam the Win16 way, select the whole text, so the next key
  // typed replaces the number.
  SendDlgItemMessage(hDlg, IDC_VALUEEDIT, EM_SETSEL, 0, MAKELONG(0, -1));
  SetFocus(GetDlgItem(hDlg, IDC_VALUEEDIT));
}

void ShowValue(HWND hDlg, std::int16_t nValue) { SetDlgItemInt(hDlg, IDC_VALUEEDIT, nValue, TRUE); }

void EnableValue(HWND hDlg, bool bEnable) {
  // The number and both arrows go together, so that an arrow cannot change a value that is
  // switched off.
  for (int nId : {IDC_VALUEEDIT, IDC_VALUEUP, IDC_VALUEDOWN}) EnableWindow(GetDlgItem(hDlg, nId), bEnable);
  if (bEnable) FocusValue(hDlg);
}

// Switching to Roland narrows the range and pulls a larger stored value down to it: bank 300
// becomes 127. Switching back widens the range but does not bring 300 back. Text typed in the
// field is not looked at here; ReadValue checks it against the new nMax at OK.
void SetBankRange(HWND hDlg, bool bRoland) {
  stValueDialog.bRoland = bRoland ? 1 : 0;
  Column().nMax = bRoland ? ROLAND_BANK_MAX : BANK_MAX;
  if (bRoland && Column().nValue > ROLAND_BANK_MAX) {
    Column().nValue = ROLAND_BANK_MAX;
    ShowValue(hDlg, Column().nValue);
  }
}

// Needs nValue and nTrack of the column set beforehand. The box has one of three roles: hidden for
// Pitch and Pan, the Roland switch for Bank, and an Enable switch for the other columns, where
// unchecked means none.
BOOL InitValue(HWND hDlg, std::int16_t nColumn) {
  stValueDialog = VALUEDIALOG{nColumn, stTracks[stTrackColumns[nColumn].nTrack].bRoland};
  TRACKCOLUMN& c = Column();
  SetCaption(hDlg, nColumn);
  SetDlgItemText(hDlg, IDC_VALUELABEL, c.szTitle);
  const HWND hBox = GetDlgItem(hDlg, IDC_VALUEBOX);
  bool bEnabled = true;
  if (HasNoBox(nColumn)) {
    EnableWindow(hBox, FALSE);
    ShowWindow(hBox, SW_HIDE);
  } else if (nColumn == COL_BANK) {
    SetWindowText(hBox, "Roland");
    CheckDlgButton(hDlg, IDC_VALUEBOX, stValueDialog.bRoland);
    // nMax stays in the shared table from the last use of the dialog, so it is set anew for this
    // track's own Roland flag.
    c.nMax = stValueDialog.bRoland ? ROLAND_BANK_MAX : BANK_MAX;
  } else {
    SetWindowText(hBox, "Enable");
    bEnabled = c.nValue != VALUE_NONE;
    // None is no number to show, so the disabled field gets a starting number in its place.
    if (!bEnabled) c.nValue = nColumn == COL_PATCH ? 127 : 0;
    CheckDlgButton(hDlg, IDC_VALUEBOX, bEnabled ? 1 : 0);
  }
  ShowValue(hDlg, c.nValue);
  EnableValue(hDlg, bEnabled);
  return bEnabled ? FALSE : TRUE;  // FALSE: the focus was set here
}

// A number out of range is put back to the nearest end, and the dialog stays.
bool ReadValue(HWND hDlg) {
  // Nothing is stored until the text has passed both tests, so after a false result the column and
  // the track are as they were.
  TRACKCOLUMN& c = Column();
  char szText[32] = "";
  GetDlgItemText(hDlg, IDC_VALUEEDIT, szText, sizeof szText);
  long lValue = 0;
  char cRest = 0;
  // The extra %c catches trailing characters: "12" and "12 " convert one item and pass, "12x"
  // converts two and an empty field none, and both of these are refused.
  if (std::sscanf(szText, "%ld %c", &lValue, &cRest) != 1) {
    ErrorBox(IDS_DATAINPUT);
    FocusValue(hDlg);
    return false;
  }
  // For Pan, 70 reports too high and shows 63. The user has to press OK again to accept the
  // corrected number.
  if (lValue > c.nMax || lValue < c.nMin) {
    ErrorBox(lValue > c.nMax ? IDS_TOOHIGH : IDS_TOOLOW);
    ShowValue(hDlg, lValue > c.nMax ? c.nMax : c.nMin);
    FocusValue(hDlg);
    return false;
  }
  c.nValue = static_cast<std::int16_t>(lValue);
  // The box reaches the track only with an accepted value, so a cancel leaves the track's flag
  // alone. The caller reads it back from this track to pass it to the other selected ones.
  if (stValueDialog.nColumn == COL_BANK) stTracks[c.nTrack].bRoland = stValueDialog.bRoland;
  return true;
}

// With an Enable box left unchecked the text is not read at all, so whatever it holds cannot block
// OK. A refused number returns before EndDialog and keeps the dialog open.
void AcceptValue(HWND hDlg) {
  const std::int16_t nColumn = stValueDialog.nColumn;
  if (nColumn == COL_BANK || HasNoBox(nColumn) || IsDlgButtonChecked(hDlg, IDC_VALUEBOX)) {
    if (!ReadValue(hDlg)) return;
  } else {
    Column().nValue = VALUE_NONE;
  }
  EndDialog(hDlg, 1);
}

// Steps from the stored nValue, not from text typed in the field, and wraps at the ends: Pan 63
// plus 1 gives -64. The sum is an int, so it is compared before it is narrowed.
void StepValue(HWND hDlg, int nDelta) {
  TRACKCOLUMN& c = Column();
  const int n = c.nValue + nDelta;
  c.nValue = static_cast<std::int16_t>(n > c.nMax ? c.nMin : n < c.nMin ? c.nMax : n);
  ShowValue(hDlg, c.nValue);
  FocusValue(hDlg);
}

void ValueBoxClicked(HWND hDlg) {
  const bool bChecked = IsDlgButtonChecked(hDlg, IDC_VALUEBOX) != 0;
  if (stValueDialog.nColumn == COL_BANK)
    SetBankRange(hDlg, bChecked);
  else
    EnableValue(hDlg, bChecked);
}

// The first checked of the radio buttons, tested in the order given, or the fallback.
int FirstChecked(HWND hDlg, std::initializer_list<std::pair<int, int>> stButtons, int nElse) {
  for (const auto& [nId, nResult] : stButtons)
    if (IsDlgButtonChecked(hDlg, nId)) return nResult;
  return nElse;
}

// Adds the ports in order so that a line's index is the port number SETPORTPROC returns. That
// holds as long as the list box does not sort its lines.
void FillPortList(HWND hDlg, std::int16_t nSelected) {
  const auto nPorts = static_cast<std::int16_t>(INFOMIDI(II_OUTPUTS));
  for (std::int16_t nPort = 0; nPort < nPorts; ++nPort) {
    char szName[16] = "";
    const INT16 nOnDriver = GETMIDIPORTNAME(szName, nPort, 0);
    char szLine[40];
    // The number returned with the name counts from 0 and is shown from 1.
    std::snprintf(szLine, sizeof szLine, "%s Output %d", szName, nOnDriver + 1);
    if (SendDlgItemMessage(hDlg, IDC_PORTLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine)) < 0)
      MessageBox(hDlg, "Problem Adding to Output List", "ERROR!", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
  }
  // A track's port beyond the last line leaves no line selected.
  SendDlgItemMessage(hDlg, IDC_PORTLIST, LB_SETCURSEL, nSelected, 0);
}

}  // namespace

BOOL SETNAMEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetCaption(hDlg, 0);
      SendDlgItemMessage(hDlg, IDC_NAMEEDIT, EM_LIMITTEXT, NAME_CHARS, 0);
      SetDlgItemText(hDlg, IDC_NAMEEDIT, szEditName);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // The size counts the closing zero, so at most 20 characters arrive, the same limit the
        // edit field was given.
        GetDlgItemText(hDlg, IDC_NAMEEDIT, szEditName, NAME_CHARS + 1);
        EndDialog(hDlg, 1);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

BOOL SETSTATUSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: CheckRadioButton(hDlg, IDC_MUTE, IDC_PLAY, IDC_PLAY); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        EndDialog(hDlg, IsDlgButtonChecked(hDlg, IDC_PLAY) ? 1 : 0);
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

BOOL SETMODEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: CheckRadioButton(hDlg, IDC_LINEAR, IDC_SETUP, IDC_LINEAR); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // MODE_LINEAR is the fallback, so its button needs no test of its own.
        EndDialog(hDlg, FirstChecked(hDlg, {{IDC_LINK, MODE_LINK}, {IDC_SETUP, MODE_SETUP}, {IDC_PATTERN, MODE_PATTERN}, {IDC_LOOP, MODE_LOOP}},
                                     MODE_LINEAR));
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

BOOL SETPORTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: FillPortList(hDlg, static_cast<std::int16_t>(lParam)); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // With no line selected the list answers LB_ERR, which is -1, so OK then has the same
        // effect as a cancel.
        EndDialog(hDlg, static_cast<int>(SendDlgItemMessage(hDlg, IDC_PORTLIST, LB_GETCURSEL, 0, 0)));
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

BOOL USERVALFN(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return InitValue(hDlg, static_cast<std::int16_t>(lParam));
    case WM_COMMAND:
      // In Win16 wParam holds just the control's id and the notification code is in lParam, so the
      // ids can be compared directly.
      switch (wParam) {
        case IDOK: AcceptValue(hDlg); return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        case IDC_VALUEUP: StepValue(hDlg, 1); return TRUE;
        case IDC_VALUEDOWN: StepValue(hDlg, -1); return TRUE;
        case IDC_VALUEBOX: ValueBoxClicked(hDlg); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
