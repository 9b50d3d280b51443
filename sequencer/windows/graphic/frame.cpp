// The graphic editor's frame: it owns the state record and the five panes, lays them out with
// the split bar between them, scrolls by rows and measures and hands commands to the note pane;
// and the position ruler with its status line.
#include "graphwnd.h"

#include "editors.h"
#include "editing.h"
#include "mouseactivation.h"
#include "patterns.h"
#include "playback.h"
#include "record.h"
#include "services.h"
#include "timeconv.h"

#include <program.h>

#include <linkora.h>
#include <ovctrl.h>
#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/resource.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>

namespace {


// Runs the piano roll window as a hub around one memory block. The frame keeps that block's
// handle, the pane handles and the first measure in its window words, and handlers lock the state
// while they work on a message. Creation fills the words, WM_SIZE places the panes, and scrolling
// or edits change the shared values first and then repaint the panes that show them. Commands and
// keys go down to the note pane, follow requests to the ruler, which reads its parent's state.
constexpr WPARAM IDM_WINDOWHELP = 901;
constexpr int IDS_NOGRAPHMEMORY = 1072;  // "Can't create a Graphic Editor. Possibly out of memory ..."
constexpr std::int16_t INITIAL_TOP_ROW = 48;

// The index is the PANE value, so the order here must match that enumeration; creation, layout and
// destruction all find a pane by it.
constexpr LPCSTR kPaneClasses[PANE_COUNT] = {"TVKeyWClass", "TVGraphPosWClass", "TVKeyEditWClass", "TVCtrlEditWClass",
                                             "TVCrlScaleWClass"};

// The split bar being dragged: its row, -1 when none.
int nSplitRow = -1;

// Runs for each new editor before its panes are placed, since these shared sizes depend on the
// display's fonts. A font 13 pixels high gives a ruler of 2 * (13 + 4) = 34.
void ComputeSharedLayout() {
  HDC hdc = GetDC(0);
  HGDIOBJ hOld = SelectObject(hdc, EditorFont(8));
  TEXTMETRIC tm8{};
  GetTextMetrics(hdc, &tm8);
  SelectObject(hdc, EditorFont(6));
  TEXTMETRIC tm6{};
  GetTextMetrics(hdc, &tm6);
  SelectObject(hdc, hOld);
  ReleaseDC(0, hdc);
  nRulerHeight = static_cast<std::int16_t>(2 * (tm8.tmHeight + 2 + 2));
  nKeyboardWidth = static_cast<std::int16_t>(12 * tm8.tmAveCharWidth);
  nRowHeights[4] = static_cast<std::int16_t>(tm6.tmHeight - 1);
  nRowHeights[5] = static_cast<std::int16_t>(tm8.tmHeight + 2 - 1);
}

BOOL CreateEditor(HWND hwnd, LPARAM lParam) {
  ComputeSharedLayout();
  const auto* lpCreate = reinterpret_cast<const CREATESTRUCT*>(lParam);
  // For an MDI child the create parameters point to an MDICREATESTRUCT, whose lParam carries the
  // index in its low word and the track flag in its high word: 5 and 1 open the track with index
  // 5.
  const LPARAM lParam2 = static_cast<const MDICREATESTRUCT*>(lpCreate->lpCreateParams)->lParam;
  HGLOBAL hState = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GRAPHSTATE));
  auto* lpState = hState ? static_cast<GRAPHSTATE*>(GlobalLock(hState)) : nullptr;
  if (!lpState) {
    if (hState) GlobalFree(hState);
    ErrorBox(IDS_NOGRAPHMEMORY);
    return FALSE;
  }
  const auto nIndex = static_cast<std::int16_t>(LOWORD(lParam2));
  const auto bIsTrack = static_cast<std::int16_t>(HIWORD(lParam2) ? 1 : 0);
  *lpState = NewGraphState(nIndex, bIsTrack);
  // Stored before the panes are created, so that a pane asking its parent for the state finds it.
  SetWindowWord(hwnd, WW_STATE, hState);
  SetEditorTitle(hwnd, *lpState);
  for (int i = 0; i < PANE_COUNT; ++i) {
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | (i == PANE_RULER ? WS_BORDER : 0);
    HWND hPane = CreateWindow(kPaneClasses[i], "", dwStyle, 0, 0, 0, 0, hwnd, 0, hInst, nullptr);
    SetWindowWord(hwnd, WW_PANES + 2 * i, hPane);
  }
  // The horizontal thumb runs from 0 to 999 whatever the length in measures; ScrollFirstMeasure
  // turns it back with the total.
  SetScrollRange(hwnd, SB_HORZ, 0, 999, FALSE);
  SetScrollRange(hwnd, SB_VERT, 0, 127, FALSE);
  SetTopRow(hwnd, INITIAL_TOP_ROW);
  SetWindowWord(hwnd, WW_ACTIVE, hwnd);
  std::int16_t nFirst = 0;
  if (bIsTrack) {
    MBT stPosition{};
    TicksToMBT(INFOMIDI(INFO_POSITION), &stPosition);
    nFirst = stPosition.nMeasure;
  }
  SetWindowWord(hwnd, WW_FIRSTMEASURE, static_cast<WORD>(nFirst));
  PlaceMeasureThumb(hwnd, *lpState);
  GlobalUnlock(hState);
  return TRUE;
}

