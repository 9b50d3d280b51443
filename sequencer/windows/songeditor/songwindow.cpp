// The song editor: its frame and the three panes, the ruler, the track names and the grid of
// tracks by measures where a drag marks the block and selects the tracks it covers.
#include "songgrid.h"

#include "playback.h"
#include "services.h"

#include <editors.h>
#include <ovctrl.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr WPARAM IDM_WINDOWHELP = 901;
constexpr int FW_FIRSTTRACK = 4;
constexpr int FW_FIRSTMEASURE = 6;
constexpr int RW_TRACK = 2;
constexpr int RW_MEASURE = 4;

// The one song editor's panes and geometry, fixed at its creation.
struct SONGVIEW {
  HWND hRuler = 0, hNames = 0, hGrid = 0;
  int nRow = 16, nCell = 8, nRuler = 36, nNames = 120;
};
SONGVIEW stView;

// The grid's drag: the anchor and current cell.
bool bDragging;
GRIDCELL stAnchor, stCurrent;

std::int16_t FirstTrack() { return static_cast<std::int16_t>(GetWindowWord(hSongEditor, FW_FIRSTTRACK)); }
std::int16_t FirstMeasure() { return static_cast<std::int16_t>(GetWindowWord(hSongEditor, FW_FIRSTMEASURE)); }

void Geometry(HWND hFrame) {
  const HDC hdc = GetDC(hFrame);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  ReleaseDC(hFrame, hdc);
  stView.nRow = tm.tmHeight + 2;
  stView.nCell = std::max<int>(4, tm.tmMaxCharWidth);
  stView.nRuler = 2 * stView.nRow + 4;
  stView.nNames = 29 * tm.tmAveCharWidth;
}

void Text(HDC hdc, int x, int y, const char* szText) { TextOut(hdc, x, y, szText, static_cast<int>(std::strlen(szText))); }

COLORREF RowColour(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  if (bRecording && nTrack == nRecTrack && (t.bPlay || t.bSolo)) return RGB(128, 0, 0);
  if (t.bPlay) return RGB(0, 0, 128);
  return t.bSolo ? RGB(0, 128, 0) : RGB(128, 128, 128);
}

int VisibleRows(HWND hPane) {
  RECT rc;
  GetClientRect(hPane, &rc);
  return rc.bottom / stView.nRow;
}

int Columns(HWND hPane) {
  RECT rc;
  GetClientRect(hPane, &rc);
  return rc.right / stView.nCell;
}

// The block's columns among the shown ones: c..d-1; none when the block is empty.
std::pair<int, int> BlockColumns(const std::vector<LONG>& stStarts, int nColumns) {
  if (lBlockStart == lBlockEnd) return {0, 0};
  int c = 0;
  while (c + 1 < nColumns && stStarts[c + 1] <= lBlockStart) ++c;
  int d = 0;
  while (d <= nColumns && stStarts[d] < lBlockEnd) ++d;
  return {c, std::min(d, nColumns + 1)};
}

void PaintGrid(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  const int nColumns = Columns(hwnd), nRows = VisibleRows(hwnd);
  const std::vector<LONG> stStarts = MeasureStarts(FirstMeasure(), nColumns);
  const auto [c, d] = BlockColumns(stStarts, nColumns);
  for (int r = 0; r < nRows && FirstTrack() + r < NUM_TRACKS; ++r) {
    const auto nTrack = static_cast<std::int16_t>(FirstTrack() + r);
    const std::vector<bool> stFlags = CellFlags(nTrack, stStarts);
    const HPEN hPen = CreatePen(PS_SOLID, 1, RowColour(nTrack));
    const HBRUSH hBrush = CreateSolidBrush(RowColour(nTrack));
    const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    const int yTop = r * stView.nRow;
    for (int i = 0; i < nColumns; ++i) {
      const int x = i * stView.nCell;
      SelectObject(hdc, stFlags[i] ? static_cast<HGDIOBJ>(hBrush) : GetStockObject(HOLLOW_BRUSH));
      Rectangle(hdc, x + 1, yTop + 3, x + stView.nCell - 2, yTop + stView.nRow - 3);
    }
    SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
    DeleteObject(SelectObject(hdc, hOldPen));
    DeleteObject(hBrush);
    if (stSelected[nTrack] && d > c) {
      RECT rcBand{c * stView.nCell, yTop, d * stView.nCell, yTop + stView.nRow};
      InvertRect(hdc, &rcBand);
    }
  }
  EndPaint(hwnd, &ps);
}

