// The key-map and program-map editors: one map of the panel's copies at a time, each changed
// entry handed to the manager at once.
#include "lksetup.h"
#include "lksetup_ids.h"

#include <linkora.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <cstring>
#include <string>

// Lets the user edit one key map or program map, entry by entry, through one dialog procedure
// driven by a MAPEDITOR description. EditMap picks the map and runs the dialog; selecting a list
// line makes that entry current and shows it in the fields. A field or arrow command changes the
// entry in the panel's array, after which the fields and the list line are rebuilt from it and its
// data goes to the manager. List line, entry number and array index are the same number
// throughout, so lines must never shift.
INT16 nEdit_KeyMap, nEdit_ProgMap, current_key, current_prog;

namespace {

constexpr const char* szDestKeyRange = " Note Value Must be between 0 and 127 ";
constexpr const char* szDestProgRange = " Program Change Must be between 0 and 127 ";
constexpr const char* szChannelRange = " MIDI Channel Must be between 1 and 16 ";

// Returns a reference into the panel's own array, so an assignment through it changes the map
// itself. EditMap has set nEdit_KeyMap, and the list selection keeps current_key within 0 to 127.
KEYMAPKEY& CurrentKey() { return stKeyMaps[nEdit_KeyMap].Keys[current_key]; }
PROGMAPPROG& CurrentProg() { return stProgChgMaps[nEdit_ProgMap].Progs[current_prog]; }

// nMax counts characters without the terminator, hence the 1 added for GetDlgItemText, which cuts
// longer text. It must stay below 64, the size of the buffer.
std::string FieldText(HWND hDlg, int nId, int nMax) {
  char szText[64] = "";
  GetDlgItemText(hDlg, nId, szText, nMax + 1);
  return szText;
}

// Columns of the list under the fields.
void SetListTabs(HWND hDlg, const int* lpFields, int nFields) {
  const HDC hdc = GetDC(hDlg);
  int nWidth = 0;
  GetCharWidth(hdc, 'X', 'X', &nWidth);
  ReleaseDC(hDlg, hdc);
  const int nUnit = LOWORD(GetDialogBaseUnits());
  RECT rcList{};
  GetWindowRect(GetDlgItem(hDlg, IDC_ED_LIST), &rcList);
  int anTabs[4] = {};
  for (int i = 0; i < nFields; ++i) {
    RECT rcField{};
    GetWindowRect(GetDlgItem(hDlg, lpFields[i]), &rcField);
    // List box tab stops are in quarters of the dialog base width, so the pixel distance is scaled
    // by the character width and then converted. A field 160 pixels from the list's edge, with
    // nWidth 10 and nUnit 8, gives 160 * 10 / 8 = 200, then 200 * 4 / 8 = 100.
    anTabs[i] = nUnit ? ((rcField.left - rcList.left) * nWidth / nUnit) * 4 / nUnit : 0;
  }
  SendDlgItemMessage(hDlg, IDC_ED_LIST, LB_SETTABSTOPS, static_cast<WPARAM>(nFields), reinterpret_cast<LPARAM>(anTabs));
}

void SetKeyEditFields(HWND hDlg, int nKey) {
  const KEYMAPKEY& stKey = stKeyMaps[nEdit_KeyMap].Keys[nKey];
  SetDlgItemInt(hDlg, IDC_ED_SOURCE, static_cast<UINT>(nKey), FALSE);
  SetDlgItemText(hDlg, IDC_ED_NAME, stKey.cKeyname);
  SetDlgItemInt(hDlg, IDC_ED_DEST, stKey.cDestKey, FALSE);
  std::string sChan = OffText(stKey.cChan), sPort = OffText(stKey.cPort);
  // The text from OffText may carry leading blanks, which are cut for the fields. It must hold at
  // least one other character, or substr would throw.
  SetDlgItemText(hDlg, IDC_ED_CHAN, sChan.substr(sChan.find_first_not_of(' ')).c_str());
  SetDlgItemText(hDlg, IDC_ED_PORT, sPort.substr(sPort.find_first_not_of(' ')).c_str());
}

void SetProgEditFields(HWND hDlg, int nProg) {
  const PROGMAPPROG& stProg = stProgChgMaps[nEdit_ProgMap].Progs[nProg];
  SetDlgItemInt(hDlg, IDC_ED_SOURCE, static_cast<UINT>(nProg), FALSE);
  SetDlgItemText(hDlg, IDC_ED_NAME, stProg.cProgName);
  SetDlgItemInt(hDlg, IDC_ED_DEST, stProg.cNewProg, FALSE);
}

// Writes the line at its index and selects it; a changed entry replaces its old line and goes
// to the manager.
bool WriteListLine(HWND hDlg, int nIndex, const std::string& sLine, bool bChanged) {
  const HWND hList = GetDlgItem(hDlg, IDC_ED_LIST);
  if (bChanged) {
    SendMessage(hList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hList, LB_DELETESTRING, static_cast<WPARAM>(nIndex), 0);
  }
  const LRESULT lAt = SendMessage(hList, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(sLine.c_str()));
  if (bChanged) {
    SendMessage(hList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hList, nullptr, TRUE);
  }
  // LB_ERR and LB_ERRSPACE are both negative. Drawing has been switched on again by this point, so
  // a failure does not leave the list frozen.
  if (lAt < 0) return false;
  SendMessage(hList, LB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
  return true;
}

// The entry is read from the panel's array, so the caller must have stored the change there first.
// Filling the list passes false, which sends nothing to the manager.
bool SetKeyListEntry(HWND hDlg, int nKey, bool bChanged) {
  const KEYMAPKEY& stKey = stKeyMaps[nEdit_KeyMap].Keys[nKey];
  if (bChanged) {
    // The manager gets the entry as three bytes in this order: destination key, channel, port.
    const BYTE abEntry[3] = {stKey.cDestKey, stKey.cChan, stKey.cPort};
    SETKEYMAPDATA(nEdit_KeyMap, static_cast<INT16>(nKey), abEntry);
  }
  return WriteListLine(hDlg, nKey, KeyListLine(stKey, nKey), bChanged);
}

bool SetProgListEntry(HWND hDlg, int nProg, bool bChanged) {
  const PROGMAPPROG& stProg = stProgChgMaps[nEdit_ProgMap].Progs[nProg];
  if (bChanged) SETPROGMAPDATA(nEdit_ProgMap, static_cast<INT16>(nProg), stProg.cNewProg);
  return WriteListLine(hDlg, nProg, ProgListLine(stProg, nProg), bChanged);
}

// Entries go in from 0 upwards because each is inserted at its own number, which needs the lines
// before it. The first failure ends the loop, so only one message appears.
void FillList(HWND hDlg, bool (*fnLine)(HWND, int, bool), const char* lpProblem) {
  for (int i = 0; i < 128; ++i) {
    if (!fnLine(hDlg, i, false)) {
      MessageBox(0, lpProblem, "ERROR!", MB_OK | MB_SYSTEMMODAL);
      break;
    }
  }
}

void ShowMapName(HWND hDlg, const char* lpName) {
  char szName[22] = {};
  // Copies at most 21 characters into 22 zeroed bytes, so the text shown always has its
  // terminator.
  std::strncpy(szName, lpName, 21);
  SetDlgItemText(hDlg, IDC_ED_MAPNAME, szName);
}

// A destination typed into the field, or the present one after a refusal.
int TakeDestination(HWND hDlg, int nPresent, const char* lpRange) {
  const long lValue = FieldNumber(hDlg, IDC_ED_DEST);
  if (lValue < 0 || lValue > 127) {
    RangeBox(hDlg, lpRange);
    return nPresent;
  }
  return static_cast<int>(lValue);
}

// Each branch changes the current entry in place, then the shared end redraws the fields and line
// and sends the entry. A refused value takes the same way out: the entry is unchanged, so the
// redraw puts its present value back in the field.
void KeyCommand(HWND hDlg, int nId, WORD wCode) {
  KEYMAPKEY& stKey = CurrentKey();
  bool bChanged = true;
  if (nId == IDC_ED_NAME && wCode == EN_KILLFOCUS) {
    std::strncpy(stKey.cKeyname, FieldText(hDlg, IDC_ED_NAME, 11).c_str(), sizeof stKey.cKeyname - 1);
  } else if (nId == IDC_ED_DEST && wCode == EN_KILLFOCUS) {
    stKey.cDestKey = static_cast<BYTE>(TakeDestination(hDlg, stKey.cDestKey, szDestKeyRange));
  } else if (nId == IDC_ED_CHAN && wCode == EN_KILLFOCUS) {
    const long lValue = FieldNumber(hDlg, IDC_ED_CHAN);
    // "OFF", an empty field and 0 all read as 0 and store UNCHANGED; a typed 10 is stored as 9.
    if (lValue > 16 || lValue < 0)
      RangeBox(hDlg, szChannelRange);
    else
      stKey.cChan = lValue == 0 ? UNCHANGED : static_cast<BYTE>(lValue - 1);
  } else if (nId == IDC_ED_PORT && wCode == EN_KILLFOCUS) {
    const long lValue = FieldNumber(hDlg, IDC_ED_PORT);
    // Unlike the channel, a port out of range brings no message and becomes UNCHANGED. With
    // nTopPort at 4, a typed 4 is stored as 3 and a typed 5 turns the port off.
    stKey.cPort = lValue >= 1 && lValue <= nTopPort ? static_cast<BYTE>(lValue - 1) : UNCHANGED;
  } else if (nId == IDC_ED_DESTUP || nId == IDC_ED_DESTDOWN) {
    stKey.cDestKey = static_cast<BYTE>(StepWrap(stKey.cDestKey, 0, 127, nId == IDC_ED_DESTUP));
  } else if (nId == IDC_ED_CHANUP || nId == IDC_ED_CHANDOWN) {
    stKey.cChan = static_cast<BYTE>(StepOffCycle(stKey.cChan, 16, nId == IDC_ED_CHANUP));
  } else if (nId == IDC_ED_PORTUP || nId == IDC_ED_PORTDOWN) {
    stKey.cPort = static_cast<BYTE>(StepOffCycle(stKey.cPort, nTopPort, nId == IDC_ED_PORTUP));
  } else {
    bChanged = false;
  }
  // Setting a field's text makes the edit control send EN_CHANGE back here. Without this return,
  // each redraw would set the fields again and set off another.
  if (!bChanged) return;
  SetKeyEditFields(hDlg, current_key);
  SetKeyListEntry(hDlg, current_key, true);
}

// Works as KeyCommand does, with only a name and a new program number to an entry.
void ProgCommand(HWND hDlg, int nId, WORD wCode) {
  PROGMAPPROG& stProg = CurrentProg();
  bool bChanged = true;
  if (nId == IDC_ED_NAME && wCode == EN_KILLFOCUS) {
    std::strncpy(stProg.cProgName, FieldText(hDlg, IDC_ED_NAME, 14).c_str(), sizeof stProg.cProgName - 1);
  } else if (nId == IDC_ED_DEST && wCode == EN_KILLFOCUS) {
    stProg.cNewProg = static_cast<BYTE>(TakeDestination(hDlg, stProg.cNewProg, szDestProgRange));
  } else if (nId == IDC_ED_DESTUP || nId == IDC_ED_DESTDOWN) {
    stProg.cNewProg = static_cast<BYTE>(StepWrap(stProg.cNewProg, 0, 127, nId == IDC_ED_DESTUP));
  } else {
    bChanged = false;
  }
  if (!bChanged) return;
  SetProgEditFields(hDlg, current_prog);
  SetProgListEntry(hDlg, current_prog, true);
}

// lpName must have room for 22 bytes. Clearing them first removes the rest of a longer old name
// and leaves a terminator after the 20 characters copied at most. Only the panel's copy changes
// here.
void TakeMapName(HWND hDlg, char* lpName) {
  std::memset(lpName, 0, 22);
  std::strncpy(lpName, FieldText(hDlg, IDC_ED_MAPNAME, 20).c_str(), 20);
}

// What sets the key map editor and the program map editor apart; the dialogs work alike.
struct MAPEDITOR {
  const int* lpFields;  // the list's tab stops come from these fields' places
  int nFields;
  bool (*fnLine)(HWND, int, bool);
  const char* lpProblem;
  // A function rather than a stored pointer, because the description is built once while
  // nEdit_KeyMap and nEdit_ProgMap change from one opening to the next.
  char* (*fnMapName)();
  // Refers to current_key or current_prog itself, so a selection made in MapEditorProc is seen at
  // once by fnCommand.
  INT16& nCurrent;
  void (*fnShowFields)(HWND, int);
  void (*fnCommand)(HWND, int, WORD);
};

// The tab stops are set before the lines go in. Entry 0 then becomes current whatever was edited
// last time, and the fields and the selection are made to match it.
BOOL MapEditorProc(const MAPEDITOR& stEditor, HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      SetListTabs(hDlg, stEditor.lpFields, stEditor.nFields);
      FillList(hDlg, stEditor.fnLine, stEditor.lpProblem);
      ShowMapName(hDlg, stEditor.fnMapName());
      stEditor.nCurrent = 0;
      stEditor.fnShowFields(hDlg, 0);
      SendDlgItemMessage(hDlg, IDC_ED_LIST, LB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      if (nId == IDC_ED_LIST && HIWORD(lParam) == LBN_SELCHANGE) {
        const LRESULT lLine = SendDlgItemMessage(hDlg, IDC_ED_LIST, LB_GETCURSEL, 0, 0);
        // Keeps LB_ERR, a negative number, from becoming the index of the current entry.
        if (lLine >= 0 && lLine < 128) {
          stEditor.nCurrent = static_cast<INT16>(lLine);
          stEditor.fnShowFields(hDlg, stEditor.nCurrent);
        }
      } else if (nId == IDC_ED_MAPNAME && HIWORD(lParam) == EN_KILLFOCUS) {
        TakeMapName(hDlg, stEditor.fnMapName());
      } else if (nId != IDOK) {
        stEditor.fnCommand(hDlg, nId, HIWORD(lParam));
      }
      break;
    }
  }
  if ((wMsg == WM_COMMAND && wParam == IDOK) || wMsg == WM_CLOSE) {
    EndDialog(hDlg, 1);
    return TRUE;
  }
  return wMsg == WM_COMMAND;
}

}  // namespace

