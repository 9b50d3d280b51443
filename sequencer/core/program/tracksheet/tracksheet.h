// The track sheet: its layout and cell texts (plain functions a test calls without a window),
// the selection shared with the song editor's track-name pane, the cell editors with their
// immediate sends, the track commands and the key-map dialogs.
#pragma once

#include "services.h"
#include "song.h"

#include <win16/types.h>

#include <cstdint>

// ---- Layout ---------------------------------------------------------------------------------------
constexpr int SHEET_COLUMNS = 14;  // the thirteen editable columns and the event count
constexpr int SHEET_EDITABLE = 13;
constexpr BYTE VALUE_NONE = 128;   // no channel, map, program, volume or pan

struct SHEETLAYOUT {
  int nRowHeight;  // the font's character height + 2
  int nCharWidth;  // the font's average character width
};

SHEETLAYOUT MakeSheetLayout(int nCharHeight, int nAveCharWidth);
int ColumnTextX(const SHEETLAYOUT& stLayout, int nColumn);    // 0..14
int ColumnBoundary(const SHEETLAYOUT& stLayout, int nColumn);  // 0..14
// The column at x (a shared boundary belongs to the left one), -1 outside columns 0..12.
std::int16_t ColumnFromX(const SHEETLAYOUT& stLayout, int x);
// -1 for the header row, 65 below the whole data rows, else the track shown there.
std::int16_t TrackFromY(const SHEETLAYOUT& stLayout, int y, std::int16_t nTopTrack, std::int16_t nVisibleRows);
// A cell's text; a buffer of 24 characters holds every one.
constexpr int CELL_TEXT_SIZE = 24;
void TrackCellText(const TRACK& stTrack, int nColumn, char* szText);
extern const char* const aszSheetHeaders[SHEET_COLUMNS];

// ---- Selection ------------------------------------------------------------------------------------
extern BOOL16 bTrackDrag;
extern BOOL16 bDragTimer;
extern BOOL16 bDragDown;
extern std::int16_t nPopupTrack;

std::int16_t FirstSelectedTrack();  // -1 when none


// ---- The window ------------------------------------------------------------------------------------
extern "C" LRESULT TRACKSHEETWNDPROC(HWND, UINT, WPARAM, LPARAM);  // TVTrackWClass, stores hTrackSheet
// Draws the sheet from the first track on the device context.
void PaintTrackSheet(HWND hwnd, HDC hdc, std::int16_t nFirstTrack);

// ---- Cell editors and immediate sends --------------------------------------------------------------
void StepTrackCell(std::int16_t nColumn, std::int16_t nDelta);
void SendTrackBankProgram(std::int16_t nTrack);
void SendTrackVolume(std::int16_t nTrack);
void SendTrackPan(std::int16_t nTrack);
void SendTrackSetup(std::int16_t nTrack);
void ChooseTrackKeyMaps();

constexpr int IDS_DATAINPUT = 1045;  // "Data input error!"
constexpr int IDS_TOOHIGH = 1046;    // "Value is too High!"
constexpr int IDS_TOOLOW = 1047;     // "Value is too Low!"

// ---- Track commands ----------------------------------------------------------------------------------
constexpr int IDS_TRACKCOPYDATA = 1092;  // "Destination track contains data. ..."
constexpr int IDS_RESETTRACK = 1093;     // "Track Sheet Parameters cannot be recovered ..."
constexpr int IDS_ONETRACKONLY = 1116;   // "You must chose just one track for this command."
constexpr int IDS_TOOMANYLINKS = 1117;   // "You may only define 64 Links."
constexpr int IDS_SELECTLINK = 1118;     // "You must select a Link first."
constexpr int IDS_KEYMAPLOCK = 1115;     // "Problem Locking the Key Map Data."

// Channel c's destination track, or -1 for "Don't Split".
extern std::int16_t SplitTable[16];

void MergeTracksInto(std::int16_t nDestination);
void EraseTracks(std::int16_t nTrack, BOOL bReset);  // -1: every selected track
void SplitTrackByChannel();
// The split itself, once the table and the range are set: copies the source's channel events.
void CopyChannelsOfTrack(std::int16_t nSource);

BOOL TRACKSPLITDIALPROC(HWND, UINT, WPARAM, LPARAM);
BOOL TRACKLINKPROC(HWND, UINT, WPARAM, LPARAM);
BOOL KEYMAPDIALPROC(HWND, UINT, WPARAM, LPARAM);
BOOL KEYMAPEDIT(HWND, UINT, WPARAM, LPARAM);
BOOL SETNAMEPROC(HWND, UINT, WPARAM, LPARAM);
BOOL SETSTATUSPROC(HWND, UINT, WPARAM, LPARAM);
BOOL SETMODEPROC(HWND, UINT, WPARAM, LPARAM);
BOOL SETPORTPROC(HWND, UINT, WPARAM, LPARAM);
BOOL USERVALFN(HWND, UINT, WPARAM, LPARAM);

// The sheet's private messages: what kind of view a window is, and one step of the drag's
// auto-scroll.
