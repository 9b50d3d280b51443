// Every service is a weak definition: a test that links the object which really provides one
// (the key maps' LoadSettings, the track mixer's moves, ...) gets the real one instead. A static
// library's object is linked only for a symbol still undefined, never to replace a weak one: a
// test that needs the real one takes its library whole or compiles its source in.
#include "test_services.h"

#include <win16/dialog.h>
#include <win16/mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#define STAND_IN __attribute__((weak))

TESTSERVICES stServices;

namespace {

// A test run by hand gets a settings directory of its own, as CTest gives each test one; it goes
// when the test program ends.
struct HOME {
  std::filesystem::path path;
  HOME() {
    if (std::getenv("LINKORA_HOME")) return;
    path = std::filesystem::temp_directory_path() / ("tivrel-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    ::setenv("LINKORA_HOME", path.c_str(), 1);
  }
  ~HOME() {
    std::error_code stError;
    if (!path.empty()) std::filesystem::remove_all(path, stError);
  }
} const stHome;

void Call(const std::string& call) { stServices.calls.push_back(call); }
void Progress(const std::string& call) { stServices.progress.push_back(call); }

}  // namespace

// ---- The message boxes -------------------------------------------------------------------------
STAND_IN int ErrorBox(int nId) {
  Call("ErrorBox " + std::to_string(nId));
  stServices.errors.push_back(nId);
  return IDOK;
}

STAND_IN void WarningBox(int nId) {
  Call("WarningBox " + std::to_string(nId));
  stServices.errors.push_back(nId);
}

STAND_IN BOOL QuestionBox(int nId) {
  Call("QuestionBox " + std::to_string(nId));
  return stServices.bQuestionAnswer;
}

// ---- The recorders and the files ---------------------------------------------------------------
STAND_IN BOOL EndTrackRecord(LONG lPosition) {
  Call("EndTrackRecord " + std::to_string(lPosition));
  return TRUE;
}

STAND_IN BOOL EndPatternRecord(LONG lPosition) {
  Call("EndPatternRecord " + std::to_string(lPosition));
  return TRUE;
}

STAND_IN BOOL LoadSettings(HFILE hFile) { return stServices.loadSettings(hFile); }

STAND_IN void SendTrackSetup(std::int16_t nTrack) { Call("SendTrackSetup " + std::to_string(nTrack)); }
STAND_IN BOOL TRACKLINKPROC(HWND hDlg, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  Call("TRACKLINKPROC " + std::to_string(lParam));
  EndDialog(hDlg, 0);
  return TRUE;
}

// The program's own, in its globals.
STAND_IN BYTE stScorePrint[SCOREPRINT_SIZE];
STAND_IN char szInstrumentDB[13];

// ---- The progress dialog -----------------------------------------------------------------------
STAND_IN void BeginLoadProgress(LOADKIND eKind, BOOL bSaving, int nRange) {
  Progress("Begin " + std::to_string(static_cast<int>(eKind)) + " " + std::to_string(bSaving) + " " +
           std::to_string(nRange));
}
STAND_IN void SetLoadProgressRange(int nRange) { Progress("Range " + std::to_string(nRange)); }
STAND_IN void SetLoadProgressPos(int nPos) { Progress("Pos " + std::to_string(nPos)); }
STAND_IN void SetLoadProgressText(int nTextId, int nNumber) {
  Progress("Text " + std::to_string(nTextId) + " " + std::to_string(nNumber));
}
STAND_IN BOOL PumpMessages() {
  const int nPump = stServices.nPumps++;
  return stServices.nCancelAtPump >= 0 && nPump >= stServices.nCancelAtPump;
}
STAND_IN void EndLoadProgress() { Progress("End"); }

// ---- The frame and its editor windows ----------------------------------------------------------
STAND_IN void CloseEditors() { Call("CloseEditors"); }
STAND_IN void RepaintChildren(HWND) { Call("RepaintChildren"); }
STAND_IN void BroadcastTrackSettings(WPARAM wParam, std::int16_t nValue) {
  Call("BroadcastTrackSettings " + std::to_string(wParam) + " " + std::to_string(nValue));
}

STAND_IN std::int16_t ChooseTrack(std::int16_t nParam) {
  Call("ChooseTrack " + std::to_string(nParam));
  return stServices.nChosenTrack;
}

STAND_IN void TrackCommand(std::int16_t nCommand) { Call("TrackCommand " + std::to_string(nCommand)); }
STAND_IN BOOL SYMBOLEDITPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
STAND_IN BOOL LYRICEDITPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

STAND_IN BOOL RunListTransform(std::int16_t nCommand, LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST*&) {
  const bool bTransform = IsListTransform(nCommand);
  if (bTransform)
    Call("RunListTransform " + std::to_string(nCommand) + " " + std::to_string(lFrom) + " " + std::to_string(lTo) + " " +
         std::to_string(nOwner));
  return bTransform;
}
STAND_IN void SaveUndo(std::int16_t nOwner, std::int16_t bIsTrack) {
  Call("SaveUndo " + std::to_string(nOwner) + " " + std::to_string(bIsTrack));
}

STAND_IN void SendToChildren(HWND, UINT message, WPARAM wParam, LONG lParam) {
  Call("SendToChildren " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
}

// ---- The tool bar ------------------------------------------------------------------------------
STAND_IN void CheckTransportButton(int nId) { Call("CheckTransportButton " + std::to_string(nId)); }
STAND_IN void ShowPosition(LONG lTick) { Call("ShowPosition " + std::to_string(lTick)); }
STAND_IN void ShowTempo(LONG lTempo) { Call("ShowTempo " + std::to_string(lTempo)); }

// The track mixer's table, reset from the track settings and counted.
STAND_IN MIXERMOVES stMixerMoves[NUM_TRACKS];

STAND_IN void InitMixerMoves() {
  ++stServices.nMixerResets;
  for (int i = 0; i < NUM_TRACKS; ++i)
    stMixerMoves[i] = MIXERMOVES{stTracks[i].cVolume, stTracks[i].cPan, stTracks[i].cFx1, stTracks[i].cFx2, 0};
}
STAND_IN void ChaseMixerMoves(LONG) {}

// Every MCI command is noted and answered as by a system without MCI devices.
STAND_IN MCIERROR mciSendString(LPCSTR szCommand, LPSTR, UINT, HWND) {
  stServices.mciCommands.emplace_back(szCommand);
  return MCIERR_INVALID_DEVICE_NAME;
}

// ---- The song --------------------------------------------------------------------------------
void StartEmptySong() {
  FreeSong();
  stServices.Reset();
  bRecording = 0;
  bPatternMode = 0;
  dwWinFlags = WF_ENHANCED;
  szDefaultSettings[0] = '\0';
  std::memset(stScorePrint, 0, sizeof stScorePrint);
  NewSong();
}
