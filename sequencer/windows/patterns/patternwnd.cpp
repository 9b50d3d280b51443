// The pattern window: a fixed MDI child holding the pattern sheet, a dialog with the transport,
// the selected pattern's fields and the list of all 255 patterns, whose pop-up menu works on the
// selected pattern.
#include "patternops.h"
#include "patternsheet.h"

#include <editors.h>
#include <mouseactivation.h>
#include <patterns.h>
#include <playback.h>
#include <program.h>
#include <record.h>
#include <services.h>
#include <song.h>

#include <ovctrl.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <cstdio>

namespace {

// Runs the pattern window as two cooperating windows: an MDI child frame and the dialog sheet it
// creates and keeps in hPatternSheet. The frame handles sizing, activation and closing, and passes
// focus, commands and song changes on to the sheet. In the sheet, the list's line number is the
// pattern number, so the selection decides what the fields show and what the menu and settings
// dialog work on. Changes to a pattern rewrite its line, refresh the routing and are broadcast to
// the other views. While pattern mode or playback is on, selecting a line leaves the current
// pattern alone.
constexpr int IDC_RECORD = 300, IDC_STOP = 302, IDC_FASTFORWARD = 304, IDC_STOPKEY = 305;
constexpr int IDC_PORT = 101, IDC_CHANNEL = 102, IDC_MEASURES = 104, IDC_BEATS = 105, IDC_TEMPO = 107;
constexpr int IDC_NAME = 108, IDC_EVENTS = 109, IDC_METER = 316;
constexpr WPARAM IDM_SHOWTOOLS = 553, IDM_WINDOWHELP = 901;
constexpr int PATTERN_KIND = 4;
constexpr int FW_LASTMOUSE = 2;  // frame word: the window that last took the mouse
constexpr int FW_SIZED = 4;  // frame word: the frame has taken its first size
constexpr int LINE_SIZE = 40;

// Loaded when the first sheet is set up and kept for any later one.
HMENU hPatternMenu;

LRESULT Item(HWND hSheet, int nId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hSheet, nId, message, wParam, lParam);
}

// Taking the buffer as an array reference lets sizeof give its full 40 bytes rather than a
// pointer's size.
void PatternLine(std::int16_t nPattern, char (&szLine)[LINE_SIZE]) {
  std::snprintf(szLine, sizeof szLine, "%d. %-15s", nPattern + 1, stPatterns[nPattern].szName);
}

void SetNumber(HWND hSheet, int nId, long lValue) {
  char szText[16];
  std::snprintf(szText, sizeof szText, "%ld", lValue);
  SetDlgItemText(hSheet, nId, szText);
}

