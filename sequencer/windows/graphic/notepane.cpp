// The piano roll: the keyboard pane that shows and sounds the keys, and the note pane that draws
// the notes and edits them with the arrow, eraser, pen and paste tools.
#include "audition.h"
#include "graphdlg.h"
#include "graphwnd.h"
#include "values.h"

#include "editing.h"
#include "editors.h"
#include "eventedit.h"
#include "keymapfile.h"
#include "patterns.h"
#include "services.h"
#include "steprec.h"
#include "transforms.h"

#include <program.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The note being moved or drawn: it sounds while moved and the pen repeats it.
EVENT stDragNote;

// Command numbers, arriving as wId through UM_COMMAND and handled in RunNoteCommand. The
// transforms of the Edit menu are matched by plain number in TransformCommand instead.
constexpr WPARAM IDM_CUT = 591, IDM_COPY = 592, IDM_PASTE = 593, IDM_DELETE = 594, IDM_REMOVE = 828;
constexpr WPARAM IDM_ERASE = 800, IDM_ADD = 801, IDM_ARROW = 804, IDM_PEN = 806, IDM_LENGTHPEN = 840;
constexpr WPARAM IDM_INVERT = 826, IDM_LENGTHS = 832, IDM_LESSNOTES = 835, IDM_MORENOTES = 836;
constexpr WPARAM IDM_GOTO = 803, IDM_FRAMEGOTO = 203, IDM_TRACK = 831;
constexpr WPARAM IDM_SHOWTOOLS = 553, IDM_VIEW = 805, IDM_SNAP = 830, IDM_NOTESETTINGS = 833;
constexpr WPARAM IDM_DRUM = 837, IDM_KEY = 838, IDM_ACTIVATED = 898, IDM_CURSORRESET = 899;
constexpr WPARAM IDM_STEPRECORD = 834;
// An owner with this value has no key map, and KeyName then falls back to the note's name and
// number.
constexpr BYTE NO_KEYMAP = 128;

HWND Frame(HWND hPane) { return GetParent(hPane); }

