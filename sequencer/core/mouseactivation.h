// The sequencer's MDI children keep, in one window word of their own, whether they are ready to
// take the mouse: the word names the child itself once the cursor has been set over it. A click
// into the client area of a child that is not ready only activates it, so the click that brings a
// window to the front never edits what lies under the pointer.
#pragma once

#include "services.h"

#include <win16/user.h>

#include <cstdint>

constexpr LRESULT MA_ACTIVATEANDEAT = 2;

// The rule: a click only activates when it lands in the client area of a child not ready for it.
constexpr bool ClickOnlyActivates(bool bReady, LRESULT lHit) { return !bReady && lHit == HTCLIENT; }

// WM_SETCURSOR: the cursor over the child makes it ready.
inline void MarkMouseReady(HWND hwnd, int nWord) { SetWindowWord(hwnd, nWord, hwnd); }

// WM_MDIACTIVATE: activation leaves in the word the child that lost activation (the child itself
// when none did), so a click that comes before the cursor has moved over it only activates;
// deactivation clears it.
inline void FollowMdiActivation(HWND hwnd, int nWord, WPARAM wParam, LPARAM lParam) {
  const HWND hLost = static_cast<HWND>(HIWORD(lParam));
  SetWindowWord(hwnd, nWord, !wParam ? 0 : hLost ? hLost : hwnd);
}

// WM_MOUSEACTIVATE: true when the click only activates; the child is then activated and the
// caller answers MA_ACTIVATEANDEAT. Otherwise the default handling answers.
inline bool ActivateOnly(HWND hwnd, int nWord, LPARAM lParam) {
  const bool bReady = static_cast<HWND>(GetWindowWord(hwnd, nWord)) == hwnd;
  if (!ClickOnlyActivates(bReady, static_cast<std::int16_t>(LOWORD(lParam)))) return false;
  SendMessage(hMDIClient, WM_MDIACTIVATE, hwnd, 0);
  return true;
}
