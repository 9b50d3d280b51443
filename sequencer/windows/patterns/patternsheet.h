// What the pattern sheet and its commands share: the sheet's lines and fields, and the commands
// of its pop-up menu on the selected pattern.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int IDC_PATTERNLIST = 100;

// The selected line's pattern, -1 when none is.
std::int16_t SheetPattern(HWND hSheet);
// Rewrites a pattern's line in the list, keeping the selection.
void RewritePatternLine(HWND hSheet, std::int16_t nPattern);
// The fields of a pattern: name, tempo, length, meter, port, channel, event count.
void ShowPatternInfo(HWND hSheet, std::int16_t nPattern);
// After a pattern changed as a whole (loaded, erased): its line, the routing, the other views.
void PatternReplaced(HWND hSheet, std::int16_t nPattern);

// The commands of the pattern menu on one pattern; FALSE for any other command.
BOOL PatternMenuCommand(HWND hSheet, WPARAM wId, std::int16_t nPattern);
