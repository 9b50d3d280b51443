// The rest of the sequencer program as the playback tests need it beside its globals: message
// boxes that are only counted, and no recorder.
#include "playback_program.h"

#include "playback.h"
#include "loadprogress.h"
#include "services.h"

PLAYPROGRAM stProgram;

int ErrorBox(int nId) {
  stProgram.errors.push_back(nId);
  return 1;
}
BOOL EndTrackRecord(LONG) { return TRUE; }
BOOL EndPatternRecord(LONG) { return TRUE; }
BOOL QuestionBox(int) { return FALSE; }
std::int16_t ChooseTrack(LPCSTR) { return -1; }

// The file readers linked with the key maps want these; playback loads no file.
void BeginLoadProgress(LOADKIND, BOOL, int) {}
void SetLoadProgressRange(int) {}
void SetLoadProgressPos(int) {}
void SetLoadProgressText(int, int) {}
BOOL PumpMessages() { return TRUE; }
void EndLoadProgress() {}
