// The track mixer's own: its strips over the tracks, the sends and recording of what is moved,
// and the Mixer Settings dialog. The window procedure and the services the rest of the program
// calls are declared with the other editors' (editors.h).
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int MIXER_STRIPS = 16;      // shown at most
constexpr int MIXER_FIRST_ID = 1024;  // strip i's control of row r has the id 1024 + 100 r + i
enum MIXROW { ROW_FADER, ROW_SOLO, ROW_MUTE, ROW_PAN, ROW_FX2, ROW_FX1, ROW_METER, ROW_NUMBER, ROW_NAME, MIX_ROWS };

// The control change of a moved control, on the immediate connection for the track's port;
// nothing when the track is muted or has no channel. While recording with Record Into Track on,
// it also goes into the track at the manager's position.
void SendTrackVolume(std::int16_t nTrack, BYTE cValue);
void SendTrackPan(std::int16_t nTrack, BYTE cValue);
void SendTrackEffect(std::int16_t nTrack, BYTE cValue, std::int16_t nWhich);  // 1 Fx1, 2 Fx2

// Sets the strips of tracks nFrom..nTo-1 that are shown from their track's settings (or from the
// chase, when Record Into Track and Playback Moves are both on).
void RefreshMixerStrips(std::int16_t nFrom, std::int16_t nTo, BOOL bRedraw);
// The control of a shown track's strip in a row; 0 when its strip is not shown.
HWND MixerControl(std::int16_t nTrack, MIXROW eRow);

// The track menu (TRACKMENU) for a track at a point of the screen, loaded at the window's creation.
void LoadMixerTrackMenu();
void ShowMixerTrackMenu(HWND hwnd, std::int16_t nTrack, POINT ptScreen);
// Its commands 550-554 on the track it was opened for; FALSE for any other command.
BOOL MixerTrackCommand(HWND hwnd, WPARAM wId);

extern "C" {
// Template MIXSETTINGS: 1 after OK.
BOOL MIXSETTINGSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
}
