// The panel's four settings dialogs: metronome, sync, input setup and output mapping. Each reads
// the manager's values when it opens and hands every change to the manager at once.
#include "lksetup.h"
#include "lksetup_ids.h"

#include <linkora.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// Four modal dialog procedures share one shape: WM_INITDIALOG fills the controls, WM_COMMAND sorts
// a control's id and notification into a read or a write, and EndsDialog closes on OK or WM_CLOSE.
// Number fields go through tables, so one set of helpers checks, steps and redraws them for both
// the metronome and sync dialogs. The input dialog works on the port in current_input, the mapping
// dialog on current_output plus the channel in its field. Closing undoes nothing, as each change
// has already been sent.
INT16 current_input, current_output, nTopPort, last_window;

namespace {

// In Win16 numbering these two messages read and set a button's check mark, which is how IsChecked
// and SetChecked use them.
constexpr UINT BM_STATE_GET = WM_USER;
constexpr UINT BM_STATE_SET = WM_USER + 1;
constexpr const char* szNoteRange = " The Value Must be between 0 and 127 ";
constexpr const char* szChannelRange = " MIDI Channel Must be between 1 and 16 ";

// Win16 packs WM_COMMAND with the control id alone in wParam and the notification code in the high
// word of lParam, so ids can be compared with wParam directly.
WORD Notification(LPARAM lParam) { return HIWORD(lParam); }
bool IsChecked(HWND hDlg, int nId) { return SendDlgItemMessage(hDlg, nId, BM_STATE_GET, 0, 0) != 0; }
void SetChecked(HWND hDlg, int nId, bool bOn) { SendDlgItemMessage(hDlg, nId, BM_STATE_SET, bOn ? 1 : 0, 0); }
int ComboSelection(HWND hDlg, int nId) { return static_cast<int>(SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0)); }
void SetNumber(HWND hDlg, int nId, long lValue) { SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), FALSE); }

// A number field of the metronome or sync dialog: the item it sets, its typed range, its arrow
// buttons (0 for none), its message; what is shown is the item + nShown.
struct NUMBERFIELD {
  int nId;
  INT16 nItem;
  // Both bounds apply to the number as shown, not as stored. A negative nHigh means the limit
  // depends on the frame rate and is worked out by HighOf.
  int nLow, nHigh;
  int nUp, nDown;
  const char* lpRange;
  // With nShown 1 a channel typed as 10 is stored as 9, and a stored 9 is shown as 10.
  int nShown;
  // Set for the count-in length, which steps through StepCountIn instead of wrapping between nLow
  // and nHigh.
  bool bCountIn;
};

// The values follow the member order of NUMBERFIELD. The channel is the one row with an nShown of
// 1, and the count-in length the one row with bCountIn set.
const NUMBERFIELD kMetronomeFields[] = {
    {IDC_ME_NOTE, II_METRONOTE, 0, 127, 602, 603, szNoteRange, 0, false},
    {IDC_ME_VELOCITY, II_METROVELOCITY, 0, 127, 604, 605, szNoteRange, 0, false},
    {IDC_ME_DURATION, II_METROLENGTH, 1, 480, 606, 607, " Duration Entered is out of Range ", 0, false},
    {IDC_ME_BEATS, II_COUNTINLEN, 0, 32000, 608, 609, " Count In Entered is out of Range ", 0, true},
    {IDC_ME_ACCNOTE, II_ACCENTNOTE, 0, 127, 612, 613, szNoteRange, 0, false},
    {IDC_ME_ACCVELOCITY, II_ACCENTVELOCITY, 0, 127, 614, 615, szNoteRange, 0, false},
    {IDC_ME_CHANNEL, II_METROCHANNEL, 1, 16, 610, 611, szChannelRange, 1, false},
};