// Works on the key's place in its octave: 61 % 12 = 1 is black, 60 % 12 = 0 is white. Keys must
// not be negative, since the remainder would then match none of the cases.
bool IsBlackKey(int nKey) {
  const int n = nKey % 12;
  return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

// ---- The keyboard pane ----------------------------------------------------------------------

struct KEYPLAY {
  // The pane that sounded the key; EndKey reaches the frame's state through it.
  HWND hPane;
  std::int16_t nKey;  // sounding, -1 when none
  // The note exactly as it was sounded, so that EndKey silences the same key on the same channel
  // even if the template or the view's channel has changed since.
  EVENT stNote;
} stKeyPlay{0, -1, {}};

// Takes the key's name from the owner's key map when it has a usable one. If there is no map, the
// number is out of range or the lock fails, control falls through to the note name with the key
// number in brackets.
void KeyName(const GRAPHSTATE& s, int nKey, char* szText, int nSize) {
  const BYTE cMap = OwnerKeyMap(s.nIndex, s.bIsTrack);
  if (cMap != NO_KEYMAP && cMap < NUM_KEYMAPS && hKeyMaps) {
    if (const auto* lpMaps = static_cast<const KEYMAP*>(GlobalLock(hKeyMaps))) {
      // The precision stops the copy after twelve characters even if the stored name fills its
      // field without a terminator.
      std::snprintf(szText, nSize, "%.12s", lpMaps[cMap].stKeys[nKey].cKeyname);
      GlobalUnlock(hKeyMaps);
      return;
    }
  }
  char szName[8];
  NoteToName(static_cast<std::int16_t>(nKey), szName);
  std::snprintf(szText, nSize, "%s (%d)", szName, nKey);
}

// Draws the keys from the top row down, in one of two styles: names at zoom 4 and above, a piano
// keyboard below that. It also corrects the stored top row, which the note pane shares.
void PaintKeyboard(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (s && rc.bottom > 1) {
    const std::int16_t r = RowHeight(*s);
    std::int16_t p = TopRow(hFrame);
    const std::int16_t q = LimitTopRow(p, rc.bottom, r);
    // A change of size or zoom can leave the top row beyond its limit. The corrected row is stored
    // and the note pane repainted, or the notes would no longer stand level with their keys.
    if (q != p) {
      SetTopRow(hFrame, q);
      RepaintPane(hFrame, PANE_NOTES);
      p = q;
    }
    // One row more than fits whole, so that a row cut off by the bottom edge is drawn too. With
    // 205 pixels and rows of 10 this gives 21.
    const int nRows = rc.bottom / r + 1;
    if (s->nZoom >= 4) {
      HGDIOBJ hOld = SelectObject(hdc, EditorFont(s->nZoom == 4 ? 6 : 8));
      SetBkMode(hdc, TRANSPARENT);
      // Rows count downward from TOP_KEY_ROW, so the second condition ends the loop at key 0 when
      // the pane is taller than the keys left.
      for (int i = 0; i < nRows && TOP_KEY_ROW - p - i >= 0; ++i) {
        char szText[24];
        KeyName(*s, TOP_KEY_ROW - p - i, szText, sizeof szText);
        TextOut(hdc, 1, i * r, szText, lstrlen(szText));
        if (i > 0) {
          MoveTo(hdc, 0, i * r);
          LineTo(hdc, rc.right, i * r);
        }
      }
      SelectObject(hdc, hOld);
    } else {
      HBRUSH hGrey = CreateSolidBrush(RGB(128, 128, 128));
      for (int i = 0; i < nRows && TOP_KEY_ROW - p - i >= 0; ++i) {
        const int nKey = TOP_KEY_ROW - p - i, y = i * r;
        if (IsBlackKey(nKey)) {
          RECT rcKey{0, y, rc.right / 2, y + r};
          FillRect(hdc, &rcKey, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          RECT rcStrip{rc.right / 2 - 4, y, rc.right / 2, y + r};
          FillRect(hdc, &rcStrip, hGrey);
          // A black key fills the left half only; the line through the middle of its row divides
          // the two white keys that meet behind it.
          MoveTo(hdc, rc.right / 2, y + r / 2);
          LineTo(hdc, rc.right, y + r / 2);
        } else if (nKey > 0 && !IsBlackKey(nKey - 1)) {
          MoveTo(hdc, 0, y + r - 1);
          LineTo(hdc, rc.right, y + r - 1);
        }
      }
      DeleteObject(hGrey);
    }
    MoveTo(hdc, rc.right - 1, 0);
    LineTo(hdc, rc.right - 1, rc.bottom);
  }
  EndPaint(hwnd, &ps);
}

// Sends the sounding note again with velocity 0, which MIDI treats as note off, and marks that
// nothing sounds. Does nothing when no key is down, so a release without a press is harmless.
void EndKey() {
  if (stKeyPlay.nKey < 0) return;
  EVENT e = stKeyPlay.stNote;
  e.cData2 = 0;
  if (LockedState s(Frame(stKeyPlay.hPane)); s) AuditionNote(e, s->nIndex, s->bIsTrack);
  stKeyPlay.nKey = -1;
}

// Sounds the pen's template note at the given key and velocity, on the view's channel unless the
// view shows all channels. It overwrites stKeyPlay, so a key still sounding must be ended with
// EndKey first.
void SoundKey(HWND hwnd, const GRAPHSTATE& s, std::int16_t nKey, BYTE cVelocity) {
  EVENT e = s.stNoteTemplate;
  e.cData1 = static_cast<BYTE>(nKey);
  e.cData2 = cVelocity;
  if (s.cChannel != ALL_CHANNELS) e.cStatus = static_cast<BYTE>(0x90 | s.cChannel);
  AuditionNote(e, s.nIndex, s.bIsTrack);
  stKeyPlay = {hwnd, nKey, e};
}

// A press sounds the key, a drag glides over the others, and a release ends the sound. Releasing
// on another key with Ctrl or Shift held also copies or moves the notes of the pressed key there.
void KeyboardMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (!s) return;
  const std::int16_t nKey = KeyAtRow(static_cast<std::int16_t>(HIWORD(lParam)), TopRow(hFrame), RowHeight(*s));
  // Kept apart from stKeyPlay.nKey, which follows the glide and is cleared by EndKey before the
  // release looks for the key where the drag began.
  static std::int16_t nPressedKey = -1;
  switch (message) {
    case WM_MOUSEMOVE:
      ShowRulerValue(hFrame, nKey, 0, 1);
      if ((wParam & MK_LBUTTON) && stKeyPlay.nKey >= 0 && nKey != stKeyPlay.nKey) {
        // Read before EndKey and passed on, so that the whole glide keeps the velocity of the
        // press.
        const BYTE cVelocity = stKeyPlay.stNote.cData2;
        EndKey();
        SoundKey(hwnd, *s, nKey, cVelocity);
      }
      break;
    case WM_LBUTTONDOWN:
      nPressedKey = nKey;
      SoundKey(hwnd, *s, nKey, s->stNoteTemplate.cData2);
      break;
    case WM_LBUTTONUP: {
      EndKey();
      const bool bCopy = wParam & MK_CONTROL, bMove = wParam & MK_SHIFT;
      // With both keys held bCopy is set, so Ctrl wins over Shift. A release on the pressed key
      // itself changes no notes.
      if ((bCopy || bMove) && nPressedKey >= 0 && nKey != nPressedKey) {
        if (EVENTLIST* lpList = LockList(*s)) {
          MoveKeyNotes(static_cast<BYTE>(nPressedKey), static_cast<BYTE>(nKey), lpList, s->nIndex, s->bIsTrack, bCopy);
          UnlockList(*s);
          RepaintPane(hFrame, PANE_NOTES);
          BroadcastEdit(*s);
        }
      }
      nPressedKey = -1;
      break;
    }
    default: break;
  }
}

// ---- The note pane --------------------------------------------------------------------------

enum DRAG { DRAG_NONE, DRAG_BLOCK, DRAG_ERASE, DRAG_MOVE, DRAG_END, DRAG_PEN };

// What one press leaves for the moves, the release and a following double click. NotePress fills
// it, NoteMove updates it and NoteRelease sets eState back to DRAG_NONE. There is one for the
// program, not one per pane.
struct NOTEDRAG {
  DRAG eState;
  BOOL16 bScrolling;
  int nScrollDirection;  // -1 left, 1 right
  // Index in the event list, -1 for none. It outlives the drag for NoteDoubleClick, so code that
  // reorders the list during an edit has to find the note again, as ReleaseMove and ReleaseEnd do.
  LONG lHit;
  LONG lAnchor;
  int nLastX;
  LONG lLastTick;
  std::int16_t nPressKey;
  // The key last auditioned during a move; on release it is also the note's new key.
  std::int16_t nSoundingKey;
  LONG lDraggedStart;
  int nClickOffset;  // pixels
  // Start of the last note the pen inserted; the next one is placed one step after it.
  LONG lLastPenStart;
  LONG lNewEnd;
} stDrag{DRAG_NONE, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0};

// The visible part of the note pane: lStart is the tick of column 0 and lEnd the first tick past
// the right edge.
struct VIEW {
  std::int16_t nTopRow, nFirst, r;
  LONG lStart, lEnd;
  RECT rc;
};

// Gathers the scroll position and size into ticks. A pane 500 pixels wide at 4 ticks per pixel
// that starts at tick 3840 has lEnd = 3840 + 2000 = 5840. The top row is limited here but not
// stored; PaintNotePane does that.
VIEW ViewOf(HWND hwnd, const GRAPHSTATE& s) {
  VIEW v{};
  const HWND hFrame = Frame(hwnd);
  GetClientRect(hwnd, &v.rc);
  v.r = RowHeight(s);
  v.nTopRow = LimitTopRow(TopRow(hFrame), v.rc.bottom, v.r);
  v.nFirst = FirstMeasure(hFrame);
  v.lStart = MeasureStart(s, v.nFirst);
  v.lEnd = v.lStart + static_cast<LONG>(v.rc.right) * s.nTicksPerPixel;
  return v;
}

// Draws the notes of the view's channel, as bars from start to end or as dots at their start. It
// locks the list directly and draws nothing when there is none, so painting never creates one.
void PaintNotes(HDC hdc, const GRAPHSTATE& s, const VIEW& v) {
  const EVENTLIST* lpList = nullptr;
  const HGLOBAL hList = s.bIsTrack ? stTracks[s.nIndex].hEvents : stPatterns[s.nIndex].hEvents;
  if (!hList || !(lpList = static_cast<const EVENTLIST*>(GlobalLock(hList)))) return;
  HBRUSH hFill = CreateSolidBrush(RGB(128, 0, 0));
  HGDIOBJ hOldBrush = SelectObject(hdc, hFill);
  HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  const EVENT* lpEvents = ListEvents(const_cast<EVENTLIST*>(lpList));
  const int nRows = v.rc.bottom / v.r + 1;
  // The last entry is not drawn; the loop stops one short of the count.
  for (LONG i = 0; i < lpList->lCount - 1; ++i) {
    const EVENT& e = lpEvents[i];
    if ((e.cStatus & 0xF0) != 0x90) continue;
    // Ends the whole loop, which relies on the events being in order of time. Note ends are in no
    // such order, so notes that end before the view are skipped one by one below.
    if (e.lTime >= v.lEnd) break;
    if (s.cChannel != ALL_CHANNELS && (e.cStatus & 0x0F) != s.cChannel) continue;
    const int nRow = TOP_KEY_ROW - e.cData1 - v.nTopRow;
    if (nRow < 0 || nRow >= nRows) continue;
    const int y = nRow * v.r;
    if (s.bShowLengths) {
      if (e.lOffTime < v.lStart) continue;
      // A note that began before the view starts at column -1, which keeps its left border out of
      // sight and shows that it continues. The right end does the same beyond the right edge.
      const int x0 = e.lTime < v.lStart ? -1 : static_cast<int>((e.lTime - v.lStart) / s.nTicksPerPixel);
      const int x1 = e.lOffTime >= v.lEnd ? v.rc.right + 1 : static_cast<int>((e.lOffTime - v.lStart) / s.nTicksPerPixel);
      // Keeps very short notes visible. At 4 ticks per pixel, a note from 40 to 42 ticks into the
      // view has both ends in column 10; the right edge becomes 12.
      Rectangle(hdc, x0, y, std::max(x1, x0 + 2), y + v.r);
    } else {
      if (e.lTime < v.lStart) continue;
      const int x = static_cast<int>((e.lTime - v.lStart) / s.nTicksPerPixel);
      Ellipse(hdc, x, y, x + v.r, y + v.r);
    }
  }
  // The brush has to be out of the device context before it is deleted.
  SelectObject(hdc, hOldPen);
  SelectObject(hdc, hOldBrush);
  DeleteObject(hFill);
  GlobalUnlock(hList);
}

// Paints from back to front: the grid, the notes, then the inverted block, which comes last so
// that the notes inside it are inverted as well.
void PaintNotePane(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if (s && rc.bottom > 1) {
    const VIEW v = ViewOf(hwnd, *s);
    if (v.nTopRow != TopRow(hFrame)) SetTopRow(hFrame, v.nTopRow);
    if (s->bGrid) {
      HBRUSH hFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      HBRUSH hText = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
      for (int i = 0; i * v.r < rc.bottom; ++i) {
        const int nKey = TOP_KEY_ROW - v.nTopRow - i;
        // The line sits on the last pixel row of each key. Keys divisible by 12, the Cs, get the
        // darker text colour as octave marks.
        AxisLine(hdc, 0, (i + 1) * v.r - 1, rc.right, (i + 1) * v.r - 1, nKey % 12 == 0 ? hText : hFace);
      }
      DeleteObject(hFace);
      DeleteObject(hText);
      PaintTimeGrid(hdc, *s, v.nFirst, rc.right, 0, rc.bottom);
    }
    MoveTo(hdc, 0, rc.bottom - 1);
    LineTo(hdc, rc.right, rc.bottom - 1);
    PaintNotes(hdc, *s, v);
    InvertBlockColumns(hdc, *s, v.nFirst, rc.right, 0, rc.bottom - 1);
  }
  EndPaint(hwnd, &ps);
}

// The block mark is shown in the note and the controller pane, so both are repainted.
void RepaintBlockColumns(HWND hFrame, int x0, int x1) {
  RepaintColumns(EditorPane(hFrame, PANE_NOTES), x0, x1);
  RepaintColumns(EditorPane(hFrame, PANE_CTRL), x0, x1);
}

// Asks for a note of this key at a single tick, the range being that tick twice. Callers take a
// negative result as no hit.
LONG HitNote(const GRAPHSTATE& s, const EVENTLIST* lpList, std::int16_t nKey, LONG lTick) {
  return FindEvent(1, nKey, lTick, lTick, s, lpList);
}

// On a note this starts a move and sounds it; on empty space it starts a new block with both ends
// at the pointer. The list isn't changed until the release.
void ArrowPress(HWND hwnd, GRAPHSTATE& s, EVENTLIST* lpList, int x, std::int16_t nKey, LONG lTick, const VIEW& v) {
  stDrag.lHit = HitNote(s, lpList, nKey, lTick);
  SetCapture(hwnd);
  if (stDrag.lHit >= 0) {
    const EVENT& e = ListEvents(lpList)[stDrag.lHit];
    stDrag.eState = DRAG_MOVE;
    // How far into the note the pointer took hold, in whole pixels. NoteMove subtracts it, so the
    // note doesn't jump to start at the pointer.
    stDrag.nClickOffset = static_cast<int>((lTick - e.lTime) / s.nTicksPerPixel);
    stDrag.lDraggedStart = e.lTime;
    stDrag.nSoundingKey = e.cData1;
    stDragNote = e;
    SetCursor(LoadCursor(0, IDC_CROSS));
    AuditionNote(e, s.nIndex, s.bIsTrack);
    (void)x;
    (void)v;
    return;
  }
  stDrag.eState = DRAG_BLOCK;
  lBlockStart = lBlockEnd = stDrag.lAnchor = lTick;
  RepaintPane(Frame(hwnd), PANE_NOTES);
  RepaintPane(Frame(hwnd), PANE_CTRL);
}

// With Ctrl it deletes the one note hit; inside the block it deletes the block's visible events;
// elsewhere it begins a sweep that erases as the pointer moves. The undo snapshot is taken here
// once, as the moves of a sweep take none.
void EraserPress(HWND hwnd, GRAPHSTATE& s, EVENTLIST* lpList, WPARAM wKeys, std::int16_t nKey, LONG lTick) {
  SaveUndo(s.nIndex, s.bIsTrack);
  const HWND hFrame = Frame(hwnd);
  if (wKeys & MK_CONTROL) {
    const LONG lHit = HitNote(s, lpList, nKey, lTick);
    if (lHit < 0) return;
    DeleteEvent(lHit, lpList, s.nIndex, s.bIsTrack);
    FinishEdit(s, lpList);
    RepaintPane(hFrame, PANE_NOTES);
    RepaintPane(hFrame, PANE_CTRL);
    return;
  }
  if (InsideBlock(lTick)) {
    DeleteEvents(VisibleTypeMask(s), s.cChannel, lpList, s.nIndex, s.bIsTrack);
    // Equal ends mean that no block is marked.
    lBlockStart = lBlockEnd = 0;
    FinishEdit(s, lpList);
    RepaintEditor(hFrame);
    return;
  }
  stDrag.eState = DRAG_ERASE;
  SetCapture(hwnd);
  SetViewFilter(1, s);
}

// Inserting may move the list, so callers must go on with the returned pointer. When the insertion
// yields null the old pointer comes back and stays usable.
EVENTLIST* InsertNote(const GRAPHSTATE& s, EVENTLIST* lpList, const EVENT& e) {
  bSongChanged = 1;
  EVENTLIST* lpGrown = s.bIsTrack ? InsertTrackEvent(e, s.nIndex, lpList) : InsertPatternEvent(e, s.nIndex, lpList);
  return lpGrown ? lpGrown : lpList;
}

// On a note, with lengths shown, this starts a drag of its end; with dots there is no end to take
// hold of and nothing happens. On empty space it inserts a template note and starts a row of
// repeats.
EVENTLIST* PenPress(HWND hwnd, GRAPHSTATE& s, EVENTLIST* lpList, std::int16_t nKey, LONG lTick) {
  stDrag.lHit = HitNote(s, lpList, nKey, lTick);
  if (stDrag.lHit >= 0) {
    if (!s.bShowLengths) return lpList;
    stDrag.eState = DRAG_END;
    stDrag.lNewEnd = ListEvents(lpList)[stDrag.lHit].lOffTime;
    SetCapture(hwnd);
    return lpList;
  }
  const LONG lStart = SnapTick(s, lTick);
  EVENT e = s.stNoteTemplate;
  e.cData1 = static_cast<BYTE>(nKey);
  e.lTime = lStart;
  // In the template lOffTime is a length, not a tick: with 100 there, a note placed at 480 ends at
  // 580.
  e.lOffTime = lStart + s.stNoteTemplate.lOffTime;
  lpList = InsertNote(s, lpList, e);
  stDragNote = e;
  stDrag.eState = DRAG_PEN;
  stDrag.lLastPenStart = lStart;
  SetCapture(hwnd);
  RepaintPane(Frame(hwnd), PANE_NOTES);
  if (s.cViewKind <= VIEW_NOTEOFF) RepaintPane(Frame(hwnd), PANE_CTRL);
  return lpList;
}

// Turns the pointer into key and tick, notes them as the start of a drag and hands over to the
// current tool. lHit is cleared before anything can fail, so a double click can't open a note from
// an earlier press.
void NotePress(HWND hwnd, WPARAM wKeys, LPARAM lParam) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (!s) return;
  stDrag.lHit = -1;
  EVENTLIST* lpList = LockList(*s);
  if (!lpList) return;
  const VIEW v = ViewOf(hwnd, *s);
  // The cast to 16 bits keeps the sign of the coordinate, so a position left of the pane becomes
  // negative and is raised to 0.
  const int x = std::max<int>(static_cast<std::int16_t>(LOWORD(lParam)), 0);
  const std::int16_t nKey = KeyAtRow(static_cast<std::int16_t>(HIWORD(lParam)), v.nTopRow, v.r);
  const LONG lTick = ColumnTick(*s, v.nFirst, x);
  stDrag.nLastX = x;
  stDrag.lLastTick = lTick;
  stDrag.nPressKey = nKey;
  switch (s->cNoteTool) {
    case TOOL_ARROW: ArrowPress(hwnd, *s, lpList, x, nKey, lTick, v); break;
    case TOOL_ERASER: EraserPress(hwnd, *s, lpList, wKeys, nKey, lTick); break;
    case TOOL_PEN: lpList = PenPress(hwnd, *s, lpList, nKey, lTick); break;
    case TOOL_PASTE:
      lpList = PasteEvents(lTick, s->nIndex, s->bIsTrack, lpList);
      // Paste works once; the next press is the arrow's again.
      s->cNoteTool = TOOL_ARROW;
      if (lpList) FinishEdit(*s, lpList);
      RepaintEditor(hFrame);
      break;
    default: break;
  }
  UnlockList(*s);
}

