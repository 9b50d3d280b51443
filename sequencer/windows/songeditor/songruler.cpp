// The song editor's ruler: the cell under the mouse, the BookMarks button, the measure scale
// with the bookmarks' names, and the play position's marker that follows playback.
#include "songview.h"

#include "playback.h"
#include "services.h"
#include "timeconv.h"

#include <editors.h>
#include <linkora.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int IDC_BOOKMARKS = 250;
constexpr WPARAM IDM_BOOKMARKS = 212;  // the frame's Bookmarks command
constexpr DWORD BS_PUSHBITMAP = 0;     // a bitmap push button of the control library

// Made once in Create and kept for later windows, since WM_CTLCOLOR hands it out for the button's
// background.
HBRUSH hFaceBrush;

void Text(HDC hdc, int x, int y, const char* szText) { TextOut(hdc, x, y, szText, static_cast<int>(std::strlen(szText))); }

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
}

// The x of a shown measure's left border; the scale starts one pixel left of the grid.
int MeasureX(int nMeasure) { return stView.nNames - 1 + (nMeasure - FirstMeasure()) * stView.nCell; }

// The track and measure are kept in the window's own extra bytes, where UM_SHOWPOS puts them,
// counted from 0 and shown from 1. The 16-bit cast lets a stored -1 show as 0 instead of 65536.
void PaintReadout(HDC hdc, HWND hwnd) {
  char szText[32];
  std::snprintf(szText, sizeof szText, "Track   : %3d", static_cast<std::int16_t>(GetWindowWord(hwnd, RW_TRACK)) + 1);
  Text(hdc, 2, 2, szText);
  std::snprintf(szText, sizeof szText, "Measure: %3ld", static_cast<long>(GetWindowLong(hwnd, RW_MEASURE)) + 1);
  Text(hdc, 2, stView.nRow + 2, szText);
}

// Marks every shown measure but numbers one in four, counted from the first shown and not from the
// song's start: with FirstMeasure() at 2 the numbers are 3, 7, 11.
void PaintScale(HDC hdc, const RECT& rc) {
  char szText[16];
  for (int i = 0, x = stView.nNames - 1; x < rc.right; ++i, x += stView.nCell) {
    Line(hdc, x, rc.bottom * 7 / 8, x, rc.bottom);
    if (i % 4) continue;
    std::snprintf(szText, sizeof szText, "%2d", FirstMeasure() + i + 1);
    Text(hdc, x, stView.nRow + 2, szText);
  }
}

// Each bookmark in the shown measures, its name at its measure; the list is sorted by time.
void PaintBookmarks(HDC hdc, const RECT& rc) {
  const auto* lpMarks = stSongHdr.hBookmarks ? static_cast<const BOOKMARK*>(GlobalLock(stSongHdr.hBookmarks)) : nullptr;
  if (!lpMarks) return;
  // The count in the header is held to what the block has room for, so a count too large does not
  // read past its end.
  const DWORD dwCount = std::min<DWORD>(stSongHdr.wBookmarks, GlobalSize(stSongHdr.hBookmarks) / sizeof(BOOKMARK));
  const int nShown = (rc.right - stView.nNames) / stView.nCell + 1;
  // Opaque text lets a name cover the end of an earlier one that runs into it.
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  for (DWORD n = 0; n < dwCount; ++n) {
    const int nMeasure = MeasureOfTick(lpMarks[n].lTime);
    // Being sorted by time, the list has no shown bookmark after this one; those before the view
    // are just skipped.
    if (nMeasure >= FirstMeasure() + nShown) break;
    if (nMeasure < FirstMeasure()) continue;
    // One byte longer than the field and zeroed, so a name that fills it still ends.
    char szName[sizeof lpMarks[n].szName + 1] = "";
    std::memcpy(szName, lpMarks[n].szName, sizeof lpMarks[n].szName);  // a damaged name may lack its end
    Text(hdc, MeasureX(nMeasure), 1, szName);
  }
  SetBkMode(hdc, TRANSPARENT);
  GlobalUnlock(stSongHdr.hBookmarks);
}