void FillList(HWND hSheet) {
  // Redrawing is off while the lines are added, so the list does not repaint for each one; it must
  // be on again before the list is invalidated.
  Item(hSheet, IDC_PATTERNLIST, WM_SETREDRAW, FALSE);
  Item(hSheet, IDC_PATTERNLIST, LB_RESETCONTENT);
  for (std::int16_t p = 0; p < NUM_PATTERNS; ++p) {
    char szLine[LINE_SIZE];
    PatternLine(p, szLine);
    Item(hSheet, IDC_PATTERNLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  Item(hSheet, IDC_PATTERNLIST, WM_SETREDRAW, TRUE);
  Item(hSheet, IDC_PATTERNLIST, LB_SETCURSEL, 0);
  InvalidateRect(GetDlgItem(hSheet, IDC_PATTERNLIST), nullptr, TRUE);
  // Selecting a line by message sends no LBN_SELCHANGE, so the fields are filled directly.
  ShowPatternInfo(hSheet, 0);
}

bool Busy() { return bPatternMode || bPlaying; }

void SelectionChanged(HWND hSheet) {
  const std::int16_t nPattern = SheetPattern(hSheet);
  if (nPattern < 0) return;
  ShowPatternInfo(hSheet, nPattern);
  // The current pattern must not change under a running pattern or song, but the fields and the
  // routing follow the selection even then.
  if (!Busy()) nCurPattern = nPattern;
  SetPatternRouting(nPattern);
}

void EditSettings(HWND hSheet) {
  const std::int16_t nPattern = SheetPattern(hSheet);
  if (nPattern < 0) return;
  // Any result but 1 means the settings were not accepted, so nothing needs refreshing.
  if (DialogBoxParam(hInst, "PATTERNEDIT", hFrameWnd, PATTERNEDITPROC, nPattern) != 1) return;
  RewritePatternLine(hSheet, nPattern);
  SetPatternRouting(nPattern);
  SendToChildren(hPatternFrame, UM_PATTERNEDITED, static_cast<WPARAM>(nPattern), 0);
}

void ShowPatternMenu(HWND hSheet, int x, int y) {
  // The sheet is the menu's owner, so the chosen item comes back to it as WM_COMMAND and ends in
  // SheetCommand.
  if (hPatternMenu) TrackPopupMenu(GetSubMenu(hPatternMenu, 0), TPM_LEFTBUTTON, x, y, 0, hSheet, nullptr);
}

void ShowMenuAtCentre(HWND hSheet) {
  RECT rc;
  GetWindowRect(hSheet, &rc);
  ShowPatternMenu(hSheet, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// At the mouse, a point in the sheet's client area.
void ShowMenuAtMouse(HWND hSheet, LPARAM lParam) {
  // The casts to 16 signed bits keep points left of or above the client area negative: 0xFFF6
  // becomes -10 and not 65526.
  POINT pt{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
  ClientToScreen(hSheet, &pt);
  ShowPatternMenu(hSheet, pt.x, pt.y);
}

// List notifications are sorted out first, then the transport buttons; what is left goes to the
// pattern menu, which ignores it when no line is selected.
void SheetCommand(HWND hSheet, WPARAM wId, LPARAM lParam) {
  if (wId == IDC_PATTERNLIST) {
    if (HIWORD(lParam) == LBN_SELCHANGE) SelectionChanged(hSheet);
    if (HIWORD(lParam) == LBN_DBLCLK) EditSettings(hSheet);
    return;
  }
  if (wId >= IDC_RECORD && wId <= IDC_STOPKEY) {
    PatternTransport(static_cast<int>(wId));
    // Clicking a button took the focus; giving it back lets the arrow keys go on moving through
    // the patterns.
    SetFocus(GetDlgItem(hSheet, IDC_PATTERNLIST));
    return;
  }
  if (wId == IDM_SHOWTOOLS) return ShowMenuAtCentre(hSheet);
  PatternMenuCommand(hSheet, wId, SheetPattern(hSheet));
}

void TakeFocus(HWND hSheet) {
  SetFocus(GetDlgItem(hSheet, IDC_PATTERNLIST));
  if (!Busy()) SetPatternRouting(SheetPattern(hSheet));
}

void InitSheet(HWND hSheet) {
  const int nColumn = 2 * GetSystemMetrics(SM_CYFRAME) + 20 * LOWORD(GetDialogBaseUnits());
  Item(hSheet, IDC_PATTERNLIST, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(nColumn));
  if (!hPatternMenu) hPatternMenu = LoadMenu(hInst, "PATMENU");
  // The group runs from 300 to 304 and starts with Stop checked; 305 lies outside it.
  CheckRadioButton(hSheet, IDC_RECORD, IDC_FASTFORWARD, IDC_STOP);
}

HBRUSH ColourControl(HDC hdc) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  // A system colour brush belongs to the system and must not be deleted.
  return GetSysColorBrush(COLOR_BTNFACE);
}

// ---- The frame --------------------------------------------------------------------------------
// The first size fits the frame around the sheet at the client's top left; later ones make the
// sheet fill the frame.
void SizeFrame(HWND hwnd) {
  // Without a sheet there is nothing to measure or to fill the frame with.
  if (!hPatternSheet) return;
  if (!GetWindowWord(hwnd, FW_SIZED)) {
    // The mark is set before MoveWindow, because that call sends another WM_SIZE; the nested call
    // then finds the mark and fits the sheet into the frame.
    SetWindowWord(hwnd, FW_SIZED, 1);
    TEXTMETRIC tm;
    const HDC hdc = GetDC(hPatternSheet);
    // The metrics must be those of the sheet's own font, and the old font goes back before the DC
    // is released.
    const HGDIOBJ hOld = SelectObject(hdc, static_cast<HGDIOBJ>(SendMessage(hPatternSheet, WM_GETFONT, 0, 0)));
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(hPatternSheet, hdc);
    // The width is counted in quarters of an average character, as dialog units are: at 8 pixels a
    // character, 274 units make 548 pixels, plus the borders.
    const int cx = 2 * GetSystemMetrics(SM_CXFRAME) + 274 * tm.tmAveCharWidth / 4 + 2;
    const int cy = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + 22 * tm.tmHeight + 2;
    MoveWindow(hwnd, 0, 0, cx, cy, TRUE);
    return;
  }
  RECT rc;
  GetClientRect(hwnd, &rc);
  MoveWindow(hPatternSheet, 0, 0, rc.right, rc.bottom, TRUE);
}

void Activated(BOOL bActive) {
  bPatternWindowActive = bActive ? 1 : 0;
  // Leaving the window hands the input back to the general routing, unless pattern mode still
  // needs the pattern's.
  if (!bActive && !bPatternMode) SetInputRouting();
}

}  // namespace

std::int16_t SheetPattern(HWND hSheet) {
  const auto lLine = static_cast<LONG>(Item(hSheet, IDC_PATTERNLIST, LB_GETCURSEL));
  return lLine >= 0 && lLine < NUM_PATTERNS ? static_cast<std::int16_t>(lLine) : -1;
}

void RewritePatternLine(HWND hSheet, std::int16_t nPattern) {
  if (!hSheet || nPattern < 0 || nPattern >= NUM_PATTERNS) return;
  // The selection is read first, because deleting the selected line would lose it.
  const std::int16_t nSelected = SheetPattern(hSheet);
  char szLine[LINE_SIZE];
  PatternLine(nPattern, szLine);
  Item(hSheet, IDC_PATTERNLIST, LB_DELETESTRING, static_cast<WPARAM>(nPattern));
  // The new text goes in at the same index, which keeps line numbers equal to pattern numbers.
  Item(hSheet, IDC_PATTERNLIST, LB_INSERTSTRING, static_cast<WPARAM>(nPattern), reinterpret_cast<LPARAM>(szLine));
  Item(hSheet, IDC_PATTERNLIST, LB_SETCURSEL, static_cast<WPARAM>(nSelected));
  if (nSelected == nPattern) ShowPatternInfo(hSheet, nPattern);
}

// Indexes the song's patterns without a check, so callers must rule out -1 first.
void ShowPatternInfo(HWND hSheet, std::int16_t nPattern) {
  const PATTERN& p = stPatterns[nPattern];
  char szText[LINE_SIZE];
  PatternLine(nPattern, szText);
  SetDlgItemText(hSheet, IDC_NAME, szText);
  SetNumber(hSheet, IDC_TEMPO, p.nTempo);
  const PATTERNLENGTH stLength = PatternLength(nPattern);
  SetNumber(hSheet, IDC_MEASURES, stLength.lMeasures);
  SetNumber(hSheet, IDC_BEATS, stLength.lBeats);
  std::snprintf(szText, sizeof szText, "%d\n%d", p.cBeats, p.cBeatUnit);
  SetDlgItemText(hSheet, IDC_METER, szText);
  // Ports and channels are stored from 0 and shown from 1; a channel above 15 stands for all of
  // them.
  SetNumber(hSheet, IDC_PORT, p.cPort + 1);
  if (p.cChan > 15)
    SetDlgItemText(hSheet, IDC_CHANNEL, "All");
  else
    SetNumber(hSheet, IDC_CHANNEL, p.cChan + 1);
  SetNumber(hSheet, IDC_EVENTS, static_cast<long>(p.lEvents));
}

// The line is rewritten first, which also refreshes the fields if the pattern is selected; then
// the routing and the other views follow.
void PatternReplaced(HWND hSheet, std::int16_t nPattern) {
  RewritePatternLine(hSheet, nPattern);
  SetPatternRouting(nPattern);
  SendToChildren(hPatternFrame, UM_PATTERNEDITED, static_cast<WPARAM>(nPattern), 0);
  BroadcastTrackSettings(0, nPattern);
}

LRESULT TVPATTERNWNDPROC(HWND hSheet, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitSheet(hSheet); return TRUE;
    case UM_SONGCHANGED: FillList(hSheet); return 0;
    case UM_TRACKSETTINGS:
    case UM_PATTERNEDITED: {
      // The message's pattern number is not looked at: the selected pattern is simply shown
      // afresh.
      const std::int16_t nPattern = SheetPattern(hSheet);
      if (nPattern >= 0) ShowPatternInfo(hSheet, nPattern);
      return 0;
    }
    case WM_COMMAND: SheetCommand(hSheet, wParam, lParam); return 0;
    // Commands passed on by the frame take the same path as those of the sheet's own controls and
    // menu.
    case UM_COMMAND: SheetCommand(hSheet, wParam, lParam); return 0;
    case WM_SETFOCUS: TakeFocus(hSheet); return 0;
    case WM_RBUTTONDOWN: ShowMenuAtMouse(hSheet, lParam); return 0;
    case WM_PARENTNOTIFY:  // the right button on any of its controls
      // A click on a child control reaches the sheet only as this notification; its other events
      // keep their default handling.
      if (wParam != WM_RBUTTONDOWN) return OVCLDEFDLGPROC(hSheet, message, wParam, lParam);
      ShowMenuAtMouse(hSheet, lParam);
      return 0;
    case WM_CTLCOLOR: return static_cast<LRESULT>(ColourControl(static_cast<HDC>(wParam)));
    default: return OVCLDEFDLGPROC(hSheet, message, wParam, lParam);
  }
}

LRESULT PATTERNFRAMEPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      hPatternSheet = CreateDialog(hInst, "PATTERNDIAL", hwnd, nullptr);
      // Returning -1 from WM_CREATE makes the creation of the frame fail, so it does not open
      // without a sheet.
      return hPatternSheet ? 0 : -1;
    case WM_SIZE:
      // A minimized frame has no useful client area, so the sheet keeps its size.
      if (wParam != SIZE_MINIMIZED) SizeFrame(hwnd);
      break;
    case WM_SETFOCUS:
      if (hPatternSheet) SetFocus(hPatternSheet);
      return 0;
    case WM_SHOWWINDOW:
      // The list is filled each time the window is shown, so it starts from the song's present
      // patterns.
      if (wParam && hPatternSheet) SendMessage(hPatternSheet, UM_SONGCHANGED, 0, 0);
      break;
    case WM_MDIACTIVATE:
      FollowMdiActivation(hwnd, FW_LASTMOUSE, wParam, lParam);
      Activated(static_cast<BOOL>(wParam));
      break;
    case WM_MOUSEACTIVATE:
      // The click that activates the window is swallowed here and does not also press a control.
      if (ActivateOnly(hwnd, FW_LASTMOUSE, lParam)) return MA_ACTIVATEANDEAT;
      break;
    case WM_SETCURSOR: MarkMouseReady(hwnd, FW_LASTMOUSE); break;
    // Closing only minimizes the window, so the sheet and its selection live on.
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_DESTROY:
      if (hPatternSheet) DestroyWindow(hPatternSheet);
      // Clearing the handle makes the tests for the sheet in later messages fail instead of using
      // a destroyed window.
      hPatternSheet = 0;
      break;
    case UM_QUERYKIND: return PATTERN_KIND;
    case UM_SONGCHANGED:
      if (hPatternSheet) SendMessage(hPatternSheet, UM_SONGCHANGED, 0, 0);
      return 0;
    case UM_COMMAND:
      if (wParam == IDM_WINDOWHELP) {
        WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("pattern window"));
      } else if (hPatternSheet) {
        SendMessage(hPatternSheet, UM_COMMAND, wParam, lParam);
      }
      return 0;
    default: break;
  }
  // Cases that end in break come here as well, since an MDI child's default procedure must see
  // sizing and activation too.
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}
