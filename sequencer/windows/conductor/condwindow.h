// The conductor window's frame words and layout, shared by its panes.
#pragma once

#include <win16/types.h>

#include <cstdint>

// Frame window words.
constexpr int FW_LASTMOUSE = 2;
constexpr int FW_FIRSTMEASURE = 4;
constexpr int FW_METERLANE = 6;
constexpr int FW_RULER = 8;
constexpr int FW_GRAPH = 10;
constexpr int FW_SCALE = 12;
constexpr int FW_TICKSPERPIXEL = 14;
constexpr int FW_SHOWGRID = 16;
constexpr int FW_TOOL = 18;
constexpr int FW_KEYLANE = 20;
// Ruler words: the tempo (16-bit) and tick (32-bit) under the mouse in the tempo graph.
constexpr int RW_TEMPO = 2;
constexpr int RW_TICK = 4;

// The tempo graph's commands, from its tool box or handed on by the frame.
constexpr unsigned IDT_ERASE = 800, IDT_ADD = 801, IDT_GOTO = 803, IDT_ARROW = 804, IDT_PEN = 806,
                   IDT_ZOOMIN = 810, IDT_ZOOMOUT = 811, IDT_GRIDON = 812, IDT_GRIDOFF = 813, IDT_LIMIT = 820,
                   IDT_SCALE = 821, IDT_FILL = 824, IDT_SHIFT = 825, IDT_NODUPS = 827, IDT_REMOVE = 828,
                   IDT_FIT = 860, IDT_DELETE = 594, IDT_GOTOPOSITION = 203;

enum TEMPOTOOL : std::int16_t { TT_ARROW = 0, TT_ERASER = 1, TT_PENCIL = 2, TT_FILL = 3 };

std::int16_t ConductorFirstMeasure(HWND hFrame);
std::int16_t TicksPerPixel(HWND hFrame);
int RowHeight(HWND hWnd);
int ScaleWidth(HWND hWnd);

struct CONDLAYOUT {
  int nRow;    // each lane's height
  int nRuler;  // 2 rows + 4
  int nScale;  // the scale's width
  int nGraph;  // the tempo graph's height
};
CONDLAYOUT ConductorLayout(int nRow, int nScale, int nWidth, int nHeight);

// The first measure shown; the scroll thumb follows and the panes over the time axis repaint.
void SetConductorFirstMeasure(HWND hFrame, std::int16_t nFirst);

// Every pane of the conductor window repaints (nothing while it does not exist).
void RepaintConductor();