void StopAutoScroll(HWND hwnd) {
  if (!stDrag.bScrolling) return;
  KillTimer(hwnd, AUTOSCROLL_TIMER);
  stDrag.bScrolling = 0;
}

// Continues the drag that NotePress began. The capture keeps moves coming from outside the pane;
// the first one outside starts the scroll timer and is handled at the edge column, later ones are
// ignored until the pointer returns.
void NoteMove(HWND hwnd, WPARAM wKeys, LPARAM lParam) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (!s) return;
  const VIEW v = ViewOf(hwnd, *s);
  int x = static_cast<std::int16_t>(LOWORD(lParam));
  if (stDrag.eState != DRAG_NONE && (x < 0 || x >= v.rc.right)) {
    if (stDrag.bScrolling) return;
    stDrag.bScrolling = 1;
    stDrag.nScrollDirection = x < 0 ? -1 : 1;
    SetTimer(hwnd, AUTOSCROLL_TIMER, AUTOSCROLL_MS, nullptr);
  } else {
    StopAutoScroll(hwnd);
  }
  x = std::clamp(x, 0, std::max<int>(v.rc.right - 1, 0));
  const std::int16_t nKey = KeyAtRow(static_cast<std::int16_t>(HIWORD(lParam)), v.nTopRow, v.r);
  const LONG lTick = ColumnTick(*s, v.nFirst, x);
  if (stDrag.eState != DRAG_MOVE) ShowRulerValue(hFrame, nKey, lTick, 1);
  (void)wKeys;
  switch (stDrag.eState) {
    case DRAG_BLOCK:
      lBlockStart = std::min(stDrag.lAnchor, lTick);
      lBlockEnd = std::max(stDrag.lAnchor, lTick);
      RepaintBlockColumns(hFrame, stDrag.nLastX, x);
      break;
    case DRAG_ERASE: {
      const LONG t0 = stDrag.lLastTick;
      // Erases from just past the last tick to the end of the pointer's pixel. At 4 ticks per
      // pixel, moving from 40 to 48 clears 41 to 51; moving back from 48 to 40 clears 40 to 47. No
      // key is passed, so the row of the pointer doesn't limit the sweep.
      const LONG lFrom = lTick < t0 ? lTick : t0 + 1;
      const LONG lTo = lTick < t0 ? (t0 ? t0 - 1 : t0) : lTick + s->nTicksPerPixel - 1;
      if (EVENTLIST* lpList = LockList(*s)) {
        DeleteEventRange(lFrom, lTo, TRUE, lpList, s->nIndex, s->bIsTrack, FALSE);
        UnlockList(*s);
      }
      RepaintColumns(hwnd, stDrag.nLastX, x);
      break;
    }
    case DRAG_MOVE: {
      // The start is held at 0 or later. With a note at 1000 taken at 1010 and 4 ticks per pixel,
      // the offset is 2 pixels; a pointer at 1210 gives a start of 1202.
      stDrag.lDraggedStart = std::max<LONG>(lTick - static_cast<LONG>(stDrag.nClickOffset) * s->nTicksPerPixel, 0);
      if (nKey != stDrag.nSoundingKey) {
        EVENT e = stDragNote;
        // The old key is silenced before the new one sounds; the changed key is remembered so that
        // moves along one row don't sound it again.
        e.cData1 = static_cast<BYTE>(stDrag.nSoundingKey);
        e.cData2 = 0;
        AuditionNote(e, s->nIndex, s->bIsTrack);
        e.cData1 = static_cast<BYTE>(nKey);
        e.cData2 = stDragNote.cData2;
        AuditionNote(e, s->nIndex, s->bIsTrack);
        stDrag.nSoundingKey = nKey;
      }
      ShowRulerValue(hFrame, nKey, stDrag.lDraggedStart, 1);
      break;
    }
    case DRAG_END:
      if (stDrag.lHit >= 0) {
        if (EVENTLIST* lpList = LockList(*s)) {
          // Positions before the note's start are ignored and the last good end stays.
          if (lTick >= ListEvents(lpList)[stDrag.lHit].lTime) stDrag.lNewEnd = lTick;
          UnlockList(*s);
        }
      }
      break;
    case DRAG_PEN: {
      // The template's lTime is the step from one pen note to the next. With a step of 120 and a
      // length of 100, a first note at 480 is followed by 600 to 700 once the pointer reaches 600.
      // A move adds one note at most, and a step of 0 turns repeating off.
      const LONG lLength = s->stNoteTemplate.lTime;
      if (lLength > 0 && lTick >= stDrag.lLastPenStart + lLength) {
        if (EVENTLIST* lpList = LockList(*s)) {
          // The copy keeps the key of the press, so a stroke stays in its row however the pointer
          // wanders.
          EVENT e = stDragNote;
          e.lTime = stDrag.lLastPenStart + lLength;
          e.lOffTime = e.lTime + s->stNoteTemplate.lOffTime;
          stDragNote = e;
          stDrag.lLastPenStart = e.lTime;
          InsertNote(*s, lpList, e);
          UnlockList(*s);
        }
        RepaintPane(hFrame, PANE_NOTES);
      }
      break;
    }
    default: break;
  }
  stDrag.nLastX = x;
  stDrag.lLastTick = lTick;
}

