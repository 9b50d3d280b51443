// The rows of the event list window and the moves through them.
#include "eventlist.h"

#include "editing.h"
#include "timeconv.h"

#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>


namespace {

// Turns an event list into the rows of a window and moves the view, the current event and the
// marked block through it. Positions are kept as list indexes, and FindShownEvent steps over the
// events hidden by the kind mask and channel, so scrolling, hit testing, keys and position
// following agree on which events count. The moves change the EVENTLISTWND record, and those that
// mark also change the shared lBlockStart and lBlockEnd. Nothing is drawn here: the results tell
// the caller what to repaint and whether other views need telling.
constexpr int SCROLL_RANGE = 32000;
constexpr int TEXT_BUFFER = 60;

// Called only for statuses 0x80 to 0xEF, so the result is 0 to 5 and mask bits 6 and 7 stay free
// for the other kinds.
int KindBit(BYTE cStatus) {
  const int nHigh = cStatus >> 4;
  return nHigh <= 9 ? 0 : nHigh - 9;  // 0x80/0x90 bit 0, 0xA0 bit 1 .. 0xE0 bit 5
}

MBT RowPosition(const EVENT& stEvent, std::int16_t bIsTrack, std::int16_t nIndex, std::int16_t* lpBeatLen) {
  MBT stPosition{};
  // Track rows, and rows whose pattern index is out of range, are converted by TicksToMBT; a
  // pattern's rows count in the pattern's own meter from its start.
  if (bIsTrack || nIndex < 0 || nIndex >= NUM_PATTERNS) {
    TicksToMBT(stEvent.lTime, &stPosition);
    *lpBeatLen = nCurBeatLen > 0 ? nCurBeatLen : 480;
    return stPosition;
  }
  const PATTERN& stPattern = stPatterns[nIndex];
  // A beat unit of 4 gives 480 ticks and 8 gives 240. Zero in either meter field falls back to
  // quarter beats or four beats, which also keeps the divisions below from dividing by zero.
  const LONG lBeatLen = stPattern.cBeatUnit ? 1920 / stPattern.cBeatUnit : 480;
  const LONG lBeats = stPattern.cBeats ? stPattern.cBeats : 4;
  const LONG lTime = stEvent.lTime < 0 ? 0 : stEvent.lTime;
  // In a pattern of three 480-tick beats, time 2000 is tick 80 of beat index 4, hence measure 1
  // and beat 1 counted from zero, shown as 2:02:080.
  stPosition.nTick = static_cast<std::int16_t>(lTime % lBeatLen);
  stPosition.nBeat = static_cast<std::int16_t>((lTime / lBeatLen) % lBeats);
  stPosition.nMeasure = static_cast<std::int16_t>(lTime / lBeatLen / lBeats);
  *lpBeatLen = static_cast<std::int16_t>(lBeatLen);
  return stPosition;
}

void SetKind(EVENTROW* lpRow, COLORREF crText, LPCSTR szKind) {
  lpRow->crText = crText;
  std::snprintf(lpRow->szKind, sizeof lpRow->szKind, "%s", szKind);
}

void FormatChannelRow(const EVENT& e, std::int16_t nBeatLen, EVENTROW* lpRow) {
  std::snprintf(lpRow->szChannel, sizeof lpRow->szChannel, "%2d", (e.cStatus & 0x0F) + 1);
  switch (e.cStatus & 0xF0) {
    case 0x80:
    case 0x90: {
      SetKind(lpRow, RGB(128, 0, 0), "Note");
      NoteToName(e.cData1, lpRow->szName);
      std::snprintf(lpRow->szValue, sizeof lpRow->szValue, "%3d", e.cData2);
      // A note without a release velocity of its own shows 0, not the marker value.
      std::snprintf(lpRow->szRelease, sizeof lpRow->szRelease, "%3d", e.cOffVel == OFFVEL_NONE ? 0 : e.cOffVel);
      const LONG lDuration = e.lOffTime - e.lTime;
      // The duration is split by the beat length passed in for the row: 1000 ticks with 480-tick
      // beats show as 2:040.
      std::snprintf(lpRow->szDuration, sizeof lpRow->szDuration, "%6ld:%03d", static_cast<long>(lDuration / nBeatLen),
                    static_cast<int>(lDuration % nBeatLen));
      break;
    }
    case 0xA0:
      SetKind(lpRow, RGB(255, 0, 0), "Key Pres");
      NoteToName(e.cData1, lpRow->szName);
      std::snprintf(lpRow->szValue, sizeof lpRow->szValue, "%3d", e.cData2);
      break;
    case 0xB0:
      SetKind(lpRow, RGB(0, 0, 128), "Controller");
      // The mask keeps the string id within the 128 controller names even if the data byte has its
      // top bit set.
      LoadString(hInst, static_cast<UINT>(IDS_CONTROLLERNAMES + (e.cData1 & 0x7F)), lpRow->szName, sizeof lpRow->szName);
      std::snprintf(lpRow->szValue, sizeof lpRow->szValue, "%3d", e.cData2);
      break;
    case 0xC0:
      SetKind(lpRow, RGB(0, 128, 0), "Program");
      std::snprintf(lpRow->szValue, sizeof lpRow->szValue, "%3d", e.cData1);
      break;
    case 0xD0:
      SetKind(lpRow, RGB(128, 0, 128), "Aftertouch");
      std::snprintf(lpRow->szValue, sizeof lpRow->szValue, "%3d", e.cData1);
      break;
    default:
      SetKind(lpRow, RGB(128, 128, 0), "Pitch Bend");
      // The two seven-bit halves form a value centred on zero: 0 and 0 give -8192, 0 and 64 give
      // 0, 127 and 127 give 8191.
      std::snprintf(lpRow->szValue, sizeof lpRow->szValue, "%5d", e.cData2 * 128 + e.cData1 - 8192);
      break;
  }
}

// Kinds that carry readable text leave the switch by break and share the text code at the end; the
// others are complete at their return.
void FormatSpecialRow(const EVENT& e, EVENTROW* lpRow) {
  std::snprintf(lpRow->szChannel, sizeof lpRow->szChannel, "--");
  const COLORREF crSpecial = RGB(0, 128, 128);
  LPCSTR szText = nullptr;
  switch (e.cStatus) {
    case EV_SYSEX: SetKind(lpRow, crSpecial, "Sys Excl"); return;
    case EV_SYMBOL: SetKind(lpRow, crSpecial, "Symbol"); return;
    case EV_LYRIC: szText = "Lyric"; break;
    case EV_MARK: szText = "Perf. Marks"; break;
    case EV_MCI: szText = "MCI Cmd"; break;
    case EV_END: SetKind(lpRow, RGB(128, 128, 128), "Track End"); return;
    case 0xF7:
      SetKind(lpRow, crSpecial, "Unknown Data");
      std::snprintf(lpRow->szName, sizeof lpRow->szName, "%3X %3d %3d", e.cStatus, e.cData1, e.cData2);
      return;
    default:
      // A byte below 0x80 is not a status, so the raw bytes are shown, the first in hexadecimal
      // and the other two in decimal.
      if (e.cStatus < 0x80) {
        SetKind(lpRow, crSpecial, "Unknown Data");
        std::snprintf(lpRow->szName, sizeof lpRow->szName, "%3X %3d %3d", e.cStatus, e.cData1, e.cData2);
      } else {
        SetKind(lpRow, crSpecial, "Real Time");
      }
      return;
  }
  SetKind(lpRow, crSpecial, szText);
  // Starts empty, so an event without a data block gets a blank name.
  char szBuffer[TEXT_BUFFER] = "";
  if (EventData(e)) GetEventText(EventData(e), szBuffer, sizeof szBuffer);
  std::snprintf(lpRow->szName, sizeof lpRow->szName, "%s", szBuffer);
}

// Shown events counted from lFirst, up to nCount of them; -1 when fewer are there.
LONG NthShown(EVENTLIST* lpList, const EVENTLISTWND& stRec, LONG lFrom, int nCount) {
  // A count of 0 gives the first shown event at or after lFrom, so lFrom itself may be hidden by
  // the filter.
  LONG n = FindShownEvent(lpList, stRec.cShowMask, stRec.cShowChan, lFrom, 1);
  for (int k = 0; k < nCount && n >= 0; ++k) n = FindShownEvent(lpList, stRec.cShowMask, stRec.cShowChan, n + 1, 1);
  return n;
}

LONG Shown(EVENTLIST* lpList, const EVENTLISTWND& stRec, LONG lStart, std::int16_t nStep) {
  return FindShownEvent(lpList, stRec.cShowMask, stRec.cShowChan, lStart, nStep);
}

// Equal edges mean no block; MarkFromAnchor clears the block by setting both to the same time.
BOOL HasBlock() { return lBlockStart != lBlockEnd; }

}  // namespace

