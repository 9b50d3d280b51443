// The tempo graph: the tempo changes as a step line over time, edited with the arrow (a block
// drag), the eraser, the pencil and the fill, and the commands the frame hands on.
#include "condwindow.h"

#include "conductordlg.h"
#include "condview.h"
#include "editing.h"
#include "services.h"
#include "tempotools.h"
#include "timeconv.h"

#include <editors.h>
#include <program.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>

namespace {

constexpr COLORREF TEMPO_LINE = RGB(64, 64, 255);
constexpr UINT AUTOSCROLL_TIMER = 10;
constexpr UINT AUTOSCROLL_MS = 120;
constexpr WPARAM IDT_SHOWTOOLS = 553, IDT_TOOLCURSOR = 898, IDT_ARROWCURSOR = 899;

// Set by ButtonDown and cleared by ButtonUp: BLOCK for the arrow's selection, STROKE while the
// eraser or pencil is drawn along.
enum class DRAG { NONE, BLOCK, STROKE };
DRAG eDrag = DRAG::NONE;
// lAnchor is the block end that stays put during a drag; lLastTick is where the stroke last was,
// so that StrokeTo can cover the gap to the next mouse position.
LONG lAnchor, lLastTick;
// A block drag outside the pane scrolls by the timer toward the side it left by.
bool bScrollTimer, bScrollRight;

HWND Frame(HWND hGraph) { return GetParent(hGraph); }
std::int16_t Tool(HWND hGraph) { return static_cast<std::int16_t>(GetWindowWord(Frame(hGraph), FW_TOOL)); }
LONG ViewStart(HWND hGraph) { return MeasureView(ConductorFirstMeasure(Frame(hGraph))).lStart; }

// Negative left of the view, so callers clip. At 4 ticks per pixel and a view from 1920, tick 1960
// lies at x 10.
int XOfTick(HWND hGraph, LONG lTick) {
  return static_cast<int>((static_cast<long long>(lTick) - ViewStart(hGraph)) / TicksPerPixel(Frame(hGraph)));
}

// Gives the first tick of the pixel; an x left of the pane counts as 0, so the answer does not
// fall before the view's start.
LONG TickAtX(HWND hGraph, int x) { return ViewStart(hGraph) + static_cast<LONG>(std::max(0, x)) * TicksPerPixel(Frame(hGraph)); }

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
}

void PaintGrid(HWND hwnd, HDC hdc, const RECT& rc) {
  const HGDIOBJ hOld = SelectObject(hdc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)));
  // Lines at each eighth of the height, left out in a low pane. The fourth is the middle line,
  // which PaintTempoGraph has already drawn.
  if (rc.bottom > 32)
    for (int i = 1; i < 8; ++i)
      if (i != 4) Line(hdc, 0, i * rc.bottom / 8, rc.right, i * rc.bottom / 8);
  const HWND hFrame = Frame(hwnd);
  const std::int16_t nTicks = TicksPerPixel(hFrame);
  const HPEN hMeasurePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  int x = 0;
  // The bound on m stops the 16-bit counter before it would overflow.
  for (std::int16_t m = ConductorFirstMeasure(hFrame); x < rc.right && m < 0x7FFF; ++m) {
    const MEASUREVIEW v = MeasureView(m);
    const HGDIOBJ hFace = SelectObject(hdc, hMeasurePen);
    Line(hdc, x, 0, x, rc.bottom);
    // Back to the grid pen, so that beats are drawn in the button face colour and only measure
    // lines in the text colour.
    SelectObject(hdc, hFace);
    for (int b = 1; b < v.nBeats; ++b) Line(hdc, x + b * (v.nBeatLen / nTicks), 0, x + b * (v.nBeatLen / nTicks), rc.bottom);
    // At least one pixel per measure, or a measure narrower than a pixel would keep x from
    // advancing.
    x += std::max(1, v.Width(nTicks));
  }
  DeleteObject(hMeasurePen);
  // The old pen goes back first; SelectObject answers the grid pen, which can be deleted now that
  // the device context no longer holds it.
  DeleteObject(SelectObject(hdc, hOld));
}