void PlacePane(HWND hPane, const PANEPLACE& p) { MoveWindow(hPane, p.x, p.y, p.cx, p.cy, TRUE); }

void Layout(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  LockedState s(hwnd);
  GRAPHSTATE stFallback = NewGraphState(0, 1);
  stFallback.nNotePaneHeight = 3;
  stFallback.nCtrlPaneHeight = 2;
  // LayoutPanes writes the pixel heights into the state, where they serve as the shares for the
  // next resize.
  const PANELAYOUT l = LayoutPanes(s ? *s : stFallback, rc.right, rc.bottom);
  PlacePane(EditorPane(hwnd, PANE_RULER), l.stRuler);
  PlacePane(EditorPane(hwnd, PANE_KEYS), l.stKeyboard);
  PlacePane(EditorPane(hwnd, PANE_NOTES), l.stNotes);
  PlacePane(EditorPane(hwnd, PANE_CTRL), l.stCtrl);
  PlacePane(EditorPane(hwnd, PANE_SCALE), l.stScale);
}

// Inverts five rows centred on y. A second call with the same y restores the pixels, so drawing
// and erasing must come in pairs.
void InvertSplitBand(HWND hwnd, int y) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HDC hdc = GetDC(hwnd);
  PatBlt(hdc, 0, y - 2, rc.right, 5, DSTINVERT);
  ReleaseDC(hwnd, hdc);
}

// A press arrives here mostly from the gap between the note and controller panes, as panes cover
// nearly all the rest. The panes keep their sizes until release; only the inverted band moves.
void SplitMouse(HWND hwnd, UINT message, LPARAM lParam) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // The signed cast keeps a captured pointer above the window negative, 65530 becoming -6, before
  // the limit pulls it into range.
  const int y = LimitSplitRow(static_cast<std::int16_t>(HIWORD(lParam)), rc.bottom);
  if (message == WM_LBUTTONDOWN) {
    nSplitRow = y;
    InvertSplitBand(hwnd, y);
    SetCapture(hwnd);
    return;
  }
  if (nSplitRow < 0 || GetCapture() != hwnd) return;
  InvertSplitBand(hwnd, nSplitRow);
  if (message == WM_MOUSEMOVE) {
    nSplitRow = y;
    InvertSplitBand(hwnd, y);
    return;
  }
  nSplitRow = -1;
  ReleaseCapture();
  // Stores the new heights first, because Layout divides the window by them.
  if (LockedState s(hwnd); s) SetSplit(*s, y, rc.bottom);
  Layout(hwnd);
}

// The ruler is repainted too because it names the key in the top row. Releasing the thumb repaints
// even when the row has not changed.
void ScrollRows(HWND hwnd, WPARAM wRequest, std::int16_t nThumb) {
  const std::int16_t p = TopRow(hwnd), q = ScrollTopRow(p, wRequest, nThumb);
  if (q == p && wRequest != SB_THUMBPOSITION) return;
  SetTopRow(hwnd, q);
  RepaintPane(hwnd, PANE_NOTES);
  RepaintPane(hwnd, PANE_KEYS);
  RepaintPane(hwnd, PANE_RULER);
}

void ScrollMeasures(HWND hwnd, WPARAM wRequest, std::int16_t nThumb) {
  LockedState s(hwnd);
  if (!s) return;
  RECT rc{};
  GetClientRect(EditorPane(hwnd, PANE_NOTES), &rc);
  const std::int16_t f = FirstMeasure(hwnd);
  // The page is counted from the current first measure, because a track's measures can differ in
  // width when the meter changes.
  const std::int16_t g = ScrollFirstMeasure(f, wRequest, nThumb, PageMeasures(*s, f, rc.right), TotalMeasures(*s));
  if (g == f) return;
  SetFirstMeasure(hwnd, g);
  PlaceMeasureThumb(hwnd, *s);
  RepaintPane(hwnd, PANE_NOTES);
  RepaintPane(hwnd, PANE_CTRL);
  RepaintPane(hwnd, PANE_RULER);
}

