// What the editor windows share: the redraw flag and opening a graphic editor on a track or a
// pattern. The editors themselves (track mixer, pattern window, song editor, conductor, score,
// graphic editor, event list) have libraries of their own; the track sheet is the program's.
#include "editors.h"

#include <program.h>
#include <services.h>

#include <win16/menu.h>
#include <win16/user.h>

BOOL16 bEditorRedraw;

void OpenGraphicEditor(std::int16_t nIndex, std::int16_t nIsTrack) {
  if (!hMDIClient) return;
  if (nIndex == -1 && nIsTrack) {
    nIndex = 0;
    for (std::int16_t i = 0; i < NUM_TRACKS; ++i)
      if (stSelected[i]) {
        nIndex = i;
        break;
      }
  }
  MDICREATESTRUCT mcs{"TVGraphEditWClass", "Graphic Editor", hInst,   CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT,       CW_USEDEFAULT,    0, MAKELONG(static_cast<WORD>(nIndex), static_cast<WORD>(nIsTrack))};
  SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
}
