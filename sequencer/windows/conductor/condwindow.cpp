// The conductor window: its frame and the panes over one time axis: the position ruler, the
// meter and key lanes, the tempo graph and the tempo scale with the lane titles.
#include "condwindow.h"

#include "conductordlg.h"
#include "condview.h"
#include "mouseactivation.h"
#include "services.h"
#include "tempotools.h"
#include "timeconv.h"

#include <editors.h>
#include <linkora.h>
#include <ovctrl.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr WPARAM IDM_WINDOWHELP = 901;
constexpr LONG SCROLL_BEYOND_SONG = 48000;
constexpr int SCROLL_RANGE = 999;
constexpr std::int16_t CONDUCTOR_KIND = 3;

// Ties each pane to its window class, to the frame word that keeps its handle and to any style
// beyond child and visible.
struct PANECLASS {
  LPCSTR szClass;
  int nWord;
  DWORD dwStyle;
};
constexpr PANECLASS PANES[] = {{"TVTempoPosWClass", FW_RULER, WS_BORDER}, {"TVMeterWClass", FW_METERLANE, 0},
                               {"TVKeysigWClass", FW_KEYLANE, 0},         {"TVTempoMapWClass", FW_GRAPH, 0},
                               {"TVTempoScaleWClass", FW_SCALE, 0}};

HWND Pane(HWND hFrame, int nWord) { return static_cast<HWND>(GetWindowWord(hFrame, nWord)); }

// A pane whose word is still 0 is skipped, because InvalidateRect with a null window repaints the
// whole screen.
void Repaint(HWND hFrame, std::initializer_list<int> stWords) {
  for (int nWord : stWords)
    if (Pane(hFrame, nWord)) InvalidateRect(Pane(hFrame, nWord), nullptr, TRUE);
}

void RepaintPanes(HWND hFrame) { Repaint(hFrame, {FW_RULER, FW_METERLANE, FW_KEYLANE, FW_GRAPH, FW_SCALE}); }

// The ruler spans the full width; the lanes and the graph start right of the scale, which fills
// the left edge below the ruler. With rows of 18 and a height of 400 the ruler takes 40, the lanes
// start at 40 and 58, and the graph runs from 76 for 324 pixels.
void Layout(HWND hFrame, int nWidth, int nHeight) {
  const CONDLAYOUT l = ConductorLayout(RowHeight(hFrame), ScaleWidth(hFrame), nWidth, nHeight);
  MoveWindow(Pane(hFrame, FW_RULER), 0, 0, nWidth, l.nRuler, TRUE);
  MoveWindow(Pane(hFrame, FW_METERLANE), l.nScale, l.nRuler, nWidth - l.nScale, l.nRow, TRUE);
  MoveWindow(Pane(hFrame, FW_KEYLANE), l.nScale, l.nRuler + l.nRow, nWidth - l.nScale, l.nRow, TRUE);
  MoveWindow(Pane(hFrame, FW_GRAPH), l.nScale, l.nRuler + 2 * l.nRow, nWidth - l.nScale, l.nGraph, TRUE);
  MoveWindow(Pane(hFrame, FW_SCALE), 0, l.nRuler, l.nScale, nHeight - l.nRuler, TRUE);
  RepaintPanes(hFrame);  // restored from an icon, the panes keep their sizes and would show nothing
}

// The scroll extent reaches 48000 ticks past the song's end, 25 measures of 4/4 at 480 ticks a
// quarter. The floor of 1 keeps the divisor in SetConductorFirstMeasure from being zero.
std::int16_t TotalMeasures() {
  return std::max<std::int16_t>(1, MeasureAt(stSongHdr.lSongLength + SCROLL_BEYOND_SONG));
}

// Counts whole measures, leaving out one cut off at the right edge: 640 pixels at 20 ticks each
// are 12800 ticks, or 6 measures of 1920. At least 1, so that paging still moves when a single
// measure is wider than the pane.
std::int16_t VisibleMeasures(HWND hFrame) {
  RECT rc;
  GetClientRect(Pane(hFrame, FW_GRAPH), &rc);
  const std::int16_t nFirst = ConductorFirstMeasure(hFrame);
  const LONG lEnd = MeasureView(nFirst).lStart + static_cast<LONG>(rc.right) * TicksPerPixel(hFrame);
  return std::max<std::int16_t>(1, static_cast<std::int16_t>(MeasureAt(lEnd) - nFirst));
}

void Scroll(HWND hFrame, WPARAM wCode, int nThumb) {
  const int nTotal = TotalMeasures(), nVisible = VisibleMeasures(hFrame), nLast = std::max(0, nTotal - nVisible);
  int nFirst = ConductorFirstMeasure(hFrame);
  switch (wCode) {
    case SB_LINELEFT: nFirst -= nFirst > 0 ? 1 : 0; break;
    case SB_LINERIGHT: nFirst += nFirst < nLast ? 1 : 0; break;
    case SB_PAGELEFT: nFirst -= nVisible; break;
    case SB_PAGERIGHT: nFirst += nVisible; break;
    // Inverse of the thumb position set in SetConductorFirstMeasure. Both round down: with 50
    // measures thumb 500 gives measure 25, and the thumb then settles at 499.
    case SB_THUMBPOSITION: nFirst = nThumb * nTotal / SCROLL_RANGE; break;
    // Tracking messages end here, so the view moves when the thumb is released, not during the
    // drag.
    default: return;
  }
  SetConductorFirstMeasure(hFrame, static_cast<std::int16_t>(std::clamp(nFirst, 0, nLast)));
}

