// Score mouse editing.
#include "scoremouse.h"

#include "musictables.h"
#include "scoreview.h"
#include "scorewnd.h"

#include "staffpalette.h"
#include "textdialogs.h"

#include <audition.h>
#include <editing.h>
#include <eventedit.h>
#include <notation.h>
#include <program.h>
#include <services.h>
#include <timeconv.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <algorithm>
#include <cmath>
#include <cstring>

std::int16_t nScoreTool = TOOL_ARROW;
// Notes keep a length here, not a time: InitScoreTemplates sets lTime to 480 and lOffTime to 479.
EVENT stScoreNoteTemplate;
// InsertScoreEvent copies this event, and its status chooses what a click inserts. For a note,
// lOffTime is added to the start as a duration.
EVENT stInsertTemplate;

namespace {

// Only DRAG_SELECT and DRAG_EVENT react to movement and auto-scroll. The two erase states just
// last until ButtonUp resets the drag.
enum DRAGSTATE { DRAG_NONE = 0, DRAG_SELECT = 1, DRAG_ERASE = 2, DRAG_EVENT = 3, DRAG_ERASED = 5 };

struct DRAG {
  int nState = DRAG_NONE;
  std::int16_t nTrack = -1;
  // An index into the list that TargetAt finds for nTrack at lHitTick. In pattern mode it means
  // nothing without that tick, so the two are kept together.
  LONG lIndex = -1;
  LONG lHitTick = 0;
  EVENT stEvent{};     // the dragged event as it was hit
  int nSounding = -1;  // the pitch the dragged note sounds at
  // The fixed end of a range selection. lLastTick holds the moving end, so that Selecting can skip
  // moves that stay on one tick.
  LONG lAnchor = 0;
  LONG lLastTick = -1;
  POINT ptLast{0, 0};
};
DRAG stDrag;
// Where the inverted ledger lines now stand; a negative x means that none are drawn.
POINT stCursorPoint{-1, -1};

constexpr BYTE SUSTAIN = 64;

// The editing grid in ticks, from 1920 ticks to a whole note: resolution 16 gives 120, 8 gives
// 240. A resolution outside 1..32 counts as 16, so the result is at least 60 and can be divided
// by.
LONG Quantum(std::int16_t nTrack) {
  const int r = stTracks[nTrack].cResolution;
  return 1920 / (r >= 1 && r <= 32 ? r : 16);
}

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The position from TicksToMBT is not used; the call is made for nCurKey, which is read right
// after it. Keep the two together, since other time conversions may move nCurKey.
int KeyAt(LONG lTick, std::int16_t nTrack) {
  MBT stPosition{};
  TicksToMBT(std::max<LONG>(0, lTick), &stPosition);
  const int nKey = ValidKey(nCurKey);
  return stScreenView.bUseTranspose ? TransposeKey(static_cast<std::int16_t>(nKey), nTrack) : nKey;
}

// The upper staff of a grand staff is read as treble, and so is a clef number beyond the table.
// Callers look up nClefOffsets at the row less one.
int ClefRowOf(std::int16_t nTrack) {
  const BYTE c = stTracks[nTrack].cClef;
  return c == CLEF_PIANO || c >= NUM_CLEFS ? static_cast<int>(CLEF_TREBLE) : c;
}

// The index under y on a staff whose clef row and staff offset are given.
int IndexOnStaff(int nRowTop, int nOffset, int nClefRow, int y) {
  const SCOREVIEW& v = stScreenView;
  const int nClefOffset = v.nClefOffsets[nClefRow - 1];
  // Half a step is added so that each index owns a band centred on its line or space, and floor
  // keeps the bands even below the reference. With nAscent 46 and fStep 4, take y0 as the sum
  // without the half step: y0-1 to y0+2 give the reference index, y0-2 the next one up and y0+3
  // the next one down.
  const double d = (nRowTop + nOffset + nClefOffset + 2 * v.nAscent + Trunc(0.5 * v.fStep) - y) / v.fStep;
  return ClefTable[nClefRow].cReference + static_cast<int>(std::floor(d));
}

struct STAFFPOINT {
  int nIndex;
  int nClefRow;
  int yRef;  // y of the clef row's reference index
};

// The staff and the degree under y on a row: the upper staff of a grand staff, or the lower one
// below the split note.
STAFFPOINT StaffPointAt(int nRow, int y, LONG lTick) {
  const SCOREVIEW& v = stScreenView;
  const std::int16_t nTrack = nRowTrack[nRow];
  const TRACK& t = stTracks[nTrack];
  const int nRowY = nRowTop[nRow] + v.nAscent;
  STAFFPOINT p{IndexOnStaff(nRowTop[nRow], 0, ClefRowOf(nTrack), y), ClefRowOf(nTrack),
               nRowY + v.nClefOffsets[ClefRowOf(nTrack) - 1]};
  if (t.cClef == CLEF_PIANO) {
    // The split note is turned into an index with the key at this tick, because the spelling
    // decides which degree it falls on.
    const int nSplit = DiatonicIndex(t.cSplitNote, KeyAt(lTick, nTrack));
    // Below the split the point is measured again from the bass staff. The min keeps a point
    // between the staves under the split, where the bass staff alone could read it as a higher
    // degree. PitchAtPoint applies the same rule, and both must change together or the cursor and
    // the pitch disagree.
    if (p.nIndex < nSplit)
      p = {std::min(nSplit - 1, IndexOnStaff(nRowTop[nRow], v.nGrandGap, CLEF_BASS, y)), CLEF_BASS,
           nRowY + v.nGrandGap + v.nClefOffsets[CLEF_BASS - 1]};
  }
  return p;
}

// The ledger lines of the degree under a point, inverted.
void InvertLedgers(HWND hwnd, POINT pt) {
  // Drawing with R2_NOT makes a second call at the same point restore the pixels, as long as the
  // rows and the view have not changed in between.
  const int nRow = RowAtY(pt.y);
  const LONG lTick = XToTick(pt.x);
  if (nRow < 0 || lTick < 0) return;
  const SCOREVIEW& v = stScreenView;
  const STAFFPOINT p = StaffPointAt(nRow, pt.y, lTick);
  const CLEFROW& c = ClefTable[p.nClefRow];
  const int nCount = c.cLedgers[std::clamp(p.nIndex, 0, NUM_INDEXES - 1)];
  if (!nCount) return;
  HDC hdc = GetDC(hwnd);
  const int nOldRop = SetROP2(hdc, R2_NOT);
  const HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  for (int i = 0; i < std::abs(nCount); ++i) {
    // The sign of nCount picks the side: a positive count goes down from cLedgerBelow, a negative
    // one up from cLedgerAbove. Lines are two indexes apart, with a space between: a count of 2
    // draws cLedgerBelow and cLedgerBelow - 2.
    const int nLine = nCount > 0 ? c.cLedgerBelow - 2 * i : c.cLedgerAbove + 2 * i;
    const int y = p.yRef - Trunc(v.fStep * (nLine - c.cReference)) + v.nAscent;
    MoveTo(hdc, pt.x, y);
    LineTo(hdc, pt.x + v.nHeadBlack, y);
  }
  // The stock pen has to leave the device context before it is released.
  SelectObject(hdc, hOldPen);
  SetROP2(hdc, nOldRop);
  ReleaseDC(hwnd, hdc);
}

// Where an event at a tick of a track lives: the track's own list, or in pattern mode the
// pattern of the entry whose span holds the tick, the tick made relative to the entry.
struct TARGET {
  // A track number when bIsTrack is set, otherwise a pattern number.
  std::int16_t nOwner;
  std::int16_t bIsTrack;
  LONG lOffset;  // the entry's start; 0 for a track
};

// A track outside pattern mode is its own target at any tick. In pattern mode the lookup fails
// when there is no chain or when the tick lies past its end, and lpTarget is then left as it was.
bool TargetAt(std::int16_t nTrack, LONG lTick, TARGET* lpTarget) {
  const TRACK& t = stTracks[nTrack];
  if (t.nMode != MODE_PATTERN) {
    *lpTarget = {nTrack, 1, 0};
    return true;
  }
  const auto* lpChain = t.hPatList ? static_cast<const std::int16_t*>(GlobalLock(t.hPatList)) : nullptr;
  bool bFound = false;
  LONG lStart = 0;
  for (int n = 0; lpChain && n < t.nPatCount && !bFound; ++n) {
    const int nPattern = lpChain[n];
    // A pattern number out of range ends the chain, so ticks beyond it have no target.
    if (nPattern < 0 || nPattern >= NUM_PATTERNS) break;
    const LONG lLength = PatternEntryLength(stPatterns[nPattern]);
    // Entries follow each other without gaps and own their start but not their end. With patterns
    // of 1920 and 3840 ticks, tick 2500 falls in the second: lOffset is 1920 and the tick inside
    // the pattern is 580.
    if (lTick >= lStart && lTick < lStart + lLength) {
      *lpTarget = {static_cast<std::int16_t>(nPattern), 0, lStart};
      bFound = true;
    }
    lStart += lLength;
  }
  if (lpChain) GlobalUnlock(t.hPatList);
  return bFound;
}

HGLOBAL ListHandle(const TARGET& t) { return t.bIsTrack ? stTracks[t.nOwner].hEvents : stPatterns[t.nOwner].hEvents; }

// Returns null where the track or pattern has no list. After any other result the caller owes one
// UnlockList.
EVENTLIST* LockList(const TARGET& t) {
  if (!ListHandle(t)) return nullptr;
  return t.bIsTrack ? GetTrackEvents(t.nOwner) : GetPatternEvents(t.nOwner);
}

void UnlockList(const TARGET& t) {
  if (ListHandle(t)) GlobalUnlock(ListHandle(t));
}

// The channel goes into the low four bits of a status byte, so a setting above 15 becomes channel
// 0.
BYTE ChannelOf(const TARGET& t) {
  const BYTE c = t.bIsTrack ? stTracks[t.nOwner].cChan : stPatterns[t.nOwner].cChan;
  return c <= 15 ? c : 0;
}

void TellViews(const TARGET& t) {
  bSongChanged = TRUE;
  SendToChildren(0, UM_TRACKSETTINGS, static_cast<WPARAM>(t.bIsTrack), t.nOwner);
}

// The event's times must already be relative to the target. The list comes back locked from the
// insertion and is unlocked here, before the views are told; on failure nobody is told.
BOOL InsertIntoTarget(const EVENT& e, const TARGET& t) {
  EVENTLIST* lpList = t.bIsTrack ? InsertTrackEvent(e, t.nOwner, nullptr) : InsertPatternEvent(e, t.nOwner, nullptr);
  if (!lpList) return FALSE;
  UnlockList(t);
  TellViews(t);
  return TRUE;
}

// Gives SCORE_ROWS for a track that is not among the rows, so callers compare with it before they
// use the result as an index.
int RowOfTrack(std::int16_t nTrack) {
  return static_cast<int>(std::find(nRowTrack, nRowTrack + SCORE_ROWS, nTrack) - nRowTrack);
}

// A symbol without a glyph, a lyric and a mark take what they lack in their dialog; FALSE after
// Cancel.
BOOL CompleteInDialog(EVENT& e) {
  const bool bSymbol = e.cStatus == EV_SYMBOL;
  if (bSymbol && e.cData2 != 0) return TRUE;
  // stEditEvent carries the event into the dialog and back. The caller's event is overwritten only
  // after result 1, so Cancel leaves it alone.
  stEditEvent = e;
  const int nResult = DialogBox(hInst, bSymbol ? "SYMBOLDIAL" : "LYRICSDIAL", hScoreWnd ? hScoreWnd : hFrameWnd,
                                bSymbol ? SYMBOLEDITPROC : LYRICEDITPROC);
  if (nResult != 1) return FALSE;
  e = stEditEvent;
  return TRUE;
}

}  // namespace

