// The key-map chooser of a track, with the key-map file to read, and the editor of one map,
// whose every change reaches the interface manager when that map is the one in use.
#include "tracksheet.h"

#include "keymapfile.h"
#include "keymaprouting.h"
#include "playback.h"
#include "services.h"
#include "songfile.h"

#include <dialogs.h>
#include <linkora.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int IDC_MAPLIST = 106, IDC_MAPFILES = 209, IDC_SAVEMAPS = 871, IDC_EDITMAP = 114;
constexpr int IDC_MAPNAME = 150, IDC_SOURCE = 108, IDC_KEYNAME = 102, IDC_DEST = 103, IDC_CHAN = 104, IDC_PORT = 105;
constexpr int IDC_KEYLIST = 101, IDC_DESTUP = 123, IDC_DESTDOWN = 113, IDC_CHANUP = 124, IDC_CHANDOWN = 114;
constexpr int IDC_PORTUP = 115, IDC_PORTDOWN = 125;
constexpr BYTE KEEP = 255;  // "OFF": the channel or port stays as played
constexpr int MAP_NAME_CHARS = 20, KEY_NAME_CHARS = 12;
constexpr WORD KEYMAP_FILE_HEADER = 1;

// Returns null when there is no block or it cannot be locked. After any other result the caller
// owes one UnlockMaps, and the pointer must not be used beyond that.
KEYMAP* LockMaps() { return hKeyMaps ? static_cast<KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr; }
void UnlockMaps() { GlobalUnlock(hKeyMaps); }

int SelectedLine(HWND hDlg, int nList) { return static_cast<int>(SendDlgItemMessage(hDlg, nList, LB_GETCURSEL, 0, 0)); }

// ---- The chooser -------------------------------------------------------------------------------
struct CHOOSER {
  // The track that AcceptChooser gives the selected map to.
  std::int16_t nTrack;
};
CHOOSER stChooser;

void MapTitle(const KEYMAP& stMap, char* szTitle, int nSize) {
  // The precision of 21 characters stops the read even when the name has no closing zero.
  std::snprintf(szTitle, static_cast<std::size_t>(nSize), "%.*s", MAP_NAME_CHARS + 1, stMap.szName[0] ? stMap.szName : "Undefined Map");
}

void FillKeyMapList(HWND hDlg, std::int16_t nSelection) {
  // The list is rebuilt from empty, so this also serves to show new names after a file was read or
  // a map edited.
  SendDlgItemMessage(hDlg, IDC_MAPLIST, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(hDlg, IDC_MAPLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No Mapping"));
  // If the block cannot be locked, the list still offers "No Mapping".
  if (const KEYMAP* lpMaps = LockMaps()) {
    for (int n = 0; n < NUM_KEYMAPS; ++n) {
      char szTitle[32];
      MapTitle(lpMaps[n], szTitle, sizeof szTitle);
      SendDlgItemMessage(hDlg, IDC_MAPLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szTitle));
    }
    UnlockMaps();
  }
  SendDlgItemMessage(hDlg, IDC_MAPLIST, LB_SETCURSEL, static_cast<WPARAM>(nSelection), 0);
}

void EnableEdit(HWND hDlg) {
  const int nLine = SelectedLine(hDlg, IDC_MAPLIST);
  EnableWindow(GetDlgItem(hDlg, IDC_EDITMAP), nLine >= 1 && nLine <= NUM_KEYMAPS);
}

std::string Lower(std::string s) {
  // Through unsigned char, because tolower is undefined for the negative values a plain char can
  // have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string SelectedFile(HWND hDlg) {
  const int nLine = static_cast<int>(SendDlgItemMessage(hDlg, IDC_MAPFILES, CB_GETCURSEL, 0, 0));
  // No selection gives an empty name, which SaveMaps takes as nothing to do.
  if (nLine < 0) return "";
  char szName[PATH_SIZE] = "";
  SendDlgItemMessage(hDlg, IDC_MAPFILES, CB_GETLBTEXT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(szName));
  return szName;
}

void FillFileList(HWND hDlg) {
  std::vector<std::string> stNames;
  std::error_code stError;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& stEntry : std::filesystem::directory_iterator(szProgramDir, stError)) {
    const std::string sName = stEntry.path().filename().string();
    // The ending is compared without regard to case, and a name of nothing but the ending is left
    // out.
    if (sName.size() > 4 && Lower(sName.substr(sName.size() - 4)) == ".kmd") stNames.push_back(sName);
  }
  std::sort(stNames.begin(), stNames.end());
  for (const std::string& sName : stNames)
    SendDlgItemMessage(hDlg, IDC_MAPFILES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sName.c_str()));
  const int nCount = static_cast<int>(SendDlgItemMessage(hDlg, IDC_MAPFILES, CB_GETCOUNT, 0, 0));
  int nChosen = 0;
  for (int n = 0; n < nCount && stSongHdr.szKeyMapFile[0]; ++n) {
    char szName[PATH_SIZE] = "";
    // The names are read back from the combo box because the index to select is the box's own,
    // which need not match the order in stNames.
    SendDlgItemMessage(hDlg, IDC_MAPFILES, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(szName));
    // The stored name need only be the start of the file name, since AcceptChooser cuts a long
    // name to fit the song header. The loop condition skips an empty stored name, which would
    // match every file.
    if (Lower(szName).rfind(Lower(stSongHdr.szKeyMapFile), 0) == 0) {
      nChosen = n;
      break;
    }
  }
  // Without a match the first file is shown. Selecting by message sends no CBN_SELCHANGE, so
  // opening the dialog does not read the file.
  SendDlgItemMessage(hDlg, IDC_MAPFILES, CB_SETCURSEL, static_cast<WPARAM>(nChosen), 0);
}

