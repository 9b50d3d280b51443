// LKSETUP from its entry point: the panel window with its metronome and sync buttons, its menu,
// the manager's messages, the error counters, the status window and the About box.
#include "lksetup.h"
#include "lksetup_ids.h"

#include <linkora.h>
#include <ovctrl.h>
#include <win16/gdi.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <cctype>
#include <cstring>
#include <string>

// Set in WinMain before the panel is created; the dialogs take their templates from it.
HINSTANCE hInst;
// Filled in by WM_CREATE, before CreateDialog returns in WinMain, and put back to 0 once the
// message loop has ended.
HWND hMainWnd;
// Zero means not loaded, and RefreshButtons is called on activation only while hMIDIDll is set.
// The two are released at different times: hMIDIDll in ShutDown, hRodOreDll at the end of WinMain.
HINSTANCE hRodOreDll, hMIDIDll;
// Zero while the window is closed. ToStatus, ShowCounter and Status test these before they send,
// so a procedure that closes its window must also clear its handle.
HWND hStatusDlg, hErrorDlg;
// The last values heard from the manager. A wFrameRate of 0 matches no real rate and so makes
// ShowFrames write its labels again.
WORD wBeats = 4, wFrameRate = 30;
// Nonzero once the status window has announced time code; cleared when the window opens and when
// the lock is lost.
INT16 bMTCflag;
// Counters run from 1, as ErrorCounterOf returns them; index 0 stands for codes that count
// nowhere.
INT16 ErrorTotals[NUM_ERROR_COUNTERS + 1];
WORD wMajorVer = 1, wMinorVer = 0;

