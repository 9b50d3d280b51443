// The printing abort dialog and the abort procedure that the printer calls between pages.
// Calling order for a job: set ABORTPROC on the printer DC, clear bPrintAbort, start the
// document, create the dialog (template "ABORTDLG", owned by the main window) into hAbortDlg,
// show it and disable the main window; print; enable the main window, destroy the dialog and
// set hAbortDlg back to 0.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int IDC_ABORTTEXT = 600;

extern std::int16_t bPrintAbort;  // set by the dialog, cleared by the printing code
extern HWND hAbortDlg;            // 0 while no abort dialog is open

// WM_INITDIALOG puts the focus on Cancel and the text "PRINTING" in 600; any command aborts.
BOOL ABORTDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Handles the waiting messages while no abort was asked for; FALSE once one was.
BOOL ABORTPROC(HDC hdc, int nCode);
