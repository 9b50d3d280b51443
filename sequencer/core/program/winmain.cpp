// TIVREL from its entry point to its exit: window classes, the two libraries, the frame with its
// tool bar, the five rings and the two manager connections, the message loop, and shut-down.
#include "backup.h"
#include "editing.h"
#include "keymapfile.h"
#include "mdichild.h"
#include "playback.h"
#include "songfile.h"
#include "tivrel.h"
#include "tivrel_ids.h"
#include "toolbar_ids.h"
#include "tracksheet.h"

#include <dialogs.h>
#include <editors.h>
#include <filelist.h>
#include <msgbox.h>
#include <program.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/menu.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr UINT STYLE_REDRAW = CS_HREDRAW | CS_VREDRAW;
constexpr UINT STYLE_DBLCLKS = STYLE_REDRAW | CS_DBLCLKS;
constexpr int COLOR_WINDOW_BG = COLOR_WINDOW + 1;
constexpr int COLOR_WORKSPACE_BG = COLOR_APPWORKSPACE + 1;
constexpr int COLOR_FACE_BG = COLOR_BTNFACE + 1;
constexpr UINT MAX_FILL_SECONDS = 60;

// A cursor of the program's own, a system one, or none.
enum class CURSORKIND { NONE, ARROW, IBEAM, OWN };

struct CLASSENTRY {
  LPCSTR szClass;
  WNDPROC lpfnProc;
  UINT wStyle;
  int nExtra;
  LPCSTR szIcon;  // null: none
  CURSORKIND eCursor;
  LPCSTR szCursor;  // the program's cursor for OWN
  int nBackground;  // system colour index + 1
  LPCSTR szMenu;
};

