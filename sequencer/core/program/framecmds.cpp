// The frame's menu and accelerator commands: the files (open, save, import, export, recent
// files, the file named at start), the options, and the commands it hands to the tool bar, the
// pattern sheet and the active editor.
#include "conductordlg.h"
#include "editing.h"
#include "eventlist.h"
#include "mdichild.h"
#include "mixer.h"
#include "optiondlgs.h"
#include "playback.h"
#include "quickload.h"
#include "services.h"
#include "smfexport.h"
#include "smfimport.h"
#include "songfile.h"
#include "tivrel.h"
#include "tivrel_ids.h"
#include "toolbar_ids.h"

#include <dialogs.h>
#include <editors.h>
#include <filelist.h>
#include <msgbox.h>
#include <opendlg.h>
#include <program.h>
#include <settingsdlg.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/hardware.h>
#include <win16/kernel.h>
#include <win16/menu.h>
#include <win16/mmsystem.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int TITLE_SIZE = FILENAME_SIZE + 16;

// ---- Text with bounds ----------------------------------------------------------------------------
// Copies the whole text or nothing: FALSE (and an empty buffer) when it does not fit.
BOOL CopyWhole(char* szTo, int nSize, const char* szFrom) {
  const std::size_t nLength = std::strlen(szFrom);
  if (nLength >= static_cast<std::size_t>(nSize)) {
    szTo[0] = '\0';
    return FALSE;
  }
  std::memcpy(szTo, szFrom, nLength + 1);
  return TRUE;
}