// A triangle pointing down over the measure of the play position, inverted inside.
void PaintPlayMarker(HDC hdc, const RECT& rc) {
  const int nMeasure = MeasureOfTick(INFOMIDI(INFO_POSITION));
  const int x = MeasureX(nMeasure);
  // The marker is left out when the play position lies outside the visible scale.
  if (nMeasure < FirstMeasure() || x >= rc.right) return;
  // With x = 100 and a cell of 20, the upper corners are at 99 and 121 and the tip at 110, the
  // cell's middle.
  const POINT pts[] = {{x - 1, rc.bottom * 3 / 4}, {x + stView.nCell + 1, rc.bottom * 3 / 4},
                       {x + (stView.nCell + 2) / 2 - 1, rc.bottom - 1}};
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  const HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  // R2_NOT inverts what is below, so a number under the marker stays readable. The second polygon
  // then draws a black outline with nothing filled in.
  const int nOldRop = SetROP2(hdc, R2_NOT);
  Polygon(hdc, pts, 3);
  SetROP2(hdc, nOldRop);
  SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  Polygon(hdc, pts, 3);
  SelectObject(hdc, hOldPen);
  SelectObject(hdc, hOldBrush);
}

void PaintRuler(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  SetBkMode(hdc, TRANSPARENT);
  PaintReadout(hdc, hwnd);
  PaintScale(hdc, rc);
  PaintBookmarks(hdc, rc);
  // Drawn last because it inverts the scale already painted below it.
  if (stSongHdr.bFollow) PaintPlayMarker(hdc, rc);
  EndPaint(hwnd, &ps);
}

void Create(HWND hwnd) {
  const int nHalf = stView.nNames / 2;
  // The button takes the right half of the names column; the readout has the left half.
  CreateWindow("OVBitRadioButton", "BookMarks", WS_CHILD | WS_VISIBLE | BS_PUSHBITMAP, nHalf, 2, nHalf - 4,
               stView.nRuler - 4, hwnd, IDC_BOOKMARKS, hInst, nullptr);
  if (!hFaceBrush) hFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

// Repaints either the readout or the scale, and leaves the button between them alone so that it
// does not flicker.
void RepaintPart(HWND hwnd, bool bReadout) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (bReadout) rc.right = stView.nNames / 2;
  else rc.left = stView.nNames - 1;
  InvalidateRect(hwnd, &rc, TRUE);
}

// Playback left the measures shown: the view jumps to its measure.
void FollowMeasure(HWND hwnd, LONG lTick) {
  // The view must not jump while the user is dragging over the grid.
  if (bGridDragging) return;
  const int nMeasure = MeasureOfTick(lTick);
  // At least one column counts as shown, so that in a very narrow window the position's own
  // measure still counts as in view. Inside the view, repainting the scale is enough to move the
  // marker.
  if (nMeasure >= FirstMeasure() && nMeasure < FirstMeasure() + std::max(1, Columns())) {
    RepaintPart(hwnd, false);
    return;
  }
  SetFirstMeasure(nMeasure);
}

void ButtonDown(int x) {
  // Clicks do nothing during playback or over the names column. With nNames 100 and nCell 20, x =
  // 145 is the third shown measure, FirstMeasure() + 2.
  if (bPlaying || x < stView.nNames) return;
  MoveToMeasure(static_cast<std::int16_t>(FirstMeasure() + (x - stView.nNames) / stView.nCell));
}

}  // namespace

LRESULT SONGEDITORPOSPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Create(hwnd); return 0;
    case WM_PAINT: PaintRuler(hwnd); return 0;
    case WM_LBUTTONDOWN: ButtonDown(static_cast<std::int16_t>(LOWORD(lParam))); return 0;
    case WM_COMMAND:
      if (wParam == IDC_BOOKMARKS) {
        // SendMessage returns after the frame has dealt with the command, so the repaint below
        // shows bookmarks changed by it.
        SendMessage(hFrameWnd, WM_COMMAND, IDM_BOOKMARKS, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_CTLCOLOR:
      // Other controls fall through to the default colours.
      if (HIWORD(lParam) != CTLCOLOR_BTN) break;
      SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return static_cast<LRESULT>(hFaceBrush);
    // Stores the cell under the mouse for PaintReadout and repaints just that half.
    case UM_SHOWPOS:
      SetWindowWord(hwnd, RW_TRACK, static_cast<WORD>(wParam));
      SetWindowLong(hwnd, RW_MEASURE, lParam);
      RepaintPart(hwnd, true);
      return 0;
    case UM_FOLLOWMEASURE: FollowMeasure(hwnd, static_cast<LONG>(lParam)); return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
