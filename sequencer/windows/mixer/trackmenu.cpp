// The track mixer's pop-up track menu: the editors of the track under the mouse (or the first
// selected one), its pattern list or its links, as the track sheet's menu offers them.
#include "mixer.h"

#include <editors.h>
#include <eventlist.h>
#include <patternops.h>
#include <playback.h>
#include <program.h>
#include <services.h>
#include <song.h>

#include <win16/dialog.h>
#include <win16/menu.h>

namespace {

constexpr WPARAM IDM_GRAPHICEDITOR = 550, IDM_EVENTEDITOR = 551, IDM_PATTERNSEDITOR = 552, IDM_LINKSEDITOR = 554;

HMENU hTrackMenu;
std::int16_t nMenuTrack;  // the track the menu was opened for

void EnableItem(HMENU hPopup, UINT wId, bool bEnable) {
  EnableMenuItem(hPopup, wId, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void LoadMixerTrackMenu() {
  if (!hTrackMenu) hTrackMenu = LoadMenu(hInst, "TRACKMENU");
}

// The pattern list and the links are edited only for a track of their mode and never while it plays.
void ShowMixerTrackMenu(HWND hwnd, std::int16_t nTrack, POINT ptScreen) {
  if (!hTrackMenu || nTrack < 0 || nTrack >= NUM_TRACKS) return;
  nMenuTrack = nTrack;
  const HMENU hPopup = GetSubMenu(hTrackMenu, 0);
  const std::int16_t nMode = stTracks[nTrack].nMode;
  EnableItem(hPopup, IDM_PATTERNSEDITOR, !bPlaying && nMode == MODE_PATTERN);
  EnableItem(hPopup, IDM_LINKSEDITOR, !bPlaying && nMode == MODE_LINK);
  TrackPopupMenu(hPopup, TPM_LEFTBUTTON, ptScreen.x, ptScreen.y, 0, hwnd, nullptr);
}

BOOL MixerTrackCommand(HWND hwnd, WPARAM wId) {
  switch (wId) {
    case IDM_GRAPHICEDITOR: OpenGraphicEditor(nMenuTrack, 1); return TRUE;
    case IDM_EVENTEDITOR: OpenEventEditor(nMenuTrack, 1); return TRUE;
    case IDM_PATTERNSEDITOR: DialogBoxParam(hInst, "TRACKPATDIAL", hwnd, TRACKPATPROC, nMenuTrack); return TRUE;
    case IDM_LINKSEDITOR: DialogBoxParam(hInst, "TrackLinkDial", hwnd, TRACKLINKPROC, nMenuTrack); return TRUE;
    default: return FALSE;
  }
}
