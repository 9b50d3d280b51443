// The event list window: one event per row of a track or a pattern, a current event moved by
// keys and the mouse, the block mark, and the edits of single events through the dialogs.
#include "editing.h"
#include "eventedit.h"
#include "eventlist.h"

#include "patterns.h"
#include "playback.h"
#include "record.h"
#include "timeconv.h"

#include <ovctrl.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <cstring>

namespace {

// Runs an MDI child window that lists the events of a track or pattern, one per row below a
// header. Its state lies in a movable memory block whose handle is kept in a window word; handlers
// lock it together with the event list through LOCKED and release both on leaving. Input changes
// that record, the list or the shared block mark, after which the affected rows are repainted.
// Painting also writes back the row of the current event and the last event shown, which marker
// repaints and drags read later. Adding, clipboard edits and transforms take the list's lock anew,
// as the list may have moved.
constexpr int RECORD_WORD = 4;
constexpr int SCROLL_RANGE = 32000;
// Where the columns start, counted in average character widths; MakeLayout turns these into
// pixels.
constexpr int COLUMN_CHARS[8] = {4, 19, 25, 38, 66, 74, 82, 95};
constexpr LPCSTR HEADERS[7] = {"Position", "Chan", "Event", "Name", "Vel/Val", "Rel Vel", "Duration"};

// The erase, arrow and grid values equal the ids of the tool box buttons, which arrive here
// unchanged through UM_COMMAND.
enum : WPARAM {
  CMD_ERASE = 800, CMD_ADD = 801, CMD_GOTO = 803, CMD_ARROW = 804, CMD_VIEW = 805, CMD_GRID = 812, CMD_NOGRID = 813,
  CMD_TRACK = 831, CMD_DELETE = 594, CMD_HELP = 901
};
constexpr WPARAM CMD_CUT = 591, CMD_COPY = 592, CMD_PASTE = 593, CMD_SHOWTOOLS = 553;
constexpr WPARAM IDM_GOTOPOSITION = 203;
constexpr WPARAM CMD_SHIFT = 358, CMD_LENGTH = 355;
constexpr LRESULT EVENT_LIST_KIND = 8;
constexpr UINT DRAG_TIMER = 10;
// One row per tick, so a drag held outside the rows scrolls about eight rows a second.
constexpr UINT DRAG_TICK_MS = 120;

// A mouse drag over the rows: one at a time, whichever window runs it.
struct DRAG {
  // 0 while no drag runs; while it is set, Command refuses everything but help.
  HWND hWnd = 0;
  BOOL bTimer = FALSE;
  BOOL bDown = FALSE;
  // The event row handled last, counted from 0 below the header. DragTo drops mouse moves that
  // stay in it.
  int nLastRow = -1;
};
DRAG stDrag;

// The list font and the layout it gives, made with the first window.
struct LAYOUT {
  HFONT hFont = 0;
  int nRowHeight = 0;
  int nCharWidth = 0;
  int nCol[8] = {};
  int nGrid[8] = {};
};
LAYOUT stLayout;

void MakeLayout(HWND hwnd) {
  // The font and the measures are shared by the event list windows, so later windows reuse what
  // the first one made.
  if (stLayout.hFont) return;
  // A negative height asks for the height of the characters themselves, without the internal
  // leading.
  stLayout.hFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
  const HDC hdc = GetDC(hwnd);
  const HGDIOBJ hOld = SelectObject(hdc, stLayout.hFont);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, hOld);
  ReleaseDC(hwnd, hdc);
  stLayout.nRowHeight = tm.tmHeight + 2;
  stLayout.nCharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
  for (int i = 0; i < 8; ++i) {
    stLayout.nCol[i] = COLUMN_CHARS[i] * stLayout.nCharWidth;
    // The grid line stands one and a half characters left of its column's text. With a character
    // width of 6, the column at 25 has its text at 150 and its line at (25 - 1) * 6 - 3 = 141.
    stLayout.nGrid[i] = (COLUMN_CHARS[i] - 1) * stLayout.nCharWidth - stLayout.nCharWidth / 2;
  }
}

// Counts whole rows with the header included, so the events have one row less. A client height of
// 205 with rows of 16 gives 12: the header and 11 events.
int RowCount(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return stLayout.nRowHeight > 0 ? rc.bottom / stLayout.nRowHeight : 0;
}

// Looks the handle up from the record at each call, so a changed wIndex takes effect with the next
// lock. An index out of range gives 0, which callers treat like a track or pattern without a list.
HGLOBAL ListHandle(const EVENTLISTWND& stRec) {
  if (stRec.wIsTrack) return stRec.wIndex >= 0 && stRec.wIndex < NUM_TRACKS ? HGLOBAL{stTracks[stRec.wIndex].hEvents} : HGLOBAL{0};
  return stRec.wIndex >= 0 && stRec.wIndex < NUM_PATTERNS ? HGLOBAL{stPatterns[stRec.wIndex].hEvents} : HGLOBAL{0};
}

