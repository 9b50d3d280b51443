// The tempo graph's modeless tool box, and its value operations (limit, shift, scale) through the
// value dialogs the graphic editor shares.
#include "tempotools.h"

#include "condwindow.h"

#include "editing.h"
#include "graphdlg.h"
#include "services.h"

#include <dialogs.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int16_t MAX_PERCENT = 900;

// The tool box and the graph it reports to; one box at a time.
HWND hTempoTools, hToolOwner;

constexpr unsigned TOOL_BUTTONS[] = {IDT_ARROW, IDT_ERASE, IDT_PEN, IDT_FILL};
constexpr unsigned FORWARDED[] = {IDT_ARROW, IDT_ERASE, IDT_PEN,    IDT_FILL,  IDT_ADD,    IDT_SHIFT,
                                  IDT_FIT,   IDT_GOTO,  IDT_LIMIT,  IDT_SCALE, IDT_REMOVE, IDT_NODUPS,
                                  IDT_ZOOMIN, IDT_ZOOMOUT, IDT_GRIDON, IDT_GRIDOFF};

void SetCheck(HWND hDlg, unsigned nId, bool bOn) { SendDlgItemMessage(hDlg, static_cast<int>(nId), BM_SETCHECK, bOn ? 1 : 0, 0); }

// Checks the tool and grid buttons of the graph's frame; answers the tool's button.
unsigned SyncChecks(HWND hDlg) {
  const HWND hFrame = GetParent(hToolOwner);
  const auto nTool = static_cast<std::int16_t>(GetWindowWord(hFrame, FW_TOOL));
  const unsigned nButton = TOOL_BUTTONS[nTool >= 0 && nTool < 4 ? nTool : 0];
  for (unsigned n : TOOL_BUTTONS) SetCheck(hDlg, n, n == nButton);
  const bool bGrid = GetWindowWord(hFrame, FW_SHOWGRID) != 0;
  SetCheck(hDlg, IDT_GRIDON, bGrid);
  SetCheck(hDlg, IDT_GRIDOFF, !bGrid);
  return nButton;
}

// Top left at the pointer, moved back inside the screen where it would stick out.
void PlaceAtPointer(HWND hDlg) {
  POINT pt{};
  GetCursorPos(&pt);
  RECT rc{};
  GetWindowRect(hDlg, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const int x = std::clamp<int>(pt.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
  const int y = std::clamp<int>(pt.y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
  MoveWindow(hDlg, x, y, w, h, TRUE);
}

bool Forwarded(WPARAM wId) { return std::find(std::begin(FORWARDED), std::end(FORWARDED), wId) != std::end(FORWARDED); }

void Forget(HWND hDlg) {
  if (hToolPalette == hDlg) hToolPalette = 0;
  hTempoTools = hToolOwner = 0;
}

// Runs one of the value dialogs over the focus window; TRUE after OK. The tempo ranges of the
// shared values are set first; with the event filter chosen the changed range stays 0..300.
BOOL RunTempoValueDialog(LPCSTR szTemplate, DLGPROC lpfnProc, std::int16_t nValue1, std::int16_t nValueMax) {
  stValueRanges = VALUERANGES{nValue1, MAX_TEMPO, 0, MAX_TEMPO, 0, nValueMax, 0, MAX_TEMPO, 0};
  const HWND hFocus = GetFocus();
  const BOOL bOk = DialogBox(hInst, szTemplate, hFocus ? hFocus : hFrameWnd, lpfnProc) == 1;
  stEventFilter = stDefaultFilter;  // the filter has no say over tempo changes
  return bOk;
}

}  // namespace

BOOL TEMPOTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "conductor toolbox")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      hToolOwner = static_cast<HWND>(lParam);
      SetFocus(GetDlgItem(hDlg, static_cast<int>(SyncChecks(hDlg))));
      PlaceAtPointer(hDlg);
      return FALSE;
    case WM_CLOSE:
      Forget(hDlg);
      DestroyWindow(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) {
        SendMessage(hDlg, WM_CLOSE, 0, 0);
        return TRUE;
      }
      if (!Forwarded(wParam)) return FALSE;
      SendMessage(hToolOwner, UM_COMMAND, wParam, 0);
      return TRUE;
    default: return FALSE;
  }
}

void ToggleTempoTools(HWND hGraph) {
  if (hTempoTools) {
    CloseTempoTools();
    return;
  }
  ShowTempoTools(hGraph);
}

void ShowTempoTools(HWND hGraph) {
  if (hTempoTools) {  // the open box comes to the pointer
    PlaceAtPointer(hTempoTools);
    SetActiveWindow(hTempoTools);
    return;
  }
  if (hToolPalette) SendMessage(hToolPalette, WM_CLOSE, 0, 0);  // one palette of any kind at a time
  hTempoTools = CreateDialogParam(hInst, "TMTOOLDLG", hFrameWnd, TEMPOTOOLPROC, static_cast<LPARAM>(hGraph));
  if (!hTempoTools) return;
  hToolPalette = hTempoTools;
  ShowWindow(hTempoTools, SW_SHOW);
}

void CloseTempoTools() {
  if (hTempoTools) SendMessage(hTempoTools, WM_CLOSE, 0, 0);
}

void CloseTempoToolsUnlessLocked() {
  if (!bLockTools) CloseTempoTools();
}

void SyncTempoTools() {
  if (hTempoTools) SyncChecks(hTempoTools);
}

HWND TempoToolBox() { return hTempoTools; }

void LimitTempos(LONG lFrom, LONG lTo) {
  if (!RunTempoValueDialog("LimitEvents", LIMITEVENTSPROC, 0, MAX_TEMPO)) return;
  const VALUERANGES& r = stValueRanges;
  LimitTempoValues(lFrom, lTo, r.nLowValue, r.nHighValue, r.nValue1, r.nValue2);
}

void ShiftTempos(LONG lFrom, LONG lTo) {
  if (!RunTempoValueDialog("ShiftEventVals", SHIFTEVENTVALSPROC, 0, MAX_TEMPO)) return;
  const VALUERANGES& r = stValueRanges;
  ShiftTempoValues(lFrom, lTo, r.nLowValue, r.nHighValue, r.nValue1);
}

void ScaleTemposCommand(LONG lFrom, LONG lTo) {
  if (!RunTempoValueDialog("ScaleEvents", SCALEEVENTSPROC, 100, MAX_PERCENT)) return;
  const VALUERANGES& r = stValueRanges;
  ScaleTempos(r.nValue1, lFrom, lTo, r.nLowValue, r.nHighValue);
}