// What is played in goes where the editor's track or pattern would record it; a running pattern
// transport keeps its own routing.
void RouteInputToEditor(HWND hwnd) {
  if (bPatternMode) return;
  LockedState s(hwnd);
  if (!s) return;
  if (s->bIsTrack)
    SetInputRouting();
  else
    SetPatternRouting(s->nIndex);
}

void Activate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  FollowMdiActivation(hwnd, WW_ACTIVE, wParam, lParam);
  if (!wParam) {
    bPatternWindowActive = 0;
    if (hToolPalette) SendMessage(hToolPalette, WM_CLOSE, 0, 0);
    return;
  }
  SendMessage(EditorPane(hwnd, PANE_NOTES), UM_COMMAND, 898, 0);
  SendMessage(EditorPane(hwnd, PANE_CTRL), UM_COMMAND, 898, 0);
  RouteInputToEditor(hwnd);
  // Keys must arrive at the frame, whose window procedure passes them to the note pane.
  SetFocus(hwnd);
}

// The messages pack their target differently: the edit messages carry the index in wParam,
// UM_PATTERNEDITED with the track flag in lParam, while the other two carry the flag in wParam and
// the index in the low word of lParam.
void TrackChanged(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LockedState s(hwnd);
  if (!s) return;
  if (message == UM_TRACKEDITED) {
    // With bLockEditors set, a track editor switches to the track the message names; otherwise the
    // message is ignored, as it is by pattern editors.
    if (!stSongHdr.bLockEditors || !s->bIsTrack) return;
    s->nIndex = static_cast<std::int16_t>(wParam);
    SetEditorTitle(hwnd, *s);
    RepaintEditor(hwnd);
    return;
  }
  if (message == UM_PATTERNEDITED) {
    if (static_cast<std::int16_t>(lParam) != s->bIsTrack || static_cast<std::int16_t>(wParam) != s->nIndex) return;
    SetEditorTitle(hwnd, *s);
    RepaintEditor(hwnd);
    return;
  }
  if (static_cast<std::int16_t>(wParam) != s->bIsTrack || static_cast<std::int16_t>(LOWORD(lParam)) != s->nIndex) return;
  RepaintPane(hwnd, PANE_NOTES, message == UM_TRACKSETTINGS);
  RepaintPane(hwnd, PANE_CTRL, message == UM_TRACKSETTINGS);
}

// The panes go first because they read the frame's state while they live. The word is then cleared
// so that a later lookup finds no freed handle.
void DestroyEditor(HWND hwnd) {
  for (int i = 0; i < PANE_COUNT; ++i) DestroyWindow(EditorPane(hwnd, static_cast<PANE>(i)));
  if (HGLOBAL hState = GetWindowWord(hwnd, WW_STATE)) GlobalFree(hState);
  SetWindowWord(hwnd, WW_STATE, 0);
}

}  // namespace

LRESULT GRAPHEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return CreateEditor(hwnd, lParam) ? 0 : -1;
    case WM_SIZE:
      // A minimized window leaves no client height, and Layout would store zero for both panes and
      // lose the split.
      if (wParam != SIZE_MINIMIZED) Layout(hwnd);
      break;
    case WM_VSCROLL: ScrollRows(hwnd, wParam, static_cast<std::int16_t>(LOWORD(lParam))); return 0;
    case WM_HSCROLL: ScrollMeasures(hwnd, wParam, static_cast<std::int16_t>(LOWORD(lParam))); return 0;
    case UM_COMMAND:
      if (wParam == IDM_WINDOWHELP) {
        WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("graphic window"));
        return 0;
      }
      return SendMessage(EditorPane(hwnd, PANE_NOTES), message, wParam, lParam);
    case WM_KEYDOWN: return SendMessage(EditorPane(hwnd, PANE_NOTES), message, wParam, lParam);
    case UM_FOLLOWMEASURE: return SendMessage(EditorPane(hwnd, PANE_RULER), message, wParam, lParam);
    case UM_QUERYKIND: return GRAPHIC_EDITOR_KIND;
    case UM_SONGCHANGED: RepaintEditor(hwnd, FALSE); return 0;
    case UM_TRACKEDITED:
    case UM_PATTERNEDITED:
    case UM_TRACKSETTINGS:
    case UM_RECORDED: TrackChanged(hwnd, message, wParam, lParam); return 0;
    case WM_MDIACTIVATE: Activate(hwnd, wParam, lParam); break;
    case WM_MOUSEACTIVATE:
      if (ActivateOnly(hwnd, WW_ACTIVE, lParam)) return MA_ACTIVATEANDEAT;
      break;
    case WM_SETCURSOR: MarkMouseReady(hwnd, WW_ACTIVE); break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: SplitMouse(hwnd, message, lParam); return 0;
    // An MDI child is closed through its client window, which keeps track of its children; the
    // WM_DESTROY that follows frees the state.
    case WM_CLOSE: SendMessage(hMDIClient, WM_MDIDESTROY, hwnd, 0); return 0;
    case WM_DESTROY: DestroyEditor(hwnd); break;
    default: break;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}

