// The shared fields of the range dialogs.
#include "scope.h"

#include "editing.h"
#include "editing_ids.h"
#include "services.h"
#include "timeconv.h"

#include <win16/dialog.h>

#include <cstdlib>

// The three controls must have consecutive ids: measure, beat, tick. TicksToMBT counts measure and
// beat from 0, so measure 0, beat 2, tick 30 shows as 1, 3, 30.
void ShowPositionFields(HWND hDlg, int nMeasureId, LONG lTick) {
  MBT stPosition{};
  TicksToMBT(lTick, &stPosition);
  SetDlgItemInt(hDlg, nMeasureId, static_cast<UINT>(stPosition.nMeasure + 1), TRUE);
  SetDlgItemInt(hDlg, nMeasureId + 1, static_cast<UINT>(stPosition.nBeat + 1), TRUE);
  SetDlgItemInt(hDlg, nMeasureId + 2, static_cast<UINT>(stPosition.nTick), TRUE);
}

// Takes off the 1 that ShowPositionFields adds to measure and beat; the tick is used as typed.
LONG ReadPositionFields(HWND hDlg, int nMeasureId) {
  MBT stPosition{};
  stPosition.nMeasure = static_cast<std::int16_t>(GetDlgItemInt(hDlg, nMeasureId, nullptr, TRUE) - 1);
  stPosition.nBeat = static_cast<std::int16_t>(GetDlgItemInt(hDlg, nMeasureId + 1, nullptr, TRUE) - 1);
  stPosition.nTick = static_cast<std::int16_t>(GetDlgItemInt(hDlg, nMeasureId + 2, nullptr, TRUE));
  return MBTToTicks(stPosition);
}

// Reads the shared edit variables, so the command must have set them before its dialog opens.
void ShowScopeFields(HWND hDlg) {
  CheckRadioButton(hDlg, IDC_ALLEVENTS, IDC_BLOCKEVENTS, bAllEvents ? IDC_ALLEVENTS : IDC_BLOCKEVENTS);
  ShowPositionFields(hDlg, IDC_FROMMEASURE, lEditFrom);
  ShowPositionFields(hDlg, IDC_TOMEASURE, lEditTo);
  CheckDlgButton(hDlg, IDC_USEFILTER, bUseFilter ? 1 : 0);
  EnableItem(hDlg, IDC_SETFILTER, bUseFilter);
}

// FALSE leaves the command to the calling procedure. The filter switch only enables its button
// here; bUseFilter changes in StoreScopeFields, so Cancel leaves it alone.
BOOL ScopeCommand(HWND hDlg, WPARAM wId) {
  switch (wId) {
    case IDC_USEFILTER: EnableItem(hDlg, IDC_SETFILTER, IsDlgButtonChecked(hDlg, IDC_USEFILTER)); return TRUE;
    case IDC_SETFILTER: DialogBox(hInst, "FilterDial", hDlg, EVENTFILTERPROC); return TRUE;
    default: return FALSE;
  }
}

void StoreScopeFields(HWND hDlg) {
  bAllEvents = IsDlgButtonChecked(hDlg, IDC_ALLEVENTS) ? 1 : 0;
  bUseFilter = IsDlgButtonChecked(hDlg, IDC_USEFILTER) ? 1 : 0;
  lEditFrom = ReadPositionFields(hDlg, IDC_FROMMEASURE);
  lEditTo = ReadPositionFields(hDlg, IDC_TOMEASURE);
}

// An id the dialog does not have is passed over.
void EnableItem(HWND hDlg, int nId, BOOL bEnable) {
  if (const HWND hItem = GetDlgItem(hDlg, nId)) EnableWindow(hItem, bEnable);
}

// The whole text must be the number, though blanks may follow it: "12 " gives 12, while "12x" and
// an empty field are refused. A refusal also returns 0, so only lpValid tells it from a typed 0.
LONG ReadNumber(HWND hDlg, int nId, BOOL* lpValid) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  char* lpEnd = nullptr;
  const long lValue = std::strtol(szText, &lpEnd, 10);
  while (lpEnd && *lpEnd == ' ') ++lpEnd;
  *lpValid = lpEnd != szText && lpEnd && *lpEnd == '\0' && lValue >= -0x7FFFFFFFL && lValue <= 0x7FFFFFFFL;
  return *lpValid ? static_cast<LONG>(lValue) : 0;
}

// The constant FALSE lets a caller refuse and return in one statement.
BOOL RefuseField(HWND hDlg, int nMessage, int nId) {
  ErrorBox(nMessage);
  if (const HWND hItem = GetDlgItem(hDlg, nId)) SetFocus(hItem);
  return FALSE;
}
