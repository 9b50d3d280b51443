// The score window: the song as notation, one system line per track, scrolled by measure and
// track and following playback.
#pragma once

#include "scoreview.h"

#include <song.h>

#include <cstdint>

constexpr int SCORE_ROWS = 64;
constexpr int WW_ACTIVE = 2, WW_FIRSTMEASURE = 4, WW_FIRSTTRACK = 6, WW_TRACKSFIT = 8;

// Rows drawn by the last paint: the top of each and its track, -1 unused.
extern std::int16_t nRowTop[SCORE_ROWS];
extern std::int16_t nRowTrack[SCORE_ROWS];

// The measures the horizontal scroll bar counts: the song's length and 48,000 ticks more.
std::int16_t ScrollMeasures();
// The tick under an x of the shown line, -1 outside it.
LONG XToTick(int x);
void PaintScore(HWND hwnd, HDC hdc, const RECT& rcUpdate);
// Every track's note resolution, split note and clef made ones the drawing can use.
void MakeTrackNotationValid();
