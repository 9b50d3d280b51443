// The filter dialog "Event Edit Filter": every value window of stEventFilter, the kinds' switches,
// and the ".TVE" set-ups of the settings directory.
#include "editing.h"

#include "dialogs.h"
#include "editing_ids.h"
#include "scope.h"
#include "services.h"
#include "songfile.h"

#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/resource.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Shows stEventFilter in a dialog and writes the user's changes back into it. The kind switches
// and the match mode go into the record at the click, while the numbers, notes and combo choices
// stay in their controls until OK or Save runs StoreFilter. ShowFilter is the way back, filling
// the controls from the record after start, reset, clearing or the choice of a set-up, and it ends
// in ApplyEnabling, which greys what the current mode does not use. The table stKinds ties each
// kind's check box to its enable word and fields, so that switching, showing and enabling are
// loops over it.
constexpr int ARROW_UP = 10;    // an arrow's field is its id less 10 (up) or 20 (down)
constexpr int ARROW_DOWN = 20;
constexpr DWORD TICKS_PER_QUARTER = 480;
// The record holds bends from 0 up with the centre at 8192; the dialog shows them as signed
// distances from it.
constexpr int BEND_CENTRE = 8192;
// Zero, because the table's unfilled array slots are zero-initialised and must read as no field.
constexpr int FIELD_NONE = 0;

// The kinds with their switch, their From fields and their To fields (which "Match 'From'
// Values" disables as well).
struct KIND {
  int nBox;
  std::size_t nEnable;  // offset of its enable word: the record is packed, so no member pointers
  // The controller number counts as a From field: it is compared exactly in both modes, so it
  // stays enabled when the To fields are greyed.
  int nFrom[3];
  int nTo[3];
};

// A new kind needs just a row here to be switched, shown and enabled. The duration fields are left
// out because they come in pairs without arrows and are handled through nDurationFields.
const KIND stKinds[] = {
    {IDC_FNOTES, offsetof(EVENTFILTER, wNotes), {IDC_NOTEFROM, IDC_VELFROM}, {IDC_NOTETO, IDC_VELTO}},
    {IDC_FKEYPRESS, offsetof(EVENTFILTER, wKeyPress), {IDC_KPKEYFROM, IDC_KPVALFROM}, {IDC_KPKEYTO, IDC_KPVALTO}},
    {IDC_FCONTROL, offsetof(EVENTFILTER, wControl), {IDC_CTRLNUM, IDC_CTRLFROM}, {IDC_CTRLTO}},
    {IDC_FPROGRAM, offsetof(EVENTFILTER, wProgram), {IDC_PROGFROM}, {IDC_PROGTO}},
    {IDC_FAFTERTOUCH, offsetof(EVENTFILTER, wAftertouch), {IDC_ATFROM}, {IDC_ATTO}},
    {IDC_FBEND, offsetof(EVENTFILTER, wBend), {IDC_BENDFROM}, {IDC_BENDTO}},
    {IDC_FSYSEX, offsetof(EVENTFILTER, wSysex), {}, {}},
    {IDC_FSYMBOL, offsetof(EVENTFILTER, wSymbol), {}, {}},
    {IDC_FLYRIC, offsetof(EVENTFILTER, wLyric), {}, {}},
    {IDC_FMCI, offsetof(EVENTFILTER, wMCI), {}, {}},
    {IDC_FMARK, offsetof(EVENTFILTER, wMark), {}, {}},
};

std::int16_t Enabled(const KIND& k) {
  std::int16_t wEnable;
  // Copied bytewise, since a word in a packed record may lie at an address unfit for direct access
  // through a pointer.
  std::memcpy(&wEnable, reinterpret_cast<const BYTE*>(&stEventFilter) + k.nEnable, sizeof wEnable);
  return wEnable;
}

void SetEnabled(const KIND& k, std::int16_t wEnable) {
  std::memcpy(reinterpret_cast<BYTE*>(&stEventFilter) + k.nEnable, &wEnable, sizeof wEnable);
}