// The default is a note of 480 ticks, a quarter, that ends one tick early. Its channel and pitch
// are replaced at insertion, while velocity and length carry over.
void InitScoreTemplates() {
  stScoreNoteTemplate = EVENT{};
  stScoreNoteTemplate.cStatus = 0x90;
  stScoreNoteTemplate.lTime = 480;
  stScoreNoteTemplate.cData1 = 64;
  stScoreNoteTemplate.cData2 = 100;
  stScoreNoteTemplate.cOffVel = OFFVEL_NONE;
  stScoreNoteTemplate.lOffTime = 479;
  stInsertTemplate = stScoreNoteTemplate;
}

// Takes the last row whose top is at or above y, so the tops must ascend, and a negative top ends
// the list. With tops 20, 120, -1, y 130 gives row 1, y 10 gives -1, and a y far below still gives
// row 1.
int RowAtY(int y) {
  int nRow = -1;
  for (int i = 0; i < SCORE_ROWS && nRowTop[i] >= 0; ++i)
    if (nRowTop[i] <= y) nRow = i;
  return nRow;
}

// The degree under y is spelled by the key at the tick, then brought back from shown to stored
// pitch: with a transpose of 2, a point that reads 62 gives 60. A result outside 0..127 becomes
// -1.
int PitchAtPoint(int nRow, int y, LONG lTick) {
  if (nRow < 0 || nRow >= SCORE_ROWS || nRowTrack[nRow] < 0) return -1;
  const std::int16_t nTrack = nRowTrack[nRow];
  const TRACK& t = stTracks[nTrack];
  const int nKey = KeyAt(lTick, nTrack);
  int nIndex = IndexOnStaff(nRowTop[nRow], 0, ClefRowOf(nTrack), y);
  if (t.cClef == CLEF_PIANO) {
    const int nSplit = DiatonicIndex(t.cSplitNote, nKey);
    if (nIndex < nSplit) nIndex = std::min(nSplit - 1, IndexOnStaff(nRowTop[nRow], stScreenView.nGrandGap, CLEF_BASS, y));
  }
  int nPitch = IndexToNote(std::clamp(nIndex, 0, NUM_INDEXES - 1), nKey);
  if (stScreenView.bUseTranspose) nPitch -= t.nTranspose;
  return nPitch < 0 || nPitch > 127 ? -1 : nPitch;
}