// Frames has -1 as its upper bound, to be resolved by HighOf. Only the delay has arrow buttons, so
// StepField, which passes nHigh on as it stands, does not meet that -1.
const NUMBERFIELD kSyncFields[] = {
    {IDC_SY_HOURS, II_OFFSETHOURS, 0, 59, 0, 0, " The Value must be between 0-59 ", 0, false},
    {IDC_SY_MINUTES, II_OFFSETMINUTES, 0, 59, 0, 0, " The Value must be between 0-59 ", 0, false},
    {IDC_SY_SECONDS, II_OFFSETSECONDS, 0, 59, 0, 0, " The Value must be between 0-59 ", 0, false},
    {IDC_SY_FRAMES, II_OFFSETFRAMES, 0, -1, 0, 0, " The Frame Value entered is out of the valid range ", 0, false},
    {IDC_SY_DELAY, II_STARTDELAY, 0, 999, IDC_SY_DELAYUP, IDC_SY_DELAYDOWN, " The Delay must be between 0-999", 0, false},
};

// The frame rate is asked for at each check, so the limit follows the manager's present setting:
// at 25 frames the highest frame number is 24.
int HighOf(const NUMBERFIELD& stField) {
  return stField.nHigh >= 0 ? stField.nHigh : static_cast<int>(INFOMIDI(II_FRAMERATE)) - 1;
}

// Signed: a count-in the manager keeps as no beats at all reads -1.
void ShowField(HWND hDlg, const NUMBERFIELD& stField) {
  // The cast to INT16 comes before the widening, so a value of 65535 becomes -1, and the TRUE
  // makes SetDlgItemInt print the minus sign.
  SetDlgItemInt(hDlg, stField.nId, static_cast<UINT>(static_cast<INT16>(INFOMIDI(stField.nItem)) + stField.nShown), TRUE);
}

// A field that lost the focus: a value in range goes to the manager; another is refused.
void TakeField(HWND hDlg, const NUMBERFIELD& stField, bool bShowAfterRefusal) {
  const long lValue = FieldNumber(hDlg, stField.nId);
  if (lValue < stField.nLow || lValue > HighOf(stField)) {
    RangeBox(hDlg, stField.lpRange);
    if (bShowAfterRefusal) ShowField(hDlg, stField);
    return;
  }
  SETFLAGSMIDI(stField.nItem, static_cast<INT16>(lValue - stField.nShown));
}

// Steps from the manager's value rather than from the text in the field. The stored value is
// raised to its shown form, stepped there and lowered again, so a stored channel 4 is stepped as 5
// within 1 to 16.
void StepField(HWND hDlg, const NUMBERFIELD& stField, bool bUp) {
  const int nShown = static_cast<int>(INFOMIDI(stField.nItem)) + stField.nShown;
  const int nNew = stField.bCountIn ? StepCountIn(nShown, bUp) : StepWrap(nShown, stField.nLow, stField.nHigh, bUp);
  SETFLAGSMIDI(stField.nItem, static_cast<INT16>(nNew - stField.nShown));
  SetNumber(hDlg, stField.nId, nNew);
}

// The number fields' commands: true when the command was one of them.
template <std::size_t N>
bool FieldCommand(HWND hDlg, const NUMBERFIELD (&astFields)[N], WPARAM wId, LPARAM lParam, bool bShowAfterRefusal) {
  for (const NUMBERFIELD& stField : astFields) {
    // Only the loss of focus takes the number. Other notifications of the field, such as those
    // sent on each keystroke, match nothing here, so half-typed numbers are not checked.
    if (static_cast<int>(wId) == stField.nId && Notification(lParam) == EN_KILLFOCUS) {
      TakeField(hDlg, stField, bShowAfterRefusal);
      return true;
    }
    // The test of nUp keeps rows without arrows, whose ids are 0, from answering a command with id
    // 0.
    if (stField.nUp && (static_cast<int>(wId) == stField.nUp || static_cast<int>(wId) == stField.nDown)) {
      StepField(hDlg, stField, static_cast<int>(wId) == stField.nUp);
      return true;
    }
  }
  return false;
}

// The callers return this result for whatever they have not answered themselves, so a message that
// does not end the dialog yields FALSE.
bool EndsDialog(HWND hDlg, UINT wMsg, WPARAM wParam) {
  if ((wMsg == WM_COMMAND && wParam == IDOK) || wMsg == WM_CLOSE) {
    EndDialog(hDlg, 1);
    return true;
  }
  return false;
}

// ---- Input dialog ---------------------------------------------------------------------------
constexpr int kFilterBoxes[] = {IDC_IN_NOTES, IDC_IN_BENDER, IDC_IN_CONTROLLERS, IDC_IN_PROGRAMS,
                                IDC_IN_TOUCH, IDC_IN_COMMON, IDC_IN_SYSEX};

