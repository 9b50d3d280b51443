// The frame's option dialogs (record input, transport, metronome, the two go-to dialogs), the
// comments dialog and the bookmark dialogs, with the value rules they share. Each dialog
// procedure ends with 1 on OK (Go for the bookmark list) and 0 on Cancel.
#pragma once

#include "scope.h"  // ShowPositionFields: the editing dialogs' three position edits
#include "song.h"
#include "timeconv.h"

#include <win16/types.h>

#include <cstdint>

// ---- String-table ids ----------------------------------------------------------------------
constexpr int IDS_DATAINPUTERROR = 1045;    // "Data input error!"
constexpr int IDS_VALUETOOHIGH = 1046;      // "Value is too High!"
constexpr int IDS_BADLEADIN = 1063;         // "Lead In Value Must between 0 and 100"
constexpr int IDS_COMMENTWRITEERROR = 1108;  // "Problem Writing Comments."
constexpr int IDS_COMMENTTOOLONG = 1110;    // "File is too long ...\nImport as much as possible ?"
constexpr int IDS_BOOKMARKERROR = 1111;     // "Problem Creating Bookmark List."

// ---- The dialogs -----------------------------------------------------------------------------
BOOL INPUTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);      // "INPUTDIAL"
BOOL CONTROLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);    // "CONTROLDIAL"
BOOL METROPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);      // "METRODIAL"
BOOL GOTOTIMEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);   // "GotoTimeDial": ms
BOOL GOTOTICKPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);   // "GotoPosDial": ticks
BOOL COMMENTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "CommentDial"
BOOL BOOKMARKDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "BookmarkDial"
BOOL BOOKMARKEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "BookmarkEdit"

// The comments dialog's edit takes the text file's bytes (at most MAX_COMMENT_IMPORT of them).
void ImportCommentText(HWND hDlg, HFILE hFile);
constexpr LONG MAX_COMMENT_IMPORT = 32565;

// The bookmark list: refilled with a line selected (none past the end), the selected line
// edited or a new one added, the selected line removed.
void FillBookmarkList(HWND hDlg, std::int16_t nSelection);
void EditBookmark(HWND hDlg, BOOL bEdit);
void RemoveBookmark(HWND hDlg);
extern BOOKMARK stBookmarkEdit;
extern std::int16_t nBookmarkAlloc;  // records the bookmark block can hold
constexpr std::int16_t BOOKMARK_STEP = 10;

// ---- Value rules -----------------------------------------------------------------------------
// An arrow's step within nLow..nHigh: past one end to the other.
int StepWithin(int nValue, int nLow, int nHigh, BOOL bUp);
// The lead-in arrows: up from 100 (or anything outside 0..99) gives 0, down from 0 (or
// anything outside 1..100) gives 100.
int StepLeadIn(int nValue, BOOL bUp);
// "%-20s\t%03d:%02d:%03d" of a bookmark's name and position.
void BookmarkLine(const BOOKMARK& stMark, char* szLine, int nSize);

struct TIMEFIELDS {
  int nHours;
  int nMinutes;
  int nSeconds;
  int nFrames;
};
// A millisecond position as hours, minutes, seconds and frames at the frame rate.
TIMEFIELDS TimeFieldsOf(DWORD dwMs, int nFrameRate);
// FALSE unless hours 0..23, minutes and seconds 0..59 and frames 0..rate - 1.
BOOL IsValidTime(const TIMEFIELDS& stTime, int nFrameRate);
// The milliseconds of valid fields, minus the base and never below 0.
LONG TimeFieldsMs(const TIMEFIELDS& stTime, int nFrameRate, LONG lBase);

// The ticks of measure, beat and tick counted from 1, 1 and 0; FALSE when the beat or tick lies
// outside the meter in force at that measure, or the measure outside 1..MAX_MEASURE.
BOOL PositionTicks(int nMeasure, int nBeat, int nTick, LONG* lpTicks);
constexpr int MAX_MEASURE = 10000;
constexpr int MAX_BEAT = 50;
constexpr int MAX_TICK = 479;

// ---- Fields the dialogs share ----------------------------------------------------------------
// A number typed into an edit: FALSE when the text is no unsigned number.
BOOL ReadUnsignedField(HWND hDlg, int nId, int* lpValue);
// The ticks the three edits from nFirstId on name; FALSE when they name no position.
BOOL ReadPositionFields(HWND hDlg, int nFirstId, LONG* lpTicks);
// Arrows 114..116 (up) and 124..126 (down) step edits 104..106 as measure, beat and tick;
// FALSE for any other command.
BOOL StepPositionArrow(HWND hDlg, WPARAM wId);
