// Editing the score with the mouse: a point turned into a track, a tick and a pitch; hitting,
// inserting, erasing, dropping and raising or lowering events.
#pragma once

#include <song.h>
#include <win16/types.h>

#include <cstdint>

enum SCORETOOL : std::int16_t {
  TOOL_ARROW = 0, TOOL_ERASER = 1, TOOL_PASTE = 4, TOOL_NOTE = 5, TOOL_SYMBOL = 6, TOOL_SHARP = 8, TOOL_FLAT = 9,
  TOOL_TEXT = 10
};

extern std::int16_t nScoreTool;
extern EVENT stScoreNoteTemplate;  // start holds the length, end the length less one
extern EVENT stInsertTemplate;

void InitScoreTemplates();
// The drawn row under a y, -1 below the rows or above the first.
int RowAtY(int y);
// The pitch under a y of a row at a tick (whose key spells it); -1 outside the rows.
int PitchAtPoint(int nRow, int y, LONG lTick);
LONG HitTestScoreEvent(std::int16_t nTrack, LONG lTick, int y, EVENT* lpCopy);
BOOL InsertScoreEvent(std::int16_t nTrack, LONG lTick, int y);
BOOL EraseScoreEvent(std::int16_t nTrack, LONG lTick, int y);
// The event editor on the event hit at a tick of a track (in its pattern entry in pattern mode).
BOOL EditScoreEvent(HWND hwnd, std::int16_t nTrack, LONG lIndex, LONG lTick);
// Moves (or copies) the event hit at a tick to the row and tick of a drop; a drop on no pattern
// leaves it.
BOOL DropScoreEvent(std::int16_t nSource, LONG lIndex, LONG lHitTick, LONG lDropTick, int yDrop, BOOL bCopy);
void SharpenFlatten(std::int16_t nTrack, LONG lIndex, LONG lTick, BOOL bSharpen);
// The pitch under a point (-1 outside the rows), showing the ledger lines it needs as an
// inverted cursor; drawing the same point again takes them away.
int TrackPitchCursor(HWND hwnd, POINT pt);
// Takes the cursor away (before the window changes under it), or forgets it once painted over.
void ErasePitchCursor(HWND hwnd);
void ForgetPitchCursor();
// The window's class cursor: a picture of the program by name, the arrow for none.
void SetToolCursor(HWND hwnd, LPCSTR szName);
BOOL IsSelectingRange();
// The window's mouse messages and the drag's auto-scroll timer.
LRESULT ScoreMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
