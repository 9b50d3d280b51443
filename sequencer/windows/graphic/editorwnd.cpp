// What the graphic editor's frame and panes share as windows: the frame's words and its locked
// state, the list of the track or pattern, the fonts, the ruler's readout and the drawing of the
// time grid.
#include "graphwnd.h"

#include "editing.h"
#include "services.h"

#include <program.h>

#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/resource.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>

// Gives the frame and panes their common access to the editor's state, event list, fonts and time
// scale. A LockedState finds the state's global handle in the frame's window words and holds the
// lock for its own lifetime, so users must test it before use and let no pointer outlive it. The
// scroll position and pane handles live in window words beside it. Drawing and hit testing share
// one mapping between ticks and pixel columns, counted from the first visible measure.
LockedState::LockedState(HWND hFrame)
    : hState(GetWindowWord(hFrame, WW_STATE)), lpState(hState ? static_cast<GRAPHSTATE*>(GlobalLock(hState)) : nullptr) {}

LockedState::~LockedState() {
  if (lpState) GlobalUnlock(hState);
}

// Each pane handle fills one 16-bit window word, hence the step of 2 bytes: the pane with index 2
// is at WW_PANES + 4.
HWND EditorPane(HWND hFrame, PANE ePane) { return GetWindowWord(hFrame, WW_PANES + 2 * ePane); }

std::int16_t TopRow(HWND hFrame) { return static_cast<std::int16_t>(GetWindowWord(hFrame, WW_TOPROW)); }

// Stores the row and moves the scroll thumb with it, but repaints nothing; that is left to the
// caller.
void SetTopRow(HWND hFrame, std::int16_t nTopRow) {
  SetWindowWord(hFrame, WW_TOPROW, static_cast<WORD>(nTopRow));
  SetScrollPos(hFrame, SB_VERT, nTopRow, TRUE);
}

std::int16_t FirstMeasure(HWND hFrame) { return static_cast<std::int16_t>(GetWindowWord(hFrame, WW_FIRSTMEASURE)); }

// Unlike SetTopRow this leaves the scroll bar alone, because the thumb's place depends on the
// total length. Follow it with PlaceMeasureThumb.
void SetFirstMeasure(HWND hFrame, std::int16_t nMeasure) { SetWindowWord(hFrame, WW_FIRSTMEASURE, static_cast<WORD>(nMeasure)); }

void RepaintPane(HWND hFrame, PANE ePane, BOOL bErase) { InvalidateRect(EditorPane(hFrame, ePane), nullptr, bErase); }

void RepaintEditor(HWND hFrame, BOOL bErase) {
  InvalidateRect(hFrame, nullptr, bErase);
  for (int i = 0; i < PANE_COUNT; ++i) RepaintPane(hFrame, static_cast<PANE>(i), bErase);
}

// Maps the first measure to a thumb position from 0 to 999: measure 50 of 200 gives 249. It reads
// the stored measure, so SetFirstMeasure has to come first, and the total must not be 0.
void PlaceMeasureThumb(HWND hFrame, const GRAPHSTATE& s) {
  const LONG lTotal = TotalMeasures(s);
  SetScrollPos(hFrame, SB_HORZ, static_cast<int>(std::min<LONG>(FirstMeasure(hFrame) * 999L / lTotal, 999)), TRUE);
}

void SetEditorTitle(HWND hFrame, const GRAPHSTATE& s) {
  char szTitle[64];
  if (s.bIsTrack)
    std::snprintf(szTitle, sizeof szTitle, "Track %d : %s", s.nIndex + 1, stTracks[s.nIndex].szName);
  else
    std::snprintf(szTitle, sizeof szTitle, "Pattern %d : %s", s.nIndex + 1, stPatterns[s.nIndex].szName);
  SetWindowText(hFrame, szTitle);
}

void BroadcastEdit(const GRAPHSTATE& s) { BroadcastTrackSettings(static_cast<WPARAM>(s.bIsTrack), s.nIndex); }

