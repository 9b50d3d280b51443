// The controller lane under the piano roll: the values of one kind drawn as vertical lines and
// edited with the arrow, eraser, pen and fill tools; and its value scale.
#include "graphdlg.h"
#include "graphwnd.h"
#include "values.h"

#include "editing.h"
#include "editors.h"
#include "services.h"

#include <program.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Draws one kind of event value as vertical lines and turns mouse and menu input into edits of the
// event list. The handlers lock the editor state through the parent window, and the event list
// just while they work on it. A pen or eraser drag runs from CtrlPress through CtrlMove to
// CtrlRelease, with stCtrlDrag carrying it between messages: the press saves undo and sets the
// filter, the moves edit, and the release removes duplicates, finishes the edit and restores the
// default filter. Range commands go through OverRange, which keeps the same order of undo, edit
// and finish.
constexpr WPARAM IDM_CUT = 591, IDM_COPY = 592, IDM_PASTE = 593, IDM_DELETE = 594, IDM_REMOVE = 828;
constexpr WPARAM IDM_ERASE = 800, IDM_ADD = 801, IDM_GOTO = 803, IDM_FRAMEGOTO = 203, IDM_ARROW = 804, IDM_PEN = 806;
constexpr WPARAM IDM_TRACK = 831;
constexpr WPARAM IDM_SMOOTH = 822, IDM_THIN = 823, IDM_FILL = 824;
constexpr WPARAM IDM_SHOWTOOLS = 553, IDM_VIEW = 805, IDM_LIMIT = 820, IDM_SCALE = 821, IDM_SHIFT = 825, IDM_INVERT = 826;
constexpr WPARAM IDM_NODUPS = 827, IDM_ACTIVATED = 898, IDM_CURSORRESET = 899;

// Indexed by view kind, so the order has to follow the VIEW_ constants; PaintValues caps the index
// at VIEW_BEND.
constexpr COLORREF kLineColours[] = {RGB(128, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 128),
                                     RGB(0, 128, 0), RGB(128, 0, 128), RGB(128, 128, 0)};

HWND Frame(HWND hPane) { return GetParent(hPane); }

bool InView(const EVENT& e, const GRAPHSTATE& s) {
  const BYTE cKind = e.cStatus & 0xF0;
  // Bytes below 0x80 are no status, and those from 0xF0 on carry no channel that the next test
  // could compare.
  if (e.cStatus >= 0xF0 || cKind < 0x80) return false;
  if (s.cChannel != ALL_CHANNELS && (e.cStatus & 0x0F) != s.cChannel) return false;
  switch (s.cViewKind) {
    case VIEW_NOTEON:
    // One note-on event holds both ends of a note, so the note-off view picks the same events and
    // PaintValues takes their lOffTime.
    case VIEW_NOTEOFF: return cKind == 0x90;
    case VIEW_KEYPRESSURE: return cKind == 0xA0 && e.cData1 == s.cPressureKey;
    case VIEW_CONTROLLER: return cKind == 0xB0 && e.cData1 == s.cController;
    case VIEW_PROGRAM: return cKind == 0xC0;
    case VIEW_AFTERTOUCH: return cKind == 0xD0;
    default: return cKind == 0xE0;
  }
}

