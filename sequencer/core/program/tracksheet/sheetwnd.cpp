// TRACKSHEETWNDPROC: the track sheet window: painting, the mouse and keyboard selection with the
// drag's auto-scroll, scrolling, the size snapped to whole rows, and the pop-up track menu.
#include "tracksheet.h"

#include "editors.h"
#include "eventlist.h"
#include "mdichild.h"
#include "patternops.h"
#include "playback.h"
#include "record.h"
#include "services.h"
#include "tivrel_ids.h"

#include <ovctrl.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr UINT DRAG_TIMER = 10;
constexpr UINT DRAG_TIMER_MS = 120;
constexpr COLORREF RECORD_COLOUR = RGB(128, 0, 0);

// The one track sheet's own values.
struct SHEETSTATE {
  // Starts at 1 because RowHeight() is used as a divisor; Create replaces it with the measured
  // font.
  SHEETLAYOUT stLayout{1, 1};
  // nVisibleRows counts data rows only, while WholeRows and the d of Resize and VerticalScroll
  // include the header.
  SHEETVIEW stView{0, 0};
  // Stays below SHEET_EDITABLE. Selected tracks are highlighted in this column only, and Enter,
  // double-click and the step commands act on it.
  std::int16_t nFocusColumn = 0;
  HMENU hTrackMenu = 0;
};
SHEETSTATE stSheet;
HFONT hSheetFont;  // the 8-point list font, kept for the program's life

// Created once, at the resolution of the first device context passed in. The negative height asks
// for character height rather than cell height: at 96 dots per inch, -8 * 96 / 72 gives -10.
HFONT SheetFont(HDC hdc) {
  if (!hSheetFont) hSheetFont = CreateFont(-8 * GetDeviceCaps(hdc, LOGPIXELSY) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  return hSheetFont;
}

const SHEETLAYOUT& Layout() { return stSheet.stLayout; }
int RowHeight() { return Layout().nRowHeight; }

int ClientHeight(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return rc.bottom;
}

// Whole rows in the client area, the header included.
int WholeRows(HWND hwnd) { return std::max(0, ClientHeight(hwnd) / RowHeight()); }

// The metrics are those of the font selected at the time, so the sheet font goes in first and the
// old one is put back before the context is released.
void MeasureFont(HWND hwnd) {
  const HDC hdc = GetDC(hwnd);
  const HGDIOBJ hOld = SelectObject(hdc, SheetFont(hdc));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, hOld);
  ReleaseDC(hwnd, hdc);
  stSheet.stLayout = MakeSheetLayout(tm.tmHeight, tm.tmAveCharWidth);
}

// ---- Repainting ----------------------------------------------------------------------------------
// Every repaint erases first: a cell's text is opaque only as wide as it is, so a shorter text or
// a highlight taken away would leave the old pixels beside it.

// The strip of a column over the data rows.
void InvalidateColumn(HWND hwnd, int nColumn) {
  // A rectangle's right edge is exclusive, so the + 1 takes in the grid line there. The header is
  // left out, as no highlight reaches it.
  RECT rc{ColumnBoundary(Layout(), nColumn), RowHeight(), ColumnBoundary(Layout(), nColumn + 1) + 1, ClientHeight(hwnd)};
  InvalidateRect(hwnd, &rc, TRUE);
}

// Works on the current nFocusColumn, so a change of column needs one call before it, to remove the
// old highlight, and one after, to draw the new.
void InvalidateFocusColumn(HWND hwnd) { InvalidateColumn(hwnd, stSheet.nFocusColumn); }

// Both show track names: the song editor's and the score's strip left of this sheet's column 1.
void InvalidateNameViews() {
  for (HWND hView : {hSongEditor, hScoreWnd}) {
    if (!hView) continue;
    RECT rc{0, 0, ColumnBoundary(Layout(), 1), ClientHeight(hView)};
    InvalidateRect(hView, &rc, TRUE);
  }
}

