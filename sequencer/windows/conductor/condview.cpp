#include "condview.h"

#include "condblock.h"
#include "timeconv.h"

// Key 15 is C major written with flats: the same name as key 0.
const char* const KeyShortNames[16] = {
    "C Maj/A min",  "G Maj/E min",  "D Maj/B min",  "A Maj/F# min", "E Maj/C# min",  "B Maj/G# min",
    "F# Maj/D# min", "C# Maj/A# min", "F Maj/D min", "Bb Maj/G min", "Eb Maj/C min", "Ab Maj/F min",
    "Db Maj/Bb min", "Gb Maj/Eb min", "Cb Maj/Ab min", "C Maj/A min"};

MEASUREVIEW MeasureView(std::int16_t nMeasure) {
  const SONGMETER stSongMeter;
  const LONG lStart = MBTToTicks(MBT{nMeasure, 0, 0});
  const std::int16_t nBeatLen = nCurBeatLen > 0 ? nCurBeatLen : 480;
  const std::int16_t nBeats = nCurBeats > 0 ? nCurBeats : 4;
  return {lStart, nBeats, nBeatLen, nCurKey};
}

std::int16_t MeasureAt(LONG lTick) {
  const SONGMETER stSongMeter;
  MBT stAt;
  TicksToMBT(lTick, &stAt);
  return stAt.nMeasure;
}

// Unsigned, so that a point below the pane gives the lowest tempo, not a negative one.
std::int16_t TempoAtY(int y, int nHeight) {
  if (nHeight <= 0 || y <= 0) return MAX_TEMPO;
  if (y >= nHeight) return MIN_TEMPO;
  return ClampTempo(MAX_TEMPO - static_cast<long long>(MAX_TEMPO) * static_cast<DWORD>(y) / static_cast<DWORD>(nHeight));
}

int YOfTempo(std::int16_t nTempo, int nHeight) { return nHeight * (MAX_TEMPO - ClampTempo(nTempo)) / MAX_TEMPO; }