// Every value is a line from its height down to the bottom (pitch bend: to the middle), so per
// column only the longest lines show; each column is filled once.
void PaintValues(HDC hdc, const GRAPHSTATE& s, std::int16_t nFirst, const RECT& rc) {
  const HGLOBAL hList = s.bIsTrack ? stTracks[s.nIndex].hEvents : stPatterns[s.nIndex].hEvents;
  const EVENTLIST* lpList = hList ? static_cast<const EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return;
  // lEnd is the first tick to the right of the pane, which keeps the column index below rc.right.
  const LONG lStart = MeasureStart(s, nFirst), lEnd = lStart + static_cast<LONG>(rc.right) * s.nTicksPerPixel;
  const int h = rc.bottom, nMiddle = h / 2;
  // The highest and the lowest row a line of the column reaches; nTop > nBottom: none.
  std::vector<std::pair<int, int>> aColumns(static_cast<std::size_t>(std::max<LONG>(rc.right, 0)), {h + 1, -1});
  const EVENT* lpEvents = ListEvents(const_cast<EVENTLIST*>(lpList));
  for (LONG i = 0; i < lpList->lCount - 1; ++i) {
    const EVENT& e = lpEvents[i];
    if (!InView(e, s)) continue;
    // The list is in time order, so nothing later can show. There is no such shortcut at the left
    // edge: a note that starts before it may still end in view.
    if (e.lTime >= lEnd) break;
    const LONG lTick = s.cViewKind == VIEW_NOTEOFF ? e.lOffTime : e.lTime;
    if (lTick < lStart || lTick >= lEnd) continue;
    // At 4 ticks per pixel and a start of 1920, tick 1927 falls in column 1.
    auto& [nTop, nBottom] = aColumns[static_cast<std::size_t>((lTick - lStart) / s.nTicksPerPixel)];
    const int v = RawViewValue(e, s.cViewKind);
    if (s.cViewKind == VIEW_BEND) {
      // The value 16383 lands on row 0 and the value 0 on row h, so a column can reach to both
      // sides of the middle.
      const int y = (16383 - v) * h / 16383;
      nTop = std::min(nTop, y);
      nBottom = std::max(nBottom, y);
    } else if (v <= 127) {
      // In a pane 100 rows high, 127 gives row 0 and 64 gives 100 * 63 / 127 = 49. A value above
      // 127 draws nothing.
      nTop = std::min(nTop, h * (127 - v) / 127);
      nBottom = h;
    }
  }
  GlobalUnlock(hList);
  HBRUSH hLine = CreateSolidBrush(kLineColours[std::min<int>(s.cViewKind, VIEW_BEND)]);
  for (int x = 0; x < static_cast<int>(aColumns.size()); ++x) {
    const auto [nTop, nBottom] = aColumns[static_cast<std::size_t>(x)];
    if (nTop > nBottom) continue;
    if (s.cViewKind != VIEW_BEND) {
      AxisLine(hdc, x, nTop, x, h, hLine);
      continue;
    }
    // The two sides are drawn apart, each from its farthest row to the middle, so a column with
    // bends both up and down shows both.
    if (nTop < nMiddle) AxisLine(hdc, x, nTop, x, nMiddle, hLine);
    if (nBottom > nMiddle) AxisLine(hdc, x, nBottom, x, nMiddle, hLine);
  }
  DeleteObject(hLine);
}

void PaintCtrlPane(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  LockedState s(Frame(hwnd));
  MoveTo(hdc, 0, 0);
  LineTo(hdc, rc.right, 0);
  if (s && rc.bottom > 1) {
    const std::int16_t nFirst = FirstMeasure(Frame(hwnd));
    MoveTo(hdc, 0, rc.bottom / 2);
    LineTo(hdc, rc.right, rc.bottom / 2);
    if (s->bGrid) {
      if (rc.bottom > 32) {
        HBRUSH hFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        // Lines at eighths of the height; the fourth is left out because the middle line is
        // already there.
        for (int i = 1; i < 8; ++i)
          if (i != 4) AxisLine(hdc, 0, i * rc.bottom / 8, rc.right, i * rc.bottom / 8, hFace);
        DeleteObject(hFace);
      }
      PaintTimeGrid(hdc, *s, nFirst, rc.right, 1, rc.bottom);
    }
    PaintValues(hdc, *s, nFirst, rc);
    // The marked block is inverted last, so that it covers the grid and the value lines as well.
    InvertBlockColumns(hdc, *s, nFirst, rc.right, 1, rc.bottom);
  }
  EndPaint(hwnd, &ps);
}

// Shared by the press, move, release and timer handlers. CtrlPress sets either bBlock or bDraw,
// never both for one press, and CtrlRelease clears them.
struct CTRLDRAG {
  BOOL16 bBlock;
  BOOL16 bDraw;
  BOOL16 bScrolling;
  int nScrollDirection;
  int nLastX;
  LONG lLastTick;
  // Stays put during the drag; the release uses it as one end of the range searched for
  // duplicates.
  LONG lPressTick;
  LONG lAnchor;
} stCtrlDrag{};

