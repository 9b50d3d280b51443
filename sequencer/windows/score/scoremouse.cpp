// Score mouse editing.
#include "scoremouse.h"

#include "musictables.h"
#include "scoreview.h"
#include "scorewnd.h"

#include <editing.h>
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
EVENT stScoreNoteTemplate;
EVENT stInsertTemplate;

namespace {

enum DRAGSTATE { DRAG_NONE = 0, DRAG_SELECT = 1, DRAG_ERASE = 2, DRAG_EVENT = 3, DRAG_ERASED = 5 };

struct DRAG {
  int nState = DRAG_NONE;
  std::int16_t nTrack = -1;
  LONG lIndex = -1;
  LONG lAnchor = 0;
  LONG lLastTick = -1;
};
DRAG stDrag;
POINT stCursorPoint{-1, -1};

constexpr BYTE SUSTAIN = 64;

LONG Quantum(std::int16_t nTrack) {
  const int r = stTracks[nTrack].cResolution;
  return 1920 / (r >= 1 && r <= 32 ? r : 16);
}

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

int KeyAt(LONG lTick, std::int16_t nTrack) {
  MBT stPosition{};
  TicksToMBT(std::max<LONG>(0, lTick), &stPosition);
  const int nKey = ValidKey(nCurKey);
  return stScreenView.bUseTranspose ? TransposeKey(static_cast<std::int16_t>(nKey), nTrack) : nKey;
}

int ClefRowOf(std::int16_t nTrack) {
  const BYTE c = stTracks[nTrack].cClef;
  return c == CLEF_PIANO || c >= NUM_CLEFS ? static_cast<int>(CLEF_TREBLE) : c;
}

// The index under y on a staff whose clef row and staff offset are given.
int IndexOnStaff(int nRowTop, int nOffset, int nClefRow, int y) {
  const SCOREVIEW& v = stScreenView;
  const int nClefOffset = v.nClefOffsets[nClefRow - 1];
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
    const int nSplit = DiatonicIndex(t.cSplitNote, KeyAt(lTick, nTrack));
    if (p.nIndex < nSplit)
      p = {std::min(nSplit - 1, IndexOnStaff(nRowTop[nRow], v.nGrandGap, CLEF_BASS, y)), CLEF_BASS,
           nRowY + v.nGrandGap + v.nClefOffsets[CLEF_BASS - 1]};
  }
  return p;
}

// The ledger lines of the degree under a point, inverted.
void InvertLedgers(HWND hwnd, POINT pt) {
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
    const int nLine = nCount > 0 ? c.cLedgerBelow - 2 * i : c.cLedgerAbove + 2 * i;
    const int y = p.yRef - Trunc(v.fStep * (nLine - c.cReference)) + v.nAscent;
    MoveTo(hdc, pt.x, y);
    LineTo(hdc, pt.x + v.nHeadBlack, y);
  }
  SelectObject(hdc, hOldPen);
  SetROP2(hdc, nOldRop);
  ReleaseDC(hwnd, hdc);
}

void TellViews(std::int16_t nTrack) {
  bSongChanged = TRUE;
  SendToChildren(0, UM_TRACKSETTINGS, 1, nTrack);
}

EVENTLIST* ListOf(std::int16_t nTrack) { return stTracks[nTrack].hEvents ? GetTrackEvents(nTrack) : nullptr; }

void Unlock(std::int16_t nTrack) {
  if (stTracks[nTrack].hEvents) GlobalUnlock(stTracks[nTrack].hEvents);
}

}  // namespace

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

int RowAtY(int y) {
  int nRow = -1;
  for (int i = 0; i < SCORE_ROWS && nRowTop[i] >= 0; ++i)
    if (nRowTop[i] <= y) nRow = i;
  return nRow;
}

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