BOOL IsEventShown(const EVENT& stEvent, BYTE cMask, BYTE cChannel) {
  const BYTE cStatus = stEvent.cStatus;
  // The end passes every filter, so a list that has one always has at least one row.
  if (cStatus == EV_END) return TRUE;
  if (cStatus >= 0x80 && cStatus < 0xF0) {
    // The channel filter concerns channel messages only; the kinds below have no channel and
    // depend on the mask alone.
    if (cChannel != SHOW_ALL_CHANNELS && (cStatus & 0x0F) != cChannel) return FALSE;
    // A controller on any channel, such as 0xB3, has kind bit 2 and needs mask 0x04.
    return (cMask >> KindBit(cStatus)) & 1;
  }
  // System exclusive data shows if either bit 6 or bit 7 is set, while everything left after it,
  // including bytes below 0x80, needs bit 7.
  if (cStatus == 0xF0 || cStatus == 0xF7) return (cMask & 0xC0) != 0;
  return (cMask & 0x80) != 0;
}

// The search includes lStart itself, so callers looking for a neighbour pass the index plus or
// minus one. Only the sign of nStep matters. A start beyond the near end is pulled into the list,
// and one beyond the far end gives -1: from -1 a forward search begins at 0 and a backward one
// finds nothing.
LONG FindShownEvent(EVENTLIST* lpList, BYTE cMask, BYTE cChannel, LONG lStart, std::int16_t nStep) {
  if (!lpList) return -1;
  const EVENT* lpEvents = ListEvents(lpList);
  if (nStep >= 0) {
    for (LONG i = lStart < 0 ? 0 : lStart; i < lpList->lCount; ++i)
      if (IsEventShown(lpEvents[i], cMask, cChannel)) return i;
    return -1;
  }
  for (LONG i = lStart >= lpList->lCount ? lpList->lCount - 1 : lStart; i >= 0; --i)
    if (IsEventShown(lpEvents[i], cMask, cChannel)) return i;
  return -1;
}

