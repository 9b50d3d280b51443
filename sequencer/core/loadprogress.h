// The progress dialog that every file load and save shows (template MFLOADDIAL: meter 110,
// text 100, Cancel 2). The window code provides these; the readers and writers only call them.
// Begin shows the hourglass, disables the frame window, clears the cancel flag and creates the
// dialog titled by kind and direction; End closes it if it still exists, enables the frame and
// restores the cursor.
#pragma once

#include <win16/types.h>

enum class LOADKIND { SONG, MIDI, QUICKLOAD, PATTERN };

void BeginLoadProgress(LOADKIND eKind, BOOL bSaving, int nRange);
void SetLoadProgressRange(int nRange);  // the meter runs 0..nRange and starts at 0
void SetLoadProgressPos(int nPos);
// The text of a string-table entry, formatted with one number where it holds %d.
void SetLoadProgressText(int nTextId, int nNumber);
// Dispatches the waiting messages while the dialog exists; TRUE once Cancel was pressed.
BOOL PumpMessages();
void EndLoadProgress();
