// The playback engine: fills the main connection's output ring ahead of the manager's position
// from every track in use, owes and pays the note-offs, feeds the tempo map, chases the state a
// start needs and silences the outputs.
#pragma once

#include "song.h"

#include <linkora.h>

#include <cstdint>

constexpr int IDS_NOPLAYMEMORY = 1073;    // "Can't Setup for Playback because there is not enough memory. "
constexpr int IDS_NOTEOFFMEMORY = 1074;   // "Problem continuing Playback. More memory is required. ..."

// ---- Provided by the program: its connections, rings, settings and recorder state ----------------
extern INT16 nMainConn;      // tick-stamped connection
extern INT16 nSecondConn;    // immediate connection
extern MIDIRING* lpMainIn;
extern MIDIRING* lpMainOut;
extern MIDIRING* lpSecondOut;
extern MIDIRING* lpTempoRing;  // null when it could not be allocated
extern std::int16_t nFillSeconds;  // "FillBuffers" of section "PlayBack"
extern std::int16_t nMeterUnit;    // the beat unit last reported by the manager
extern BOOL16 bPlaying;
extern std::int16_t nRecTrack;
extern BOOL16 bEchoOn;

// ---- Rings shared with the manager -----------------------------------------------------------
// Empties a ring with interrupts held off, so that the manager's interrupt-time reader or writer
// never finds one index reset and the other not.
void EmptyRing(MIDIRING* lpRing);
// Drops what waits in an input ring by catching up with the manager's write index: input
// arrives at interrupt time whether the clock runs or not, and the write index is the manager's.
void DropWaitingInput(MIDIRING* lpRing);

// ---- Engine state ----------------------------------------------------------------------------
#pragma pack(push, 1)
struct NOTEOFF {
  BYTE cStatus;
  BYTE cNote;
  BYTE cVelocity;
  BYTE cPort;
  LONG lTick;
};
static_assert(sizeof(NOTEOFF) == 8);

struct NOTEOFFQUEUE {
  LONG lCapacity;
  LONG lCount;
  LONG lCursor;
};
static_assert(sizeof(NOTEOFFQUEUE) == 12);
#pragma pack(pop)

constexpr LONG NOTEOFF_STEP = 512;

extern LONG lPlayStart;
extern LONG lFillWindow;
extern BOOL16 bFillBusy;
extern HGLOBAL hNoteOffQueue;

// ---- The engine ------------------------------------------------------------------------------
void StartPlayback(LONG lStart);
void PrimePlayBuffer();
void FillPlayBuffer();
void QueueNoteOff(BYTE cStatus, BYTE cNote, BYTE cVelocity, LONG lTick, BYTE cPort);
BOOL16 FlushNoteOffs(LONG lLimit, BOOL16 bMain);  // 0 when a ring was full
void StopPlayback();
void FeedTempoMap();
void ChaseControllers();
void SilenceMIDI(BOOL16 bAllNotes);
constexpr int IDS_MCIQUESTION = 1130;  // "This song holds MCI commands...": asked once per song read
// Sends an MCI event's command text once the song's commands may run (nMciTrust); errors are
// not shown, the text is tried as it stands. While the song plays, a track's MCI events run when
// the position reaches them, and Stop closes what they opened.
void RunMciEvent(const EVENT& stEvent);
// Before a song read from a file first plays: asks once whether its MCI commands may run, when
// it holds any.
void AskMciTrust();
// Plays the events of a track (or pattern) from lFrom to lTo at once, while stopped; returns 0.
LONG AuditionRange(LONG lFrom, LONG lTo, std::int16_t nIndex, BOOL16 bTrack);
void ComputeFillWindow();

// ---- For the pattern feeder ------------------------------------------------------------------
struct KEYMAP;
// Frees the note-off queue and makes a new one; FALSE when memory fails.
BOOL16 RenewNoteOffQueue();
// Writes a lone end record at the time from the start of the tempo-map ring, which the caller has
// emptied; nothing without the ring.
void WriteLoneTempoEnd(LONG lTime);
// Stores a pattern's channel event on the main connection at the tick, with the pattern's channel
// and, unless MIDI echo is on, its key map, and queues the note-off a note owes; FALSE when the
// ring is full.
BOOL16 StorePatternEvent(const EVENT& stEvent, LONG lTick, const PATTERN& stPattern, const KEYMAP* lpKeyMaps);
// Writes what fits of a system-exclusive event at the tick into the main output ring; lDone (-1
// before the first part) keeps the place. TRUE once it is wholly in.
BOOL16 StorePatternSysex(const EVENT& stEvent, BYTE cPort, LONG lTick, LONG& lDone);