BOOL JoinPath(char* szTo, int nSize, const char* szDir, const char* szName) {
  const char* szSeparator = szDir[0] ? "/" : "";
  const int n = std::snprintf(szTo, static_cast<std::size_t>(nSize), "%s%s%s", szDir, szSeparator, szName);
  if (n < 0 || n >= nSize) {
    szTo[0] = '\0';
    return FALSE;
  }
  return TRUE;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Directory and name of a path, split after its last separator; FALSE, with both left as they
// were, when either does not fit.
BOOL SplitPath(const char* szPath, char* szDir, int nDirSize, char* szName, int nNameSize) {
  const char* lpName = szPath;
  for (const char* p = szPath; *p; ++p)
    if (IsSeparator(*p)) lpName = p + 1;
  int nDirLength = static_cast<int>(lpName - szPath);
  if (nDirLength > 1 && (szPath[nDirLength - 1] == '\\' || szPath[nDirLength - 1] == '/')) --nDirLength;
  if (nDirLength >= nDirSize || std::strlen(lpName) >= static_cast<std::size_t>(nNameSize)) return FALSE;
  std::memcpy(szDir, szPath, static_cast<std::size_t>(nDirLength));
  szDir[nDirLength] = '\0';
  std::strcpy(szName, lpName);
  return TRUE;
}

// ---- The open-file dialog --------------------------------------------------------------------------
struct FILEREQUEST {
  LPCSTR szCaption;
  LPCSTR szSpec;
  LPCSTR szExtension;
  BOOL bSave;
};

// The full path of the file the dialog chose, from its directory and the name as typed.
BOOL ChosenPath(char* szPath, int nSize) {
  if (szOpenPath[0] == '/' || szOpenPath[0] == '\\') return CopyWhole(szPath, nSize, szOpenPath);
  return JoinPath(szPath, nSize, szFileDir, szOpenPath);
}

// Runs the dialog from a directory (the current one when the path does not fit); the file
// handle, or HFILE_ERROR when nothing was chosen.
HFILE RunFileDialog(const FILEREQUEST& stRequest, const char* szStartDir, const char* szProposed) {
  CopyWhole(szDlgCaption, DLGCAPTION_SIZE, stRequest.szCaption);
  CopyWhole(szFileSpec, FILESPEC_SIZE, stRequest.szSpec);
  CopyWhole(szDefExt, DEFEXT_SIZE, stRequest.szExtension);
  CopyWhole(szFileName, FILENAME_SIZE, szProposed);
  CopyWhole(szFileDir, FILEDIR_BUFFER, szStartDir);
  bSaveMode = static_cast<BOOL16>(stRequest.bSave);
  const int nResult = DialogBox(hInst, "OPEN", hFrameWnd, OPENDLG);
  return nResult < 0 ? HFILE_ERROR : static_cast<HFILE>(nResult);
}

// A save dialog's file is only a claim on the name: the writers replace it through a
// temporary file of their own.
BOOL RunSaveDialog(const FILEREQUEST& stRequest, const char* szStartDir, const char* szProposed, char* szPath,
                   int nSize) {
  const HFILE hFile = RunFileDialog(stRequest, szStartDir, szProposed);
  if (hFile == HFILE_ERROR) return FALSE;
  _lclose(hFile);
  return ChosenPath(szPath, nSize);
}

// ---- The song and its title ------------------------------------------------------------------------
void SetTitle(const char* szText) {
  if (hFrameWnd) SetWindowText(hFrameWnd, szText);
}

void Broadcast() {
  if (hMDIClient) SendToChildren(0, UM_SONGCHANGED, 0, 0);
}

// Nothing replaces the song while it plays; a changed song is offered for saving first, and a
// failed save keeps it.
BOOL MayReplaceSong() {
  if (bPlaying || bRecording) return FALSE;  // a take armed for external sync runs too
  if (!bSongChanged) return TRUE;
  if (!QuestionBox(IDS_SONGCHANGED)) return TRUE;
  SendMessage(hFrameWnd, WM_COMMAND, IDM_SAVE, 0);
  return !bSongChanged;
}

// What the old song's MCI commands opened goes with it.
void MakeSongNew() {
  CloseEditors();
  platform::mci::CloseTaskDevices();
  FreeSong();
  NewSong();
}

// The bookkeeping after a song was read from the chosen path. A file that could not be read
// left the song, its file and its title as they were.
void TakeSongFile(const char* szPath, BOOL bLoaded, BOOL bJoinList) {
  if (!bLoaded) return;
  char szName[FILENAME_SIZE];
  const BOOL bNamed = SplitPath(szPath, szSongDir, FILEDIR_BUFFER, szName, FILENAME_SIZE);
  NameSongDirectory();
  szSongName[0] = '\0';
  if (bLoaded) {
    bSongChanged = 0;
    if (bNamed) CopyWhole(szSongName, FILENAME_SIZE, szName);
  }
  SetSongTitle(bLoaded);
  ResetSong();
  if (bLoaded && bNamed && bJoinList) UpdateFileList(FileMenu(), TRUE, szSongDir, szSongName);
}

enum class READER { SONG, MIDI, QUICKLOAD };

// The extension is what follows the last '.' of the file's name, in one of two spellings: a
// ".tvq" elsewhere in the path ("song.tvq.mid") says nothing of the file.
BOOL HasExtension(const char* szPath, const char* szLower, const char* szUpper) {
  const char* lpName = szPath;
  for (const char* p = szPath; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') lpName = p + 1;
  const char* lpDot = std::strrchr(lpName, '.');
  return lpDot && (std::strcmp(lpDot, szLower) == 0 || std::strcmp(lpDot, szUpper) == 0);
}

READER ReaderByExtension(const char* szPath) {
  if (HasExtension(szPath, ".tvq", ".TVQ")) return READER::SONG;
  if (HasExtension(szPath, ".sng", ".SNG")) return READER::QUICKLOAD;
  return READER::MIDI;
}

std::int16_t FileTypeOf(READER eReader) {
  return static_cast<std::int16_t>(eReader == READER::SONG ? 0 : eReader == READER::MIDI ? 1 : 2);
}

// Reads the file in place of the song, which stays in memory until the file was read whole;
// closes the file in every case.
BOOL ReadInPlaceOfSong(READER eReader, HFILE hFile) {
  CloseEditors();
  BeginSongReplace();
  BOOL bRead = FALSE;
  switch (eReader) {
    case READER::SONG: bRead = LoadSong(hFile); break;
    case READER::QUICKLOAD: bRead = ReadQuickLoad(hFile); break;
    case READER::MIDI:
      bRead = ReadMIDIFile(hFile, 0, FALSE);
      _lclose(hFile);
      break;
  }
  EndSongReplace(bRead);
  if (bRead) nFileType = FileTypeOf(eReader);
  return bRead;
}

// ---- File commands -----------------------------------------------------------------------------------
void NewSongCommand() {
  if (!MayReplaceSong()) return;
  MakeSongNew();
  nFileType = 0;
  SetTitle("Tivrel2 - Untitled");
  szSongName[0] = '\0';
  ResetSong();  // which reads the song's key maps again
  bSongChanged = 0;
}

const FILEREQUEST kOpenSong{"Open Song", "*.tvq", ".tvq", FALSE};
const FILEREQUEST kSaveSong{"Save Song", "*.tvq", ".tvq", TRUE};
const FILEREQUEST kStoreSettings{"Store Settings", "*.tvs", ".tvs", TRUE};
const FILEREQUEST kLoadSettings{"Load Settings", "*.tvs", ".tvs", FALSE};
const FILEREQUEST kImportMidi{"Import a MIDI File", "*.MID", ".MID", FALSE};
const FILEREQUEST kExportMidi{"Export a MIDI File", "*.MID", ".MID", TRUE};
const FILEREQUEST kOpenQuickLoad{"Open Song", "*.SNG", ".SNG", FALSE};
const FILEREQUEST kSaveQuickLoad{"Save Song", "*.SNG", ".SNG", TRUE};

// Commands 101, 107 and 110: a file from the dialog replaces (or, imported, joins) the song.
void OpenCommand(READER eReader) {
  if (!MayReplaceSong()) return;
  const FILEREQUEST& stRequest =
      eReader == READER::SONG ? kOpenSong : eReader == READER::MIDI ? kImportMidi : kOpenQuickLoad;
  const HFILE hFile = RunFileDialog(stRequest, szSongDir, "");
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE];
  if (hFile == HFILE_ERROR || !ChosenPath(szPath, sizeof szPath)) {
    if (hFile != HFILE_ERROR) _lclose(hFile);
    Broadcast();
    return;
  }
  BOOL bLoaded = FALSE;
  if (eReader == READER::MIDI) {
    BOOL bReplaced = FALSE;
    bLoaded = ImportMIDIFile(hFile, &bReplaced);
    _lclose(hFile);
    // Merged into the song, no merge after all, or not read: the song keeps its own file.
    if (!bReplaced) {
      if (bLoaded) ResetSong();
      Broadcast();
      return;
    }
    nFileType = FileTypeOf(eReader);
  } else {
    bLoaded = ReadInPlaceOfSong(eReader, hFile);
  }
  TakeSongFile(szPath, bLoaded, TRUE);
  Broadcast();
}

// A song written under a name becomes that file: unchanged, titled, and on the recent list.
void TakeSavedSong(const char* szPath) {
  char szName[FILENAME_SIZE];
  if (!SplitPath(szPath, szSongDir, FILEDIR_BUFFER, szName, FILENAME_SIZE)) return;
  NameSongDirectory();
  CopyWhole(szSongName, FILENAME_SIZE, szName);
  nFileType = 0;
  bSongChanged = 0;
  SetSongTitle(TRUE);
  UpdateFileList(FileMenu(), TRUE, szSongDir, szSongName);
}

// A song read from a MIDI or quick-load file is offered under its own name as a song file:
// accepting the proposal must never write a song over the file it came from.
std::string ProposedSongName() {
  std::string sName(szSongName);
  if (sName.empty() || HasExtension(szSongName, ".tvq", ".TVQ")) return sName;
  const std::size_t nDot = sName.rfind('.');
  if (nDot != std::string::npos) sName.erase(nDot);
  return sName + ".tvq";
}

void SaveAsCommand() {
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE];
  if (!RunSaveDialog(kSaveSong, szSongDir, ProposedSongName().c_str(), szPath, sizeof szPath)) return;
  if (SaveSong(szPath)) TakeSavedSong(szPath);
}

