// The graphic editor's settings dialogs, tool palettes and value dialogs: each gathers input and
// hands it to the plain code of the editor.
#include "graphdlg.h"

#include "graphic_ids.h"
#include "graphwnd.h"

#include "editing.h"
#include "scope.h"
#include "services.h"

#include <dialogs.h>
#include <program.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/resource.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Runs the editor's modal dialogs for snap, view, one note and value changes, and its modeless
// tool palette. The snap, view and note procedures keep the pointer passed with WM_INITDIALOG in a
// namespace variable, so that data must stay valid until the dialog ends, and only one dialog of
// each kind can be open at a time. Value dialogs work on the global ranges and event filter
// instead, which RunValueOperation prepares before and resets afterwards. The palette changes the
// pen's note template itself or sends button ids to its owner pane as UM_COMMAND, and SyncPalette
// sets its buttons again from the editor's state.
HWND hPaletteOwner;

namespace {

constexpr int IDS_TOOHIGH = 1046;
constexpr int IDS_TOOLOW = 1047;
constexpr int IDS_BADOFFVELOCITY = 1078;
constexpr int NOTE_VALUES = 6;    // whole to thirty-second
constexpr int SNAP_VALUES = 7;    // whole to sixty-fourth
constexpr int VIEW_KINDS = 7;
constexpr int CONTROLLER_NAMES = 121;  // 0-120

void SetNumber(HWND hDlg, int nId, LONG lValue) {
  char szText[16];
  std::snprintf(szText, sizeof szText, "%ld", static_cast<long>(lValue));
  SetDlgItemText(hDlg, nId, szText);
}

// The key is clamped before conversion, so a value such as 200 is shown as the name of key 127 and
// a negative one as that of key 0.
void SetNoteName(HWND hDlg, int nId, int nKey) {
  char szName[8];
  NoteToName(static_cast<std::int16_t>(std::clamp(nKey, 0, 127)), szName);
  SetDlgItemText(hDlg, nId, szName);
}

std::int16_t ReadNoteName(HWND hDlg, int nId) {
  char szText[16];
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  return NameToNote(szText);
}

// Opens at the pointer, moved back by its own size where it would pass the screen's edge.
void PlaceAtPointer(HWND hDlg, bool bKeepOnScreen) {
  // The sums use the pointer as the top left corner. On a 640-pixel-wide screen, a dialog 200 wide
  // opened at x = 600 would reach 800, so it moves back to 400.
  POINT pt{};
  GetCursorPos(&pt);
  RECT rc{};
  GetWindowRect(hDlg, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  int x = pt.x, y = pt.y;
  if (bKeepOnScreen) {
    if (x + w > GetSystemMetrics(SM_CXSCREEN)) x -= w;
    if (y + h > GetSystemMetrics(SM_CYSCREEN)) y -= h;
  }
  // A dialog moved back past the left or top edge is held at 0, which keeps its caption reachable.
  MoveWindow(hDlg, std::max(x, 0), std::max(y, 0), w, h, TRUE);
}

// ---- Snap ------------------------------------------------------------------------------------

GRAPHSTATE* lpSnapState;

// Splits a length into beats of 480 ticks and a remainder: 720 ticks show as 1 beat and 240 ticks.
// StoreSnap joins them again.
void ShowGrid(HWND hDlg, LONG lTicks) {
  SetNumber(hDlg, IDC_GRIDBEATS, lTicks / 480);
  SetNumber(hDlg, IDC_GRIDTICKS, lTicks % 480);
}

// Checks both fields before writing either setting, so a refused entry leaves the state as it was
// and the dialog open.
BOOL StoreSnap(HWND hDlg) {
  BOOL bBeats = FALSE, bTicks = FALSE;
  const LONG lBeats = ReadNumber(hDlg, IDC_GRIDBEATS, &bBeats), lTicks = ReadNumber(hDlg, IDC_GRIDTICKS, &bTicks);
  if (!bTicks || lTicks < 0 || lTicks > 479) return RefuseField(hDlg, IDS_BADTICKS, IDC_GRIDTICKS);
  // The sum has to fit the 16-bit nSnapTicks: 68 beats and 127 ticks make exactly 32767, the
  // largest grid accepted.
  if (!bBeats || lBeats < 0 || lBeats * 480 + lTicks > 32767) return RefuseField(hDlg, IDS_BADTICKS, IDC_GRIDBEATS);
  lpSnapState->nSnapTicks = static_cast<std::int16_t>(lBeats * 480 + lTicks);
  lpSnapState->bSnap = IsDlgButtonChecked(hDlg, IDC_SNAPON) ? 1 : 0;
  return TRUE;
}

// ---- View settings ---------------------------------------------------------------------------

GRAPHSTATE* lpViewState;

// Finds the view kind as the offset of the checked radio button from IDC_VIEWKIND, so the button
// ids must be consecutive and in the order of the VIEW_ constants. With no button checked the
// answer is 0.
int CheckedKind(HWND hDlg) {
  for (int k = 0; k < VIEW_KINDS; ++k)
    if (IsDlgButtonChecked(hDlg, IDC_VIEWKIND + k)) return k;
  return 0;
}

// The key field with its two spin buttons, and the controller list, are open only for the one kind
// that uses them. StoreView ignores them for the other kinds in the same way.
void EnableKindFields(HWND hDlg, int nKind) {
  for (int nId : {IDC_PRESSUREKEY, IDC_PRESSUREUP, IDC_PRESSUREDOWN}) EnableItem(hDlg, nId, nKind == VIEW_KEYPRESSURE);
  EnableItem(hDlg, IDC_VIEWCONTROLLER, nKind == VIEW_CONTROLLER);
}

// Fills the lists before selecting in them, since a selection needs its entry to exist. StoreView
// reads positions rather than texts, so the order of the entries here is part of the contract
// between the two.
void InitView(HWND hDlg) {
  const GRAPHSTATE& s = *lpViewState;
  SendDlgItemMessage(hDlg, IDC_VIEWCHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All"));
  for (int c = 1; c <= 16; ++c) {
    char szText[4];
    std::snprintf(szText, sizeof szText, "%d", c);
    SendDlgItemMessage(hDlg, IDC_VIEWCHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szText));
  }
  // "All" takes position 0, which moves the zero-based channels up by one: cChannel 0 is position
  // 1, shown as "1".
  SendDlgItemMessage(hDlg, IDC_VIEWCHANNEL, CB_SETCURSEL, s.cChannel == ALL_CHANNELS ? 0 : s.cChannel + 1, 0);
  CheckRadioButton(hDlg, IDC_VIEWKIND, IDC_VIEWKIND + VIEW_KINDS - 1, IDC_VIEWKIND + s.cViewKind);
  SetNoteName(hDlg, IDC_PRESSUREKEY, s.cPressureKey);
  for (int n = 0; n < CONTROLLER_NAMES; ++n) {
    // The name is emptied on each pass, so a string that fails to load still adds a blank entry
    // and later entries keep position equal to controller number.
    char szName[40] = "";
    LoadString(hInst, IDS_CONTROLLERNAMES + n, szName, sizeof szName);
    SendDlgItemMessage(hDlg, IDC_VIEWCONTROLLER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
  }
  // Controllers above 120 have no entry in the list, so the last one is selected for them.
  SendDlgItemMessage(hDlg, IDC_VIEWCONTROLLER, CB_SETCURSEL, std::min<int>(s.cController, CONTROLLER_NAMES - 1), 0);
  EnableKindFields(hDlg, s.cViewKind);
  PlaceAtPointer(hDlg, true);
}

// Writes only the field that belongs to the chosen kind. A key or controller picked earlier
// therefore survives a change to another kind and is shown again the next time.
void StoreView(HWND hDlg) {
  GRAPHSTATE& s = *lpViewState;
  const int nKind = CheckedKind(hDlg);
  if (nKind == VIEW_KEYPRESSURE) s.cPressureKey = static_cast<BYTE>(ReadNoteName(hDlg, IDC_PRESSUREKEY));
  if (nKind == VIEW_CONTROLLER) {
    const LRESULT lSel = SendDlgItemMessage(hDlg, IDC_VIEWCONTROLLER, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative result when nothing is selected; the old controller then
    // stays.
    if (lSel >= 0) s.cController = static_cast<BYTE>(lSel);
  }
  s.cViewKind = static_cast<BYTE>(nKind);
  const LRESULT lChannel = SendDlgItemMessage(hDlg, IDC_VIEWCHANNEL, CB_GETCURSEL, 0, 0);
  // Undoes the shift made in InitView: position 1 becomes channel 0. Position 0 and no selection
  // both mean all channels.
  s.cChannel = lChannel <= 0 ? ALL_CHANNELS : static_cast<BYTE>(lChannel - 1);
}

// ---- Note settings ---------------------------------------------------------------------------

EVENT* lpEditNote;

// Shows the sounding time lOffTime, not the written length lTime. A quarter note of 480 ticks
// released at 479 reads 0 beats, 479 ticks.
void ShowDuration(HWND hDlg) {
  char szText[16];
  std::snprintf(szText, sizeof szText, "%6lu", static_cast<unsigned long>(lpEditNote->lOffTime / 480));
  SetDlgItemText(hDlg, IDC_DURBEATS, szText);
  SetNumber(hDlg, IDC_DURTICKS, lpEditNote->lOffTime % 480);
}

// Changes the note at once, before OK, because the next button computes from lTime: quarter and
// then dotted gives 480 and then 720. The lower bounds keep a note at least one tick long and its
// release from going negative, as when a length of 1 gives a release of 0.
void SetNoteLength(HWND hDlg, LONG lLength, LONG lOffTime) {
  lpEditNote->lTime = std::max<LONG>(lLength, 1);
  lpEditNote->lOffTime = std::max<LONG>(lOffTime, 0);
  ShowDuration(hDlg);
}

// A spin button steps its field and wraps at its bounds.
void Spin(HWND hDlg, int nId, int nStep, int nLow, int nHigh) {
  BOOL bValid = FALSE;
  LONG v = ReadNumber(hDlg, nId, &bValid);
  // A field that holds no number starts again at the low bound, without the step.
  v = !bValid ? nLow : v + nStep;
  if (v > nHigh) v = nLow;
  if (v < nLow) v = nHigh;
  SetNumber(hDlg, nId, v);
}

void InitNote(HWND hDlg) {
  const EVENT& e = *lpEditNote;
  SetNoteName(hDlg, IDC_NOTENAME, e.cData1);
  for (int c = 1; c <= 16; ++c) {
    char szText[4];
    std::snprintf(szText, sizeof szText, "%d", c);
    SendDlgItemMessage(hDlg, IDC_NOTECHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szText));
  }
  SendDlgItemMessage(hDlg, IDC_NOTECHANNEL, CB_SETCURSEL, e.cStatus & 0x0F, 0);
  SetNumber(hDlg, IDC_ONVELOCITY, e.cData2);
  // OFFVEL_NONE marks a note without a release velocity of its own. The field then shows 64 but is
  // disabled, and StoreNote puts the marker back unless the box is checked.
  const bool bTrueOff = e.cOffVel != OFFVEL_NONE;
  CheckDlgButton(hDlg, IDC_TRUENOTEOFF, bTrueOff);
  SetNumber(hDlg, IDC_OFFVELOCITY, bTrueOff ? std::min<int>(e.cOffVel, 127) : 64);
  for (int nId : {IDC_OFFVELOCITY, IDC_OFFVELUP, IDC_OFFVELDOWN}) EnableItem(hDlg, nId, bTrueOff);
  // The tuplet starts as three notes in the time of two, which turns 480 ticks into 320.
  SetDlgItemText(hDlg, IDC_TUPLETOF, "3");
  SetDlgItemText(hDlg, IDC_TUPLETIN, "2");
  ShowDuration(hDlg);
}

// Checks every number first and writes the event only when all have passed, so a refusal changes
// nothing in it. The typed duration sets lOffTime alone; lTime changes only through the length
// buttons.
BOOL StoreNote(HWND hDlg) {
  EVENT& e = *lpEditNote;
  const LRESULT lChannel = SendDlgItemMessage(hDlg, IDC_NOTECHANNEL, CB_GETCURSEL, 0, 0);
  BOOL bValid = FALSE;
  const LONG lTicks = ReadNumber(hDlg, IDC_DURTICKS, &bValid);
  if (!bValid || lTicks < 0 || lTicks > 479) return RefuseField(hDlg, IDS_BADTICKS, IDC_DURTICKS);
  const LONG lBeats = ReadNumber(hDlg, IDC_DURBEATS, &bValid);
  // The limit of 559240 beats keeps beats times 480 plus ticks well inside a 32-bit LONG.
  if (!bValid || lBeats < 0 || lBeats > 0x0FFFFFFF / 480) return RefuseField(hDlg, IDS_BADTICKS, IDC_DURBEATS);
  const LONG lVelocity = ReadNumber(hDlg, IDC_ONVELOCITY, &bValid);
  // Velocity 0 is refused because a MIDI note-on with velocity 0 means note off.
  if (!bValid || lVelocity < 1 || lVelocity > 127) return RefuseField(hDlg, IDS_BADVELOCITY, IDC_ONVELOCITY);
  const bool bTrueOff = IsDlgButtonChecked(hDlg, IDC_TRUENOTEOFF);
  const LONG lOff = bTrueOff ? ReadNumber(hDlg, IDC_OFFVELOCITY, &bValid) : 0;
  if (bTrueOff && (!bValid || lOff < 0 || lOff > 127)) return RefuseField(hDlg, IDS_BADOFFVELOCITY, IDC_OFFVELOCITY);
  // 0x90 is the note-on status and the low four bits carry the channel, so list position 2 gives
  // 0x92. With no selection the note goes to channel 0.
  e.cStatus = static_cast<BYTE>(0x90 | (lChannel > 0 ? lChannel : 0));
  e.lOffTime = lBeats * 480 + lTicks;
  e.cData2 = static_cast<BYTE>(lVelocity);
  e.cOffVel = bTrueOff ? static_cast<BYTE>(lOff) : OFFVEL_NONE;
  e.cData1 = static_cast<BYTE>(ReadNoteName(hDlg, IDC_NOTENAME));
  return TRUE;
}

// Handles the buttons that only change fields or the length, and returns FALSE for an unknown id
// so that the dialog procedure can report it as unhandled.
BOOL NoteButton(HWND hDlg, WPARAM wId) {
  EVENT& e = *lpEditNote;
  if (wId >= IDC_WHOLE && wId < IDC_WHOLE + NOTE_VALUES) {
    // Each button halves the one before: the offsets 0, 1 and 2 give 1920, 960 and 480 ticks. The
    // release comes one tick before the end, so that it precedes a next note of the same key.
    const LONG lLength = 1920 >> (wId - IDC_WHOLE);
    SetNoteLength(hDlg, lLength, lLength - 1);
  } else if (wId == IDC_DOTTED) {
    SetNoteLength(hDlg, e.lTime + e.lTime / 2, e.lTime + e.lTime / 2 - 1);
  } else if (wId == IDC_TRIPLET) {
    BOOL bOf = FALSE, bIn = FALSE;
    const LONG lOf = ReadNumber(hDlg, IDC_TUPLETOF, &bOf), lIn = ReadNumber(hDlg, IDC_TUPLETIN, &bIn);
    // A tuplet of no notes has no length to give: the length stays.
    if (bOf && bIn && lOf > 0 && lIn > 0) SetNoteLength(hDlg, e.lTime * lIn / lOf, e.lTime * lIn / lOf - 1);
  } else if (wId == IDC_FULLLENGTH) {
    SetNoteLength(hDlg, e.lTime, e.lTime - 1);
  } else if (wId == IDC_HALFLENGTH) {
    // Release at half the written length, a detached note: 480 ticks sound for 240 while lTime
    // stays 480.
    SetNoteLength(hDlg, e.lTime, e.lTime / 2);
  } else if (wId >= IDC_FFF && wId <= IDC_PPP) {
    // The velocity falls by 16 from one button id to the next, so the ids from IDC_FFF to IDC_PPP
    // must stay consecutive and in order of loudness.
    SetNumber(hDlg, IDC_ONVELOCITY, 14239 - 16 * static_cast<LONG>(wId));
  } else if (wId == IDC_ONVELUP || wId == IDC_ONVELDOWN) {
    Spin(hDlg, IDC_ONVELOCITY, wId == IDC_ONVELUP ? 1 : -1, 1, 127);
  } else if (wId == IDC_OFFVELUP || wId == IDC_OFFVELDOWN) {
    Spin(hDlg, IDC_OFFVELOCITY, wId == IDC_OFFVELUP ? 1 : -1, 0, 127);
  } else if (wId == IDC_NOTEUP || wId == IDC_NOTEDOWN) {
    const int nKey = ReadNoteName(hDlg, IDC_NOTENAME) + (wId == IDC_NOTEUP ? 1 : -1);
    // The key wraps at both ends here: up from 127 goes to 0, and down from 0 goes to 127.
    SetNoteName(hDlg, IDC_NOTENAME, nKey > 127 ? 0 : nKey < 0 ? 127 : nKey);
  } else if (wId == IDC_TRUENOTEOFF) {
    const bool bOn = IsDlgButtonChecked(hDlg, IDC_TRUENOTEOFF);
    for (int nId : {IDC_OFFVELOCITY, IDC_OFFVELUP, IDC_OFFVELDOWN}) EnableItem(hDlg, nId, bOn);
  } else {
    return FALSE;
  }
  return TRUE;
}

// ---- Value operations ------------------------------------------------------------------------

struct VALUEDIALOG {
  VALUEOP eOp;
  EVENTFILTER stSavedFilter;
} stValueDialog;

bool HasValue2() { return stValueDialog.eOp == VALUEOP::LIMIT; }
bool HasValue1() { return stValueDialog.eOp != VALUEOP::INVERT; }

void ShowLimitField(HWND hDlg, int nId, std::int16_t v) {
  // In key mode the low and high fields hold note names; the operation's own values are plain
  // numbers in both modes. FieldValue makes the same choice when reading.
  if (stValueRanges.bKeyMode && (nId == IDC_LOWVALUE || nId == IDC_HIGHVALUE)) SetNoteName(hDlg, nId, v);
  else SetNumber(hDlg, nId, v);
}

LONG FieldValue(HWND hDlg, int nId, BOOL* lpValid) {
  if (stValueRanges.bKeyMode && (nId == IDC_LOWVALUE || nId == IDC_HIGHVALUE)) {
    *lpValid = TRUE;
    return ReadNoteName(hDlg, nId);
  }
  return ReadNumber(hDlg, nId, lpValid);
}

void EnableRangeFields(HWND hDlg) {
  const bool bFilter = IsDlgButtonChecked(hDlg, IDC_VALUEFILTER);
  // The low and high fields and their spin buttons give way to the filter button when the filter
  // box is checked: 312 and 322 step field 302, and 313 and 323 step field 303.
  for (int nId : {IDC_LOWVALUE, IDC_HIGHVALUE, 312, 322, 313, 323}) EnableItem(hDlg, nId, !bFilter);
  EnableItem(hDlg, IDC_VALUESETFILTER, bFilter);
}

// Saves the filter before the user can open the filter dialog, and starts with the box clear, so
// the plain range fields apply until the box is checked.
void InitValueDialog(HWND hDlg) {
  const VALUERANGES& r = stValueRanges;
  if (HasValue1()) SetNumber(hDlg, IDC_VALUE1, r.nValue1);
  if (HasValue2()) SetNumber(hDlg, IDC_VALUE2, r.nValue2);
  ShowLimitField(hDlg, IDC_LOWVALUE, r.nLowValue);
  ShowLimitField(hDlg, IDC_HIGHVALUE, r.nHighValue);
  CheckDlgButton(hDlg, IDC_VALUEFILTER, 0);
  bUseFilter = 0;
  stValueDialog.stSavedFilter = stEventFilter;
  EnableRangeFields(hDlg);
  PlaceAtPointer(hDlg, true);
}

// A field within its bounds, or its message with the focus on it.
bool CheckField(HWND hDlg, int nId, LONG lLow, LONG lHigh, LONG* lpValue) {
  BOOL bValid = FALSE;
  const LONG v = FieldValue(hDlg, nId, &bValid);
  // A field without a readable number gets the same message as one above its bound. RefuseField's
  // result is dropped by the comma, and false is returned.
  if (!bValid || v > lHigh) return RefuseField(hDlg, IDS_TOOHIGH, nId), false;
  if (v < lLow) return RefuseField(hDlg, IDS_TOOLOW, nId), false;
  *lpValue = v;
  return true;
}

// Fields the operation lacks keep the values already in the ranges. The range values are stored
// only after every check has passed, so a refusal leaves them whole for the next try.
BOOL StoreValueDialog(HWND hDlg) {
  VALUERANGES& r = stValueRanges;
  // A shift may go down as well as up, so a maximum of 127 allows -127 to 127. The other
  // operations start at nValueMin.
  const LONG lMin = stValueDialog.eOp == VALUEOP::SHIFT ? -r.nValueMax : r.nValueMin;
  LONG v1 = r.nValue1, v2 = r.nValue2, lo = r.nLowValue, hi = r.nHighValue;
  if (HasValue1() && !CheckField(hDlg, IDC_VALUE1, lMin, r.nValueMax, &v1)) return FALSE;
  if (HasValue2() && !CheckField(hDlg, IDC_VALUE2, r.nValueMin, r.nValueMax, &v2)) return FALSE;
  bUseFilter = IsDlgButtonChecked(hDlg, IDC_VALUEFILTER) ? 1 : 0;
  if (!bUseFilter) {
    if (!CheckField(hDlg, IDC_LOWVALUE, r.nClampLow, r.nClampHigh, &lo)) return FALSE;
    if (!CheckField(hDlg, IDC_HIGHVALUE, r.nClampLow, r.nClampHigh, &hi)) return FALSE;
    r.nLowValue = static_cast<std::int16_t>(lo);
    r.nHighValue = static_cast<std::int16_t>(hi);
    // With the range fields in use, edits from the filter dialog are dropped and the filter set
    // before the dialog returns.
    stEventFilter = stValueDialog.stSavedFilter;
  }
  r.nValue1 = static_cast<std::int16_t>(v1);
  r.nValue2 = static_cast<std::int16_t>(v2);
  return TRUE;
}

// The spin buttons of the value dialogs, each wrapping or jumping to its neighbour's value.
void ValueSpin(HWND hDlg, int nId) {
  const VALUERANGES& r = stValueRanges;
  BOOL bValid = FALSE;
  // The last digit of the button id names the field and the tens tell the direction: 312 steps
  // field 302 up and 322 steps it down.
  const int nField = 300 + nId % 10;
  const bool bUp = nId / 10 == 31;
  LONG v = FieldValue(hDlg, nField, &bValid);
  LONG lLow = r.nValueMin, lHigh = r.nValueMax;
  if (nField == IDC_VALUE1 && stValueDialog.eOp == VALUEOP::SHIFT) lLow = -r.nValueMax;
  if (nField == IDC_LOWVALUE || nField == IDC_HIGHVALUE) lLow = r.nClampLow, lHigh = r.nClampHigh;
  // Limit's two fields and the low and high values bound each other.
  LONG lOtherLow = lLow, lOtherHigh = lHigh;
  if (nField == IDC_VALUE1 && HasValue2()) lOtherHigh = FieldValue(hDlg, IDC_VALUE2, &bValid);
  if (nField == IDC_VALUE2) lOtherLow = FieldValue(hDlg, IDC_VALUE1, &bValid);
  if (nField == IDC_LOWVALUE) lOtherHigh = FieldValue(hDlg, IDC_HIGHVALUE, &bValid);
  if (nField == IDC_HIGHVALUE) lOtherLow = FieldValue(hDlg, IDC_LOWVALUE, &bValid);
  // At the limit the value goes round to the far end of the full range. With bounds 0 to 127, low
  // at 40 and high at 60, stepping low up from 60 gives 0, and stepping high down from 40 gives
  // 127.
  if (bUp) v = v >= lOtherHigh ? lLow : v + 1;
  else v = v <= lOtherLow ? lHigh : v - 1;
  if (nField == IDC_VALUE2 && bUp && v > lHigh) v = lOtherLow;
  ShowLimitField(hDlg, nField, static_cast<std::int16_t>(std::clamp(v, std::min(lLow, lOtherLow), lHigh)));
}

// Serves all four value dialogs. The operation comes from the small procedure that was called,
// because DialogBox passes no parameter of its own, and it is stored before the fields are filled
// since they depend on it.
BOOL ValueDialogProc(VALUEOP eOp, HWND hDlg, UINT message, WPARAM wParam) {
  if (DialogHelp(hDlg, message, wParam, "controller pane toolbox")) return TRUE;
  if (message == WM_INITDIALOG) {
    stValueDialog.eOp = eOp;
    InitValueDialog(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    case IDOK:
      if (StoreValueDialog(hDlg)) EndDialog(hDlg, 1);
      return TRUE;
    case IDCANCEL:
      // The filter dialog may have changed the global filter in the meantime, so Cancel puts back
      // the copy taken at the start.
      stEventFilter = stValueDialog.stSavedFilter;
      EndDialog(hDlg, 0);
      return TRUE;
    case IDC_VALUEFILTER: EnableRangeFields(hDlg); return TRUE;
    case IDC_VALUESETFILTER: DialogBox(hInst, "FilterDial", hDlg, EVENTFILTERPROC); return TRUE;
    default:
      if ((wParam >= 310 && wParam <= 313) || (wParam >= 320 && wParam <= 323)) {
        ValueSpin(hDlg, static_cast<int>(wParam));
        return TRUE;
      }
      return FALSE;
  }
}

// Must name the template that fits the procedure from ValueProc, since the procedure expects the
// fields of its own operation. INVERT takes the default in both.
LPCSTR ValueTemplate(VALUEOP eOp) {
  switch (eOp) {
    case VALUEOP::SCALE: return "ScaleEvents";
    case VALUEOP::LIMIT: return "LimitEvents";
    case VALUEOP::SHIFT: return "ShiftEventVals";
    default: return "InvertEvents";
  }
}

DLGPROC ValueProc(VALUEOP eOp) {
  switch (eOp) {
    case VALUEOP::SCALE: return SCALEEVENTSPROC;
    case VALUEOP::LIMIT: return LIMITEVENTSPROC;
    case VALUEOP::SHIFT: return SHIFTEVENTVALSPROC;
    default: return INVERTEVENTSPROC;
  }
}

// ---- Tool palettes ---------------------------------------------------------------------------

HWND hPaletteFrame;  // the editor whose pane owns the palette
// Which palette is open. It decides how the buttons are synchronised, whether template buttons are
// handled and how the window is placed.
BOOL16 bNotePalette;

// Button ids that go to the owner pane unchanged. An id outside the list is reported as unhandled,
// so a new button does nothing until it is added here or handled in TemplateButton.
constexpr int kNoteForwarded[] = {804, 800, 806, 833, 828, 830, 834, 810, 811, 801, 826, 832, 837, 838, 835, 836, 805, 803, 831, 812, 813};
constexpr int kCtrlForwarded[] = {804, 800, 806, 824, 801, 828, 827, 805, 820, 821, 822, 803, 826, 825, 823, 831, 810, 811, 812, 813};

void SetCheck(HWND hDlg, int nId, bool bOn) { SendDlgItemMessage(hDlg, nId, BM_SETCHECK, bOn ? 1 : 0, 0); }

// Sets the buttons from the state and returns the id of the active tool, which PaletteProc uses to
// place the focus.
int SyncNoteTools(HWND hDlg, const GRAPHSTATE& s) {
  const NOTETOOLCHECKS c = NoteToolChecks(s);
  SetCheck(hDlg, 830, s.bSnap);
  SetCheck(hDlg, 812, c.nGrid == 812);
  SetCheck(hDlg, 813, c.nGrid == 813);
  for (int i = 0; i < NOTE_VALUES; ++i) SetCheck(hDlg, IDC_WHOLE + i, IDC_WHOLE + i == c.nLength);
  // A length that matches no known note value clears all the plain length buttons and leaves
  // dotted and triplet as they were.
  if (c.nLength) {
    SetCheck(hDlg, IDC_DOTTED, c.nDotted);
    SetCheck(hDlg, IDC_TRIPLET, c.nTriplet);
  }
  for (int n = IDC_FFF; n <= IDC_PPP; ++n) SetCheck(hDlg, n, n == c.nVelocity);
  for (int n : {804, 800, 806}) SetCheck(hDlg, n, n == c.nTool);
  return c.nTool;
}

// Does for the controller palette what SyncNoteTools does for notes, and also disables tools by
// view kind: 824, 822 and 823 are off for note velocities and program changes, while 827 is off
// only for the two note velocity views.
int SyncCtrlTools(HWND hDlg, const GRAPHSTATE& s) {
  const int nTool = s.cCtrlTool == TOOL_ERASER ? 800 : s.cCtrlTool == TOOL_PEN ? 806 : s.cCtrlTool == TOOL_FILL ? 824 : 804;
  for (int n : {804, 800, 806, 824}) SetCheck(hDlg, n, n == nTool);
  SetCheck(hDlg, 812, s.bGrid);
  SetCheck(hDlg, 813, !s.bGrid);
  const bool bValues = s.cViewKind != VIEW_NOTEON && s.cViewKind != VIEW_NOTEOFF && s.cViewKind != VIEW_PROGRAM;
  EnableItem(hDlg, 827, bValues || s.cViewKind == VIEW_PROGRAM);
  for (int n : {824, 822, 823}) EnableItem(hDlg, n, bValues);
  return nTool;
}

int SyncOpenPalette(HWND hDlg) {
  LockedState s(hPaletteFrame);
  // Without a state there is no tool to report; 0 tells PaletteProc to leave the focus alone.
  if (!s) return 0;
  return bNotePalette ? SyncNoteTools(hDlg, *s) : SyncCtrlTools(hDlg, *s);
}

void ForwardToOwner(int nId) {
  if (hPaletteOwner) SendMessage(hPaletteOwner, UM_COMMAND, static_cast<WPARAM>(nId), 0);
}

// A length, dotted, triplet or velocity button sets the pen's template, then chooses the pen.
bool TemplateButton(int nId) {
  const bool bLength = (nId >= IDC_WHOLE && nId < IDC_WHOLE + NOTE_VALUES) || nId == IDC_DOTTED || nId == IDC_TRIPLET;
  const bool bVelocity = nId >= IDC_FFF && nId <= IDC_PPP;
  if (!bLength && !bVelocity) return false;
  {
    // The inner block ends the lock before the message is sent, so the owner handles its command
    // without a lock held from here.
    LockedState s(hPaletteFrame);
    if (!s) return true;
    EVENT& t = s->stNoteTemplate;
    if (bLength) t.lTime = PaletteLength(nId, t.lTime);
    else t.cData2 = ButtonVelocity(static_cast<std::int16_t>(nId));
    // The release stays one tick before the end of the template's length, and is set again even
    // when only the velocity changed.
    t.lOffTime = t.lTime - 1;
  }
  ForwardToOwner(IDC_WHOLE);
  return true;
}

BOOL PaletteProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam, const int* lpForwarded, int nForwarded, LPCSTR szHelp) {
  if (DialogHelp(hDlg, message, wParam, szHelp)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      hPaletteOwner = static_cast<HWND>(lParam);
      // The frame must be known before the buttons are synchronised, because the editor's state is
      // found through it.
      hPaletteFrame = GetParent(hPaletteOwner);
      const int nTool = SyncOpenPalette(hDlg);
      if (nTool) SetFocus(GetDlgItem(hDlg, nTool));
      PlaceAtPointer(hDlg, !bNotePalette);
      // FALSE tells Windows to keep the focus set here instead of moving it to the first control.
      return FALSE;
    }
    case WM_CLOSE:
      // The handles are cleared before the window goes, so SyncPalette and ForwardToOwner find no
      // palette during its destruction. A modeless dialog ends with DestroyWindow, not EndDialog.
      hToolPalette = hPaletteOwner = 0;
      DestroyWindow(hDlg);
      return TRUE;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      if (nId == IDCANCEL) {
        SendMessage(hDlg, WM_CLOSE, 0, 0);
        return TRUE;
      }
      // Template buttons come first: they change the state here and send IDC_WHOLE in place of
      // their own id.
      if (bNotePalette && TemplateButton(nId)) return TRUE;
      if (std::find(lpForwarded, lpForwarded + nForwarded, nId) == lpForwarded + nForwarded) return FALSE;
      ForwardToOwner(nId);
      return TRUE;
    }
    default: return FALSE;
  }
}

// OK ends with 1 once the dialog's fields are stored (a refused field keeps it open); Cancel
// ends with 0. FALSE for any other command.
template <class STORE>
bool OkOrCancel(HWND hDlg, WPARAM wParam, STORE fnStore) {
  if (wParam == IDOK) {
    if (fnStore()) EndDialog(hDlg, 1);
    return true;
  }
  if (wParam != IDCANCEL) return false;
  EndDialog(hDlg, 0);
  return true;
}

}  // namespace

