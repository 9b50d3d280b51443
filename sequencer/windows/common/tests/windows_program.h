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
// Opens an MDI child of a plain class of its own; it becomes the active child.
HWND OpenPlainChild();
// The MDI client's active child.
HWND ActiveChild();
// What the window answers when the left button goes down in its client area.
LRESULT ClickActivation(HWND hwnd);
// The mouse cursor moves over the window's client area.
void SetCursorOver(HWND hwnd);
// Pumps the messages that are waiting.
void DispatchWaiting();
