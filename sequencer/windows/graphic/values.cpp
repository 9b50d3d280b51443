// The graphic editor's work on the events of its view and the value operations over a range.
#include "values.h"

#include "editing.h"

#include <algorithm>
#include <vector>

// Shared by the dialogs' steps: SetValueRanges fills it, SetFilterRange narrows the filter from
// it, and ChangeValues reads it for the range and operands. Its numbers are shown values, so a
// bend runs from -8192 to 8191.
VALUERANGES stValueRanges;

namespace {

// Raw bends run from 0 to 16383; taking this away gives the shown value, with 0 at rest.
constexpr std::int16_t BEND_CENTRE = 8192;
constexpr std::int16_t BEND_TOP = 16383;

bool IsNote(const EVENT& e) { return (e.cStatus & 0xF0) == 0x90; }

// ALL_CHANNELS is tested first because it isn't a channel number that the low four bits could
// equal.
bool OnChannel(const EVENT& e, BYTE cChannel) { return cChannel == ALL_CHANNELS || (e.cStatus & 0x0F) == cChannel; }

// Every walk leaves the end event alone.
LONG LastIndex(const EVENTLIST* lpList) { return lpList->lCount - 1; }

// The reverse of ViewValue: takes a shown value and writes it to the byte the view reads. Key mode
// changes the key whatever the view's kind. The value must already be in range, as the casts to a
// byte would cut off anything larger.
void StoreValue(EVENT& e, BYTE cViewKind, BOOL16 bKeyMode, std::int16_t v) {
  if (bKeyMode) {
    e.cData1 = static_cast<BYTE>(v);
    return;
  }
  switch (cViewKind) {
    // A note-on of velocity 0 would be read as a note-off, so the lowest velocity stored is 1.
    case VIEW_NOTEON: e.cData2 = static_cast<BYTE>(std::max<std::int16_t>(v, 1)); break;
    case VIEW_NOTEOFF: e.cOffVel = static_cast<BYTE>(v); break;
    case VIEW_PROGRAM:
    case VIEW_AFTERTOUCH: e.cData1 = static_cast<BYTE>(v); break;
    case VIEW_BEND:
      // Back to raw, then split into seven-bit halves: 808 becomes 9000, stored as 70 high and 40
      // low.
      e.cData2 = static_cast<BYTE>((v + BEND_CENTRE) / 128);
      e.cData1 = static_cast<BYTE>((v + BEND_CENTRE) % 128);
      break;
    default: e.cData2 = static_cast<BYTE>(v); break;
  }
}

// Works on one shown value with the operands in stValueRanges. Scale and shift are held to the
// clamp limits, while limit uses the two operands as its own bounds.
std::int16_t NewValue(VALUEOP eOp, std::int16_t v, bool bBend) {
  const VALUERANGES& r = stValueRanges;
  switch (eOp) {
    // Computed as LONG because 8191 * 200 doesn't fit 16 bits. The division drops the fraction
    // towards zero, so -5 at 50 per cent gives -2.
    case VALUEOP::SCALE: return static_cast<std::int16_t>(std::clamp<LONG>(static_cast<LONG>(v) * r.nValue1 / 100, r.nClampLow, r.nClampHigh));
    // std::clamp needs its upper bound to be no less than the lower. With operands 100 and 20 both
    // bounds become 100.
    case VALUEOP::LIMIT: return std::clamp(v, r.nValue1, std::max(r.nValue1, r.nValue2));
    case VALUEOP::SHIFT: {
      // A bend below the centre moves the other way, so a shift of 10 deepens it in both
      // directions: -100 becomes -110 and 100 becomes 110.
      const LONG lMoved = bBend && v < 0 ? static_cast<LONG>(v) - r.nValue1 : static_cast<LONG>(v) + r.nValue1;
      return static_cast<std::int16_t>(std::clamp<LONG>(lMoved, r.nClampLow, r.nClampHigh));
    }
    // The lowest bend, -8192, would become 8192, one more than can be stored, so it stops at 8191.
    // Other values mirror within 0 to 127, key 60 giving 67.
    case VALUEOP::INVERT: return bBend ? static_cast<std::int16_t>(std::min<LONG>(-static_cast<LONG>(v), 8191)) : static_cast<std::int16_t>(127 - v);
  }
  return v;
}

// The channels a per-channel walk visits.
std::vector<BYTE> ViewChannels(const GRAPHSTATE& s) {
  if (s.cChannel != ALL_CHANNELS) return {s.cChannel};
  std::vector<BYTE> a;
  // With all channels in view they are walked one at a time, so an event is compared only with
  // others on its own channel.
  for (BYTE c = 0; c < 16; ++c) a.push_back(c);
  return a;
}

// Calls fnVisit(index) for each event of [lFrom, lTo] that passes the filter on one channel.
template <class VISIT>
void WalkChannel(BYTE cChannel, LONG lFrom, LONG lTo, EVENTLIST* lpList, VISIT fnVisit) {
  // Only the channel is set here; the caller must have built the rest with SetViewFilter. The
  // filter stays on the last channel walked, which is why callers build it again afterwards.
  stEventFilter.cChannel = cChannel;
  // Taken once for the whole walk, so fnVisit may change events but must not insert any, as the
  // list could move.
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < LastIndex(lpList); ++i) {
    // Events are in time order, so none after this one can be in the range.
    if (lpEvents[i].lTime > lTo) break;
    if (lpEvents[i].lTime >= lFrom && MatchEventFilter(lpEvents[i])) fnVisit(i);
  }
}

