// The staff tool palette.
#include "staffpalette.h"

#include "scoremouse.h"

#include <dialogs.h>
#include <eventedit.h>
#include <program.h>
#include <services.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <iterator>

HWND hStaffTools;

// Read both ways: PrepareEvent goes from button to glyph, StaffToolButton from glyph to button, so
// a glyph listed twice would show its first button.
const TOOLSYMBOL ToolSymbolTable[TOOL_SYMBOLS] = {
    {893, 217}, {895, 85},  {896, 62},  {897, 83},  {898, 90},  {899, 179}, {900, 178}, {839, 109}, {829, 34},
    {882, 236}, {883, 196}, {884, 102}, {885, 70},  {886, 80},  {887, 112}, {888, 185}, {889, 184}, {892, 0}};

namespace {

constexpr int ID_NOTETOOL = 840, ID_LENGTHS = 6, ID_LYRIC = 890, ID_MARK = 891, ID_SYMBOLTOOL = 896;
constexpr int kPassedOn[] = {848, 849, 593, 878, 880, 881, 894};

const TOOLSYMBOL* SymbolOfButton(int nId) {
  const auto* lpEnd = std::end(ToolSymbolTable);
  const auto* lpFound = std::find_if(std::begin(ToolSymbolTable), lpEnd, [nId](const TOOLSYMBOL& s) { return s.wButton == nId; });
  return lpFound == lpEnd ? nullptr : lpFound;
}

// SendMessage returns only after the score window has handled the command, so stEditEvent must be
// filled before this call. Without a score window the command is dropped.
void PassOn(int nId) {
  if (hScoreWnd) SendMessage(hScoreWnd, UM_TOOLCOMMAND, static_cast<WPARAM>(nId), 0);
}

void EraseWithButtonFace(HWND hDlg, HDC hdc) {
  RECT rc;
  GetClientRect(hDlg, &rc);
  const HBRUSH hBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  const HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);
  const HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
  Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
  SelectObject(hdc, hOldPen);
  // A brush still selected into a device context must not be deleted, so the old one goes back
  // first.
  SelectObject(hdc, hOldBrush);
  DeleteObject(hBrush);
}

// The buttons that prepare an event in stEditEvent before they reach the window.
bool PrepareEvent(int nId) {
  if (const TOOLSYMBOL* lpSymbol = SymbolOfButton(nId)) {
    stEditEvent = MakeEvent(EV_SYMBOL, 0, 0, lpSymbol->cGlyph);
    // Whichever symbol was pressed, the window gets 896; the glyph travels in stEditEvent. 896 is
    // itself a table entry, with glyph 62.
    PassOn(ID_SYMBOLTOOL);
    return true;
  }
  if (nId >= ID_NOTETOOL && nId < ID_NOTETOOL + ID_LENGTHS) {
    stEditEvent = stScoreNoteTemplate;
    stEditEvent.cStatus = 0x90;
    // Each button halves the length: 842 gives 1920 >> 2 = 480 ticks, with lOffTime 479. Storing
    // the result in the template lets StaffToolButton find the same button again.
    stEditEvent.lTime = 1920L >> (nId - ID_NOTETOOL);
    stEditEvent.lOffTime = stEditEvent.lTime - 1;
    stScoreNoteTemplate = stEditEvent;
    PassOn(ID_NOTETOOL);
    return true;
  }
  if (nId == ID_LYRIC || nId == ID_MARK) {
    stEditEvent = MakeEvent(nId == ID_LYRIC ? EV_LYRIC : EV_MARK, 0);
    PassOn(nId);
    return true;
  }
  return false;
}

}  // namespace

int StaffToolButton(std::int16_t nTool, const EVENT& t) {
  switch (nTool) {
    case TOOL_ERASER: return 849;
    case TOOL_PASTE: return 593;
    case TOOL_SHARP: return 880;
    case TOOL_FLAT: return 881;
    case TOOL_TEXT: return t.cStatus == EV_MARK ? ID_MARK : ID_LYRIC;
    case TOOL_NOTE:
      // Picks the longest length that fits the template: lOffTime 700 fails 1919 and 959 but
      // passes 479, giving 842. Anything below 59 falls back to 840.
      for (int n = 0; n < ID_LENGTHS; ++n)
        if ((1920L >> n) - 1 <= stScoreNoteTemplate.lOffTime) return ID_NOTETOOL + n;
      return ID_NOTETOOL;
    case TOOL_SYMBOL:
      for (const TOOLSYMBOL& s : ToolSymbolTable)
        if (s.cGlyph == t.cData2) return s.wButton;
      return ID_SYMBOLTOOL;
    default: return 848;
  }
}

BOOL STAFFTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "score toolbox")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      const int nButton = StaffToolButton(nScoreTool, stInsertTemplate);
      CheckDlgButton(hDlg, nButton, 1);
      SetFocus(GetDlgItem(hDlg, nButton));
      PlaceAtCursor(hDlg);
      // FALSE keeps the focus just set; TRUE would let the dialog manager move it.
      return FALSE;
    }
    case WM_ERASEBKGND: EraseWithButtonFace(hDlg, static_cast<HDC>(wParam)); return TRUE;
    case WM_CLOSE:
      // Both handles are cleared before the window goes, so neither is left naming a destroyed
      // one. hToolPalette may belong to another palette and is then left alone.
      if (hToolPalette == hDlg) hToolPalette = 0;
      hStaffTools = 0;
      DestroyWindow(hDlg);
      return TRUE;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      if (nId == IDCANCEL) {
        SendMessage(hDlg, WM_CLOSE, 0, 0);
        return TRUE;
      }
      if (PrepareEvent(nId)) return TRUE;
      if (std::find(std::begin(kPassedOn), std::end(kPassedOn), nId) == std::end(kPassedOn)) return FALSE;
      PassOn(nId);
      return TRUE;
    }
    default: return FALSE;
  }
}

void ToggleStaffTools() {
  if (hStaffTools) {
    CloseStaffTools();
    return;
  }
  // This must come before the new handle is stored, since the old palette's close may clear
  // hToolPalette. If creation fails, both handles end up 0.
  if (hToolPalette) SendMessage(hToolPalette, WM_CLOSE, 0, 0);  // one palette at a time
  hStaffTools = CreateDialog(hInst, "STAFFTOOLDIAL", hFrameWnd, STAFFTOOLPROC);
  hToolPalette = hStaffTools;  // the message loop serves it
  if (hStaffTools) ShowWindow(hStaffTools, SW_SHOW);
}

void CloseStaffTools() {
  if (hStaffTools) SendMessage(hStaffTools, WM_CLOSE, 0, 0);
}
