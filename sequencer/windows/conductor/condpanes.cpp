// The conductor window's panes: the ruler, the tempo scale, the meter and key lanes.
#include "condwindow.h"

#include "conductordlg.h"
#include "condview.h"
#include "services.h"
#include "timeconv.h"

#include <editors.h>
#include <linkora.h>
#include <program.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The panes are direct children of the conductor frame. They ask it for the first measure and the
// ticks per pixel, which keeps them aligned with each other.
HWND Frame(HWND hPane) { return GetParent(hPane); }

// Measures from the frame's first one while they start inside the width; fnMeasure(x, width, view).
template <class EACH>
void ForEachVisibleMeasure(HWND hPane, int x, int nRight, EACH fnMeasure) {
  const HWND hFrame = Frame(hPane);
  const std::int16_t nTicks = TicksPerPixel(hFrame);
  // The bound on m ends the loop before the 16-bit counter could overflow.
  for (std::int16_t m = ConductorFirstMeasure(hFrame); x < nRight && m < 0x7FFF; ++m) {
    const MEASUREVIEW v = MeasureView(m);
    // At a coarse scale a measure may be narrower than a pixel; a width of 0 would leave x
    // standing still and run through all the remaining measures.
    const int nWidth = std::max(1, v.Width(nTicks));
    fnMeasure(x, nWidth, v);
    x += nWidth;
  }
}

void Text(HDC hdc, int x, int y, const char* szText) { TextOut(hdc, x, y, szText, static_cast<int>(std::strlen(szText))); }

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
}

