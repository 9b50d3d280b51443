// What the graphic editor's frame and panes share as windows: the frame's words, its locked
// state, the fonts, the ruler's readout and the drawing that the note and controller panes have
// in common.
#pragma once

#include "graphstate.h"
#include "services.h"

#include <win16/types.h>

#include <cstdint>

// The frame's window words.
constexpr int WW_ACTIVE = 0;
constexpr int WW_TOPROW = 2;
constexpr int WW_FIRSTMEASURE = 4;
constexpr int WW_PANES = 6;  // five handles
constexpr int WW_STATE = 16;
// The ruler's window words: the readout of the pointer.
constexpr int RW_VALUE = 0;
constexpr int RW_TICK = 2;
constexpr int RW_ISKEY = 6;

enum PANE { PANE_KEYS = 0, PANE_RULER = 1, PANE_NOTES = 2, PANE_CTRL = 3, PANE_SCALE = 4, PANE_COUNT = 5 };
constexpr LRESULT GRAPHIC_EDITOR_KIND = 7;
constexpr UINT AUTOSCROLL_TIMER = 10;
constexpr UINT AUTOSCROLL_MS = 120;

// The state block of the frame, locked while one message is handled.
class LockedState {
 public:
  explicit LockedState(HWND hFrame);
  ~LockedState();
  LockedState(const LockedState&) = delete;
  LockedState& operator=(const LockedState&) = delete;
  GRAPHSTATE* operator->() const { return lpState; }
  GRAPHSTATE& operator*() const { return *lpState; }
  explicit operator bool() const { return lpState != nullptr; }

 private:
  HGLOBAL hState;
  GRAPHSTATE* lpState;
};

HWND EditorPane(HWND hFrame, PANE ePane);
std::int16_t TopRow(HWND hFrame);
void SetTopRow(HWND hFrame, std::int16_t nTopRow);
std::int16_t FirstMeasure(HWND hFrame);
void SetFirstMeasure(HWND hFrame, std::int16_t nMeasure);
void RepaintPane(HWND hFrame, PANE ePane, BOOL bErase = TRUE);
void RepaintEditor(HWND hFrame, BOOL bErase = TRUE);
// The horizontal thumb at the first measure.
void PlaceMeasureThumb(HWND hFrame, const GRAPHSTATE& stState);
// "Track %d : %s" or "Pattern %d : %s".
void SetEditorTitle(HWND hFrame, const GRAPHSTATE& stState);
// After the events of the editor's track or pattern changed.
void BroadcastEdit(const GRAPHSTATE& stState);
// The list of the track or pattern, created when there is none; null when that fails. Unlock
// with UnlockList.
EVENTLIST* LockList(const GRAPHSTATE& stState);
void UnlockList(const GRAPHSTATE& stState);
// Copies the list's count into its owner and trims the list.
void FinishListEdit(const GRAPHSTATE& stState, EVENTLIST* lpList);

// A tick within the marked block, its ends included; FALSE while none is marked.
bool InsideBlock(LONG lTick);

// ---- What both panes do to the events of the view -------------------------------------------
// After an edit: the count into the owner, the list trimmed, the other windows told (for a track
// the track sheet and the song editor repainted too). Without a list it takes the list afresh,
// for after a dialog whose insertion may have moved it.
void FinishEdit(const GRAPHSTATE& stState, EVENTLIST* lpList);
void FinishEdit(const GRAPHSTATE& stState);
// Cut or copy of the block, or of the whole list without one.
void CutCopyView(HWND hFrame, const GRAPHSTATE& stState, BOOL16 bCut);
// The Delete dialog over the view's channel, after the undo snapshot.
void DeleteInView(HWND hFrame, const GRAPHSTATE& stState);
// Another track ("ChooseTrack") or pattern ("ChoosePattern") for the editor.
void ChooseOwner(HWND hFrame, GRAPHSTATE& stState);
// A new event of the view (a note with bNoteOnly) edited in its dialog over the owner and inserted;
// the dialog's result, 0 for Cancel.
std::int16_t InsertViewEvent(HWND hOwner, BOOL16 bNoteOnly, const GRAPHSTATE& stState, EVENTLIST* lpList);
// "Add": InsertViewEvent after the undo snapshot, and the edit finished when it inserted.
void AddViewEvent(HWND hPane, const GRAPHSTATE& stState, BOOL16 bNoteOnly);
// The pen on program changes: the change within a pixel left or two right of the tick is edited in
// its dialog, else a new one of that program is; TRUE when something changed (the edit finished).
BOOL16 PenProgramChange(HWND hPane, const GRAPHSTATE& stState, EVENTLIST* lpList, LONG lTick, std::int16_t nProgram);

// The title of the view kind: "Note On Velocity" ... "Pitch Bend", with the key or controller.
const char* ViewKindTitle(const GRAPHSTATE& stState, char* szBuffer, int nSize);
HFONT EditorFont(int nPoints);  // 6 or 8 points, made once
HFONT TurnedEditorFont();       // 8 points written upward, made once
// The controller's name from the string table; empty for none.
const char* ControllerName(BYTE cController, char* szBuffer, int nSize);
// The ruler's readout of the pointer over a pane.
void ShowRulerValue(HWND hFrame, std::int16_t nValue, LONG lTick, BOOL16 bIsKey);

// One measure left (-1) or right (1) while a block is dragged out of a pane: the block runs from
// its anchor to the new edge of the view, and the panes and ruler are repainted at once.
void ScrollBlockDrag(HWND hPane, int nDirection, LONG lAnchor);
// Repaints a pane's columns between two pointer columns at once.
void RepaintColumns(HWND hPane, int x0, int x1);
// The class cursor of a pane: the program's cursor of that name, or the arrow for none.
void SetPaneCursor(HWND hPane, LPCSTR szCursor);
// The cursor of a tool: "ERASER", "PENCIL" or none for the arrow.
LPCSTR ToolCursor(BYTE cTool);
// The zoom and grid commands that both panes carry out alike; FALSE for any other command.
BOOL ViewCommand(HWND hFrame, GRAPHSTATE& stState, WPARAM wId);

// A line across or down a pane as LineTo draws it with a one-pixel solid pen, from the first
// point up to the second one, filled with a brush; the panes draw many and this is the fast way.
void AxisLine(HDC hdc, int x0, int y0, int x1, int y1, HBRUSH hBrush);

// The measure, end and subdivision lines of the note and controller panes from row y0 down.
void PaintTimeGrid(HDC hdc, const GRAPHSTATE& stState, std::int16_t nFirst, int nWidth, int y0, int y1);
// Inverts the block mark's columns where they overlap the view.
void InvertBlockColumns(HDC hdc, const GRAPHSTATE& stState, std::int16_t nFirst, int nWidth, int y0, int y1);
// The pane's column of a tick and the tick of a column.
int TickColumn(const GRAPHSTATE& stState, std::int16_t nFirst, LONG lTick);
LONG ColumnTick(const GRAPHSTATE& stState, std::int16_t nFirst, int x);