namespace {

constexpr const char* szClass = "OrvnDlg_LKS";
constexpr UINT BM_STATE_GET = WM_USER;
constexpr UINT BM_STATE_SET = WM_USER + 1;

// One panel button with its window and the procedure it had before WinMain put WNDTABPROC in front
// of it.
struct SUBCLASSENTRY {
  int nId;
  HWND hWnd;
  WNDPROC lpfnPrev;
};
// The order matters twice: entry i belongs to letter i of keys, and WNDTABPROC treats entry 0
// apart from the others when an arrow key is pressed.
SUBCLASSENTRY WndProcList[6] = {{IDC_ACTIVE, 0, nullptr}, {IDC_NOTES, 0, nullptr}, {IDC_SPEAKER, 0, nullptr},
                                {IDC_INTERNAL, 0, nullptr}, {IDC_MIDICLOCK, 0, nullptr}, {IDC_MTC, 0, nullptr}};
// The Alt letters of the buttons. A letter's position is its index in WndProcList, so T at
// position 5 picks IDC_MTC.
constexpr const char* keys = "ANPICT";
// Guards ShutDown, which is reached from both WM_CLOSE and WM_DESTROY.
bool bShutDown;

void SetButton(HWND hWnd, int nId, bool bOn) { SendDlgItemMessage(hWnd, nId, BM_STATE_SET, bOn ? 1 : 0, 0); }

// Sends a state to each id from nFirst to nLast, so the ids must be consecutive. An nOn outside
// that range turns the whole group off.
void SetRadio(HWND hWnd, int nFirst, int nLast, int nOn) {
  for (int nId = nFirst; nId <= nLast; ++nId) SetButton(hWnd, nId, nId == nOn);
}

// Zero becomes 1 and any other value becomes 0. Only the manager's setting changes here: the
// buttons follow on IM_PARAMCHANGED, and the menu marks are read again when the menu opens.
void Toggle(INT16 nItem) { SETFLAGSMIDI(nItem, INFOMIDI(nItem) == 0 ? 1 : 0); }

// Asks the manager for all three settings, so its library must be loaded. The metronome kind
// counts from IDC_ACTIVE, not from IDC_NOTES, because Command stores it as wId - IDC_ACTIVE.
void RefreshButtons(HWND hWnd) {
  SetRadio(hWnd, IDC_INTERNAL, IDC_MTC, IDC_INTERNAL + static_cast<int>(INFOMIDI(II_SYNCMODE)));
  SetRadio(hWnd, IDC_NOTES, IDC_SPEAKER, IDC_ACTIVE + static_cast<int>(INFOMIDI(II_METROKIND)));
  SetButton(hWnd, IDC_ACTIVE, INFOMIDI(II_METRONOME) != 0);
  SetFocus(GetDlgItem(hWnd, IDC_ACTIVE));
}

// Does nothing while the error dialog is closed; the dialog shows the stored totals when it opens.
// Counter 1 belongs to the control IDC_ERR_FIRST, hence the - 1.
void ShowCounter(int nCounter) {
  if (hErrorDlg) SetDlgItemInt(hErrorDlg, IDC_ERR_FIRST + nCounter - 1, static_cast<UINT>(ErrorTotals[nCounter]), TRUE);
}

void ClearErrors() {
  for (int i = 1; i <= NUM_ERROR_COUNTERS; ++i) {
    ErrorTotals[i] = 0;
    ShowCounter(i);
  }
}

// Messages for a closed status window are dropped, which loses nothing lasting since WM_INITDIALOG
// asks the manager for the current values.
void ToStatus(UINT wMsg, WPARAM wParam, LPARAM lParam) {
  if (hStatusDlg) SendMessage(hStatusDlg, wMsg, wParam, lParam);
}

// ---- Error dialog ---------------------------------------------------------------------------
BOOL ERRORPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      // Must come before the loop, because ShowCounter writes through hErrorDlg.
      hErrorDlg = hDlg;
      for (int i = 1; i <= NUM_ERROR_COUNTERS; ++i) {
        SetDlgItemText(hDlg, IDC_ERRLABEL_FIRST + i - 1, ErrorLabel(i));
        ShowCounter(i);
      }
      return TRUE;
    case IM_STATUS:
      // Status has already raised the total before it sends this, so the handler only shows it.
      if (const int nCounter = ErrorCounterOf(static_cast<int>(wParam))) ShowCounter(nCounter);
      (void)lParam;
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDC_ERR_CLEAR) ClearErrors();
      if (wParam == IDOK) {
        // Cleared before the dialog ends, so that no later count is sent to a closed window.
        hErrorDlg = 0;
        EndDialog(hDlg, 1);
      }
      return TRUE;
    case WM_CLOSE:
      hErrorDlg = 0;
      EndDialog(hDlg, 1);
      return TRUE;
  }
  return FALSE;
}

// ---- Status window --------------------------------------------------------------------------
void ShowMilliseconds(HWND hDlg, DWORD dwMsec) { SetDlgItemText(hDlg, IDC_ST_POSITION, MillisecondText(dwMsec).c_str()); }

// The beats per bar come from the kept wBeats, while the beat length is asked of the manager on
// each call.
void ShowBars(HWND hDlg, DWORD dwTicks) {
  SetDlgItemText(hDlg, IDC_ST_BARS, BarText(dwTicks, wBeats, static_cast<int>(INFOMIDI(II_BEATLEN))).c_str());
}

// Rate 29 stands for 30 drop-frame. Rates 29 and 30 have fixed texts, so lpOther serves only the
// others and must hold one integer field: 25 with "Syncing MTC (%2d fps)" gives "Syncing MTC (25
// fps)".
std::string LockText(int nRate, const char* lpOther) {
  if (nRate == 30) return "MTC Locked (30 Non-Drop fps)";
  if (nRate == 29) return "MTC Locked (30 Drop fps)";
  char szText[64];
  wsprintf(szText, lpOther, nRate);
  return szText;
}