const CLASSENTRY kClasses[] = {
    {"TivrelWClass", MAINWNDPROC, 0, 0, "AATivrel", CURSORKIND::ARROW, nullptr, COLOR_WORKSPACE_BG, "Tivrel"},
    {"TvrlDigitalText", TVRLDIGITALPROC, STYLE_REDRAW, 2, nullptr, CURSORKIND::OWN, "MOUSE", COLOR_FACE_BG, nullptr},
    {"TvrlMeterText", TVRLMETERPROC, STYLE_REDRAW, 4, nullptr, CURSORKIND::OWN, "MOUSE", COLOR_FACE_BG, nullptr},
    {"TVToolBar", TOOLBARDLG, STYLE_REDRAW, 30, nullptr, CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVTrackWClass", TRACKSHEETWNDPROC, STYLE_DBLCLKS, 10, "TRACKICON", CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVSongWClass", SONGFRAMEWNDPROC, STYLE_DBLCLKS, 10, "SONGICON", CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVMixerWClass", MIXERWNDPROC, STYLE_DBLCLKS, 8, "MIXICON", CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVScoreWClass", SCOREWNDPROC, STYLE_DBLCLKS, 12, "STAFFICON", CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVSongEdPosWClass", SONGEDITORPOSPROC, STYLE_REDRAW, 10, nullptr, CURSORKIND::NONE, nullptr, COLOR_FACE_BG, nullptr},
    {"TVSongNamesWClass", TRACKNAMEWNDPROC, STYLE_DBLCLKS, 4, nullptr, CURSORKIND::NONE, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVSongEditWClass", SONGEDITWNDPROC, STYLE_DBLCLKS, 6, nullptr, CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVGraphEditWClass", GRAPHEDITWNDPROC, STYLE_DBLCLKS, 22, "GRAPHICON", CURSORKIND::OWN, "SPLITHORZ", COLOR_FACE_BG, nullptr},
    {"TVKeyEditWClass", KEYEDITWNDPROC, STYLE_DBLCLKS, 6, nullptr, CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVKeyWClass", KEYWNDPROC, STYLE_REDRAW, 2, nullptr, CURSORKIND::OWN, "PLAYNOTES", COLOR_WINDOW_BG, nullptr},
    {"TVGraphPosWClass", GRAPHPOSWNDPROC, STYLE_DBLCLKS, 10, nullptr, CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVCtrlEditWClass", CTRLEDITWNDPROC, STYLE_REDRAW, 6, nullptr, CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVCrlScaleWClass", CTRLSCALEWNDPROC, STYLE_REDRAW, 10, nullptr, CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVEventWClass", EVENTLISTPROC, STYLE_DBLCLKS, 6, "EVENTICON", CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVTempoWClass", TEMPOEDITWNDPROC, STYLE_DBLCLKS, 22, "TEMPOICON", CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVMeterWClass", METEREDITWNDPROC, STYLE_REDRAW, 6, nullptr, CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVKeysigWClass", KEYSIGWNDPROC, STYLE_REDRAW, 6, nullptr, CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVTempoPosWClass", TEMPOPOSWNDPROC, STYLE_DBLCLKS, 10, nullptr, CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVTempoMapWClass", TEMPOMAPWNDPROC, STYLE_REDRAW, 6, nullptr, CURSORKIND::ARROW, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVTempoScaleWClass", TEMPOSCALEWNDPROC, STYLE_REDRAW, 2, nullptr, CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVPatFrameWClass", PATTERNFRAMEPROC, STYLE_REDRAW, 6, "PATICON", CURSORKIND::NONE, nullptr, COLOR_WINDOW_BG, nullptr},
    {"TVPatSheetWClass", TVPATTERNWNDPROC, STYLE_REDRAW, 30, nullptr, CURSORKIND::ARROW, nullptr, COLOR_FACE_BG, nullptr},
    {"TVHexEditWClass", TVRLHEXEDITPROC, STYLE_REDRAW, 26, nullptr, CURSORKIND::IBEAM, nullptr, COLOR_WINDOW_BG, nullptr},
};
static_assert(std::size(kClasses) == 27);

// The rings of the two connections and the tempo map.
struct RINGSPEC {
  WORD wCapacity;
  int nNoAlloc;     // 0: the failure is silent
  int nNoLock;
  int nNoPageLock;
};
constexpr RINGSPEC kMainIn{8192, IDS_NOALLOCINPUT, IDS_NOLOCKINPUT, IDS_NOPAGELOCKINPUT};
constexpr RINGSPEC kMainOut{4096, IDS_NOALLOCOUTPUT, IDS_NOLOCKOUTPUT, IDS_NOPAGELOCKOUTPUT};
constexpr RINGSPEC kTempoMap{16384, 0, IDS_NOLOCKTEMPOMAP, IDS_NOPAGELOCKTEMPOMAP};
constexpr RINGSPEC kSecondIn{255, IDS_NOALLOCINPUT, IDS_NOLOCKINPUT, IDS_NOPAGELOCKINPUT};
constexpr RINGSPEC kSecondOut{2048, IDS_NOALLOCOUTPUT, IDS_NOLOCKOUTPUT, IDS_NOPAGELOCKOUTPUT};

struct RINGBLOCK {
  HGLOBAL hBlock;
  BOOL16 bPageLocked;
};
RINGBLOCK stMainInBlock, stMainOutBlock, stTempoBlock, stSecondInBlock, stSecondOutBlock;

HINSTANCE hOvCtrl;   // the control library, 0 while not loaded
HINSTANCE hLinkora;  // the interface manager, 0 while not loaded
HACCEL hAccel;

HCURSOR ClassCursor(HINSTANCE hInstance, const CLASSENTRY& stEntry) {
  switch (stEntry.eCursor) {
    case CURSORKIND::ARROW: return LoadCursor(0, IDC_ARROW);
    case CURSORKIND::IBEAM: return LoadCursor(0, IDC_IBEAM);
    case CURSORKIND::OWN: return LoadCursor(hInstance, stEntry.szCursor);
    case CURSORKIND::NONE: break;
  }
  return 0;
}

BOOL IsEnhancedMode() { return (dwWinFlags & WF_ENHANCED) != 0; }

// Allocates, locks, initialises and page-locks one ring; null when the program cannot use it.
MIDIRING* AllocateRing(const RINGSPEC& stSpec, RINGBLOCK& stBlock) {
  stBlock.hBlock = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, stSpec.wCapacity + RING_SLACK);
  if (!stBlock.hBlock) {
    if (stSpec.nNoAlloc) ErrorBox(stSpec.nNoAlloc);
    return nullptr;
  }
  auto* lpRing = static_cast<MIDIRING*>(GlobalLock(stBlock.hBlock));
  if (!lpRing) {
    ErrorBox(stSpec.nNoLock);
    GlobalFree(stBlock.hBlock);
    stBlock.hBlock = 0;
    return nullptr;
  }
  *lpRing = MIDIRING{};
  lpRing->wSize = stSpec.wCapacity;
  if (IsEnhancedMode()) {
    stBlock.bPageLocked = GlobalPageLock(stBlock.hBlock) != 0;
    if (!stBlock.bPageLocked) ErrorBox(stSpec.nNoPageLock);
  }
  return lpRing;
}

void FreeRing(RINGBLOCK& stBlock, MIDIRING*& lpRing) {
  if (!stBlock.hBlock) return;
  if (stBlock.bPageLocked) GlobalPageUnlock(stBlock.hBlock);
  if (lpRing) GlobalUnlock(stBlock.hBlock);
  GlobalFree(stBlock.hBlock);
  stBlock = RINGBLOCK{};
  lpRing = nullptr;
}

// A connection's two rings, allocated as the table of rings says, and the connection naming the
// frame; 0 when it could not be opened.
INT16 OpenConnection(INT16 nMode, RINGBLOCK& stInBlock, MIDIRING*& lpIn, RINGBLOCK& stOutBlock, MIDIRING*& lpOut) {
  const BOOL bMain = nMode == OM_TICKS;
  lpIn = AllocateRing(bMain ? kMainIn : kSecondIn, stInBlock);
  if (!lpIn) return 0;
  lpOut = AllocateRing(bMain ? kMainOut : kSecondOut, stOutBlock);
  if (!lpOut) return 0;
  const INT16 nId = OPENMIDI(hInst, hFrameWnd, nMode, lpIn, lpOut);
  if (nId >= 32) return nId;
  ErrorBox(IDS_NOCONNECTION);
  return 0;
}

void CreateDrawingObjects() {
  hbrButtonFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  hpenShadow2 = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW));
  hpenFace2 = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNFACE));
}

