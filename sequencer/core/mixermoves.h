// What playback shares with the track mixer: the table of moves played so far, one entry per
// track, reset from the track settings at each start and written by the seek before it.
#pragma once

#include "song.h"

#pragma pack(push, 1)
struct MIXERMOVES {
  BYTE cVolume;
  BYTE cPan;
  BYTE cFx1;
  BYTE cFx2;
  LONG lIndex;  // the play index the values were read up to
};
static_assert(sizeof(MIXERMOVES) == 8);
#pragma pack(pop)

extern MIXERMOVES stMixerMoves[NUM_TRACKS];

// Resets the table from the track settings.
void InitMixerMoves();
// Moves the mixer's faders and pots to the values played up to the position.
void ChaseMixerMoves(LONG lPosition);
