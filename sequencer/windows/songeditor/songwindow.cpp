// The song editor: its frame, which lays out and scrolls the ruler, the track names and the grid
// of tracks by measures, where a drag marks the block and selects the tracks it covers.
#include "songview.h"

#include "mouseactivation.h"
#include "playback.h"
#include "record.h"
#include "services.h"
#include "timeconv.h"

#include <editors.h>
#include <linkora.h>
#include <ovctrl.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>

// Draws tracks as rows and measures as columns, and turns mouse drags into a tick block plus a
// track selection. The first shown track and measure live in the frame's window words, so
// painting, hit testing and scrolling read one source; creation must store the frame handle before
// they are used. Creation also measures the font and makes empty panes, which the size message
// then lays out. A press sets anchor and current cell, moves and timer ticks shift the current
// one, and the block and selection are derived from the pair. Keys and commands reaching the frame
// are passed on to a pane.
SONGVIEW stView;
bool bGridDragging;

namespace {

constexpr WPARAM IDM_WINDOWHELP = 901;
constexpr WPARAM IDM_SHOWTOOLS = 553;
constexpr std::int16_t SONG_EDITOR_KIND = 2;

// The grid's drag: the anchor and current cell, and the timer while the mouse is outside.
GRIDCELL stAnchor, stCurrent;
// True while the timer runs. Without it each move outside the grid would call SetTimer again and
// restart the interval, so a moving mouse could hold the scrolling back.
bool bGridTimer;
// Kept because a timer tick carries no mouse position; negative values mean left of or above the
// grid.
POINT ptGridMouse;  // where the mouse was last seen, relative to the grid

// Sizes follow the font of the frame's device context. A text height of 16 gives rows of 18 and a
// ruler of 40 pixels. Rows and cells come out above zero, which the divisions in VisibleRows and
// Columns need.
void Geometry(HWND hFrame) {
  const HDC hdc = GetDC(hFrame);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  ReleaseDC(hFrame, hdc);
  stView.nRow = tm.tmHeight + 2;
  // With the least width of 4 a cell's box still runs from x + 1 to x + 2 in PaintRow.
  stView.nCell = std::max<int>(4, tm.tmMaxCharWidth);
  stView.nRuler = 2 * stView.nRow + 4;
  stView.nNames = 29 * tm.tmAveCharWidth;
}

// The order decides: red for the record track while recording, if it plays or is solo, then blue
// for play, then green for solo. A track with both play and solo therefore shows blue, and a
// record track with neither stays grey.
COLORREF RowColour(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  if (bRecording && nTrack == nRecTrack && (t.bPlay || t.bSolo)) return RGB(128, 0, 0);
  if (t.bPlay) return RGB(0, 0, 128);
  return t.bSolo ? RGB(0, 128, 0) : RGB(128, 128, 128);
}

// The block's columns among the shown ones: c..d-1; none when the block is empty.
std::pair<int, int> BlockColumns(const std::vector<LONG>& stStarts, int nColumns) {
  // Equal columns mean no band, since the painter asks for d > c.
  if (lBlockStart == lBlockEnd) return {0, 0};
  int c = 0;
  while (c + 1 < nColumns && stStarts[c + 1] <= lBlockStart) ++c;
  // Counts the starts before the block's end. With measures of 1920 ticks from 0, a block of 7680
  // to 13439 gives c = 4 and d = 7, so columns 4 to 6 are marked. The index reaches nColumns, so
  // the starts must hold more entries than there are columns.
  int d = 0;
  while (d <= nColumns && stStarts[d] < lBlockEnd) ++d;
  return {c, std::min(d, nColumns + 1)};
}

void PaintRow(HDC hdc, std::int16_t nTrack, int yTop, const std::vector<LONG>& stStarts, int nColumns) {
  const std::vector<bool> stFlags = CellFlags(nTrack, stStarts);
  const HPEN hPen = CreatePen(PS_SOLID, 1, RowColour(nTrack));
  const HBRUSH hBrush = CreateSolidBrush(RowColour(nTrack));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  for (int i = 0; i < nColumns; ++i) {
    const int x = i * stView.nCell;
    // A measure with its flag set is filled in the row's colour; the hollow brush leaves the
    // others as outlines over the erased background.
    SelectObject(hdc, stFlags[i] ? static_cast<HGDIOBJ>(hBrush) : GetStockObject(HOLLOW_BRUSH));
    Rectangle(hdc, x + 1, yTop + 3, x + stView.nCell - 2, yTop + stView.nRow - 3);
  }
  // A brush must not be deleted while it is selected, so a stock one takes its place first.
  SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  // Putting the old pen back returns the row's pen, which is then free to be deleted.
  DeleteObject(SelectObject(hdc, hOldPen));
  DeleteObject(hBrush);
}

// Draws all shown rows whatever part is invalid; BeginPaint clips the output, so a band outside
// that part is not inverted a second time.
void PaintSongGrid(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  const int nColumns = Columns(), nRows = VisibleRows();
  // Fetched once per paint, so the cells of all rows and the band agree on the same measure
  // starts.
  const std::vector<LONG> stStarts = MeasureStarts(FirstMeasure(), nColumns);
  const auto [c, d] = BlockColumns(stStarts, nColumns);
  for (int r = 0; r < nRows && FirstTrack() + r < NUM_TRACKS; ++r) {
    const auto nTrack = static_cast<std::int16_t>(FirstTrack() + r);
    const int yTop = r * stView.nRow;
    PaintRow(hdc, nTrack, yTop, stStarts, nColumns);
    // Inverted after the row is drawn, so the cells stay readable inside the band. A selected
    // track shows no band while the block is empty.
    if (stSelected[nTrack] && d > c) {
      RECT rcBand{c * stView.nCell, yTop, d * stView.nCell, yTop + stView.nRow};
      InvertRect(hdc, &rcBand);
    }
  }
  EndPaint(hwnd, &ps);
}

void ShowCell(const GRIDCELL& stCell) {
  SendMessage(stView.hRuler, UM_SHOWPOS, static_cast<WPARAM>(stCell.nTrack), stCell.nMeasure);
}

// Replaces the whole selection. Both ends count and may come in either order: 5 and 2 select
// tracks 2 to 5, and equal ends select one track.
void SelectBetween(std::int16_t a, std::int16_t b) {
  for (int t = 0; t < NUM_TRACKS; ++t) stSelected[t] = t >= std::min(a, b) && t <= std::max(a, b) ? 1 : 0;
}

void FollowThumbs() {
  SetScrollPos(hSongEditor, SB_VERT, FirstTrack(), TRUE);
  SetScrollPos(hSongEditor, SB_HORZ, FirstMeasure(), TRUE);
}

// The block over the anchor and current measures, the tracks between the anchor and current ones.
void MarkDrag() {
  const std::vector<LONG> stStarts = MeasureStarts(FirstMeasure(), Columns());
  // Ordered here, so a drag from measure 7 back to 4 marks the same block as one from 4 to 7.
  const auto [nLow, nHigh] = std::minmax(stAnchor.nMeasure, stCurrent.nMeasure);
  SetBlockFromMeasures(nLow, nHigh, FirstMeasure(), stStarts);
  SelectBetween(stAnchor.nTrack, stCurrent.nTrack);
  InvalidateRect(stView.hGrid, nullptr, TRUE);
  InvalidateRect(stView.hNames, nullptr, TRUE);
  FollowThumbs();
}

GRIDCELL CellOf(LPARAM lParam) {
  // The halves are read as signed: with the mouse captured, a point left of the grid arrives as
  // 0xFFFB, which must become -5 and not 65531.
  return CellAt(static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam)), FirstMeasure(),
                FirstTrack(), stView.nCell, stView.nRow);
}