// Moves the pixels by one row and leaves the header in place. Going down, the source starts at the
// second data row, which lands on the first; going up, the bottom row's height is left out, as it
// would be pushed off the window.
void ScrollTrackSheet(HWND hwnd, bool bDown) {
  RECT rcClient;
  GetClientRect(hwnd, &rcClient);
  const int h = RowHeight();
  if (bDown) {
    RECT rc{0, 2 * h, rcClient.right, rcClient.bottom};
    ScrollWindow(hwnd, 0, -h, &rc, nullptr);
  } else {
    RECT rc{0, h, rcClient.right, rcClient.bottom - h};
    ScrollWindow(hwnd, 0, h, &rc, nullptr);
  }
  // Paints the uncovered strip at once, so that another scroll step moves finished pixels.
  UpdateWindow(hwnd);
}

// Call it after nTopTrack has changed, with the value from before. A difference of one row scrolls
// the pixels; a larger one repaints the window.
void ShowTopTrack(HWND hwnd, std::int16_t nOldTop) {
  const std::int16_t nTop = stSheet.stView.nTopTrack;
  if (nTop == nOldTop) return;
  if (nTop == nOldTop + 1 || nTop == nOldTop - 1)
    ScrollTrackSheet(hwnd, nTop > nOldTop);
  else
    InvalidateRect(hwnd, nullptr, TRUE);
}

// While recording, the input routing stays as it is, whatever becomes selected.
void FollowSelection() {
  if (!bRecording) SetInputRouting();
}

// ---- Painting ------------------------------------------------------------------------------------
void PaintHeader(HDC hdc, int nWidth) {
  const HPEN hPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  // The brush belongs to the system and is only deselected; the pen is created here, so it is
  // deselected first and then deleted.
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_BTNFACE));
  Rectangle(hdc, 0, 0, nWidth, RowHeight());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < SHEET_COLUMNS; ++i) TextOut(hdc, ColumnTextX(Layout(), i), 0, aszSheetHeaders[i], lstrlen(aszSheetHeaders[i]));
  SelectObject(hdc, hOldBrush);
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
}

// One vertical line more than the editable columns closes the last of them. Horizontal lines lie
// on the last pixel of each row: at a row height of 18 they are at 17, 35, 53, the first being the
// header's lower edge.
void PaintGrid(HDC hdc, int nWidth, int nHeight, int nRows) {
  const HPEN hPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  for (int i = 0; i < SHEET_EDITABLE + 1; ++i) {
    MoveTo(hdc, ColumnBoundary(Layout(), i), RowHeight());
    LineTo(hdc, ColumnBoundary(Layout(), i), nHeight);
  }
  for (int k = 0; k < nRows; ++k) {
    const int y = RowHeight() - 1 + k * RowHeight();
    MoveTo(hdc, 0, y);
    LineTo(hdc, nWidth, y);
  }
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
}

// The track number, counted from 1, goes at x = 0, left of column 0. The highlight comes last
// because it inverts the finished pixels; drawing it before the text would let the opaque text
// cover it.
void PaintRow(HDC hdc, std::int16_t t, int y) {
  SetTextColor(hdc, bRecording && t == nRecTrack ? RECORD_COLOUR : GetSysColor(COLOR_BTNTEXT));
  char szText[CELL_TEXT_SIZE];
  std::snprintf(szText, sizeof szText, "%3d", t + 1);
  TextOut(hdc, 0, y, szText, lstrlen(szText));
  for (int i = 0; i < SHEET_COLUMNS; ++i) {
    TrackCellText(stTracks[t], i, szText);
    TextOut(hdc, ColumnTextX(Layout(), i), y, szText, lstrlen(szText));
  }
  if (!stSelected[t]) return;
  const RECT rc{ColumnBoundary(Layout(), stSheet.nFocusColumn), y, ColumnBoundary(Layout(), stSheet.nFocusColumn + 1), y + RowHeight()};
  InvertRect(hdc, &rc);
}

