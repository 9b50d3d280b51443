// The sequencer program TIVREL: the windows, flags and routines that its start-up, frame window,
// tool bar, progress dialog and MDI children share. The song model, playback and the files have
// headers of their own (song.h, playback.h, record.h, patterns.h, songfile.h, ...); the frame's windows, which the
// editors keep too, and the private messages they exchange are in services.h.
#pragma once

#include "patterns.h"
#include "playback.h"
#include "record.h"
#include "services.h"
#include "song.h"

#include <win16/types.h>

#include <cstdint>

// ---- Program-wide drawing objects and layout -------------------------------------------------
extern HBRUSH hbrButtonFace;
extern HPEN hpenShadow2;  // 2 pixels, button shadow
extern HPEN hpenFace2;    // 2 pixels, button face
extern int nCharWidth;    // (tmAveCharWidth + tmMaxCharWidth) / 2 of the frame's font
extern int nLineHeight;   // tmHeight + tmExternalLeading
extern int nToolBarHeight;
extern HCURSOR hHourGlass;
extern BOOL16 bLockTools;

// ---- Transport state (the frame's flags; bPlaying, bRecording, bPatternMode in song.h and
// playback.h) ------------------------------------------------------------------------------------
extern BOOL16 bStopRequested;
extern BOOL16 bDisablePlayback;
extern std::int16_t nSyncMode;  // 0 internal, 1 MIDI clock, 2 SMPTE/MTC
extern std::int16_t nFileType;  // 0 song file, 1 Standard MIDI File, 2 quick-load file
extern BOOL16 bNewTakePerPass;
extern std::int16_t nMeterBeats;
extern LONG lGotoTarget;

// ---- The frame (frame.cpp) -------------------------------------------------------------------
extern "C" LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ResetSong();

// ---- The tool bar and its displays (toolbar.cpp, displays.cpp) -------------------------------
extern "C" LRESULT TOOLBARDLG(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT TVRLDIGITALPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT TVRLMETERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Control 312: "Internal Sync", "MIDI Sync" or "SMPTE/MTC".
void ShowSyncMode(std::int16_t nMode);
// Control 311: "Tempo\n%d".
void ShowTempo(LONG lTempo);
void ShowBeatCount();
void ShowMeter();