void ShowFrames(HWND hDlg, DWORD dwQuarterFrames) {
  // The first count since the window opened or the lock was lost zeroes the kept rate, so the
  // comparison below fails and the labels are written. Later counts at the same rate change only
  // the position.
  if (!bMTCflag) {
    bMTCflag = 1;
    wFrameRate = 0;
  }
  const int nRate = static_cast<int>(INFOMIDI(II_FRAMERATE));
  if (nRate != wFrameRate) {
    wFrameRate = static_cast<WORD>(nRate);
    SetDlgItemText(hDlg, IDC_ST_SYNC, LockText(nRate, "Syncing MTC (%2d fps)").c_str());
    SetDlgItemText(hDlg, IDC_ST_POSLABEL, "Frame Position");
  }
  SetDlgItemText(hDlg, IDC_ST_POSITION, FrameText(dwQuarterFrames, nRate).c_str());
}

void ShowStateText(HWND hDlg, const char* lpText) { SetDlgItemText(hDlg, IDC_ST_STATE, lpText); }

BOOL STATUSDLGPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      // A newly opened window has none of the time-code labels yet, so the next frame count has to
      // write them.
      bMTCflag = 0;
      ShowStateText(hDlg, INFOMIDI(II_RUNNING) ? "Playing" : "Stopped");
      SetDlgItemInt(hDlg, IDC_ST_PROGRAMS, static_cast<UINT>(INFOMIDI(II_OPENAPPS)), FALSE);
      // Read before ShowBars, which divides by it.
      wBeats = static_cast<WORD>(INFOMIDI(II_BEATS));
      ShowMilliseconds(hDlg, static_cast<DWORD>(INFOMIDI(II_MSECPOS)));
      ShowBars(hDlg, static_cast<DWORD>(INFOMIDI(II_TICKPOS)));
      return TRUE;
    case IM_STARTED:
      ShowStateText(hDlg, "Playing");
      SetDlgItemText(hDlg, IDC_ST_POSLABEL, "Millisecond Position");
      return TRUE;
    case IM_STOPPED:
      ShowStateText(hDlg, "Stopped");
      SetDlgItemText(hDlg, IDC_ST_SYNC, " ");
      return TRUE;
    case IM_REWOUND:
      ShowStateText(hDlg, "Rewinding");
      return TRUE;
    case IM_LOCATED:
      SetDlgItemText(hDlg, IDC_ST_SYNC, "New Position");
      ShowMilliseconds(hDlg, static_cast<DWORD>(INFOMIDI(II_MSECPOS)));
      ShowBars(hDlg, static_cast<DWORD>(INFOMIDI(II_TICKPOS)));
      return TRUE;
    case IM_PARAMCHANGED:
      if (wParam == II_TEMPO) {
        char szText[32];
        // The tempo is padded to four digits: 120 shows as "New BPM 0120".
        wsprintf(szText, "New BPM %04ld", static_cast<LONG>(lParam));
        ShowStateText(hDlg, szText);
      } else if (wParam == II_SPEED) {
        ShowStateText(hDlg, "Fast Forward");
      } else if (wParam == II_NORMSPEED) {
        ShowStateText(hDlg, "Playing");
      }
      return TRUE;
    case IM_APPOPENED:
      SetDlgItemInt(hDlg, IDC_ST_PROGRAMS, static_cast<UINT>(INFOMIDI(II_OPENAPPS)), FALSE);
      return TRUE;
    case IM_SYNCSTATUS:
      if (wParam == 15) {
        SetDlgItemText(hDlg, IDC_ST_SYNC, "MTC Lock Lost");
        // Makes the next frame count announce the rate again.
        bMTCflag = 0;
      } else if (wParam == 1) {
        // Keeping the rate here stops ShowFrames from seeing a change and replacing "MTC Locked"
        // with "Syncing MTC".
        wFrameRate = static_cast<WORD>(INFOMIDI(II_FRAMERATE));
        SetDlgItemText(hDlg, IDC_ST_SYNC, LockText(wFrameRate, "MTC Locked (%2d fps)").c_str());
        bMTCflag = 1;
      } else {
        char szText[32];
        wsprintf(szText, "MTC Message %02X", wParam);
        SetDlgItemText(hDlg, IDC_ST_SYNC, szText);
      }
      return TRUE;
    case IM_STATUS:
      // The value comes with the message: 66 carries ticks, 67 milliseconds and 65 quarter frames.
      if (wParam == 66) ShowBars(hDlg, static_cast<DWORD>(lParam));
      if (wParam == 67) ShowMilliseconds(hDlg, static_cast<DWORD>(lParam));
      if (wParam == 65) ShowFrames(hDlg, static_cast<DWORD>(lParam));
      return TRUE;
    case WM_CLOSE:
      // The window is modeless, made by CreateDialog, so it is destroyed rather than ended with
      // EndDialog.
      DestroyWindow(hDlg);
      hStatusDlg = 0;
      return TRUE;
  }
  return FALSE;
}