// Returns the first match in list order. The index belongs to the list of this track and tick and
// holds only until that list changes.
LONG HitTestScoreEvent(std::int16_t nTrack, LONG lTick, int y, EVENT* lpCopy) {
  const int nRow = RowOfTrack(nTrack);
  TARGET target{};
  if (nRow >= SCORE_ROWS || !TargetAt(nTrack, lTick, &target)) return -1;
  const SCOREVIEW& v = stScreenView;
  const int nPitch = PitchAtPoint(nRow, y, lTick);
  const KEYROW& key = KeyTable[KeyAt(lTick, nTrack)];
  // A note one semitone from the degree toward the key's accidentals also counts as hit: above it
  // in a sharp key, below it in a flat one.
  const int nNeighbour = nPitch + (key.cCount == 0 ? 0 : key.bSharps ? 1 : -1);
  const LONG q = Quantum(nTrack), lAt = lTick - target.lOffset;
  // The window reaches further ahead than back, in ticks relative to the target. With a grid of
  // 120 and lAt 480 it runs from 361 to 718.
  const LONG lFrom = std::max<LONG>(0, lAt - (q - 1)), lTo = lAt + 2 * (q - 1);
  const int yClef = nRowTop[nRow] + v.nClefOffsets[ClefRowOf(nTrack) - 1];
  // Sustain events are hit only from six steps below this line down, and on a grand staff the
  // limit moves down with the lower staff.
  const int yPedal = yClef + v.nAscent + Trunc(6 * v.fStep) + (stTracks[nTrack].cClef == CLEF_PIANO ? v.nGrandGap : 0);
  EVENTLIST* lpList = LockList(target);
  if (!lpList) return -1;
  LONG lFound = -1;
  const EVENT* e = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount && lFound < 0; ++i) {
    if (e[i].lTime < lFrom || e[i].lTime > lTo) continue;
    const BYTE s = e[i].cStatus;
    bool bMatch = false;
    if ((s & 0xF0) == 0x90) bMatch = e[i].cData1 == nPitch || e[i].cData1 == nNeighbour;
    else if ((s & 0xF0) == 0xB0) bMatch = e[i].cData1 == SUSTAIN && y >= yPedal;
    else if (s == EV_SYMBOL) bMatch = true;
    else if (s == EV_LYRIC) bMatch = y > yClef + v.nAscent / 2;
    else if (s == EV_MARK) bMatch = y <= yClef + v.nAscent / 2;
    if (bMatch) {
      lFound = i;
      if (lpCopy) *lpCopy = e[i];
    }
  }
  UnlockList(target);
  return lFound;
}