// The manager counts channels from 0 and the user from 1: 0 is shown as "1", 15 as "16", and
// UNCHANGED as "OFF".
void ShowInputChannel(HWND hDlg, int nChannel) {
  const std::string sText = nChannel == UNCHANGED ? "OFF" : std::to_string(nChannel + 1);
  SetDlgItemText(hDlg, IDC_IN_CHANNEL, sText.c_str());
}

// Redraws every control that depends on the port, so it must run again whenever current_input
// changes.
void ShowInput(HWND hDlg) {
  SendDlgItemMessage(hDlg, IDC_IN_PORT, CB_SETCURSEL, static_cast<WPARAM>(current_input), 0);
  SetChecked(hDlg, IDC_IN_ACTIVE, ISMIDIINPUTACTIVE(current_input) != 0);
  ShowInputChannel(hDlg, GETMIDIINCHANNEL(current_input) & 0xFF);
  SendDlgItemMessage(hDlg, IDC_IN_ECHO, CB_SETCURSEL, static_cast<WPARAM>(GETMIDIINTHRU(current_input) + 1), 0);
  const int nMask = GETMIDIINFILTERS(current_input);
  // A box's distance from IDC_IN_NOTES is its bit number in the filter mask. ClickFilter uses the
  // same rule, so the ids and the mask must stay in step.
  for (int nId : kFilterBoxes) SetChecked(hDlg, nId, (nMask >> (nId - IDC_IN_NOTES)) & 1);
}

void SetInputChannel(HWND hDlg, int nChannel) {
  ShowInputChannel(hDlg, nChannel);
  SETMIDIINCHANNEL(current_input, static_cast<INT16>(nChannel == UNCHANGED ? 255 : nChannel));
}

// FieldNumber gives 0 for text without a leading number, so "OFF", an empty field and a typed 0
// all mean UNCHANGED. A typed 10 becomes channel 9.
void TakeInputChannel(HWND hDlg) {
  const long lValue = FieldNumber(hDlg, IDC_IN_CHANNEL);
  if (lValue < 0 || lValue > 16) {
    RangeBox(hDlg, szChannelRange);
    // After a refusal the manager's present channel is read back, which replaces the refused text
    // in the field.
    SetInputChannel(hDlg, GETMIDIINCHANNEL(current_input) & 0xFF);
    return;
  }
  SetInputChannel(hDlg, lValue == 0 ? UNCHANGED : static_cast<int>(lValue - 1));
}

// Only the clicked box's bit changes; the others come from the manager's present mask. With a mask
// of 5, clearing the box two ids above IDC_IN_NOTES removes bit value 4 and leaves 1.
void ClickFilter(HWND hDlg, int nId) {
  const int nBit = 1 << (nId - IDC_IN_NOTES);
  int nMask = GETMIDIINFILTERS(current_input) & ~nBit;
  if (IsChecked(hDlg, nId)) nMask |= nBit;
  SETMIDIINFILTERS(current_input, static_cast<INT16>(nMask));
}

// ---- Output-mapping dialog ------------------------------------------------------------------
int ShownChannel(HWND hDlg) {
  const long lValue = FieldNumber(hDlg, IDC_OP_CHANNEL);
  return lValue >= 1 && lValue <= 16 ? static_cast<int>(lValue) : 1;
}

int MapLine(INT16 nMap) { return nMap >= 0 && nMap < NUM_MAPS ? nMap + 1 : 0; }

// Selects the lines for the maps assigned to the current output and this channel, which counts
// from 1.
void ShowAssignedMaps(HWND hDlg, int nChannel) {
  SendDlgItemMessage(hDlg, IDC_OP_KEYMAPS, LB_SETCURSEL, static_cast<WPARAM>(MapLine(GETKEYMAP(current_output, static_cast<INT16>(nChannel - 1)))), 0);
  SendDlgItemMessage(hDlg, IDC_OP_PROGMAPS, LB_SETCURSEL, static_cast<WPARAM>(MapLine(GETPROGMAP(current_output, static_cast<INT16>(nChannel - 1)))), 0);
  if (last_window) EnableWindow(GetDlgItem(hDlg, IDC_OP_EDIT), SendDlgItemMessage(hDlg, last_window, LB_GETCURSEL, 0, 0) > 0);
}