// Where a note just put back stands, so that a double click opens it and not its neighbour.
LONG IndexOfNote(EVENTLIST* lpList, const EVENT& e) {
  // Compares whole events and takes the first match; -1 when there is none, which makes a double
  // click do nothing.
  const EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount - 1; ++i)
    if (std::memcmp(&lpEvents[i], &e, sizeof e) == 0) return i;
  return -1;
}

// Silences the dragged note, then puts it at its new start and key, keeping its length. With Ctrl
// the original stays and a copy is added. A note dropped where it was leaves the list alone and
// takes no undo snapshot.
void ReleaseMove(GRAPHSTATE& s, EVENTLIST* lpList, WPARAM wKeys) {
  // A copy, not a reference, because the deletion and insertion below shift the entries of the
  // list.
  EVENT e = ListEvents(lpList)[stDrag.lHit];
  EVENT stEnd = e;
  stEnd.cData2 = 0;
  stEnd.cData1 = static_cast<BYTE>(stDrag.nSoundingKey);
  AuditionNote(stEnd, s.nIndex, s.bIsTrack);
  const LONG lStart = SnapTick(s, stDrag.lDraggedStart);
  const auto nKey = static_cast<BYTE>(stDrag.nSoundingKey);
  if (lStart == e.lTime && nKey == e.cData1) return;
  SaveUndo(s.nIndex, s.bIsTrack);
  // Must come before lTime is overwritten. A note from 1000 to 1100 moved to 1200 gets 1100 + 200
  // = 1300; in the other order the difference would be 0.
  e.lOffTime += lStart - e.lTime;
  e.lTime = lStart;
  e.cData1 = nKey;
  if (!(wKeys & MK_CONTROL)) DeleteEvent(stDrag.lHit, lpList, s.nIndex, s.bIsTrack);
  lpList = InsertNote(s, lpList, e);
  stDrag.lHit = IndexOfNote(lpList, e);
  FinishEdit(s, lpList);
}

