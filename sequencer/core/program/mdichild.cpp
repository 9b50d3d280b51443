// The frame's MDI children: creating the six fixed ones, closing the editors beside them, and
// reaching every child or the active one.
#include "mdichild.h"

#include "tivrel.h"

#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>
#include <vector>

namespace {

struct FIXEDCHILD {
  LPCSTR szClass;
  LPCSTR szTitle;
  HWND* lphStore;  // null: the child stores its handle itself, at its creation
};

constexpr FIXEDCHILD stFixedChildren[] = {
    {"TVTrackWClass", "Track Sheet", nullptr},        {"TVSongWClass", "Song Editor", nullptr},
    {"TVTempoWClass", "Conductor", &hConductorWnd},   {"TVPatFrameWClass", "Patterns", &hPatternFrame},
    {"TVMixerWClass", "Track Mixer", &hTrackMixer},   {"TVScoreWClass", "Score", &hScoreWnd},
};

bool ClientExists() { return hMDIClient && IsWindow(hMDIClient); }

bool IsFixedChild(HWND hwnd) {
  for (HWND hFixed : {hTrackSheet, hSongEditor, hConductorWnd, hPatternFrame, hTrackMixer, hScoreWnd})
    if (hFixed && hFixed == hwnd) return true;
  return false;
}

// The client's direct children without an owner; the icon titles a client keeps are owned.
std::vector<HWND> CountingChildren() {
  std::vector<HWND> children;
  for (HWND hwnd = GetWindow(hMDIClient, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
    if (!GetWindow(hwnd, GW_OWNER)) children.push_back(hwnd);
  return children;
}

// The first counting child that is no fixed child and has not outlived a destroy request.
HWND FirstEditor(const std::vector<HWND>& stSurvivors) {
  for (HWND hwnd : CountingChildren())
    if (!IsFixedChild(hwnd) && std::find(stSurvivors.begin(), stSurvivors.end(), hwnd) == stSurvivors.end())
      return hwnd;
  return 0;
}

}  // namespace

BOOL CreateFixedChildren(HINSTANCE hInstance) {
  if (!ClientExists()) return FALSE;
  RECT rcClient;
  GetClientRect(hMDIClient, &rcClient);
  for (const FIXEDCHILD& stChild : stFixedChildren) {
    MDICREATESTRUCT mcs{stChild.szClass, stChild.szTitle, hInstance, 0, 0, rcClient.right, CW_USEDEFAULT, 0, 0};
    const auto hChild = static_cast<HWND>(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    if (!hChild) return FALSE;
    if (stChild.lphStore) *stChild.lphStore = hChild;
  }
  return TRUE;
}

// A child that is still there after WM_MDIDESTROY (one the client does not manage) is left
// alone, so the loop always ends. While the client is hidden it passes activation to no one, so
// the restored track sheet is made the active child.
void CloseEditors() {
  if (!ClientExists()) return;
  ShowWindow(hMDIClient, SW_HIDE);
  for (HWND hFixed : {hSongEditor, hScoreWnd, hTrackMixer, hPatternFrame, hConductorWnd})
    if (hFixed) SendMessage(hFixed, WM_CLOSE, 0, 0);
  std::vector<HWND> stSurvivors;
  while (const HWND hEditor = FirstEditor(stSurvivors)) {
    SendMessage(hMDIClient, WM_MDIDESTROY, hEditor, 0);
    if (IsWindow(hEditor)) stSurvivors.push_back(hEditor);
  }
  ShowWindow(hMDIClient, SW_SHOW);
  if (!hTrackSheet) return;
  SendMessage(hMDIClient, WM_MDIRESTORE, hTrackSheet, 0);
  SendMessage(hMDIClient, WM_MDIACTIVATE, hTrackSheet, 0);
}

void SendToChildren(HWND hSkip, UINT message, WPARAM wParam, LONG lParam) {
  if (!ClientExists()) return;
  for (HWND hwnd : CountingChildren())
    if (hwnd != hSkip && IsWindow(hwnd)) SendMessage(hwnd, message, wParam, lParam);
}

void RepaintChildren(HWND hSkip) {
  if (!ClientExists()) return;
  for (HWND hwnd : CountingChildren())
    if (hwnd != hSkip && hwnd != hTrackMixer) InvalidateRect(hwnd, nullptr, TRUE);
}

void BroadcastTrackSettings(WPARAM wParam, std::int16_t nValue) { SendToChildren(0, UM_TRACKSETTINGS, wParam, nValue); }

void SendToActiveChild(WPARAM wCommand) {
  if (!ClientExists()) return;
  const HWND hActive = LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0));
  if (hActive) SendMessage(hActive, UM_COMMAND, wCommand, 0);
}