// ---- The position ruler and status line ------------------------------------------------------

namespace {

// Dragging over the ruler plays what lies under the pointer.
struct RULERDRAG {
  BOOL16 bActive;
  // Tells a scrub from a plain click when the button is released.
  BOOL16 bMoved;
  int nLastX;
} stRulerDrag;

void RulerText(HDC hdc, int x, int y, const char* szText) { TextOut(hdc, x, y, szText, lstrlen(szText)); }


// A pattern has one meter throughout, so its position is plain division: with 4 beats of 480, tick
// 2000 is beat 4 with 80 left, shown as 002:01:080.
void PositionText(const GRAPHSTATE& s, LONG lTick, char* szText, int nSize) {
  MBT p{};
  if (s.bIsTrack) {
    TicksToMBT(lTick, &p);
  } else {
    std::int16_t nBeats = 4;
    LONG lBeatLen = 480;
    MeasureMeter(s, 0, &nBeats, &lBeatLen);
    const LONG lBeat = lTick / lBeatLen;
    p = MBT{static_cast<std::int16_t>(lBeat / nBeats), static_cast<std::int16_t>(lBeat % nBeats), static_cast<std::int16_t>(lTick % lBeatLen)};
  }
  std::snprintf(szText, nSize, "Position: %03d:%02d:%03d", p.nMeasure + 1, p.nBeat + 1, p.nTick);
}

void PaintRuler(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a state; otherwise the area would stay invalid and
  // WM_PAINT would come again.
  HDC hdc = BeginPaint(hwnd, &ps);
  const HWND hFrame = GetParent(hwnd);
  LockedState s(hFrame);
  if (s) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    HGDIOBJ hOldFont = SelectObject(hdc, EditorFont(8));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const int w = tm.tmAveCharWidth, h = rc.bottom;
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    char szText[80], szName[16];
    const auto nValue = static_cast<std::int16_t>(GetWindowWord(hwnd, RW_VALUE));
    if (GetWindowWord(hwnd, RW_ISKEY)) {
      NoteToName(nValue, szName);
      std::snprintf(szText, sizeof szText, "Val : %s (%d)", szName, nValue);
    } else {
      // Bend values have 14 bits with the centre at 8192, so 8192 reads as 0 and 0 as -8192.
      std::snprintf(szText, sizeof szText, "Val : %d", s->cViewKind == VIEW_BEND ? nValue - 8192 : nValue);
    }
    RulerText(hdc, 2, 1, szText);
    PositionText(*s, GetWindowLong(hwnd, RW_TICK), szText, sizeof szText);
    RulerText(hdc, 18 * w, 1, szText);
    if (s->cChannel == ALL_CHANNELS) std::snprintf(szText, sizeof szText, "All MIDI Channels");
    else std::snprintf(szText, sizeof szText, "MIDI Channel : %2d", s->cChannel + 1);
    RulerText(hdc, 42 * w, 1, szText);
    RulerText(hdc, 65 * w, 1, "Bottom Display is");
    RulerText(hdc, 82 * w, 1, ViewKindTitle(*s, szText, sizeof szText));
    NoteToName(static_cast<std::int16_t>(TOP_KEY_ROW - TopRow(hFrame)), szName);
    RulerText(hdc, 2, h / 2 + 1, szName);
    const std::int16_t nFirst = FirstMeasure(hFrame);
    const LONG lViewStart = MeasureStart(*s, nFirst);
    // -1 matches no measure, which turns the mark off for patterns and when follow is off.
    const std::int16_t nPlayingMeasure = s->bIsTrack && stSongHdr.bFollow ? MeasureOfTick(*s, INFOMIDI(INFO_POSITION)) : -1;
    for (std::int16_t m = nFirst;; ++m) {
      // The ruler's border moves its client area right by one pixel; the - 1 makes up for it, so
      // that bars line up with the note pane. At 20 ticks per pixel a measure of 1920 ticks spans
      // 96 columns.
      const int x = nKeyboardWidth - 1 + static_cast<int>((MeasureStart(*s, m) - lViewStart) / s->nTicksPerPixel);
      // The second test ends the loop before the 16-bit counter could overflow.
      if (x >= rc.right || m == 32767) break;
      std::int16_t nBeats = 4;
      LONG lBeatLen = 480;
      MeasureMeter(*s, m, &nBeats, &lBeatLen);
      MoveTo(hdc, x, h);
      LineTo(hdc, x, h - h / 4);
      for (int b = 1; b < nBeats; ++b) {
        const int xb = x + static_cast<int>(b * lBeatLen / s->nTicksPerPixel);
        MoveTo(hdc, xb, h);
        LineTo(hdc, xb, h - 4);
      }
      const int nMeasureWidth = static_cast<int>(nBeats * lBeatLen / s->nTicksPerPixel);
      std::snprintf(szText, sizeof szText, "%d", m + 1);
      const int cx = LOWORD(GetTextExtent(hdc, szText, lstrlen(szText)));
      if (cx < nMeasureWidth) RulerText(hdc, x + (nMeasureWidth - cx) / 2, h / 2 + 1, szText);
      // Playback Follow marks the measure that plays.
      if (m == nPlayingMeasure) PatBlt(hdc, x + 1, h / 2, nMeasureWidth - 1, h / 2 - 1, DSTINVERT);
    }
    MoveTo(hdc, 0, h - 1);
    LineTo(hdc, rc.right, h - 1);
    SelectObject(hdc, hOldFont);
  }
  EndPaint(hwnd, &ps);
}