void ReleaseEnd(GRAPHSTATE& s, EVENTLIST* lpList, WPARAM wKeys) {
  EVENT e = ListEvents(lpList)[stDrag.lHit];
  // Leaves at least one tick of length: a note at 960 whose end snaps to 960 ends at 961.
  const LONG lEnd = std::max(SnapTick(s, stDrag.lNewEnd), e.lTime + 1);
  if (lEnd == e.lOffTime) return;
  SaveUndo(s.nIndex, s.bIsTrack);
  e.lOffTime = lEnd;
  if (!(wKeys & MK_CONTROL)) DeleteEvent(stDrag.lHit, lpList, s.nIndex, s.bIsTrack);
  lpList = InsertNote(s, lpList, e);
  stDrag.lHit = IndexOfNote(lpList, e);
  FinishEdit(s, lpList);
}

// Ends the drag: a move or a new end reaches the list only now, while block, sweep and pen,
// already carried out, just need finishing. A release without a drag, such as the one after a
// double click, returns early.
void NoteRelease(HWND hwnd, WPARAM wKeys) {
  const HWND hFrame = Frame(hwnd);
  StopAutoScroll(hwnd);
  const DRAG eState = stDrag.eState;
  // Cleared before the locks, so that a failed lock can't leave a drag running.
  stDrag.eState = DRAG_NONE;
  if (eState == DRAG_NONE) return;
  ReleaseCapture();
  LockedState s(hFrame);
  if (!s) return;
  EVENTLIST* lpList = LockList(*s);
  if (!lpList) return;
  if (eState == DRAG_MOVE && stDrag.lHit >= 0) {
    SetCursor(LoadCursor(0, IDC_ARROW));
    ReleaseMove(*s, lpList, wKeys);
  } else if (eState == DRAG_END && stDrag.lHit >= 0) {
    ReleaseEnd(*s, lpList, wKeys);
  } else if (eState != DRAG_MOVE && eState != DRAG_END) {
    FinishEdit(*s, lpList);
  }
  // Unlocks by owner, so it doesn't matter that an insertion above may have moved the list away
  // from lpList.
  UnlockList(*s);
  RepaintPane(hFrame, PANE_NOTES);
  RepaintPane(hFrame, PANE_CTRL);
}

