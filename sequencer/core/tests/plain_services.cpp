// The services of the sequencer program that the file tests, benchmarks and fuzz targets need
// in no particular form: a song without meter changes, no recording, no manager.
#include "services.h"
#include "timeconv.h"
#include "song.h"

BYTE stScorePrint[SCOREPRINT_SIZE];
char szInstrumentDB[13];

BOOL EndTrackRecord(LONG) { return TRUE; }
BOOL EndPatternRecord(LONG) { return TRUE; }
extern "C" LONG INFOMIDI(std::int16_t) { return 0; }
extern "C" std::int16_t STOPMIDICLOCK() { return 1; }

std::int16_t TicksToMBT(LONG lTick, MBT* lpPosition) {
  LONG lBeat = 1920 / stSongHdr.nBeatUnit;
  LONG lBeats = stSongHdr.nBeats;
  lpPosition->nMeasure = static_cast<std::int16_t>(lTick / (lBeats * lBeat));
  lpPosition->nBeat = static_cast<std::int16_t>((lTick / lBeat) % lBeats);
  lpPosition->nTick = static_cast<std::int16_t>(lTick % lBeat);
  return static_cast<std::int16_t>(lBeats);
}
