// The sequencer's event editing: the event filter, the range operations (delete, shift, sort,
// insert time), the one-level undo snapshot, the clipboard with cut, copy and paste, the block
// mark dialog and the track chooser. The operations are plain code over the song model; the
// dialogs sit on top of them and share the edit context below.
#pragma once

#include "services.h"
#include "song.h"

#include <win16/types.h>

#include <cstdint>

// ---- Event filter -------------------------------------------------------------------------------
#pragma pack(push, 1)
struct EVENTFILTER {
  BYTE cChannel;  // 0-15, or 128 for any channel
  std::int16_t wMatchRange;
  std::int16_t wNotes;
  BYTE cNoteLo;
  BYTE cNoteHi;
  BYTE cVelLo;
  BYTE cVelHi;
  BYTE cOffVelLo;
  BYTE cOffVelHi;
  DWORD lDurLo;
  DWORD lDurHi;
  std::int16_t wKeyPress;
  BYTE cKPNoteLo;
  BYTE cKPNoteHi;
  BYTE cKPValLo;
  BYTE cKPValHi;
  std::int16_t wControl;
  BYTE cCtrlNum;  // 128 for any controller
  BYTE cCtrlValLo;
  BYTE cCtrlValHi;
  std::int16_t wProgram;
  BYTE cProgLo;
  BYTE cProgHi;
  std::int16_t wAftertouch;
  BYTE cATLo;
  BYTE cATHi;
  std::int16_t wBend;
  std::int16_t nBendLo;  // 0-16384, centre 8192
  std::int16_t nBendHi;
  std::int16_t wSysex;
  std::int16_t wLyric;
  std::int16_t wMark;
  std::int16_t wSymbol;
  std::int16_t wMCI;
};
#pragma pack(pop)
static_assert(sizeof(EVENTFILTER) == 54);
static_assert(offsetof(EVENTFILTER, lDurLo) == 11);
static_assert(offsetof(EVENTFILTER, wKeyPress) == 19);
static_assert(offsetof(EVENTFILTER, wControl) == 25);
static_assert(offsetof(EVENTFILTER, wBend) == 38);
static_assert(offsetof(EVENTFILTER, wSysex) == 44);
static_assert(offsetof(EVENTFILTER, wMCI) == 52);

extern const EVENTFILTER stDefaultFilter;
extern EVENTFILTER stEventFilter;

constexpr int IDS_FILTERREAD = 1041;     // "Problem Reading Event Filter Settings."
constexpr int IDS_BADTICKS = 1076;       // "Ticks are out of range.\nEnter another value."
constexpr int IDS_BADVELOCITY = 1077;    // "Velocity Value is out of range.\nEnter a value between 1 and 127."
constexpr int IDS_BADVALUE = 1079;       // "The Value entered is out of range."
constexpr int IDS_CONTROLLERNAMES = 2000;  // 2000 + n names controller n

// 1 when the event passes stEventFilter.
std::int16_t MatchEventFilter(EVENT stEvent);
// Sets the channel and every kind's switch from the show mask of an event view.
void SetFilterTypes(std::int16_t nMask, BYTE cChannel);
// Reads a ".TVE" set-up of the settings directory into stEventFilter; a file that does not open
// changes nothing, a short one shows 1041 and changes nothing.
void ReadFilterFile(LPCSTR szName);
// Writes stEventFilter to a ".TVE" set-up of the settings directory; FALSE when it failed.
BOOL WriteFilterFile(LPCSTR szName);
BOOL EVENTFILTERPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "FilterDial"

// ---- Edit context and range operations ----------------------------------------------------------
extern BOOL16 bAllEvents;    // scope: 1 the whole track, 0 the block
extern BOOL16 bUseFilter;    // only events passing the filter (Paste: merge to one track)
extern std::int16_t nEditOption;  // option of the dialog that set it last
extern std::int16_t nEditValue;
extern LONG lEditFrom;  // first and last tick of the range, both inclusive
extern LONG lEditTo;
extern LONG lShiftAmount;
extern BOOL16 bShiftBackward;

constexpr LONG TIME_END = 0x7FFFFFFF;  // a range that runs to the end of every list

// Deletes the range's events, never the end event. The gap closes only when the caller says so:
// the Delete dialog's "Remove Hole" for the block scope.
void DeleteEventRange(LONG lFrom, LONG lTo, BOOL16 bFilter, EVENTLIST* lpList, std::int16_t nOwner,
                      std::int16_t bIsTrack, BOOL16 bRemoveHole);