LONG HitTestScoreEvent(std::int16_t nTrack, LONG lTick, int y, EVENT* lpCopy) {
  const int nRow = static_cast<int>(std::find(nRowTrack, nRowTrack + SCORE_ROWS, nTrack) - nRowTrack);
  if (nRow >= SCORE_ROWS) return -1;
  const SCOREVIEW& v = stScreenView;
  const int nPitch = PitchAtPoint(nRow, y, lTick);
  const KEYROW& key = KeyTable[KeyAt(lTick, nTrack)];
  const int nNeighbour = nPitch + (key.cCount == 0 ? 0 : key.bSharps ? 1 : -1);
  const LONG q = Quantum(nTrack);
  const LONG lFrom = std::max<LONG>(0, lTick - (q - 1)), lTo = lTick + 2 * (q - 1);
  const int yClef = nRowTop[nRow] + v.nClefOffsets[ClefRowOf(nTrack) - 1];
  const int yPedal = yClef + v.nAscent + Trunc(6 * v.fStep) + (stTracks[nTrack].cClef == CLEF_PIANO ? v.nGrandGap : 0);
  EVENTLIST* lpList = ListOf(nTrack);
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
  Unlock(nTrack);
  return lFound;
}

BOOL InsertScoreEvent(std::int16_t nTrack, LONG lTick, int y) {
  if (stTracks[nTrack].nMode == MODE_PATTERN) return FALSE;
  const int nRow = static_cast<int>(std::find(nRowTrack, nRowTrack + SCORE_ROWS, nTrack) - nRowTrack);
  const int nPitch = nRow < SCORE_ROWS ? PitchAtPoint(nRow, y, lTick) : -1;
  EVENT e = stInsertTemplate;
  const LONG q = Quantum(nTrack);
  e.lTime = q * (lTick / q);
  if ((e.cStatus & 0xF0) == 0x90) {
    if (nPitch < 0) return FALSE;
    const BYTE cChan = stTracks[nTrack].cChan;
    e.cStatus = static_cast<BYTE>(0x90 | (cChan <= 15 ? cChan : 0));
    e.lOffTime = e.lTime + stInsertTemplate.lOffTime;
    e.cData1 = static_cast<BYTE>(nPitch);
  } else if (e.cStatus == EV_SYMBOL) {
    if (e.cData2 == 0) return FALSE;  // the symbol is chosen in its dialog
    if (e.cData2 == 161 || e.cData2 == 42) {
      e = MakeEvent(0xB0, e.lTime, SUSTAIN, e.cData2 == 161 ? 127 : 0);
    } else {
      if (nPitch < 0) return FALSE;
      e.cData1 = static_cast<BYTE>(nPitch);
      e.lOffTime = e.lTime;
    }
  } else {
    return FALSE;  // lyrics and marks take their text in the text dialog
  }
  if (!InsertTrackEvent(e, nTrack, nullptr)) return FALSE;
  Unlock(nTrack);
  TellViews(nTrack);
  return TRUE;
}

BOOL EraseScoreEvent(std::int16_t nTrack, LONG lTick, int y) {
  const LONG lIndex = HitTestScoreEvent(nTrack, lTick, y, nullptr);
  if (lIndex < 0) return FALSE;
  EVENTLIST* lpList = ListOf(nTrack);
  if (!lpList) return FALSE;
  DeleteEvent(lIndex, lpList, nTrack, 1);
  Unlock(nTrack);
  TellViews(nTrack);
  return TRUE;
}

BOOL DropScoreEvent(std::int16_t nSource, LONG lIndex, LONG lDropTick, int yDrop, BOOL bCopy) {
  const int nRow = RowAtY(yDrop);
  if (nRow < 0 || lDropTick < 0) return FALSE;
  const std::int16_t nTarget = nRowTrack[nRow];
  if (stTracks[nTarget].nMode == MODE_PATTERN) return FALSE;  // no pattern entry takes it: it stays
  const int nPitch = PitchAtPoint(nRow, yDrop, lDropTick);
  EVENTLIST* lpList = ListOf(nSource);
  if (!lpList || lIndex < 0 || lIndex >= lpList->lCount) {
    if (lpList) Unlock(nSource);
    return FALSE;
  }
  EVENT e = ListEvents(lpList)[lIndex];
  if (bCopy && HasEventData(e.cStatus) && !CopyEventData(e)) {
    Unlock(nSource);
    return FALSE;
  }
  if (!bCopy) {
    SetEventData(ListEvents(lpList)[lIndex], 0);  // the data goes with the moved event
    DeleteEvent(lIndex, lpList, nSource, 1);
  }
  Unlock(nSource);
  const LONG q = Quantum(nTarget);
  const LONG lStart = q * (lDropTick / q);
  if ((e.cStatus & 0xF0) == 0x90) {
    e.lOffTime += lStart - e.lTime;
    if (nPitch >= 0) e.cData1 = static_cast<BYTE>(nPitch);
  } else if (e.cStatus == EV_SYMBOL && nPitch >= 0) {
    e.cData1 = static_cast<BYTE>(nPitch);
  }
  if (e.lOffTime == e.lTime || (e.cStatus & 0xF0) != 0x90) e.lOffTime = lStart;
  e.lTime = lStart;
  if (!InsertTrackEvent(e, nTarget, nullptr)) return FALSE;
  Unlock(nTarget);
  TellViews(nSource);
  if (nTarget != nSource) TellViews(nTarget);
  return TRUE;
}