// ---- Mouse -----------------------------------------------------------------------------------------
std::int16_t TrackAt(int y) { return TrackFromY(Layout(), y, stSheet.stView.nTopTrack, stSheet.stView.nVisibleRows); }

void RepaintSelection(HWND hwnd) {
  InvalidateFocusColumn(hwnd);
  RepaintChildren(hwnd);
}

// Capture is released only when a drag took it, so this can also be called with no drag under way.
void EndDrag() {
  if (bTrackDrag) ReleaseCapture();
  bTrackDrag = 0;
}

void StopDragTimer(HWND hwnd) {
  if (bDragTimer) KillTimer(hwnd, DRAG_TIMER);
  bDragTimer = 0;
}

// Shift selects from the anchor to the click and keeps the anchor: with the anchor at 2, a click
// on 5 selects 2 to 5. Control toggles one track and also keeps the anchor. Only a plain click
// sets a new anchor and starts a drag. A click outside the tracks or the editable columns changes
// nothing.
void LeftButtonDown(HWND hwnd, WPARAM wKeys, int x, int y) {
  const std::int16_t t = TrackAt(y);
  const std::int16_t c = ColumnFromX(Layout(), x);
  if (t < 0 || t >= NUM_TRACKS || c < 0) return;
  nPopupTrack = t;
  InvalidateFocusColumn(hwnd);  // the highlight may move to another column
  stSheet.nFocusColumn = c;
  if (wKeys & MK_SHIFT) {
    SelectTrackRange(t, nAnchorTrack);
    nCaretTrack = t;
  } else if (wKeys & MK_CONTROL) {
    stSelected[t] = stSelected[t] ? 0 : 1;
    nCaretTrack = t;
  } else {
    SelectTrackRange(t, t);
    nCaretTrack = nAnchorTrack = t;
    // A plain click also picks the track to record on, but not during a recording.
    if (!bRecording) nRecTrack = t;
    bTrackDrag = 1;
    // With the capture, mouse moves keep arriving from outside the window, which DragTo needs to
    // start scrolling.
    SetCapture(hwnd);
  }
  RepaintSelection(hwnd);
}

// Outside the rows the drag scrolls by its timer; the caret first goes to the edge track.
std::int16_t DragEdgeTrack(HWND hwnd, bool bDown) {
  // The direction is fixed when the timer starts. If SetTimer fails, bDragTimer stays 0 and the
  // next move outside tries again.
  if (!bDragTimer && SetTimer(hwnd, DRAG_TIMER, DRAG_TIMER_MS, nullptr)) {
    bDragDown = bDown ? 1 : 0;
    bDragTimer = 1;
  }
  const SHEETVIEW& v = stSheet.stView;
  // Going down, this is the track just below the rows: with top 10 and 8 rows, 18. Going up, it is
  // the one above the top if the top is at or past the anchor, otherwise the top itself: with top
  // 10, anchor 5 gives 9 and anchor 20 gives 10.
  if (bDown) return static_cast<std::int16_t>(std::min(v.nTopTrack + v.nVisibleRows, NUM_TRACKS - 1));
  return static_cast<std::int16_t>(std::max(0, v.nTopTrack >= nAnchorTrack ? v.nTopTrack - 1 : static_cast<int>(v.nTopTrack)));
}

void DragTo(HWND hwnd, int y) {
  std::int16_t t = TrackAt(y);
  if (t < 0 || t >= NUM_TRACKS) {
    // While the timer runs, AutoScroll moves the caret, and further moves outside the rows are
    // ignored.
    if (bDragTimer) return;
    t = DragEdgeTrack(hwnd, t >= NUM_TRACKS);
  }
  // This return must stay ahead of StopDragTimer. The first move outside puts the caret on the
  // edge track and stops the timer again; the next finds the caret already there and leaves the
  // timer running.
  if (t == nCaretTrack) return;
  StopDragTimer(hwnd);
  SelectTrackRange(t, nAnchorTrack);
  InvalidateFocusColumn(hwnd);
  nCaretTrack = t;
}