BOOL InitChooser(HWND hDlg, std::int16_t nTrack) {
  if (!hKeyMaps) {
    // Without the maps there is nothing to choose, so the dialog closes with 0, which also ends
    // the walk over the remaining selected tracks.
    ErrorBox(IDS_KEYMAPLOCK);
    EndDialog(hDlg, 0);
    return TRUE;
  }
  stChooser = CHOOSER{nTrack};
  const BYTE cMap = stTracks[nTrack].cKeyMap;
  FillKeyMapList(hDlg, cMap < NUM_KEYMAPS ? static_cast<std::int16_t>(cMap + 1) : 0);
  EnableEdit(hDlg);
  FillFileList(hDlg);
  return TRUE;
}

// The eight maps into the chosen file, in the form the reader reads.
void SaveMaps(HWND hDlg) {
  const std::string sFile = SelectedFile(hDlg);
  if (sFile.empty()) return;
  char szPath[PATH_SIZE];
  // A result as large as the buffer means the path was cut, and a cut path could name a different
  // file. No separator is put in, so szProgramDir has to end with one.
  if (std::snprintf(szPath, sizeof szPath, "%s%s", szProgramDir, sFile.c_str()) >= static_cast<int>(sizeof szPath)) return;
  const KEYMAP* lpMaps = LockMaps();
  if (!lpMaps) return;
  // Creating the file empties an existing one, so the maps are locked first: a failed lock then
  // leaves the old file whole.
  const HFILE hFile = _lcreat(szPath, 0);
  if (hFile != HFILE_ERROR) {
    const WORD wHeader = KEYMAP_FILE_HEADER;
    // The maps are written exactly as they lie in memory, so a change to the layout of KEYMAP
    // changes the file format too. A short write, as on a full disk, counts as an error.
    const bool bWritten = _lwrite(hFile, &wHeader, sizeof wHeader) == sizeof wHeader &&
                          _lwrite(hFile, lpMaps, NUM_KEYMAPS * sizeof(KEYMAP)) == NUM_KEYMAPS * sizeof(KEYMAP);
    _lclose(hFile);
    if (!bWritten) ErrorBox(IDS_FILEWRITEERROR);
  } else {
    ErrorBox(IDS_FILEWRITEERROR);
  }
  UnlockMaps();
}

void EditSelectedKeyMap(HWND hDlg) {
  const int nLine = SelectedLine(hDlg, IDC_MAPLIST);
  if (nLine < 1 || nLine > NUM_KEYMAPS) return;
  DialogBoxParam(hInst, "KEYMAPEDIT", hDlg, KEYMAPEDIT, nLine - 1);
  // Refilled because the map's name may have changed; the same line is selected again.
  FillKeyMapList(hDlg, static_cast<std::int16_t>(nLine));
}