// Holds the paint session for one WM_PAINT. The order of the members matters: ps has to be
// initialised before BeginPaint fills it, and that happens in the initialiser of hdc.
struct PAINT {
  HWND hwnd;
  PAINTSTRUCT ps{};
  HDC hdc;
  RECT rc{};
  HGDIOBJ hOldPen;
  explicit PAINT(HWND h) : hwnd(h), hdc(BeginPaint(h, &ps)) {
    GetClientRect(h, &rc);
    SetBkMode(hdc, TRANSPARENT);
    hOldPen = SelectObject(hdc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
  }
  ~PAINT() {
    // Putting the old pen back returns the one created here, so it is deselected before it is
    // deleted.
    DeleteObject(SelectObject(hdc, hOldPen));
    EndPaint(hwnd, &ps);
  }
};

// The measure of the play position, inverted in the lower half of the scale.
void InvertPlayMeasure(HDC hdc, HWND hFrame, int x0, const RECT& rc) {
  const LONG lStart = MeasureView(ConductorFirstMeasure(hFrame)).lStart;
  const MEASUREVIEW v = MeasureView(MeasureAt(INFOMIDI(INFO_POSITION)));
  // A measure left of the view has nothing to invert.
  if (v.lStart < lStart) return;
  const std::int16_t nTicks = TicksPerPixel(hFrame);
  // At 10 ticks per pixel a measure starting 1920 ticks into the view lies 192 pixels from x0.
  const int x = x0 + static_cast<int>((v.lStart - lStart) / nTicks);
  if (x >= rc.right) return;
  // Starts one pixel in, so the measure line itself stays as drawn.
  RECT rcMeasure{x + 1, rc.bottom / 2 + 1, x + std::max(1, v.Width(nTicks)), rc.bottom};
  InvertRect(hdc, &rcMeasure);
}

// Playback left the ticks shown: the view jumps to the measure of the play position.
void FollowMeasure(HWND hwnd, LONG lTick) {
  const HWND hFrame = Frame(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const LONG lStart = MeasureView(ConductorFirstMeasure(hFrame)).lStart;
  // The pane also spans the tempo scale, which shows no ticks: 600 pixels wide with a scale of 80
  // at 10 ticks per pixel covers 5200 ticks. A pane narrower than the scale covers none.
  const LONG lEnd = lStart + static_cast<LONG>(TicksPerPixel(hFrame)) * std::max(0, rc.right - ScaleWidth(hFrame));
  if (lTick < lStart || lTick > lEnd) SetConductorFirstMeasure(hFrame, MeasureAt(INFOMIDI(INFO_POSITION)));
  // Repainted even without a jump, because the inverted measure has to follow playback.
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The readout of the tempo and position under the mouse: the upper half.
void RepaintReadout(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Leaves out the measure numbers and beat marks below, which a mouse move doesn't change.
  rc.bottom /= 2;
  InvalidateRect(hwnd, &rc, TRUE);
}

void PaintRuler(HWND hwnd) {
  PAINT p(hwnd);
  const HWND hFrame = Frame(hwnd);
  const int nScale = ScaleWidth(hFrame), nHalf = p.rc.bottom / 2;
  char szText[64];
  // Tempo and tick come from the window's own extra bytes, so they have to be stored there before
  // UM_SHOWPOS asks for the repaint.
  std::snprintf(szText, sizeof szText, "Val : %d", static_cast<std::int16_t>(GetWindowWord(hwnd, RW_TEMPO)));
  Text(p.hdc, 2, 0, szText);
  const MBT stAt = SongPosition(static_cast<LONG>(GetWindowLong(hwnd, RW_TICK)));
  // Measure and beat count from zero inside and from one on screen, while ticks stay zero-based:
  // the start of the song reads 001:01:000.
  std::snprintf(szText, sizeof szText, "Position: %03d:%02d:%03d", stAt.nMeasure + 1, stAt.nBeat + 1, stAt.nTick);
  TEXTMETRIC tm{};
  GetTextMetrics(p.hdc, &tm);
  Text(p.hdc, 10 * tm.tmAveCharWidth + nScale, 0, szText);
  const std::int16_t nTicks = TicksPerPixel(hFrame);
  // InvertPlayMeasure below is given the same origin, nScale - 1, so that the inverted area meets
  // these lines.
  ForEachVisibleMeasure(hwnd, nScale - 1, p.rc.right, [&](int x, int nWidth, const MEASUREVIEW& v) {
    Line(p.hdc, x, p.rc.bottom * 3 / 4, x, p.rc.bottom);
    for (int b = 1; b < v.nBeats; ++b) {
      // The beat width is rounded down: 480 ticks at 10 per pixel put the marks of a 4/4 measure
      // at 48, 96 and 144.
      const int xb = x + b * (v.nBeatLen / nTicks);
      Line(p.hdc, xb, p.rc.bottom - 4, xb, p.rc.bottom);
    }
    std::snprintf(szText, sizeof szText, "%d", MeasureAt(v.lStart) + 1);
    RECT rcNumber{x, nHalf + 1, x + nWidth, p.rc.bottom};
    DrawText(p.hdc, szText, -1, &rcNumber, DT_CENTER);
  });
  // Comes after the numbers, so the number of the playing measure is inverted with its background.
  if (stSongHdr.bFollow) InvertPlayMeasure(p.hdc, hFrame, nScale - 1, p.rc);
  Line(p.hdc, 0, p.rc.bottom - 1, p.rc.right, p.rc.bottom - 1);
}

void PaintScale(HWND hwnd) {
  PAINT p(hwnd);
  // The tempo axis is what remains under the two lane titles: a height of 232 with rows of 16
  // leaves 200, with a mark every 25 pixels from y = 32.
  const int nRow = RowHeight(Frame(hwnd)), nAxis = p.rc.bottom - 2 * nRow;
  Line(p.hdc, 0, 0, p.rc.right, 0);
  Text(p.hdc, 2, 0, "Meters");
  Text(p.hdc, 2, nRow, "Keys");
  // An axis of 24 pixels or less gets no marks, as they would be under about 3 pixels apart.
  if (p.rc.bottom > 2 * nRow + 24)
    for (int i = 1; i < 8; ++i) Line(p.hdc, p.rc.right - 5, 2 * nRow + i * nAxis / 8, p.rc.right, 2 * nRow + i * nAxis / 8);
  Line(p.hdc, p.rc.right - 1, 0, p.rc.right - 1, p.rc.bottom);
  // The top and bottom labels take a row each; the middle one waits for a third.
  if (nAxis <= 2 * nRow) return;
  Text(p.hdc, 2, 2 * nRow, "300");
  if (nAxis >= 3 * nRow) Text(p.hdc, 2, 2 * nRow + nAxis / 2 - nRow / 2, "150");
  Text(p.hdc, 2, p.rc.bottom - nRow, "  1");
}

void PaintLane(HWND hwnd, bool bKeys) {
  PAINT p(hwnd);
  ForEachVisibleMeasure(hwnd, 0, p.rc.right, [&](int x, int nWidth, const MEASUREVIEW& v) {
    Line(p.hdc, x, 0, x, p.rc.bottom);
    char szText[24];
    if (bKeys) {
      RECT rcName{x + 3, 0, x + nWidth - 1, p.rc.bottom};
      // A key outside 0 to 15 is shown as key 0, which keeps the index inside that range.
      const std::int16_t nKey = v.nKey >= 0 && v.nKey < 16 ? v.nKey : 0;
      DrawText(p.hdc, KeyShortNames[nKey], -1, &rcName, DT_SINGLELINE);
      return;
    }
    // Turns the beat length back into the meter's lower number: 3 beats of 240 ticks read 3/8. A
    // beat length of 0 would divide by zero.
    std::snprintf(szText, sizeof szText, "%d/%d", v.nBeats, 1920 / v.nBeatLen);
    RECT rcMeter{x, 2, x + nWidth, p.rc.bottom};
    DrawText(p.hdc, szText, -1, &rcMeter, DT_CENTER);
  });
  Line(p.hdc, 0, p.rc.bottom - 1, p.rc.right, p.rc.bottom - 1);
}

// A click in a lane opens the meter and key of its measure.
void EditMeasure(HWND hwnd, int x) {
  const HWND hFrame = Frame(hwnd);
  // Unlike the ruler, a lane starts at the first visible measure, with no scale width to subtract.
  // At 10 ticks per pixel, x = 250 is 2500 ticks in, the second measure when the first is 4/4.
  const LONG lTick = MeasureView(ConductorFirstMeasure(hFrame)).lStart + static_cast<LONG>(std::max(0, x)) * TicksPerPixel(hFrame);
  const std::int16_t nMeasure = MeasureAt(lTick);
  const MEASUREVIEW v = MeasureView(nMeasure);
  // Set before the dialog opens, with the beat length turned back into a beat unit.
  stMeterPreset = {nMeasure, v.nBeats, static_cast<std::int16_t>(1920 / v.nBeatLen), v.nKey};
  // A changed meter shifts the measures after it, so more than this lane needs painting.
  if (MeterDialog(hFrameWnd)) RepaintConductor();
}

LRESULT LaneProc(bool bKeys, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintLane(hwnd, bKeys); return 0;
    // The cast keeps the sign: a coordinate of 0xFFFF is -1, which EditMeasure raises to 0.
    case WM_LBUTTONDOWN: EditMeasure(hwnd, static_cast<std::int16_t>(LOWORD(lParam))); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT TEMPOPOSWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintRuler(hwnd); return 0;
    case UM_SHOWPOS: RepaintReadout(hwnd); return 0;
    case UM_FOLLOWMEASURE: FollowMeasure(hwnd, static_cast<LONG>(lParam)); return 0;
    case WM_LBUTTONDOWN: {
      const HWND hFrame = Frame(hwnd);
      const int x = static_cast<std::int16_t>(LOWORD(lParam)) - ScaleWidth(hFrame);
      // A click on the scale part is ignored. Elsewhere the position is set to the pixel's tick
      // and not rounded to a measure: x = 100 at 10 ticks per pixel is 1000 ticks past the first
      // visible measure.
      if (x >= 0) SETMIDITICKPOSITION(MeasureView(ConductorFirstMeasure(hFrame)).lStart + static_cast<LONG>(x) * TicksPerPixel(hFrame));
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT TEMPOSCALEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintScale(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT METEREDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return LaneProc(false, hwnd, message, wParam, lParam);
}

LRESULT KEYSIGWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the flag differs from the meter lane, so a click in either opens the same dialog.
  return LaneProc(true, hwnd, message, wParam, lParam);
}
