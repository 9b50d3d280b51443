// The rest of the sequencer program as the tool bar's tests need it: a frame window that follows
// the manager's messages as the real one does, and the frame's boxes, recorder and MDI children,
// only counted. The program's services are the shared stand-in's (test_services.h), its globals
// the program's own.
#pragma once

#include "test_services.h"

#include <win16/types.h>

#include <cstdint>
#include <vector>

struct TOOLBARPROGRAM {
  int nNotImplemented = 0;
  std::vector<std::int16_t> recordTracks;  // StartTrackRecord arguments
  BOOL bRecordReady = TRUE;          // StartTrackRecord's answer
  std::vector<WPARAM> frameCommands;  // WM_COMMAND to the frame
  std::vector<UINT> followMessages;   // SendToChildren messages
  int nRewound = 0;                  // IM_REWOUND messages
};
extern TOOLBARPROGRAM stProgram;

// The frame's class: the tool bar's parent and the manager's connection window.
LRESULT TESTFRAMEPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the program's classes of the tool bar, its displays and the frame, once.
void RegisterToolBarClasses();
// Creates the frame (hFrameWnd) and the program-wide drawing objects; destroys them.
void CreateTestFrame();
void DestroyTestFrame();