// "No Mapping" must go in first and each map must get a line, named or not, because the rest of
// the dialog takes a line number as the map number plus 1.
void FillMapList(HWND hDlg, int nId, const char* (*fnName)(int)) {
  SendDlgItemMessage(hDlg, nId, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(hDlg, nId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No Mapping"));
  for (int i = 0; i < NUM_MAPS; ++i) {
    const char* lpName = fnName(i);
    SendDlgItemMessage(hDlg, nId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(*lpName ? lpName : "Undefined Map"));
  }
}

const char* KeyMapName(int i) { return stKeyMaps[i].name; }
const char* ProgMapName(int i) { return stProgChgMaps[i].name; }

void MapListCommand(HWND hDlg, int nId, WORD wCode) {
  const int nLine = static_cast<int>(SendDlgItemMessage(hDlg, nId, LB_GETCURSEL, 0, 0));
  if (wCode == LBN_SETFOCUS || wCode == LBN_SELCHANGE) {
    // last_window remembers which list the Edit button serves, since clicking the button moves the
    // focus away from the list.
    if (wCode == LBN_SETFOCUS) last_window = static_cast<INT16>(nId);
    if (last_window == nId) EnableWindow(GetDlgItem(hDlg, IDC_OP_EDIT), nLine > 0);
  }
  if (wCode == LBN_SELCHANGE && nLine != LB_ERR) {
    const INT16 nMap = static_cast<INT16>(nLine == 0 ? 255 : nLine - 1);
    const INT16 nChannel = static_cast<INT16>(ShownChannel(hDlg) - 1);
    if (nId == IDC_OP_KEYMAPS)
      SETKEYMAP(current_output, nChannel, nMap);
    else
      SETPROGMAP(current_output, nChannel, nMap);
  }
  if (wCode == LBN_DBLCLK && nLine > 0) EditMap(hDlg, nId, hInst);
}

}  // namespace

void RangeBox(HWND hDlg, const char* lpText) { MessageBox(hDlg, lpText, szAppName, MB_OK | MB_ICONSTOP); }

// Reads digits after leading spaces and stops at the first other character: "12x" gives 12, and
// "-5" gives 0 because the minus sign is no digit.
long FieldNumber(HWND hDlg, int nId) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  const char* lpc = szText;
  while (*lpc == ' ') ++lpc;
  long lValue = 0;
  for (; std::isdigit(static_cast<unsigned char>(*lpc)); ++lpc) {
    lValue = lValue * 10 + (*lpc - '0');
    // Checking after each digit keeps the product small enough for a long, however many digits
    // follow: 65535 is returned, 65536 gives -1.
    if (lValue > 65535) return -1;
  }
  return lValue;
}

// The dialogs use a line's index as the port number, so lines are added in port order from 0. With
// bStopAtFailure the first failure ends the filling; otherwise each failing port brings its own
// message.
bool FillPortCombo(HWND hDlg, int nId, bool bInputs, bool bStopAtFailure) {
  const INT16 nPorts = static_cast<INT16>(INFOMIDI(bInputs ? II_INPUTS : II_OUTPUTS));
  bool bAll = true;
  for (INT16 nPort = 0; nPort < nPorts; ++nPort) {
    char szName[16] = {};
    const INT16 nNumber = GETMIDIPORTNAME(szName, nPort, bInputs ? 1 : 0);
    // Ends the name within its 16 bytes before wsprintf reads it as a string.
    szName[15] = '\0';
    char szLine[64];
    wsprintf(szLine, bInputs ? "%s Input %d" : "%s Output %d", szName, nNumber + 1);
    const LRESULT lAdded = SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
    if (lAdded == CB_ERR || lAdded == CB_ERRSPACE) {
      MessageBox(0, bInputs ? "Problem Adding to Input List" : "Problem Adding to Output List", "ERROR!",
                 MB_OK | MB_SYSTEMMODAL);
      bAll = false;
      if (bStopAtFailure) break;
    }
  }
  return bAll;
}

