// HOOKUP from its entry point: the main dialog with its two driver lists, the set-up dialog, the
// directory prompt, the offer of the Windows MIDI drivers, and the installing and removing of
// drivers.
#include "hookup.h"
#include "hookup_ids.h"

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Runs the installer's windows and turns their commands into file copies, settings keys and
// changes to stDrivers. WinMain either installs the default driver and exits, or registers the
// class and creates the main dialog, whose WM_CREATE asks for the list file and fills the table;
// commands then reach InstallPort and DeletePort. The search for a file passes through shared
// globals: szWantedFile is set first, the directory prompt updates szDriverDir and szSourcePath,
// and the copy reads szSourcePath. Installing or removing changes the marks in the table only
// after the settings were written, and the lists are refilled from those marks.
HINSTANCE hInst;
HWND hMainWnd;
HBRUSH hbrFace;
HINSTANCE hOvCtrl;

namespace {

constexpr const char* szClass = "LKHOOKUP";
constexpr const char* szErrorCaption = "HookUp Error";
constexpr const char* szCaption = "HookUp";
constexpr UINT STOP_BOX = MB_OK | MB_ICONSTOP;
constexpr const char* szDefaultFlag = "--default";

WNDPROC alpfnPrevProc[IDC_INSTALLEDLIST + 1];
// Set when the list file was not read or the window is closing; from then on activation no longer
// refills the lists, and WinMain does not show the dialog.
bool bClosing;

void ErrorBox(HWND hOwner, const char* lpText, UINT wExtra = 0) {
  MessageBox(hOwner, lpText, szErrorCaption, STOP_BOX | wExtra);
}

bool FileExists(const std::string& sPath) {
  std::error_code error;
  // The error_code overload does not throw: a path that cannot be examined counts as missing, and
  // so does a directory.
  return std::filesystem::is_regular_file(sPath, error);
}

void ReportIniFailure(HWND hOwner) { ErrorBox(hOwner, "Couldn't write the settings file LINKORA.INI."); }

// ---- The directory prompt -------------------------------------------------------------------
BOOL CHANGEDRIVEPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG:
      SetDlgItemText(hDlg, IDC_DRIVE_DIR, szDriverDir);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        char szDir[sizeof szDriverDir];
        GetDlgItemText(hDlg, IDC_DRIVE_DIR, szDir, sizeof szDir);
        std::string sDir = szDir[0] ? szDir : std::filesystem::current_path().string();
        std::error_code error;
        if (!std::filesystem::is_directory(sDir, error)) {
          MessageBeep(0);
          ErrorBox(hDlg, "Directory or Drive is invalid.");
          return TRUE;
        }
        // The directory is kept even when the wanted file turns out to be missing, so the next
        // prompt opens with it. It must be stored before the next line, because DriverDirPath
        // reads it.
        std::snprintf(szDriverDir, sizeof szDriverDir, "%s", sDir.c_str());
        std::snprintf(szSourcePath, sizeof szSourcePath, "%s", DriverDirPath(szWantedFile).c_str());
        if (FileExists(szSourcePath)) {
          // The prompt ends with 1 only here, so after success szSourcePath names an existing file
          // and callers can copy from it at once.
          EndDialog(hDlg, 1);
        } else {
          char szText[400];
          wsprintf(szText, "Can't Open %s", szSourcePath);
          ErrorBox(hDlg, szText);
        }
        return TRUE;
      }
      if (wParam == IDCANCEL) EndDialog(hDlg, 0);
      return TRUE;
    case WM_CLOSE:
      EndDialog(hDlg, 0);
      return TRUE;
  }
  return FALSE;
}

bool PromptForDirectory(HWND hOwner) { return DialogBox(hInst, "DriveDialog", hOwner, CHANGEDRIVEPROC) == 1; }

// Finds the wanted file in the driver directory, asking for another directory while it is not
// there; false when the prompt was cancelled.
bool FindOnDisk(HWND hOwner, const char* lpFile, bool bComplain) {
  std::snprintf(szWantedFile, sizeof szWantedFile, "%s", lpFile);
  std::snprintf(szSourcePath, sizeof szSourcePath, "%s", DriverDirPath(szWantedFile).c_str());
  while (!FileExists(szSourcePath)) {
    // bComplain governs only the message; the directory prompt appears either way.
    if (bComplain) {
      char szText[400];
      wsprintf(szText, "Can't Open %s. Enter the Directory where the port drivers are.", szSourcePath);
      ErrorBox(hOwner, szText);
    }
    if (!PromptForDirectory(hOwner)) return false;
  }
  return true;
}

