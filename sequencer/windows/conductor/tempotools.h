// The tempo graph's tool box "TMTOOLDLG" and the value operations on the tempo changes of a scope
// that it and the frame's commands start.
#pragma once

#include "conductor.h"

#include <win16/types.h>

BOOL TEMPOTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Right button: closes the open box, else opens it at the pointer for the graph.
void ToggleTempoTools(HWND hGraph);
// Show Tools: opens the box at the pointer; an open one moves there and comes forward.
void ShowTempoTools(HWND hGraph);
void CloseTempoTools();
// After a command reached the graph, unless "Lock Toolboxes" is on.
void CloseTempoToolsUnlessLocked();
// The open box checks the graph's tool and grid again.
void SyncTempoTools();
HWND TempoToolBox();  // 0 while closed

// Each asks its values in the shared value dialog and changes nothing on Cancel; the changes
// are those of the scope whose tempo lies within the dialog's lowest..highest.
void LimitTempos(LONG lFrom, LONG lTo);
void ShiftTempos(LONG lFrom, LONG lTo);
void ScaleTemposCommand(LONG lFrom, LONG lTo);