// A point waiting to be inserted. The value is raw, as InsertValueEvent expects, not the shown
// one. Points are collected first so that the list doesn't grow while a walk holds pointers into
// it.
struct POINTVALUE {
  LONG lTick;
  std::int16_t nValue;
};

// Returns the list to use from now on. If an insertion fails, the points already inserted stay.
EVENTLIST* InsertAll(const std::vector<POINTVALUE>& aPoints, const GRAPHSTATE& s, EVENTLIST* lpList) {
  for (const POINTVALUE& p : aPoints) {
    EVENTLIST* lpGrown = InsertValueEvent(p.nValue, p.lTick, s, lpList);
    if (!lpGrown) break;  // the list stays as it was, with its message shown
    lpList = lpGrown;
  }
  return lpList;
}

}  // namespace

VIEWRANGE ViewRange(BYTE cViewKind) {
  switch (cViewKind) {
    case VIEW_NOTEON: return {1, 127, 0};
    // The scale ends one above the highest bend so that its middle is exactly 8192, the centre.
    case VIEW_BEND: return {0, 16384, -BEND_CENTRE};
    default: return {0, 127, 0};
  }
}

// Opens every range to the full span of the view, so the user's values must be stored after this
// call. Key mode uses 0 to 127 even when the view shows bends.
void SetValueRanges(BOOL16 bKeyMode, const GRAPHSTATE& s) {
  VALUERANGES& r = stValueRanges;
  r.bKeyMode = bKeyMode;
  const bool bBend = !bKeyMode && s.cViewKind == VIEW_BEND;
  const std::int16_t lo = bBend ? -BEND_CENTRE : 0, hi = bBend ? 8191 : 127;
  r.nValue1 = r.nLowValue = r.nValueMin = r.nClampLow = lo;
  r.nValue2 = r.nHighValue = r.nValueMax = r.nClampHigh = hi;
}

// Makes the global filter pass one kind of event, on the view's channel, at its full range of
// values. It works on a copy of the current filter, so members not set here keep their settings.
// SetFilterRange can then narrow it.
void SetViewFilter(BOOL16 bKeyMode, const GRAPHSTATE& s) {
  EVENTFILTER f = stEventFilter;
  f.cChannel = s.cChannel;
  f.wMatchRange = 1;
  f.wNotes = f.wKeyPress = f.wControl = f.wProgram = f.wAftertouch = f.wBend = 0;
  f.wSysex = f.wLyric = f.wMark = f.wSymbol = f.wMCI = 0;
  // Both velocity views work on note events, as key mode does. The comparison relies on their
  // kinds being numbered below all the others.
  if (bKeyMode || s.cViewKind <= VIEW_NOTEOFF) {
    f.wNotes = 1;
    f.cNoteLo = 0, f.cNoteHi = 127, f.cVelLo = 1, f.cVelHi = 127;
    f.lDurLo = 0, f.lDurHi = 0x7FFFFFFF;
  } else if (s.cViewKind == VIEW_KEYPRESSURE) {
    f.wKeyPress = 1;
    // One key's pressure only; pressure on other keys doesn't pass.
    f.cKPNoteLo = f.cKPNoteHi = s.cPressureKey;
    f.cKPValLo = 0, f.cKPValHi = 127;
  } else if (s.cViewKind == VIEW_CONTROLLER) {
    f.wControl = 1;
    f.cCtrlNum = s.cController;
    f.cCtrlValLo = 0, f.cCtrlValHi = 127;
  } else if (s.cViewKind == VIEW_PROGRAM) {
    f.wProgram = 1;
    f.cProgLo = 0, f.cProgHi = 127;
  } else if (s.cViewKind == VIEW_AFTERTOUCH) {
    f.wAftertouch = 1;
    f.cATLo = 0, f.cATHi = 127;
  } else {
    f.wBend = 1;
    // Filter limits for bends are raw, unlike those in stValueRanges.
    f.nBendLo = 0, f.nBendHi = 16384;
  }
  stEventFilter = f;
}

