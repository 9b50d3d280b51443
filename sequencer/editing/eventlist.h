// The event list window's view of a list: which events it shows, the text of each row, and the
// moves of its first row and current event, as plain code over the window's record; the window
// (eventwnd.cpp) paints and broadcasts what they changed.
#pragma once

#include "services.h"
#include "song.h"

#include <win16/gdi.h>
#include <win16/types.h>

#include <cstdint>

#pragma pack(push, 1)
struct EVENTLISTWND {
  std::int16_t wIsTrack;
  std::int16_t wIndex;
  BYTE cShowMask;  // bit 0 notes .. 5 pitch bend, 6 system exclusive, 7 other special events
  BYTE cShowChan;  // 0-15, or 128 for every channel
  BYTE bGrid;
  BYTE bEraser;
  LONG lFirst;
  LONG lLastShown;
  LONG lCurrent;
  LONG lAnchor;
  std::int16_t nCurRow;  // -1 while the current event is not painted
};
#pragma pack(pop)
static_assert(sizeof(EVENTLISTWND) == 26);

constexpr BYTE SHOW_ALL_KINDS = 0xFF;
constexpr BYTE SHOW_ALL_CHANNELS = 128;

BOOL IsEventShown(const EVENT& stEvent, BYTE cMask, BYTE cChannel);
// From start forward (step >= 0) or backward, the first shown event; -1 past either end.
LONG FindShownEvent(EVENTLIST* lpList, BYTE cMask, BYTE cChannel, LONG lStart, std::int16_t nStep);

// The texts of one row and their colour.
struct EVENTROW {
  COLORREF crText;
  char szPosition[16];
  char szChannel[4];
  char szKind[16];
  char szName[64];
  char szValue[8];
  char szRelease[8];
  char szDuration[20];
};
// A track's event reads its position through the song's meter, a pattern's through the
// pattern's own.
void FormatEventRow(const EVENT& stEvent, std::int16_t bIsTrack, std::int16_t nIndex, EVENTROW* lpRow);

// The event painted in event row nRow (0 below the header) of a window of nRows rows; -1 when none.
LONG EventAtRow(EVENTLIST* lpList, const EVENTLISTWND& stRec, int nRows, int nRow);
// Moves lFirst by a scroll bar code (SB_LINEUP .. SB_PAGEDOWN, SB_THUMBPOSITION); TRUE when it moved.
BOOL ScrollFirst(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, WPARAM wCode, int nThumb);
// The scroll box for lFirst, 0..32000.
int ScrollBoxPosition(const EVENTLIST* lpList, const EVENTLISTWND& stRec);

// What a key move changed, for the window to repaint or to tell the other views.
enum class MOVED { NOTHING, MARKER, ROWS, SCROLLUP, SCROLLDOWN };
struct MOVE {
  MOVED eRepaint;
  BOOL bTellViews;  // the block mark changed or was cleared
  int nOldRow;
};
MOVE MoveCurrentUp(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bShift);
MOVE MoveCurrentDown(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bShift);
// Page Up and Page Down: a page, then the first row is the current event.
MOVE PageCurrent(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bDown, BOOL bShift);
// Home and End: the first shown event, or the end event, in the first row.
MOVE HomeEndCurrent(EVENTLIST* lpList, EVENTLISTWND& stRec, BOOL bEnd, BOOL bShift);
// The block mark after the current event became n: extended from the anchor with Shift, else
// cleared there; TRUE when the other views must be told.
BOOL MarkFromAnchor(EVENTLIST* lpList, EVENTLISTWND& stRec, LONG lNew, BOOL bShift);

// A drag reached event n: it becomes the current event and the block runs from the anchor to it,
// the earlier of the two (by list order) giving the start.
void MarkDragRange(EVENTLIST* lpList, EVENTLISTWND& stRec, LONG lNew);
// One step of a drag's auto-scroll (down or up a row) in a window of nRows rows, the header
// counted; FALSE when there is nothing further that way and the timer stops.
BOOL AutoScrollStep(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bDown);

// The text of an event's data block (from byte 8) into the buffer; 0 without a usable block.
std::int16_t GetEventText(HGLOBAL hData, char* szBuffer, std::int16_t nSize);

// Opens an event list window on a track or a pattern; a track of -1 is the first selected one.
void OpenEventEditor(std::int16_t nIndex, std::int16_t bIsTrack);
extern "C" LRESULT EVENTLISTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // TVEventWClass
// The kind every editor window answers: 8 for an event list.

// Playback Follow: the current event becomes the first shown one at or after the position (or
// the end event). Inside the painted rows only the marker moves (ROWS not set); otherwise the
// event becomes the first row too. NOTHING when the current event stays.
MOVE FollowPosition(EVENTLIST* lpList, EVENTLISTWND& stRec, LONG lPosition);

// The buttons of an open tool box brought up to date from a window's record.
void UpdateToolBox(const EVENTLISTWND& stRec);

extern "C" {
BOOL SHOWPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);       // "SHOWEVENTS"
BOOL EVENTTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "EVTOOLDLG"
}