BOOL METRONOME(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      FillPortCombo(hDlg, IDC_ME_PORT, false, false);
      SendDlgItemMessage(hDlg, IDC_ME_PORT, CB_SETCURSEL, static_cast<WPARAM>(INFOMIDI(II_METROPORT)), 0);
      for (const NUMBERFIELD& stField : kMetronomeFields) ShowField(hDlg, stField);
      SetChecked(hDlg, IDC_ME_COUNTIN, INFOMIDI(II_COUNTIN) != 0);
      SetChecked(hDlg, IDC_ME_ACCENT, INFOMIDI(II_ACCENT) != 0);
      return TRUE;
    case WM_COMMAND:
      // Here a refused number is replaced by the manager's value. SYNC passes false, so there the
      // refused text stays in the field while the manager keeps its old value.
      if (FieldCommand(hDlg, kMetronomeFields, wParam, lParam, true)) return TRUE;
      if (wParam == IDC_ME_PORT && Notification(lParam) == CBN_SELCHANGE) {
        // CB_ERR means that no line is selected, and must not be sent as a port number.
        if (const int nSel = ComboSelection(hDlg, IDC_ME_PORT); nSel != CB_ERR) SETFLAGSMIDI(II_METROPORT, static_cast<INT16>(nSel));
      } else if (wParam == IDC_ME_COUNTIN) {
        SETFLAGSMIDI(II_COUNTIN, IsChecked(hDlg, IDC_ME_COUNTIN) ? 1 : 0);
      } else if (wParam == IDC_ME_ACCENT) {
        SETFLAGSMIDI(II_ACCENT, IsChecked(hDlg, IDC_ME_ACCENT) ? 1 : 0);
      }
      break;
  }
  return EndsDialog(hDlg, wMsg, wParam);
}

BOOL SYNC(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      for (const NUMBERFIELD& stField : kSyncFields) ShowField(hDlg, stField);
      SetChecked(hDlg, IDC_SY_ECHO, INFOMIDI(II_ECHOMTC) != 0);
      FillPortCombo(hDlg, IDC_SY_PORT, true, false);
      SendDlgItemMessage(hDlg, IDC_SY_PORT, CB_SETCURSEL, static_cast<WPARAM>(INFOMIDI(II_SYNCPORT)), 0);
      return TRUE;
    case WM_COMMAND:
      if (FieldCommand(hDlg, kSyncFields, wParam, lParam, false)) return TRUE;
      if (wParam == IDC_SY_PORT && Notification(lParam) == CBN_SELCHANGE) {
        if (const int nSel = ComboSelection(hDlg, IDC_SY_PORT); nSel != CB_ERR) SETFLAGSMIDI(II_SYNCPORT, static_cast<INT16>(nSel));
      } else if (wParam == IDC_SY_ECHO) {
        SETFLAGSMIDI(II_ECHOMTC, IsChecked(hDlg, IDC_SY_ECHO) ? 1 : 0);
      }
      break;
  }
  return EndsDialog(hDlg, wMsg, wParam);
}

BOOL FILTERINPUT(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      FillPortCombo(hDlg, IDC_IN_PORT, true, false);
      SendDlgItemMessage(hDlg, IDC_IN_ECHO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("   Don't Echo"));
      FillPortCombo(hDlg, IDC_IN_ECHO, false, false);
      ShowInput(hDlg);
      return TRUE;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      if (nId == IDC_IN_PORT && Notification(lParam) == CBN_SELCHANGE) {
        if (const int nSel = ComboSelection(hDlg, IDC_IN_PORT); nSel != CB_ERR) {
          current_input = static_cast<INT16>(nSel);
          ShowInput(hDlg);
        }
      } else if (nId == IDC_IN_ACTIVE) {
        ACTIVATEMIDIINPUT(current_input, IsChecked(hDlg, IDC_IN_ACTIVE) ? 1 : 0);
      } else if (nId == IDC_IN_CHANNEL && Notification(lParam) == EN_KILLFOCUS) {
        TakeInputChannel(hDlg);
      } else if (nId == IDC_IN_CHANUP || nId == IDC_IN_CHANDOWN) {
        // The step starts from the manager's channel, masked to its low byte as in ShowInput, and
        // UNCHANGED is one of the values it may start from.
        SetInputChannel(hDlg, StepOffCycle(GETMIDIINCHANNEL(current_input) & 0xFF, 16, nId == IDC_IN_CHANUP));
      } else if (nId == IDC_IN_ECHO && Notification(lParam) == CBN_SELCHANGE) {
        if (const int nSel = ComboSelection(hDlg, IDC_IN_ECHO); nSel != CB_ERR) SETMIDIINTHRU(current_input, static_cast<INT16>(nSel - 1));
      } else if (nId >= IDC_IN_NOTES && nId <= IDC_IN_SYSEX && nId != IDC_IN_SYSEX - 1) {
        ClickFilter(hDlg, nId);
      }
      break;
    }
  }
  return EndsDialog(hDlg, wMsg, wParam);
}