// One timer step of the drag. It changes the selection by a single track instead of rebuilding the
// range, and stops the timer when there is no track left in that direction.
void AutoScroll(HWND hwnd) {
  SHEETVIEW& v = stSheet.stView;
  const std::int16_t nOldTop = v.nTopTrack;
  if (!bDragDown && v.nTopTrack > 0) {
    --v.nTopTrack;
    nCaretTrack = v.nTopTrack;
    // Toggling selects a track as the range grows away from the anchor and clears it as the range
    // shrinks back. The anchor is left out, so it stays selected.
    if (nCaretTrack != nAnchorTrack) stSelected[nCaretTrack] = stSelected[nCaretTrack] ? 0 : 1;
  } else if (bDragDown && nCaretTrack < NUM_TRACKS - 1) {
    ++nCaretTrack;
    // The top stops once the last track is in view, while the caret goes on to the last track.
    if (v.nTopTrack < NUM_TRACKS - v.nVisibleRows) ++v.nTopTrack;
    stSelected[nCaretTrack] = stSelected[nCaretTrack] ? 0 : 1;
  } else {
    StopDragTimer(hwnd);
    return;
  }
  InvalidateFocusColumn(hwnd);
  ShowTopTrack(hwnd, nOldTop);
  SetScrollPos(hwnd, SB_VERT, v.nTopTrack, TRUE);
}

// A drag that ends on its anchor tells the other windows which track it is; a range only has them
// repaint. bTrackDrag is read before EndDrag clears it. The timer and the routing are handled even
// without a drag, as after a Shift or Control click.
void LeftButtonUp(HWND hwnd) {
  if (bTrackDrag) {
    if (nCaretTrack == nAnchorTrack)
      SendToChildren(hwnd, UM_TRACKEDITED, static_cast<WPARAM>(nCaretTrack), 0);
    else
      RepaintChildren(hwnd);
    EndDrag();
  }
  StopDragTimer(hwnd);
  FollowSelection();
}

void EditFocusedCell(HWND hwnd) {
  EndDrag();
  EditTrackCell(stSheet.nFocusColumn);
  InvalidateFocusColumn(hwnd);
  // Column 0 holds the track name, which the other views show too.
  if (stSheet.nFocusColumn == 0) InvalidateNameViews();
  UpdateWindow(hwnd);
}