// Listed apart because these fields have no arrows, so they go straight to EnableItem.
const int nDurationFields[] = {IDC_DURFROMQ, IDC_DURFROMT, IDC_DURTOQ, IDC_DURTOT};

// A field and its two arrows (a combo box has none: their ids name nothing).
void EnableField(HWND hDlg, int nId, BOOL bEnable) {
  EnableItem(hDlg, nId, bEnable);
  EnableItem(hDlg, nId + ARROW_UP, bEnable);
  EnableItem(hDlg, nId + ARROW_DOWN, bEnable);
}

// From fields follow their kind's switch; To fields need range mode as well. With notes on and
// exact matching, the From key and velocity are live while both To fields and all four duration
// fields are grey, just as MatchNote ignores them.
void ApplyEnabling(HWND hDlg) {
  const EVENTFILTER& f = stEventFilter;
  for (const KIND& k : stKinds) {
    const BOOL bOn = Enabled(k) != 0;
    for (int nId : k.nFrom)
      if (nId != FIELD_NONE) EnableField(hDlg, nId, bOn);
    for (int nId : k.nTo)
      if (nId != FIELD_NONE) EnableField(hDlg, nId, bOn && f.wMatchRange);
  }
  for (int nId : nDurationFields) EnableItem(hDlg, nId, f.wNotes && f.wMatchRange);
}

void ShowNote(HWND hDlg, int nId, BYTE cNote) {
  char szName[8];
  NoteToName(cNote, szName);
  SetDlgItemText(hDlg, nId, szName);
}

// Splits ticks into quarters and a rest: 1000 ticks show as 2 and 40. The ticks field must have
// the id right after its quarters field, which ReadDuration relies on too.
void ShowDuration(HWND hDlg, int nQuarterId, DWORD dwTicks) {
  SetDlgItemInt(hDlg, nQuarterId, static_cast<WORD>(dwTicks / TICKS_PER_QUARTER), FALSE);
  SetDlgItemInt(hDlg, nQuarterId + 1, dwTicks % TICKS_PER_QUARTER, FALSE);
}

void ShowFilter(HWND hDlg) {
  const EVENTFILTER& f = stEventFilter;
  // Clears every button with an id between the first two and checks the third, so the ids of the
  // two buttons must enclose no other control.
  CheckRadioButton(hDlg, IDC_MATCHFROM, IDC_MATCHRANGE, f.wMatchRange ? IDC_MATCHRANGE : IDC_MATCHFROM);
  ShowNote(hDlg, IDC_NOTEFROM, f.cNoteLo);
  ShowNote(hDlg, IDC_NOTETO, f.cNoteHi);
  SetDlgItemInt(hDlg, IDC_VELFROM, f.cVelLo, FALSE);
  SetDlgItemInt(hDlg, IDC_VELTO, f.cVelHi, FALSE);
  ShowDuration(hDlg, IDC_DURFROMQ, f.lDurLo);
  ShowDuration(hDlg, IDC_DURTOQ, f.lDurHi);
  ShowNote(hDlg, IDC_KPKEYFROM, f.cKPNoteLo);
  ShowNote(hDlg, IDC_KPKEYTO, f.cKPNoteHi);
  SetDlgItemInt(hDlg, IDC_KPVALFROM, f.cKPValLo, FALSE);
  SetDlgItemInt(hDlg, IDC_KPVALTO, f.cKPValHi, FALSE);
  SendDlgItemMessage(hDlg, IDC_CTRLNUM, CB_SETCURSEL, f.cCtrlNum == 128 ? 0 : f.cCtrlNum + 1, 0);
  SetDlgItemInt(hDlg, IDC_CTRLFROM, f.cCtrlValLo, FALSE);
  SetDlgItemInt(hDlg, IDC_CTRLTO, f.cCtrlValHi, FALSE);
  SetDlgItemInt(hDlg, IDC_PROGFROM, f.cProgLo, FALSE);
  SetDlgItemInt(hDlg, IDC_PROGTO, f.cProgHi, FALSE);
  SetDlgItemInt(hDlg, IDC_ATFROM, f.cATLo, FALSE);
  SetDlgItemInt(hDlg, IDC_ATTO, f.cATHi, FALSE);
  // Stored 0 shows as -8192 and stored 16384 as 8192; TRUE makes the control print the sign.
  SetDlgItemInt(hDlg, IDC_BENDFROM, static_cast<UINT>(f.nBendLo - BEND_CENTRE), TRUE);
  SetDlgItemInt(hDlg, IDC_BENDTO, static_cast<UINT>(f.nBendHi - BEND_CENTRE), TRUE);
  SendDlgItemMessage(hDlg, IDC_CHANNEL, CB_SETCURSEL, f.cChannel == 128 ? 0 : f.cChannel + 1, 0);
  for (const KIND& k : stKinds) CheckDlgButton(hDlg, k.nBox, Enabled(k) ? 1 : 0);
  // Comes last because greying depends on the same switches and mode just shown.
  ApplyEnabling(hDlg);
}