BOOL SNAPDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "note pane toolbox")) return TRUE;
  if (message == WM_INITDIALOG) {
    lpSnapState = reinterpret_cast<GRAPHSTATE*>(lParam);
    CheckDlgButton(hDlg, IDC_SNAPON, lpSnapState->bSnap ? 1 : 0);
    ShowGrid(hDlg, lpSnapState->nSnapTicks);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wParam >= IDC_WHOLE && wParam < IDC_WHOLE + SNAP_VALUES) {
    // The buttons only fill the fields, from 1920 ticks for the first down to 1920 >> 6 = 30 for
    // the seventh; the state changes on OK.
    ShowGrid(hDlg, 1920 >> (wParam - IDC_WHOLE));
    return TRUE;
  }
  return OkOrCancel(hDlg, wParam, [&] { return StoreSnap(hDlg); });
}

BOOL GRAPHVIEWPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "Graphic Window")) return TRUE;
  if (message == WM_INITDIALOG) {
    lpViewState = reinterpret_cast<GRAPHSTATE*>(lParam);
    InitView(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wParam >= IDC_VIEWKIND && wParam < IDC_VIEWKIND + VIEW_KINDS) {
    CheckRadioButton(hDlg, IDC_VIEWKIND, IDC_VIEWKIND + VIEW_KINDS - 1, static_cast<int>(wParam));
    EnableKindFields(hDlg, static_cast<int>(wParam - IDC_VIEWKIND));
    return TRUE;
  }
  // StoreView cannot refuse a field, so OK always closes this dialog.
  return OkOrCancel(hDlg, wParam, [&] {
    StoreView(hDlg);
    return TRUE;
  });
}