// One step of a pen or eraser drag over the columns from the previous pointer to this one.
void DrawStep(HWND hwnd, GRAPHSTATE& s, int x, int y, LONG lTick) {
  EVENTLIST* lpList = LockList(s);
  if (!lpList) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const LONG t0 = stCtrlDrag.lLastTick;
  // The tick of the previous pointer is left out in both directions, so the value just written
  // there survives. At 4 ticks per pixel, a move from 100 to 120 covers 101 to 123, and one from
  // 100 to 80 covers 80 to 99.
  const LONG lFrom = lTick < t0 ? lTick : t0 + 1;
  const LONG lTo = lTick < t0 ? (t0 ? t0 - 1 : t0) : lTick + s.nTicksPerPixel - 1;
  const std::int16_t nValue = ValueAtRow(s.cViewKind, y, rc.bottom);
  // Velocities belong to existing notes, so here the pen changes them in place. For the other
  // kinds it clears the range and puts one new event at the pointer.
  if (s.cCtrlTool == TOOL_PEN && s.cViewKind <= VIEW_NOTEOFF) {
    SetNoteVelocities(nValue, lFrom, lTo, s.cChannel, s.cViewKind == VIEW_NOTEON, lpList);
  } else {
    DeleteEventRange(lFrom, lTo, TRUE, lpList, s.nIndex, s.bIsTrack, FALSE);
    if (s.cCtrlTool == TOOL_PEN) InsertValueEvent(nValue, lTick, s, lpList);
  }
  UnlockList(s);  // a list that could not grow stays locked where it was
  RepaintColumns(hwnd, stCtrlDrag.nLastX, x);
}

void CtrlPress(HWND hwnd, LPARAM lParam) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (!s) return;
  // The coordinates are signed, and a captured mouse can report a place left of the pane; such a
  // press counts as column 0.
  const int x = std::max<int>(static_cast<std::int16_t>(LOWORD(lParam)), 0);
  const int y = static_cast<std::int16_t>(HIWORD(lParam));
  const LONG lTick = ColumnTick(*s, FirstMeasure(hFrame), x);
  stCtrlDrag.nLastX = x;
  stCtrlDrag.lLastTick = stCtrlDrag.lPressTick = lTick;
  if (s->cCtrlTool == TOOL_ARROW) {
    // The block starts out empty, so a click without a move leaves none marked.
    lBlockStart = lBlockEnd = stCtrlDrag.lAnchor = lTick;
    stCtrlDrag.bBlock = 1;
    SetCapture(hwnd);
    RepaintPane(hFrame, PANE_CTRL);
    RepaintPane(hFrame, PANE_NOTES);
    return;
  }
  EVENTLIST* lpList = LockList(*s);
  if (!lpList) return;
  if (s->cCtrlTool == TOOL_PASTE) {
    PasteEvents(lTick, s->nIndex, s->bIsTrack, lpList);
    UnlockList(*s);
    FinishEdit(*s);
    RepaintEditor(hFrame);
    return;
  }
  // Saved once per press, ahead of the first change, so the steps of a drag need no undo of their
  // own.
  SaveUndo(s->nIndex, s->bIsTrack);
  // A click with the eraser inside the block deletes the block's visible events in one go and
  // starts no drag.
  if (s->cCtrlTool == TOOL_ERASER && InsideBlock(lTick)) {
    DeleteEvents(VisibleTypeMask(*s), s->cChannel, lpList, s->nIndex, s->bIsTrack);
    lBlockStart = lBlockEnd = 0;
    FinishEdit(*s, lpList);
    UnlockList(*s);
    RepaintEditor(hFrame);
    return;
  }
  if (s->cCtrlTool == TOOL_PEN && s->cViewKind == VIEW_PROGRAM) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    PenProgramChange(hwnd, *s, lpList, lTick, ValueAtRow(s->cViewKind, y, rc.bottom));
    UnlockList(*s);
    stEventFilter = stDefaultFilter;
    RepaintPane(hFrame, PANE_CTRL);
    return;
  }
  if (s->cCtrlTool == TOOL_FILL) {
    FillRamp(lTick, *s, lpList);
    UnlockList(*s);
    FinishEdit(*s);
    // Fill works once per choice: after the ramp the arrow is back.
    s->cCtrlTool = TOOL_ARROW;
    SetPaneCursor(hwnd, nullptr);
    stEventFilter = stDefaultFilter;
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  // The list is not kept locked between mouse messages; DrawStep locks it again for its own work.
  UnlockList(*s);
  stCtrlDrag.bDraw = 1;
  SetCapture(hwnd);
  SetViewFilter(0, *s);
  // The value under the press goes in at once, since DrawStep only acts on moves. The velocity
  // views insert nothing here.
  if (s->cCtrlTool == TOOL_PEN && s->cViewKind > VIEW_NOTEOFF) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    if ((lpList = LockList(*s))) {
      InsertValueEvent(ValueAtRow(s->cViewKind, y, rc.bottom), lTick, *s, lpList);
      UnlockList(*s);
    }
    RepaintColumns(hwnd, x - 1, x + 1);
  }
}

