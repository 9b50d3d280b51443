// The conductor's dialogs, and the commands of the frame and the tool bar that open them.
#pragma once

#include "conductor.h"

#include <win16/types.h>

constexpr int KEY_COUNT = 16;
extern const char* const KeyLongNames[KEY_COUNT];

// What "MeterDial" shows when it opens: the measure (0-based) and the change in force there.
struct METERPRESET {
  std::int16_t nMeasure;
  std::int16_t nBeats;
  std::int16_t nBeatUnit;
  std::int16_t nKey;
};
extern METERPRESET stMeterPreset;

BOOL TEMPOEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // parameter: index or -1
BOOL INITIALTEMPOPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL INITIALMETERPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL METERDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FITDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TAPTEMPOPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SHIFTTEMPOPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The tool bar's tempo (Track menu, Initial Tempo) and meter (Initial Meter and Key) displays.
void InitialTempoDialog();
void InitialMeterDialog();
// "TempoEdit" for the record of the index, -1 for a new change; TRUE after OK.
BOOL TempoEditDialog(HWND hOwner, int nIndex);
// "MeterDial" with stMeterPreset; TRUE after OK.
BOOL MeterDialog(HWND hOwner);
// The block from..to (WHOLE_SONG: to the song's end) fitted to the clock time the dialog asks.
void FitBlockToTime(LONG lFrom, LONG lTo);
// Track menu: Tap Tempo and Shift Conductor, each refused during playback.
void TapTempo();
void ShiftConductor();