// Copies the driver unless the user keeps the copy already installed; false when it failed.
bool CopyUnlessKept(HWND hOwner, const DriverEntry& stEntry, const char* lpQuestion) {
  const std::string sDest = InstalledDriverPath(stEntry.szFile);
  if (FileExists(sDest)) {
    char szText[400];
    // lpQuestion is used as a format and needs exactly one %s, for the file name.
    wsprintf(szText, lpQuestion, stEntry.szFile);
    // Keeping the old copy counts as success, so the caller goes on to write the settings key.
    if (MessageBox(hOwner, szText, szCaption, MB_YESNO | MB_ICONQUESTION) == IDNO) return true;
  }
  if (CopyDriver(szSourcePath, stEntry.szFile)) return true;
  char szText[400];
  wsprintf(szText, "Couldn't copy the driver %s.", szSourcePath);
  ErrorBox(hOwner, szText);
  return false;
}

// ---- The driver lists -----------------------------------------------------------------------
void FillPortLists() {
  for (int nList : {IDC_DRIVERLIST, IDC_INSTALLEDLIST}) {
    // Drawing is held back while both lists are emptied and refilled, then switched on again with
    // one repaint each.
    SendDlgItemMessage(hMainWnd, nList, WM_SETREDRAW, FALSE, 0);
    SendDlgItemMessage(hMainWnd, nList, LB_RESETCONTENT, 0, 0);
  }
  for (const DriverEntry& stEntry : stDrivers)
    if (stEntry.szFile[0])
      SendDlgItemMessage(hMainWnd, stEntry.bInstalled ? IDC_INSTALLEDLIST : IDC_DRIVERLIST, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(stEntry.szTitle));
  for (int nList : {IDC_DRIVERLIST, IDC_INSTALLEDLIST}) {
    SendDlgItemMessage(hMainWnd, nList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(GetDlgItem(hMainWnd, nList), nullptr, TRUE);
  }
}

// The lists split the table between them, so a line number is no table index and the title is the
// link back. With equal titles the first entry wins.
int FindEntryByTitle(const char* lpTitle) {
  for (int i = 0; i < MAX_DRIVERS; ++i)
    if (stDrivers[i].szFile[0] && std::strcmp(stDrivers[i].szTitle, lpTitle) == 0) return i;
  return -1;
}

int EntryOfLine(int nList, int nLine) {
  char szTitle[64] = "";
  SendDlgItemMessage(hMainWnd, nList, LB_GETTEXT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(szTitle));
  return FindEntryByTitle(szTitle);
}

int SelectedLine(int nList) { return static_cast<int>(SendDlgItemMessage(hMainWnd, nList, LB_GETCURSEL, 0, 0)); }

// Returns -1 both when nothing is selected, which is reported, and when the title matches no
// entry, which is not.
int GetSelectedDriver() {
  const int nLine = SelectedLine(IDC_DRIVERLIST);
  if (nLine == LB_ERR) {
    ErrorBox(hMainWnd, "No Ports are Selected!");
    return -1;
  }
  return EntryOfLine(IDC_DRIVERLIST, nLine);
}

// ---- Reading the list file ------------------------------------------------------------------
bool ReadDriverList(HWND hOwner) {
  std::snprintf(szWantedFile, sizeof szWantedFile, "%s", szListFile);
  for (;;) {
    if (!PromptForDirectory(hOwner)) return false;
    // Only the first character matters, so a tiny buffer will do: a missing section gives "NONE",
    // leaves the loop and is reported through ReadDriverTable.
    char szKeys[8];
    GetPrivateProfileString("Ports", nullptr, "NONE", szKeys, sizeof szKeys, szSourcePath);
    if (szKeys[0]) break;  // an empty section: ask again
  }
  if (!ReadDriverTable(szSourcePath)) {
    ErrorBox(hOwner, "HOOKUP.INF must be corrupted or empty!", MB_SYSTEMMODAL);
    return false;
  }
  MarkInstalledDrivers();
  return true;
}

// ---- Installing -----------------------------------------------------------------------------
int nSetupEntry;

// OK works through checking, finding, copying and writing the key in that order; each failure
// returns with the dialog still open, so the user can correct the fields or cancel.
BOOL SETUPPROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG: {
      const int nLine = SelectedLine(IDC_DRIVERLIST);
      nSetupEntry = nLine == LB_ERR ? -1 : EntryOfLine(IDC_DRIVERLIST, nLine);
      if (nSetupEntry < 0) {
        ErrorBox(hDlg, "No Ports are Selected to install!");
        EndDialog(hDlg, 0);
        return TRUE;
      }
      const DriverEntry& stEntry = stDrivers[nSetupEntry];
      char szText[16];
      SetDlgItemInt(hDlg, IDC_SETUP_IRQ, static_cast<UINT>(stEntry.nIrq), TRUE);
      // Shown in hexadecimal because CheckSetupFields reads the field that way; 0x330 appears as
      // 330.
      wsprintf(szText, "%X", stEntry.nPort);
      SetDlgItemText(hDlg, IDC_SETUP_PORT, szText);
      SetDlgItemInt(hDlg, IDC_SETUP_EXTRA, static_cast<UINT>(stEntry.nExtra), TRUE);
      SetDlgItemText(hDlg, IDC_SETUP_EXTRATITLE, stEntry.szExtraTitle);
      SetDlgItemText(hDlg, IDC_SETUP_DESCRIPTION, stEntry.szDescription);
      SetDlgItemText(hDlg, IDC_SETUP_TITLE, stEntry.szTitle);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        DriverEntry& stEntry = stDrivers[nSetupEntry];
        char szIrq[20], szPort[20], szExtra[20];
        GetDlgItemText(hDlg, IDC_SETUP_IRQ, szIrq, sizeof szIrq);
        GetDlgItemText(hDlg, IDC_SETUP_PORT, szPort, sizeof szPort);
        GetDlgItemText(hDlg, IDC_SETUP_EXTRA, szExtra, sizeof szExtra);
        int nIrq = 0, nExtra = 0;
        WORD wPort = 0;
        if (const std::string sError = CheckSetupFields(szIrq, szPort, szExtra, nIrq, wPort, nExtra); !sError.empty()) {
          ErrorBox(hDlg, sError.c_str());
          return TRUE;
        }
        if (!FindOnDisk(hDlg, CompressedDriverName(stEntry.szFile).c_str(), true)) return TRUE;
        char szQuestion[400];
        char szSystem[200];
        GetSystemDirectory(szSystem, sizeof szSystem);
        // This text is formatted twice: %%s becomes %s here and takes the file name in
        // CopyUnlessKept, while %s takes the system directory now.
        std::snprintf(szQuestion, sizeof szQuestion, "The Driver, %%s, is already installed in your %s directory. Replace it ?",
                      szSystem);
        if (!CopyUnlessKept(hDlg, stEntry, szQuestion)) return TRUE;
        if (!WriteDriverKey(stEntry.szFile, PortsValue(nIrq, wPort, nExtra))) {
          ReportIniFailure(hDlg);
          return TRUE;
        }
        // The entry takes the typed numbers only now, so a failed copy or write leaves the table
        // as it was.
        stEntry.nIrq = static_cast<INT16>(nIrq);
        stEntry.nPort = wPort;
        stEntry.nExtra = static_cast<INT16>(nExtra);
        stEntry.bInstalled = 1;
        EndDialog(hDlg, 1);
      } else if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
      }
      return TRUE;
    case WM_CLOSE:
      EndDialog(hDlg, 0);
      return TRUE;
  }
  return FALSE;
}