// The row is blanked first, because each kind fills only its own columns and the rest must not
// keep an earlier event's text.
void FormatEventRow(const EVENT& stEvent, std::int16_t bIsTrack, std::int16_t nIndex, EVENTROW* lpRow) {
  *lpRow = EVENTROW{};
  std::int16_t nBeatLen = 480;
  const MBT stPosition = RowPosition(stEvent, bIsTrack, nIndex, &nBeatLen);
  // Measures and beats are stored from zero and shown from one; ticks are shown from zero.
  std::snprintf(lpRow->szPosition, sizeof lpRow->szPosition, "%4d:%02d:%03d", stPosition.nMeasure + 1, stPosition.nBeat + 1,
                stPosition.nTick);
  if (stEvent.cStatus >= 0x80 && stEvent.cStatus < 0xF0)
    FormatChannelRow(stEvent, nBeatLen, lpRow);
  else
    FormatSpecialRow(stEvent, lpRow);
}

// Row 0 is the first shown event at or after lFirst. Rows outside 0 to nRows - 1, and rows below
// the last shown event, give -1.
LONG EventAtRow(EVENTLIST* lpList, const EVENTLISTWND& stRec, int nRows, int nRow) {
  if (!lpList || nRow < 0 || nRow >= nRows) return -1;
  return NthShown(lpList, stRec, stRec.lFirst, nRow);
}

