// The song editor window's shared state: its panes and geometry, the frame's words, and the
// scrolling and repainting every pane asks of the frame.
#pragma once

#include "songgrid.h"

#include <win16/types.h>

#include <cstdint>

// Frame words: the window that last took the mouse, the first track and measure shown.
constexpr int FW_LASTMOUSE = 2;
constexpr int FW_FIRSTTRACK = 4;
constexpr int FW_FIRSTMEASURE = 6;
// Ruler words: the cell under the mouse in the grid.
constexpr int RW_TRACK = 2;
constexpr int RW_MEASURE = 4;

constexpr UINT AUTOSCROLL_TIMER = 10;
constexpr UINT GRID_AUTOSCROLL_MS = 100;
constexpr UINT NAMES_AUTOSCROLL_MS = 120;
constexpr int LAST_MEASURE = 999;  // the horizontal scroll range

// The one song editor's panes and geometry, fixed at its creation.
struct SONGVIEW {
  HWND hRuler = 0, hNames = 0, hGrid = 0;
  int nRow = 16, nCell = 8, nRuler = 36, nNames = 120;
};
extern SONGVIEW stView;
extern bool bGridDragging;  // the ruler does not follow playback during a grid drag

std::int16_t FirstTrack();
std::int16_t FirstMeasure();
int VisibleRows();  // whole rows of the grid
int Columns();      // whole cells of the grid

// Each keeps its value in range, moves the scroll thumb and repaints what shows it.
void SetFirstTrack(int nFirst);
void SetFirstMeasure(int nFirst);
// One row down or up in a pane, one measure left or right in the grid.
void ScrollPaneOneRow(HWND hPane, bool bDown);
void ScrollGridOneMeasure(bool bRight);

void RepaintEditor();
// The play position moves to a measure's start (the manager and the tool bar).
void MoveToMeasure(std::int16_t nMeasure);