// The step line from the tempo in force at the view's start to the right edge.
void DrawTempoLine(HWND hwnd, HDC hdc, const RECT& rc) {
  const HGDIOBJ hOldPen = SelectObject(hdc, CreatePen(PS_SOLID, 1, TEMPO_LINE));
  // The hollow brush keeps the markers below from being filled in.
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  const LONG lStart = ViewStart(hwnd);
  const LONG lEnd = lStart + static_cast<LONG>(rc.right) * TicksPerPixel(Frame(hwnd));
  // Asks for the tempo one tick before the view, so that a change exactly at its start still shows
  // as a step at the left edge. At tick 0 the header tempo takes that part.
  int y = YOfTempo(lStart > 0 ? TempoAt(lStart - 1) : stSongHdr.nTempo, rc.bottom);
  MoveTo(hdc, 0, y);
  for (const TEMPOPOINT& t : TempoChanges(lStart, lEnd)) {
    const int x = XOfTick(hwnd, t.lTime);
    // Along at the old tempo, then straight up or down to the new one, with a marker of three by
    // three pixels on the corner.
    LineTo(hdc, x, y);
    y = YOfTempo(t.nTempo, rc.bottom);
    LineTo(hdc, x, y);
    Rectangle(hdc, x - 1, y - 1, x + 2, y + 2);
    MoveTo(hdc, x, y);
  }
  LineTo(hdc, rc.right, y);
  SelectObject(hdc, hOldBrush);
  DeleteObject(SelectObject(hdc, hOldPen));
}

void PaintBlock(HWND hwnd, HDC hdc, const RECT& rc) {
  if (lBlockStart == lBlockEnd) return;
  const LONG lStart = ViewStart(hwnd), lEnd = lStart + static_cast<LONG>(rc.right) * TicksPerPixel(Frame(hwnd));
  if (lBlockEnd < lStart || lBlockStart > lEnd) return;
  // Clipped to the pane; the top row is spared for the border line.
  RECT rcBlock{std::max(0, XOfTick(hwnd, lBlockStart)), 1, std::min<int>(rc.right, XOfTick(hwnd, lBlockEnd)), rc.bottom};
  // Inverts what is already on the screen, so the block has to be painted after the grid and the
  // tempo line.
  InvertRect(hdc, &rcBlock);
}