void RulerMouse(HWND hwnd, UINT message, LPARAM lParam) {
  const int x = static_cast<std::int16_t>(LOWORD(lParam));
  const HWND hFrame = GetParent(hwnd);
  if (message == WM_LBUTTONDOWN) {
    if (bPlaying) return;
    stRulerDrag = {1, 0, std::max<int>(x, nKeyboardWidth)};
    SetCapture(hwnd);
    return;
  }
  if (!stRulerDrag.bActive) return;
  LockedState s(hFrame);
  if (!s) return;
  const auto TickAt = [&](int nx) { return ColumnTick(*s, FirstMeasure(hFrame), nx - nKeyboardWidth); };
  if (message == WM_MOUSEMOVE) {
    stRulerDrag.bMoved = 1;
    // A move right plays just the stretch since the last column, so the sound follows the pointer;
    // a move left only stops it, as nothing is played backwards.
    if (x > stRulerDrag.nLastX && x >= nKeyboardWidth) AuditionRange(TickAt(stRulerDrag.nLastX), TickAt(x), s->nIndex, s->bIsTrack);
    else if (x < stRulerDrag.nLastX) StopPlayback();
    stRulerDrag.nLastX = std::max<int>(x, nKeyboardWidth);
    return;
  }
  ReleaseCapture();
  stRulerDrag.bActive = 0;
  // A scrub owes only the note-offs of what it played; the other channels keep their state.
  if (stRulerDrag.bMoved) {
    if (!bPlaying) StopPlayback();
    return;
  }
  // A click without movement sets the song position, in a track editor only and not over the
  // keyboard column.
  if (s->bIsTrack && x >= nKeyboardWidth) SETMIDITICKPOSITION(TickAt(x));
}

void FollowMeasure(HWND hwnd, LPARAM lParam) {
  const HWND hFrame = GetParent(hwnd);
  LockedState s(hFrame);
  if (!s || !s->bIsTrack) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const LONG lTick = lParam, lStart = MeasureStart(*s, FirstMeasure(hFrame));
  // Nothing moves while the tick is in view. A ruler 620 wide with a keyboard of 72 shows 548 * 20
  // = 10960 ticks at 20 per pixel; outside that range the measure holding the tick becomes the
  // first one.
  if (lTick >= lStart && lTick < lStart + static_cast<LONG>(rc.right - nKeyboardWidth) * s->nTicksPerPixel) return;
  SetFirstMeasure(hFrame, MeasureOfTick(*s, lTick));
  RepaintPane(hFrame, PANE_NOTES);
  RepaintPane(hFrame, PANE_CTRL);
  PlaceMeasureThumb(hFrame, *s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

LRESULT GRAPHPOSWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintRuler(hwnd); return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: RulerMouse(hwnd, message, lParam); return 0;
    case UM_SHOWPOS: {
      RECT rc{};
      GetClientRect(hwnd, &rc);
      // The value and position texts stand in the upper half; the measure numbers below need no
      // redraw for them.
      rc.bottom /= 2;
      InvalidateRect(hwnd, &rc, TRUE);
      return 0;
    }
    case UM_FOLLOWMEASURE: FollowMeasure(hwnd, lParam); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