// Narrows the filter to the low and high values chosen. It sets limits only, so SetViewFilter must
// have selected the event kind first.
void SetFilterRange(BOOL16 bKeyMode, const GRAPHSTATE& s) {
  EVENTFILTER& f = stEventFilter;
  // The byte limits are held to 0 to 127 before the cast, since a bend's range reaches below zero.
  // Bends don't use them and take their limits in the default case.
  const auto lo = static_cast<BYTE>(std::clamp<std::int16_t>(stValueRanges.nLowValue, 0, 127));
  const auto hi = static_cast<BYTE>(std::clamp<std::int16_t>(stValueRanges.nHighValue, 0, 127));
  if (bKeyMode) {
    f.cNoteLo = lo, f.cNoteHi = hi;
    return;
  }
  switch (s.cViewKind) {
    case VIEW_NOTEON: f.cVelLo = std::max<BYTE>(lo, 1), f.cVelHi = hi; break;
    case VIEW_NOTEOFF: f.cOffVelLo = lo, f.cOffVelHi = hi; break;
    case VIEW_KEYPRESSURE: f.cKPValLo = lo, f.cKPValHi = hi; break;
    case VIEW_CONTROLLER: f.cCtrlValLo = lo, f.cCtrlValHi = hi; break;
    case VIEW_PROGRAM: f.cProgLo = lo, f.cProgHi = hi; break;
    case VIEW_AFTERTOUCH: f.cATLo = lo, f.cATHi = hi; break;
    default:
      // From shown to raw: -100 to 100 becomes 8092 to 8292.
      f.nBendLo = static_cast<std::int16_t>(stValueRanges.nLowValue + BEND_CENTRE);
      f.nBendHi = static_cast<std::int16_t>(stValueRanges.nHighValue + BEND_CENTRE);
  }
}

// Program changes and channel aftertouch have a single data byte, so their value is in the first;
// most other kinds keep it in the second. A bend joins both, at most 127 * 128 + 127 = 16383,
// which fits 16 bits.
std::int16_t RawViewValue(const EVENT& e, BYTE cViewKind) {
  switch (cViewKind) {
    case VIEW_NOTEOFF: return e.cOffVel;
    case VIEW_PROGRAM:
    case VIEW_AFTERTOUCH: return e.cData1;
    case VIEW_BEND: return static_cast<std::int16_t>(e.cData2 * 128 + e.cData1);
    default: return e.cData2;
  }
}

// The value as the user sees it: a raw bend of 9000 is 808. Key mode gives the key instead.
std::int16_t ViewValue(const EVENT& e, BYTE cViewKind, BOOL16 bKeyMode) {
  if (bKeyMode) return e.cData1;
  const std::int16_t v = RawViewValue(e, cViewKind);
  return cViewKind == VIEW_BEND ? static_cast<std::int16_t>(v - BEND_CENTRE) : v;
}

// Turns a pixel row in a pane of height h into a raw value, highest at the top. The row is held
// within the pane, so dragging outside it gives the value at that edge.
std::int16_t ValueAtRow(BYTE cViewKind, int y, int h) {
  const VIEWRANGE r = ViewRange(cViewKind);
  y = std::clamp(y, 0, std::max(h, 0));
  // The distance down the scale, held to the range so that the subtraction below stays in it too.
  // For a bend at row 50 of 100 it is 8192, and 16384 - 8192 gives the centre. With no height it
  // is the lowest value, which yields the highest.
  const int d = h > 0 ? std::clamp((r.nHighest - r.nLowest) * y / h, static_cast<int>(r.nLowest), static_cast<int>(r.nHighest)) : r.nLowest;
  const int v = r.nLowest + r.nHighest - d;
  // The top of the bend scale stands for the highest value a bend can carry.
  return static_cast<std::int16_t>(cViewKind == VIEW_BEND ? std::min(v, static_cast<int>(BEND_TOP)) : v);
}