// Pair each call with UnlockList on the same state, since the list stays locked in between.
EVENTLIST* LockList(const GRAPHSTATE& s) { return s.bIsTrack ? GetTrackEvents(s.nIndex) : GetPatternEvents(s.nIndex); }

void UnlockList(const GRAPHSTATE& s) {
  const HGLOBAL hList = s.bIsTrack ? stTracks[s.nIndex].hEvents : stPatterns[s.nIndex].hEvents;
  if (hList) GlobalUnlock(hList);
}

// The ends may be in either order and both count as inside. Equal ends mean there is no block, so
// not even that one tick matches.
bool InsideBlock(LONG lTick) {
  return lBlockStart != lBlockEnd && lTick >= std::min(lBlockStart, lBlockEnd) && lTick <= std::max(lBlockStart, lBlockEnd);
}

// Call after adding or removing events. The new count goes into the track or pattern table before
// the trim, which receives only the index.
void FinishListEdit(const GRAPHSTATE& s, EVENTLIST* lpList) {
  if (s.bIsTrack) {
    stTracks[s.nIndex].lEvents = lpList->lCount;
    TrimTrackEvents(s.nIndex);
  } else {
    stPatterns[s.nIndex].lEvents = lpList->lCount;
    TrimPatternEvents(s.nIndex);
  }
}