BOOL KEYMAPEDIT(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  static const int anFields[] = {IDC_ED_NAME, IDC_ED_DEST, IDC_ED_CHAN, IDC_ED_PORT};
  // The fields in anFields give the tab stops in column order, and their count must match. The
  // lambda captures nothing, so it converts to the plain function pointer that fnMapName needs.
  static const MAPEDITOR stEditor{anFields, 4, SetKeyListEntry,
                                  "Problem Adding to Key Map List", [] { return stKeyMaps[nEdit_KeyMap].name; },
                                  current_key, SetKeyEditFields, KeyCommand};
  return MapEditorProc(stEditor, hDlg, wMsg, wParam, lParam);
}

// The program map counterpart of KEYMAPEDIT, with two tab stops because its entries have no
// channel or port.
BOOL PROGMAPEDIT(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  static const int anFields[] = {IDC_ED_NAME, IDC_ED_DEST};
  static const MAPEDITOR stEditor{anFields, 2, SetProgListEntry,
                                  "Problem Adding to Program List", [] { return stProgChgMaps[nEdit_ProgMap].name; },
                                  current_prog, SetProgEditFields, ProgCommand};
  return MapEditorProc(stEditor, hDlg, wMsg, wParam, lParam);
}

void EditMap(HWND hDlg, int nList, HINSTANCE hInstance) {
  const int nLine = static_cast<int>(SendDlgItemMessage(hDlg, nList, LB_GETCURSEL, 0, 0));
  const char* lpName;
  if (nList == IDC_OP_KEYMAPS) {
    // Set before DialogBox, which returns only when the editor closes; the editor reads the map
    // number as soon as it opens.
    nEdit_KeyMap = static_cast<INT16>(nLine - 1);
    DialogBox(hInstance, "KMAPDIAL", hDlg, KEYMAPEDIT);
    lpName = stKeyMaps[nEdit_KeyMap].name;
  } else {
    nEdit_ProgMap = static_cast<INT16>(nLine - 1);
    DialogBox(hInstance, "PCMAPDIAL", hDlg, PROGMAPEDIT);
    lpName = stProgChgMaps[nEdit_ProgMap].name;
  }
  const HWND hList = GetDlgItem(hDlg, nList);
  SendMessage(hList, WM_SETREDRAW, FALSE, 0);
  // The map may have been renamed, so its line is replaced at the same index, which keeps line
  // number and map number in step.
  SendMessage(hList, LB_DELETESTRING, static_cast<WPARAM>(nLine), 0);
  SendMessage(hList, LB_INSERTSTRING, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(lpName));
  SendMessage(hList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hList, nullptr, TRUE);
  // Restores the selection lost with the deleted line. It sends no LBN_SELCHANGE, so the map is
  // not assigned to the channel a second time.
  SendMessage(hList, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
}
