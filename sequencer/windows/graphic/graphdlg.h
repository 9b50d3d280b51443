// The graphic editor's dialogs: snap, view and note settings, the tool palettes of its two panes
// and the Scale, Limit, Shift and Invert dialogs with the operations they start.
#pragma once

#include "values.h"

#include <win16/types.h>

BOOL SNAPDIALPROC(HWND, UINT, WPARAM, LPARAM);   // "SnapDial", parameter the GRAPHSTATE
BOOL GRAPHVIEWPROC(HWND, UINT, WPARAM, LPARAM);  // "ViewDial", parameter the GRAPHSTATE
// "NOTESETT", parameter the note it edits; its length (lTime) and end (lOffTime) as a template's.
BOOL EDITNOTEPROC(HWND, UINT, WPARAM, LPARAM);
BOOL NOTETOOLPROC(HWND, UINT, WPARAM, LPARAM);   // "NOTETOOLDLG", parameter the pane
BOOL CTRLTOOLPROC(HWND, UINT, WPARAM, LPARAM);   // "CTTOOLDLG", parameter the pane
BOOL SCALEEVENTSPROC(HWND, UINT, WPARAM, LPARAM);
BOOL LIMITEVENTSPROC(HWND, UINT, WPARAM, LPARAM);
BOOL SHIFTEVENTVALSPROC(HWND, UINT, WPARAM, LPARAM);
BOOL INVERTEVENTSPROC(HWND, UINT, WPARAM, LPARAM);

// The pane whose palette is open; 0 while none (the palette is hToolPalette).
extern HWND hPaletteOwner;
// Right button or "Show Tools": closes the open palette, or opens the pane's at the pointer.
void ToggleToolPalette(HWND hPane, BOOL16 bNotePane);
// Before a command: closes the palette unless the toolboxes are locked.
void ClosePaletteUnlessLocked();
// After a command: the open palette shows the pane's settings again.
void SyncPalette();
// The palette buttons a state checks: the tool button of each, and the note palette's grid,
// length, dotted, triplet and velocity buttons (0 for none).
struct NOTETOOLCHECKS {
  int nTool, nGrid, nLength, nDotted, nTriplet, nVelocity;
};
NOTETOOLCHECKS NoteToolChecks(const GRAPHSTATE& stState);
// A palette length button's new template length: a note value, dotted or triplet of the current.
LONG PaletteLength(int nButton, LONG lLength);

// Each runs its dialog over the focus window, then changes the values of [lFrom, lTo]; FALSE on
// Cancel, which changes nothing.
BOOL RunValueOperation(VALUEOP eOp, BOOL16 bKeyMode, LONG lFrom, LONG lTo, const GRAPHSTATE& stState, EVENTLIST* lpList);