// Creates each font on first use and keeps it, so callers must not delete what they get. Any size
// but 6 gives the 8-point font. The negative heights are character heights in pixels: 8 points at
// 96 dots per inch are about 11.
HFONT EditorFont(int nPoints) {
  static HFONT hFont6, hFont8;
  HFONT& hFont = nPoints == 6 ? hFont6 : hFont8;
  if (!hFont) hFont = CreateFont(nPoints == 6 ? -8 : -11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  return hFont;
}

HFONT TurnedEditorFont() {
  static HFONT hFont;
  // Angles are in tenths of a degree, so 900 turns the text by 90 degrees to read upwards.
  if (!hFont) hFont = CreateFont(-11, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  return hFont;
}

// The buffer is emptied first, so a name that cannot be loaded comes back as an empty string.
// Returning the buffer lets ViewKindTitle use the call as an argument.
const char* ControllerName(BYTE cController, char* szBuffer, int nSize) {
  szBuffer[0] = '\0';
  LoadString(hInst, IDS_CONTROLLERNAMES + cController, szBuffer, nSize);
  return szBuffer;
}

// The message carries no values, so all three must be stored in the ruler's window before it is
// sent.
void ShowRulerValue(HWND hFrame, std::int16_t nValue, LONG lTick, BOOL16 bIsKey) {
  HWND hRuler = EditorPane(hFrame, PANE_RULER);
  SetWindowWord(hRuler, RW_VALUE, static_cast<WORD>(nValue));
  SetWindowLong(hRuler, RW_TICK, lTick);
  SetWindowWord(hRuler, RW_ISKEY, static_cast<WORD>(bIsKey));
  SendMessage(hRuler, UM_SHOWPOS, 0, 0);
}

// At 10 ticks per pixel, tick 2400 in a view starting at 1920 is column 48. Ticks before the view
// give negative columns, which callers clip.
int TickColumn(const GRAPHSTATE& s, std::int16_t nFirst, LONG lTick) {
  return static_cast<int>((lTick - MeasureStart(s, nFirst)) / s.nTicksPerPixel);
}

// Returns the first tick of a column, so a round trip loses the remainder: 2405 goes to column 48
// and back to 2400. Positions left of the pane count as column 0.
LONG ColumnTick(const GRAPHSTATE& s, std::int16_t nFirst, int x) {
  return MeasureStart(s, nFirst) + static_cast<LONG>(std::max(x, 0)) * s.nTicksPerPixel;
}

// Draws a one-pixel line as a filled rectangle, with the start included and the end left out, as
// LineTo does. From y 10 up to 4 it fills rows 5 to 10; equal ends draw nothing.
void AxisLine(HDC hdc, int x0, int y0, int x1, int y1, HBRUSH hBrush) {
  RECT rc{};
  if (x0 == x1) rc = y0 <= y1 ? RECT{x0, y0, x0 + 1, y1} : RECT{x0, y1 + 1, x0 + 1, y0 + 1};
  else rc = x0 <= x1 ? RECT{x0, y0, x1, y0 + 1} : RECT{x1 + 1, y0, x0 + 1, y0 + 1};
  if (rc.left < rc.right && rc.top < rc.bottom) FillRect(hdc, &rc, hBrush);
}

void PaintTimeGrid(HDC hdc, const GRAPHSTATE& s, std::int16_t nFirst, int nWidth, int y0, int y1) {
  HBRUSH hFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HBRUSH hText = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
  const LONG lEnd = s.bIsTrack ? stSongHdr.lSongLength : stPatterns[s.nIndex].lLength;
  bool bEndDrawn = false;
  const LONG lViewStart = MeasureStart(s, nFirst);
  for (std::int16_t m = nFirst;; ++m) {
    const LONG lStart = MeasureStart(s, m);
    const int x = static_cast<int>((lStart - lViewStart) / s.nTicksPerPixel);
    // The second test stops the 16-bit measure counter before it can overflow.
    if (x >= nWidth || m == 32767) break;
    AxisLine(hdc, x, y0, x, y1, hText);
    // The first measure at or past the end gets two more lines beside its own. A pattern's grid
    // stops there, while a track's continues to the pane's edge.
    if (!bEndDrawn && lStart >= lEnd) {
      bEndDrawn = true;
      for (int d : {2, 3}) AxisLine(hdc, x + d, y0, x + d, y1, hText);
      if (!s.bIsTrack) break;
    }
    std::int16_t nBeats = 4;
    LONG lBeatLen = 480;
    // Asked for every measure, since the meter can differ from one to the next.
    MeasureMeter(s, m, &nBeats, &lBeatLen);
    LONG lSub = lBeatLen, nCount = nBeats;
    if (s.bSnap && s.nSnapTicks > 0) {
      lSub = s.nSnapTicks;
      // A grid of 120 ticks in a measure of 1920 gives 16 parts and so 15 inner lines. A grid
      // longer than the measure would give 0 parts; it becomes 1, which draws none.
      nCount = std::max<LONG>(lBeatLen * nBeats / s.nSnapTicks, 1);
    }
    for (LONG k = 1; k < nCount; ++k) {
      const int xs = x + static_cast<int>(k * lSub / s.nTicksPerPixel);
      AxisLine(hdc, xs, y0, xs, y1, hFace);
    }
  }
  DeleteObject(hFace);
  DeleteObject(hText);
}

void RepaintColumns(HWND hPane, int x0, int x1) {
  RECT rc{};
  GetClientRect(hPane, &rc);
  // Widens the area by one pixel on each side; the right edge is exclusive, hence the 2.
  rc.left = std::min(x0, x1) - 1;
  rc.right = std::max(x0, x1) + 2;
  InvalidateRect(hPane, &rc, TRUE);
  UpdateWindow(hPane);
}

void SetPaneCursor(HWND hPane, LPCSTR szCursor) {
  // The cursor belongs to the window class, so the change reaches every window of that class. A
  // null name, which ToolCursor returns for tools without their own cursor, selects the arrow.
  SetClassWord(hPane, GCW_HCURSOR, szCursor ? LoadCursor(hInst, szCursor) : LoadCursor(0, IDC_ARROW));
}

LPCSTR ToolCursor(BYTE cTool) {
  return cTool == TOOL_ERASER ? "ERASER" : cTool == TOOL_PEN ? "PENCIL" : nullptr;
}

// Returns FALSE for ids it does not know, so the caller can handle them. Zooming moves every
// column and repaints the whole editor; the grid concerns only the note and controller panes.
BOOL ViewCommand(HWND hFrame, GRAPHSTATE& s, WPARAM wId) {
  constexpr WPARAM IDM_ZOOMIN = 810, IDM_ZOOMOUT = 811, IDM_GRIDON = 812, IDM_GRIDOFF = 813;
  switch (wId) {
    case IDM_ZOOMIN:
    case IDM_ZOOMOUT:
      s.nTicksPerPixel = wId == IDM_ZOOMIN ? ZoomIn(s.nTicksPerPixel) : ZoomOut(s.nTicksPerPixel);
      RepaintEditor(hFrame);
      return TRUE;
    case IDM_GRIDON:
    case IDM_GRIDOFF:
      s.bGrid = wId == IDM_GRIDON;
      RepaintPane(hFrame, PANE_NOTES);
      RepaintPane(hFrame, PANE_CTRL);
      return TRUE;
    default: return FALSE;
  }
}

// Inverting the same columns twice restores them, so the block must be drawn exactly once per
// paint. The range is clipped to the pane first, and a block wholly outside draws nothing.
void InvertBlockColumns(HDC hdc, const GRAPHSTATE& s, std::int16_t nFirst, int nWidth, int y0, int y1) {
  if (lBlockStart == lBlockEnd) return;
  const int x0 = std::max(TickColumn(s, nFirst, std::min(lBlockStart, lBlockEnd)), 0);
  const int x1 = std::min(TickColumn(s, nFirst, std::max(lBlockStart, lBlockEnd)), nWidth);
  if (x1 <= 0 || x0 >= nWidth || x1 <= x0) return;
  PatBlt(hdc, x0, y0, x1 - x0, y1 - y0, DSTINVERT);
}


// Returns either a fixed text or the caller's buffer, so use the result, not the buffer, and keep
// the buffer alive as long as the result.
const char* ViewKindTitle(const GRAPHSTATE& s, char* szBuffer, int nSize) {
  char szName[40] = "";
  switch (s.cViewKind) {
    case VIEW_NOTEON: return "Note On Velocity";
    case VIEW_NOTEOFF: return "Note Off Velocity";
    case VIEW_KEYPRESSURE:
      NoteToName(s.cPressureKey, szName);
      std::snprintf(szBuffer, nSize, "Key Aftertouch (%s)", szName);
      return szBuffer;
    case VIEW_CONTROLLER:
      std::snprintf(szBuffer, nSize, "Contr: %s", ControllerName(s.cController, szName, sizeof szName));
      return szBuffer;
    case VIEW_PROGRAM: return "Program Changes";
    case VIEW_AFTERTOUCH: return "Channel Aftertouch";
    default: return "Pitch Bend";
  }
}

// Scrolls by one measure while a block is dragged past the pane's edge. lAnchor is the fixed end;
// the other end follows the edge just revealed.
void ScrollBlockDrag(HWND hPane, int nDirection, LONG lAnchor) {
  const HWND hFrame = GetParent(hPane);
  LockedState s(hFrame);
  if (!s) return;
  RECT rc{};
  GetClientRect(hPane, &rc);
  std::int16_t f = FirstMeasure(hFrame);
  if (nDirection < 0 && f == 0) return;
  f = static_cast<std::int16_t>(f + (nDirection > 0 ? 1 : -1));
  // Scrolling right takes the tick at the right edge, so 600 pixels at 4 ticks each lie 2400 ticks
  // after the new first measure. Scrolling left takes the start of that measure.
  const LONG lEdge = MeasureStart(*s, f) + (nDirection > 0 ? static_cast<LONG>(rc.right) * s->nTicksPerPixel : 0);
  SetFirstMeasure(hFrame, f);
  lBlockStart = std::min(lAnchor, lEdge);
  lBlockEnd = std::max(lAnchor, lEdge);
  PlaceMeasureThumb(hFrame, *s);
  for (PANE e : {PANE_NOTES, PANE_CTRL, PANE_RULER}) {
    RepaintPane(hFrame, e);
    // Paints at once, so the panes keep in step with the drag and with each other.
    UpdateWindow(EditorPane(hFrame, e));
  }
}
