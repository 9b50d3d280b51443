// Pattern mode: the current pattern plays pass after pass from the main connection's output ring,
// and what is recorded folds into its length.
#pragma once

#include "song.h"

#include <cstdint>

// The pattern the pattern sheet has selected; the one pattern mode plays and records.
extern std::int16_t nCurPattern;

// ---- Playback --------------------------------------------------------------------------------------
// On the manager's start in pattern mode: a pattern always starts from its beginning.
void StartPatternPlay(LONG lPosition);
// Feeds the ring a whole pass ahead, the next pass one beat before the pattern wraps.
void FillPatternBuffer(LONG lPosition);
// Sends the owed note-offs at once and leaves pattern mode.
void ReleasePatternNotes();
// measure:beat:tick within the current pattern, in the pattern sheet's position text.
void ShowPatternPosition(LONG lPosition);
constexpr int PATTERN_POSITION_SIZE = 32;
// "%d:%02d:%03d" of the position within the pattern, measure and beat counted from 1.
void PatternPositionText(const PATTERN& stPattern, LONG lPosition, char* szText);
// The count-in beat in the pattern sheet's position text.
void ShowPatternMeasure();

// ---- Recording ---------------------------------------------------------------------------------------
// Prepares a take on the pattern (-1: none); FALSE when it cannot record. Patterns always add.
BOOL StartPatternRecord(std::int16_t nPattern);
void RecordPatternInput();
BOOL EndPatternRecord(LONG lPosition);

// ---- Length and routing ------------------------------------------------------------------------------
// Lengthens the pattern to the end of the measure that holds its last event, when that event lies
// at or beyond the length.
void RoundPatternLength(std::int16_t nPattern, EVENTLIST* lpList);
void SetPatternRouting(std::int16_t nPattern);