BOOL EDITNOTEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "note size")) return TRUE;
  if (message == WM_INITDIALOG) {
    lpEditNote = reinterpret_cast<EVENT*>(lParam);
    InitNote(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // NoteButton sees only commands other than OK and Cancel, since the first true result ends the
  // expression.
  return OkOrCancel(hDlg, wParam, [&] { return StoreNote(hDlg); }) || NoteButton(hDlg, wParam);
}

BOOL NOTETOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return PaletteProc(hDlg, message, wParam, lParam, kNoteForwarded, static_cast<int>(std::size(kNoteForwarded)),
                     "note pane toolbox");
}

BOOL CTRLTOOLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return PaletteProc(hDlg, message, wParam, lParam, kCtrlForwarded, static_cast<int>(std::size(kCtrlForwarded)),
                     "controller pane toolbox");
}

BOOL SCALEEVENTSPROC(HWND hDlg, UINT m, WPARAM w, LPARAM) { return ValueDialogProc(VALUEOP::SCALE, hDlg, m, w); }
BOOL LIMITEVENTSPROC(HWND hDlg, UINT m, WPARAM w, LPARAM) { return ValueDialogProc(VALUEOP::LIMIT, hDlg, m, w); }
BOOL SHIFTEVENTVALSPROC(HWND hDlg, UINT m, WPARAM w, LPARAM) { return ValueDialogProc(VALUEOP::SHIFT, hDlg, m, w); }
BOOL INVERTEVENTSPROC(HWND hDlg, UINT m, WPARAM w, LPARAM) { return ValueDialogProc(VALUEOP::INVERT, hDlg, m, w); }