void AddLine(HWND hDlg, int nId, LPCSTR szLine) {
  SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
}

void ListSetups(HWND hDlg) {
  char szSpec[PATH_SIZE + 8];
  std::snprintf(szSpec, sizeof szSpec, "%s*.TVE", szSettingsDir);
  // CB_DIR adds to what is there, so the old list goes first. This empties the edit part too, and
  // a caller that wants to keep the name must set it again.
  SendDlgItemMessage(hDlg, IDC_SETUPS, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(hDlg, IDC_SETUPS, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(szSpec));
}

void FillLists(HWND hDlg) {
  AddLine(hDlg, IDC_CTRLNUM, "All");
  // Added in number order, since a controller is later known by its line alone.
  for (int n = 0; n <= 120; ++n) {
    char szName[64];
    if (LoadString(hInst, IDS_CONTROLLERNAMES + n, szName, sizeof szName) > 0) AddLine(hDlg, IDC_CTRLNUM, szName);
  }
  AddLine(hDlg, IDC_CHANNEL, "All");
  for (int n = 1; n <= 16; ++n) {
    char szLine[8];
    std::snprintf(szLine, sizeof szLine, "%2d", n);
    AddLine(hDlg, IDC_CHANNEL, szLine);
  }
  ListSetups(hDlg);
}

BYTE ReadNote(HWND hDlg, int nId) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  // Notes are typed as names, so they pass through NameToNote and not through ReadWithin; this
  // path has no refusal.
  return static_cast<BYTE>(NameToNote(szText));
}

// A number in [lLo, lHi] from a field; FALSE after the message with the focus on it.
BOOL ReadWithin(HWND hDlg, int nId, LONG lLo, LONG lHi, int nMessage, LONG* lpValue) {
  // The target is written before the range is tested, so it holds the bad number after a refusal.
  // Callers therefore pass a local and copy it on success.
  BOOL bValid;
  *lpValue = ReadNumber(hDlg, nId, &bValid);
  return bValid && *lpValue >= lLo && *lpValue <= lHi ? TRUE : RefuseField(hDlg, nMessage, nId);
}

// The upper limit is fixed at 127, the largest 7-bit value; callers choose the lower one, 1 for
// velocities and 0 for the rest.
BOOL ReadByte(HWND hDlg, int nId, LONG lLo, int nMessage, BYTE* lpValue) {
  LONG lValue;
  if (!ReadWithin(hDlg, nId, lLo, 127, nMessage, &lValue)) return FALSE;
  *lpValue = static_cast<BYTE>(lValue);
  return TRUE;
}