// Installs a driver that needs no set-up; true when it was installed.
bool InstallWithoutSetup(HWND hOwner, DriverEntry& stEntry, bool bAsk) {
  if (!FindOnDisk(hOwner, CompressedDriverName(stEntry.szFile).c_str(), bAsk)) return false;
  // Without bAsk an installed copy is replaced unasked, and failures are passed back without a
  // message.
  if (bAsk) {
    if (!CopyUnlessKept(hOwner, stEntry, "The Driver, %s, is already in your directory. Replace it ?")) return false;
  } else if (!CopyDriver(szSourcePath, stEntry.szFile)) {
    return false;
  }
  // The manager loads the first key only: the section holds this one.
  if (!WriteDriverKey(stEntry.szFile, PortsValue(stEntry.nIrq, stEntry.nPort, stEntry.nExtra))) {
    if (bAsk) ReportIniFailure(hOwner);
    return false;
  }
  stEntry.bInstalled = 1;
  return true;
}

void InstallPort() {
  const int nEntry = GetSelectedDriver();
  if (nEntry < 0) return;
  bool bInstalled = false;
  // An entry with 999 as its interrupt skips the set-up dialog and is installed with the numbers
  // from the table.
  if (stDrivers[nEntry].nIrq == NO_SETUP_IRQ)
    bInstalled = InstallWithoutSetup(hMainWnd, stDrivers[nEntry], true);
  else
    bInstalled = DialogBox(hInst, "SetupPort", hMainWnd, SETUPPROC) == 1;
  if (!bInstalled) return;
  // One driver is loaded: another key written replaces every other, so the marks follow.
  for (int i = 0; i < MAX_DRIVERS; ++i)
    if (i != nEntry) stDrivers[i].bInstalled = 0;
  // After installing the table's first entry the window stays open for more work; any other entry
  // closes it.
  if (nEntry == 0) {
    FillPortLists();
    SetFocus(GetDlgItem(hMainWnd, IDC_DRIVERLIST));
  } else {
    PostMessage(hMainWnd, WM_CLOSE, 0, 0);
  }
}