// Moves the range's events by a signed amount and re-sorts the list; the end event stays last.
void ShiftEventRange(LONG lAmount, LONG lFrom, LONG lTo, BOOL16 bFilter, EVENTLIST* lpList);
// A stable re-sort by time; the next event for playback stays the next one.
void SortEventBlock(EVENTLIST* lpList);
// Marks the song changed and raises its length to the end time when it is later; safe from the
// workers of several tracks at once.
void RaiseSongLength(DWORD dwEnd);
// The range walk's test: the event lies in [from, to] (unsigned) and, with the filter switch
// on, passes the filter.
// Inline: the transforms ask it of every event of a track.
inline bool EventInRange(const EVENT& e, LONG lFrom, LONG lTo, BOOL16 bFilter) {
  const auto dwTime = static_cast<DWORD>(e.lTime);
  return static_cast<DWORD>(lFrom) <= dwTime && dwTime <= static_cast<DWORD>(lTo) && (!bFilter || MatchEventFilter(e));
}
// Opens a gap the size of the block in every selected track.
void InsertBlockTime();
// The Shift Events and Delete Events commands; 0 when their dialog was cancelled.
BOOL ShiftEvents(std::int16_t nTypeMask, EVENTLIST* lpList);
// Removes the events marked deleted; the next event to play stays the next one.
void RemoveDeletedEvents(EVENTLIST* lpList);
BOOL DeleteEvents(std::int16_t nTypeMask, BYTE cChannel, EVENTLIST* lpList, std::int16_t nOwner, std::int16_t bIsTrack);
BOOL DELETEEVENTSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "DeleteEvents"
BOOL SHIFTEVENTSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);   // "ShiftEvents"

// The amount of the Shift dialog as measures, beats and ticks of a meter; a meter without beats
// or beat length counts in 4/4.
struct SHIFTPARTS {
  DWORD dwMeasures;
  DWORD dwBeats;
  DWORD dwTicks;
};
SHIFTPARTS SplitShiftAmount(DWORD dwAmount, std::int16_t nBeats, std::int16_t nBeatLen);
DWORD JoinShiftAmount(const SHIFTPARTS& stParts, std::int16_t nBeats, std::int16_t nBeatLen);

// ---- Undo -------------------------------------------------------------------------------------------
constexpr int IDS_NOTEMPFILE = 1083;  // "Problem Creating Temporary File.\n..."
constexpr int IDS_UNDOREAD = 1004;    // "Tivrel File Read Error!": a snapshot that cannot be read whole

extern BOOL16 bUndoAvailable;
extern char szUndoPath[PATH_SIZE];

// owner -1 with isTrack set: the selected tracks; else one track or one pattern. A snapshot that
// cannot be written whole is dropped and 1083 shown.
void SaveUndo(std::int16_t nOwner, std::int16_t bIsTrack);
void DeleteUndo();
// Puts the snapshot back once all of it was read and checked; a bad snapshot leaves the song
// as it is. Either way the snapshot is used up.
void RestoreUndo();

// ---- Clipboard, block mark and track chooser -----------------------------------------------------
constexpr int IDS_NOCLIPMEMORY = 1085;  // "Can't Allocate Enough Memory to Clip the data."
constexpr int IDS_NOCLIPLOCK = 1086;    // "Can't Lock the Clipboard Memory."
constexpr int IDS_NOCLIPBOARD = 1087;   // "Problem Opening the Clipboard."
constexpr int IDS_CLIPEMPTY = 1088;     // "The Clipboard is Empty.\nThere's nothing to Clip."

// The registered format "Tivrel2Data".
UINT TivrelClipFormat();
void CutCopyEvents(LONG lFrom, LONG lTo, std::int16_t nOwner, std::int16_t bIsTrack, std::int16_t bIsCut, EVENTLIST* lpList);
EVENTLIST* PasteEvents(LONG lPosition, std::int16_t nOwner, std::int16_t bIsTrack, EVENTLIST* lpList);
BOOL CUTCOPYDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "CutDial"
BOOL PASTEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);        // "PasteDial"
BOOL BLOCKDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);    // "BlockDial"
BOOL CHOOSETRACKPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "ChooseTrack"

// Runs the chooser over the frame (parameters as ChooseTrack's): the chosen track, or -1 for
// Cancel.
std::int16_t RunTrackChooser(std::int16_t nParam);