void AcceptChooser(HWND hDlg) {
  const int nLine = SelectedLine(hDlg, IDC_MAPLIST);
  stTracks[stChooser.nTrack].cKeyMap = nLine >= 1 && nLine <= NUM_KEYMAPS ? static_cast<BYTE>(nLine - 1) : VALUE_NONE;
  std::memset(stSongHdr.szKeyMapFile, 0, sizeof stSongHdr.szKeyMapFile);
  const std::string sFile = SelectedFile(hDlg);
  // One byte less than the field is copied at most, so the zero from the memset still closes a
  // name that was cut.
  std::memcpy(stSongHdr.szKeyMapFile, sFile.c_str(), std::min(sFile.size(), sizeof stSongHdr.szKeyMapFile - 1));
  EndDialog(hDlg, 1);
}

BOOL ChooserCommand(HWND hDlg, WPARAM wId, LPARAM lParam) {
  switch (wId) {
    case IDC_MAPLIST:
      // A double click on a map selects it and accepts the dialog in one go.
      if (HIWORD(lParam) == LBN_DBLCLK) AcceptChooser(hDlg);
      if (HIWORD(lParam) == LBN_SELCHANGE) EnableEdit(hDlg);
      return TRUE;
    case IDC_MAPFILES:
      if (HIWORD(lParam) != CBN_SELCHANGE) return FALSE;
      // The file is read as soon as it is picked, not at OK, so a cancel does not bring the former
      // maps back. The selection then returns to "No Mapping", so OK removes the track's map
      // unless one is selected again.
      ReadKeyMapFile(SelectedFile(hDlg).c_str());
      FillKeyMapList(hDlg, 0);
      EnableEdit(hDlg);
      return TRUE;
    case IDC_EDITMAP: EditSelectedKeyMap(hDlg); return TRUE;
    case IDC_SAVEMAPS: SaveMaps(hDlg); return TRUE;
    case IDOK: AcceptChooser(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}

// ---- The editor --------------------------------------------------------------------------------
struct MAPEDIT {
  // Index of the edited map, counted from 0.
  std::int16_t nMap;
  std::int16_t nKey;  // the current key
};
MAPEDIT stMapEdit;

// With no output ports this is -1, and TakeField then turns every port number into OFF.
std::int16_t LastOutputPort() { return static_cast<std::int16_t>(INFOMIDI(II_OUTPUTS) - 1); }

void ChannelOrOff(BYTE cValue, char* szText, int nSize) {
  // KEEP has to be tested first, as it would otherwise be shown as 256. Other values are stored
  // from 0 and shown from 1.
  if (cValue == KEEP)
    std::snprintf(szText, static_cast<std::size_t>(nSize), "OFF");
  else
    std::snprintf(szText, static_cast<std::size_t>(nSize), "%d", cValue + 1);
}

void ListValue(BYTE cValue, char* szText, int nSize) {
  // Padded to three places, unlike the text for the edit fields, to line up in the list's column.
  if (cValue == KEEP)
    std::snprintf(szText, static_cast<std::size_t>(nSize), "OFF");
  else
    std::snprintf(szText, static_cast<std::size_t>(nSize), "%3d", cValue + 1);
}

// A result other than null leaves the block locked, and the caller must call UnlockMaps when done
// with the entry.
KEYMAPENTRY* LockEntry(std::int16_t nMap, std::int16_t nKey) {
  KEYMAP* lpMaps = LockMaps();
  return lpMaps ? &lpMaps[nMap].stKeys[nKey] : nullptr;
}

void SetKeyEditFields(HWND hDlg, std::int16_t nKey, std::int16_t nMap) {
  KEYMAPENTRY* e = LockEntry(nMap, nKey);
  if (!e) return;
  char szNote[8] = "", szText[40];
  NoteToName(nKey, szNote);
  std::snprintf(szText, sizeof szText, "%-3s (%d)", szNote, nKey);
  SetDlgItemText(hDlg, IDC_SOURCE, szText);
  SetDlgItemInt(hDlg, IDC_DEST, e->cDestKey, FALSE);
  ChannelOrOff(e->cChan, szText, sizeof szText);
  SetDlgItemText(hDlg, IDC_CHAN, szText);
  ChannelOrOff(e->cPort, szText, sizeof szText);
  SetDlgItemText(hDlg, IDC_PORT, szText);
  char szName[KEY_NAME_CHARS + 1] = "";
  // The stored key name has no closing zero when it uses all 12 characters, so it is copied into a
  // buffer with one more byte.
  std::memcpy(szName, e->cKeyname, KEY_NAME_CHARS);
  SetDlgItemText(hDlg, IDC_KEYNAME, szName);
  UnlockMaps();
}

// Inserts the line of one key, and with bSend first removes the old one and passes the entry on.
// Without bSend it is for the first filling, where the keys must come in rising order so that line
// and key stay equal.
BOOL SetKeyListEntry(HWND hDlg, std::int16_t nKey, BOOL bSend, std::int16_t nMap) {
  KEYMAPENTRY* e = LockEntry(nMap, nKey);
  if (!e) return FALSE;
  if (bSend) {
    // Redrawing is off while the line is missing, so the list does not visibly jump.
    SendDlgItemMessage(hDlg, IDC_KEYLIST, WM_SETREDRAW, FALSE, 0);
    SendDlgItemMessage(hDlg, IDC_KEYLIST, LB_DELETESTRING, static_cast<WPARAM>(nKey), 0);
    SendDlgItemMessage(hDlg, IDC_KEYLIST, WM_SETREDRAW, TRUE, 0);
    // The sequencer writes only the manager's map 7, and only while this map is the one in it.
    if (nMap == nInstalledKeyMap) {
      const BYTE abEntry[3] = {e->cDestKey, e->cChan, e->cPort};
      SETKEYMAPDATA(SEQUENCER_KEYMAP, nKey, abEntry);
    }
  }
  char szNote[8] = "", szChan[8], szPort[8], szLine[80];
  NoteToName(nKey, szNote);
  ListValue(e->cChan, szChan, sizeof szChan);
  ListValue(e->cPort, szPort, sizeof szPort);
  // The tabs separate the columns SetTabStops places. The precision of 12 keeps the read within a
  // key name that has no closing zero.
  std::snprintf(szLine, sizeof szLine, "%-4s (%d)\t%-12.12s\t%3d\t%3.3s\t%3.3s", szNote, nKey, e->cKeyname, e->cDestKey, szChan, szPort);
  // The line is now in a local buffer, so the block need not stay locked during the messages
  // below.
  UnlockMaps();
  if (SendDlgItemMessage(hDlg, IDC_KEYLIST, LB_INSERTSTRING, static_cast<WPARAM>(nKey), reinterpret_cast<LPARAM>(szLine)) < 0) {
    MessageBox(hDlg, "Problem Adding to Key Map List", "ERROR!", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
    return FALSE;
  }
  // Deleting the line lost its selection, so the key is selected again.
  SendDlgItemMessage(hDlg, IDC_KEYLIST, LB_SETCURSEL, static_cast<WPARAM>(nKey), 0);
  return TRUE;
}

void SetTabStops(HWND hDlg) {
  const HWND hList = GetDlgItem(hDlg, IDC_KEYLIST);
  RECT rcList;
  GetWindowRect(hList, &rcList);
  const LONG lBase = GetDialogBaseUnits();
  int anStops[4];
  int i = 0;
  // The order must be that of the tabbed columns in SetKeyListEntry, so that each column starts
  // below the field that edits it.
  for (int nId : {IDC_KEYNAME, IDC_DEST, IDC_CHAN, IDC_PORT}) {
    RECT rc;
    GetWindowRect(GetDlgItem(hDlg, nId), &rc);
    // List box tab stops count in quarters of the average character width: a field 80 pixels to
    // the right with a base width of 8 gives 40. The lower limit of 1 prevents a division by zero.
    anStops[i++] = (rc.left - rcList.left) * 4 / std::max<int>(1, LOWORD(lBase));
  }
  SendDlgItemMessage(hDlg, IDC_KEYLIST, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(anStops));
}

BOOL InitMapEditor(HWND hDlg, std::int16_t nMap) {
  stMapEdit = MAPEDIT{nMap, 0};
  SetTabStops(hDlg);
  // Stops at the first failure, so that a full list brings one message box and not one for each
  // remaining key.
  for (std::int16_t k = 0; k < 128; ++k)
    if (!SetKeyListEntry(hDlg, k, FALSE, nMap)) break;
  if (KEYMAP* lpMaps = LockMaps()) {
    char szName[MAP_NAME_CHARS + 1] = "";
    std::memcpy(szName, lpMaps[nMap].szName, MAP_NAME_CHARS);
    UnlockMaps();
    SetDlgItemText(hDlg, IDC_MAPNAME, szName);
  }
  SetKeyEditFields(hDlg, 0, nMap);
  // Each inserted line took the selection, so it is moved from the last key back to the first,
  // which the fields show.
  SendDlgItemMessage(hDlg, IDC_KEYLIST, LB_SETCURSEL, 0, 0);
  return TRUE;
}

// Changes the current key's entry and shows it in the list (and the manager).
template <class CHANGE>
void ChangeEntry(HWND hDlg, CHANGE change) {
  // The entry is unlocked before the list is updated, because SetKeyListEntry locks the block
  // itself. The fields come last and are rewritten from what was stored, so input that was refused
  // is replaced by the value still in force.
  KEYMAPENTRY* e = LockEntry(stMapEdit.nMap, stMapEdit.nKey);
  if (!e) return;
  change(*e);
  UnlockMaps();
  SetKeyListEntry(hDlg, stMapEdit.nKey, TRUE, stMapEdit.nMap);
  SetKeyEditFields(hDlg, stMapEdit.nKey, stMapEdit.nMap);
}

void ValueBox(HWND hDlg, LPCSTR szText) { MessageBox(hDlg, szText, stProgramInfo.szTitle, MB_OK | MB_ICONSTOP); }

void TakeField(HWND hDlg, int nId) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  long lValue = 0;
  // Only the start of the text has to be a number, so "12x" counts as 12, while "OFF" or an empty
  // field counts as no number.
  const bool bNumber = std::sscanf(szText, "%ld", &lValue) == 1;
  switch (nId) {
    case IDC_MAPNAME:
      if (KEYMAP* lpMaps = LockMaps()) {
        char szName[MAP_NAME_CHARS + 1] = "";
        GetDlgItemText(hDlg, IDC_MAPNAME, szName, sizeof szName);
        std::memset(lpMaps[stMapEdit.nMap].szName, 0, sizeof lpMaps[stMapEdit.nMap].szName);
        // At most 20 characters were fetched, and the memset before has cleared the rest of an
        // older, longer name.
        std::memcpy(lpMaps[stMapEdit.nMap].szName, szName, std::strlen(szName));
        UnlockMaps();
      }
      return;
    case IDC_KEYNAME:
      ChangeEntry(hDlg, [&](KEYMAPENTRY& e) {
        char szName[KEY_NAME_CHARS + 1] = "";
        GetDlgItemText(hDlg, IDC_KEYNAME, szName, sizeof szName);
        std::memset(e.cKeyname, 0, sizeof e.cKeyname);
        std::memcpy(e.cKeyname, szName, std::strlen(szName));
      });
      return;
    case IDC_DEST:
      if (bNumber && (lValue >= 128 || lValue < 0)) ValueBox(hDlg, " Note Value Must be between 0 and 127 ");
      ChangeEntry(hDlg, [&](KEYMAPENTRY& e) {
        // Text or a number out of range changes nothing here; ChangeEntry then puts the old note
        // back into the field.
        if (bNumber && lValue >= 0 && lValue < 128) e.cDestKey = static_cast<BYTE>(lValue);
      });
      return;
    case IDC_CHAN:
      if (bNumber && lValue > 16) ValueBox(hDlg, " MIDI Channel Must be between 1 and 16 ");
      ChangeEntry(hDlg, [&](KEYMAPENTRY& e) {
        if (bNumber && lValue > 16) return;
        // Channel 10 is stored as 9. Text, 0 or a negative number means OFF, while a number above
        // 16 was reported and leaves the entry alone.
        e.cChan = bNumber && lValue >= 1 ? static_cast<BYTE>(lValue - 1) : KEEP;
      });
      return;
    case IDC_PORT:
      ChangeEntry(hDlg, [&](KEYMAPENTRY& e) {
        // Unlike the channel, a port number that is too high becomes OFF without a message.
        e.cPort = bNumber && lValue >= 1 && lValue <= LastOutputPort() + 1 ? static_cast<BYTE>(lValue - 1) : KEEP;
      });
      return;
    default: return;
  }
}

// Up and down through 0..nLast and OFF; the destination note has no OFF.
BYTE StepWithOff(BYTE cValue, int nDelta, int nLast) {
  // With nLast 15, going up from 15 gives OFF and then 0; going down from 0 gives OFF and then 15.
  if (cValue == KEEP) return static_cast<BYTE>(nDelta > 0 ? 0 : nLast);
  const int n = cValue + nDelta;
  return n < 0 || n > nLast ? KEEP : static_cast<BYTE>(n);
}

void Arrow(HWND hDlg, int nId) {
  ChangeEntry(hDlg, [&](KEYMAPENTRY& e) {
    switch (nId) {
      case IDC_DESTUP: e.cDestKey = static_cast<BYTE>(e.cDestKey >= 127 ? 0 : e.cDestKey + 1); break;
      // The byte can hold more than 127, for instance from a file; such a value is brought back
      // into range, to 127 going down and 0 going up.
      case IDC_DESTDOWN: e.cDestKey = static_cast<BYTE>(e.cDestKey == 0 || e.cDestKey > 127 ? 127 : e.cDestKey - 1); break;
      case IDC_CHANUP: e.cChan = StepWithOff(e.cChan, 1, 15); break;
      case IDC_CHANDOWN: e.cChan = StepWithOff(e.cChan, -1, 15); break;
      case IDC_PORTUP: e.cPort = StepWithOff(e.cPort, 1, LastOutputPort()); break;
      default: e.cPort = StepWithOff(e.cPort, -1, LastOutputPort()); break;
    }
  });
}

BOOL EditorCommand(HWND hDlg, WPARAM wId, LPARAM lParam) {
  switch (wId) {
    case IDC_KEYLIST:
      if (HIWORD(lParam) != LBN_SELCHANGE) return FALSE;
      // No selection, -1, becomes key 0, so nKey stays a valid index for LockEntry.
      stMapEdit.nKey = static_cast<std::int16_t>(std::clamp(SelectedLine(hDlg, IDC_KEYLIST), 0, 127));
      SetKeyEditFields(hDlg, stMapEdit.nKey, stMapEdit.nMap);
      return TRUE;
    case IDC_MAPNAME:
    case IDC_KEYNAME:
    case IDC_DEST:
    case IDC_CHAN:
    case IDC_PORT:
      // A field is taken when it loses the focus, not at each keystroke. nKey must then still be
      // the key the fields show, as TakeField writes to that one.
      if (HIWORD(lParam) != EN_KILLFOCUS) return FALSE;
      TakeField(hDlg, static_cast<int>(wId));
      return TRUE;
    case IDC_DESTUP:
    case IDC_DESTDOWN:
    case IDC_CHANUP:
    case IDC_CHANDOWN:
    case IDC_PORTUP:
    case IDC_PORTDOWN: Arrow(hDlg, static_cast<int>(wId)); return TRUE;
    case IDOK:
    // Both buttons do the same, since the changes are already in the map.
    case IDCANCEL: EndDialog(hDlg, 1); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

BOOL KEYMAPDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Help comes first, and a message it has dealt with goes no further.
  if (DialogHelp(hDlg, message, wParam, "track keymap")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return InitChooser(hDlg, static_cast<std::int16_t>(lParam));
    case WM_COMMAND: return ChooserCommand(hDlg, wParam, lParam);
    default: return FALSE;
  }
}

BOOL KEYMAPEDIT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "keymap editing")) return TRUE;
  switch (message) {
    // lParam is the map's index from 0, the list line less one, as EditSelectedKeyMap passes it.
    case WM_INITDIALOG: return InitMapEditor(hDlg, static_cast<std::int16_t>(lParam));
    case WM_COMMAND: return EditorCommand(hDlg, wParam, lParam);
    case WM_CLOSE: EndDialog(hDlg, 1); return TRUE;
    default: return FALSE;
  }
}