void Activate(HWND hFrame, WPARAM wParam, LPARAM lParam) {
  FollowMdiActivation(hFrame, FW_LASTMOUSE, wParam, lParam);
  if (!wParam) {
    CloseTempoTools();
    return;
  }
  bPatternWindowActive = 0;
}

// The panes start with no size and get their places from Layout at WM_SIZE. The view opens at the
// measure of the current position.
void CreatePanes(HWND hFrame) {
  hConductorWnd = hFrame;
  SetWindowWord(hFrame, FW_TICKSPERPIXEL, FIRST_TICKS_PER_PIXEL);
  SetWindowWord(hFrame, FW_SHOWGRID, 1);
  SetWindowWord(hFrame, FW_TOOL, 0);
  const LONG lPosition = INFOMIDI(INFO_POSITION);
  SetWindowWord(hFrame, FW_FIRSTMEASURE, static_cast<WORD>(MeasureAt(lPosition)));
  for (const PANECLASS& p : PANES) {
    const HWND hPane = CreateWindow(p.szClass, "", WS_CHILD | WS_VISIBLE | p.dwStyle, 0, 0, 0, 0, hFrame, 0, hInst, nullptr);
    SetWindowWord(hFrame, p.nWord, hPane);
  }
  SetScrollRange(hFrame, SB_HORZ, 0, SCROLL_RANGE, FALSE);
  const LONG lLength = stSongHdr.lSongLength > 0 ? stSongHdr.lSongLength : 1;
  // The product is 64-bit because position times 999 passes the 32-bit range at about 2.1 million
  // ticks.
  SetScrollPos(hFrame, SB_HORZ, static_cast<int>(static_cast<long long>(lPosition) * SCROLL_RANGE / lLength), FALSE);
}

}  // namespace

std::int16_t ConductorFirstMeasure(HWND hFrame) { return static_cast<std::int16_t>(GetWindowWord(hFrame, FW_FIRSTMEASURE)); }

// A word still 0 gives the default zoom, since MEASUREVIEW::Width divides by this value.
std::int16_t TicksPerPixel(HWND hFrame) {
  const auto n = static_cast<std::int16_t>(GetWindowWord(hFrame, FW_TICKSPERPIXEL));
  return n > 0 ? n : FIRST_TICKS_PER_PIXEL;
}

static TEXTMETRIC FontMetrics(HWND hWnd) {
  const HDC hdc = GetDC(hWnd);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  ReleaseDC(hWnd, hdc);
  return tm;
}

int RowHeight(HWND hWnd) { return FontMetrics(hWnd).tmHeight + 2; }

int ScaleWidth(HWND hWnd) { return 8 * FontMetrics(hWnd).tmAveCharWidth; }

// The graph gets what the ruler and the two lanes leave, and 0 rather than a negative height when
// the frame is too low.
CONDLAYOUT ConductorLayout(int nRow, int nScale, int, int nHeight) {
  const int nRuler = 2 * nRow + 4;
  return {nRow, nRuler, nScale, std::max(0, nHeight - nRuler - 2 * nRow)};
}

// Stores the value unchecked, so the caller keeps it in range as Scroll does. The scale is left
// out of the repaint because its tempo axis does not depend on the measure.
void SetConductorFirstMeasure(HWND hFrame, std::int16_t nFirst) {
  SetWindowWord(hFrame, FW_FIRSTMEASURE, static_cast<WORD>(nFirst));
  SetScrollPos(hFrame, SB_HORZ, nFirst * SCROLL_RANGE / TotalMeasures(), TRUE);
  Repaint(hFrame, {FW_KEYLANE, FW_GRAPH, FW_RULER, FW_METERLANE});
}

void RepaintConductor() {
  if (hConductorWnd) RepaintPanes(hConductorWnd);
}

LRESULT TEMPOEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: CreatePanes(hwnd); break;
    case WM_SIZE:
      // An icon's size is not laid out; the panes keep their last sizes until the window is
      // restored.
      if (wParam != SIZE_MINIMIZED) Layout(hwnd, LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_HSCROLL: Scroll(hwnd, wParam, LOWORD(lParam)); return 0;
    // Closing minimizes instead of destroying, so the panes and the frame words with zoom, tool
    // and first measure survive.
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_MDIACTIVATE: Activate(hwnd, wParam, lParam); break;
    case WM_MOUSEACTIVATE:
      if (ActivateOnly(hwnd, FW_LASTMOUSE, lParam)) return MA_ACTIVATEANDEAT;
      break;
    case WM_SETCURSOR: MarkMouseReady(hwnd, FW_LASTMOUSE); break;
    case UM_QUERYKIND: return CONDUCTOR_KIND;
    case UM_FOLLOWMEASURE: return SendMessage(Pane(hwnd, FW_RULER), message, wParam, lParam);
    case WM_DESTROY:
      if (hConductorWnd == hwnd) hConductorWnd = 0;
      break;
    case UM_SONGCHANGED: RepaintPanes(hwnd); return 0;
    case UM_COMMAND:
      if (wParam == IDM_WINDOWHELP) {
        WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("tempo editor window"));
        return 0;
      }
      return SendMessage(Pane(hwnd, FW_GRAPH), UM_COMMAND, wParam, lParam);
    default: break;
  }
  // Cases that break rather than return also come here, as the default MDI child handling has to
  // see messages such as WM_SIZE.
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}