// ---- The pop-up menu ---------------------------------------------------------------------------
void ShowTrackMenu(HWND hwnd, int x, int y, bool bTestPlaying) {
  if (!stSheet.hTrackMenu) return;
  // The loaded resource is a menu bar; only its first submenu can be shown as a pop-up.
  const HMENU hPopup = GetSubMenu(stSheet.hTrackMenu, 0);
  const std::int16_t nMode = stTracks[nPopupTrack].nMode;
  const bool bBusy = bTestPlaying && bPlaying;
  EnableMenuItem(hPopup, IDM_PATTERNSEDITOR, MF_BYCOMMAND | (bBusy || nMode != MODE_PATTERN ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(hPopup, IDM_LINKSEDITOR, MF_BYCOMMAND | (bBusy || nMode != MODE_LINK ? MF_GRAYED : MF_ENABLED));
  TrackPopupMenu(hPopup, TPM_LEFTBUTTON, x, y, 0, hwnd, nullptr);
}

void RightButtonDown(HWND hwnd, int x, int y) {
  const std::int16_t t = TrackAt(y);
  if (t < 0 || t >= NUM_TRACKS) return;
  nPopupTrack = t;
  POINT pt{x, y};
  ClientToScreen(hwnd, &pt);
  ShowTrackMenu(hwnd, pt.x, pt.y, true);
}

// With no mouse position to go by, the menu opens at the window's centre, for the track that
// nPopupTrack already holds.
void ShowToolsMenu(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  ShowTrackMenu(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, false);
}

// FALSE lets the window procedure pass the command on to the default MDI child handling.
BOOL PopupCommand(HWND hwnd, WPARAM wId) {
  switch (wId) {
    case IDM_GRAPHICEDITOR: OpenGraphicEditor(nPopupTrack, 1); return TRUE;
    case IDM_EVENTEDITOR: OpenEventEditor(nPopupTrack, 1); return TRUE;
    case IDM_PATTERNSEDITOR: DialogBoxParam(hInst, "TRACKPATDIAL", hwnd, TRACKPATPROC, nPopupTrack); return TRUE;
    case IDM_LINKSEDITOR: DialogBoxParam(hInst, "TrackLinkDial", hwnd, TRACKLINKPROC, nPopupTrack); return TRUE;
    default: return FALSE;
  }
}

void StepFocusedCell(HWND hwnd, std::int16_t nDelta) {
  StepTrackCell(stSheet.nFocusColumn, nDelta);
  InvalidateFocusColumn(hwnd);
  if (stSheet.nFocusColumn == 0) InvalidateNameViews();
}

// Zoom in and zoom out do not scale the sheet: they step the focused cell's value by 1 and -1.
// Commands not listed here go to TrackCommand.
void ForwardedCommand(HWND hwnd, WPARAM wId) {
  switch (wId) {
    case IDM_SHOWTOOLS: ShowToolsMenu(hwnd); break;
    case IDM_ZOOMIN: StepFocusedCell(hwnd, 1); break;
    case IDM_ZOOMOUT: StepFocusedCell(hwnd, -1); break;
    case IDM_HELPWINDOW: WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("track window")); break;
    default: TrackCommand(static_cast<std::int16_t>(wId)); break;
  }
}

// ---- Keyboard and scrolling ------------------------------------------------------------------------
BOOL KeyDown(HWND hwnd, UINT wKey) {
  switch (wKey) {
    case VK_RETURN: EditFocusedCell(hwnd); return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
      InvalidateFocusColumn(hwnd);
      // Adding SHEET_EDITABLE - 1 steps left without a negative operand for %, so Left from column
      // 0 wraps to the last editable column, and Right from there to 0.
      stSheet.nFocusColumn = static_cast<std::int16_t>((stSheet.nFocusColumn + (wKey == VK_LEFT ? SHEET_EDITABLE - 1 : 1)) % SHEET_EDITABLE);
      InvalidateFocusColumn(hwnd);
      return TRUE;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: {
      // Taken first, because MoveTrackCaret changes nTopTrack and ShowTopTrack needs the old
      // value.
      const std::int16_t nOldTop = stSheet.stView.nTopTrack;
      const std::int16_t nPos = MoveTrackCaret(wKey, GetKeyState(VK_SHIFT) < 0, stSheet.stView);
      // Nothing moved, for instance Up on the first track; the key still counts as handled.
      if (nPos < 0) return TRUE;
      InvalidateFocusColumn(hwnd);
      ShowTopTrack(hwnd, nOldTop);
      SetScrollPos(hwnd, SB_VERT, nPos, TRUE);
      if (hSongEditor) InvalidateRect(hSongEditor, nullptr, TRUE);
      FollowSelection();
      return TRUE;
    }
    default: return FALSE;
  }
}

// d includes the header, so d - 1 tracks fit and the last top is NUM_TRACKS + 1 - d, which puts
// the last track on the bottom row. Line down tests against one less because it then adds 1.
void VerticalScroll(HWND hwnd, WPARAM wCode, int nThumb) {
  SHEETVIEW& v = stSheet.stView;
  const int d = WholeRows(hwnd);
  const std::int16_t nOldTop = v.nTopTrack;
  switch (wCode) {
    case SB_LINEDOWN:
      if (v.nTopTrack <= NUM_TRACKS - d) ++v.nTopTrack;
      break;
    case SB_LINEUP:
      if (v.nTopTrack >= 1) --v.nTopTrack;
      break;
    case SB_PAGEUP:
      if (d > 0 && v.nTopTrack >= 1) v.nTopTrack = static_cast<std::int16_t>(std::max(0, v.nTopTrack - d));
      break;
    case SB_PAGEDOWN:
      if (d > 0 && v.nTopTrack <= NUM_TRACKS - d) v.nTopTrack = static_cast<std::int16_t>(std::min(v.nTopTrack + d, NUM_TRACKS + 1 - d));
      break;
    case SB_THUMBPOSITION: v.nTopTrack = static_cast<std::int16_t>(std::clamp(nThumb, 0, std::max(0, NUM_TRACKS + 1 - d))); break;
    default: return;
  }
  // At either end nothing moves, so nothing is scrolled or repainted.
  if (v.nTopTrack == nOldTop) return;
  SetScrollPos(hwnd, SB_VERT, v.nTopTrack, TRUE);
  if (wCode == SB_LINEDOWN || wCode == SB_LINEUP)
    ScrollTrackSheet(hwnd, wCode == SB_LINEDOWN);
  else
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The sheet shows whole rows only: a height between two is cut down to the lower.
void Resize(HWND hwnd, WPARAM wKind, int nHeight) {
  if (wKind == SIZE_MINIMIZED) return;
  SHEETVIEW& v = stSheet.stView;
  // With rows of 18 pixels, a height of 200 gives d = 11, that is 10 tracks below the header, and
  // 2 spare pixels to cut off.
  const int d = std::max(0, nHeight / RowHeight());
  const int nLastTop = std::max(0, NUM_TRACKS + 1 - d);
  // A taller window shows more tracks, so the top may have to move back to keep the rows filled to
  // the end.
  if (v.nTopTrack > nLastTop) v.nTopTrack = static_cast<std::int16_t>(nLastTop);
  SetScrollRange(hwnd, SB_VERT, 0, nLastTop, FALSE);
  SetScrollPos(hwnd, SB_VERT, v.nTopTrack, TRUE);
  v.nVisibleRows = static_cast<std::int16_t>(std::max(0, d - 1));
  const int nSpare = nHeight - d * RowHeight();
  // MoveWindow below brings another WM_SIZE, whose spare is 0, and the resizing ends here. A
  // maximized window keeps its size, and one lower than a single row is not cut down to nothing.
  if (nSpare == 0 || d == 0 || wKind == SIZE_MAXIMIZED) return;
  RECT rc;
  GetWindowRect(hwnd, &rc);
  POINT pt{rc.left, rc.top};
  // GetWindowRect gives screen coordinates, but MoveWindow places a child window in its parent's
  // client area.
  ScreenToClient(GetParent(hwnd), &pt);
  MoveWindow(hwnd, pt.x, pt.y, rc.right - rc.left, rc.bottom - rc.top - nSpare, TRUE);
}

// stSheet outlives the window, so a new sheet resets the view, focus column and selection here.
// The font is measured now because Resize divides by the row height. The scroll range is
// provisional until Resize knows how many rows fit.
void Create(HWND hwnd) {
  hTrackSheet = hwnd;
  MeasureFont(hwnd);
  stSheet.stView = SHEETVIEW{0, 0};
  stSheet.nFocusColumn = 0;
  ClearTrackSelection();
  nCaretTrack = nAnchorTrack = nPopupTrack = 0;
  SetScrollRange(hwnd, SB_VERT, 0, NUM_TRACKS, FALSE);
  if (!stSheet.hTrackMenu) stSheet.hTrackMenu = LoadMenu(hInst, "TRACKMENU");
}

// The menu is never attached to the window, so the system does not free it with the window.
// Clearing the handle makes the next Create load it again.
void Destroy(HWND hwnd) {
  if (hTrackSheet == hwnd) hTrackSheet = 0;
  if (stSheet.hTrackMenu) DestroyMenu(stSheet.hTrackMenu);
  stSheet.hTrackMenu = 0;
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  PaintTrackSheet(hwnd, hdc, stSheet.stView.nTopTrack);
  EndPaint(hwnd, &ps);
}

// A track's row, when it is among the rows shown.
void RepaintTrackRow(HWND hwnd, LPARAM lTrack) {
  const std::int16_t nTop = stSheet.stView.nTopTrack;
  if (lTrack < nTop || lTrack > nTop + WholeRows(hwnd)) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The + 1 skips the header: with top track 10 and rows of 18 pixels, track 12 starts at y = 54.
  rc.top = static_cast<int>((lTrack - nTop + 1) * RowHeight());
  rc.bottom = rc.top + RowHeight();
  InvalidateRect(hwnd, &rc, TRUE);
}

}  // namespace

// The first track is a parameter, so the caller chooses where the rows start, but the highlight
// column and the layout still come from stSheet. The font is selected before anything is drawn, as
// the column positions were measured with it.
void PaintTrackSheet(HWND hwnd, HDC hdc, std::int16_t nFirstTrack) {
  RECT rcClient;
  GetClientRect(hwnd, &rcClient);
  const int nRows = rcClient.bottom / RowHeight();
  if (nRows < 0) return;
  const HGDIOBJ hOldFont = SelectObject(hdc, SheetFont(hdc));
  PaintHeader(hdc, rcClient.right);
  PaintGrid(hdc, rcClient.right, rcClient.bottom, nRows);
  // Must follow PaintHeader, which leaves the mode transparent; the cells rely on opaque text over
  // the window colour.
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  // Goes on past the last whole row, so that a partly visible one is filled too, and stops at the
  // last track.
  for (int r = 0; r <= nRows && nFirstTrack + r < NUM_TRACKS; ++r)
    PaintRow(hdc, static_cast<std::int16_t>(nFirstTrack + r), (r + 1) * RowHeight());
  SelectObject(hdc, hOldFont);
}

// x and y are the signed low and high words of lParam for every message, so x is also the scroll
// thumb's position and y the new height in WM_SIZE. Cases that break go on to the default MDI
// child procedure, which must still see creation, destruction and sizing; cases that return end
// here.
extern "C" LRESULT TRACKSHEETWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<std::int16_t>(LOWORD(lParam));
  const int y = static_cast<std::int16_t>(HIWORD(lParam));  // above the window while captured
  switch (message) {
    case WM_CREATE: Create(hwnd); break;
    case WM_DESTROY: Destroy(hwnd); break;
    case UM_QUERYKIND: return 1;
    case WM_PAINT: Paint(hwnd); return 0;
    // Closing only minimizes the sheet, so its window and state stay.
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_SIZE: Resize(hwnd, wParam, y); break;
    case WM_KEYDOWN:
      if (KeyDown(hwnd, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_VSCROLL: VerticalScroll(hwnd, wParam, x); return 0;
    case WM_LBUTTONDOWN: LeftButtonDown(hwnd, wParam, x, y); return 0;
    case WM_MOUSEMOVE:
      if (bTrackDrag) DragTo(hwnd, y);
      return 0;
    case WM_LBUTTONUP: LeftButtonUp(hwnd); return 0;
    case WM_TIMER:
      // A timer message can still be queued after KillTimer, so both flags are checked again.
      if (wParam == DRAG_TIMER && bTrackDrag && bDragTimer) SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);
      return 0;
    case UM_AUTOSCROLL: AutoScroll(hwnd); return 0;
    case WM_LBUTTONDBLCLK: EditFocusedCell(hwnd); return 0;
    case WM_RBUTTONDOWN: RightButtonDown(hwnd, x, y); return 0;
    case WM_COMMAND:
      if (PopupCommand(hwnd, wParam)) return 0;
      break;
    case UM_COMMAND: ForwardedCommand(hwnd, wParam); return 0;
    case UM_SONGCHANGED:
    case UM_TRACKEDITED: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case UM_RECORDED:  // wParam 1: lParam is a track
    case UM_TRACKSETTINGS:
      // With wParam 0 no track is named, and nothing is repainted.
      if (wParam) RepaintTrackRow(hwnd, lParam);
      return 0;
    default: break;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}