// Returns TRUE only when an event went into the list; a cancelled dialog, a missing pitch or a
// tick outside the pattern chain gives FALSE. The caller repaints.
BOOL InsertScoreEvent(std::int16_t nTrack, LONG lTick, int y) {
  TARGET target{};
  if (!TargetAt(nTrack, lTick, &target)) return FALSE;
  const int nRow = RowOfTrack(nTrack);
  const int nPitch = nRow < SCORE_ROWS ? PitchAtPoint(nRow, y, lTick) : -1;
  EVENT e = stInsertTemplate;
  const LONG q = Quantum(nTrack);
  // Rounds down to the grid inside the target, not from the start of the song. For tick 2500 in an
  // entry that starts at 1920, 580 on a grid of 120 becomes 480.
  e.lTime = q * ((lTick - target.lOffset) / q);
  if ((e.cStatus & 0xF0) == 0x90) {
    if (nPitch < 0) return FALSE;
    e.cStatus = static_cast<BYTE>(0x90 | ChannelOf(target));
    // The template's lOffTime is a length here: a start of 480 and 479 give an end of 959.
    e.lOffTime = e.lTime + stInsertTemplate.lOffTime;
    e.cData1 = static_cast<BYTE>(nPitch);
  } else if (e.cStatus == EV_SYMBOL) {
    if (!CompleteInDialog(e)) return FALSE;
    // These two glyph codes are stored as controller 64 with value 127 or 0, not as symbols. They
    // need no pitch, so they are accepted at a height where another symbol is refused.
    if (e.cData2 == 161 || e.cData2 == 42) {
      e = MakeEvent(static_cast<BYTE>(0xB0 | ChannelOf(target)), e.lTime, SUSTAIN, e.cData2 == 161 ? 127 : 0);
    } else {
      if (nPitch < 0) return FALSE;
      e.cData1 = static_cast<BYTE>(nPitch);
      e.lOffTime = e.lTime;
    }
  } else if (e.cStatus == EV_LYRIC || e.cStatus == EV_MARK) {
    // Lyrics and marks have no length. Both times are set first, so that the dialog receives the
    // event with its final position.
    e.lOffTime = e.lTime;
    if (!CompleteInDialog(e)) return FALSE;
  } else {
    return FALSE;
  }
  return InsertIntoTarget(e, target);
}