void SetNoteTool(HWND hwnd, GRAPHSTATE& s, BYTE cTool, LPCSTR szCursor) {
  s.cNoteTool = cTool;
  SetPaneCursor(hwnd, szCursor);
}

// F8 steps from arrow to eraser to pen and back to arrow, for the note and controller panes
// together. While a paste is pending it does nothing.
void CycleTools(HWND hwnd, GRAPHSTATE& s) {
  if (s.cNoteTool == TOOL_PASTE) return;
  const BYTE cNext = s.cNoteTool == TOOL_ARROW ? TOOL_ERASER : s.cNoteTool == TOOL_ERASER ? TOOL_PEN : TOOL_ARROW;
  SetNoteTool(hwnd, s, cNext, ToolCursor(cNext));
  s.cCtrlTool = cNext;
  SetPaneCursor(EditorPane(Frame(hwnd), PANE_CTRL), ToolCursor(cNext));
  // A nudge of the pointer and back makes the new cursor show at once.
  POINT pt{};
  GetCursorPos(&pt);
  SetCursorPos(pt.x + 1, pt.y);
  SetCursorPos(pt.x, pt.y);
}

// The dialogs of the view, the snap and the pen's note.
void SettingsCommand(HWND hFrame, GRAPHSTATE& s, WPARAM wId) {
  if (wId == IDM_VIEW) {
    if (DialogBoxParam(hInst, "ViewDial", hFrame, GRAPHVIEWPROC, reinterpret_cast<LPARAM>(&s)) == 1) RepaintEditor(hFrame);
  } else if (wId == IDM_SNAP) {
    DialogBoxParam(hInst, "SnapDial", hFrame, SNAPDIALPROC, reinterpret_cast<LPARAM>(&s));
    RepaintPane(hFrame, PANE_NOTES);
    RepaintPane(hFrame, PANE_CTRL);
  } else {
    // The dialog works on a copy, so anything but a result of 1 leaves the template as it was. The
    // view and snap dialogs get the state itself.
    EVENT stNote = s.stNoteTemplate;
    if (DialogBoxParam(hInst, "NOTESETT", hFrame, EDITNOTEPROC, reinterpret_cast<LPARAM>(&stNote)) == 1) s.stNoteTemplate = stNote;
  }
}

