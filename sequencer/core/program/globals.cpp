// The program-wide state of TIVREL that no other piece owns: the program links it, and so do
// the tests that run the tool bar, playback or the editor windows without the frame.
#include "playback.h"
#include "services.h"
#include "tivrel.h"

#include <program.h>

const PROGRAMINFO stProgramInfo = {"Tivrel", "Tivrel.HLP", "Tivrel.FileList", 2, 10, ' '};
HWND hFrameWnd;

HWND hMDIClient;
HWND hToolBar;
HWND hTrackSheet, hSongEditor, hConductorWnd, hPatternFrame, hTrackMixer, hScoreWnd;
HWND hPatternSheet;
HWND hStepDlg, hProgressDlg, hToolPalette;  // hAbortDlg is the abort dialog's own

HBRUSH hbrButtonFace;
HPEN hpenShadow2;
HPEN hpenFace2;
int nCharWidth;
int nLineHeight;
int nToolBarHeight;
HCURSOR hHourGlass;
BOOL16 bLockTools;

BOOL16 bStopRequested;
BOOL16 bDisablePlayback;
std::int16_t nSyncMode;
std::int16_t nFileType;
BOOL16 bNewTakePerPass;
std::int16_t nMeterBeats = 4;
LONG lGotoTarget;

INT16 nMainConn;
INT16 nSecondConn;
MIDIRING* lpMainIn;
MIDIRING* lpMainOut;
MIDIRING* lpSecondIn;
MIDIRING* lpSecondOut;
MIDIRING* lpTempoRing;
std::int16_t nFillSeconds = 1;
std::int16_t nMeterUnit = 4;
BOOL16 bPlaying;
std::int16_t nRecTrack = -1;
BOOL16 bEchoOn;

char szSongName[FILENAME_SIZE];
char szSongDir[FILEDIR_BUFFER];
char szSettingsName[FILENAME_SIZE];

BYTE stScorePrint[SCOREPRINT_SIZE];
char szInstrumentDB[13];