// ---- About box ------------------------------------------------------------------------------
BOOL ABOUT(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  if (wMsg == WM_INITDIALOG) {
    char szText[32];
    wsprintf(szText, "%d.%02d", wMajorVer, wMinorVer);
    SetDlgItemText(hDlg, IDC_ABOUT_PANEL, szText);
    const DWORD dwVersion = static_cast<DWORD>(INFOMIDI(II_VERSION));
    // The manager packs its major version in the low word and the minor in the high word, so the
    // value 2 shows as "2.00".
    wsprintf(szText, "%d.%02d", LOWORD(dwVersion), HIWORD(dwVersion));
    SetDlgItemText(hDlg, IDC_ABOUT_MANAGER, szText);
    return TRUE;
  }
  if ((wMsg == WM_COMMAND && wParam == IDOK) || wMsg == WM_CLOSE) {
    EndDialog(hDlg, 1);
    return TRUE;
  }
  return FALSE;
}

// ---- Commands -------------------------------------------------------------------------------
void OpenStatusWindow(HWND hWnd) {
  // Only one status window exists at a time; asking again brings the open one to the front.
  if (hStatusDlg) {
    BringWindowToTop(hStatusDlg);
    return;
  }
  hStatusDlg = CreateDialog(hInst, "StatDial", hWnd, STATUSDLGPROC);
  if (hStatusDlg) ShowWindow(hStatusDlg, SW_SHOWNORMAL);
}

void Command(HWND hWnd, WPARAM wId, LPARAM lParam) {
  // The high word of lParam is the notification code, and 0 is a click. The button cases need the
  // test so that other notifications do not change a setting.
  const bool bClick = HIWORD(lParam) == 0;
  switch (wId) {
    case IDM_SAVESETTINGS: STORESETUPFILE(); break;
    case IDM_EXIT: SendMessage(hWnd, WM_CLOSE, 0, 0); break;
    case IDM_STATUS: OpenStatusWindow(hWnd); break;
    case IDM_ERRORS: DialogBox(hInst, "ErrorDial", hWnd, ERRORPROC); break;
    case IDM_ECHO: Toggle(II_THRU); break;
    case IDM_CLOCKS: Toggle(II_CLOCKOUT); break;
    case IDM_RECOGNIZE: Toggle(II_EXTSTART); break;
    case IDM_CLEARERROR: ClearErrors(); break;
    case IDM_METRONOME: DialogBox(hInst, "METRODIAL", hWnd, METRONOME); break;
    case IDM_SYNC: DialogBox(hInst, "SYNCDIAL", hWnd, SYNC); break;
    case IDM_INPUT: DialogBox(hInst, "INPUTDIAL", hWnd, FILTERINPUT); break;
    case IDM_OUTPUT: DialogBox(hInst, "OPMAPDIAL", hWnd, OUTPUTMAPPING); break;
    case IDM_HELPINDEX: WinHelp(hWnd, szHelpFileName, HELP_INDEX, 0); break;
    case IDM_HELPKEYS: WinHelp(hWnd, szHelpFileName, HELP_KEY, reinterpret_cast<LPARAM>("keys")); break;
    case IDM_HELPHELP: WinHelp(hWnd, "WINHELP.HLP", HELP_INDEX, 0); break;
    case IDM_ABOUT: DialogBox(hInst, "AboutBox", hWnd, ABOUT); break;
    case IDC_ACTIVE:
      if (bClick) Toggle(II_METRONOME);
      break;
    case IDC_NOTES:
    case IDC_SPEAKER:
      // Stored as the distance from IDC_ACTIVE; RefreshButtons and ParamChanged add the same base
      // back.
      if (bClick) SETFLAGSMIDI(II_METROKIND, static_cast<INT16>(wId - IDC_ACTIVE));
      break;
    case IDC_INTERNAL:
    case IDC_MIDICLOCK:
    case IDC_MTC:
      if (bClick) SETFLAGSMIDI(II_SYNCMODE, static_cast<INT16>(wId - IDC_INTERNAL));
      break;
  }
}

