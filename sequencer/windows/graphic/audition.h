// The graphic editor's services to its panes: sounding a note at once on the track's or
// pattern's port, and moving or copying the notes of one key.
#pragma once

#include "song.h"

#include <win16/types.h>

#include <cstdint>

struct AUDITION {
  BYTE cBytes[3];  // status, key, velocity
  std::int16_t nPort;
};
// The message that sounds an event as a note-on through the owner's channel, port and key map.
AUDITION AuditionMessage(const EVENT& stEvent, std::int16_t nIndex, std::int16_t bIsTrack);
// Sends it at once on the immediate connection; a velocity of 0 ends the note.
void AuditionNote(const EVENT& stEvent, std::int16_t nIndex, std::int16_t bIsTrack);
// Saves undo, then moves (or copies) the notes and key pressure of one key, in the block when one
// is marked; returns the list, which a copy may have moved.
EVENTLIST* MoveKeyNotes(BYTE cFromKey, BYTE cToKey, EVENTLIST* lpList, std::int16_t nIndex, std::int16_t bIsTrack,
                        BOOL16 bCopy);