BOOL ReadDuration(HWND hDlg, int nQuarterId, DWORD* lpTicks) {
  LONG lTicks;
  // Ticks must be 0 to 479; a full quarter belongs in the other field.
  if (!ReadWithin(hDlg, nQuarterId + 1, 0, TICKS_PER_QUARTER - 1, IDS_BADTICKS, &lTicks)) return FALSE;
  // With no validity flag asked for, an empty or unreadable quarters field counts as 0. Quarters 2
  // and ticks 40 give 2 * 480 + 40 = 1000, and even 65535 quarters fit the DWORD.
  const WORD wQuarters = static_cast<WORD>(GetDlgItemInt(hDlg, nQuarterId, nullptr, FALSE));
  *lpTicks = static_cast<DWORD>(wQuarters) * TICKS_PER_QUARTER + static_cast<DWORD>(lTicks);
  return TRUE;
}

BOOL ReadBend(HWND hDlg, int nId, std::int16_t* lpValue) {
  LONG lValue;
  // Both ends are allowed, so the stored value runs from 0 to 16384 and fits 16 bits.
  if (!ReadWithin(hDlg, nId, -BEND_CENTRE, BEND_CENTRE, IDS_BADVALUE, &lValue)) return FALSE;
  *lpValue = static_cast<std::int16_t>(lValue + BEND_CENTRE);
  return TRUE;
}

BYTE ComboChoice(HWND hDlg, int nId) {
  const LRESULT lLine = SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0);
  return lLine <= 0 ? 128 : static_cast<BYTE>(lLine - 1);
}

// Stores the fields in order; those before a bad one stay stored.
BOOL StoreFilter(HWND hDlg) {
  // The match mode and the kind switches are not read here, as their clicks have already stored
  // them.
  EVENTFILTER& f = stEventFilter;
  f.cNoteLo = ReadNote(hDlg, IDC_NOTEFROM);
  f.cNoteHi = ReadNote(hDlg, IDC_NOTETO);
  // The || stops at the first refusal, so the user gets one message and the focus stays on the
  // field it is about.
  if (!ReadByte(hDlg, IDC_VELFROM, 1, IDS_BADVELOCITY, &f.cVelLo) || !ReadByte(hDlg, IDC_VELTO, 1, IDS_BADVELOCITY, &f.cVelHi))
    return FALSE;
  // Durations and bends go through locals because a pointer to a multi-byte field of the packed
  // record might be misaligned; single bytes can be written in place.
  DWORD dwDuration;
  if (!ReadDuration(hDlg, IDC_DURFROMQ, &dwDuration)) return FALSE;
  f.lDurLo = dwDuration;
  if (!ReadDuration(hDlg, IDC_DURTOQ, &dwDuration)) return FALSE;
  f.lDurHi = dwDuration;
  f.cKPNoteLo = ReadNote(hDlg, IDC_KPKEYFROM);
  f.cKPNoteHi = ReadNote(hDlg, IDC_KPKEYTO);
  if (!ReadByte(hDlg, IDC_KPVALFROM, 0, IDS_BADVALUE, &f.cKPValLo) || !ReadByte(hDlg, IDC_KPVALTO, 0, IDS_BADVALUE, &f.cKPValHi))
    return FALSE;
  f.cCtrlNum = ComboChoice(hDlg, IDC_CTRLNUM);
  if (!ReadByte(hDlg, IDC_CTRLFROM, 0, IDS_BADVALUE, &f.cCtrlValLo) || !ReadByte(hDlg, IDC_CTRLTO, 0, IDS_BADVALUE, &f.cCtrlValHi) ||
      !ReadByte(hDlg, IDC_PROGFROM, 0, IDS_BADVALUE, &f.cProgLo) || !ReadByte(hDlg, IDC_PROGTO, 0, IDS_BADVALUE, &f.cProgHi) ||
      !ReadByte(hDlg, IDC_ATFROM, 0, IDS_BADVALUE, &f.cATLo) || !ReadByte(hDlg, IDC_ATTO, 0, IDS_BADVALUE, &f.cATHi))
    return FALSE;
  std::int16_t nBend;
  if (!ReadBend(hDlg, IDC_BENDFROM, &nBend)) return FALSE;
  f.nBendLo = nBend;
  if (!ReadBend(hDlg, IDC_BENDTO, &nBend)) return FALSE;
  f.nBendHi = nBend;
  f.cChannel = ComboChoice(hDlg, IDC_CHANNEL);
  return TRUE;
}

