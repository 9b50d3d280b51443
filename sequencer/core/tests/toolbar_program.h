// The rest of the sequencer program as the tool bar's tests need it: the globals the frame
// owns, a frame window that follows the manager's messages as the real one does, and message
// boxes, recorder and MDI children that are only counted.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <vector>

struct TOOLBARPROGRAM {
  std::vector<int> errors;           // ErrorBox ids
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
