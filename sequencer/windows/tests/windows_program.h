// The sequencer program as the editor windows' tests need it: a frame with its MDI client, the
// editor classes registered with their procedures, and an MCI that only notes its commands.
#pragma once

#include <win16/types.h>

#include <string>
#include <vector>

struct WINDOWSPROGRAM {
  HWND hFrame = 0;
  std::vector<std::string> mciCommands;  // in the order they were sent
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