// Changes values in place for events in the range that pass the filter. SetViewFilter,
// SetValueRanges and SetFilterRange must have run, in that order. Times aren't touched, so the
// list stays sorted.
void ChangeValues(VALUEOP eOp, BOOL16 bKeyMode, LONG lFrom, LONG lTo, const GRAPHSTATE& s, EVENTLIST* lpList) {
  const bool bBend = !bKeyMode && s.cViewKind == VIEW_BEND;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < LastIndex(lpList); ++i) {
    EVENT& e = lpEvents[i];
    if (e.lTime > lTo) break;
    if (e.lTime < lFrom || !MatchEventFilter(e)) continue;
    const std::int16_t v = ViewValue(e, s.cViewKind, bKeyMode);
    // Compares the shown value with the chosen range, in the same units as the dialog.
    if (v < stValueRanges.nLowValue || v > stValueRanges.nHighValue) continue;
    StoreValue(e, s.cViewKind, bKeyMode, NewValue(eOp, v, bBend));
  }
  bSongChanged = 1;
}

// Adds an event midway in time and value between each pair of neighbours on a channel. The
// originals stay, so n matching events on a channel yield n - 1 new points.
EVENTLIST* SmoothEvents(LONG lFrom, LONG lTo, const GRAPHSTATE& s, EVENTLIST* lpList) {
  SetViewFilter(0, s);
  std::vector<POINTVALUE> aPoints;
  for (BYTE c : ViewChannels(s)) {
    // Starts empty for each channel so that no pair spans two channels. The pointer stays valid
    // because nothing is inserted until the walks are over.
    const EVENT* lpPrevious = nullptr;
    WalkChannel(c, lFrom, lTo, lpList, [&](LONG i) {
      const EVENT& e = ListEvents(lpList)[i];
      if (lpPrevious)
        aPoints.push_back({(lpPrevious->lTime + e.lTime) / 2,
                           static_cast<std::int16_t>((RawViewValue(*lpPrevious, s.cViewKind) + RawViewValue(e, s.cViewKind)) / 2)});
      // The next pair starts from this original event, not from the average. Values 0 and 100 at
      // ticks 0 and 100 give 50 at tick 50.
      lpPrevious = &e;
    });
  }
  lpList = InsertAll(aPoints, s, lpList);
  // The walks left the filter on a single channel; this puts back the view's own.
  SetViewFilter(0, s);
  bSongChanged = 1;
  return lpList;
}

// Joins the events on either side of lTick with a ramp of single value steps, channel by channel.
EVENTLIST* FillRamp(LONG lTick, const GRAPHSTATE& s, EVENTLIST* lpList) {
  SetViewFilter(0, s);
  const LONG lEnd = ListEvents(lpList)[LastIndex(lpList)].lTime;
  std::vector<POINTVALUE> aPoints;
  for (BYTE c : ViewChannels(s)) {
    const EVENT* lpBefore = nullptr;
    const EVENT* lpAfter = nullptr;
    WalkChannel(c, 0, TIME_END, lpList, [&](LONG i) {
      const EVENT& e = ListEvents(lpList)[i];
      // The last event before the tick keeps replacing this one, while the first at or after it is
      // kept. An event exactly on the tick counts as after.
      if (e.lTime < lTick) lpBefore = &e;
      else if (!lpAfter) lpAfter = &e;
    });
    if (!lpBefore && !lpAfter) continue;
    // A missing neighbour counts as value 0, at tick 0 or at the end event's time. Channels with
    // neither were skipped above.
    const LONG ta = lpBefore ? lpBefore->lTime : 0, tb = lpAfter ? lpAfter->lTime : lEnd;
    const int a = lpBefore ? RawViewValue(*lpBefore, s.cViewKind) : 0;
    const int b = lpAfter ? RawViewValue(*lpAfter, s.cViewKind) : 0;
    // Equal values need no ramp, and n would be 0 in the division below.
    if (a == b) continue;
    const int n = std::abs(b - a), nStep = b > a ? 1 : -1;
    // Whole ticks, rounded down: from 10 to 13 over 100 ticks the step is 33, so 11 and 12 go to
    // ticks 33 and 66.
    const LONG lStep = (tb - ta) / n;
    // Both ends are left out, since k runs from 1 to n - 1.
    for (int k = 1; k < n; ++k) aPoints.push_back({ta + k * lStep, static_cast<std::int16_t>(a + k * nStep)});
  }
  lpList = InsertAll(aPoints, s, lpList);
  SetViewFilter(0, s);
  bSongChanged = 1;
  return lpList;
}