void DeleteDrawingObjects() {
  for (HGDIOBJ* lpObject : {&hbrButtonFace, &hpenShadow2, &hpenFace2}) {
    if (*lpObject) DeleteObject(*lpObject);
    *lpObject = 0;
  }
}

void MeasureFrameFont() {
  HDC hdc = GetDC(hFrameWnd);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  ReleaseDC(hFrameWnd, hdc);
  nCharWidth = (tm.tmAveCharWidth + tm.tmMaxCharWidth) / 2;
  nLineHeight = tm.tmHeight + tm.tmExternalLeading;
}

// The file named on the command line, when it is too long for szOpenPath: cut, it would name
// another file, so it is only named whole in the box that says it cannot be opened.
std::string sUnheldStartFile;

// Steps 10.1 to 10.9 of the start: the manager's clock and the program agree.
void InitialiseClock() {
  CreateFixedChildren(hInst);
  UpdateMixerEffects();
  nSyncMode = static_cast<std::int16_t>(INFOMIDI(II_SYNCMODE));
  ShowSyncMode(nSyncMode);
  if (INFOMIDI(II_RUNNING)) STOPMIDICLOCK();
  if (lpTempoRing) {
    lpTempoRing->wWrite = 0;
    lpTempoRing->wRead = 0;
    SETMIDITEMPOMAP(nMainConn, lpTempoRing);
  }
  SETMIDITICKPOSITION(0);
  REWINDMIDI();
  CheckTransportButton(IDC_STOP);
  SETFLAGSMIDI(II_BEATS, 4);
  SETFLAGSMIDI(II_TEMPO, 120);
  SETFLAGSMIDI(II_BEATLEN, 480);
  bEchoOn = static_cast<BOOL16>(INFOMIDI(II_THRU));
  SetInputRouting();
  UpdateFileList(FileMenu(), FALSE, nullptr, nullptr);
  if (szOpenPath[0]) PostMessage(hFrameWnd, WM_COMMAND, IDM_OPENSTARTFILE, 0);
  if (!sUnheldStartFile.empty()) ShowCantOpen(sUnheldStartFile.c_str());
}