// Only a song file of its own is saved in place; a song from elsewhere is saved as one.
void SaveCommand() {
  char szPath[FILEDIR_BUFFER + FILENAME_SIZE];
  if (!szSongName[0] || nFileType != 0 || !JoinPath(szPath, sizeof szPath, szSongDir, szSongName)) {
    SaveAsCommand();
    return;
  }
  if (SaveSong(szPath)) TakeSavedSong(szPath);
}

void SaveSettingsCommand() {
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE];
  if (!RunSaveDialog(kStoreSettings, szSettingsDir, szSettingsName, szPath, sizeof szPath)) return;
  if (SaveSettings(szPath)) SplitPath(szPath, szSettingsDir, PATH_SIZE, szSettingsName, FILENAME_SIZE);
}

// Settings read while the song plays would change its tracks' channels, ports and maps under
// the notes already sent: refused, as the song's readers are.
void LoadSettingsCommand() {
  if (bPlaying) return;
  const HFILE hFile = RunFileDialog(kLoadSettings, szSettingsDir, szSettingsName);
  if (hFile == HFILE_ERROR) return;
  const HCURSOR hOld = SetCursor(hHourGlass);
  const BOOL bLoaded = LoadSettings(hFile);
  SendToChildren(0, UM_SONGCHANGED, 0, 0);
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE];
  if (bLoaded && ChosenPath(szPath, sizeof szPath))
    SplitPath(szPath, szSettingsDir, PATH_SIZE, szSettingsName, FILENAME_SIZE);
  SetCursor(hOld);
  _lclose(hFile);
}