void CtrlMove(HWND hwnd, LPARAM lParam) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (!s) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const int xPointer = static_cast<std::int16_t>(LOWORD(lParam));
  if ((stCtrlDrag.bBlock || stCtrlDrag.bDraw) && (xPointer < 0 || xPointer >= rc.right)) {
    // While the pointer stays outside, the timer is already running and further moves are ignored.
    if (stCtrlDrag.bScrolling) return;
    stCtrlDrag.bScrolling = 1;
    stCtrlDrag.nScrollDirection = xPointer < 0 ? -1 : 1;
    SetTimer(hwnd, AUTOSCROLL_TIMER, AUTOSCROLL_MS, nullptr);
  } else if (stCtrlDrag.bScrolling) {
    KillTimer(hwnd, AUTOSCROLL_TIMER);
    stCtrlDrag.bScrolling = 0;
  }
  // The move that leaves the pane is still handled, as if at the nearest edge column.
  const int x = std::clamp(xPointer, 0, std::max<int>(rc.right - 1, 0));
  const int y = static_cast<std::int16_t>(HIWORD(lParam));
  const LONG lTick = ColumnTick(*s, FirstMeasure(hFrame), x);
  const VIEWRANGE r = ViewRange(s->cViewKind);
  // The pointer's row is turned into a value for the ruler, even with no button down. With a
  // highest value of 127 and 100 rows, row 25 shows 127 - 31 = 96. A height of 0 skips the
  // division.
  ShowRulerValue(hFrame, static_cast<std::int16_t>(r.nHighest - (rc.bottom ? r.nHighest * std::clamp(y, 0, static_cast<int>(rc.bottom)) / rc.bottom : 0)), lTick, 0);
  if (stCtrlDrag.bBlock) {
    // The anchor may be either end, so dragging left of it still gives a block whose start is not
    // after its end.
    lBlockStart = std::min(stCtrlDrag.lAnchor, lTick);
    lBlockEnd = std::max(stCtrlDrag.lAnchor, lTick);
    RepaintColumns(hwnd, stCtrlDrag.nLastX, x);
    RepaintColumns(EditorPane(hFrame, PANE_NOTES), stCtrlDrag.nLastX, x);
  } else if (stCtrlDrag.bDraw) {
    DrawStep(hwnd, *s, x, y, lTick);
  }
  // Updated last, because the repaints and DrawStep above need the previous position.
  stCtrlDrag.nLastX = x;
  stCtrlDrag.lLastTick = lTick;
}

void CtrlRelease(HWND hwnd, LPARAM lParam) {
  const HWND hFrame = Frame(hwnd);
  // Read before the flags are cleared below, as it decides whether there is an edit to finish.
  const bool bDrew = stCtrlDrag.bDraw;
  if (stCtrlDrag.bScrolling) KillTimer(hwnd, AUTOSCROLL_TIMER);
  stCtrlDrag.bScrolling = 0;
  if (!stCtrlDrag.bBlock && !bDrew) return;
  stCtrlDrag.bBlock = stCtrlDrag.bDraw = 0;
  ReleaseCapture();
  LockedState s(hFrame);
  if (s && bDrew) {
    if (EVENTLIST* lpList = LockList(*s)) {
      const LONG lTick = ColumnTick(*s, FirstMeasure(hFrame), std::max<int>(static_cast<std::int16_t>(LOWORD(lParam)), 0));
      // The drag may have gone left, so the two ticks are put in order first.
      RemoveDuplicates(std::min(stCtrlDrag.lPressTick, lTick), std::max(stCtrlDrag.lPressTick, lTick), *s, lpList);
      FinishListEdit(*s, lpList);
      UnlockList(*s);
      BroadcastEdit(*s);
    }
  }
  // Reached after block drags too, and when the state could not be locked, so the drag's filter
  // does not stay behind.
  stEventFilter = stDefaultFilter;
}

void SetCtrlTool(HWND hwnd, GRAPHSTATE& s, BYTE cTool, LPCSTR szCursor) {
  s.cCtrlTool = cTool;
  SetPaneCursor(hwnd, szCursor);
}