// Left of the grid one measure before the first shown, right of it one past the last whole cell,
// below it the last row.
GRIDCELL CellUnderMouse(LPARAM lParam) {
  const int x = static_cast<std::int16_t>(LOWORD(lParam)), y = static_cast<std::int16_t>(HIWORD(lParam));
  GRIDCELL stCell = CellOf(lParam);
  if (x >= Columns() * stView.nCell) stCell.nMeasure = static_cast<std::int16_t>(FirstMeasure() + Columns());
  // With first track 50 and ten whole rows this gives 59. The inner max covers a pane too low for
  // one row, the outer min a pane that reaches past the last track.
  if (y >= VisibleRows() * stView.nRow)
    stCell.nTrack = static_cast<std::int16_t>(std::min(FirstTrack() + std::max(0, VisibleRows() - 1), NUM_TRACKS - 1));
  return stCell;
}

void GridButtonDown(HWND hwnd, WPARAM wKeys, LPARAM lParam) {
  const GRIDCELL stAt = CellOf(lParam);
  // Shift is tested first, so it wins when Ctrl is held too. It moves one end of the block against
  // the old anchor and leaves the track selection alone; Ctrl flips one track and leaves the block
  // alone. Neither starts a drag.
  if (wKeys & MK_SHIFT) {
    stCurrent.nMeasure = stAt.nMeasure;
    const auto [nLow, nHigh] = std::minmax(stAnchor.nMeasure, stAt.nMeasure);
    SetBlockFromMeasures(nLow, nHigh, FirstMeasure(), MeasureStarts(FirstMeasure(), Columns()));
  } else if (wKeys & MK_CONTROL) {
    stSelected[stAt.nTrack] = stSelected[stAt.nTrack] ? 0 : 1;
    stCurrent.nTrack = stAt.nTrack;
  } else {
    // Cleared before MarkDrag: a plain click gives equal measures and must end with an empty
    // block.
    lBlockStart = lBlockEnd = 0;
    stAnchor = stCurrent = stAt;
    MarkDrag();
    bGridDragging = true;
    // The capture keeps moves and the release coming while the mouse is outside the grid; auto
    // scrolling and the end of the drag depend on it.
    SetCapture(hwnd);
  }
  RepaintEditor();
}

