// What the program gives playback and the editor windows, for the editing tests' frame
// (which keeps the frame window and program information of its own): no connections, no rings,
// no tool bar, score, conductor window or sheets, no palette.
#include "playback.h"
#include "services.h"

HWND hToolBar, hConductorWnd, hScoreWnd, hSongEditor, hMDIClient, hToolPalette, hTrackSheet, hPatternSheet, hTrackMixer, hPatternFrame;
BOOL16 bLockTools;

INT16 nMainConn;
INT16 nSecondConn;
MIDIRING* lpMainIn;
MIDIRING* lpSecondIn;
MIDIRING* lpMainOut;
MIDIRING* lpSecondOut;
MIDIRING* lpTempoRing;
std::int16_t nFillSeconds = 1;
std::int16_t nMeterUnit = 4;
BOOL16 bPlaying;
std::int16_t nRecTrack = -1;
BOOL16 bEchoOn;
