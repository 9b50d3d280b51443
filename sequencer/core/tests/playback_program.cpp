// The rest of the sequencer program as the playback tests need it: its connections and rings,
// its settings, and message boxes that are only counted.
#include "playback_program.h"

#include "playback.h"
#include "loadprogress.h"
#include "services.h"

INT16 nMainConn;
INT16 nSecondConn;
MIDIRING* lpMainIn;
MIDIRING* lpMainOut;
MIDIRING* lpSecondOut;
MIDIRING* lpTempoRing;
std::int16_t nFillSeconds = 1;
std::int16_t nMeterUnit = 4;
BOOL16 bPlaying;
std::int16_t nRecTrack = -1;
BOOL16 bEchoOn;

PLAYPROGRAM stProgram;

int ErrorBox(int nId) {
  stProgram.errors.push_back(nId);
  return 1;
}
BOOL EndTrackRecord(LONG) { return TRUE; }
BOOL EndPatternRecord(LONG) { return TRUE; }
BOOL QuestionBox(int) { return FALSE; }
std::int16_t ChooseTrack(LPCSTR) { return -1; }
BYTE stScorePrint[SCOREPRINT_SIZE];
char szInstrumentDB[13];

// The file readers linked with the key maps want these; playback loads no file.
void BeginLoadProgress(LOADKIND, BOOL, int) {}
void SetLoadProgressRange(int) {}
void SetLoadProgressPos(int) {}
void SetLoadProgressText(int, int) {}
BOOL PumpMessages() { return TRUE; }
void EndLoadProgress() {}