void StopGridTimer(HWND hwnd) {
  if (bGridTimer) KillTimer(hwnd, AUTOSCROLL_TIMER);
  bGridTimer = false;
}

void GridMouseMove(HWND hwnd, LPARAM lParam) {
  const int x = static_cast<std::int16_t>(LOWORD(lParam)), y = static_cast<std::int16_t>(HIWORD(lParam));
  ptGridMouse = POINT{x, y};
  const GRIDCELL stAt = CellUnderMouse(lParam);
  // Done before the drag test below, so the ruler is told the cell under a mouse that merely
  // passes over.
  ShowCell(stAt);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (x >= 0 && y >= 0 && x < rc.right && y < rc.bottom) StopGridTimer(hwnd);
  else if (!bGridTimer) bGridTimer = SetTimer(hwnd, AUTOSCROLL_TIMER, GRID_AUTOSCROLL_MS, nullptr) != 0;
  // Moves within one cell stop here, which spares both panes a full repaint for each pixel.
  if (!bGridDragging || (stAt.nMeasure == stCurrent.nMeasure && stAt.nTrack == stCurrent.nTrack)) return;
  stCurrent = stAt;
  MarkDrag();
}

// A measure's start through the song's own meter.
LONG StartOfMeasure(int nMeasure) { return MeasureStarts(static_cast<std::int16_t>(nMeasure), 0).front(); }