// A message taken by one of the modeless windows or an accelerator is handled.
BOOL TranslateProgramMessage(MSG& stMsg) {
  for (HWND hDialog : {hAbortDlg, hStepDlg, hProgressDlg, hToolPalette})
    if (hDialog && IsDialogMessage(hDialog, &stMsg)) return TRUE;
  if (hMDIClient && TranslateMDISysAccel(hMDIClient, &stMsg)) return TRUE;
  return hAccel && TranslateAccelerator(hFrameWnd, hAccel, &stMsg);
}

int RunMessageLoop() {
  MSG stMsg{};
  while (GetMessage(&stMsg, 0, 0, 0)) {
    if (TranslateProgramMessage(stMsg)) continue;
    TranslateMessage(&stMsg);
    DispatchMessage(&stMsg);
  }
  return static_cast<int>(stMsg.wParam);
}

// A name relative to where the program was started is made whole, so that the song's directory
// and the recent-file list say where the file really is.
void CopyCommandLine(LPCSTR lpCmdLine) {
  szOpenPath[0] = '\0';
  sUnheldStartFile.clear();
  if (!lpCmdLine) return;
  std::string sPath(lpCmdLine);
  sPath.erase(0, sPath.find_first_not_of(' '));
  sPath.erase(sPath.find_last_not_of(' ') + 1);
  if (!sPath.empty() && sPath[0] != '/' && sPath[0] != '\\') {
    std::error_code stError;
    const std::string sWhole = std::filesystem::absolute(sPath, stError).lexically_normal().string();
    if (!stError) sPath = sWhole;
  }
  if (sPath.size() < OPENPATH_SIZE)
    std::memcpy(szOpenPath, sPath.c_str(), sPath.size() + 1);
  else
    sUnheldStartFile = sPath;
}

}  // namespace

BOOL RegisterClasses(HINSTANCE hInstance) {
  for (const CLASSENTRY& stEntry : kClasses) {
    WNDCLASS wc{};
    wc.style = stEntry.wStyle;
    wc.lpfnWndProc = stEntry.lpfnProc;
    wc.cbWndExtra = stEntry.nExtra;
    wc.hInstance = hInstance;
    wc.hIcon = stEntry.szIcon ? LoadIcon(hInstance, stEntry.szIcon) : 0;
    wc.hCursor = ClassCursor(hInstance, stEntry);
    wc.hbrBackground = static_cast<HBRUSH>(stEntry.nBackground);
    wc.lpszMenuName = stEntry.szMenu;
    wc.lpszClassName = stEntry.szClass;
    if (!RegisterClass(&wc)) return FALSE;
  }
  return TRUE;
}

BOOL CreateMainWindow(HINSTANCE hInstance, int nCmdShow) {
  hAccel = LoadAccelerators(hInstance, "TivrelKeyAcc");
  hFrameWnd = CreateWindow("TivrelWClass", "Tivrel2 - Untitled", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, hInstance, nullptr);
  if (!hFrameWnd) return FALSE;
  hHourGlass = LoadCursor(0, IDC_WAIT);
  MeasureFrameFont();
  hToolBar = CreateDialog(hInstance, "ToolBar", hFrameWnd, nullptr);
  if (!hToolBar) return FALSE;
  RECT rc{};
  GetWindowRect(hToolBar, &rc);
  nToolBarHeight = rc.bottom - rc.top;
  // The frame's first WM_SIZE came before the tool bar existed: laid out again, the MDI client
  // starts below the tool bar instead of lying over it.
  GetClientRect(hFrameWnd, &rc);
  SendMessage(hFrameWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  RegisterClipboardFormat("Tivrel2Data");
  RegisterClipboardFormat("TivrelSysex");
  InitPaths();
  NameSongDirectory();
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) InitTrack(t);
  for (std::int16_t p = 0; p < NUM_PATTERNS; ++p) InitPattern(p);
  stSongHdr.lSongLength = 1;
  NewSong();
  // Less than a second ahead would play every event late; a value past 16 bits is no setting.
  const UINT wFill = GetPrivateProfileInt("PlayBack", "FillBuffers", 1, "LINKORA.INI");
  nFillSeconds = static_cast<std::int16_t>(wFill >= 1 && wFill <= MAX_FILL_SECONDS ? wFill : 1);
  StartAutoBackup();
  ShowWindow(hFrameWnd, nCmdShow);
  UpdateWindow(hFrameWnd);
  return TRUE;
}

