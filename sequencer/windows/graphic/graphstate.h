// The graphic editor's state record, shared by its frame and panes, and the geometry they agree
// on: pane layout, scrolling, zoom, the rows and columns of the piano roll, snapping and the
// palette's note-length table. Plain functions, so that a test calls them without a window.
#pragma once

#include "song.h"

#include <win16/types.h>

#include <cstdint>

// Tools of the note pane (cNoteTool) and the controller pane (cCtrlTool).
constexpr BYTE TOOL_ARROW = 0;
constexpr BYTE TOOL_ERASER = 1;
constexpr BYTE TOOL_PEN = 2;
constexpr BYTE TOOL_FILL = 3;  // controller pane only
constexpr BYTE TOOL_PASTE = 4;

// What the controller pane shows (cViewKind).
enum VIEWKIND : BYTE {
  VIEW_NOTEON = 0,
  VIEW_NOTEOFF = 1,
  VIEW_KEYPRESSURE = 2,
  VIEW_CONTROLLER = 3,
  VIEW_PROGRAM = 4,
  VIEW_AFTERTOUCH = 5,
  VIEW_BEND = 6
};
constexpr BYTE ALL_CHANNELS = 128;

#pragma pack(push, 1)
struct GRAPHSTATE {
  BYTE cNoteTool;
  BYTE cCtrlTool;
  std::int16_t nZoom;  // 0-5, index into the row heights
  std::int16_t nTicksPerPixel;  // 5-80
  std::int16_t nSnapTicks;
  std::int16_t bSnap;
  std::int16_t bShowLengths;  // bars; 0 = round heads of the row height
  std::int16_t bGrid;
  std::int16_t bIsTrack;
  std::int16_t nIndex;
  std::int16_t nNotePaneHeight;  // a share until the first layout, then pixels
  std::int16_t nCtrlPaneHeight;
  BYTE cViewKind;
  BYTE cController;
  BYTE cPressureKey;
  BYTE cChannel;  // 0-15, ALL_CHANNELS
  EVENT stNoteTemplate;  // lTime the length, lOffTime the length - 1
};
#pragma pack(pop)
static_assert(sizeof(GRAPHSTATE) == 42);

// The state of a new editor for a track (bIsTrack 1) or a pattern.
GRAPHSTATE NewGraphState(std::int16_t nIndex, std::int16_t bIsTrack);
// The key map number of the track or pattern; 128 when none.
BYTE OwnerKeyMap(std::int16_t nIndex, std::int16_t bIsTrack);
BYTE OwnerChannel(std::int16_t nIndex, std::int16_t bIsTrack);
BYTE OwnerPort(std::int16_t nIndex, std::int16_t bIsTrack);

// ---- Rows and columns -----------------------------------------------------------------------
constexpr int ZOOM_STEPS = 6;
extern std::int16_t nRowHeights[ZOOM_STEPS];  // the last two follow the fonts
extern std::int16_t nRulerHeight;
extern std::int16_t nKeyboardWidth;
constexpr std::int16_t TOP_KEY_ROW = 127;

std::int16_t RowHeight(const GRAPHSTATE& stState);
// The key under a pointer row of the note pane, limited to 0-127.
std::int16_t KeyAtRow(int y, std::int16_t nTopRow, std::int16_t nRowHeight);
// The top row limited so that key 0 never rises above the bottom row of a pane.
std::int16_t LimitTopRow(std::int16_t nTopRow, int nPaneHeight, std::int16_t nRowHeight);
// The first tick of a measure: through the song's meter for a track, the pattern's own for a
// pattern.
LONG MeasureStart(const GRAPHSTATE& stState, std::int16_t nMeasure);
// The measure that holds a tick, as MeasureStart counts.
std::int16_t MeasureOfTick(const GRAPHSTATE& stState, LONG lTick);
// The beats and beat length of a measure, as the grid draws them.
void MeasureMeter(const GRAPHSTATE& stState, std::int16_t nMeasure, std::int16_t* lpBeats, LONG* lpBeatLen);
// A tick rounded down to the snap grid when snap is on; a grid of 0 ticks counts as snap off.
LONG SnapTick(const GRAPHSTATE& stState, LONG lTick);

// ---- Scrolling, zoom and layout -------------------------------------------------------------
// The top row after a vertical scroll request (SB_ codes); anything else keeps it.
std::int16_t ScrollTopRow(std::int16_t nTopRow, WPARAM wRequest, std::int16_t nThumb);
// The first measure after a horizontal scroll request with the page and total in measures.
std::int16_t ScrollFirstMeasure(std::int16_t nFirst, WPARAM wRequest, std::int16_t nThumb, std::int16_t nPage,
                                std::int16_t nTotal);
// The measures visible from the first one in a pane of that width (at least 1).
std::int16_t PageMeasures(const GRAPHSTATE& stState, std::int16_t nFirst, int nPaneWidth);
// All measures a horizontal scroll can reach (at least 1): the song and 48,000 ticks beyond it
// for a track, the pattern's length for a pattern.
std::int16_t TotalMeasures(const GRAPHSTATE& stState);
std::int16_t ZoomIn(std::int16_t nTicksPerPixel);
std::int16_t ZoomOut(std::int16_t nTicksPerPixel);

struct PANEPLACE {
  int x, y, cx, cy;
};
struct PANELAYOUT {
  PANEPLACE stRuler, stKeyboard, stNotes, stCtrl, stScale;
};
// Places the panes in a client area and stores the two pane heights back into the state.
PANELAYOUT LayoutPanes(GRAPHSTATE& stState, int nWidth, int nHeight);
// The split bar's row limited to its range, and the shares it leaves the panes.
int LimitSplitRow(int y, int nClientBottom);
void SetSplit(GRAPHSTATE& stState, int y, int nClientBottom);

// ---- The note palette's tables --------------------------------------------------------------
struct NOTELENGTH {
  LONG lLength;
  std::int16_t nButton;  // 840 whole ... 845 thirty-second
  BOOL16 bTriplet;
  BOOL16 bDotted;
};
// The first row whose length is at most the given one; null below the shortest.
const NOTELENGTH* FindNoteLength(LONG lLength);
// The velocity button (882 fff ... 889 ppp) that a template velocity checks.
std::int16_t VelocityButton(BYTE cVelocity);
// The velocity a dynamics button sets.
BYTE ButtonVelocity(std::int16_t nButton);
