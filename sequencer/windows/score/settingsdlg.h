// The score settings dialog (template "SCORESETT"): per track the clef, split note and note
// resolution, stored at once; on OK the fonts, width, measures per line, grouping and the
// notation choices.
#pragma once

#include <win16/types.h>

BOOL SCORESETTINGSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
