// What the graphic editor does to the events of its view: the view's filter, the hit test, value
// insertion, velocity setting, No Dups and Thin, and the value operations (Scale, Limit, Shift,
// Invert, Smooth, Fill) over a tick range. Plain functions over a locked event list; those that
// insert return the list, which the insertion may have moved.
#pragma once

#include "graphstate.h"

#include <cstdint>

// The values of one view kind: what the scale shows, the pen draws and the operations clamp to.
struct VIEWRANGE {
  std::int16_t nLowest;
  std::int16_t nHighest;
  std::int16_t nOffset;  // added when shown
};
VIEWRANGE ViewRange(BYTE cViewKind);

// The shared values of the Scale, Limit, Shift and Invert dialogs.
struct VALUERANGES {
  std::int16_t nValue1;  // percent, lower limit or amount
  std::int16_t nValue2;  // upper limit
  std::int16_t nLowValue, nHighValue;  // only values in here change
  std::int16_t nValueMin, nValueMax;   // bounds of nValue1 and nValue2
  std::int16_t nClampLow, nClampHigh;  // bounds of the low and high values and of every result
  BOOL16 bKeyMode;
};
extern VALUERANGES stValueRanges;

void SetValueRanges(BOOL16 bKeyMode, const GRAPHSTATE& stState);
// stEventFilter selects the events of the view (the notes in key mode).
void SetViewFilter(BOOL16 bKeyMode, const GRAPHSTATE& stState);
// Narrows the view's filter to the dialogs' low and high values.
void SetFilterRange(BOOL16 bKeyMode, const GRAPHSTATE& stState);

// The value an event shows in the view: the key in key mode, pitch bend centred on 0.
std::int16_t ViewValue(const EVENT& stEvent, BYTE cViewKind, BOOL16 bKeyMode);
// The raw value No Dups and Fill compare: pitch bend 0-16383.
std::int16_t RawViewValue(const EVENT& stEvent, BYTE cViewKind);
// The value under a pointer row of a controller pane h pixels high; pitch bend at most 16383.
std::int16_t ValueAtRow(BYTE cViewKind, int y, int h);

enum class VALUEOP { SCALE, LIMIT, SHIFT, INVERT };
// Changes the values of [lFrom, lTo] that pass stEventFilter and lie in the low and high values
// of stValueRanges. A note-on keeps a velocity of at least 1.
void ChangeValues(VALUEOP eOp, BOOL16 bKeyMode, LONG lFrom, LONG lTo, const GRAPHSTATE& stState, EVENTLIST* lpList);
// One event between each two neighbours of the view, per channel.
EVENTLIST* SmoothEvents(LONG lFrom, LONG lTo, const GRAPHSTATE& stState, EVENTLIST* lpList);
// One event per value step between the view's neighbours of a tick, per channel.
EVENTLIST* FillRamp(LONG lTick, const GRAPHSTATE& stState, EVENTLIST* lpList);

// The event that "Add" opens its dialog on: a note, or with bNoteOnly clear an event of the
// view's kind, on the view's channel (channel 1 for all) at tick 0.
EVENT NewViewEvent(BOOL16 bNoteOnly, const GRAPHSTATE& stState);
EVENTLIST* InsertValueEvent(std::int16_t nValue, LONG lTick, const GRAPHSTATE& stState, EVENTLIST* lpList);
// Note-on velocities (at least 1) of notes starting in the range, or note-off velocities of
// notes ending in it.
void SetNoteVelocities(std::int16_t nValue, LONG lFrom, LONG lTo, BYTE cChannel, BOOL16 bNoteOn, EVENTLIST* lpList);
// The index of the note of a key whose span covers the ticks (note mode), or of the first program
// change of the view in [lFrom, lTo]; -1 when none.
LONG FindEvent(BOOL16 bNoteMode, std::int16_t nValue, LONG lFrom, LONG lTo, const GRAPHSTATE& stState,
               const EVENTLIST* lpList);
// The DeleteEvents type mask of the panes that are visible.
std::int16_t VisibleTypeMask(const GRAPHSTATE& stState);
// Removes repeated values of the view in [lFrom, lTo], per channel; the first of each stays.
void RemoveDuplicates(LONG lFrom, LONG lTo, const GRAPHSTATE& stState, EVENTLIST* lpList);
// Removes every second event of the view in [lFrom, lTo], starting with the second.
void ThinEvents(LONG lFrom, LONG lTo, const GRAPHSTATE& stState, EVENTLIST* lpList);