void PaintNames(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  SetBkMode(hdc, TRANSPARENT);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  const int xBorder = 4 * tm.tmAveCharWidth - 2;
  MoveTo(hdc, xBorder, 0);
  LineTo(hdc, xBorder, rc.bottom);
  for (int r = 0; r <= VisibleRows(hwnd) && FirstTrack() + r < NUM_TRACKS; ++r) {
    const int nTrack = FirstTrack() + r, yTop = r * stView.nRow;
    char szNumber[8];
    std::snprintf(szNumber, sizeof szNumber, "%3d", nTrack + 1);
    SetTextColor(hdc, bRecording && nTrack == nRecTrack ? RGB(128, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    Text(hdc, 1, yTop + 1, szNumber);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    Text(hdc, 4 * tm.tmAveCharWidth, yTop + 1, stTracks[nTrack].szName);
    MoveTo(hdc, 0, yTop + stView.nRow - 1);
    LineTo(hdc, rc.right, yTop + stView.nRow - 1);
    if (stSelected[nTrack]) {
      RECT rcRow{xBorder + 1, yTop, stView.nNames - 2, yTop + stView.nRow - 1};
      InvertRect(hdc, &rcRow);
    }
  }
  MoveTo(hdc, rc.right - 1, 0);
  LineTo(hdc, rc.right - 1, rc.bottom);
  EndPaint(hwnd, &ps);
}

void PaintRuler(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  SetBkMode(hdc, TRANSPARENT);
  char szText[32];
  std::snprintf(szText, sizeof szText, "Track   : %3d", static_cast<std::int16_t>(GetWindowWord(hwnd, RW_TRACK)) + 1);
  Text(hdc, 2, 2, szText);
  std::snprintf(szText, sizeof szText, "Measure: %3ld", static_cast<long>(GetWindowLong(hwnd, RW_MEASURE)) + 1);
  Text(hdc, 2, stView.nRow + 2, szText);
  for (int i = 0, x = stView.nNames - 1; x < rc.right; ++i, x += stView.nCell) {
    MoveTo(hdc, x, rc.bottom * 7 / 8);
    LineTo(hdc, x, rc.bottom);
    if (i % 4) continue;
    std::snprintf(szText, sizeof szText, "%2d", FirstMeasure() + i + 1);
    Text(hdc, x, stView.nRow + 2, szText);
  }
  EndPaint(hwnd, &ps);
}

void RepaintEditor() {
  for (HWND h : {stView.hRuler, stView.hNames, stView.hGrid}) InvalidateRect(h, nullptr, TRUE);
}

void ShowCell(const GRIDCELL& stCell) {
  SetWindowWord(stView.hRuler, RW_TRACK, static_cast<WORD>(stCell.nTrack));
  SetWindowLong(stView.hRuler, RW_MEASURE, stCell.nMeasure);
  InvalidateRect(stView.hRuler, nullptr, TRUE);
}

// The tracks from a to b alone are selected; the block stays.
void SelectBetween(std::int16_t a, std::int16_t b) {
  for (int t = 0; t < NUM_TRACKS; ++t) stSelected[t] = t >= std::min(a, b) && t <= std::max(a, b) ? 1 : 0;
}

void MarkDrag(HWND hwnd) {
  const std::vector<LONG> stStarts = MeasureStarts(FirstMeasure(), Columns(hwnd));
  const auto [nLow, nHigh] = std::minmax(stAnchor.nMeasure, stCurrent.nMeasure);
  SetBlockFromMeasures(nLow, nHigh, FirstMeasure(), stStarts);
  SelectBetween(stAnchor.nTrack, stCurrent.nTrack);
  RepaintEditor();
}

GRIDCELL CellOf(LPARAM lParam) {
  return CellAt(static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam)), FirstMeasure(),
                FirstTrack(), stView.nCell, stView.nRow);
}

void GridButtonDown(HWND hwnd, WPARAM wKeys, LPARAM lParam) {
  const GRIDCELL stAt = CellOf(lParam);
  if (wKeys & MK_SHIFT) {
    stCurrent.nMeasure = stAt.nMeasure;
    const auto [nLow, nHigh] = std::minmax(stAnchor.nMeasure, stAt.nMeasure);
    SetBlockFromMeasures(nLow, nHigh, FirstMeasure(), MeasureStarts(FirstMeasure(), Columns(hwnd)));
  } else if (wKeys & MK_CONTROL) {
    stSelected[stAt.nTrack] = stSelected[stAt.nTrack] ? 0 : 1;
    stCurrent.nTrack = stAt.nTrack;
  } else {
    lBlockStart = lBlockEnd = 0;
    stAnchor = stCurrent = stAt;
    MarkDrag(hwnd);
    bDragging = true;
    SetCapture(hwnd);
  }
  RepaintEditor();
}