void PaintTempoGraph(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const HGDIOBJ hOld = SelectObject(hdc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
  Line(hdc, 0, 0, rc.right, 0);
  if (rc.bottom > 1) {
    Line(hdc, 0, rc.bottom / 2, rc.right, rc.bottom / 2);
    if (GetWindowWord(Frame(hwnd), FW_SHOWGRID)) PaintGrid(hwnd, hdc, rc);
    DrawTempoLine(hwnd, hdc, rc);
    PaintBlock(hwnd, hdc, rc);
  }
  DeleteObject(SelectObject(hdc, hOld));
  EndPaint(hwnd, &ps);
}

void RepaintGraphAndLanes(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  InvalidateRect(static_cast<HWND>(GetWindowWord(Frame(hwnd), FW_METERLANE)), nullptr, TRUE);
}

// The ruler reads both values from its own window words, so they are stored before the message is
// sent.
void ShowPointer(HWND hwnd, std::int16_t nTempo, LONG lTick) {
  const HWND hRuler = static_cast<HWND>(GetWindowWord(Frame(hwnd), FW_RULER));
  SetWindowWord(hRuler, RW_TEMPO, static_cast<WORD>(nTempo));
  SetWindowLong(hRuler, RW_TICK, lTick);
  SendMessage(hRuler, UM_SHOWPOS, 0, 0);
}

// Clears everything passed since the last mouse position, so a fast stroke leaves no old changes
// between. At 10 ticks per pixel, going from 100 to 130 clears 101..139 and going from 100 to 70
// clears 70..99. The pencil inserts afterwards, or its own change would be cleared too.
void StrokeTo(HWND hwnd, std::int16_t nTempo, LONG lTick) {
  const std::int16_t nTicks = TicksPerPixel(Frame(hwnd));
  if (lTick >= lLastTick)
    DeleteTempoRange(lLastTick + 1, lTick + nTicks - 1);
  else
    DeleteTempoRange(lTick, lLastTick > 0 ? lLastTick - 1 : 0);
  if (Tool(hwnd) == TT_PENCIL) InsertTempo(nTempo, lTick);
  lLastTick = lTick;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void ButtonDown(HWND hwnd, int x, int y) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const std::int16_t nTempo = TempoAtY(y, rc.bottom);
  const LONG lTick = TickAtX(hwnd, x);
  const std::int16_t nTicks = TicksPerPixel(Frame(hwnd));
  ShowPointer(hwnd, nTempo, lTick);
  switch (Tool(hwnd)) {
    case TT_ARROW: {
      // The reach is one pixel to the left and two to the right: at 10 ticks per pixel a click at
      // 100 searches 90..120.
      const int nHit = FindTempoNear(nTempo, lTick - nTicks, lTick + 2 * nTicks);
      if (nHit >= 0) {
        SaveUndo(-1, 1);
        if (TempoEditDialog(hFrameWnd, nHit)) InvalidateRect(hwnd, nullptr, TRUE);
        // Leaves before eDrag is set, so a click that opened the dialog starts no block and takes
        // no capture.
        return;
      }
      // Equal ends mean no block, so a click without a drag takes the selection away.
      lBlockStart = lBlockEnd = lAnchor = lTick;
      eDrag = DRAG::BLOCK;
      break;
    }
    case TT_ERASER:
      SaveUndo(-1, 1);
      // Inside the block, one click erases the whole block and starts no stroke.
      if (lBlockStart != lBlockEnd && lTick >= lBlockStart && lTick <= lBlockEnd) {
        DeleteTempoRange(lBlockStart, lBlockEnd);
        lBlockStart = lBlockEnd = 0;
        break;
      }
      lLastTick = lTick;
      eDrag = DRAG::STROKE;
      break;
    case TT_PENCIL:
      SaveUndo(-1, 1);
      // Clears the pixel's ticks first, so that the new change replaces what stood there.
      DeleteTempoRange(lTick, lTick + nTicks);
      InsertTempo(nTempo, lTick);
      lLastTick = lTick;
      eDrag = DRAG::STROKE;
      break;
    case TT_FILL:
      SaveUndo(-1, 1);
      FillTempoRamp(lTick);
      break;
    default: break;
  }
  // The capture keeps mouse moves and the button's release coming when the pointer leaves the
  // pane; autoscrolling depends on it.
  if (eDrag != DRAG::NONE) SetCapture(hwnd);
  RepaintGraphAndLanes(hwnd);
}

void StopScrollTimer(HWND hwnd) {
  if (bScrollTimer) KillTimer(hwnd, AUTOSCROLL_TIMER);
  bScrollTimer = false;
}

// Outside the pane the timer runs, remembering the side; back inside it stops.
void FollowBlockDragOut(HWND hwnd, int x, int nWidth) {
  if (x >= 0 && x < nWidth) {
    StopScrollTimer(hwnd);
    return;
  }
  bScrollRight = x >= nWidth;
  // Started once per excursion while the side is updated on each move. If no timer could be had
  // the flag stays false, and the next move tries again.
  if (!bScrollTimer) bScrollTimer = SetTimer(hwnd, AUTOSCROLL_TIMER, AUTOSCROLL_MS, nullptr) != 0;
}

// Keeps start at or before end whichever way the drag goes: anchor 500 and tick 300 give 300..500.
void SetBlockTo(LONG lTick) {
  lBlockStart = std::min(lAnchor, lTick);
  lBlockEnd = std::max(lAnchor, lTick);
}

// One measure toward the side the drag left by, the block reaching to the new edge.
void AutoScroll(HWND hwnd) {
  // A timer message may still arrive after the drag has ended; it must not scroll or change the
  // block.
  if (eDrag != DRAG::BLOCK) {
    StopScrollTimer(hwnd);
    return;
  }
  const HWND hFrame = Frame(hwnd);
  const std::int16_t nFirst = ConductorFirstMeasure(hFrame);
  if (!bScrollRight && nFirst == 0) return;
  SetConductorFirstMeasure(hFrame, static_cast<std::int16_t>(bScrollRight ? nFirst + 1 : nFirst - 1));
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Read after the scroll, so that the block reaches the edge of the new view.
  const LONG lStart = ViewStart(hwnd);
  SetBlockTo(bScrollRight ? lStart + static_cast<LONG>(rc.right) * TicksPerPixel(hFrame) : lStart);
}

void MouseMove(HWND hwnd, int x, int y) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Needs the x as it came in; once clamped below, it could no longer show that the pointer left
  // by the left side.
  if (eDrag == DRAG::BLOCK) FollowBlockDragOut(hwnd, x, rc.right);
  x = std::clamp(x, 0, static_cast<int>(rc.right));
  const std::int16_t nTempo = TempoAtY(y, rc.bottom);
  const LONG lTick = TickAtX(hwnd, x);
  ShowPointer(hwnd, nTempo, lTick);
  if (eDrag == DRAG::BLOCK) {
    SetBlockTo(lTick);
    RepaintGraphAndLanes(hwnd);
  }
  if (eDrag == DRAG::STROKE) StrokeTo(hwnd, nTempo, lTick);
}