// The set-up's name from the set-ups box, ".TVE" added when it has no extension.
void SaveSetup(HWND hDlg) {
  char szName[PATH_SIZE] = "";
  // The four bytes held back are for ".TVE": at most PATH_SIZE - 5 characters arrive, and with the
  // extension and the terminating zero the buffer is exactly full.
  GetDlgItemText(hDlg, IDC_SETUPS, szName, sizeof szName - 4);
  // Any dot counts as an extension, so "A.B" is saved under that name and does not appear in the
  // "*.TVE" list.
  if (szName[0] && !std::strchr(szName, '.')) std::strcat(szName, ".TVE");
  // SetupPath would refuse the same names, but testing here gives a beep and the focus in place of
  // the write error message.
  if (!szName[0] || std::strpbrk(szName, "\\/:")) {
    MessageBeep(0);
    SetFocus(GetDlgItem(hDlg, IDC_SETUPS));
    return;
  }
  if (!WriteFilterFile(szName)) {
    ErrorBox(IDS_FILEWRITEERROR);
    return;
  }
  ListSetups(hDlg);
  // ListSetups has emptied the box, so the saved name is put back.
  SetDlgItemText(hDlg, IDC_SETUPS, szName);
}

void ChooseSetup(HWND hDlg, WORD wNotification) {
  char szName[PATH_SIZE] = "";
  // At CBN_SELCHANGE the edit part still shows the previous text, so the name is taken from the
  // chosen line; after typing, the edit text is already current.
  const LRESULT lLine = SendDlgItemMessage(hDlg, IDC_SETUPS, CB_GETCURSEL, 0, 0);
  if (wNotification == CBN_SELCHANGE && lLine >= 0 &&
      SendDlgItemMessage(hDlg, IDC_SETUPS, CB_GETLBTEXTLEN, static_cast<WPARAM>(lLine), 0) < PATH_SIZE)
    SendDlgItemMessage(hDlg, IDC_SETUPS, CB_GETLBTEXT, static_cast<WPARAM>(lLine), reinterpret_cast<LPARAM>(szName));
  else
    GetDlgItemText(hDlg, IDC_SETUPS, szName, sizeof szName);
  // While a name is half typed there is usually no such file, and the filter stays as it is. The
  // fields are refilled from the record in either case.
  ReadFilterFile(szName);
  ShowFilter(hDlg);
}

// The arrows: notes and values wrap within 0-127, velocities within 1-127, bends within
// -8192..8191.
bool IsNoteField(int nField) {
  return nField == IDC_NOTEFROM || nField == IDC_NOTETO || nField == IDC_KPKEYFROM || nField == IDC_KPKEYTO;
}

LONG Stepped(int nField, LONG lValue, bool bUp) {
  // Velocity 0 is skipped both ways: 127 steps up to 1, and 1 steps down to 127.
  if (nField == IDC_VELFROM || nField == IDC_VELTO) return bUp ? (lValue >= 127 ? 1 : lValue + 1) : (lValue < 2 ? 127 : lValue - 1);
  if (nField == IDC_BENDFROM || nField == IDC_BENDTO)
    return bUp ? (lValue >= BEND_CENTRE - 1 ? -BEND_CENTRE : lValue + 1) : (lValue < 1 - BEND_CENTRE ? BEND_CENTRE - 1 : lValue - 1);
  return bUp ? (lValue >= 127 ? 0 : lValue + 1) : (lValue <= 0 ? 127 : lValue - 1);
}

// Combo boxes and duration fields are missing here because they have no arrows; adding arrows to a
// field means listing it here as well.
bool IsArrowField(int nField) {
  switch (nField) {
    case IDC_NOTEFROM: case IDC_NOTETO: case IDC_VELFROM: case IDC_VELTO: case IDC_KPKEYFROM: case IDC_KPKEYTO:
    case IDC_KPVALFROM: case IDC_KPVALTO: case IDC_CTRLFROM: case IDC_CTRLTO: case IDC_PROGFROM: case IDC_PROGTO:
    case IDC_ATFROM: case IDC_ATTO: case IDC_BENDFROM: case IDC_BENDTO: return true;
    default: return false;
  }
}