BOOL OpenMIDIConnections() {
  hLinkora = LoadLibrary("LINKORA.dll");
  if (hLinkora < 32) {
    hLinkora = 0;
    ErrorBox(IDS_NOLINKORA);
    return FALSE;
  }
  nMainConn = OpenConnection(OM_TICKS, stMainInBlock, lpMainIn, stMainOutBlock, lpMainOut);
  if (!nMainConn) return FALSE;
  lpTempoRing = AllocateRing(kTempoMap, stTempoBlock);
  if (lpTempoRing) RingData(lpTempoRing)[0] = MIDI_ENDMARK;
  nSecondConn = OpenConnection(OM_IMMEDIATE, stSecondInBlock, lpSecondIn, stSecondOutBlock, lpSecondOut);
  return nSecondConn != 0;
}

// Yes saves first and closes only when the save succeeded; No asks once more.
BOOL QueryClose() {
  if (!bSongChanged) return TRUE;
  if (QuestionBox(IDS_SONGCHANGED)) {
    SendMessage(hFrameWnd, WM_COMMAND, IDM_SAVE, 0);
    return !bSongChanged;
  }
  return QuestionBox(IDS_SUREEXIT);
}

// Runs once the windows are gone, so that no window of the control library or of an editor
// outlives the song or the library it draws from.
void ShutDown() {
  if (hStepDlg && IsWindow(hStepDlg)) DestroyWindow(hStepDlg);
  hStepDlg = 0;
  DeleteUndo();  // the snapshot leaves with the program
  FreeSong();
  if (hKeyMaps) GlobalUnlock(hKeyMaps);
  if (hLinkora) {
    if (nMainConn) CLOSEMIDI(nMainConn);
    if (nSecondConn) CLOSEMIDI(nSecondConn);
    nMainConn = nSecondConn = 0;
    FreeLibrary(hLinkora);
    hLinkora = 0;
  }
  FreeRing(stMainInBlock, lpMainIn);
  FreeRing(stMainOutBlock, lpMainOut);
  FreeRing(stTempoBlock, lpTempoRing);
  FreeRing(stSecondInBlock, lpSecondIn);
  FreeRing(stSecondOutBlock, lpSecondOut);
  if (hOvCtrl) FreeLibrary(hOvCtrl);
  hOvCtrl = 0;
  DeleteDrawingObjects();
  if (szBackupFile[0]) {
    OFSTRUCT stInfo{};
    OpenFile(szBackupFile, &stInfo, OF_DELETE);
    szBackupFile[0] = '\0';
  }
}

extern "C" int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  lpMainIn = lpMainOut = nullptr;
  dwWinFlags = GetWinFlags();
  bLockTools = static_cast<BOOL16>(GetPrivateProfileInt("Tivrel.Flags", "LockTools", 0, "LINKORA.INI"));
  if (!hPrevInstance && !RegisterClasses(hInstance)) return 0;
  CreateDrawingObjects();
  hInst = hInstance;
  hOvCtrl = LoadLibrary("OVCTRL.dll");
  if (hOvCtrl < 32) {
    hOvCtrl = 0;
    ErrorBox(IDS_NOOVCTRL);
    ShutDown();
    return 0;
  }
  if (!CreateMainWindow(hInstance, nCmdShow)) {
    if (hFrameWnd) DestroyWindow(hFrameWnd);
    ShutDown();
    return 0;
  }
  ReadKeyMapFile(nullptr);
  CopyCommandLine(lpCmdLine);
  if (OpenMIDIConnections())
    InitialiseClock();
  else
    DestroyWindow(hFrameWnd);
  InstallHelpHook("TivrelHelpHookMsg");
  const int nExitCode = RunMessageLoop();
  if (wHelpMessage) RemoveHelpHook();
  ShutDown();
  return nExitCode;
}
