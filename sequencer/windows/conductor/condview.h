// The conductor window's time axis and tempo axis, as plain arithmetic the panes share: where a
// measure starts and how wide it is at a zoom, which tick and tempo lie under a point, and the
// names the key lane shows.
#pragma once

#include "conductor.h"

#include <cstdint>

constexpr std::int16_t FIRST_TICKS_PER_PIXEL = 20;
constexpr std::int16_t MIN_TICKS_PER_PIXEL = 4;
constexpr std::int16_t MAX_TICKS_PER_PIXEL = 160;

extern const char* const KeyShortNames[16];

// The meter in force at a measure of the song.
struct MEASUREVIEW {
  LONG lStart;       // its first tick
  std::int16_t nBeats;
  std::int16_t nBeatLen;
  std::int16_t nKey;
  // Its width in pixels: whole beats of beat length / ticks per pixel.
  int Width(std::int16_t nTicksPerPixel) const { return nBeatLen / nTicksPerPixel * nBeats; }
};
MEASUREVIEW MeasureView(std::int16_t nMeasure);
std::int16_t MeasureAt(LONG lTick);

// The tempo a point at y of a pane of height h stands for (1..300), and the y of a tempo.
std::int16_t TempoAtY(int y, int nHeight);
int YOfTempo(std::int16_t nTempo, int nHeight);
