#include "fake_program.h"

#include "services.h"

FakeProgram stFake;

int ErrorBox(int nId) {
  stFake.calls.push_back("ErrorBox " + std::to_string(nId));
  return 1;
}

BOOL EndTrackRecord(LONG lPosition) {
  stFake.calls.push_back("EndTrackRecord " + std::to_string(lPosition));
  return TRUE;
}

BOOL EndPatternRecord(LONG lPosition) {
  stFake.calls.push_back("EndPatternRecord " + std::to_string(lPosition));
  return TRUE;
}

BOOL LoadSettings(HFILE hFile) { return stFake.loadSettings(hFile); }

extern "C" LONG INFOMIDI(std::int16_t nItem) { return nItem == INFO_POSITION ? stFake.lPosition : 0; }

extern "C" std::int16_t STOPMIDICLOCK() {
  stFake.calls.push_back("STOPMIDICLOCK");
  return 1;
}

void StartEmptySong() {
  FreeSong();
  stFake.Reset();
  bRecording = 0;
  bPatternMode = 0;
  dwWinFlags = WF_ENHANCED;
  szDefaultSettings[0] = '\0';
  NewSong();
}
