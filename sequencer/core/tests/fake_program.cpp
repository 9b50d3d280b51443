/*
 * Replaces program services at link time with functions that log their name and argument in
 * stFake.calls or return values the test put in stFake. StartEmptySong prepares both sides: it
 * clears the fake and the program-wide flags first, then builds the new song with them.
 */
#include "fake_program.h"

#include "services.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

FakeProgram stFake;

namespace {

// A test run by hand gets a settings directory of its own, as CTest gives each test one.
const bool bHomeSet = [] {
  // A directory set from outside is kept; otherwise the process id keeps runs at the same time
  // apart.
  if (std::getenv("LINKORA_HOME")) return false;
  auto home = std::filesystem::temp_directory_path() / ("tivrel-core-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("LINKORA_HOME", home.c_str(), 1);
  return true;
}();

}  // namespace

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

BOOL QuestionBox(int nId) {
  stFake.calls.push_back("QuestionBox " + std::to_string(nId));
  return stFake.bQuestionAnswer;
}

void CloseEditors() { stFake.calls.push_back("CloseEditors"); }

std::int16_t ChooseTrack(LPCSTR szCaption) {
  stFake.calls.push_back(std::string("ChooseTrack ") + szCaption);
  return stFake.nChosenTrack;
}

BOOL LoadSettings(HFILE hFile) { return stFake.loadSettings(hFile); }

extern "C" LONG INFOMIDI(std::int16_t nItem) { return nItem == INFO_POSITION ? stFake.lPosition : 0; }

extern "C" std::int16_t STOPMIDICLOCK() {
  stFake.calls.push_back("STOPMIDICLOCK");
  return 1;
}

void StartEmptySong() {
  // Freed before the reset, so calls logged while freeing do not stay in the test's log; those
  // NewSong makes do.
  FreeSong();
  stFake.Reset();
  bRecording = 0;
  bPatternMode = 0;
  dwWinFlags = WF_ENHANCED;
  szDefaultSettings[0] = '\0';
  NewSong();
}
