// LKPREFS from its entry point: the timing preferences and the list of multimedia devices that
// the multimedia port driver opens.
#include "lkprefs_ids.h"
#include "prefs.h"

#include <ovctrl.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/mmsystem.h>
#include <win16/user.h>

#include <cctype>
#include <cstring>

HINSTANCE hInst;
HWND hMainWnd;
HINSTANCE hOvCtrl;
// The working values behind the two fields. ShowPrefs loads them, TakeField and Step change them,
// and they reach the settings file only through Store.
int nTickPeriod = 6, nFastForward = 2;
// How many boxes of each kind stand for a real device. The list dialog sets them when it opens and
// passes them on when it stores, so that unused boxes get no key.
int nListedInputs, nListedOutputs;

namespace {

// Names the main window's class, and is also what a second start searches for to find the running
// copy.
constexpr const char* szClass = "OrvnDlg_LKP";
constexpr UINT BM_STATE_GET = WM_USER;
constexpr UINT BM_STATE_SET = WM_USER + 1;
// The controls Tab visits, in this order. alpfnPrev runs parallel to it: entry i is the original
// window procedure of control i, so the two must keep the same indexes.
constexpr int kTabCycle[] = {IDC_TICKS, IDC_FAST, IDC_MMESETUP, IDC_STORE, IDC_DONE};
WNDPROC alpfnPrev[std::size(kTabCycle)];
bool bShift;

bool IsChecked(HWND hDlg, int nId) { return SendDlgItemMessage(hDlg, nId, BM_STATE_GET, 0, 0) != 0; }
void SetChecked(HWND hDlg, int nId, bool bOn) { SendDlgItemMessage(hDlg, nId, BM_STATE_SET, bOn ? 1 : 0, 0); }

void ReportWriteFailure(HWND hOwner) {
  MessageBox(hOwner, "Couldn't write the settings file LINKORA.INI.", "Error", MB_OK | MB_ICONSTOP);
}

// Runs whenever the window is shown or activated, so working values that were not stored are
// replaced by those in the file, for instance when the window becomes active again after a box is
// closed.
void ShowPrefs(HWND hWnd) {
  EnableWindow(GetDlgItem(hWnd, IDC_MMESETUP), MultimediaDriverInstalled());
  const TIMINGPREFS stPrefs = ReadTimingPrefs();
  nFastForward = stPrefs.nFastForward;
  nTickPeriod = stPrefs.nTickPeriod;
  SetDlgItemInt(hWnd, IDC_FAST, static_cast<UINT>(nFastForward), FALSE);
  SetDlgItemInt(hWnd, IDC_TICKS, static_cast<UINT>(nTickPeriod), FALSE);
  SetChecked(hWnd, IDC_MMTIMER, stPrefs.bMultimediaTimer);
  SetFocus(GetDlgItem(hWnd, IDC_TICKS));
}

// A field that lost the focus: a value in range becomes the working value; another is refused
// and the working value shown again.
void TakeField(HWND hWnd, int nId, int& nWorking, int nLow, int nHigh, const char* lpMessage) {
  // The box takes the focus from a field that still had it: that loss is not a second entry.
  static bool bReporting = false;
  if (bReporting) return;
  // bRead stays FALSE for an empty or non-numeric field, which is refused like a number out of
  // range. With limits 1 and 20, "21" brings the box and "20" is taken.
  BOOL bRead = FALSE;
  const UINT wValue = GetDlgItemInt(hWnd, nId, &bRead, FALSE);
  if (bRead && static_cast<int>(wValue) >= nLow && static_cast<int>(wValue) <= nHigh) {
    nWorking = static_cast<int>(wValue);
    return;
  }
  bReporting = true;
  MessageBox(hWnd, lpMessage, "Error", MB_OK | MB_ICONSTOP);
  bReporting = false;
  // nWorking refers to the global itself, so if closing the box made ShowPrefs reload it, the
  // field gets the reloaded value.
  SetDlgItemInt(hWnd, nId, static_cast<UINT>(nWorking), FALSE);
}

// Steps by one and wraps at the ends: with limits 1 and 20, up from 20 gives 1 and down from 1
// gives 20. The working value and the field change together.
void Step(HWND hWnd, int nId, int& nWorking, int nLow, int nHigh, bool bUp) {
  nWorking = bUp ? (nWorking >= nHigh ? nLow : nWorking + 1) : (nWorking <= nLow ? nHigh : nWorking - 1);
  SetDlgItemInt(hWnd, nId, static_cast<UINT>(nWorking), FALSE);
}

// ---- Device list ----------------------------------------------------------------------------
using GETNUMDEVSPROC = UINT (*)();
using GETINCAPSPROC = MMRESULT (*)(UINT, MIDIINCAPS*, UINT);
using GETOUTCAPSPROC = MMRESULT (*)(UINT, MIDIOUTCAPS*, UINT);

// The library's entry point by name; the multimedia services the layer itself offers where the
// library only stands for them.
template <class PROC>
PROC EntryOf(HINSTANCE hMM, const char* lpName, PROC lpfnBuiltIn) {
  const FARPROC lpfn = GetProcAddress(hMM, lpName);
  return lpfn ? reinterpret_cast<PROC>(lpfn) : lpfnBuiltIn;
}

// Names the boxes from nFirst on after the library's devices and returns how many are in use.
// Twelve devices are cut to the ten boxes there are; with three, boxes 0 to 2 are named and 3 to 9
// are marked "Unused" and disabled.
template <class CAPS, class GETCAPS>
int ListDevices(HWND hDlg, HINSTANCE hMM, const char* lpCount, GETNUMDEVSPROC lpfnBuiltInCount, const char* lpCaps,
                GETCAPS lpfnBuiltInCaps, int nFirst) {
  const GETNUMDEVSPROC lpfnCount = EntryOf(hMM, lpCount, lpfnBuiltInCount);
  const GETCAPS lpfnCaps = EntryOf(hMM, lpCaps, lpfnBuiltInCaps);
  int nCount = lpfnCount ? static_cast<int>(lpfnCount()) : 0;
  if (nCount > MAX_MM_DEVICES) nCount = MAX_MM_DEVICES;
  for (int n = 0; n < MAX_MM_DEVICES; ++n) {
    const HWND hBox = GetDlgItem(hDlg, nFirst + n);
    if (n >= nCount) {
      SetWindowText(hBox, "Unused");
      EnableWindow(hBox, FALSE);
      continue;
    }
    CAPS stCaps{};
    // A device whose capabilities cannot be read keeps the box's existing text but is still
    // enabled and counted, so the numbering of the others does not shift.
    if (lpfnCaps && lpfnCaps(static_cast<UINT>(n), &stCaps, sizeof stCaps) == MMSYSERR_NOERROR) SetWindowText(hBox, stCaps.szPname);
    EnableWindow(hBox, TRUE);
  }
  return nCount;
}

}  // namespace

