// The staff tool palette: a modeless box of the score's tools, note lengths, texts and symbols,
// whose buttons reach the score window as tool commands.
#pragma once

#include <song.h>
#include <win16/types.h>

#include <cstdint>

struct TOOLSYMBOL {
  WORD wButton;
  BYTE cGlyph;  // of the music font; 0: chosen in the symbol dialog when placed
};
constexpr int TOOL_SYMBOLS = 18;
extern const TOOLSYMBOL ToolSymbolTable[TOOL_SYMBOLS];

extern HWND hStaffTools;  // 0 while closed

// The button that shows the current tool with its template.
int StaffToolButton(std::int16_t nTool, const EVENT& stTemplate);
// F8, Show Tools and the right button: closes the open palette, or opens it at the mouse.
void ToggleStaffTools();
void CloseStaffTools();

extern "C" BOOL STAFFTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // "STAFFTOOLDIAL"
