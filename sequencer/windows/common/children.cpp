// The editor windows that are MDI children: the six fixed ones, the graphic editor and the
// event list. In their least form they paint their class background, open the help at their
// keyword and keep the program's window state right; their views of the song come with the
// editors themselves.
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

// A fixed child that names itself in a program-wide handle from its creation to its end.
LRESULT KeepHandle(HWND& hStore, LPCSTR szKeyword, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) hStore = hwnd;
  if (message == WM_DESTROY && hStore == hwnd) hStore = 0;
  return FixedChildProc(szKeyword, hwnd, message, wParam, lParam);
}

// Editors that show no pattern: while one of them is active, times use the song's meter.
void LeavePatternView(UINT message, WPARAM wParam) {
  if (message == WM_MDIACTIVATE && wParam) bPatternWindowActive = 0;
}

}  // namespace

// The track sheet hands on every command the frame sends it but "Using this Window".
LRESULT TRACKSHEETWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_COMMAND && wParam != IDM_WINDOWHELP) {
    TrackCommand(static_cast<std::int16_t>(wParam));
    return 0;
  }
  return KeepHandle(hTrackSheet, "track window", hwnd, message, wParam, lParam);
}

LRESULT MIXERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LeavePatternView(message, wParam);
  return FixedChildProc("mixer window", hwnd, message, wParam, lParam);
}

LRESULT SCOREWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return FixedChildProc("score window", hwnd, message, wParam, lParam);
}

LRESULT PATTERNFRAMEPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MDIACTIVATE) bPatternWindowActive = wParam ? 1 : 0;
  return FixedChildProc("pattern window", hwnd, message, wParam, lParam);
}

LRESULT GRAPHEDITWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LeavePatternView(message, wParam);
  return EditorProc("graphic window", hwnd, message, wParam, lParam);
}

LRESULT EVENTLISTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EditorProc("event window", hwnd, message, wParam, lParam);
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

// The score window draws nothing yet, so it has no fonts or layout to rebuild.
void ApplyScoreSettings(std::int16_t nRepaint) {
  if (nRepaint && hScoreWnd) InvalidateRect(hScoreWnd, nullptr, TRUE);
}
