// The fields every range dialog shares: scope, From and To as measure:beat:tick, and the filter
// switch with its button; and the help and position fields the editing dialogs show.
#pragma once

#include <win16/types.h>

// Position fields: measure and beat counted from 1, then the tick.
void ShowPositionFields(HWND hDlg, int nMeasureId, LONG lTick);
LONG ReadPositionFields(HWND hDlg, int nMeasureId);

void ShowScopeFields(HWND hDlg);
// Answers the scope buttons 105 and 106; TRUE when the command was one of them.
BOOL ScopeCommand(HWND hDlg, WPARAM wId);
// OK: bAllEvents, bUseFilter, lEditFrom and lEditTo from the fields.
void StoreScopeFields(HWND hDlg);

void EnableItem(HWND hDlg, int nId, BOOL bEnable);
// A number typed in a field, and whether it was one.
LONG ReadNumber(HWND hDlg, int nId, BOOL* lpValid);
// Shows a range error and puts the focus on its field; answers FALSE.
BOOL RefuseField(HWND hDlg, int nMessage, int nId);