void ExportCommand() {
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE];
  if (RunSaveDialog(kExportMidi, szSongDir, "", szPath, sizeof szPath)) ExportMIDIFile(szPath);
}

void WriteQuickLoadCommand() {
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE];
  if (RunSaveDialog(kSaveQuickLoad, szSongDir, "", szPath, sizeof szPath)) WriteQuickLoad(szPath);
}

// Commands 700-704.
void OpenRecentFile(int n) {
  char szPath[FILELIST_PATH_SIZE];
  if (!GetFileListEntry(n, szPath) || !MayReplaceSong()) return;
  const HFILE hFile = _lopen(szPath, OF_READ);
  if (hFile == HFILE_ERROR) {
    ErrorBox(IDS_SONGREADERROR);
    return;
  }
  TakeSongFile(szPath, ReadInPlaceOfSong(ReaderByExtension(szPath), hFile), FALSE);
  Broadcast();
}

// Command 710: the file named on the command line.
void OpenStartFile() {
  if (!szOpenPath[0] || !MayReplaceSong()) return;
  const HFILE hFile = _lopen(szOpenPath, OF_READ);
  if (hFile == HFILE_ERROR) {
    ShowCantOpen(szOpenPath);
    return;
  }
  TakeSongFile(szOpenPath, ReadInPlaceOfSong(ReaderByExtension(szOpenPath), hFile), TRUE);
  Broadcast();
}

// ---- Options ------------------------------------------------------------------------------------------
void Toggle(BYTE& bFlag) { bFlag = bFlag ? 0 : 1; }
void Toggle(std::int16_t& bFlag) { bFlag = bFlag ? 0 : 1; }

void RunControlPanel() {
  if (WinExec("LKSETUP.EXE", SW_SHOWNORMAL) < 32) ErrorBox(IDS_NOCONTROLPANEL);
}

