// The services of the sequencer program that the file tests, benchmarks and fuzz targets need
// in no particular form: no recording, no manager.
#include "services.h"
#include "song.h"

BYTE stScorePrint[SCOREPRINT_SIZE];
char szInstrumentDB[13];

BOOL EndTrackRecord(LONG) { return TRUE; }
BOOL EndPatternRecord(LONG) { return TRUE; }
extern "C" LONG INFOMIDI(std::int16_t) { return 0; }
extern "C" std::int16_t STOPMIDICLOCK() { return 1; }