// The Edit menu's transforms over the block of this track or pattern, after the undo snapshot;
// FALSE for any other command.
bool TransformCommand(HWND hFrame, const GRAPHSTATE& s, WPARAM wId) {
  using TRANSFORM = BOOL (*)(LONG, LONG, EVENTLIST*);
  // Stays null for 358 and 363, whose functions take other arguments and are called separately
  // below.
  TRANSFORM fnTransform = nullptr;
  switch (wId) {
    case 351: fnTransform = TransposeEvents; break;
    case 352: fnTransform = QuantizeEvents; break;
    case 353: fnTransform = HumanizeEvents; break;
    case 354: fnTransform = SwingEvents; break;
    case 355: fnTransform = ChangeLengths; break;
    case 356: fnTransform = RechannelEvents; break;
    case 357: fnTransform = RemapEvents; break;
    case 362: fnTransform = TranslateKeyMap; break;
    case 358:
    case 363: break;
    default: return false;
  }
  EVENTLIST* lpList = LockList(s);
  // The command was recognised even though no list could be had; true keeps RunNoteCommand from
  // trying it further.
  if (!lpList) return true;
  SaveUndo(s.nIndex, s.bIsTrack);
  if (fnTransform) fnTransform(lBlockStart, lBlockEnd, lpList);
  else if (wId == 358) ShiftEvents(255, lpList);
  else HarmonizeEvents(lBlockStart, lBlockEnd, s.nIndex, lpList);
  // Longer notes or later events may now reach past the pattern's end.
  if (!s.bIsTrack && (wId == 355 || wId == 358)) RoundPatternLength(s.nIndex, lpList);
  FinishListEdit(s, lpList);
  UnlockList(s);
  BroadcastEdit(s);
  RepaintEditor(hFrame);
  return true;
}

