// LKSETUP, the setup panel: its globals and the procedures of its windows and dialogs.
#pragma once

#include "setupcore.h"

#include <win16/types.h>

#include <cstdint>

using INT16 = std::int16_t;

extern HINSTANCE hInst;
extern HWND hMainWnd;
extern HINSTANCE hRodOreDll, hMIDIDll;
extern HWND hStatusDlg, hErrorDlg;
extern WORD wBeats, wFrameRate;
extern INT16 bMTCflag;
extern INT16 ErrorTotals[NUM_ERROR_COUNTERS + 1];
extern INT16 current_input, current_output, nTopPort, last_window;
extern INT16 nEdit_KeyMap, nEdit_ProgMap, current_key, current_prog;

inline constexpr const char* szAppName = "LKSETUP";
inline constexpr const char* szHelpFileName = "LKSETUP.HLP";

// A message box of the panel for a refused value: caption "LKSETUP", stop icon.
void RangeBox(HWND hDlg, const char* lpText);
// An unsigned number typed into a field; 0 for a text that is not one. -1 when it is above
// 65535 (out of every range).
long FieldNumber(HWND hDlg, int nId);
// Fills a combo box with the manager's ports; false when a line could not be added (the
// box has then said so).
bool FillPortCombo(HWND hDlg, int nId, bool bInputs, bool bStopAtFailure);

BOOL METRONOME(HWND, UINT, WPARAM, LPARAM);
BOOL SYNC(HWND, UINT, WPARAM, LPARAM);
BOOL FILTERINPUT(HWND, UINT, WPARAM, LPARAM);
BOOL OUTPUTMAPPING(HWND, UINT, WPARAM, LPARAM);
BOOL KEYMAPEDIT(HWND, UINT, WPARAM, LPARAM);
BOOL PROGMAPEDIT(HWND, UINT, WPARAM, LPARAM);
void EditMap(HWND hDlg, int nList, HINSTANCE hInstance);
