// A take: a track or a pattern records into a working list while the list it had waits aside;
// the end keeps the take, or the list as it was when nothing was recorded. The recorders of
// tracks and of patterns share all of it, and the routing of the input.
#pragma once

#include "song.h"

#include <cstdint>
#include <limits>

// A note-off: 0x8n, or 0x9n with velocity 0.
constexpr bool IsNoteOff(const EVENT& stEvent) {
  return (stEvent.cStatus & 0xF0) == 0x80 || ((stEvent.cStatus & 0xF0) == 0x90 && stEvent.cData2 == 0);
}

// Whether a message read from the main ring goes into a take: from the record port, through the
// record filter. A note-off is held to the filter's kinds and channels but not to the punch
// window, so that a note played inside it is closed however late it is let go.
bool IsRecorded(const EVENT& stEvent, std::int16_t nPort);

// Frees the data block of a message that is not kept.
void DropMessage(const EVENT& stEvent);

struct TAKE {
  bool bPattern = false;
  std::int16_t nOwner = -1;  // the record track or pattern; -1 while no take runs
  HGLOBAL hSaved = 0;        // the owner's list before the take; 0 when it had none
  LONG lCount = 0;           // events inserted (note ends do not count)
  LONG lFirstNote = std::numeric_limits<LONG>::max();  // notes before it are none of the take's
  bool Running() const { return nOwner >= 0; }
};

// The events that a copy for a take leaves out: those with lFrom <= lTime <= lTo. The end
// event is always kept.
struct TAKERANGE {
  LONG lFrom;
  LONG lTo;
};
constexpr TAKERANGE KEEP_ALL{1, 0};

// A working copy of a list for a take: its events but the range, room for 512 more, the play
// index at 0; 0 (with the message shown) when it cannot be made. The copies share the data
// blocks of the list they were taken from.
HGLOBAL CopyForTake(HGLOBAL hList, TAKERANGE stDrop);

// The take starts on the working list: the owner's list now, what waits in the main ring
// dropped.
void BeginTake(TAKE& stTake, bool bPattern, std::int16_t nOwner, HGLOBAL hWorking);

// Reads the main ring into the take; true when anything passed the filter. When an insertion
// fails, recording stops (StopRecordingForMemory).
bool RecordInput(TAKE& stTake);

// Ends the take: a take that inserted something is kept (notes still held are ended at the
// position, the list keeps nSpare free slots) and the saved list is freed; otherwise the
// working list goes and the saved list is the owner's again. Either way no data block that the
// kept list holds is freed. FALSE when no take runs.
BOOL EndTake(TAKE& stTake, LONG lPosition, LONG lSpare);

// Recording stops at the manager's position because memory ran out, in pattern or song mode.
void StopRecordingForMemory();

// Connects the record port (every input for "all inputs") to a channel and a thru port.
void RouteInput(BYTE cChan, BYTE cPort);