void ToggleLockTools() {
  Toggle(bLockTools);
  WritePrivateProfileString("Tivrel.Flags", "LockTools", bLockTools ? "1" : "0", "LINKORA.INI");
}

void KillConductor() {
  if (bPlaying || !stSongHdr.hConductor || !QuestionBox(IDS_KILLCONDUCTOR)) return;
  if (stSongHdr.lpConductor) GlobalUnlock(stSongHdr.hConductor);
  GlobalFree(stSongHdr.hConductor);
  stSongHdr.hConductor = 0;
  stSongHdr.lpConductor = 0;
  if (lpTempoRing) {
    // The manager may be reading the ring: the whole change is made with interrupts held off.
    _disable();
    RingData(lpTempoRing)[0] = MIDI_ENDMARK;
    lpTempoRing->wRead = 0;
    lpTempoRing->wWrite = 1;
    _enable();
  }
  bSongChanged = 1;
  RepaintChildren(hTrackSheet);
}

// Transport commands 300-305 go to the pattern sheet or the tool bar; the focus stays put.
void Transport(WPARAM wId, LPARAM lParam) {
  const HWND hTarget = (bPatternMode || bPatternWindowActive) && hPatternSheet ? hPatternSheet : hToolBar;
  if (!hTarget) return;
  const HWND hFocus = GetFocus();
  SendMessage(hTarget, WM_COMMAND, wId, lParam);
  if (hFocus && IsWindow(hFocus)) SetFocus(hFocus);
}

void NewEditor(WPARAM wId, LPARAM lParam) {
  if (bPatternWindowActive) {
    if (hPatternSheet) SendMessage(hPatternSheet, UM_COMMAND, wId, lParam);
  } else if (wId == IDM_GRAPHICEDITOR) {
    OpenGraphicEditor(-1, 1);
  } else if (wId == IDM_EVENTEDITOR) {
    OpenEventEditor(-1, 1);
  } else {
    NotImplemented();
  }
}

BOOL IsActiveChildCommand(WPARAM wId) {
  return (wId >= IDM_TRANSPOSE && wId <= IDM_SHIFTEVENTS) || wId == IDM_KEYMAPTRANSLATE || wId == IDM_HARMONIZE ||
         wId == IDM_SHOWTOOLS || (wId >= IDM_CUT && wId <= IDM_DELETE) || (wId >= IDM_ZOOMIN && wId <= IDM_NOGRID) ||
         wId == IDM_STEPUP || wId == IDM_STEPDOWN || wId == IDM_HELPWINDOW;
}

BOOL IsTrackCommand(WPARAM wId) {
  switch (wId) {
    case IDM_TRACKCOPY:
    case IDM_ERASEDATA:
    case IDM_RESETTRACK:
    case IDM_MERGE:
    case IDM_CHANNELSPLIT:
    case IDM_SETKEYMAP:
    case IDM_PATTERNSEDITOR:
    case IDM_LINKSEDITOR: return TRUE;
    default: return FALSE;
  }
}

// Going to a position while the song plays would leave playback behind: refused.
BOOL LocateCommand(WPARAM wId) {
  if (wId != IDM_GOTOPOS && wId != IDM_GOTOTIME && wId != IDM_BOOKMARKS) return FALSE;
  if (bPlaying) return TRUE;
  switch (wId) {
    case IDM_GOTOTIME:
      if (!DialogBox(hInst, "GotoTimeDial", hFrameWnd, GOTOTIMEPROC)) return TRUE;
      SETMIDIMSECPOSITION(lGotoTarget);
      break;
    case IDM_GOTOPOS:
      if (!DialogBox(hInst, "GotoPosDial", hFrameWnd, GOTOTICKPROC)) return TRUE;
      SETMIDITICKPOSITION(lGotoTarget);
      break;
    default:
      if (!DialogBox(hInst, "BookmarkDial", hFrameWnd, BOOKMARKDLGPROC)) return TRUE;
      SETMIDITICKPOSITION(lGotoTarget);
      break;
  }
  Broadcast();
  return TRUE;
}