void GridMouseMove(HWND hwnd, LPARAM lParam) {
  const GRIDCELL stAt = CellOf(lParam);
  ShowCell(stAt);
  if (!bDragging || (stAt.nMeasure == stCurrent.nMeasure && stAt.nTrack == stCurrent.nTrack)) return;
  stCurrent = stAt;
  MarkDrag(hwnd);
}

void GridButtonUp() {
  if (!bDragging) return;
  bDragging = false;
  ReleaseCapture();
  RepaintChildren(hSongEditor);
}

void Scroll(HWND hFrame, int nBar, WPARAM wCode, int nThumb) {
  const int nWord = nBar == SB_VERT ? FW_FIRSTTRACK : FW_FIRSTMEASURE;
  const int nPage = nBar == SB_VERT ? VisibleRows(stView.hGrid) : Columns(stView.hGrid);
  const int nLast = nBar == SB_VERT ? std::max(0, NUM_TRACKS - nPage) : 999;
  int nFirst = static_cast<std::int16_t>(GetWindowWord(hFrame, nWord));
  switch (wCode) {
    case SB_LINEUP: --nFirst; break;
    case SB_LINEDOWN: ++nFirst; break;
    case SB_PAGEUP: nFirst -= nPage; break;
    case SB_PAGEDOWN: nFirst += nPage; break;
    case SB_THUMBPOSITION: nFirst = nThumb; break;
    default: return;
  }
  nFirst = std::clamp(nFirst, 0, nLast);
  SetWindowWord(hFrame, nWord, static_cast<WORD>(nFirst));
  SetScrollPos(hFrame, nBar, nFirst, TRUE);
  RepaintEditor();
}

void CreatePanes(HWND hFrame) {
  hSongEditor = hFrame;
  Geometry(hFrame);
  stView.hRuler = CreateWindow("TVSongEdPosWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
  stView.hNames = CreateWindow("TVSongNamesWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
  stView.hGrid = CreateWindow("TVSongEditWClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
  SetScrollRange(hFrame, SB_HORZ, 0, 999, FALSE);
  SetScrollRange(hFrame, SB_VERT, 0, NUM_TRACKS - 1, FALSE);
}

void Layout(int nWidth, int nHeight) {
  const int nRest = std::max(0, nHeight - stView.nRuler);
  MoveWindow(stView.hRuler, 0, 0, nWidth, stView.nRuler, TRUE);
  MoveWindow(stView.hNames, 0, stView.nRuler, stView.nNames - 1, nRest, TRUE);
  const int nGrid = std::max(0, nWidth - stView.nNames) / stView.nCell * stView.nCell;
  MoveWindow(stView.hGrid, stView.nNames, stView.nRuler, nGrid, nRest, TRUE);
  SetScrollRange(hSongEditor, SB_VERT, 0, std::max(0, NUM_TRACKS - nRest / stView.nRow), TRUE);
}

}  // namespace

CELLSIZE SongEditorCell() { return {stView.nCell, stView.nRow}; }

LRESULT SONGFRAMEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: CreatePanes(hwnd); break;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) Layout(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_VSCROLL: Scroll(hwnd, SB_VERT, wParam, LOWORD(lParam)); return 0;
    case WM_HSCROLL: Scroll(hwnd, SB_HORZ, wParam, LOWORD(lParam)); return 0;
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_MDIACTIVATE:
      if (wParam) bPatternWindowActive = 0;
      break;
    case WM_DESTROY:
      if (hSongEditor == hwnd) hSongEditor = 0;
      stView = SONGVIEW{};
      break;
    case UM_SONGCHANGED:
    case UM_TRACKEDITED:
    case UM_TRACKSETTINGS: RepaintEditor(); return 0;
    case UM_COMMAND:
      if (wParam == IDM_WINDOWHELP) {
        WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("song editor window"));
        return 0;
      }
      TrackCommand(static_cast<std::int16_t>(wParam));
      return 0;
    default: break;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}

LRESULT SONGEDITORPOSPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintRuler(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT TRACKNAMEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintNames(hwnd); return 0;
    case WM_LBUTTONDOWN: {
      const int nTrack = FirstTrack() + static_cast<std::int16_t>(HIWORD(lParam)) / stView.nRow;
      if (nTrack < 0 || nTrack >= NUM_TRACKS) return 0;
      SelectBetween(static_cast<std::int16_t>(nTrack), static_cast<std::int16_t>(nTrack));
      RepaintChildren(0);
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT SONGEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintGrid(hwnd); return 0;
    case WM_LBUTTONDOWN: GridButtonDown(hwnd, wParam, lParam); return 0;
    case WM_MOUSEMOVE: GridMouseMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP: GridButtonUp(); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
