// Step recording: notes played on a keyboard are entered into one track or pattern at the step
// position with the chosen duration, and the position moves on by the step once every key is
// released. The modeless "stepwin" dialog reads the immediate connection's input; the frame
// forwards that input to it while it is open. Lengths are shown and read in quarter-note beats of
// 480 ticks.
#pragma once

#include "song.h"

#include <win16/types.h>

#include <cstdint>

constexpr int IDS_ALREADYSTEPPING = 1119;  // "You are already Step Recording!\n..."
constexpr LONG STEP_BEAT = 480;            // ticks of the beats field of every length

// The step settings in the layout of an event: lTime the step length, lOffTime the duration.
// They stay here when the dialog closes.
extern EVENT stStepTemplate;
// Notes entered at the current step whose keys are still held.
extern std::int16_t nStepPending;

// Opens the step recorder on a track (bIsTrack nonzero) or a pattern with an editor's note
// settings; shows 1119 and does nothing else while one is open. The dialog, or 0.
HWND OpenStepRecord(const EVENT& stNoteSettings, std::int16_t nIndex, std::int16_t bIsTrack);
// Enters what the immediate connection's input ring holds; TRUE when a note-on or note-off was.
BOOL StepInput(HWND hDlg, std::int16_t nIndex, std::int16_t bIsTrack);
extern "C" BOOL STEPRECORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "stepwin"

// The step and duration after one of the length buttons: 840..845 the note values from whole to
// thirty-second, 850 dotted, 852 legato, 853 staccato, 851 the tuplet n:m over the step.
struct STEPLENGTHS {
  LONG lStep;
  LONG lDuration;
};
STEPLENGTHS StepButton(int nId, STEPLENGTHS stNow, DWORD dwTupletNotes = 3, DWORD dwTupletIn = 2);