void RunNoteCommand(HWND hwnd, WPARAM wId) {
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  // The order matters: the state is tested before it is dereferenced, and the first function that
  // takes the command ends the chain.
  if (!s || ViewCommand(hFrame, *s, wId) || TransformCommand(hFrame, *s, wId)) return;
  switch (wId) {
    case IDM_SHOWTOOLS: ToggleToolPalette(hwnd, 1); break;
    case IDM_GOTO: SendMessage(hFrameWnd, WM_COMMAND, IDM_FRAMEGOTO, 0); break;
    case IDM_TRACK: ChooseOwner(hFrame, *s); break;
    case IDM_VIEW:
    case IDM_SNAP:
    case IDM_NOTESETTINGS: SettingsCommand(hFrame, *s, wId); break;
    case IDM_STEPRECORD: OpenStepRecord(s->stNoteTemplate, s->nIndex, s->bIsTrack); break;
    case IDM_CUT:
    case IDM_COPY: CutCopyView(hFrame, *s, wId == IDM_CUT); break;
    case IDM_PASTE: SetNoteTool(hwnd, *s, TOOL_PASTE, "PASTE"); break;
    case IDM_DELETE:
    case IDM_REMOVE: DeleteInView(hFrame, *s); break;
    case IDM_ERASE: SetNoteTool(hwnd, *s, TOOL_ERASER, "ERASER"); break;
    case IDM_ADD: AddViewEvent(hwnd, *s, 1); break;
    case IDM_ARROW: SetNoteTool(hwnd, *s, TOOL_ARROW, nullptr); break;
    case IDM_PEN:
    case IDM_LENGTHPEN:
      if (wId == IDM_PEN || s->cNoteTool != TOOL_PEN) SetNoteTool(hwnd, *s, TOOL_PEN, "PENCIL");
      break;
    case IDM_INVERT:
      if (EVENTLIST* lpList = LockList(*s)) {
        SaveUndo(s->nIndex, s->bIsTrack);
        // Without a block the inversion runs from 0 to the time of the list's last entry.
        const bool bBlock = lBlockStart != lBlockEnd;
        const LONG lFrom = bBlock ? lBlockStart : 0, lTo = bBlock ? lBlockEnd : ListEvents(lpList)[lpList->lCount - 1].lTime;
        SetViewFilter(1, *s);
        SetValueRanges(1, *s);
        ChangeValues(VALUEOP::INVERT, 1, lFrom, lTo, *s, lpList);
        // The filter is shared by the program, so the one set for this view is put back once the
        // values are changed.
        stEventFilter = stDefaultFilter;
        UnlockList(*s);
        BroadcastEdit(*s);
        RepaintPane(hFrame, PANE_NOTES);
      }
      break;
    case IDM_LENGTHS:
      s->bShowLengths = !s->bShowLengths;
      RepaintPane(hFrame, PANE_NOTES);
      break;
    case IDM_LESSNOTES:
    case IDM_MORENOTES:
      // Fewer notes means taller rows, a higher zoom step; the clamp keeps it between 0 and
      // ZOOM_STEPS - 1.
      s->nZoom = static_cast<std::int16_t>(std::clamp(s->nZoom + (wId == IDM_LESSNOTES ? 1 : -1), 0, ZOOM_STEPS - 1));
      RepaintEditor(hFrame);
      break;
    case IDM_DRUM:
      // Zoom 4 is the first step at which the keyboard shows names, and without lengths the notes
      // are dots. The key view below goes back to piano keys and bars.
      s->bShowLengths = 0, s->nZoom = 4, s->bSnap = 1;
      RepaintEditor(hFrame, FALSE);
      break;
    case IDM_KEY:
      s->nZoom = 2, s->bSnap = 0, s->bShowLengths = 1;
      RepaintEditor(hFrame, FALSE);
      break;
    case IDM_ACTIVATED: {
      SetPaneCursor(hwnd, ToolCursor(s->cNoteTool));
      bPatternWindowActive = !s->bIsTrack;
      if (!s->bIsTrack) nSelPattern = s->nIndex;
      break;
    }
    case IDM_CURSORRESET:
      if (s->cNoteTool != TOOL_ARROW) SetPaneCursor(hwnd, nullptr);
      break;
    default: break;
  }
}

// Commands are dropped while a block is being dragged. The palette is synchronised afterwards,
// when the command may have changed the tool.
void NoteCommand(HWND hwnd, WPARAM wId) {
  if (stDrag.eState == DRAG_BLOCK) return;
  if (wId != IDM_SHOWTOOLS && wId != IDM_ACTIVATED) ClosePaletteUnlessLocked();
  RunNoteCommand(hwnd, wId);
  SyncPalette();
}

// The note the last press hit, opened in its dialog.
void NoteDoubleClick(HWND hwnd) {
  if (stDrag.lHit < 0) return;
  const HWND hFrame = Frame(hwnd);
  LockedState s(hFrame);
  if (!s) return;
  EVENTLIST* lpList = LockList(*s);
  if (!lpList) return;
  const std::int16_t nResult = EditEvent(hwnd, s->nIndex, s->bIsTrack, lpList, stDrag.lHit);
  // The list is unlocked before FinishEdit, which takes it afresh, and lHit follows the edited
  // event to its new index.
  UnlockList(*s);
  if (!nResult) return;
  stDrag.lHit = lEditedIndex;
  FinishEdit(*s);
  RepaintEditor(hFrame);
}

}  // namespace

LRESULT KEYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintKeyboard(hwnd); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: KeyboardMouse(hwnd, message, wParam, lParam); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT KEYEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintNotePane(hwnd); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) NoteCommand(hwnd, IDM_DELETE);
      if (wParam == VK_F8) {
        // The state is locked only within this statement and is released again before the palette
        // is synchronised.
        if (LockedState s(Frame(hwnd)); s) CycleTools(hwnd, *s);
        SyncPalette();
      }
      return 0;
    case WM_LBUTTONDOWN: NotePress(hwnd, wParam, lParam); return 0;
    case WM_MOUSEMOVE: NoteMove(hwnd, wParam, lParam); return 0;
    case WM_LBUTTONUP: NoteRelease(hwnd, wParam); return 0;
    case WM_LBUTTONDBLCLK: NoteDoubleClick(hwnd); return 0;
    case WM_RBUTTONUP: ToggleToolPalette(hwnd, 1); return 0;
    case WM_TIMER:
      // The timer runs for every kind of drag that leaves the pane, but only a block drag scrolls
      // the view.
      if (stDrag.eState == DRAG_BLOCK) SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);
      return 0;
    case UM_AUTOSCROLL:
      if (stDrag.eState == DRAG_BLOCK) ScrollBlockDrag(hwnd, stDrag.nScrollDirection, stDrag.lAnchor);
      return 0;
    case UM_COMMAND: NoteCommand(hwnd, wParam); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