// Builds a starting event of the view's kind at time 0 without inserting it. A view of all
// channels uses channel 0, as ALL_CHANNELS can't go into the status byte.
EVENT NewViewEvent(BOOL16 bNoteOnly, const GRAPHSTATE& s) {
  EVENT e{};
  const BYTE c = s.cChannel == ALL_CHANNELS ? 0 : s.cChannel;
  const auto Set = [&e, c](BYTE cStatus, BYTE cData1, BYTE cData2) {
    e.cStatus = static_cast<BYTE>(cStatus | c);
    e.cData1 = cData1;
    e.cData2 = cData2;
  };
  switch (bNoteOnly ? VIEW_NOTEON : s.cViewKind) {
    case VIEW_KEYPRESSURE: Set(0xA0, s.cPressureKey, 120); break;
    case VIEW_CONTROLLER: Set(0xB0, s.cController, 127); break;
    case VIEW_PROGRAM: Set(0xC0, 120, 0); break;
    case VIEW_AFTERTOUCH: Set(0xD0, 0, 0); break;
    // 0 low and 64 high make 8192, a bend at rest.
    case VIEW_BEND: Set(0xE0, 0, 64); break;
    default:
      Set(0x90, 60, 120);
      e.cOffVel = OFFVEL_NONE;
      // One tick short of 480, so the note ends before another that starts there.
      e.lOffTime = 479;
      break;
  }
  return e;
}

// Takes a raw value, not a shown one, and holds it to what the kind can carry. Callers must go on
// with the returned list; InsertAll treats null as a failed insertion and keeps the list it had.
EVENTLIST* InsertValueEvent(std::int16_t nValue, LONG lTick, const GRAPHSTATE& s, EVENTLIST* lpList) {
  const BYTE c = s.cChannel == ALL_CHANNELS ? 0 : s.cChannel;
  const auto v7 = static_cast<BYTE>(std::clamp<std::int16_t>(nValue, 0, 127));
  EVENT e{};
  e.lTime = lTick;
  switch (s.cViewKind) {
    case VIEW_KEYPRESSURE: e.cStatus = 0xA0, e.cData1 = s.cPressureKey, e.cData2 = v7; break;
    case VIEW_CONTROLLER: e.cStatus = 0xB0, e.cData1 = s.cController, e.cData2 = v7; break;
    case VIEW_PROGRAM: e.cStatus = 0xC0, e.cData1 = v7; break;
    case VIEW_AFTERTOUCH: e.cStatus = 0xD0, e.cData1 = v7; break;
    case VIEW_BEND: {
      const std::int16_t v = std::clamp<std::int16_t>(nValue, 0, BEND_TOP);
      // 8192 becomes 0 and 64, and the top value 16383 becomes 127 and 127.
      e.cStatus = 0xE0, e.cData1 = static_cast<BYTE>(v % 128), e.cData2 = static_cast<BYTE>(v / 128);
      break;
    }
    default: return lpList;  // velocities belong to their notes
  }
  e.cStatus = static_cast<BYTE>(e.cStatus | c);
  bSongChanged = 1;
  // The index is a track's or a pattern's, depending on the view.
  return s.bIsTrack ? InsertTrackEvent(e, s.nIndex, lpList) : InsertPatternEvent(e, s.nIndex, lpList);
}

// Sets attack or release velocities for notes of the range, reading neither the filter nor
// stValueRanges. Attack is chosen by when the note starts, release by when it ends, so a note
// begun before lFrom can still have its release changed.
void SetNoteVelocities(std::int16_t nValue, LONG lFrom, LONG lTo, BYTE cChannel, BOOL16 bNoteOn, EVENTLIST* lpList) {
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < LastIndex(lpList); ++i) {
    EVENT& e = lpEvents[i];
    // Right for releases too, as a note starting after lTo can't end within the range.
    if (e.lTime > lTo) break;
    if (!IsNote(e) || !OnChannel(e, cChannel)) continue;
    // At least 1, since velocity 0 would turn the note-on into a note-off; releases below may be
    // 0.
    if (bNoteOn && e.lTime >= lFrom) e.cData2 = static_cast<BYTE>(std::clamp<std::int16_t>(nValue, 1, 127));
    if (!bNoteOn && e.lOffTime >= lFrom && e.lOffTime <= lTo) e.cOffVel = static_cast<BYTE>(std::clamp<std::int16_t>(nValue, 0, 127));
  }
  bSongChanged = 1;
}