BOOL ScrollFirst(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, WPARAM wCode, int nThumb) {
  const LONG lCount = lpList->lCount;
  const LONG lOld = stRec.lFirst;
  // One of the rows holds no event, so a page is one event shorter than nRows.
  const int nEventRows = nRows - 1;
  switch (wCode) {
    case SB_LINEDOWN:
      if (lCount > 1 && stRec.lFirst < lCount - 1) {
        const LONG n = Shown(lpList, stRec, stRec.lFirst + 1, 1);
        if (n >= 0) stRec.lFirst = n;
      }
      break;
    case SB_LINEUP:
      if (stRec.lFirst > 0) {
        const LONG n = Shown(lpList, stRec, stRec.lFirst - 1, -1);
        if (n >= 0) stRec.lFirst = n;
      }
      break;
    case SB_PAGEDOWN:
      // The count includes hidden events, so this skips only lists that would fit even with
      // everything shown.
      if (lCount <= nEventRows) break;
      for (int k = 0; k < nEventRows; ++k) {
        const LONG n = Shown(lpList, stRec, stRec.lFirst + 1, 1);
        // Running out of shown events ends the page early and keeps the last one reached as the
        // first row.
        if (n < 0) break;
        stRec.lFirst = n;
      }
      break;
    case SB_PAGEUP:
      // One shown event back per event row, so that the page before comes into view.
      for (int k = 0; k < nEventRows && stRec.lFirst > 0; ++k) {
        const LONG n = Shown(lpList, stRec, stRec.lFirst - 1, -1);
        if (n < 0) break;
        stRec.lFirst = n;
      }
      break;
    case SB_THUMBPOSITION: {
      // The product is taken in 64 bits because at the full range it would overflow 32 bits above
      // 67108 events. A thumb at 16000 with 100 events gives index 50.
      const LONG i = static_cast<LONG>(static_cast<long long>(nThumb) * lCount / SCROLL_RANGE);
      LONG n = Shown(lpList, stRec, i, 1);
      // At the bottom of the range the index equals lCount and the forward search finds nothing,
      // so the nearest shown event before it is used.
      if (n < 0) n = Shown(lpList, stRec, i, -1);
      if (n >= 0) stRec.lFirst = n;
      break;
    }
    default: break;
  }
  return stRec.lFirst != lOld;
}

// The reverse of the thumb calculation in ScrollFirst: first event 50 of 100 gives 16000. Hidden
// events count too, so the box shows the place in the whole list. A missing or empty list gives 0.
int ScrollBoxPosition(const EVENTLIST* lpList, const EVENTLISTWND& stRec) {
  if (!lpList || lpList->lCount <= 0) return 0;
  return static_cast<int>(static_cast<long long>(stRec.lFirst) * SCROLL_RANGE / lpList->lCount);
}

// Returns whether the other views must be told of a changed block. lNew must be a valid index,
// since its time is read without a check.
BOOL MarkFromAnchor(EVENTLIST* lpList, EVENTLISTWND& stRec, LONG lNew, BOOL bShift) {
  const LONG lTime = ListEvents(lpList)[lNew].lTime;
  if (bShift) {
    // A shifted move sets only the edge on its side of the anchor and leaves the anchor in place
    // for the next one.
    if (lNew < stRec.lAnchor)
      lBlockStart = lTime;
    else
      lBlockEnd = lTime;
    return TRUE;
  }
  // Asked before the edges are made equal, since afterwards the old block could no longer be seen;
  // without one there is nothing for the other views to clear.
  const BOOL bHadBlock = HasBlock();
  lBlockStart = lBlockEnd = lTime;
  stRec.lAnchor = lNew;
  // An unshifted move in a track's window also makes that track the only selected one.
  if (stRec.wIsTrack && stRec.wIndex >= 0 && stRec.wIndex < NUM_TRACKS) {
    std::memset(stSelected, 0, sizeof stSelected);
    stSelected[stRec.wIndex] = 1;
  }
  return bHadBlock;
}