// Fills the device boxes when it opens and writes them back on Store. It ends with 1 after a
// successful store and 0 after cancel or close.
BOOL FNLKMMELISTDLGPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG: {
      // Cleared first so that the counts are 0 if the library does not load; a store then writes
      // the mapper's key alone.
      nListedInputs = nListedOutputs = 0;
      const HINSTANCE hMM = LoadLibrary("MMSystem.dll");
      // A handle below 32 is an error code, not a module.
      if (hMM >= 32) {
        nListedInputs = ListDevices<MIDIINCAPS, GETINCAPSPROC>(hDlg, hMM, "midiInGetNumDevs", midiInGetNumDevs,
                                                               "midiInGetDevCaps", midiInGetDevCaps, IDC_INPUT_FIRST);
        nListedOutputs = ListDevices<MIDIOUTCAPS, GETOUTCAPSPROC>(hDlg, hMM, "midiOutGetNumDevs", midiOutGetNumDevs,
                                                                  "midiOutGetDevCaps", midiOutGetDevCaps, IDC_OUTPUT_FIRST);
        // Can be freed here because the names already stand in the boxes and no entry point is
        // called later.
        FreeLibrary(hMM);
      }
      // The counts limit the loop to real devices; boxes marked "Unused" are left unchecked by it.
      for (int n = 0; n < nListedInputs; ++n) SetChecked(hDlg, IDC_INPUT_FIRST + n, DeviceUsed(true, n));
      for (int n = 0; n < nListedOutputs; ++n) SetChecked(hDlg, IDC_OUTPUT_FIRST + n, DeviceUsed(false, n));
      SetChecked(hDlg, IDC_MAPPER, MapperUsed());
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDC_LIST_STORE) {
        bool abInputs[MAX_MM_DEVICES], abOutputs[MAX_MM_DEVICES];
        // Reads all ten boxes of each kind, but the store uses only the first nListedInputs and
        // nListedOutputs of them.
        for (int n = 0; n < MAX_MM_DEVICES; ++n) {
          abInputs[n] = IsChecked(hDlg, IDC_INPUT_FIRST + n);
          abOutputs[n] = IsChecked(hDlg, IDC_OUTPUT_FIRST + n);
        }
        if (!StoreDeviceList(nListedInputs, abInputs, nListedOutputs, abOutputs, IsChecked(hDlg, IDC_MAPPER))) {
          ReportWriteFailure(hDlg);
          // The dialog stays open after a failed write, so the user can try again or cancel.
          return TRUE;
        }
        EndDialog(hDlg, 1);
      } else if (wParam == IDC_LIST_CANCEL) {
        EndDialog(hDlg, 0);
      }
      return TRUE;
    case WM_CLOSE:
      EndDialog(hDlg, 0);
      return TRUE;
  }
  return FALSE;
}