// The window's record and its list, locked for one message.
class LOCKED {
 public:
  // Either pointer may end up null. Without a record no list is looked up, and a track or pattern
  // without events has a record but no list, so handlers must test Rec() and List() separately.
  explicit LOCKED(HWND hwnd) : hRec_(GetWindowWord(hwnd, RECORD_WORD)) {
    lpRec_ = hRec_ ? static_cast<EVENTLISTWND*>(GlobalLock(hRec_)) : nullptr;
    if (lpRec_) Relock();
  }
  ~LOCKED() {
    Unlock();
    if (lpRec_) GlobalUnlock(hRec_);
  }
  // A copy would unlock the same two blocks a second time.
  LOCKED(const LOCKED&) = delete;
  LOCKED& operator=(const LOCKED&) = delete;
  EVENTLISTWND* Rec() const { return lpRec_; }
  EVENTLIST* List() const { return lpList_; }
  // After an edit that may have moved or made the list.
  void Relock() {
    // The old handle is released first; the new one is then read from the track or pattern, since
    // an edit may have replaced it.
    Unlock();
    hList_ = ListHandle(*lpRec_);
    lpList_ = hList_ ? static_cast<EVENTLIST*>(GlobalLock(hList_)) : nullptr;
  }

 private:
  void Unlock() {
    if (lpList_) GlobalUnlock(hList_);
    lpList_ = nullptr;
  }
  HGLOBAL hRec_;
  EVENTLISTWND* lpRec_ = nullptr;
  // The handle that was really locked. Unlocking must use this one and not ask ListHandle again,
  // because ChooseOtherTrack can change wIndex while the lock is held.
  HGLOBAL hList_ = 0;
  EVENTLIST* lpList_ = nullptr;
};

void SetTitle(HWND hwnd, const EVENTLISTWND& stRec) {
  SetOwnerTitle(hwnd, "", stRec.wIndex, stRec.wIsTrack);
}

void Broadcast(const EVENTLISTWND& stRec) { BroadcastTrackSettings(static_cast<WPARAM>(stRec.wIsTrack), stRec.wIndex); }

void RepaintRows(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The header does not depend on the scroll position, so it is left out of the repaint.
  rc.top = stLayout.nRowHeight;
  InvalidateRect(hwnd, &rc, TRUE);
}

void UpdateScrollBox(HWND hwnd, const LOCKED& stLocked) {
  SetScrollPos(hwnd, SB_VERT, ScrollBoxPosition(stLocked.List(), *stLocked.Rec()), TRUE);
}

void PaintHeader(HDC hdc, int nWidth) {
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_BTNFACE));
  const HPEN hPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  Rectangle(hdc, 0, 0, nWidth, stLayout.nRowHeight);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < 7; ++i) TextOut(hdc, stLayout.nGrid[i] > 0 ? stLayout.nGrid[i] : 2, 0, HEADERS[i], static_cast<int>(std::strlen(HEADERS[i])));
  SelectObject(hdc, hOldPen);
  SelectObject(hdc, hOldBrush);
  DeleteObject(hPen);
}

void PaintGrid(HDC hdc, int nWidth, int nHeight, int nRows) {
  const HPEN hPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ hOld = SelectObject(hdc, hPen);
  for (int i = 0; i < 7; ++i) {
    MoveTo(hdc, stLayout.nGrid[i], stLayout.nRowHeight);
    LineTo(hdc, stLayout.nGrid[i], nHeight);
  }
  for (int k = 0; k < nRows; ++k) {
    // Lines lie on the last pixel of a row, the header's included: with rows of 16 they fall at
    // 15, 31, 47 and so on.
    const int y = stLayout.nRowHeight - 1 + k * stLayout.nRowHeight;
    MoveTo(hdc, 0, y);
    LineTo(hdc, nWidth, y);
  }
  SelectObject(hdc, hOld);
  DeleteObject(hPen);
}

void TextRight(HDC hdc, int xEnd, int y, const char* szText) {
  // The old alignment is put back below because the other columns are drawn with TextOut from
  // their left edge.
  const UINT uOld = SetTextAlign(hdc, TA_RIGHT);
  TextOut(hdc, xEnd, y, szText, static_cast<int>(std::strlen(szText)));
  SetTextAlign(hdc, uOld);
}

void PaintMarker(HDC hdc, int y) {
  const int rh = stLayout.nRowHeight;
  // A triangle pointing right, kept left of the first grid line so that RepaintMarkerStrip can
  // erase and redraw it without touching the row's text.
  const POINT stPoints[3] = {{2, y + 2}, {2, y + rh - 4}, {stLayout.nGrid[0] - 4, y + rh / 2}};
  const HPEN hPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_BTNSHADOW));
  Polygon(hdc, stPoints, 3);
  SelectObject(hdc, hOldBrush);
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
}