void MarkMenu(HMENU hMenu, UINT wId, bool bOn) { CheckMenuItem(hMenu, wId, MF_BYCOMMAND | (bOn ? MF_CHECKED : MF_UNCHECKED)); }

// Brings the panel in line with a setting changed in the manager, whether by this panel or
// elsewhere. The new value is taken from lParam, so the manager is not asked again.
void ParamChanged(HWND hWnd, WPARAM wItem, LPARAM lParam) {
  switch (wItem) {
    case II_SYNCMODE: SetRadio(hWnd, IDC_INTERNAL, IDC_MTC, IDC_INTERNAL + static_cast<int>(lParam)); break;
    case II_METROKIND: SetRadio(hWnd, IDC_NOTES, IDC_SPEAKER, IDC_ACTIVE + static_cast<int>(lParam)); break;
    case II_METRONOME: SetButton(hWnd, IDC_ACTIVE, lParam != 0); break;
    case II_BEATS:
      // Kept even while the status window is closed, since ShowBars relies on it.
      wBeats = static_cast<WORD>(lParam);
      ToStatus(IM_PARAMCHANGED, wItem, lParam);
      break;
    case II_LASTERROR:
      ClearErrors();
      ToStatus(IM_PARAMCHANGED, wItem, lParam);
      break;
    case II_TEMPO:
    case II_SPEED:
    case II_NORMSPEED:
      ToStatus(IM_PARAMCHANGED, wItem, lParam);
      break;
  }
}

// Codes 1 to 64 are counted, 65 to 67 are positions for the status window, and others are ignored.
void Status(WPARAM wCode, LPARAM lParam) {
  if (const int nCounter = ErrorCounterOf(wCode)) {
    // Raised before the dialog is told, because ERRORPROC shows the stored total. Counting goes on
    // while the dialog is closed.
    ++ErrorTotals[nCounter];
    if (hErrorDlg) SendMessage(hErrorDlg, IM_STATUS, wCode, lParam);
  } else if (wCode >= 65 && wCode <= 67) {
    ToStatus(IM_STATUS, wCode, lParam);
  }
}

void ShutDown() {
  // WM_CLOSE calls this and then destroys the window, whose WM_DESTROY calls it again; the second
  // call must not post another quit or free the library twice.
  if (bShutDown) return;
  bShutDown = true;
  WinHelp(hMainWnd, szHelpFileName, HELP_QUIT, 0);
  if (hMIDIDll) {
    // Withdraws the panel's window while the manager's library is still loaded. The control
    // library stays until WinMain ends, as the buttons still exist here.
    SETSETUPMIDI(0);
    FreeLibrary(hMIDIDll);
    hMIDIDll = 0;
  }
  PostQuitMessage(0);
}