// Window procedure of the main dialog's class. What it does not handle itself goes on to
// OVCLDEFDLGPROC, including the activation messages after ShowPrefs has run.
LRESULT MAINWNDPROC(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
      if (wParam) ShowPrefs(hWnd);
      break;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      // The control's id is in wParam, and the high word of lParam holds its notification code, 0
      // for a button click.
      const WORD wCode = HIWORD(lParam);
      if ((nId == IDC_TICKS || nId == IDC_FAST) && wCode == EN_SETFOCUS) {
        // Selects the field's whole text, from 0 to 0x7FFF, so that typing replaces the old
        // number.
        SendDlgItemMessage(hWnd, nId, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
      } else if (nId == IDC_TICKS && wCode == EN_KILLFOCUS) {
        TakeField(hWnd, nId, nTickPeriod, 1, 20, "Tick Values must be between 1 and 20.");
      } else if (nId == IDC_FAST && wCode == EN_KILLFOCUS) {
        TakeField(hWnd, nId, nFastForward, 2, 10, "Fast Forward Multiplier must be between 2 and 10.");
      } else if (nId == IDC_TICKSUP || nId == IDC_TICKSDOWN) {
        Step(hWnd, IDC_TICKS, nTickPeriod, 1, 20, nId == IDC_TICKSUP);
      } else if (nId == IDC_FASTUP || nId == IDC_FASTDOWN) {
        Step(hWnd, IDC_FAST, nFastForward, 2, 10, nId == IDC_FASTUP);
      } else if (nId == IDC_STORE) {
        // The two numbers are the working values, not the text in the fields; the check box has no
        // working copy and is read here.
        if (!StoreTimingPrefs(TIMINGPREFS{nTickPeriod, nFastForward, IsChecked(hWnd, IDC_MMTIMER)})) ReportWriteFailure(hWnd);
      } else if (nId == IDC_MMESETUP && wCode == 0) {
        // -1 means that the dialog could not be created; its other results need no action here.
        if (DialogBox(hInst, "LKMMELIST", hWnd, FNLKMMELISTDLGPROC) == -1)
          MessageBox(0, "Unable to display dialog", "System Error", MB_OK | MB_SYSTEMMODAL);
      } else if (nId == IDC_DONE && wCode == 0) {
        PostQuitMessage(0);
      }
      return 0;
    }
    case WM_CLOSE:
    case WM_DESTROY:
      // Closing only ends the message loop; WinMain destroys the window afterwards.
      PostQuitMessage(0);
      return 0;
  }
  return OVCLDEFDLGPROC(hWnd, wMsg, wParam, lParam);
}