void ButtonUp(HWND hwnd) {
  StopScrollTimer(hwnd);
  // The release after a fill or a tempo dialog has no drag to finish and no capture to give back.
  if (eDrag == DRAG::NONE) return;
  eDrag = DRAG::NONE;
  ReleaseCapture();
  RepaintChildren(hConductorWnd);
}

void ShowToolCursor(HWND hwnd, bool bArrow) {
  // Indexed by the tool number, so the order must match the TT_ values. The arrow and numbers
  // outside the table get the system arrow, as does a cursor that fails to load.
  static constexpr LPCSTR CURSORS[] = {nullptr, "ERASER", "PENCIL", "FILL"};
  const std::int16_t nTool = Tool(hwnd);
  const LPCSTR szCursor = bArrow || nTool <= TT_ARROW || nTool > TT_FILL ? nullptr : CURSORS[nTool];
  const HCURSOR hCursor = szCursor ? LoadCursor(hInst, szCursor) : 0;
  SetClassWord(hwnd, GCW_HCURSOR, hCursor ? hCursor : LoadCursor(0, IDC_ARROW));
}

void SetTool(HWND hwnd, std::int16_t nTool) {
  SetWindowWord(Frame(hwnd), FW_TOOL, static_cast<WORD>(nTool));
  ShowToolCursor(hwnd, false);
}

void Zoom(HWND hwnd, bool bIn) {
  const std::int16_t nTicks = TicksPerPixel(Frame(hwnd));
  std::int16_t nNew = nTicks;
  // Halves or doubles the ticks per pixel; a step that would cross a limit leaves the scale as it
  // is.
  if (bIn && nTicks / 2 >= MIN_TICKS_PER_PIXEL) nNew = static_cast<std::int16_t>(nTicks / 2);
  if (!bIn && nTicks < MAX_TICKS_PER_PIXEL / 2 + 1) nNew = static_cast<std::int16_t>(nTicks * 2);
  SetWindowWord(Frame(hwnd), FW_TICKSPERPIXEL, static_cast<WORD>(nNew));
  RepaintConductor();
}

