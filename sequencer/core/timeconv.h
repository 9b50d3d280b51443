// Time conversion between absolute ticks (480 a quarter note) and measure:beat:tick, through the
// conductor's meter changes or, while a pattern editor is active, the pattern's own meter; the
// insertion of conductor records; and the texts of the transport tool bar's displays.
#pragma once

#include "song.h"

#include <cstdint>

// A position as measure, beat and tick, measure and beat counted from 0.
struct MBT {
  std::int16_t nMeasure;
  std::int16_t nBeat;
  std::int16_t nTick;
};

// The meter, tempo and key in force at the position last converted.
extern std::int16_t nCurBeats;
extern std::int16_t nCurBeatLen;
extern std::int16_t nCurTempo;
extern std::int16_t nCurKey;
// The measure last announced to the editors by Playback Follow; -1 after a count-in.
extern std::int16_t nLastMeasure;

// Returns the beats per bar in effect at the tick.
std::int16_t TicksToMBT(LONG lTick, MBT* lpPosition);
LONG MBTToTicks(MBT stPosition);

// Inserts a record in time order, after the records of the same tick, while 7 more bytes fit
// below the block's capacity.
void InsertConductorEvent(const CONDEVENT& stRecord, CONDHEADER* lpConductor);

// ---- The tool bar's texts ------------------------------------------------------------------
constexpr int POSITION_TEXT_SIZE = 48;
// The song position at a tick, through the song's meter outside pattern mode.
MBT SongPosition(LONG lTick);
// "%d:%02d:%03d", measure and beat counted from 1.
void PositionText(const MBT& stPosition, char* szText);
// "%02d:%02d:%02d:%02d" of hours, minutes, seconds and frames at the frame rate.
void TimeCodeText(DWORD dwMs, std::int16_t nFrameRate, char* szText);
// "%4ld": the count-in beat number at a manager position.
void BeatCountText(LONG lPosition, std::int16_t nBeatUnit, char* szText);
// "%d\n%d" of the beats per bar and the beat unit.
void MeterText(std::int16_t nBeats, std::int16_t nBeatUnit, char* szText);
// The ticks that playback keeps stored ahead of the position.
LONG FillAheadTicks(std::int16_t nSeconds, std::int16_t nBeatUnit, LONG lTempo);

// Playback Follow: the message that tells the editors of a new position.
constexpr UINT UM_FOLLOWMEASURE = 0x465;
constexpr UINT UM_FOLLOWPOS = 0x46F;
UINT FollowMessage(std::int16_t nMeasure);