// Any open palette is closed and nothing opens in its place, so changing from one kind to the
// other takes two calls.
void ToggleToolPalette(HWND hPane, BOOL16 bNotePane) {
  if (hToolPalette) {
    SendMessage(hToolPalette, WM_CLOSE, 0, 0);
    return;
  }
  // Has to be set before the window is created, because WM_INITDIALOG arrives inside
  // CreateDialogParam and already reads it.
  bNotePalette = bNotePane;
  hToolPalette = CreateDialogParam(hInst, bNotePane ? "NOTETOOLDLG" : "CTTOOLDLG", hFrameWnd,
                                   bNotePane ? NOTETOOLPROC : CTRLTOOLPROC, static_cast<LPARAM>(hPane));
  if (hToolPalette) ShowWindow(hToolPalette, SW_SHOW);
}

void ClosePaletteUnlessLocked() {
  if (hToolPalette && !bLockTools) SendMessage(hToolPalette, WM_CLOSE, 0, 0);
}

// Call after a change to the tool, grid, snap or note template, so the buttons follow the state.
// It does nothing while no palette is open.
void SyncPalette() {
  if (hToolPalette && hPaletteOwner) SyncOpenPalette(hToolPalette);
}

// Works out which buttons belong down without touching a window. nLength stays 0 when the
// template's length has no row in the table.
NOTETOOLCHECKS NoteToolChecks(const GRAPHSTATE& s) {
  NOTETOOLCHECKS c{};
  c.nTool = s.cNoteTool == TOOL_ERASER ? 800 : s.cNoteTool == TOOL_PEN ? 806 : 804;
  c.nGrid = s.bGrid ? 812 : 813;
  if (const NOTELENGTH* lpRow = FindNoteLength(s.stNoteTemplate.lTime)) {
    c.nLength = lpRow->nButton;
    c.nDotted = lpRow->bDotted;
    c.nTriplet = lpRow->bTriplet;
  }
  c.nVelocity = VelocityButton(s.stNoteTemplate.cData2);
  return c;
}