void LoadLibraries(HWND hWnd) {
  hRodOreDll = LoadLibrary("OVCTRL.dll");
  // On Win16 a result below 32 is an error code, not a handle. It is turned into 0 so that later
  // tests and FreeLibrary see "not loaded".
  if (hRodOreDll < 32) {
    hRodOreDll = 0;
    MessageBox(hWnd, "Problem Loading ovctrl.DLL", szAppName, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  hMIDIDll = LoadLibrary("Linkora.DLL");
  if (hMIDIDll < 32) {
    hMIDIDll = 0;
    MessageBox(hWnd, "Problem Loading LINKORA.DLL", szAppName, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Reached only with both libraries loaded; gives the manager the window that receives its IM_
  // messages. ShutDown undoes it with 0.
  SETSETUPMIDI(hWnd);
}

}  // namespace

LRESULT WNDTABPROC(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  const int nId = GetDlgCtrlID(hWnd);
  // The search stops at index 5, so an id that matches none of the first five entries gets the
  // last one.
  int nEntry = 0;
  while (nEntry < 5 && WndProcList[nEntry].nId != nId) ++nEntry;
  const SUBCLASSENTRY& stEntry = WndProcList[nEntry];
  if (wMsg == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN)) {
    const bool bBack = wParam == VK_LEFT || wParam == VK_UP;
    // The metronome switch moves the focus by tab stops, the other buttons within their own group.
    if (nEntry == 0)
      SetFocus(GetNextDlgTabItem(hMainWnd, hWnd, bBack ? FALSE : TRUE));
    else
      SetFocus(GetNextDlgGroupItem(hMainWnd, hWnd, bBack ? TRUE : FALSE));
    // The arrow key ends here and does not reach the button's former procedure.
    return 1;
  }
  if (wMsg == WM_SYSKEYDOWN) {
    // For key code 0 strchr returns the string's end, so *lpKey is tested too; otherwise the index
    // would be 6, one past the list.
    const char* lpKey = std::strchr(keys, std::toupper(static_cast<int>(wParam)));
    if (lpKey && *lpKey) {
      const SUBCLASSENTRY& stTarget = WndProcList[lpKey - keys];
      // Has the form of a button click: the handle in the low word and code 0 in the high word,
      // which Command takes as bClick.
      SendMessage(hMainWnd, WM_COMMAND, static_cast<WPARAM>(stTarget.nId), MAKELONG(stTarget.hWnd, 0));
      SetFocus(stTarget.hWnd);
      return 1;
    }
  }
  return CallWindowProc(stEntry.lpfnPrev, hWnd, wMsg, wParam, lParam);
}

LRESULT MAINWNDPROC(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_CREATE:
      hMainWnd = hWnd;
      LoadLibraries(hWnd);
      ClearErrors();
      ReadProgChgMap();
      ReadKeyMap();
      return 0;
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
      // wParam is nonzero when the panel is activated or shown. Settings may have changed
      // meanwhile, so the buttons are read afresh, but only if the manager is there to ask.
      if (wParam && hMIDIDll) RefreshButtons(hWnd);
      if (wParam) return 0;
      break;
    case WM_CHAR:
      if (!GetDlgItem(hWnd, std::toupper(static_cast<int>(wParam)))) MessageBeep(0);
      return 0;
    case WM_COMMAND:
      Command(hWnd, wParam, lParam);
      return 0;
    case WM_INITMENU:
      // Other menus, such as the system menu, fall through to the default procedure. The marks are
      // set on each opening because Toggle leaves the menu alone.
      if (reinterpret_cast<HMENU>(wParam) == GetMenu(hWnd)) {
        const HMENU hMenu = GetMenu(hWnd);
        MarkMenu(hMenu, IDM_ECHO, INFOMIDI(II_THRU) != 0);
        MarkMenu(hMenu, IDM_CLOCKS, INFOMIDI(II_CLOCKOUT) != 0);
        MarkMenu(hMenu, IDM_RECOGNIZE, INFOMIDI(II_EXTSTART) != 0);
        return 1;
      }
      break;
    case WM_CLOSE:
    case WM_DESTROY:
      ShutDown();
      // Comes after ShutDown; the WM_DESTROY it causes finds bShutDown set.
      if (wMsg == WM_CLOSE) DestroyWindow(hWnd);
      return 0;
    case IM_PARAMCHANGED:
      ParamChanged(hWnd, wParam, lParam);
      return 0;
    case IM_STATUS:
      Status(wParam, lParam);
      return 0;
    case IM_REWOUND:
      // Both positions are set to zero first, then the state text changes to "Rewinding".
      ToStatus(IM_STATUS, 67, 0);
      ToStatus(IM_STATUS, 66, 0);
      ToStatus(IM_REWOUND, wParam, lParam);
      return 0;
    case IM_STARTED:
    case IM_STOPPED:
    case IM_LOCATED:
    case IM_APPOPENED:
    case IM_SYNCSTATUS:
      ToStatus(wMsg, wParam, lParam);
      return 0;
  }
  return OVCLDEFDLGPROC(hWnd, wMsg, wParam, lParam);
}

extern "C" int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
  // Only one panel runs: a second start restores and raises the first window, then leaves with 0.
  if (const HWND hRunning = FindWindow(szClass, nullptr); hPrevInstance || hRunning) {
    if (hRunning) {
      if (IsIconic(hRunning)) ShowWindow(hRunning, SW_SHOWNORMAL);
      BringWindowToTop(hRunning);
    }
    return 0;
  }
  hInst = hInstance;
  bShutDown = false;
  hStatusDlg = hErrorDlg = 0;
  WNDCLASS stClass{};
  stClass.style = CS_HREDRAW | CS_VREDRAW;
  stClass.lpfnWndProc = MAINWNDPROC;
  // A window class used by a dialog template with its own procedure needs these extra bytes for
  // the dialog manager.
  stClass.cbWndExtra = DLGWINDOWEXTRA;
  stClass.hInstance = hInstance;
  stClass.hIcon = LoadIcon(hInstance, szAppName);
  stClass.hCursor = LoadCursor(0, IDC_ARROW);
  stClass.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  stClass.lpszMenuName = "LKSMENU";
  stClass.lpszClassName = szClass;
  if (!RegisterClass(&stClass)) return 0;
  // No dialog procedure is passed, so the template must name szClass for MAINWNDPROC to receive
  // the messages.
  hMainWnd = CreateDialog(hInstance, szAppName, 0, nullptr);
  if (!hMainWnd) {
    UnregisterClass(szClass, hInstance);
    return 0;
  }
  ShowWindow(hMainWnd, nCmdShow);
  for (SUBCLASSENTRY& stEntry : WndProcList) {
    stEntry.hWnd = GetDlgItem(hMainWnd, stEntry.nId);
    // The former procedure is saved before the new one goes in, since WNDTABPROC hands unhandled
    // messages to it.
    stEntry.lpfnPrev = reinterpret_cast<WNDPROC>(GetWindowLong(stEntry.hWnd, GWL_WNDPROC));
    SetWindowLong(stEntry.hWnd, GWL_WNDPROC, reinterpret_cast<LPARAM>(&WNDTABPROC));
  }
  MSG stMsg;
  while (GetMessage(&stMsg, 0, 0, 0)) {
    // Gives the modeless status window its dialog keys, such as Tab; a message it has used must
    // not be dispatched again.
    if (hStatusDlg && IsDialogMessage(hStatusDlg, &stMsg)) continue;
    TranslateMessage(&stMsg);
    DispatchMessage(&stMsg);
  }
  // After a normal close the panel is already gone; this covers a loop that ended with the window
  // still up.
  if (IsWindow(hMainWnd)) DestroyWindow(hMainWnd);
  hMainWnd = 0;
  // The control library goes once no window of its classes is left.
  if (hRodOreDll) FreeLibrary(hRodOreDll);
  hRodOreDll = 0;
  UnregisterClass(szClass, hInstance);
  return static_cast<int>(stMsg.wParam);
}