// The hit test and the target use the same tick, so the index is applied to the list it was found
// in.
BOOL EraseScoreEvent(std::int16_t nTrack, LONG lTick, int y) {
  TARGET target{};
  const LONG lIndex = HitTestScoreEvent(nTrack, lTick, y, nullptr);
  if (lIndex < 0 || !TargetAt(nTrack, lTick, &target)) return FALSE;
  EVENTLIST* lpList = LockList(target);
  if (!lpList) return FALSE;
  DeleteEvent(lIndex, lpList, target.nOwner, target.bIsTrack);
  UnlockList(target);
  TellViews(target);
  return TRUE;
}

// The list stays locked while the editor runs, because the editor works on it through lpList. The
// views are told only after a result other than 0.
BOOL EditScoreEvent(HWND hwnd, std::int16_t nTrack, LONG lIndex, LONG lTick) {
  TARGET target{};
  if (!TargetAt(nTrack, lTick, &target)) return FALSE;
  EVENTLIST* lpList = LockList(target);
  if (!lpList) return FALSE;
  const std::int16_t nResult = EditEvent(hwnd, target.nOwner, target.bIsTrack, lpList, lIndex);
  UnlockList(target);
  if (nResult) TellViews(target);
  return nResult != 0;
}

BOOL DropScoreEvent(std::int16_t nSource, LONG lIndex, LONG lHitTick, LONG lDropTick, int yDrop, BOOL bCopy) {
  const int nRow = RowAtY(yDrop);
  TARGET source{}, target{};
  if (nRow < 0 || lDropTick < 0 || !TargetAt(nSource, lHitTick, &source)) return FALSE;
  const std::int16_t nTargetTrack = nRowTrack[nRow];
  if (!TargetAt(nTargetTrack, lDropTick, &target)) return FALSE;  // no pattern entry takes it: it stays
  const int nPitch = PitchAtPoint(nRow, yDrop, lDropTick);
  EVENTLIST* lpList = LockList(source);
  // The index was found when the button went down, so it is checked against the list as it is now.
  if (!lpList || lIndex < 0 || lIndex >= lpList->lCount) {
    if (lpList) UnlockList(source);
    return FALSE;
  }
  EVENT e = ListEvents(lpList)[lIndex];
  // A copy needs event data of its own, otherwise two events would refer to the same data. If that
  // cannot be made, nothing is inserted.
  if (bCopy && HasEventData(e.cStatus) && !CopyEventData(e)) {
    UnlockList(source);
    return FALSE;
  }
  if (!bCopy) {
    SetEventData(ListEvents(lpList)[lIndex], 0);  // the data goes with the moved event
    DeleteEvent(lIndex, lpList, source.nOwner, source.bIsTrack);
  }
  // Source and target can be the same list, so this lock is given back before InsertIntoTarget
  // works on it.
  UnlockList(source);
  const LONG q = Quantum(nTargetTrack);
  // The grid is that of the track dropped on, whose resolution may differ from the source's.
  const LONG lStart = q * ((lDropTick - target.lOffset) / q);
  if ((e.cStatus & 0xF0) == 0x90) {
    // Shifts the end by as much as the start will move, which keeps the length: a note 480..959
    // dropped at 1920 ends at 2399. This needs the old lTime, so it comes before lTime is
    // overwritten.
    e.lOffTime += lStart - e.lTime;
    if (nPitch >= 0) e.cData1 = static_cast<BYTE>(nPitch);
  } else if (e.cStatus == EV_SYMBOL && nPitch >= 0) {
    e.cData1 = static_cast<BYTE>(nPitch);
  }
  if (e.lOffTime == e.lTime || (e.cStatus & 0xF0) != 0x90) e.lOffTime = lStart;
  e.lTime = lStart;
  if (!InsertIntoTarget(e, target)) return FALSE;
  // InsertIntoTarget reports only the target, so after a move to another list the source is
  // reported here.
  if (!bCopy && (source.nOwner != target.nOwner || source.bIsTrack != target.bIsTrack)) TellViews(source);
  return TRUE;
}

