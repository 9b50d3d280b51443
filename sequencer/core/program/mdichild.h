// The frame's MDI children: the six fixed ones, created at start and kept for the whole run,
// and the editor windows opened beside them. Everything here does nothing before the MDI client
// exists.
#pragma once

#include <win16/types.h>

#include <cstdint>

// Creates the track sheet, song editor, conductor, pattern window, track mixer and score, in
// that order; stops at the first failure. FALSE when one failed.
BOOL CreateFixedChildren(HINSTANCE hInstance);
// Closes every editor window; the fixed children stay (minimized), the track sheet restored.
void CloseEditors();
// Invalidates every counting child but hSkip and the track mixer.
void RepaintChildren(HWND hSkip);
void BroadcastTrackSettings(WPARAM wParam, std::int16_t nValue);
// UM_COMMAND with the command id to the active child, when there is one.
void SendToActiveChild(WPARAM wCommand);