void MarkDragRange(EVENTLIST* lpList, EVENTLISTWND& stRec, LONG lNew) {
  stRec.lCurrent = lNew;
  // Both edges are worked out again from the anchor on each step, so a drag may cross it: with the
  // anchor at 8 and the mouse at 5, the block runs from the time of event 5 to that of event 8.
  const LONG lFrom = std::min(stRec.lAnchor, lNew), lTo = std::max(stRec.lAnchor, lNew);
  lBlockStart = ListEvents(lpList)[lFrom].lTime;
  lBlockEnd = ListEvents(lpList)[lTo].lTime;
}

BOOL AutoScrollStep(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bDown) {
  if (bDown) {
    // The event on the second row becomes the first. If there is none, the last shown event
    // already heads the view and scrolling stops.
    const LONG lSecond = EventAtRow(lpList, stRec, nRows - 1, 1);
    if (lSecond < 0) return FALSE;
    stRec.lFirst = lSecond;
    // With nRows 10 there are nine event rows, the last being row 8. When the list ends above it,
    // the block reaches only to the new first event.
    const LONG lLast = EventAtRow(lpList, stRec, nRows - 1, nRows - 2);
    MarkDragRange(lpList, stRec, lLast >= 0 ? lLast : lSecond);
    return TRUE;
  }
  const LONG lBefore = stRec.lFirst > 0 ? Shown(lpList, stRec, stRec.lFirst - 1, -1) : -1;
  if (lBefore < 0) return FALSE;
  stRec.lFirst = lBefore;
  MarkDragRange(lpList, stRec, lBefore);
  return TRUE;
}

MOVE MoveCurrentUp(EVENTLIST* lpList, EVENTLISTWND& stRec, int, BOOL bShift) {
  // The old row is stored before anything changes, so the caller still knows where the marker
  // stood.
  MOVE stMove{MOVED::NOTHING, FALSE, stRec.nCurRow};
  if (stRec.lCurrent <= 0) return stMove;
  const LONG n = Shown(lpList, stRec, stRec.lCurrent - 1, -1);
  if (n < 0) return stMove;
  if (stRec.nCurRow == -1) {
    stRec.lFirst = stRec.lAnchor = stRec.lCurrent;
    stRec.nCurRow = 0;
    stMove.eRepaint = MOVED::ROWS;
  } else if (--stRec.nCurRow < 0) {
    // The marker was on the top row already, so it stays there and the view moves up by one shown
    // event.
    stRec.nCurRow = 0;
    stRec.lFirst = n;
    stMove.eRepaint = MOVED::SCROLLUP;
  } else {
    stMove.eRepaint = MOVED::MARKER;
  }
  stMove.bTellViews = MarkFromAnchor(lpList, stRec, n, bShift);
  stRec.lCurrent = n;
  return stMove;
}

MOVE MoveCurrentDown(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bShift) {
  MOVE stMove{MOVED::NOTHING, FALSE, stRec.nCurRow};
  // With fewer than two rows there is no event row to move the marker in.
  if (nRows < 2) return stMove;
  const LONG n = Shown(lpList, stRec, stRec.lCurrent + 1, 1);
  if (n < 0) return stMove;
  if (stRec.nCurRow == -1) {
    stRec.lFirst = stRec.lAnchor = stRec.lCurrent;
    stRec.nCurRow = 0;
    stMove.eRepaint = MOVED::ROWS;
  } else if (++stRec.nCurRow >= nRows - 1) {
    // The step would leave the last event row, so it is taken back and the view scrolls: with
    // nRows 10, row 8 becomes 9, fails the test and returns to 8.
    --stRec.nCurRow;
    const LONG lNext = Shown(lpList, stRec, stRec.lFirst + 1, 1);
    if (lNext >= 0) stRec.lFirst = lNext;
    stMove.eRepaint = MOVED::SCROLLDOWN;
  } else {
    stMove.eRepaint = MOVED::MARKER;
  }
  stMove.bTellViews = MarkFromAnchor(lpList, stRec, n, bShift);
  stRec.lCurrent = n;
  return stMove;
}