BOOL StepArrow(HWND hDlg, int nId) {
  // Up is tried first. This is unambiguous as long as no up arrow has the id of a field: a down
  // arrow less 10 gives its field's up arrow, which is not in the list, so the second subtraction
  // applies.
  const bool bUp = IsArrowField(nId - ARROW_UP);
  const int nField = bUp ? nId - ARROW_UP : nId - ARROW_DOWN;
  // FALSE tells the dialog manager that the id is neither kind of arrow.
  if (!bUp && !IsArrowField(nField)) return FALSE;
  if (IsNoteField(nField)) {
    // The step is made on the number: the name is read, stepped and turned back into a name.
    ShowNote(hDlg, nField, static_cast<BYTE>(Stepped(nField, ReadNote(hDlg, nField), bUp)));
    return TRUE;
  }
  BOOL bValid;
  const LONG lValue = ReadNumber(hDlg, nField, &bValid);
  // Written as signed because bends can be negative. Only the control changes; StoreFilter picks
  // the value up later.
  SetDlgItemInt(hDlg, nField, static_cast<UINT>(Stepped(nField, lValue, bUp)), TRUE);
  return TRUE;
}

BOOL KindSwitch(HWND hDlg, int nId) {
  for (const KIND& k : stKinds) {
    if (k.nBox != nId) continue;
    // Takes the state from the box itself, so the record cannot drift from what is shown.
    SetEnabled(k, IsDlgButtonChecked(hDlg, nId) ? 1 : 0);
    ApplyEnabling(hDlg);
    return TRUE;
  }
  return FALSE;
}

BOOL FilterCommand(HWND hDlg, WPARAM wId, LPARAM lParam) {
  switch (wId) {
    case IDC_MATCHFROM:
    case IDC_MATCHRANGE:
      stEventFilter.wMatchRange = IsDlgButtonChecked(hDlg, IDC_MATCHRANGE) ? 1 : 0;
      ApplyEnabling(hDlg);
      return TRUE;
    case IDC_FRESET:
      // Resets the channel and the match mode too, not just the windows.
      stEventFilter = stDefaultFilter;
      ShowFilter(hDlg);
      return TRUE;
    case IDC_FNONE:
      // Only the switches go off; the value windows keep their numbers for when a kind is turned
      // on again.
      for (const KIND& k : stKinds) SetEnabled(k, 0);
      ShowFilter(hDlg);
      return TRUE;
    case IDC_SETUPS:
      // In 16-bit Windows the notification code is the high word of lParam and wParam is the bare
      // control id.
      if (HIWORD(lParam) == CBN_SELCHANGE || HIWORD(lParam) == CBN_EDITCHANGE) ChooseSetup(hDlg, HIWORD(lParam));
      return TRUE;
    case IDOK:
      // After a refused field the dialog stays open for the correction.
      if (StoreFilter(hDlg)) EndDialog(hDlg, 1);
      return TRUE;
    case IDC_FSAVE:
      // The fields must be stored first, since the file is written from stEventFilter and not from
      // the controls.
      if (StoreFilter(hDlg)) SaveSetup(hDlg);
      return TRUE;
    case IDCANCEL: return TRUE;  // the dialog closes through OK only
    default: return KindSwitch(hDlg, static_cast<int>(wId)) || StepArrow(hDlg, static_cast<int>(wId));
  }
}

}  // namespace

BOOL EVENTFILTERPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "event filter")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      // The lists must be filled before ShowFilter can select lines in them.
      FillLists(hDlg);
      ShowFilter(hDlg);
      return TRUE;
    case WM_COMMAND: return FilterCommand(hDlg, wParam, lParam);
    default: return FALSE;
  }
}