// Moves cData1 by one, whatever the event is; ButtonDown makes sure that it is a note. The clamp
// leaves 127 and 0 where they are.
void SharpenFlatten(std::int16_t nTrack, LONG lIndex, LONG lTick, BOOL bSharpen) {
  TARGET target{};
  if (!TargetAt(nTrack, lTick, &target)) return;
  EVENTLIST* lpList = LockList(target);
  if (!lpList) return;
  if (lIndex >= 0 && lIndex < lpList->lCount) {
    EVENT& e = ListEvents(lpList)[lIndex];
    e.cData1 = static_cast<BYTE>(std::clamp(e.cData1 + (bSharpen ? 1 : -1), 0, 127));
  }
  UnlockList(target);
  TellViews(target);
}

// The old cursor goes first, since inverted lines drawn over each other would cancel. The point is
// stored after drawing, so that ErasePitchCursor inverts exactly the same lines.
int TrackPitchCursor(HWND hwnd, POINT pt) {
  ErasePitchCursor(hwnd);
  const int nRow = RowAtY(pt.y);
  const LONG lTick = XToTick(pt.x);
  if (nRow < 0 || lTick < 0) return -1;
  InvertLedgers(hwnd, pt);
  stCursorPoint = pt;
  return PitchAtPoint(nRow, pt.y, lTick);
}

void ErasePitchCursor(HWND hwnd) {
  if (stCursorPoint.x >= 0) InvertLedgers(hwnd, stCursorPoint);
  ForgetPitchCursor();
}

// Draws nothing. Once the window has been repainted the lines are gone, and inverting again would
// bring them back.
void ForgetPitchCursor() { stCursorPoint = {-1, -1}; }