// Right or left of the grid: one measure further, the moving end of the block with it.
void AutoScrollMeasures(bool bRight) {
  if (!bRight && FirstMeasure() == 0) return;
  SetFirstMeasure(FirstMeasure() + (bRight ? 1 : -1));
  // Read after SetFirstMeasure, which may have clamped the step.
  const int m = bRight ? FirstMeasure() + Columns() : FirstMeasure();
  stCurrent.nMeasure = static_cast<std::int16_t>(m);
  // The side of the anchor tells which end moves. Scrolling right from measure 0 with 20 columns
  // makes m = 21, and the block then ends one tick before measure 22.
  if (stAnchor.nMeasure < m) lBlockEnd = StartOfMeasure(bRight ? m + 1 : m) - 1;
  else lBlockStart = StartOfMeasure(bRight ? m : std::max(0, m - 1));
  // Should the moving end pass the fixed one, the block becomes empty instead of reversed.
  if (lBlockEnd < lBlockStart) lBlockEnd = lBlockStart;
}

// Above or below the grid: one row further, the selection reaching the new edge row.
void AutoScrollRows(bool bDown) {
  // The last first track that still fills the pane: 54 for 64 tracks and ten rows. There, or at
  // track 0 going up, nothing changes.
  const int nLastFirst = std::max(0, NUM_TRACKS - VisibleRows());
  if (bDown ? FirstTrack() >= nLastFirst : FirstTrack() == 0) return;
  SetFirstTrack(FirstTrack() + (bDown ? 1 : -1));
  stCurrent.nTrack = static_cast<std::int16_t>(bDown ? std::min(FirstTrack() + VisibleRows() - 1, NUM_TRACKS - 1) : FirstTrack());
  SelectBetween(stAnchor.nTrack, stCurrent.nTrack);
}

void GridAutoScroll(HWND hwnd) {
  // The timer also starts when the mouse leaves without a drag, so a tick may find none and then
  // ends it.
  if (!bGridDragging) {
    StopGridTimer(hwnd);
    return;
  }
  const POINT pt = ptGridMouse;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // One direction per tick, sideways first: beyond a corner the rows wait until the mouse is back
  // within the grid's width.
  if (pt.x >= rc.right) AutoScrollMeasures(true);
  else if (pt.x < 0) AutoScrollMeasures(false);
  else if (pt.y < 0) AutoScrollRows(false);
  else if (pt.y >= rc.bottom) AutoScrollRows(true);
  FollowThumbs();
  RepaintEditor();
}

void GridButtonUp(HWND hwnd) {
  StopGridTimer(hwnd);
  // Shift and Ctrl clicks took no capture and set no flag, so their release has nothing more to
  // undo.
  if (!bGridDragging) return;
  bGridDragging = false;
  ReleaseCapture();
  RepaintChildren(hSongEditor);
}

// Not while playing: the play position goes to the measure, and a graphic editor opens on the track.
void GridDoubleClick(LPARAM lParam) {
  if (bPlaying) return;
  const GRIDCELL stAt = CellOf(lParam);
  MoveToMeasure(stAt.nMeasure);
  OpenGraphicEditor(stAt.nTrack, 1);
}

void ScrollTracks(WPARAM wCode, int nThumb) {
  const int nRows = VisibleRows(), nFirst = FirstTrack(), nLast = std::max(0, NUM_TRACKS - nRows);
  switch (wCode) {
    case SB_LINEUP:
    case SB_LINEDOWN: {
      const bool bDown = wCode == SB_LINEDOWN;
      // Checked here because the line step writes the word itself, without the clamp in
      // SetFirstTrack.
      if (bDown ? nFirst >= nLast : nFirst == 0) return;
      // Stored before the panes scroll: ScrollPaneOneRow paints the uncovered row at once, and the
      // painter reads the first track from this word.
      SetWindowWord(hSongEditor, FW_FIRSTTRACK, static_cast<WORD>(nFirst + (bDown ? 1 : -1)));
      SetScrollPos(hSongEditor, SB_VERT, FirstTrack(), TRUE);
      ScrollPaneOneRow(stView.hNames, bDown);
      ScrollPaneOneRow(stView.hGrid, bDown);
      break;
    }
    // The page steps may overshoot either end; SetFirstTrack brings them back into range.
    case SB_PAGEUP: SetFirstTrack(nFirst - nRows); break;
    case SB_PAGEDOWN: SetFirstTrack(nFirst + nRows); break;
    case SB_THUMBPOSITION: SetFirstTrack(nThumb); break;
    default: return;
  }
  if (!bRecording) SetInputRouting();
}

