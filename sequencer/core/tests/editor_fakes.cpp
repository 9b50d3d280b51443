// The editor windows and MCI as the playback tests need them: the track mixer's table, reset
// from the track settings and counted, no editors to close, and MCI commands only noted.
#include "playback_program.h"

#include "mixermoves.h"
#include "services.h"

#include <win16/mmsystem.h>

MIXERMOVES stMixerMoves[NUM_TRACKS];

void InitMixerMoves() {
  ++stProgram.nMixerResets;
  for (int i = 0; i < NUM_TRACKS; ++i)
    stMixerMoves[i] = MIXERMOVES{stTracks[i].cVolume, stTracks[i].cPan, stTracks[i].cFx1, stTracks[i].cFx2, 0};
}
void ChaseMixerMoves(LONG) {}
void CloseEditors() {}

MCIERROR mciSendString(LPCSTR szCommand, LPSTR, UINT, HWND) {
  stProgram.mciCommands.emplace_back(szCommand);
  return MCIERR_INVALID_DEVICE_NAME;
}
