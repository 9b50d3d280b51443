// The sequencer program as the editor windows' tests need it: a frame with its MDI client and the
// editor classes registered with their procedures. The program's services, MCI among them, are
// the shared stand-in's (test_services.h).
#pragma once

#include "test_services.h"

#include <win16/types.h>

#include <string>
#include <vector>

struct WINDOWSPROGRAM {
  HWND hFrame = 0;
  LPARAM lGraphParam = 0;                // the last graphic editor's creation parameter
};
extern WINDOWSPROGRAM stWindows;

// Registers the editor classes (those already there stay).
void RegisterEditorClasses();
// Registers the editor classes, then makes the frame and its client (hMDIClient).
void StartFrame();
// Destroys the frame with every child; the window handles the children keep are cleared.
void EndFrame();
// Pumps the messages that are waiting.
void DispatchWaiting();