void ScrollMeasures(WPARAM wCode, int nThumb) {
  switch (wCode) {
    case SB_LINELEFT:
      // ScrollGridOneMeasure does not clamp, so both line steps check their limit first.
      if (FirstMeasure() > 0) ScrollGridOneMeasure(false);
      break;
    case SB_LINERIGHT:
      if (FirstMeasure() < LAST_MEASURE) ScrollGridOneMeasure(true);
      break;
    case SB_PAGELEFT: SetFirstMeasure(FirstMeasure() - Columns()); break;
    case SB_PAGERIGHT: SetFirstMeasure(FirstMeasure() + Columns()); break;
    case SB_THUMBPOSITION: SetFirstMeasure(nThumb); break;
    default: return;  // thumb tracking among them
  }
  // The line steps scroll the grid alone, so the ruler would keep the old measures without this.
  InvalidateRect(stView.hRuler, nullptr, TRUE);
}

void CreatePanes(HWND hFrame) {
  // Must come first: FirstTrack and FirstMeasure read their words through this handle.
  hSongEditor = hFrame;
  Geometry(hFrame);
  // The panes start without a size and get theirs from LayOut when the frame's size message
  // arrives.
  stView.hRuler = CreateWindow("TVSongEdPosWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
  stView.hNames = CreateWindow("TVSongNamesWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
  stView.hGrid = CreateWindow("TVSongEditWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
  SetScrollRange(hFrame, SB_HORZ, 0, LAST_MEASURE, FALSE);
  SetScrollRange(hFrame, SB_VERT, 0, NUM_TRACKS - 1, FALSE);
  SetWindowWord(hFrame, FW_FIRSTTRACK, 0);
  SetWindowWord(hFrame, FW_FIRSTMEASURE, 0);
}

void LayOut(int nWidth, int nHeight) {
  const int nRest = std::max(0, nHeight - stView.nRuler);
  MoveWindow(stView.hRuler, 0, 0, nWidth, stView.nRuler, TRUE);
  // One pixel narrower than its share, which leaves a dividing line before the grid.
  MoveWindow(stView.hNames, 0, stView.nRuler, stView.nNames - 1, nRest, TRUE);
  // Rounded down to whole cells: 397 pixels with cells of 14 become 28 cells, 392 pixels.
  const int nGrid = std::max(0, nWidth - stView.nNames) / stView.nCell * stView.nCell;
  MoveWindow(stView.hGrid, stView.nNames, stView.nRuler, nGrid, nRest, TRUE);
}

// A height between whole rows shrinks the frame to the whole row below.
void Size(HWND hFrame, WPARAM wKind, int nWidth, int nHeight) {
  const int nRows = std::max(0, (nHeight - stView.nRuler) / stView.nRow);
  SetScrollRange(hFrame, SB_VERT, 0, NUM_TRACKS - nRows, TRUE);
  // A taller frame could show rows past the last track, so the view moves up: with 64 tracks,
  // growing to 20 rows turns first track 54 into 44.
  if (FirstTrack() > NUM_TRACKS - nRows) SetFirstTrack(NUM_TRACKS - nRows);
  // With a ruler of 40 and rows of 18, a height of 190 holds 8 rows and leaves 6 to spare. It is
  // negative when the frame is lower than its ruler.
  const int nSpare = nHeight - stView.nRuler - nRows * stView.nRow;
  LayOut(nWidth, nHeight - std::max(0, nSpare));
  RepaintEditor();  // restored from an icon, the panes keep their sizes and would show nothing
  if (nSpare <= 0 || wKind == SIZE_MAXIMIZED) return;
  RECT rc;
  GetWindowRect(hFrame, &rc);
  POINT pt{rc.left, rc.top};
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's.
  ScreenToClient(GetParent(hFrame), &pt);
  // Sends a new size message; its height leaves nothing to spare, so that pass returns before
  // reaching here.
  MoveWindow(hFrame, pt.x, pt.y, rc.right - rc.left, rc.bottom - rc.top - nSpare, TRUE);
}

// The names pane takes the keys that move the current track; the grid Insert and Delete.
bool FrameKey(WPARAM wKey) {
  switch (wKey) {
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: SendMessage(stView.hNames, WM_KEYDOWN, wKey, 0); return true;
    case VK_LEFT:
    // Reported as handled without any action, so they go no further.
    case VK_RIGHT: return true;
    case VK_INSERT:
    case VK_DELETE: SendMessage(stView.hGrid, WM_KEYDOWN, wKey, 0); return true;
    default: return false;
  }
}

void Activate(HWND hFrame, WPARAM wParam, LPARAM lParam) {
  FollowMdiActivation(hFrame, FW_LASTMOUSE, wParam, lParam);
  if (!wParam) {
    return;
  }
  bPatternWindowActive = 0;
  if (!bPatternMode) SetInputRouting();
}

}  // namespace

std::int16_t FirstTrack() { return static_cast<std::int16_t>(GetWindowWord(hSongEditor, FW_FIRSTTRACK)); }
std::int16_t FirstMeasure() { return static_cast<std::int16_t>(GetWindowWord(hSongEditor, FW_FIRSTMEASURE)); }

int VisibleRows() {
  RECT rc;
  GetClientRect(stView.hGrid, &rc);
  return rc.bottom / stView.nRow;
}

int Columns() {
  RECT rc;
  GetClientRect(stView.hGrid, &rc);
  return rc.right / stView.nCell;
}

void SetFirstTrack(int nFirst) {
  // The inner max keeps the upper bound from dropping below the lower one when the pane has more
  // rows than there are tracks; std::clamp requires that order.
  nFirst = std::clamp(nFirst, 0, std::max(0, NUM_TRACKS - VisibleRows()));
  SetWindowWord(hSongEditor, FW_FIRSTTRACK, static_cast<WORD>(nFirst));
  SetScrollPos(hSongEditor, SB_VERT, nFirst, TRUE);
  InvalidateRect(stView.hNames, nullptr, TRUE);
  InvalidateRect(stView.hGrid, nullptr, TRUE);
}

void SetFirstMeasure(int nFirst) {
  nFirst = std::clamp(nFirst, 0, LAST_MEASURE);
  SetWindowWord(hSongEditor, FW_FIRSTMEASURE, static_cast<WORD>(nFirst));
  SetScrollPos(hSongEditor, SB_HORZ, nFirst, TRUE);
  InvalidateRect(stView.hGrid, nullptr, TRUE);
  InvalidateRect(stView.hRuler, nullptr, TRUE);
}

// Shifts the pixels already drawn and paints just the uncovered strip, so the caller must have
// stored the new first track before.
void ScrollPaneOneRow(HWND hPane, bool bDown) {
  ScrollWindow(hPane, 0, bDown ? -stView.nRow : stView.nRow, nullptr, nullptr);
  UpdateWindow(hPane);
}

// Leaves the range check and the ruler's repaint to the caller, as ScrollMeasures does.
void ScrollGridOneMeasure(bool bRight) {
  SetWindowWord(hSongEditor, FW_FIRSTMEASURE, static_cast<WORD>(FirstMeasure() + (bRight ? 1 : -1)));
  SetScrollPos(hSongEditor, SB_HORZ, FirstMeasure(), TRUE);
  ScrollWindow(stView.hGrid, bRight ? -stView.nCell : stView.nCell, 0, nullptr, nullptr);
  UpdateWindow(stView.hGrid);
}

void RepaintEditor() {
  for (HWND h : {stView.hRuler, stView.hNames, stView.hGrid}) InvalidateRect(h, nullptr, TRUE);
}

void MoveToMeasure(std::int16_t nMeasure) {
  const LONG lStart = StartOfMeasure(nMeasure);
  SETMIDITICKPOSITION(lStart);
  ShowPosition(lStart);
  InvalidateRect(stView.hRuler, nullptr, TRUE);
}

CELLSIZE SongEditorCell() { return {stView.nCell, stView.nRow}; }

LRESULT SONGFRAMEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: CreatePanes(hwnd); break;
    case WM_SIZE:
      // An icon's size is ignored, so the panes keep theirs until the frame is restored.
      if (wParam != SIZE_MINIMIZED) Size(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_VSCROLL: ScrollTracks(wParam, LOWORD(lParam)); return 0;
    case WM_HSCROLL: ScrollMeasures(wParam, LOWORD(lParam)); return 0;
    case WM_KEYDOWN:
      if (FrameKey(wParam)) return 0;
      break;
    // Closing turns the editor into an icon; its window, panes and scroll position live on.
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_MDIACTIVATE: Activate(hwnd, wParam, lParam); break;
    case WM_MOUSEACTIVATE:
      // The click that activates the window is swallowed, so it does not also start a drag or
      // change the selection.
      if (ActivateOnly(hwnd, FW_LASTMOUSE, lParam)) return MA_ACTIVATEANDEAT;
      break;
    case WM_SETCURSOR: MarkMouseReady(hwnd, FW_LASTMOUSE); break;
    case WM_DESTROY:
      if (hSongEditor == hwnd) hSongEditor = 0;
      // The default sizes are not zero, so a division by a row or cell still works after the panes
      // are gone.
      stView = SONGVIEW{};
      break;
    case UM_QUERYKIND: return SONG_EDITOR_KIND;
    case UM_FOLLOWMEASURE: return SendMessage(stView.hRuler, message, wParam, lParam);
    case UM_SONGCHANGED:
    case UM_TRACKEDITED:  // erased first: the panes invert their selection over what they draw
      RepaintEditor();
      return 0;
    case UM_TRACKSETTINGS:
      InvalidateRect(stView.hRuler, nullptr, TRUE);
      InvalidateRect(stView.hGrid, nullptr, TRUE);
      return 0;
    case UM_COMMAND:
      if (wParam == IDM_WINDOWHELP) {
        WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("song editor window"));
        return 0;
      }
      // Whatever is not for the names pane ends in TrackCommand through the grid's procedure.
      return SendMessage(wParam == IDM_SHOWTOOLS ? stView.hNames : stView.hGrid, UM_COMMAND, wParam, lParam);
    default: break;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}

LRESULT SONGEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintSongGrid(hwnd); return 0;
    case WM_LBUTTONDOWN: GridButtonDown(hwnd, wParam, lParam); return 0;
    case WM_MOUSEMOVE: GridMouseMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP: GridButtonUp(hwnd); return 0;
    case WM_LBUTTONDBLCLK: GridDoubleClick(lParam); return 0;
    case WM_RBUTTONUP:  // the names pane's rows stand at the same heights
      return SendMessage(stView.hNames, WM_RBUTTONDOWN, wParam, MAKELONG(0, HIWORD(lParam)));
    // Passed on as a message of its own, so a scroll step can also be asked for without waiting
    // for the timer.
    case WM_TIMER: SendMessage(hwnd, UM_AUTOSCROLL, 0, 0); return 0;
    case UM_AUTOSCROLL: GridAutoScroll(hwnd); return 0;
    case WM_KEYDOWN:  // Insert and Delete: the track commands take the key codes
      if (wParam == VK_INSERT || wParam == VK_DELETE) TrackCommand(static_cast<std::int16_t>(wParam));
      return 0;
    case UM_COMMAND: TrackCommand(static_cast<std::int16_t>(wParam)); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
