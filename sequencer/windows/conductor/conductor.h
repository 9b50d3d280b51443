// The conductor track's tempo, meter and key changes as plain code over the song's conductor
// block: insertion, deletion and the value operations on tempo changes, clock time from ticks,
// the meter and key changes at a measure, and the commands that rewrite the tempo map as a whole
// (fit a range to a clock time, a tempo map from tapped notes, shifting the conductor).
#pragma once

#include "song.h"

#include <cstdint>
#include <vector>

constexpr WORD CONDUCTOR_LIMIT = 32000;  // capacity never grown beyond
constexpr LONG WHOLE_SONG = 0x7FFFFFFF;   // the end tick of a scope without a block
constexpr std::int16_t MIN_TEMPO = 1;
constexpr std::int16_t MAX_TEMPO = 300;

inline bool IsTempoChange(BYTE cType) { return cType == CT_TEMPO || cType == CT_TEMPOQL; }
inline std::int16_t ClampTempo(long long llTempo) {
  return static_cast<std::int16_t>(llTempo < MIN_TEMPO ? MIN_TEMPO : llTempo > MAX_TEMPO ? MAX_TEMPO : llTempo);
}
// The ticks of a beat of a denominator; a denominator no meter can have counts as a quarter.
std::int16_t BeatLengthOf(std::int16_t nBeatUnit);

// ---- Tempo changes --------------------------------------------------------------------------
// Creates the block when missing; TRUE once the change is in. A change at tick 0 is the song's
// initial tempo too.
std::int16_t InsertTempo(std::int16_t nTempo, LONG lTick);
void DeleteTempoRange(LONG lFrom, LONG lTo);
// Any record but the final one.
void DeleteConductorRecord(int nIndex);
// The first tempo change within 4 of the tempo and inside from..to; -1 when none.
int FindTempoNear(std::int16_t nTempo, LONG lFrom, LONG lTo);
// A ramp of one change per tempo step between the changes before and after the tick.
void FillTempoRamp(LONG lTick);
void RemoveDuplicateTempos(LONG lFrom, LONG lTo);
// The value operations over the changes in from..to whose tempo lies in lowest..highest.
void LimitTempoValues(LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest, std::int16_t nMin,
                      std::int16_t nMax);
void ShiftTempoValues(LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest, std::int16_t nAmount);
void ScaleTempos(std::int16_t nPercent, LONG lFrom, LONG lTo, std::int16_t nLowest, std::int16_t nHighest);
struct TEMPOPOINT {
  LONG lTime;
  std::int16_t nTempo;
};
// The tempo changes with from <= time < to, in order.
std::vector<TEMPOPOINT> TempoChanges(LONG lFrom, LONG lTo);
// Milliseconds from tick 0 through the tempo and beat-length changes.
DWORD TicksToMs(LONG lTick);
// The tempo in force at the tick: the last change at or before it, else the initial tempo.
std::int16_t TempoAt(LONG lTick);
// The manager's tempo map is read again from the conductor's start.
void RefeedTempoMap();

// ---- Meter and key changes --------------------------------------------------------------------
// Puts a meter and key change at a measure (0-based), dropping every change that repeats the
// one before it.
void SetMeterAndKey(std::int16_t nBeats, std::int16_t nBeatUnit, std::int16_t nKey, std::int16_t nMeasure);

// ---- The tempo map as a whole -----------------------------------------------------------------
// Scales the tempo changes of from..to so that the range lasts the target milliseconds.
void FitRangeToTime(LONG lFrom, LONG lTo, DWORD dwTargetMs);
// The tempo map from the note-ons of the tap track, one tap per note of the size, moving the
// other tracks' events so that each tap falls on a beat unless only the tempos change.
void TapTempoMap(std::int16_t nTapTrack, std::int16_t nNoteSize, bool bOnlyTempos);
// Every record but the final one from the start measure on moves later by whole measures.
void ShiftConductorBy(std::int16_t nMeasures, std::int16_t nStartMeasure);