// Takes the line number from the caller because a message box can reactivate the main window, and
// WM_ACTIVATE then refills the lists and loses the selection. The line still fits after such a
// refill, since the marks have not changed yet.
void RemovePort(int nLine) {
  if (MessageBox(hMainWnd, "Are you sure you want to remove this port.", szCaption, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  const int nEntry = EntryOfLine(IDC_INSTALLEDLIST, nLine);
  if (nEntry < 0) return;
  DriverEntry& stEntry = stDrivers[nEntry];
  if (!WritePrivateProfileString(szPortsSection, stEntry.szFile, nullptr, szIniFile)) {
    ReportIniFailure(hMainWnd);
    return;
  }
  stEntry.bInstalled = 0;
  if (MessageBox(hMainWnd, "Do you want to delete the Driver File?", szCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
    std::remove(InstalledDriverPath(stEntry.szFile).c_str());
}

void DeletePort() {
  const int nLine = SelectedLine(IDC_INSTALLEDLIST);
  if (nLine == LB_ERR) {
    ErrorBox(hMainWnd, "No Ports are Selected to Remove!", MB_SYSTEMMODAL);
    return;
  }
  RemovePort(nLine);
  FillPortLists();
  const bool bAny = SendDlgItemMessage(hMainWnd, IDC_INSTALLEDLIST, LB_GETCOUNT, 0, 0) > 0;
  // Setting the focus also brings LBN_SETFOCUS, through which ActivateList matches the buttons to
  // the chosen list.
  SetFocus(GetDlgItem(hMainWnd, bAny ? IDC_INSTALLEDLIST : IDC_DRIVERLIST));
}

void ActivateList(int nList) {
  const int nOther = nList == IDC_DRIVERLIST ? IDC_INSTALLEDLIST : IDC_DRIVERLIST;
  // An index of -1 clears the other list's selection, so Install and Delete cannot both have a
  // target.
  SendDlgItemMessage(hMainWnd, nOther, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EnableWindow(GetDlgItem(hMainWnd, IDC_INSTALL), nList == IDC_DRIVERLIST);
  EnableWindow(GetDlgItem(hMainWnd, IDC_DELETE), nList == IDC_INSTALLEDLIST);
}

// ---- The Windows MIDI drivers ---------------------------------------------------------------
BOOL ALERTWIN31PROC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM) {
  if (wMsg == WM_INITDIALOG) return TRUE;
  if (wMsg == WM_COMMAND && (wParam == IDC_ALERT_YES || wParam == IDC_ALERT_NO)) {
    EndDialog(hDlg, wParam == IDC_ALERT_YES ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

// Runs before the main dialog exists, hence the owner 0. True makes WinMain end without ever
// creating it.
bool OfferWindowsDrivers() {
  if (DialogBox(hInst, "AlertWin31", 0, ALERTWIN31PROC) != 1) return false;
  std::snprintf(szWantedFile, sizeof szWantedFile, "%s", CompressedDriverName(szMMDriver).c_str());
  // Cancelled: nothing is installed, and the main dialog follows.
  if (!PromptForDirectory(0)) return false;
  if (!CopyDriver(szSourcePath, szMMDriver)) {
    ErrorBox(0, "Couldn't copy the driver ifc_mmsystem.DLL.");
    return false;
  }
  if (!WriteDriverKey(szMMDriver, szMMValue)) {
    ReportIniFailure(0);
    return false;
  }
  return true;
}

bool WindowsMidiDriverPresent() {
  char szValue[80];
  // The return value is the length read, so a missing key and an empty one both count as no
  // driver.
  if (!GetPrivateProfileString("boot", "drivers", "", szValue, sizeof szValue, "SYSTEM.INI")) return false;
  return GetPrivateProfileString("Drivers", "MIDI", "", szValue, sizeof szValue, "SYSTEM.INI") > 0;
}

// ---- The keyboard on the main dialog's controls ---------------------------------------------
LRESULT WNDTABPROC(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  // The message loop makes no IsDialogMessage call, so Tab, Enter and the Alt letters are handled
  // here. The id also selects the previous procedure in alpfnPrevProc.
  const int nId = GetDlgCtrlID(hWnd);
  if (wMsg == WM_KEYDOWN && wParam == VK_TAB) {
    SetFocus(GetNextDlgTabItem(hMainWnd, hWnd, GetKeyState(VK_SHIFT) < 0));
  } else if (wMsg == WM_KEYDOWN && wParam == VK_RETURN) {
    // Enter in a list acts as that list's button; elsewhere it sends the control's own command.
    const int nCommand = nId == IDC_DRIVERLIST ? IDC_INSTALL : nId == IDC_INSTALLEDLIST ? IDC_DELETE : nId;
    PostMessage(hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), 0);
  } else if (wMsg == WM_SYSKEYDOWN) {
    static const struct {
      char cKey;
      int nId;
    } kAltKeys[] = {{'I', IDC_INSTALL}, {'X', IDC_EXIT}, {'D', IDC_DELETE}, {'L', IDC_DRIVERLIST}, {'P', IDC_INSTALLEDLIST}};
    for (const auto& stKey : kAltKeys)
      if (static_cast<int>(wParam) == stKey.cKey) SetFocus(GetDlgItem(hMainWnd, stKey.nId));
  }
  return CallWindowProc(alpfnPrevProc[nId], hWnd, wMsg, wParam, lParam);
}

void SubclassControls() {
  // The loop needs the ids from IDC_INSTALL to IDC_INSTALLEDLIST to be consecutive. It may run
  // only once: a second pass would store WNDTABPROC as its own predecessor and make it call itself
  // without end.
  for (int nId = IDC_INSTALL; nId <= IDC_INSTALLEDLIST; ++nId) {
    const HWND hControl = GetDlgItem(hMainWnd, nId);
    alpfnPrevProc[nId] = reinterpret_cast<WNDPROC>(GetWindowLong(hControl, GWL_WNDPROC));
    SetWindowLong(hControl, GWL_WNDPROC, reinterpret_cast<LPARAM>(&WNDTABPROC));
  }
}

void DefaultDriverDir() {
  char szModule[260];
  GetModuleFileName(hInst, szModule, sizeof szModule);
  // Two levels above the program file: /suite/bin/hookup leads to /suite/driverdisk.
  const std::filesystem::path stDisk = std::filesystem::path(szModule).parent_path().parent_path() / "driverdisk";
  std::snprintf(szDriverDir, sizeof szDriverDir, "%s", stDisk.string().c_str());
}

// The first start of the suite: the multimedia driver from the disk, without questions.
int InstallDefaultDriver() {
  std::snprintf(szWantedFile, sizeof szWantedFile, "%s", szListFile);
  if (!FileExists(DriverDirPath(szListFile)) || !ReadDriverTable(DriverDirPath(szListFile).c_str())) return 1;
  // MarkInstalledDrivers is not run here, so the numbers come from the list file alone. The result
  // is the exit code, 0 for success.
  for (DriverEntry& stEntry : stDrivers)
    if (std::strcmp(stEntry.szFile, szMMDriver) == 0) return InstallWithoutSetup(0, stEntry, false) ? 0 : 1;
  return 1;
}

}  // namespace

LRESULT MAINWNDPROC(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_CREATE:
      // CreateDialog has not returned yet, so the handle is stored here for helpers called by
      // messages that arrive before it does.
      hMainWnd = hWnd;
      if (!ReadDriverList(hWnd)) {
        // Creation still goes through; the posted quit message ends the loop, and WinMain destroys
        // the window.
        PostQuitMessage(0);
        bClosing = true;
      }
      hbrFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      return 0;
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
      // A nonzero wParam means activated or shown, so the lists are rebuilt each time the window
      // comes back, for example after a dialog.
      if (wParam && !bClosing) {
        FillPortLists();
        SetFocus(GetDlgItem(hWnd, IDC_DRIVERLIST));
      }
      break;
    case WM_CTLCOLOR:
      if (HIWORD(lParam) == CTLCOLOR_BTN || HIWORD(lParam) == CTLCOLOR_DLG || HIWORD(lParam) == CTLCOLOR_STATIC) {
        const HDC hdc = static_cast<HDC>(wParam);
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
        return static_cast<LRESULT>(hbrFace);
      }
      break;
    case WM_CLOSE:
      bClosing = true;
      if (hbrFace) DeleteObject(hbrFace);
      hbrFace = 0;
      DestroyWindow(hWnd);
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_INSTALL:
          InstallPort();
          return 0;
        case IDC_EXIT:
          PostMessage(hWnd, WM_CLOSE, 0, 0);
          return 0;
        case IDC_DELETE:
          DeletePort();
          return 0;
        case IDC_DRIVERLIST:
        case IDC_INSTALLEDLIST:
          if (HIWORD(lParam) == LBN_SETFOCUS) ActivateList(static_cast<int>(wParam));
          if (HIWORD(lParam) == LBN_DBLCLK) PostMessage(hWnd, WM_COMMAND, wParam == IDC_DRIVERLIST ? IDC_INSTALL : IDC_DELETE, 0);
          return 0;
      }
      break;
  }
  return DefDlgProc(hWnd, wMsg, wParam, lParam);
}

extern "C" int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  if (hPrevInstance || FindWindow(szClass, nullptr)) return 0;
  hInst = hInstance;
  bClosing = false;
  DefaultDriverDir();
  std::string sArguments = lpCmdLine ? lpCmdLine : "";
  // rfind with position 0 tests for a prefix only. "--default /mnt/disk" loses its first nine
  // characters, then the leading blank, and leaves /mnt/disk as the driver directory.
  const bool bDefault = sArguments.rfind(szDefaultFlag, 0) == 0;
  if (bDefault) sArguments.erase(0, std::strlen(szDefaultFlag));
  if (const std::size_t nStart = sArguments.find_first_not_of(' '); nStart != std::string::npos)
    std::snprintf(szDriverDir, sizeof szDriverDir, "%s", sArguments.substr(nStart).c_str());
  if (bDefault) return InstallDefaultDriver();

  WNDCLASS stClass{};
  stClass.style = CS_HREDRAW | CS_VREDRAW;
  stClass.lpfnWndProc = MAINWNDPROC;
  // DefDlgProc keeps the dialog's state in these extra window bytes, so the class must reserve
  // them.
  stClass.cbWndExtra = DLGWINDOWEXTRA;
  stClass.hInstance = hInstance;
  stClass.hIcon = LoadIcon(hInstance, "HookUp");
  stClass.hCursor = LoadCursor(0, IDC_ARROW);
  stClass.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  stClass.lpszClassName = szClass;
  if (!RegisterClass(&stClass)) return 0;
  hOvCtrl = LoadLibrary("OVCTRL.dll");
  // Handles below 32 are error codes of LoadLibrary.
  if (hOvCtrl < 32) {
    UnregisterClass(szClass, hInstance);
    return 0;
  }
  if (!PortsInstalled() && WindowsMidiDriverPresent() && OfferWindowsDrivers()) {
    FreeLibrary(hOvCtrl);
    UnregisterClass(szClass, hInstance);
    return 0;
  }
  // Without a dialog procedure the messages go to the class's MAINWNDPROC; its WM_CREATE, with the
  // directory prompt, runs inside this call.
  hMainWnd = CreateDialog(hInstance, "InstallPorts", 0, nullptr);
  if (hMainWnd && !bClosing) {
    ShowWindow(hMainWnd, nCmdShow);
    SubclassControls();
  }
  MSG stMsg;
  while (GetMessage(&stMsg, 0, 0, 0)) {
    TranslateMessage(&stMsg);
    DispatchMessage(&stMsg);
  }
  // Still needed when the list was not read, because that path posts the quit message without
  // destroying the window.
  if (hMainWnd && IsWindow(hMainWnd)) DestroyWindow(hMainWnd);
  hMainWnd = 0;
  FreeLibrary(hOvCtrl);
  UnregisterClass(szClass, hInstance);
  return static_cast<int>(stMsg.wParam);
}