// Stands in front of the original procedure of each control in kTabCycle, to move the focus on Tab
// and keep track of Shift. All other messages go on to the procedure saved for that control.
LRESULT WNDTABPROC(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  const int nId = GetDlgCtrlID(hWnd);
  std::size_t nAt = 0;
  while (nAt + 1 < std::size(kTabCycle) && kTabCycle[nAt] != nId) ++nAt;
  if ((wMsg == WM_KEYDOWN || wMsg == WM_KEYUP) && wParam == VK_SHIFT) bShift = wMsg == WM_KEYDOWN;
  if (wMsg == WM_KEYDOWN && wParam == VK_TAB) {
    const std::size_t nCount = std::size(kTabCycle);
    // Adding nCount before subtracting keeps the unsigned index from falling below zero. With five
    // controls, Shift+Tab on the first gives (0 + 5 - 1) % 5 = 4, and Tab on the last gives (4 +
    // 1) % 5 = 0.
    const std::size_t nNext = bShift ? (nAt + nCount - 1) % nCount : (nAt + 1) % nCount;
    SetFocus(GetDlgItem(hMainWnd, kTabCycle[nNext]));
    return 0;
  }
  return CallWindowProc(alpfnPrev[nAt], hWnd, wMsg, wParam, lParam);
}

extern "C" int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
  // Only one copy runs: a second start restores the running window if it is an icon, brings it to
  // the top and ends.
  if (const HWND hRunning = FindWindow(szClass, nullptr); hPrevInstance || hRunning) {
    if (hRunning) {
      if (IsIconic(hRunning)) ShowWindow(hRunning, SW_SHOWNORMAL);
      BringWindowToTop(hRunning);
    }
    return 0;
  }
  hInst = hInstance;
  bShift = false;
  // Loaded before the dialog is created and freed only when no window is left; below 32 it is an
  // error code.
  hOvCtrl = LoadLibrary("OVCTRL.dll");
  if (hOvCtrl < 32) return 0;
  WNDCLASS stClass{};
  stClass.style = CS_HREDRAW | CS_VREDRAW;
  stClass.lpfnWndProc = MAINWNDPROC;
  // A window class used for a dialog needs this extra room for the dialog manager's own data.
  stClass.cbWndExtra = DLGWINDOWEXTRA;
  stClass.hInstance = hInstance;
  stClass.hIcon = LoadIcon(hInstance, "LKPREFS");
  stClass.hCursor = LoadCursor(0, IDC_ARROW);
  stClass.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  stClass.lpszClassName = szClass;
  RegisterClass(&stClass);
  // No dialog procedure is given, because messages reach MAINWNDPROC through the window class.
  hMainWnd = CreateDialog(hInstance, "LKPREF", 0, nullptr);
  if (!hMainWnd) {
    UnregisterClass(szClass, hInstance);
    FreeLibrary(hOvCtrl);
    return 0;
  }
  ShowWindow(hMainWnd, nCmdShow);
  for (std::size_t i = 0; i < std::size(kTabCycle); ++i) {
    const HWND hControl = GetDlgItem(hMainWnd, kTabCycle[i]);
    // The old procedure is saved before the new one is set, since WNDTABPROC may be called at once
    // and needs it to pass messages on.
    alpfnPrev[i] = reinterpret_cast<WNDPROC>(GetWindowLong(hControl, GWL_WNDPROC));
    SetWindowLong(hControl, GWL_WNDPROC, reinterpret_cast<LPARAM>(&WNDTABPROC));
  }
  MSG stMsg;
  // The loop makes no IsDialogMessage call; Tab is handled by WNDTABPROC instead.
  while (GetMessage(&stMsg, 0, 0, 0)) {
    TranslateMessage(&stMsg);
    DispatchMessage(&stMsg);
  }
  // The window still exists when Done or a close request ended the loop. It must go before its
  // class is unregistered and the control library freed.
  if (IsWindow(hMainWnd)) DestroyWindow(hMainWnd);
  hMainWnd = 0;
  UnregisterClass(szClass, hInstance);
  FreeLibrary(hOvCtrl);
  return static_cast<int>(stMsg.wParam);
}