BOOL OUTPUTMAPPING(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  switch (wMsg) {
    case WM_INITDIALOG:
      // The key map editor reads this count as the highest port number it accepts, so it is set
      // before an editor can be opened from here.
      nTopPort = static_cast<INT16>(INFOMIDI(II_OUTPUTS));
      FillPortCombo(hDlg, IDC_OP_PORT, false, true);
      SendDlgItemMessage(hDlg, IDC_OP_PORT, CB_SETCURSEL, static_cast<WPARAM>(current_output), 0);
      FillMapList(hDlg, IDC_OP_KEYMAPS, KeyMapName);
      FillMapList(hDlg, IDC_OP_PROGMAPS, ProgMapName);
      SetNumber(hDlg, IDC_OP_CHANNEL, 1);
      // Cleared before ShowAssignedMaps, which would otherwise set the Edit button by the list
      // used when the dialog was last open.
      last_window = 0;
      EnableWindow(GetDlgItem(hDlg, IDC_OP_EDIT), FALSE);
      ShowAssignedMaps(hDlg, 1);
      return TRUE;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      const WORD wCode = Notification(lParam);
      if (nId == IDC_OP_PORT && wCode == CBN_SELCHANGE) {
        if (const int nSel = ComboSelection(hDlg, IDC_OP_PORT); nSel != CB_ERR) {
          current_output = static_cast<INT16>(nSel);
          ShowAssignedMaps(hDlg, ShownChannel(hDlg));
        }
      } else if ((nId == IDC_OP_PORT && wCode == CBN_SETFOCUS) || (nId == IDC_OP_CHANNEL && wCode == EN_SETFOCUS)) {
        // The button goes grey while the port box or channel field has the focus, but last_window
        // is kept, so ShowAssignedMaps can enable it again.
        EnableWindow(GetDlgItem(hDlg, IDC_OP_EDIT), FALSE);
      } else if (nId == IDC_OP_CHANNEL && wCode == EN_KILLFOCUS) {
        const long lValue = FieldNumber(hDlg, IDC_OP_CHANNEL);
        if (lValue < 1 || lValue > 16) {
          RangeBox(hDlg, szChannelRange);
          // The field is set back to 1 first, so the maps shown next belong to the channel the
          // field displays.
          SetNumber(hDlg, IDC_OP_CHANNEL, 1);
        }
        ShowAssignedMaps(hDlg, ShownChannel(hDlg));
      } else if (nId == IDC_OP_CHANUP || nId == IDC_OP_CHANDOWN) {
        const int nChannel = StepWrap(ShownChannel(hDlg), 1, 16, nId == IDC_OP_CHANUP);
        SetNumber(hDlg, IDC_OP_CHANNEL, nChannel);
        ShowAssignedMaps(hDlg, nChannel);
      } else if (nId == IDC_OP_KEYMAPS || nId == IDC_OP_PROGMAPS) {
        MapListCommand(hDlg, nId, wCode);
      } else if (nId == IDC_OP_EDIT) {
        // The selection is checked again at the click, as EditMap takes the line number minus 1 as
        // its map.
        if (last_window && SendDlgItemMessage(hDlg, last_window, LB_GETCURSEL, 0, 0) > 0) EditMap(hDlg, last_window, hInst);
      } else if (nId == IDC_OP_SAVE) {
        // In this dialog only this button calls SaveMaps; ending the dialog does not. A failure is
        // reported and the dialog stays open.
        if (!SaveMaps()) MessageBox(hDlg, "Problem Saving the Map Files LINKORA.KMD and LINKORA.PMD", szAppName, MB_OK | MB_ICONSTOP);
      }
      break;
    }
  }
  return EndsDialog(hDlg, wMsg, wParam);
}
