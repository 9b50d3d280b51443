// Record input and track recording: the reader that turns the manager's input ring entries back
// into messages, the record filter, the MIDI remote's transport notes, the takes of the record
// track, and the routing of the input to the track that is played into.
#pragma once

#include "song.h"

#include <linkora.h>

#include <cstdint>

// ---- Provided by the program -----------------------------------------------------------------
extern MIDIRING* lpSecondIn;  // the immediate connection's input ring

// ---- The reader --------------------------------------------------------------------------------
// Takes the next complete message out of the main connection's input ring (entries carry a tick
// time) or the second connection's (no time) into the buffer; its global input port, or -1 when
// the ring holds no further complete message. A captured system-exclusive message comes back as
// status 0xF0 with its data block in hData, which the caller then owns.
std::int16_t ReadMIDIInput(EVENT* lpBuffer, BOOL16 bMain);
// Nonzero when the message passes the song's record filter.
BOOL16 FilterRecordEvent(BYTE cStatus, LONG lTime);
// TRUE when the message is one of the MIDI remote's notes: consumed, and, read from the second
// connection, pressed as a transport command of the frame.
BOOL RemoteTransport(const EVENT* lpBuffer, std::int16_t nPort, BOOL16 bMain);
// Reads the second connection's input until it is empty: remote notes act, the rest is dropped.
void DrainSecondInput();
// Drops what waits in the main ring and a message half read from it, for a take that starts.
void ForgetMainInput();

// ---- Takes -------------------------------------------------------------------------------------
// Prepares a take on the track (-1: none); FALSE when it cannot record. A take already armed is
// kept as it is.
BOOL StartTrackRecord(std::int16_t nTrack);
// An event put into a track while it records counts as recorded by the take.
void CountTakeEvent(std::int16_t nTrack);
// Moves what the main ring holds into the record track.
void RecordTrackInput();
// Ends the take at the position: keeps it, or the track as it was when nothing was recorded.
BOOL EndTrackRecord(LONG lPosition);
// Routes the record port's channel, thru port and key map to the first selected track, or to the
// pattern selected in the pattern sheet while the pattern window is active.
void SetInputRouting();
