// Where a start in the middle of a list finds its place and the events it must chase there,
// without walking every note before it: per event list, the positions of the events a seek
// sends or the track mixer learns, and a search by time. An index is made when a start first
// needs it and serves until its list changes: an edit takes the undo snapshot first, which
// drops the index of what it edits, and a list whose count, capacity or stamp no longer match
// is indexed again.
#pragma once

#include "song.h"

#include <cstdint>
#include <vector>

// An event a seek may chase, with what tells which state it sets: a seek that leaves out what a
// later event sets again needs no look at the events it leaves out.
struct CHASEPLACE {
  LONG lPos;
  BYTE cStatus;
  BYTE cData1;
};

struct SEEKINDEX {
  std::vector<CHASEPLACE> aChase;  // system exclusive and channel messages but notes, in order
  LONG lEnd = 0;              // position of the end record (the count when there is none)
  bool bSorted = true;        // times never fall before the end record
};

// The events a start passes that it may send (or the mixer learn): everything that sets state.
// Notes and key pressure are never chased, and other system bytes are never sent.
constexpr bool IsChaseEvent(BYTE cStatus) { return cStatus >= 0xB0 && cStatus <= EV_SYSEX; }

// The index of a locked list, made again when the list has changed since it was made.
const SEEKINDEX& SeekIndexOf(HGLOBAL hList, EVENTLIST* lpList);
// Drops the index of a list whose events are about to change in place.
void ForgetSeekIndex(HGLOBAL hList);
// Drops the indexes of what an undo snapshot names: a track (isTrack 1), a pattern (0), or with
// owner -1 every track.
void ForgetSeekIndexes(std::int16_t nOwner, std::int16_t bIsTrack);
// Drops the indexes of lists that no track holds any more (a song replaced, a take kept).
void PruneSeekIndexes();

// The first position from lFrom on, below the end record, whose time plus the offset is at or
// after the tick; the end record's position when there is none.
LONG FirstAtOrAfter(EVENTLIST* lpList, const SEEKINDEX& stIndex, LONG lFrom, LONG lOffset, LONG lTick);