// The metronome the manager sounds follows the song's options.
void MetronomeCommand() {
  if (!DialogBox(hInst, "METRODIAL", hFrameWnd, METROPROC)) return;
  SETFLAGSMIDI(II_METRONOME, bRecording ? stSongHdr.bMetroRecord : stSongHdr.bMetroPlay);
  SETFLAGSMIDI(II_ACCENT, stSongHdr.bAccent);
}

BOOL FileCommand(WPARAM wId) {
  switch (wId) {
    case IDM_NEW: NewSongCommand(); break;
    case IDM_OPEN: OpenCommand(READER::SONG); break;
    case IDM_SAVE: SaveCommand(); break;
    case IDM_SAVEAS: SaveAsCommand(); break;
    case IDM_SAVESETTINGS: SaveSettingsCommand(); break;
    case IDM_LOADSETTINGS: LoadSettingsCommand(); break;
    case IDM_IMPORT: OpenCommand(READER::MIDI); break;
    case IDM_EXPORT: ExportCommand(); break;
    case IDM_READQUICKLOAD: OpenCommand(READER::QUICKLOAD); break;
    case IDM_WRITEQUICKLOAD: WriteQuickLoadCommand(); break;
    case IDM_EXIT: SendMessage(hFrameWnd, WM_CLOSE, 0, 0); break;
    case IDM_OPENSTARTFILE: OpenStartFile(); break;
    default:
      if (wId > IDM_RECENTFILE && wId <= IDM_RECENTFILE + FILELIST_COUNT) {
        OpenRecentFile(static_cast<int>(wId - IDM_RECENTFILE));
        break;
      }
      return FALSE;
  }
  return TRUE;
}