// Without a block, the scope operations work on the whole song.
LONG ScopeEnd() { return lBlockStart == lBlockEnd ? WHOLE_SONG : lBlockEnd; }
LONG ScopeStart() { return lBlockStart == lBlockEnd ? 0 : lBlockStart; }

// A scope operation after its undo snapshot.
template <class OPERATION>
void OverScope(OPERATION fnOperation) {
  // Taken before the operation, which may open a dialog, so the snapshot holds the state before
  // the change.
  SaveUndo(-1, 1);
  fnOperation(ScopeStart(), ScopeEnd());
}

void AddTempoChange(HWND hwnd) {
  SaveUndo(-1, 1);
  if (TempoEditDialog(hFrameWnd, -1)) InvalidateRect(hwnd, nullptr, TRUE);
}

void Command(HWND hwnd, WPARAM wId) {
  // These three come before the tool box is closed: closing it first would undo showing it, and a
  // cursor change is no choice of a command.
  switch (wId) {
    case IDT_SHOWTOOLS: ShowTempoTools(hwnd); return;
    case IDT_TOOLCURSOR: ShowToolCursor(hwnd, false); return;
    case IDT_ARROWCURSOR: ShowToolCursor(hwnd, true); return;
    default: break;
  }
  CloseTempoToolsUnlessLocked();
  switch (wId) {
    case IDT_ARROW: SetTool(hwnd, TT_ARROW); break;
    case IDT_ERASE: SetTool(hwnd, TT_ERASER); break;
    case IDT_PEN: SetTool(hwnd, TT_PENCIL); break;
    case IDT_FILL: SetTool(hwnd, TT_FILL); break;
    case IDT_ZOOMIN: Zoom(hwnd, true); return;
    case IDT_ZOOMOUT: Zoom(hwnd, false); return;
    case IDT_GRIDON:
    case IDT_GRIDOFF: SetWindowWord(Frame(hwnd), FW_SHOWGRID, wId == IDT_GRIDON); break;
    case IDT_GOTO: SendMessage(hFrameWnd, WM_COMMAND, IDT_GOTOPOSITION, 0); return;
    case IDT_REMOVE:
    case IDT_DELETE:
      SaveUndo(-1, 1);
      // Deletes only a block; without one nothing is removed, unlike the scope operations, which
      // then take the whole song.
      if (lBlockStart != lBlockEnd) DeleteTempoRange(lBlockStart, lBlockEnd);
      lBlockStart = lBlockEnd = 0;
      break;
    case IDT_ADD: AddTempoChange(hwnd); return;
    case IDT_NODUPS: OverScope(RemoveDuplicateTempos); break;
    case IDT_FIT: OverScope(FitBlockToTime); break;
    case IDT_LIMIT: OverScope(LimitTempos); break;
    case IDT_SHIFT: OverScope(ShiftTempos); break;
    case IDT_SCALE: OverScope(ScaleTemposCommand); break;
    default: return;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

LRESULT TEMPOMAPWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts keep the sign. Under capture an x of -5 would otherwise read as 65531 and scroll
  // right instead of left.
  const int x = static_cast<std::int16_t>(LOWORD(lParam)), y = static_cast<std::int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: PaintTempoGraph(hwnd); return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, x, y); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, x, y); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd); return 0;
    case WM_RBUTTONUP: ToggleTempoTools(hwnd); return 0;
    case WM_TIMER: SendMessage(hwnd, UM_AUTOSCROLL, 0, 0); return 0;
    case UM_AUTOSCROLL: AutoScroll(hwnd); return 0;
    case UM_COMMAND:
      Command(hwnd, wParam);
      // After the command, so that an open tool box checks the tool and grid state just set.
      SyncTempoTools();
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