MOVE PageCurrent(EVENTLIST* lpList, EVENTLISTWND& stRec, int nRows, BOOL bDown, BOOL bShift) {
  ScrollFirst(lpList, stRec, nRows, bDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
  MOVE stMove{MOVED::ROWS, FALSE, stRec.nCurRow};
  // The current event does not keep its row on the page but goes to the top, even when the view
  // could not scroll any further.
  stRec.lCurrent = stRec.lFirst;
  stRec.nCurRow = 0;
  stMove.bTellViews = MarkFromAnchor(lpList, stRec, stRec.lCurrent, bShift);
  return stMove;
}

MOVE HomeEndCurrent(EVENTLIST* lpList, EVENTLISTWND& stRec, BOOL bEnd, BOOL bShift) {
  // Searching inwards from either end skips hidden events. End puts the last shown event on the
  // top row.
  const LONG n = bEnd ? Shown(lpList, stRec, lpList->lCount - 1, -1) : Shown(lpList, stRec, 0, 1);
  MOVE stMove{MOVED::ROWS, FALSE, stRec.nCurRow};
  if (n < 0) return stMove;
  stRec.lFirst = stRec.lCurrent = n;
  stRec.nCurRow = 0;
  stMove.bTellViews = MarkFromAnchor(lpList, stRec, n, bShift);
  return stMove;
}

MOVE FollowPosition(EVENTLIST* lpList, EVENTLISTWND& stRec, LONG lPosition) {
  MOVE stMove{MOVED::NOTHING, FALSE, stRec.nCurRow};
  const EVENT* lpEvents = ListEvents(lpList);
  // Picks the first event at or after the position, not the one before it: among events at 0, 480
  // and 960, position 500 picks 960. The end also counts, so a position past it stops there.
  const auto Reached = [&](LONG n) { return lpEvents[n].lTime >= lPosition || lpEvents[n].cStatus == EV_END; };
  // Both indexes are checked against the count before their times are read. A position between the
  // first and last visible events moves only the marker, without scrolling.
  if (stRec.lFirst < lpList->lCount && stRec.lLastShown < lpList->lCount && lPosition >= lpEvents[stRec.lFirst].lTime &&
      lPosition <= lpEvents[stRec.lLastShown].lTime) {
    int k = 0;
    // The counter advances once per shown event, so it equals the row on which the match stands.
    for (LONG n = Shown(lpList, stRec, stRec.lFirst, 1); n >= 0 && n <= stRec.lLastShown; n = Shown(lpList, stRec, n + 1, 1), ++k) {
      if (!Reached(n)) continue;
      if (n == stRec.lCurrent) return stMove;
      stRec.lCurrent = n;
      stRec.nCurRow = static_cast<std::int16_t>(k);
      stMove.eRepaint = MOVED::MARKER;
      return stMove;
    }
    return stMove;
  }
  // A position after the first visible event is searched for from there, which relies on the list
  // being in time order; an earlier one needs a search from the start.
  const LONG lFrom = stRec.lFirst < lpList->lCount && lPosition >= lpEvents[stRec.lFirst].lTime ? stRec.lFirst : 0;
  for (LONG n = Shown(lpList, stRec, lFrom, 1); n >= 0; n = Shown(lpList, stRec, n + 1, 1)) {
    if (!Reached(n)) continue;
    if (n == stRec.lCurrent) return stMove;
    // The match becomes the top row, so the following positions can again be handled by moving the
    // marker alone. Block and anchor stay untouched, so bTellViews remains FALSE.
    stRec.lFirst = stRec.lCurrent = n;
    stRec.nCurRow = 0;
    stMove.eRepaint = MOVED::ROWS;
    return stMove;
  }
  return stMove;
}
