// Stands in for the parts of the sequencer program that the song model calls: it records what
// was called, in order, and answers with what the test set up.
#pragma once

#include "song.h"

#include <functional>
#include <string>
#include <vector>

struct FakeProgram {
  std::vector<std::string> calls;  // "ErrorBox 1065", "EndTrackRecord 960", "STOPMIDICLOCK", ...
  LONG lPosition = 0;              // INFOMIDI tick position
  std::function<BOOL(HFILE)> loadSettings = [](HFILE) { return FALSE; };
  BOOL bQuestionAnswer = TRUE;     // QuestionBox: Yes
  std::int16_t nChosenTrack = -1;  // ChooseTrack: Cancel

  void Reset() { *this = FakeProgram{}; }
};

extern FakeProgram stFake;

// The records are packed: the tests compare their wider fields as values (unary +), since the
// test macros take their arguments by reference and a reference cannot sit on an odd address.

// Every test starts from an empty new song and the defaults of the program-wide state.
void StartEmptySong();