// A range command over the block, or the whole list when none is marked.
template <class WORK>
void OverRange(HWND hFrame, GRAPHSTATE& s, WORK fnWork) {
  EVENTLIST* lpList = LockList(s);
  if (!lpList) return;
  SaveUndo(s.nIndex, s.bIsTrack);
  const bool bBlock = lBlockStart != lBlockEnd;
  // With no block, the end is the time of the list's last record.
  const LONG lFrom = bBlock ? lBlockStart : 0, lTo = bBlock ? lBlockEnd : ListEvents(lpList)[lpList->lCount - 1].lTime;
  fnWork(lFrom, lTo, lpList);
  UnlockList(s);
  FinishEdit(s);
  // The work may have narrowed the filter to the view, so it is reset before anything else uses
  // it.
  stEventFilter = stDefaultFilter;
  RepaintPane(hFrame, PANE_CTRL);
}

void OpenViewSettings(HWND hFrame, GRAPHSTATE& s) {
  // The dialog gets a pointer into the locked state, so the caller's LockedState has to outlive
  // this call. Any result but 1 leaves the panes as they are.
  if (DialogBoxParam(hInst, "ViewDial", hFrame, GRAPHVIEWPROC, reinterpret_cast<LPARAM>(&s)) == 1) RepaintEditor(hFrame);
}

// Scale, Limit, Shift and Invert through their dialogs; all but Invert then remove the repeats
// they made.
void ValueCommand(HWND hFrame, GRAPHSTATE& s, WPARAM wId) {
  const VALUEOP eOp = wId == IDM_LIMIT ? VALUEOP::LIMIT : wId == IDM_SCALE ? VALUEOP::SCALE : wId == IDM_SHIFT ? VALUEOP::SHIFT : VALUEOP::INVERT;
  const GRAPHSTATE& st = s;
  OverRange(hFrame, s, [&](LONG a, LONG b, EVENTLIST* l) {
    // Duplicates are searched for only when the operation reports that it ran.
    if (RunValueOperation(eOp, 0, a, b, st, l) && eOp != VALUEOP::INVERT) RemoveDuplicates(a, b, st, l);
  });
}

void RunCtrlCommand(HWND hwnd, WPARAM wId) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  // ViewCommand goes first; a command it handles does not reach the switch.
  if (!s || ViewCommand(hFrame, *s, wId)) return;
  const GRAPHSTATE& st = *s;
  switch (wId) {
    case IDM_SHOWTOOLS: ToggleToolPalette(hwnd, 0); break;
    case IDM_VIEW: OpenViewSettings(hFrame, *s); break;
    case IDM_LIMIT:
    case IDM_SCALE:
    case IDM_SHIFT:
    case IDM_INVERT: ValueCommand(hFrame, *s, wId); break;
    case IDM_CUT:
    case IDM_COPY: CutCopyView(hFrame, *s, wId == IDM_CUT); break;
    case IDM_PASTE: SetCtrlTool(hwnd, *s, TOOL_PASTE, "PASTE"); break;
    case IDM_DELETE:
    case IDM_REMOVE: DeleteInView(hFrame, *s); break;
    case IDM_ADD: AddViewEvent(hwnd, *s, 0); break;
    case IDM_GOTO: SendMessage(hFrameWnd, WM_COMMAND, IDM_FRAMEGOTO, 0); break;
    case IDM_TRACK: ChooseOwner(hFrame, *s); break;
    case IDM_ERASE: SetCtrlTool(hwnd, *s, TOOL_ERASER, "ERASER"); break;
    case IDM_ARROW: SetCtrlTool(hwnd, *s, TOOL_ARROW, nullptr); break;
    case IDM_PEN: SetCtrlTool(hwnd, *s, TOOL_PEN, "PENCIL"); break;
    case IDM_FILL: SetCtrlTool(hwnd, *s, TOOL_FILL, "FILL"); break;
    case IDM_SMOOTH: OverRange(hFrame, *s, [&](LONG a, LONG b, EVENTLIST* l) { SmoothEvents(a, b, st, l); }); break;
    case IDM_THIN:
      OverRange(hFrame, *s, [&](LONG a, LONG b, EVENTLIST* l) { ThinEvents(a, b, st, l); });
      break;
    case IDM_NODUPS:
      OverRange(hFrame, *s, [&](LONG a, LONG b, EVENTLIST* l) { RemoveDuplicates(a, b, st, l); });
      break;
    case IDM_ACTIVATED: {
      SetPaneCursor(hwnd, ToolCursor(s->cCtrlTool));
      break;
    }
    // Shows the plain cursor but keeps the chosen tool, which IDM_ACTIVATED then uses to bring its
    // cursor back.
    case IDM_CURSORRESET:
      if (s->cCtrlTool != TOOL_ARROW) SetPaneCursor(hwnd, nullptr);
      break;
    default: break;
  }
}