BOOL OptionCommand(WPARAM wId) {
  switch (wId) {
    case IDM_OVERDUB: Toggle(stSongHdr.bOverdub); break;
    case IDM_ECHO: SETFLAGSMIDI(II_THRU, INFOMIDI(II_THRU) ? 0 : 1); break;
    case IDM_DISABLEPLAYBACK: Toggle(bDisablePlayback); break;
    case IDM_FOLLOW: Toggle(stSongHdr.bFollow); break;
    case IDM_LOCKEDITORS: Toggle(stSongHdr.bLockEditors); break;
    case IDM_CONTROLPANEL: RunControlPanel(); break;
    case IDM_PANIC: SilenceMIDI(1); break;
    case IDM_LOCKTOOLS: ToggleLockTools(); break;
    case IDM_AUTOBACKUP: DialogBox(hInst, "AutoBackupDial", hFrameWnd, AUTOBACKUPPROC); break;
    case IDM_ABOUT: DialogBox(hInst, "ABOUT", hFrameWnd, ABOUT); break;
    case IDM_TRANSPORT: DialogBox(hInst, "CONTROLDIAL", hFrameWnd, CONTROLPROC); break;
    case IDM_RECORDINPUT:
      DialogBox(hInst, "INPUTDIAL", hFrameWnd, INPUTPROC);
      SetInputRouting();
      break;
    case IDM_METRONOME: MetronomeCommand(); break;
    case IDM_COMMENTS: DialogBox(hInst, "CommentDial", hFrameWnd, COMMENTDLGPROC); break;
    case IDM_SCORESETTINGS:  // the settings apply whichever way the dialog closes
      DialogBox(hInst, "SCORESETT", hFrameWnd, SCORESETTINGSPROC);
      ApplyScoreSettings(1);
      break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL WindowCommand(WPARAM wId, LPARAM lParam) {
  switch (wId) {
    case IDM_TILEHORZ: SendMessage(hMDIClient, WM_MDITILE, MDITILE_SKIPDISABLED | MDITILE_HORIZONTAL, 0); break;
    case IDM_TILEVERT: SendMessage(hMDIClient, WM_MDITILE, MDITILE_SKIPDISABLED, 0); break;
    case IDM_CASCADE: SendMessage(hMDIClient, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0); break;
    case IDM_ARRANGE: SendMessage(hMDIClient, WM_MDIICONARRANGE, 0, 0); break;
    case IDM_GRAPHICEDITOR:
    case IDM_EVENTEDITOR: NewEditor(wId, lParam); break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL HelpCommand(WPARAM wId) {
  switch (wId) {
    case IDM_HELPINDEX: WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_INDEX, 0); break;
    case IDM_HELPKEYBOARD:
      WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("keystrokes"));
      break;
    case IDM_USINGHELP: WinHelp(hFrameWnd, "WINHELP.HLP", HELP_INDEX, 0); break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL SongCommand(WPARAM wId) {
  switch (wId) {
    case IDM_CLEARBLOCK:
      lBlockStart = lBlockEnd = 0;
      RepaintChildren(hTrackSheet);
      break;
    case IDM_KILLCONDUCTOR: KillConductor(); break;
    case IDM_TAPTEMPO: TapTempo(); break;
    case IDM_SHIFTCONDUCTOR: ShiftConductor(); break;
    case IDM_INITIALTEMPO: SendMessage(hToolBar, WM_COMMAND, IDC_TEMPO, 0); break;
    case IDM_INITIALMETER: SendMessage(hToolBar, WM_COMMAND, IDC_METER, 0); break;
    case IDM_SETBLOCK:
      if (DialogBox(hInst, "BlockDial", hFrameWnd, BLOCKDIALPROC)) RepaintChildren(hTrackSheet);
      break;
    case IDM_UNDO:
      if (bPlaying) break;
      RestoreUndo();
      RepaintChildren(0);
      break;
    default: return FALSE;
  }
  return TRUE;
}

}  // namespace

HMENU FileMenu() { return GetSubMenu(GetMenu(hFrameWnd), 0); }

void NameSongDirectory() { platform::mci::SetSongDirectory(szSongDir[0] ? szSongDir : "."); }

void ShowCantOpen(LPCSTR szPath) {
  const std::string sText = std::string("Can't Open '") + szPath + "'!";
  MessageBox(hFrameWnd, sText.c_str(), "", MB_OK | MB_ICONHAND);
}

void SetSongTitle(BOOL bLoaded) {
  char szTitle[TITLE_SIZE];
  std::snprintf(szTitle, sizeof szTitle, "%s - %s", stProgramInfo.szTitle, bLoaded && szSongName[0] ? szSongName : "Untitled");
  SetTitle(szTitle);
}

BOOL FrameCommand(HWND, WPARAM wId, LPARAM lParam) {
  if (wId == IDM_PRINT) {
    PrintScore();
    return TRUE;
  }
  if (wId == IDM_PRINTSETUP) {
    PrinterSetup();
    return TRUE;
  }
  if (wId >= IDC_RECORD && wId <= IDC_STOPKEY) {
    Transport(wId, lParam);
    return TRUE;
  }
  if (IsActiveChildCommand(wId)) {
    SendToActiveChild(wId);
    return TRUE;
  }
  if (IsTrackCommand(wId)) {
    TrackCommand(static_cast<std::int16_t>(wId));
    return TRUE;
  }
  if (wId == IDM_MIXSETTINGS) {
    DialogBox(hInst, "MIXSETTINGS", hFrameWnd, MIXSETTINGSPROC);
    UpdateMixerEffects();
    return TRUE;
  }
  return LocateCommand(wId) || FileCommand(wId) || OptionCommand(wId) || WindowCommand(wId, lParam) || SongCommand(wId) ||
         HelpCommand(wId);
}