// Dotted and triplet change the given length, 480 to 720 or to 320, so pressing one twice applies
// it twice. The other buttons ignore it. The minimum of 1 matters for a one-tick length, where 2 /
// 3 would give 0.
LONG PaletteLength(int nButton, LONG lLength) {
  if (nButton == IDC_DOTTED) return lLength + lLength / 2;
  if (nButton == IDC_TRIPLET) return std::max<LONG>(lLength * 2 / 3, 1);
  return 1920 >> (nButton - IDC_WHOLE);
}

// Sets filter and ranges from the view, lets the dialog adjust them, then applies the operation
// from lFrom to lTo. Returns TRUE only if the change was carried out. The caller provides the list
// and keeps it locked throughout.
BOOL RunValueOperation(VALUEOP eOp, BOOL16 bKeyMode, LONG lFrom, LONG lTo, const GRAPHSTATE& s, EVENTLIST* lpList) {
  SetViewFilter(bKeyMode, s);
  SetValueRanges(bKeyMode, s);
  // These replace the view's values and so must follow SetValueRanges. SCALE starts at 100 and
  // accepts 0 to 900.
  if (eOp == VALUEOP::SCALE) stValueRanges.nValue1 = 100, stValueRanges.nValueMin = 0, stValueRanges.nValueMax = 900;
  if (eOp == VALUEOP::SHIFT) stValueRanges.nValue1 = 0;
  HWND hOwner = GetFocus();
  // Only 1 means OK. Cancel gives 0 and a dialog that could not be created gives -1; both leave
  // the events alone and reset the filter.
  if (DialogBox(hInst, ValueTemplate(eOp), hOwner ? hOwner : hFrameWnd, ValueProc(eOp)) != 1) {
    stEventFilter = stDefaultFilter;
    return FALSE;
  }
  // The low and high values become part of the filter only when the user did not choose a filter
  // of their own.
  if (!bUseFilter) SetFilterRange(bKeyMode, s);
  ChangeValues(eOp, bKeyMode, lFrom, lTo, s, lpList);
  stEventFilter = stDefaultFilter;
  return TRUE;
}