void CtrlCommand(HWND hwnd, WPARAM wId) {
  // A command could change the list or the tool under a block drag, so it is dropped until the
  // button is released.
  if (stCtrlDrag.bBlock) return;
  if (wId != IDM_SHOWTOOLS && wId != IDM_ACTIVATED) ClosePaletteUnlessLocked();
  RunCtrlCommand(hwnd, wId);
  SyncPalette();
}

// The kind's title up the left edge from the bottom; a controller's name goes in a second line.
void PaintScaleTitle(HDC hdc, const GRAPHSTATE& s, int h, int nLine) {
  // This font stays selected on return; PaintScale puts the original one back.
  SelectObject(hdc, TurnedEditorFont());
  char szText[48];
  const auto Upward = [&](int x, const char* szLine) { TextOut(hdc, x, h - 2, szLine, lstrlen(szLine)); };
  if (s.cViewKind == VIEW_CONTROLLER) {
    Upward(1, "Controller");
    Upward(1 + nLine, ControllerName(s.cController, szText, sizeof szText));
  } else {
    Upward(1, ViewKindTitle(s, szText, sizeof szText));
  }
}

void PaintScale(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  LockedState s(Frame(hwnd));
  if (s && rc.bottom > 1) {
    const int h = rc.bottom, w = rc.right;
    MoveTo(hdc, 0, 0);
    LineTo(hdc, w, 0);
    if (h > 24)
      for (int i = 1; i < 8; ++i) {
        MoveTo(hdc, w - 5, i * h / 8);
        LineTo(hdc, w, i * h / 8);
      }
    MoveTo(hdc, w - 1, 0);
    LineTo(hdc, w - 1, h);
    HGDIOBJ hOld = SelectObject(hdc, EditorFont(8));
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const int nLine = tm.tmHeight + 2;
    const VIEWRANGE r = ViewRange(s->cViewKind);
    // A bend is labelled around its middle, with 8192 at the top and 0 halfway, rather than by its
    // raw 0 to 16383.
    const int nTop = s->cViewKind == VIEW_BEND ? 8192 : r.nHighest + r.nOffset;
    char szText[16];
    const auto RightText = [&](int y, int v) {
      std::snprintf(szText, sizeof szText, "%5d", v);
      const int cx = LOWORD(GetTextExtent(hdc, szText, lstrlen(szText)));
      TextOut(hdc, w - 8 - cx, y, szText, lstrlen(szText));
    };
    RightText(1, nTop);
    // Labels appear as room allows: with a line of 12 rows, the bottom one needs 24 rows and the
    // middle one 36, while the top one is always drawn.
    if (h >= 3 * nLine) RightText(h / 2 - nLine / 2, s->cViewKind == VIEW_BEND ? 0 : r.nHighest / 2 + r.nOffset);
    if (h >= 2 * nLine) RightText(h - nLine, r.nLowest + r.nOffset);
    PaintScaleTitle(hdc, *s, h, nLine);
    // The original font goes back before EndPaint releases the device context.
    SelectObject(hdc, hOld);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CTRLEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintCtrlPane(hwnd); return 0;
    case WM_LBUTTONDOWN: CtrlPress(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: CtrlMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP: CtrlRelease(hwnd, lParam); return 0;
    case UM_COMMAND: CtrlCommand(hwnd, wParam); return 0;
    case WM_RBUTTONUP: ToggleToolPalette(hwnd, 0); return 0;
    case WM_TIMER:
      // Pen and eraser drags start the timer as well, but only a block drag scrolls.
      if (stCtrlDrag.bBlock) SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);
      return 0;
    case UM_AUTOSCROLL:
      if (stCtrlDrag.bBlock) ScrollBlockDrag(hwnd, stCtrlDrag.nScrollDirection, stCtrlDrag.lAnchor);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CTRLSCALEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintScale(hwnd);
    return 0;
  }
  if (message == WM_LBUTTONDOWN) {
    // A click on the scale opens the view settings; the state stays locked until the dialog
    // closes.
    if (LockedState s(Frame(hwnd)); s) OpenViewSettings(Frame(hwnd), *s);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
