// One event looked at and changed field by field: the editor dialogs of the channel messages and
// the end of a track, the chooser of a new event's kind, and EditEvent and InsertEvent, which run
// them on stEditEvent and put the result into a track's or a pattern's list.
#pragma once

#include "song.h"

#include <win16/types.h>

#include <cstdint>

constexpr int IDS_BADBEATS = 1075;     // "Beats are out of range.\nEnter another value."
constexpr int IDS_BADOFFVEL = 1078;    // "Note Off Velocity Value is out of range.\n..."
constexpr int IDS_BADPROGRAM = 1080;   // "The Program entered is out of range.\n..."
constexpr int IDS_BADBEND = 1081;      // "The Bender Value is out of range.\n..."
constexpr int IDS_ENDTOOEARLY = 1127;  // "Track End Position must be after that of all other ..."
constexpr int IDS_NOSYSEXLOCK = 1101;  // "Can't Lock the System Exclusive Data for Editing"
constexpr int IDS_NOSYSEXMEMORY = 1102;  // "Not enough memory for copy of Sysex data."

// The event being edited; after a dialog ended with 0 it holds nothing to use.
extern EVENT stEditEvent;
// Where the event EditEvent changed stands now (it may have been re-sorted); -1 when unknown.
extern LONG lEditedIndex;

std::int16_t EditEvent(HWND hOwner, std::int16_t nIndex, std::int16_t bIsTrack, EVENTLIST* lpList, LONG lEventIndex);
// The list stands where it stood, or is taken afresh by the caller from its track or pattern.
std::int16_t InsertEvent(HWND hOwner, std::int16_t nIndex, std::int16_t bIsTrack, EVENTLIST* lpList, LONG lEventIndex);

extern "C" {
BOOL NOTEEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);        // "NOTEEDIT"
BOOL KEYPRESSEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);    // "KEYPRESSEDIT"
BOOL CTRLEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);        // "CTRLEDIT"
BOOL PROGRAMEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);     // "PROGRAMEDIT"
BOOL AFTERTOUCHEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "AFTERTOUCHEDIT"
BOOL BENDEREDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);      // "BENDEREDIT"
BOOL TRACKENDEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);    // "TRACKENDEDIT"
BOOL INSERTEVENTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);     // "INSERTEVENT"
BOOL MCIEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);         // "MCIDIAL"
}

// Shared by the event dialogs: the top-left corner at the mouse, moved up or left by the
// dialog's size where it would leave the desktop.
void PlaceAtCursor(HWND hDlg);
// The position fields 130..132 of an event dialog; the ticks per beat at the time shown.
std::int16_t ShowEventPosition(HWND hDlg, LONG lTime);
// Reads 130..132: FALSE after refusing a beat not below the meter's beats (1075) or a tick
// above the limit (1076).
BOOL ReadEventPosition(HWND hDlg, LONG lTickLimit, LONG* lpTime);
// A data block holding the MCI command text: capacity and length (both the length plus one),
// then the text and its NUL; 0 after showing 1102 or 1101.
HGLOBAL NewMciBlock(LPCSTR szText);
// The caption of a window over one track or pattern: the prefix, then "Track n : name" or
// "Pattern n : name".
void SetOwnerTitle(HWND hWnd, LPCSTR szPrefix, std::int16_t nIndex, std::int16_t bIsTrack);