// Returns the index of the first match, or -1. In note mode it looks for a note of key nValue that
// starts by lFrom and reaches lTo; otherwise for a program change between the two, and nValue
// isn't used.
LONG FindEvent(BOOL16 bNoteMode, std::int16_t nValue, LONG lFrom, LONG lTo, const GRAPHSTATE& s, const EVENTLIST* lpList) {
  const EVENT* lpEvents = ListEvents(const_cast<EVENTLIST*>(lpList));
  // The width of a note's head in ticks, as wide as a row is high: 6 pixels at 20 ticks each are
  // 120. It stands in for the note's length when lengths aren't shown.
  const LONG lHead = static_cast<LONG>(RowHeight(s)) * s.nTicksPerPixel;
  for (LONG i = 0; i < LastIndex(lpList); ++i) {
    const EVENT& e = lpEvents[i];
    if (!OnChannel(e, s.cChannel)) continue;
    if (bNoteMode) {
      if (!IsNote(e) || e.cData1 != nValue || e.lTime > lFrom) continue;
      if ((s.bShowLengths ? e.lOffTime : e.lTime + lHead) >= lTo) return i;
      continue;
    }
    if ((e.cStatus & 0xF0) != 0xC0) continue;
    if (e.lTime > lTo) break;
    if (e.lTime >= lFrom) return i;
  }
  return -1;
}

// One bit for each kind of event on screen: bit 0 for notes, and the kind less one for the
// controller pane. A pane of height 0 is closed and adds nothing.
std::int16_t VisibleTypeMask(const GRAPHSTATE& s) {
  std::int16_t nMask = s.nNotePaneHeight ? 1 : 0;
  if (!s.nCtrlPaneHeight) return nMask;
  // A velocity pane shows note events, so the notes' bit is set even when the note pane is closed.
  if (s.cViewKind <= VIEW_NOTEOFF) return 1;
  return static_cast<std::int16_t>(nMask | (1 << (s.cViewKind - 1)));
}

// Removes events that repeat the value of the last one kept on their channel. Values 50, 50, 60,
// 50 leave 50, 60, 50, because only a repeat in direct succession goes. Note views are left alone.
void RemoveDuplicates(LONG lFrom, LONG lTo, const GRAPHSTATE& s, EVENTLIST* lpList) {
  if (s.cViewKind <= VIEW_NOTEOFF) return;
  SetViewFilter(0, s);
  EVENT* lpEvents = ListEvents(lpList);
  for (BYTE c : ViewChannels(s)) {
    // No event is kept yet, so the first on each channel always stays.
    LONG lPrevious = -1;
    WalkChannel(c, lFrom, lTo, lpList, [&](LONG i) {
      const std::int16_t v = RawViewValue(lpEvents[i], s.cViewKind);
      const bool bRepeat = lPrevious >= 0 && v == RawViewValue(lpEvents[lPrevious], s.cViewKind);
      // Only marked here, since removing it would shift the indexes the walk and lPrevious depend
      // on.
      if (bRepeat) lpEvents[i].cStatus = EV_DELETED;
      else lPrevious = i;
    });
  }
  // Takes out the marked events in one pass, once no walk is using the list.
  RemoveDeletedEvents(lpList);
  SetViewFilter(0, s);
  bSongChanged = 1;
}

// Marks every second event that passes the filter, then removes the marked ones together. Values 1
// to 6 on one channel leave 1, 3 and 5.
void ThinEvents(LONG lFrom, LONG lTo, const GRAPHSTATE& s, EVENTLIST* lpList) {
  SetViewFilter(0, s);
  EVENT* lpEvents = ListEvents(lpList);
  bool bKeep = true;
  for (BYTE c : ViewChannels(s)) {
    WalkChannel(c, lFrom, lTo, lpList, [&](LONG i) {
      if (!bKeep) lpEvents[i].cStatus = EV_DELETED;
      // Flips for each matching event only; those the filter rejects don't count in the
      // alternation.
      bKeep = !bKeep;
    });
  }
  RemoveDeletedEvents(lpList);
  SetViewFilter(0, s);
  bSongChanged = 1;
}