void PaintRow(HDC hdc, const EVENTLISTWND& stRec, const EVENT& stEvent, int y) {
  EVENTROW stRow;
  FormatEventRow(stEvent, stRec.wIsTrack, stRec.wIndex, &stRow);
  const int rh2 = stLayout.nRowHeight / 2;
  SetTextColor(hdc, stRow.crText);
  // Right-aligned columns end half a row height before the next grid line, which is why this one
  // uses nGrid[1] and not its own column.
  TextRight(hdc, stLayout.nGrid[1] - rh2, y, stRow.szPosition);
  TextOut(hdc, stLayout.nCol[1], y, stRow.szChannel, static_cast<int>(std::strlen(stRow.szChannel)));
  TextOut(hdc, stLayout.nCol[2], y, stRow.szKind, static_cast<int>(std::strlen(stRow.szKind)));
  TextOut(hdc, stLayout.nCol[3], y, stRow.szName, static_cast<int>(std::strlen(stRow.szName)));
  TextRight(hdc, stLayout.nGrid[5] - rh2, y, stRow.szValue);
  TextRight(hdc, stLayout.nGrid[6] - rh2, y, stRow.szRelease);
  TextOut(hdc, stLayout.nCol[6], y, stRow.szDuration, static_cast<int>(std::strlen(stRow.szDuration)));
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  LOCKED stLocked(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int nRows = RowCount(hwnd);
  const HGDIOBJ hOldFont = SelectObject(hdc, stLayout.hFont);
  SetBkMode(hdc, TRANSPARENT);
  PaintHeader(hdc, rc.right);
  EVENTLISTWND* lpRec = stLocked.Rec();
  if (lpRec && lpRec->bGrid) PaintGrid(hdc, rc.right, rc.bottom, nRows);
  // Stays -1 when the loop does not meet the current event, and RepaintMarkerStrip then skips it.
  // The loop runs over the whole window even when a small part needs paint, so the value holds for
  // the full view.
  if (lpRec) lpRec->nCurRow = -1;
  EVENTLIST* lpList = stLocked.List();
  if (lpRec && lpList) {
    const EVENT* lpEvents = ListEvents(lpList);
    // The event at lFirst may itself be hidden by the filter, so painting begins with the first
    // shown one from there on.
    LONG n = FindShownEvent(lpList, lpRec->cShowMask, lpRec->cShowChan, lpRec->lFirst, 1);
    // Row 0 is the header. The loop ends when the window is full or when no further shown event
    // exists.
    for (int j = 1; j < nRows && n >= 0; ++j) {
      const int y = j * stLayout.nRowHeight;
      PaintRow(hdc, *lpRec, lpEvents[n], y);
      if (n == lpRec->lCurrent) {
        lpRec->nCurRow = static_cast<std::int16_t>(j - 1);
        PaintMarker(hdc, y);
      }
      // Equal ends mean there is no block. Otherwise both ends belong to it: with a block from 480
      // to 960, events at 480 and at 960 are both inverted. The unsigned comparison sorts a time
      // with the top bit set after the others instead of before them.
      if (lBlockStart != lBlockEnd && static_cast<DWORD>(lpEvents[n].lTime) >= static_cast<DWORD>(lBlockStart) &&
          static_cast<DWORD>(lpEvents[n].lTime) <= static_cast<DWORD>(lBlockEnd)) {
        const RECT rcRow{0, y, rc.right, y + stLayout.nRowHeight};
        // Inverting comes after the text and the marker, so both stay readable in the marked row.
        InvertRect(hdc, &rcRow);
      }
      // Ends up as the last event painted; DragTo falls back on it when the pointer is below the
      // end of the list.
      lpRec->lLastShown = n;
      n = FindShownEvent(lpList, lpRec->cShowMask, lpRec->cShowChan, n + 1, 1);
    }
  }
  SelectObject(hdc, hOldFont);
  EndPaint(hwnd, &ps);
}

void Scroll(HWND hwnd, WPARAM wCode, int nThumb) {
  LOCKED stLocked(hwnd);
  if (!stLocked.Rec() || !stLocked.List()) return;
  if (!ScrollFirst(stLocked.List(), *stLocked.Rec(), RowCount(hwnd), wCode, nThumb)) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.top = stLayout.nRowHeight;
  // For a single line the existing pixels are moved and just the uncovered row is invalidated; the
  // rectangle keeps the header in place. UpdateWindow then paints at once, which also brings
  // nCurRow up to date before the next key or scroll.
  if (wCode == SB_LINEDOWN || wCode == SB_LINEUP) {
    ScrollWindow(hwnd, 0, wCode == SB_LINEDOWN ? -stLayout.nRowHeight : stLayout.nRowHeight, &rc, &rc);
    UpdateWindow(hwnd);
  } else {
    InvalidateRect(hwnd, &rc, TRUE);
  }
  UpdateScrollBox(hwnd, stLocked);
}

void RepaintMarkerStrip(HWND hwnd, int nRow) {
  if (nRow < 0) return;
  // Event rows are counted from 0 below the header, hence the added row.
  const int y = (nRow + 1) * stLayout.nRowHeight;
  const RECT rc{0, y, stLayout.nGrid[0], y + stLayout.nRowHeight};
  InvalidateRect(hwnd, &rc, TRUE);
}

void ShowMove(HWND hwnd, const LOCKED& stLocked, const MOVE& stMove) {
  if (stMove.eRepaint == MOVED::NOTHING) return;
  if (stMove.bTellViews) Broadcast(*stLocked.Rec());
  switch (stMove.eRepaint) {
    case MOVED::MARKER:
      // Both strips are needed: the first erases the marker where it was, the second draws it at
      // the row now in the record.
      RepaintMarkerStrip(hwnd, stMove.nOldRow);
      RepaintMarkerStrip(hwnd, stLocked.Rec()->nCurRow);
      break;
    // The scrolling results are repainted in full here, just like ROWS.
    default: RepaintRows(hwnd); break;
  }
  UpdateScrollBox(hwnd, stLocked);
}

void DeleteCurrent(HWND hwnd, LOCKED& stLocked) {
  EVENTLISTWND& stRec = *stLocked.Rec();
  SaveUndo(stRec.wIndex, stRec.wIsTrack);
  // With a block marked, the filter's kinds and channel go along with the request; without one,
  // the current event alone is deleted, whatever the filter.
  if (lBlockStart != lBlockEnd)
    DeleteEvents(stRec.cShowMask, stRec.cShowChan, stLocked.List(), stRec.wIndex, stRec.wIsTrack);
  else
    DeleteEvent(stRec.lCurrent, stLocked.List(), stRec.wIndex, stRec.wIsTrack);
  // The list may now be shorter than the old index. With 10 events left, a current event of 12
  // becomes 9.
  if (stLocked.List() && stRec.lCurrent >= stLocked.List()->lCount) stRec.lCurrent = stLocked.List()->lCount - 1;
  Broadcast(stRec);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void EditCurrent(HWND hwnd, LOCKED& stLocked) {
  EVENTLISTWND& stRec = *stLocked.Rec();
  SaveUndo(stRec.wIndex, stRec.wIsTrack);
  // A false result leaves without telling the other views or repainting.
  if (!EditEvent(hwnd, stRec.wIndex, stRec.wIsTrack, stLocked.List(), stRec.lCurrent)) return;
  // The marker goes to the index the edit reports; a negative one leaves it where it was.
  if (lEditedIndex >= 0) stRec.lCurrent = lEditedIndex;
  Broadcast(stRec);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void AddEvent(HWND hwnd, LOCKED& stLocked) {
  EVENTLISTWND& stRec = *stLocked.Rec();
  if (!stLocked.List()) {
    EVENTLIST* lpNew = stRec.wIsTrack ? GetTrackEvents(stRec.wIndex) : GetPatternEvents(stRec.wIndex);
    if (!lpNew) return;
    // Gives back the lock that came with the list just fetched. Relock then takes one of its own,
    // which the destructor releases, so the lock count comes out even.
    GlobalUnlock(ListHandle(stRec));
    stLocked.Relock();
  }
  SaveUndo(stRec.wIndex, stRec.wIsTrack);
  const std::int16_t nResult = InsertEvent(hwnd, stRec.wIndex, stRec.wIsTrack, stLocked.List(), stRec.lCurrent);
  // Done before the result is tested, so that the list pointer is current on either way out.
  stLocked.Relock();
  if (!nResult) return;
  Broadcast(stRec);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void SetEraser(HWND hwnd, EVENTLISTWND& stRec, BYTE bEraser) {
  stRec.bEraser = bEraser;
  // The cursor belongs to the window class, so this changes it for the other event lists as well;
  // FocusCursor sets it again when the focus moves. The eraser comes from the program's resources,
  // the arrow from the system, hence the instance of 0.
  SetClassWord(hwnd, GCW_HCURSOR, LoadCursor(bEraser ? hInst : 0, bEraser ? "ERASER" : IDC_ARROW));
}

void OpenToolBox(HWND hwnd, const EVENTLISTWND& stRec) {
  if (hToolPalette) return;  // one tool box at a time
  // The record's address has to hold just until this call returns: the tool box reads it in
  // WM_INITDIALOG and does not keep it.
  if (const HWND hBox = CreateDialogParam(hInst, "EVTOOLDLG", hwnd, EVENTTOOLPROC, reinterpret_cast<LPARAM>(&stRec)))
    ShowWindow(hBox, SW_SHOW);
}

void CloseToolBox() {
  // Goes through WM_CLOSE because that handler also clears hToolPalette, without which no new tool
  // box could open.
  if (hToolPalette) SendMessage(hToolPalette, WM_CLOSE, 0, 0);
}

void ChooseOtherTrack(HWND hwnd, EVENTLISTWND& stRec) {
  if (!stRec.wIsTrack) return;
  const std::int16_t nTrack = RunTrackChooser(stRec.wIndex);
  if (nTrack < 0 || nTrack >= NUM_TRACKS) return;
  stRec.wIndex = nTrack;
  // The old values are indexes into the previous track's list and mean nothing in the new one.
  stRec.lFirst = stRec.lCurrent = stRec.lAnchor = 0;
  SetTitle(hwnd, stRec);
  InvalidateRect(hwnd, nullptr, TRUE);
  SendToChildren(hwnd, UM_TRACKEDITED, static_cast<WPARAM>(nTrack), 0);
}

void ClipCommand(HWND hwnd, LOCKED& stLocked, WPARAM wId) {
  EVENTLISTWND& stRec = *stLocked.Rec();
  EVENTLIST* lpList = stLocked.List();
  if (!lpList) return;
  if (wId == CMD_PASTE) {
    // The paste goes to the time of the current event, whatever block is marked.
    PasteEvents(ListEvents(lpList)[stRec.lCurrent].lTime, stRec.wIndex, stRec.wIsTrack, lpList);
  } else {
    const BOOL bBlock = lBlockStart != lBlockEnd;
    // Without a block, cut and copy cover everything from time 0 to the time of the last event in
    // the list.
    const LONG lEnd = ListEvents(lpList)[lpList->lCount - 1].lTime;
    CutCopyEvents(bBlock ? lBlockStart : 0, bBlock ? lBlockEnd : lEnd, stRec.wIndex, stRec.wIsTrack, wId == CMD_CUT, lpList);
  }
  stLocked.Relock();  // the cut or the paste may have moved the list
  if (stLocked.List() && stRec.lCurrent >= stLocked.List()->lCount) stRec.lCurrent = stLocked.List()->lCount - 1;
  // A copy leaves the list unchanged, so no other view needs to hear of it.
  if (wId == CMD_COPY) return;
  Broadcast(stRec);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Follow(HWND hwnd, LPARAM lPosition) {
  LOCKED stLocked(hwnd);
  // Windows on a pattern do not follow the playing position.
  if (!stLocked.Rec() || !stLocked.List() || !stLocked.Rec()->wIsTrack) return;
  const MOVE stMove = FollowPosition(stLocked.List(), *stLocked.Rec(), static_cast<LONG>(lPosition));
  if (stMove.eRepaint == MOVED::MARKER) {
    RepaintMarkerStrip(hwnd, stMove.nOldRow);
    RepaintMarkerStrip(hwnd, stLocked.Rec()->nCurRow);
  } else if (stMove.eRepaint != MOVED::NOTHING) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBox(hwnd, stLocked);
  }
}

// Whole rows only: a height that is no multiple of the row height is cut to the one below.
void KeepWholeRows(HWND hwnd, LPARAM lParam) {
  const int nHeight = HIWORD(lParam), rh = stLayout.nRowHeight;
  // This test also ends the recursion: MoveWindow below brings another WM_SIZE, this time with a
  // height that divides evenly. Minimised and maximised windows keep the size the system gave
  // them.
  if (rh <= 0 || nHeight % rh == 0 || IsIconic(hwnd) || IsZoomed(hwnd)) return;
  RECT rcWindow, rcClient;
  GetWindowRect(hwnd, &rcWindow);
  GetClientRect(hwnd, &rcClient);
  // Caption and borders together, added again below because MoveWindow takes the outer height. A
  // client height of 205 with rows of 16 becomes 192 plus this.
  const int nFrame = (rcWindow.bottom - rcWindow.top) - rcClient.bottom;
  POINT stOrigin{rcWindow.left, rcWindow.top};
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to its
  // parent's client area.
  ScreenToClient(GetParent(hwnd), &stOrigin);
  MoveWindow(hwnd, stOrigin.x, stOrigin.y, rcWindow.right - rcWindow.left, nHeight - nHeight % rh + nFrame, TRUE);
}

// The Edit menu's transforms and Shift over the block of the shown kinds of this list; without a
// list (a track or pattern with no events yet) over the selected tracks.
bool TransformCommand(HWND hwnd, LOCKED& stLocked, WPARAM wId) {
  const auto nCommand = static_cast<std::int16_t>(wId);
  // Leaves before SaveUndo, so commands that are not transforms reach RunCommand without an undo
  // step made here.
  if (wId != CMD_SHIFT && !IsListTransform(nCommand)) return false;
  EVENTLISTWND& stRec = *stLocked.Rec();
  EVENTLIST* lpList = stLocked.List();
  SaveUndo(stRec.wIndex, stRec.wIsTrack);
  if (wId == CMD_SHIFT) {
    ShiftEvents(stRec.cShowMask, lpList);
  } else {
    // The shared filter is narrowed to what this window shows while the transform runs, then set
    // back to the default so that later users of it are not limited by this window.
    SetFilterTypes(stRec.cShowMask, stRec.cShowChan);
    RunListTransform(nCommand, lBlockStart, lBlockEnd, stRec.wIndex, lpList);
    stEventFilter = stDefaultFilter;
  }
  stLocked.Relock();  // a harmony may have moved the list
  if (!stRec.wIsTrack && stLocked.List() && (wId == CMD_LENGTH || wId == CMD_SHIFT))
    RoundPatternLength(stRec.wIndex, stLocked.List());
  if (stLocked.List() && stRec.lCurrent >= stLocked.List()->lCount) stRec.lCurrent = stLocked.List()->lCount - 1;
  Broadcast(stRec);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

void CloseToolBoxUnlessLocked(WPARAM wId) {
  // A command sent by a tool box button passes here too, so choosing a tool closes the box unless
  // bLockTools is set.
  if (wId != CMD_HELP && wId != CMD_SHOWTOOLS && !bLockTools) CloseToolBox();
}

void RunCommand(HWND hwnd, LOCKED& stLocked, WPARAM wId) {
  EVENTLISTWND* lpRec = stLocked.Rec();
  switch (wId) {
    case CMD_HELP: WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("event window")); break;
    case CMD_ERASE: SetEraser(hwnd, *lpRec, 1); break;
    case CMD_ARROW: SetEraser(hwnd, *lpRec, 0); break;
    case CMD_GRID:
    case CMD_NOGRID:
      lpRec->bGrid = wId == CMD_GRID ? 1 : 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case CMD_ADD: AddEvent(hwnd, stLocked); break;
    case CMD_GOTO: SendMessage(hFrameWnd, WM_COMMAND, IDM_GOTOPOSITION, 0); break;
    case CMD_VIEW:
      // The dialog is modal and writes straight into the record, which stays locked by the caller
      // until it closes. The repaint follows after Cancel as well.
      DialogBoxParam(hInst, "SHOWEVENTS", hwnd, SHOWPROC, reinterpret_cast<LPARAM>(lpRec));
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case CMD_TRACK: ChooseOtherTrack(hwnd, *lpRec); break;
    case CMD_SHOWTOOLS: OpenToolBox(hwnd, *lpRec); break;
    case CMD_CUT:
    case CMD_COPY:
    case CMD_PASTE: ClipCommand(hwnd, stLocked, wId); break;
    case CMD_DELETE:
      if (!stLocked.List()) break;
      DeleteCurrent(hwnd, stLocked);
      if (lpRec->wIsTrack)
        TrimTrackEvents(lpRec->wIndex);
      else
        TrimPatternEvents(lpRec->wIndex);
      break;
    default: break;
  }
}

void Command(HWND hwnd, WPARAM wId) {
  // Commands could change the list or the record under a running drag, so they wait until the
  // button is released.
  if (stDrag.hWnd && wId != CMD_HELP) return;
  CloseToolBoxUnlessLocked(wId);
  LOCKED stLocked(hwnd);
  if (!stLocked.Rec()) return;
  // Transforms get the first look at the command; what they decline goes to RunCommand.
  if (!TransformCommand(hwnd, stLocked, wId)) RunCommand(hwnd, stLocked, wId);
  UpdateToolBox(*stLocked.Rec());
}

void KeyDown(HWND hwnd, WPARAM wKey) {
  LOCKED stLocked(hwnd);
  EVENTLISTWND* lpRec = stLocked.Rec();
  if (!lpRec) return;
  // Handled before the test for a list, because AddEvent makes the list when there is none yet.
  if (wKey == VK_INSERT) return AddEvent(hwnd, stLocked);
  EVENTLIST* lpList = stLocked.List();
  if (!lpList) return;
  const BOOL bShift = GetKeyState(VK_SHIFT) < 0;
  const int nRows = RowCount(hwnd);
  switch (wKey) {
    case VK_UP: ShowMove(hwnd, stLocked, MoveCurrentUp(lpList, *lpRec, nRows, bShift)); break;
    case VK_DOWN: ShowMove(hwnd, stLocked, MoveCurrentDown(lpList, *lpRec, nRows, bShift)); break;
    case VK_PRIOR:
    case VK_NEXT: ShowMove(hwnd, stLocked, PageCurrent(lpList, *lpRec, nRows, wKey == VK_NEXT, bShift)); break;
    case VK_HOME:
    case VK_END:
      ShowMove(hwnd, stLocked, HomeEndCurrent(lpList, *lpRec, wKey == VK_END, bShift));
      // Has to follow ShowMove, which places the scroll box from lFirst; Home and End put it at
      // the exact end of the range.
      SetScrollPos(hwnd, SB_VERT, wKey == VK_END ? SCROLL_RANGE : 0, TRUE);
      break;
    case VK_RETURN: EditCurrent(hwnd, stLocked); break;
    case VK_DELETE: DeleteCurrent(hwnd, stLocked); break;
    case VK_F8: SetEraser(hwnd, *lpRec, lpRec->bEraser ? 0 : 1); break;
    default: break;
  }
}

void Click(HWND hwnd, LPARAM lParam, WPARAM wFlags) {
  // Read as signed, since a position above the client area is negative.
  const int y = static_cast<std::int16_t>(HIWORD(lParam));
  if (y < stLayout.nRowHeight) return;
  LOCKED stLocked(hwnd);
  EVENTLISTWND* lpRec = stLocked.Rec();
  if (!lpRec || !stLocked.List()) return;
  // With rows of 16, y = 40 gives 40 / 16 - 1 = 1, the second event row.
  const LONG n = EventAtRow(stLocked.List(), *lpRec, RowCount(hwnd) - 1, y / stLayout.nRowHeight - 1);
  if (n < 0 || (wFlags & MK_CONTROL)) return;
  const LONG lTime = ListEvents(stLocked.List())[n].lTime;
  if (wFlags & MK_SHIFT) {
    // Shift moves one end of the block. With a block from 480 to 960, an event at 240 makes it 240
    // to 960, and one at 700 makes it 480 to 700. No drag starts from such a click.
    if (lTime < lBlockStart)
      lBlockStart = lTime;
    else
      lBlockEnd = lTime;
    Broadcast(*lpRec);
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  lpRec->lCurrent = n;
  if (MarkFromAnchor(stLocked.List(), *lpRec, n, FALSE)) Broadcast(*lpRec);
  InvalidateRect(hwnd, nullptr, TRUE);
  // With the capture, moves and the button release still arrive when the pointer is outside the
  // window, which auto-scroll depends on.
  SetCapture(hwnd);
  // Starting with the pressed row means the drag changes nothing until the pointer reaches another
  // row.
  stDrag = DRAG{hwnd, FALSE, FALSE, y / stLayout.nRowHeight - 1};
}

void StopAutoScroll() {
  if (stDrag.bTimer) KillTimer(stDrag.hWnd, DRAG_TIMER);
  stDrag.bTimer = FALSE;
}

// Above the rows or below the window the view scrolls a row per tick; inside, the row under the
// pointer ends the block.
void DragTo(HWND hwnd, LPARAM lParam) {
  if (stDrag.hWnd != hwnd) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int y = static_cast<std::int16_t>(HIWORD(lParam)), nRows = RowCount(hwnd);
  const BOOL bAbove = y < stLayout.nRowHeight, bBelow = y >= rc.bottom;
  // Started once per stay outside the rows. If no timer can be had, bTimer stays FALSE and the
  // next mouse move tries again.
  if ((bAbove || bBelow) && !stDrag.bTimer) stDrag.bTimer = SetTimer(hwnd, DRAG_TIMER, DRAG_TICK_MS, nullptr) != 0;
  if (!bAbove && !bBelow) StopAutoScroll();
  stDrag.bDown = bBelow;
  // With 12 rows in all, the event rows are 0 to 10. A pointer below the window gives 11, which
  // differs from the last event row, so leaving the window counts as a change.
  const int nRow = bAbove ? 0 : bBelow ? nRows - 1 : y / stLayout.nRowHeight - 1;
  if (nRow == stDrag.nLastRow) return;
  stDrag.nLastRow = nRow;
  LOCKED stLocked(hwnd);
  if (!stLocked.Rec() || !stLocked.List()) return;
  LONG n = EventAtRow(stLocked.List(), *stLocked.Rec(), nRows - 1, nRow);
  if (n < 0) n = stLocked.Rec()->lLastShown;  // below the last event
  // lLastShown dates from the last paint, so it is checked against the present length of the list.
  if (n < 0 || n >= stLocked.List()->lCount) return;
  MarkDragRange(stLocked.List(), *stLocked.Rec(), n);
  RepaintRows(hwnd);
}

void AutoScroll(HWND hwnd) {
  LOCKED stLocked(hwnd);
  if (!stLocked.Rec() || !stLocked.List()) return StopAutoScroll();
  // At the end of the list the timer stops; a later mouse move outside the rows can start it
  // again.
  if (!AutoScrollStep(stLocked.List(), *stLocked.Rec(), RowCount(hwnd), stDrag.bDown)) return StopAutoScroll();
  RepaintRows(hwnd);
  UpdateScrollBox(hwnd, stLocked);
}

// With the eraser, what the drag marked goes: the block, or the one event pressed.
void EndDrag(HWND hwnd) {
  if (stDrag.hWnd != hwnd) return;
  // Must come before stDrag is reset, as the timer is killed through the window handle kept there.
  StopAutoScroll();
  stDrag = DRAG{};
  ReleaseCapture();
  LOCKED stLocked(hwnd);
  EVENTLISTWND* lpRec = stLocked.Rec();
  if (!lpRec || !lpRec->bEraser || !stLocked.List()) return;
  DeleteCurrent(hwnd, stLocked);
  if (lpRec->wIsTrack)
    TrimTrackEvents(lpRec->wIndex);
  else
    TrimPatternEvents(lpRec->wIndex);
}

LRESULT Create(HWND hwnd, LPARAM lParam) {
  MakeLayout(hwnd);
  const auto* lpCreate = reinterpret_cast<const CREATESTRUCT*>(lParam);
  // For an MDI child the create parameters point to the MDICREATESTRUCT, whose lParam carries the
  // index in its low word and the track flag in its high word, as OpenEventEditor packed them.
  const auto* lpMdi = lpCreate ? static_cast<const MDICREATESTRUCT*>(lpCreate->lpCreateParams) : nullptr;
  const LPARAM lParams = lpMdi ? lpMdi->lParam : 0;
  // Zeroed memory already puts the first row, the current event and the anchor at event 0 and
  // turns the eraser off.
  const HGLOBAL hRec = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EVENTLISTWND));
  auto* lpRec = hRec ? static_cast<EVENTLISTWND*>(GlobalLock(hRec)) : nullptr;
  // EVENTLISTPROC passes the -1 on, which makes the window's creation fail.
  if (!lpRec) return -1;
  lpRec->wIndex = static_cast<std::int16_t>(LOWORD(lParams));
  lpRec->wIsTrack = static_cast<std::int16_t>(HIWORD(lParams));
  const int nLimit = lpRec->wIsTrack ? NUM_TRACKS : NUM_PATTERNS;
  if (lpRec->wIndex < 0 || lpRec->wIndex >= nLimit) lpRec->wIndex = 0;
  lpRec->cShowMask = SHOW_ALL_KINDS;
  lpRec->cShowChan = SHOW_ALL_CHANNELS;
  lpRec->bGrid = 1;
  SetTitle(hwnd, *lpRec);
  GlobalUnlock(hRec);
  SetWindowWord(hwnd, RECORD_WORD, hRec);
  SetScrollRange(hwnd, SB_VERT, 0, SCROLL_RANGE, FALSE);
  return 0;
}

void Activate(HWND hwnd, BOOL bActive) {
  LOCKED stLocked(hwnd);
  if (!stLocked.Rec()) return;
  if (!bActive) {
    bPatternWindowActive = 0;
    CloseToolBox();
    return;
  }
  const EVENTLISTWND& stRec = *stLocked.Rec();
  nSelPattern = stRec.wIndex;
  bPatternWindowActive = stRec.wIsTrack ? 0 : 1;
  // What is played in goes the way this track or pattern plays.
  if (bPatternMode) return;
  if (stRec.wIsTrack)
    SetInputRouting();
  else
    SetPatternRouting(stRec.wIndex);
}

// The class cursor follows the tool of the window with the focus.
void FocusCursor(HWND hwnd, BOOL bFocus) {
  LOCKED stLocked(hwnd);
  if (!stLocked.Rec()) return;
  // Losing the focus puts the arrow back, whichever tool this window has.
  const BOOL bEraser = bFocus && stLocked.Rec()->bEraser;
  SetClassWord(hwnd, GCW_HCURSOR, LoadCursor(bEraser ? hInst : 0, bEraser ? "ERASER" : IDC_ARROW));
}

}  // namespace

void OpenEventEditor(std::int16_t nIndex, std::int16_t bIsTrack) {
  if (!hMDIClient) return;
  if (nIndex == -1 && bIsTrack) {
    // Track 0 is used when no track is selected.
    nIndex = 0;
    for (std::int16_t i = 0; i < NUM_TRACKS; ++i)
      if (stSelected[i]) {
        nIndex = i;
        break;
      }
  }
  MDICREATESTRUCT mcs{"TVEventWClass", "Event Editor", hInst, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      WS_VSCROLL, MAKELONG(static_cast<WORD>(nIndex), static_cast<WORD>(bIsTrack))};
  SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
}

LRESULT EVENTLISTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (Create(hwnd, lParam) < 0) return -1;
      break;
    case WM_DESTROY:
      // The word is cleared after the free, so a LOCKED made by a later message finds no record
      // and its handler returns early.
      if (const HGLOBAL hRec = GetWindowWord(hwnd, RECORD_WORD)) GlobalFree(hRec);
      SetWindowWord(hwnd, RECORD_WORD, 0);
      break;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_CLOSE: SendMessage(hMDIClient, WM_MDIDESTROY, hwnd, 0); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_VSCROLL:
      // Codes above this one, such as the tracking of a dragged scroll box, are dropped: the list
      // moves when the box is let go.
      if (wParam <= SB_THUMBPOSITION) Scroll(hwnd, wParam, LOWORD(lParam));
      return 0;
    case WM_LBUTTONDOWN: Click(hwnd, lParam, wParam); return 0;
    case WM_MOUSEMOVE: DragTo(hwnd, lParam); return 0;
    case WM_LBUTTONUP: EndDrag(hwnd); return 0;
    case WM_TIMER:
      // A tick already queued when the timer was stopped is ignored through bTimer.
      if (wParam == DRAG_TIMER && stDrag.bTimer) SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);
      return 0;
    case UM_AUTOSCROLL: AutoScroll(hwnd); return 0;
    case WM_LBUTTONDBLCLK: {
      LOCKED stLocked(hwnd);
      // The first press of the double click has already made the event under the pointer current.
      // With the eraser, that press deletes on release, so no dialog opens.
      if (stLocked.Rec() && stLocked.List() && !stLocked.Rec()->bEraser) EditCurrent(hwnd, stLocked);
      return 0;
    }
    case WM_MDIACTIVATE: Activate(hwnd, wParam != 0); break;
    case UM_COMMAND: Command(hwnd, wParam); return 0;
    case WM_RBUTTONUP:
      if (hToolPalette) {
        CloseToolBox();
      } else {
        LOCKED stLocked(hwnd);
        if (stLocked.Rec()) OpenToolBox(hwnd, *stLocked.Rec());
      }
      return 0;
    case WM_SETFOCUS: FocusCursor(hwnd, TRUE); break;
    case WM_KILLFOCUS: {
      FocusCursor(hwnd, FALSE);
      // The tool box takes the focus as it opens; it closes when the focus goes elsewhere.
      const auto hNext = static_cast<HWND>(wParam);
      if (hToolPalette && hNext != hToolPalette && !IsChild(hToolPalette, hNext)) CloseToolBox();
      break;
    }
    case WM_SIZE: KeepWholeRows(hwnd, lParam); break;
    case UM_FOLLOWMEASURE:
      // This message moves the marker just while Follow is on and the song plays; UM_FOLLOWPOS
      // below has no such condition.
      if (stSongHdr.bFollow && bPlaying) Follow(hwnd, lParam);
      return 0;
    case UM_FOLLOWPOS: Follow(hwnd, lParam); return 0;
    case UM_TRACKEDITED:
      if (stSongHdr.bLockEditors) {
        LOCKED stLocked(hwnd);
        // Windows on a pattern keep what they show, and a number beyond the tracks is ignored.
        if (stLocked.Rec() && stLocked.Rec()->wIsTrack && wParam < NUM_TRACKS) {
          stLocked.Rec()->wIndex = static_cast<std::int16_t>(wParam);
          SetTitle(hwnd, *stLocked.Rec());
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    case UM_SONGCHANGED:
    case UM_TRACKSETTINGS:
    case UM_PATTERNEDITED: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case UM_QUERYKIND: return EVENT_LIST_KIND;
    default: break;
  }
  // Messages left with break above are handled by the window as well as by the default MDI child
  // procedure, which needs activation, focus and size changes for its own work.
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}