void SharpenFlatten(std::int16_t nTrack, LONG lIndex, BOOL bSharpen) {
  EVENTLIST* lpList = ListOf(nTrack);
  if (!lpList) return;
  if (lIndex >= 0 && lIndex < lpList->lCount) {
    EVENT& e = ListEvents(lpList)[lIndex];
    e.cData1 = static_cast<BYTE>(std::clamp(e.cData1 + (bSharpen ? 1 : -1), 0, 127));
  }
  Unlock(nTrack);
  TellViews(nTrack);
}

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

void ForgetPitchCursor() { stCursorPoint = {-1, -1}; }

namespace {

void ButtonDown(HWND hwnd, int x, int y) {
  ErasePitchCursor(hwnd);
  const int nRow = RowAtY(y);
  const LONG lTick = XToTick(x);
  if (nRow < 0 || lTick < 0) return;
  const std::int16_t nTrack = nRowTrack[nRow];
  if (nScoreTool == TOOL_ERASER) {
    SaveUndo(nTrack, 1);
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
      lBlockStart = lBlockEnd = stDrag.lAnchor = stDrag.lLastTick = lTick;
      SetCapture(hwnd);
      stDrag.nState = DRAG_SELECT;
    }
    return;
  }
  if ((nScoreTool == TOOL_SHARP || nScoreTool == TOOL_FLAT) && (stHit.cStatus & 0xF0) == 0x90) {
    SharpenFlatten(nTrack, lHit, nScoreTool == TOOL_SHARP);
    InvalidateRect(hwnd, nullptr, TRUE);
  } else if (nScoreTool == TOOL_ARROW) {
    stDrag.nTrack = nTrack;
    stDrag.lIndex = lHit;
    SetCapture(hwnd);
    stDrag.nState = DRAG_EVENT;
  }
}

void Selecting(HWND hwnd, int x) {
  const LONG lTick = XToTick(x);
  if (lTick < 0 || lTick == stDrag.lLastTick) return;
  stDrag.lLastTick = lTick;
  lBlockStart = std::min(stDrag.lAnchor, lTick);
  lBlockEnd = std::max(stDrag.lAnchor, lTick);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void ButtonUp(HWND hwnd, int x, int y, WPARAM wKeys) {
  ReleaseCapture();
  if (stDrag.nState == DRAG_EVENT) {
    const LONG lTick = XToTick(x);
    if (lTick >= 0 && DropScoreEvent(stDrag.nTrack, stDrag.lIndex, lTick, y, (wKeys & MK_CONTROL) != 0))
      InvalidateRect(hwnd, nullptr, TRUE);
  }
  stDrag = DRAG{};
}

}  // namespace

LRESULT ScoreMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<std::int16_t>(LOWORD(lParam)), y = static_cast<std::int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONDOWN: ButtonDown(hwnd, x, y); break;
    case WM_MOUSEMOVE:
      if (stDrag.nState == DRAG_SELECT) Selecting(hwnd, x);
      if (nScoreTool == TOOL_NOTE) TrackPitchCursor(hwnd, POINT{x, y});
      break;
    case WM_LBUTTONUP: ButtonUp(hwnd, x, y, wParam); break;
    default: break;
  }
  return 0;
}
