// The editor windows that are MDI children: the fixed ones that have no library of their own yet
// (the pattern window); the track sheet is the program's, the track mixer, song editor,
// conductor, score, graphic editor and event list have libraries of their own. In their least form they paint their class background, open the help
// at their keyword and keep the program's window state right; their views of the song come with
// the editors themselves.
#include "editors.h"

#include <program.h>
#include <services.h>

#include <ovctrl.h>
#include <win16/menu.h>
#include <win16/user.h>

BOOL16 bEditorRedraw;

namespace {

constexpr WPARAM IDM_WINDOWHELP = 901;  // "Using this Window"

// Every editor answers "Using this Window" with the help file at its own keyword.
LRESULT EditorProc(LPCSTR szKeyword, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_COMMAND && wParam == IDM_WINDOWHELP) {
    WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>(szKeyword));
    return 0;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}

// The fixed children stay for the whole run: closing one only puts it away as an icon.
LRESULT FixedChildProc(LPCSTR szKeyword, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return 0;
  }
  return EditorProc(szKeyword, hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT PATTERNFRAMEPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MDIACTIVATE) bPatternWindowActive = wParam ? 1 : 0;
  return FixedChildProc("pattern window", hwnd, message, wParam, lParam);
}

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
