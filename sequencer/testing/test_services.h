// The one stand-in for the program's services (services.h) that the tests of every library below
// the program link: it records what was called, in order, and answers with what the test set up.
// For the tests that run without the interface manager, manager.cpp adds the manager's exports
// the song model uses; the program's own globals are core/program's (tivrel_program_state).
#pragma once

#include "services.h"
#include "song.h"

#include <functional>
#include <string>
#include <vector>

struct TESTSERVICES {
  // The program's calls: "ErrorBox 1065", "QuestionBox 1120", "CloseEditors", "EndTrackRecord 960",
  // "ChooseTrack <parameter>", "TrackCommand <id>", "STOPMIDICLOCK", "SendToChildren 1129 0 0"
  // (message, wParam, lParam), "CheckTransportButton 302", "ShowPosition 960"; and the error ids alone.
  std::vector<std::string> calls;
  std::vector<int> errors;
  // The progress dialog's calls: "Begin 0 0 64", "Text 1058 3", "Range 5", "Pos 2", "End".
  std::vector<std::string> progress;
  int nCancelAtPump = -1;  // the pump (counted from 0) from which on Cancel is pressed; -1 never
  int nPumps = 0;
  BOOL bQuestionAnswer = TRUE;     // QuestionBox: Yes
  std::int16_t nChosenTrack = -1;  // ChooseTrack: Cancel
  std::function<BOOL(HFILE)> loadSettings = [](HFILE) { return FALSE; };
  int nMixerResets = 0;
  std::vector<std::string> mciCommands;  // in the order they were sent; each fails
  LONG lPosition = 0;                    // the manager's tick position

  void Reset() { *this = TESTSERVICES{}; }
};

extern TESTSERVICES stServices;

// The records are packed: the tests compare their wider fields as values (unary +), since the
// test macros take their arguments by reference and a reference cannot sit on an odd address.

// Every test starts from an empty new song and the defaults of the program-wide state.
void StartEmptySong();