namespace {

constexpr UINT AUTOSCROLL_TIMER = 10, AUTOSCROLL_MS = 120;

// The cursor of a name among the program's pictures; the arrow where there is none.
HCURSOR CursorOf(LPCSTR szName) {
  const HCURSOR hCursor = szName ? LoadCursor(hInst, szName) : 0;
  return hCursor ? hCursor : LoadCursor(0, IDC_ARROW);
}

LPCSTR DragCursorName(BYTE cStatus) {
  if ((cStatus & 0xF0) == 0x90) return "NOTE";
  return cStatus == EV_LYRIC || cStatus == EV_MARK ? "TEXT" : "SYMBOL";
}

// The dragged note sounds at a pitch (-1: silent); the one sounding before ends first.
void SoundDraggedNote(int nPitch) {
  // Moves within one pitch end here, so the note is not struck again for each mouse message.
  if (stDrag.nSounding == nPitch) return;
  TARGET target{};
  if (!TargetAt(stDrag.nTrack, stDrag.lHitTick, &target)) return;
  EVENT e = stDrag.stEvent;
  if (stDrag.nSounding >= 0) {
    e.cData1 = static_cast<BYTE>(stDrag.nSounding);
    // A note-on with velocity 0 ends a note in MIDI. Dragging from 60 to 62 sends 60 with velocity
    // 0, then 62 with the note's own velocity.
    e.cData2 = 0;
    AuditionNote(e, target.nOwner, target.bIsTrack);
  }
  stDrag.nSounding = nPitch;
  if (nPitch < 0) return;
  e = stDrag.stEvent;
  e.cData1 = static_cast<BYTE>(nPitch);
  AuditionNote(e, target.nOwner, target.bIsTrack);
}

// Deletes over the marked block of the selected tracks, as the Delete Events command does.
void EraseBlock(HWND hwnd) {
  // When nothing was deleted the marked block stays as it is; otherwise it is collapsed, since its
  // contents are gone.
  if (!DeleteEvents(255, 128, nullptr, -1, 1)) return;
  lBlockStart = lBlockEnd = 0;
  TrimTrackEvents(-1);
  RepaintChildren(0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void PasteAt(HWND hwnd, std::int16_t nTrack, LONG lTick) {
  // A track in pattern mode takes no paste: the beep is the only answer and the selection is left
  // alone.
  if (stTracks[nTrack].nMode == MODE_PATTERN) {
    MessageBeep(0);
    return;
  }
  const TARGET target{nTrack, 1, 0};
  if (EVENTLIST* lpList = LockList(target)) {
    PasteEvents(lTick, nTrack, 1, lpList);
    UnlockList(target);
  } else {  // a track without a list yet: pasted as the only selected track
    ClearTrackSelection();
    stSelected[nTrack] = 1;
    PasteEvents(lTick, -1, 1, nullptr);
  }
  BroadcastTrackSettings(1, nTrack);
  if (hTrackSheet) InvalidateRect(hTrackSheet, nullptr, TRUE);
  if (hSongEditor) InvalidateRect(hSongEditor, nullptr, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void StartEventDrag(HWND hwnd, std::int16_t nTrack, LONG lHit, LONG lTick, const EVENT& stHit) {
  stDrag.nTrack = nTrack;
  stDrag.lIndex = lHit;
  stDrag.lHitTick = lTick;
  stDrag.stEvent = stHit;
  // The drag is filled in before the note sounds, because SoundDraggedNote finds its target and
  // its event through stDrag.
  stDrag.nState = DRAG_EVENT;
  SetCapture(hwnd);
  RECT rc;
  GetWindowRect(hwnd, &rc);
  // Clips to the whole window, borders included, so the mouse can still leave the client area and
  // start the auto-scroll.
  ClipCursor(&rc);
  SetCursor(CursorOf(DragCursorName(stHit.cStatus)));
  if ((stHit.cStatus & 0xF0) == 0x90) SoundDraggedNote(stHit.cData1);
}

// Paste and eraser act before any hit test. The other tools depend on it: on an empty spot the
// note, symbol and text tools insert and the arrow starts a range; on an event the arrow drags,
// and sharp and flat change notes only.
void ButtonDown(HWND hwnd, int x, int y) {
  ErasePitchCursor(hwnd);
  const int nRow = RowAtY(y);
  const LONG lTick = XToTick(x);
  if (nRow < 0 || lTick < 0) return;
  const std::int16_t nTrack = nRowTrack[nRow];
  if (nScoreTool == TOOL_PASTE) {
    PasteAt(hwnd, nTrack, lTick);
    return;
  }
  if (nScoreTool == TOOL_ERASER) {
    // Undo is saved before either kind of erasing changes the track.
    SaveUndo(nTrack, 1);
    // The block includes its start but not its end: with 0..1920 marked, a click at 1920 erases a
    // single event.
    if (lBlockStart != lBlockEnd && lTick >= lBlockStart && lTick < lBlockEnd) {
      EraseBlock(hwnd);
      return;
    }
    SetCapture(hwnd);
    stDrag.nState = DRAG_ERASE;
    if (EraseScoreEvent(nTrack, lTick, y)) {
      stDrag.nState = DRAG_ERASED;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
    return;
  }
  EVENT stHit{};
  const LONG lHit = HitTestScoreEvent(nTrack, lTick, y, &stHit);
  if (lHit < 0) {
    if (nScoreTool == TOOL_NOTE || nScoreTool == TOOL_SYMBOL || nScoreTool == TOOL_TEXT) {
      if (InsertScoreEvent(nTrack, lTick, y)) InvalidateRect(hwnd, nullptr, TRUE);
    } else if (nScoreTool == TOOL_ARROW) {
      ClearTrackSelection();
      stSelected[nTrack] = 1;
      // The block begins empty at the anchor. Setting lLastTick too makes Selecting ignore moves
      // until the tick changes.
      lBlockStart = lBlockEnd = stDrag.lAnchor = stDrag.lLastTick = lTick;
      SetCapture(hwnd);
      stDrag.nState = DRAG_SELECT;
    }
    return;
  }
  if ((nScoreTool == TOOL_SHARP || nScoreTool == TOOL_FLAT) && (stHit.cStatus & 0xF0) == 0x90) {
    SharpenFlatten(nTrack, lHit, lTick, nScoreTool == TOOL_SHARP);
    InvalidateRect(hwnd, nullptr, TRUE);
  } else if (nScoreTool == TOOL_ARROW) {
    StartEventDrag(hwnd, nTrack, lHit, lTick, stHit);
  }
}

void Selecting(HWND hwnd, int x) {
  const LONG lTick = XToTick(x);
  if (lTick < 0 || lTick == stDrag.lLastTick) return;
  stDrag.lLastTick = lTick;
  // The block stays in order when the mouse goes left of the anchor: from 960 to 480 it becomes
  // 480..960.
  lBlockStart = std::min(stDrag.lAnchor, lTick);
  lBlockEnd = std::max(stDrag.lAnchor, lTick);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool OutsideClient(HWND hwnd, POINT pt) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom;
}

void MouseMove(HWND hwnd, int x, int y) {
  // Kept for AutoScroll, whose timer message carries no mouse position.
  stDrag.ptLast = POINT{x, y};
  if (stDrag.nState == DRAG_SELECT || stDrag.nState == DRAG_EVENT) {
    // Setting a timer again with the same id restarts it, so the view scrolls once the mouse has
    // rested outside for the interval.
    if (OutsideClient(hwnd, stDrag.ptLast)) SetTimer(hwnd, AUTOSCROLL_TIMER, AUTOSCROLL_MS, nullptr);
    else KillTimer(hwnd, AUTOSCROLL_TIMER);
  }
  if (stDrag.nState == DRAG_SELECT) Selecting(hwnd, x);
  const bool bDraggingNote = stDrag.nState == DRAG_EVENT && (stDrag.stEvent.cStatus & 0xF0) == 0x90;
  if (nScoreTool != TOOL_NOTE && !bDraggingNote) return;
  const int nPitch = TrackPitchCursor(hwnd, POINT{x, y});
  // Where there is no pitch under the mouse, the last one keeps sounding.
  if (bDraggingNote && nPitch >= 0) SoundDraggedNote(nPitch);
}

void ButtonUp(HWND hwnd, int x, int y, WPARAM wKeys) {
  ReleaseCapture();
  KillTimer(hwnd, AUTOSCROLL_TIMER);
  if (stDrag.nState == DRAG_EVENT) {
    ErasePitchCursor(hwnd);
    // The note is ended while stDrag still names its source and before the drop can change that
    // list. The reset of stDrag therefore comes last.
    SoundDraggedNote(-1);
    ClipCursor(nullptr);
    // Restores the tool's picture, which SetToolCursor keeps in the window class.
    SetCursor(static_cast<HCURSOR>(GetClassWord(hwnd, GCW_HCURSOR)));
    const LONG lTick = XToTick(x);
    if (lTick >= 0 &&
        DropScoreEvent(stDrag.nTrack, stDrag.lIndex, stDrag.lHitTick, lTick, y, (wKeys & MK_CONTROL) != 0))
      InvalidateRect(hwnd, nullptr, TRUE);
  }
  stDrag = DRAG{};
}

// Windows sends the first press as an ordinary button down, so the tool has already acted once
// when this runs. An event just inserted by that press can be the one edited.
void DoubleClick(HWND hwnd, int x, int y) {
  if (nScoreTool == TOOL_ERASER) return;
  const int nRow = RowAtY(y);
  const LONG lTick = XToTick(x);
  if (nRow < 0 || lTick < 0) return;
  const std::int16_t nTrack = nRowTrack[nRow];
  const LONG lHit = HitTestScoreEvent(nTrack, lTick, y, nullptr);
  if (lHit >= 0 && EditScoreEvent(hwnd, nTrack, lHit, lTick)) InvalidateRect(hwnd, nullptr, TRUE);
}

// One tick of the drag's timer: the view moves a measure or a track toward the mouse.
void AutoScroll(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const POINT pt = stDrag.ptLast;
  if (stDrag.nState != DRAG_SELECT && stDrag.nState != DRAG_EVENT) {
    KillTimer(hwnd, AUTOSCROLL_TIMER);
    return;
  }
  // The inverted lines are taken away before the pixels scroll; at the old point they would no
  // longer match what is on the screen.
  ErasePitchCursor(hwnd);
  if (pt.x < rc.left) SendMessage(hwnd, WM_HSCROLL, SB_LINEUP, 0);
  else if (pt.x >= rc.right) SendMessage(hwnd, WM_HSCROLL, SB_LINEDOWN, 0);
  if (pt.y < rc.top) SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0);
  else if (pt.y >= rc.bottom) SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
  UpdateWindow(hwnd);
  // A selection runs on to the visible edge: in a client 600 wide, a mouse at 640 counts as 599. A
  // dragged event needs nothing here, since it is placed at the drop.
  if (stDrag.nState == DRAG_SELECT) Selecting(hwnd, std::clamp<int>(pt.x, rc.left, rc.right - 1));
}

}  // namespace

void SetToolCursor(HWND hwnd, LPCSTR szName) { SetClassWord(hwnd, GCW_HCURSOR, CursorOf(szName)); }

BOOL IsSelectingRange() { return stDrag.nState == DRAG_SELECT; }

LRESULT ScoreMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are signed: with the mouse captured, a point left of or above the client is
  // negative, and 0xFFFB must read as -5, not 65531.
  const int x = static_cast<std::int16_t>(LOWORD(lParam)), y = static_cast<std::int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONDOWN: ButtonDown(hwnd, x, y); break;
    case WM_MOUSEMOVE: MouseMove(hwnd, x, y); break;
    case WM_LBUTTONUP: ButtonUp(hwnd, x, y, wParam); break;
    case WM_LBUTTONDBLCLK: DoubleClick(hwnd, x, y); break;
    case WM_TIMER:
      // The timer goes through UM_AUTOSCROLL, so a scroll step can also be asked for without the
      // timer.
      if (wParam == AUTOSCROLL_TIMER) SendMessage(hwnd, UM_AUTOSCROLL, 0, 0);
      break;
    case UM_AUTOSCROLL: AutoScroll(hwnd); break;
    default: break;
  }
  return 0;
}
