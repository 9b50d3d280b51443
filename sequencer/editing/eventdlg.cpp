// The editors of one channel message or of a track's end, and the chooser of a new event's kind.
// They read and write stEditEvent and their fields only; EditEvent and InsertEvent put the
// result into a list.
#include "editing.h"
#include "eventedit.h"

#include "dialogs.h"
#include "editing_ids.h"
#include "scope.h"
#include "timeconv.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstdio>
#include <cstdlib>

// Lets the user edit one event through a working copy, which must be filled before an editor
// opens. Seven thin dialog procedures pass their KIND to EditorProc, which loads the fields,
// serves the spin arrows and note buttons, and on OK checks the fields and stores them back. The
// beat length at the event is taken on opening and then used for durations and tick limits. The
// copy, the beat length and the lower bound of a track's end are single variables shared by all
// the editors, so two editors cannot be open at once. INSERTEVENTPROC stands apart and only
// returns the button chosen.
EVENT stEditEvent;

namespace {

enum class KIND { NOTE, KEYPRESS, CONTROL, PROGRAM, AFTERTOUCH, BEND, TRACKEND };

constexpr LONG NOTE_TICK_LIMIT = 479;  // the note editor's tick check, whatever the meter
constexpr int BEND_CENTRE = 8192;
constexpr int DYNAMICS_FIRST = 882;  // FFF; each next button 16 less, down to ppp at 889
constexpr int DYNAMICS_LAST = 889;
constexpr int LENGTH_FIRST = 840;    // whole note; each next button half as long
constexpr int LENGTH_LAST = 845;

std::int16_t nKeptBeatLen = 480;  // ticks per beat at the event, taken when an editor opens

// An unsigned number typed in a field; FALSE when the field holds none.
BOOL ReadUnsigned(HWND hDlg, int nId, DWORD* lpValue) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  char* lpEnd = nullptr;
  const char* lpStart = szText;
  while (*lpStart == ' ') ++lpStart;
  // strtoul would accept a sign and turn -1 into a huge positive number, so a sign is refused
  // first.
  if (*lpStart == '-' || *lpStart == '+') return FALSE;
  const unsigned long ulValue = std::strtoul(lpStart, &lpEnd, 10);
  while (lpEnd && *lpEnd == ' ') ++lpEnd;
  // A field without digits leaves lpEnd at lpStart, and trailing text such as the a of "12a"
  // leaves a character behind; both fail. Blanks on either side are allowed. The caller's value is
  // written only on success.
  if (lpEnd == lpStart || *lpEnd || ulValue > 0xFFFFFFFFUL) return FALSE;
  *lpValue = static_cast<DWORD>(ulValue);
  return TRUE;
}

// A value field that must hold 0..nHigh; FALSE after refusing it with the message.
BOOL ReadValue(HWND hDlg, int nId, DWORD dwLow, DWORD dwHigh, int nMessage, BYTE* lpValue) {
  DWORD dwValue = 0;
  // The upper limit has to fit a byte, because the value is narrowed after this check. A refusal
  // leaves the target untouched.
  if (!ReadUnsigned(hDlg, nId, &dwValue) || dwValue < dwLow || dwValue > dwHigh) return RefuseField(hDlg, nMessage, nId);
  *lpValue = static_cast<BYTE>(dwValue);
  return TRUE;
}

// The list index is the channel as stored in the status byte, 0 to 15. No selection counts as
// channel 0.
BYTE SelectedChannel(HWND hDlg) {
  const LRESULT lSel = SendDlgItemMessage(hDlg, IDC_EVCHANNEL, CB_GETCURSEL, 0, 0);
  return lSel >= 0 && lSel < 16 ? static_cast<BYTE>(lSel) : 0;
}

// The lines read 1 to 16 while their indexes run 0 to 15, so the low four bits of the status
// select the right line directly.
void FillChannels(HWND hDlg) {
  for (int n = 1; n <= 16; ++n) {
    char szText[4];
    std::snprintf(szText, sizeof szText, "%d", n);
    SendDlgItemMessage(hDlg, IDC_EVCHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szText));
  }
  SendDlgItemMessage(hDlg, IDC_EVCHANNEL, CB_SETCURSEL, stEditEvent.cStatus & 0x0F, 0);
}

void ShowPitch(HWND hDlg, int nNote) {
  char szName[8];
  NoteToName(static_cast<std::int16_t>(nNote), szName);
  SetDlgItemText(hDlg, IDC_EVPITCH, szName);
}

// The note number of the pitch text; FALSE after refusing one above the MIDI range.
BOOL ReadPitch(HWND hDlg, BYTE* lpNote) {
  char szText[16] = "";
  GetDlgItemText(hDlg, IDC_EVPITCH, szText, sizeof szText);
  const std::int16_t nNote = NameToNote(szText);
  if (nNote < 0 || nNote > 127) return RefuseField(hDlg, IDS_BADVALUE, IDC_EVPITCH);
  *lpNote = static_cast<BYTE>(nNote);
  return TRUE;
}

// Splits by the beat length kept when the editor opened, which is never zero: 1919 ticks at 480
// per beat show as 3 beats and 479 ticks.
void ShowDuration(HWND hDlg, DWORD dwDuration) {
  char szBeats[16];
  std::snprintf(szBeats, sizeof szBeats, "%6lu", static_cast<unsigned long>(dwDuration / static_cast<DWORD>(nKeptBeatLen)));
  SetDlgItemText(hDlg, IDC_EVDURBEATS, szBeats);
  SetDlgItemInt(hDlg, IDC_EVDURTICKS, static_cast<UINT>(dwDuration % static_cast<DWORD>(nKeptBeatLen)), FALSE);
}

// Measured on the working copy, not on the typed fields.
DWORD Duration() { return static_cast<DWORD>(stEditEvent.lOffTime - stEditEvent.lTime); }

// Moves the end of the note and leaves its start where it is, then brings the fields into line
// with the copy.
void SetDuration(HWND hDlg, DWORD dwDuration) {
  stEditEvent.lOffTime = stEditEvent.lTime + static_cast<LONG>(dwDuration);
  ShowDuration(hDlg, dwDuration);
}

void EnableOffVelocity(HWND hDlg, BOOL bEnable) {
  for (int nId : {IDC_EVOFFVEL, IDC_EVOFFVELUP, IDC_EVOFFVELDOWN}) EnableItem(hDlg, nId, bEnable);
}

void ShowBend(HWND hDlg, int nValue) { SetDlgItemInt(hDlg, IDC_EVVALUE, static_cast<UINT>(nValue), TRUE); }

// A spin arrow: the field by one, wrapping inside its range (the pitch as a note name).
struct SPIN {
  int nUp;
  int nDown;
  int nField;
  int nLow;
  int nHigh;
};

// The pitch field holds a note name, so it needs its own conversion before a step can be added.
int ReadSpinField(HWND hDlg, int nField) {
  if (nField == IDC_EVPITCH) {
    char szText[16] = "";
    GetDlgItemText(hDlg, nField, szText, sizeof szText);
    return NameToNote(szText);
  }
  BOOL bValid;
  return static_cast<int>(ReadNumber(hDlg, nField, &bValid));
}

// Stepping past one end lands on the other: a velocity of 127 stepped up becomes 1, its lowest
// value. Only the field changes; the working copy gets the value on OK.
void Spin(HWND hDlg, const SPIN& stSpin, int nStep) {
  int nValue = ReadSpinField(hDlg, stSpin.nField) + nStep;
  if (nValue > stSpin.nHigh) nValue = stSpin.nLow;
  if (nValue < stSpin.nLow) nValue = stSpin.nHigh;
  if (stSpin.nField == IDC_EVPITCH)
    ShowPitch(hDlg, nValue);
  else
    SetDlgItemInt(hDlg, stSpin.nField, static_cast<UINT>(nValue), TRUE);
}

// Several kinds reuse the same control ids with other ranges, so the kind decides which arrows are
// live and where they wrap. A velocity starts at 1, for instance, while a controller value under
// the same ids starts at 0.
BOOL SpinCommand(HWND hDlg, KIND eKind, WPARAM wId) {
  static const SPIN stPitch{IDC_EVPITCHUP, IDC_EVPITCHDOWN, IDC_EVPITCH, 0, 127};
  static const SPIN stVelocity{IDC_EVVALUEUP, IDC_EVVALUEDOWN, IDC_EVVALUE, 1, 127};
  static const SPIN stValue{IDC_EVVALUEUP, IDC_EVVALUEDOWN, IDC_EVVALUE, 0, 127};
  static const SPIN stBend{IDC_EVVALUEUP, IDC_EVVALUEDOWN, IDC_EVVALUE, -(BEND_CENTRE - 1), BEND_CENTRE - 1};
  static const SPIN stThird{IDC_EVOFFVELUP, IDC_EVOFFVELDOWN, IDC_EVOFFVEL, 0, 127};
  const SPIN* stSpins[3] = {};
  switch (eKind) {
    case KIND::NOTE: stSpins[0] = &stPitch, stSpins[1] = &stVelocity, stSpins[2] = &stThird; break;
    case KIND::KEYPRESS: stSpins[0] = &stPitch, stSpins[1] = &stValue; break;
    case KIND::PROGRAM: stSpins[0] = &stThird; break;  // the program field sits where the off velocity does
    case KIND::BEND: stSpins[0] = &stBend; break;
    case KIND::TRACKEND: break;
    // Control changes and aftertouch have just one plain value from 0 to 127.
    default: stSpins[0] = &stValue; break;
  }
  for (const SPIN* lpSpin : stSpins) {
    if (!lpSpin) continue;
    if (wId == static_cast<WPARAM>(lpSpin->nUp)) return Spin(hDlg, *lpSpin, 1), TRUE;
    if (wId == static_cast<WPARAM>(lpSpin->nDown)) return Spin(hDlg, *lpSpin, -1), TRUE;
  }
  return FALSE;
}

// The note editor's buttons that write stEditEvent while the dialog is open.
BOOL NoteButton(HWND hDlg, WPARAM wId) {
  const int nId = static_cast<int>(wId);
  // Halves 1920 ticks for each step and takes one tick off: the whole note gives 1919, the third
  // button 479 and the last 59. These lengths do not depend on the meter.
  if (nId >= LENGTH_FIRST && nId <= LENGTH_LAST) return SetDuration(hDlg, (1920u >> (nId - LENGTH_FIRST)) - 1), TRUE;
  // Adds half the length, rounded down: 479 becomes 479 + 239 = 718. Staccato below turns 479 into
  // 239.
  if (nId == IDC_EVDOTTED) return SetDuration(hDlg, Duration() + Duration() / 2), TRUE;
  if (nId == IDC_EVSTACCATO) return SetDuration(hDlg, Duration() / 2), TRUE;
  if (nId >= DYNAMICS_FIRST && nId <= DYNAMICS_LAST) {
    // Maps the button ids straight to velocities: 882 gives 14239 - 14112 = 127 and 889 gives 15.
    // Renumbering the buttons would break this.
    stEditEvent.cData2 = static_cast<BYTE>(14239 - 16 * nId);
    SetDlgItemInt(hDlg, IDC_EVVALUE, stEditEvent.cData2, FALSE);
    return TRUE;
  }
  if (nId == IDC_EVTRUEOFF) return EnableOffVelocity(hDlg, IsDlgButtonChecked(hDlg, IDC_EVTRUEOFF)), TRUE;
  return FALSE;
}

void InitNote(HWND hDlg) {
  ShowPitch(hDlg, stEditEvent.cData1);
  ShowDuration(hDlg, Duration());
  SetDlgItemInt(hDlg, IDC_EVVALUE, stEditEvent.cData2, FALSE);
  // OFFVEL_NONE marks a note without an off velocity of its own. It shows as a cleared box and a
  // disabled 0, and AcceptNote stores the mark again while the box stays clear.
  const BOOL bTrueOff = stEditEvent.cOffVel != OFFVEL_NONE;
  CheckDlgButton(hDlg, IDC_EVTRUEOFF, bTrueOff ? 1 : 0);
  SetDlgItemInt(hDlg, IDC_EVOFFVEL, bTrueOff ? stEditEvent.cOffVel : 0, FALSE);
  EnableOffVelocity(hDlg, bTrueOff);
}

void InitEditor(HWND hDlg, KIND eKind, LPARAM lParam) {
  PlaceAtCursor(hDlg);
  // Must come before the fields are filled, because ShowDuration divides by this length.
  nKeptBeatLen = ShowEventPosition(hDlg, stEditEvent.lTime);
  if (eKind != KIND::TRACKEND) FillChannels(hDlg);
  switch (eKind) {
    case KIND::NOTE: InitNote(hDlg); break;
    case KIND::KEYPRESS:
      ShowPitch(hDlg, stEditEvent.cData1);
      SetDlgItemInt(hDlg, IDC_EVVALUE, stEditEvent.cData2, FALSE);
      break;
    case KIND::CONTROL:
      for (int n = 0; n < 128; ++n) {
        char szName[64] = "";
        // A name that fails to load still adds an empty line, which keeps the line index equal to
        // the controller number.
        LoadString(hInst, static_cast<UINT>(IDS_CONTROLLERNAMES + n), szName, sizeof szName);
        SendDlgItemMessage(hDlg, IDC_EVCONTROLLER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
      }
      SendDlgItemMessage(hDlg, IDC_EVCONTROLLER, CB_SETCURSEL, stEditEvent.cData1 & 0x7F, 0);
      SetDlgItemInt(hDlg, IDC_EVVALUE, stEditEvent.cData2, FALSE);
      break;
    case KIND::PROGRAM: SetDlgItemInt(hDlg, IDC_EVPROGRAM, stEditEvent.cData1, FALSE); break;
    case KIND::AFTERTOUCH: SetDlgItemInt(hDlg, IDC_EVVALUE, stEditEvent.cData1, FALSE); break;
    // Joins two 7-bit halves, the high one in cData2, and shifts the centre to 0: 64 and 0 give 64
    // * 128 - 8192 = 0.
    case KIND::BEND: ShowBend(hDlg, (stEditEvent.cData2 & 0x7F) * 128 + (stEditEvent.cData1 & 0x7F) - BEND_CENTRE); break;
    case KIND::TRACKEND: {
      // For a track's end, lParam is the earliest time allowed. It is shown with measure and beat
      // counted from 1.
      MBT stBound{};
      TicksToMBT(static_cast<LONG>(lParam), &stBound);
      char szBound[24];
      std::snprintf(szBound, sizeof szBound, "%03d:%02d:%03d", stBound.nMeasure + 1, stBound.nBeat + 1, stBound.nTick);
      SetDlgItemText(hDlg, IDC_EVLASTEVENT, szBound);
      nKeptBeatLen = ShowEventPosition(hDlg, stEditEvent.lTime);
      break;
    }
  }
}

// Collects everything in locals and stores it only when each field has passed, so a refusal leaves
// the working copy unchanged.
BOOL AcceptNote(HWND hDlg, LONG lTime) {
  BYTE cPitch = 0, cVelocity = 0, cOffVel = OFFVEL_NONE;
  DWORD dwBeats = 0, dwTicks = 0;
  if (!ReadUnsigned(hDlg, IDC_EVDURBEATS, &dwBeats)) return RefuseField(hDlg, IDS_BADBEATS, IDC_EVDURBEATS);
  if (!ReadUnsigned(hDlg, IDC_EVDURTICKS, &dwTicks) || dwTicks > static_cast<DWORD>(nKeptBeatLen - 1))
    return RefuseField(hDlg, IDS_BADTICKS, IDC_EVDURTICKS);
  if (!ReadValue(hDlg, IDC_EVVALUE, 1, 127, IDS_BADVELOCITY, &cVelocity)) return FALSE;
  if (IsDlgButtonChecked(hDlg, IDC_EVTRUEOFF) && !ReadValue(hDlg, IDC_EVOFFVEL, 0, 127, IDS_BADOFFVEL, &cOffVel)) return FALSE;
  if (!ReadPitch(hDlg, &cPitch)) return FALSE;
  stEditEvent.lTime = lTime;
  // The end is stored as an absolute time: 1 beat and 240 ticks at 480 per beat put it 720 ticks
  // after the start.
  stEditEvent.lOffTime = lTime + static_cast<LONG>(dwBeats * static_cast<DWORD>(nKeptBeatLen) + dwTicks);
  stEditEvent.cData1 = cPitch;
  stEditEvent.cData2 = cVelocity;
  stEditEvent.cOffVel = cOffVel;
  return TRUE;
}

// Undoes the split made for display. The field takes -8192 to 8191: a bend of -1 becomes 8191,
// stored as 63 in cData2 and 127 in cData1.
BOOL AcceptBend(HWND hDlg) {
  BOOL bValid;
  const LONG lValue = ReadNumber(hDlg, IDC_EVVALUE, &bValid);
  const LONG lRaw = lValue + BEND_CENTRE;
  if (!bValid || lRaw < 0 || lRaw > 16383) return RefuseField(hDlg, IDS_BADBEND, IDC_EVVALUE);
  stEditEvent.cData2 = static_cast<BYTE>(lRaw / 128);
  stEditEvent.cData1 = static_cast<BYTE>(lRaw % 128);
  return TRUE;
}

// The fields of a channel message but the position; FALSE after a refusal.
BOOL AcceptFields(HWND hDlg, KIND eKind, LONG lTime) {
  switch (eKind) {
    case KIND::NOTE: return AcceptNote(hDlg, lTime);
    case KIND::KEYPRESS: return ReadValue(hDlg, IDC_EVVALUE, 0, 127, IDS_BADVALUE, &stEditEvent.cData2) && ReadPitch(hDlg, &stEditEvent.cData1);
    case KIND::CONTROL: {
      if (!ReadValue(hDlg, IDC_EVVALUE, 0, 127, IDS_BADVALUE, &stEditEvent.cData2)) return FALSE;
      const LRESULT lSel = SendDlgItemMessage(hDlg, IDC_EVCONTROLLER, CB_GETCURSEL, 0, 0);
      // Without a selection the event keeps the controller it had.
      if (lSel >= 0 && lSel < 128) stEditEvent.cData1 = static_cast<BYTE>(lSel);
      return TRUE;
    }
    case KIND::PROGRAM:
      if (!ReadValue(hDlg, IDC_EVPROGRAM, 0, 127, IDS_BADPROGRAM, &stEditEvent.cData1)) return FALSE;
      // A program change carries one data byte, so the second is cleared.
      stEditEvent.cData2 = 0;
      return TRUE;
    case KIND::AFTERTOUCH: return ReadValue(hDlg, IDC_EVVALUE, 0, 127, IDS_BADVALUE, &stEditEvent.cData1);
    case KIND::BEND: return AcceptBend(hDlg);
    case KIND::TRACKEND: return TRUE;
  }
  return FALSE;
}

// The channel messages get their MIDI status with the channel bits clear, so a channel from 0 to
// 15 can simply be added: a note on index 2 becomes 0x92.
constexpr BYTE KindStatus(KIND eKind) {
  switch (eKind) {
    case KIND::NOTE: return 0x90;
    case KIND::KEYPRESS: return 0xA0;
    case KIND::CONTROL: return 0xB0;
    case KIND::PROGRAM: return 0xC0;
    case KIND::AFTERTOUCH: return 0xD0;
    case KIND::BEND: return 0xE0;
    case KIND::TRACKEND: return EV_END;
  }
  return 0;
}

// Checks the position first, then the fields of the kind, and closes the dialog only when both
// pass. A refusal returns early and leaves the dialog open for correction.
BOOL AcceptEditor(HWND hDlg, KIND eKind, LONG lLowerBound) {
  LONG lTime = 0;
  const LONG lTickLimit = eKind == KIND::NOTE ? NOTE_TICK_LIMIT : nKeptBeatLen - 1;
  if (!ReadEventPosition(hDlg, lTickLimit, &lTime)) return FALSE;
  // A track's end may fall exactly on the bound but not before it.
  if (eKind == KIND::TRACKEND && lTime < lLowerBound) return RefuseField(hDlg, IDS_ENDTOOEARLY, IDC_EVBEAT);
  if (!AcceptFields(hDlg, eKind, lTime)) return FALSE;
  // The end event has no channel list, so its status stays as it is.
  if (eKind != KIND::TRACKEND) stEditEvent.cStatus = static_cast<BYTE>(KindStatus(eKind) + SelectedChannel(hDlg));
  // AcceptNote has already set this time because its end depends on it; the other kinds rely on
  // this line.
  stEditEvent.lTime = lTime;
  EndDialog(hDlg, 1);
  return TRUE;
}

// The null for a track's end makes EditorProc skip the help call for that dialog.
LPCSTR HelpKeyword(KIND eKind) {
  switch (eKind) {
    case KIND::NOTE: return "note edit dialog";
    case KIND::KEYPRESS: return "key pressure edit dialog";
    case KIND::CONTROL: return "control changes edit dialog";
    case KIND::PROGRAM: return "program changes edit dialog";
    case KIND::AFTERTOUCH: return "aftertouch edit dialog";
    case KIND::BEND: return "pitch bend edit dialog";
    case KIND::TRACKEND: return nullptr;
  }
  return nullptr;
}

BOOL EditorProc(KIND eKind, HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Taken from lParam when the dialog opens, since OK arrives in a later message whose lParam no
  // longer holds it. AcceptEditor uses it for a track's end alone.
  static LONG lLowerBound;
  if (HelpKeyword(eKind) && DialogHelp(hDlg, message, wParam, HelpKeyword(eKind))) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      lLowerBound = static_cast<LONG>(lParam);
      InitEditor(hDlg, eKind, lParam);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) return AcceptEditor(hDlg, eKind, lLowerBound);
      if (wParam == IDCANCEL) return EndDialog(hDlg, 0), TRUE;
      if (SpinCommand(hDlg, eKind, wParam)) return TRUE;
      // Reached only when no spin arrow matched; the other kinds report the command as not
      // handled.
      return eKind == KIND::NOTE && NoteButton(hDlg, wParam);
    default: return FALSE;
  }
}

}  // namespace

// Puts the dialog's top left corner at the cursor, or flips it to the other side of the cursor
// where it would run off the screen. With the cursor at y 700, a height of 200 and a screen of 768
// lines, the top moves to 500.
void PlaceAtCursor(HWND hDlg) {
  POINT stCursor{};
  GetCursorPos(&stCursor);
  RECT rc;
  GetWindowRect(hDlg, &rc);
  const int nWidth = rc.right - rc.left, nHeight = rc.bottom - rc.top;
  int x = stCursor.x, y = stCursor.y;
  if (y + nHeight > GetSystemMetrics(SM_CYSCREEN)) y -= nHeight;
  if (x + nWidth > GetSystemMetrics(SM_CXSCREEN)) x -= nWidth;
  MoveWindow(hDlg, x, y, nWidth, nHeight, FALSE);
}

// Returns the ticks per beat found after showing the position, with 480 in place of a length that
// is not positive, so that callers can divide by it.
std::int16_t ShowEventPosition(HWND hDlg, LONG lTime) {
  ShowPositionFields(hDlg, IDC_EVMEASURE, lTime);
  return nCurBeatLen > 0 ? nCurBeatLen : 480;
}

BOOL ReadEventPosition(HWND hDlg, LONG lTickLimit, LONG* lpTime) {
  DWORD dwMeasure = 0, dwBeat = 0, dwTick = 0;
  // The result is not tested, unlike those for beat and tick: a measure that cannot be read stays
  // 0 and is converted as the one before the first.
  ReadUnsigned(hDlg, IDC_EVMEASURE, &dwMeasure);
  const BOOL bBeat = ReadUnsigned(hDlg, IDC_EVBEAT, &dwBeat);
  const BOOL bTick = ReadUnsigned(hDlg, IDC_EVTICK, &dwTick);
  // The beat less one is compared unsigned, so that a beat of 0 is refused too.
  const MBT stPosition{static_cast<std::int16_t>(dwMeasure - 1), static_cast<std::int16_t>(dwBeat - 1),
                       static_cast<std::int16_t>(dwTick > 0x7FFF ? 0x7FFF : dwTick)};
  // Converted before the checks that follow, which read nCurBeats; keep this order. The caller's
  // time is written only once beat and tick have passed, and a negative result becomes 0.
  const LONG lTime = MBTToTicks(stPosition);
  if (!bBeat || dwBeat - 1 >= static_cast<DWORD>(nCurBeats)) return RefuseField(hDlg, IDS_BADBEATS, IDC_EVBEAT);
  if (!bTick || dwTick > static_cast<DWORD>(lTickLimit)) return RefuseField(hDlg, IDS_BADTICKS, IDC_EVTICK);
  *lpTime = lTime < 0 ? 0 : lTime;
  return TRUE;
}

BOOL NOTEEDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::NOTE, h, m, w, l); }
BOOL KEYPRESSEDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::KEYPRESS, h, m, w, l); }
BOOL CTRLEDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::CONTROL, h, m, w, l); }
BOOL PROGRAMEDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::PROGRAM, h, m, w, l); }
BOOL AFTERTOUCHEDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::AFTERTOUCH, h, m, w, l); }
BOOL BENDEREDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::BEND, h, m, w, l); }
BOOL TRACKENDEDITPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return EditorProc(KIND::TRACKEND, h, m, w, l); }

// Ends with the control id of the checked button, so the result names the kind of event to insert;
// 0 means Cancel.
BOOL INSERTEVENTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "event editing dialogs")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: CheckRadioButton(hDlg, IDC_INSNOTE, IDC_INSMCI, IDC_INSNOTE); return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) return EndDialog(hDlg, 0), TRUE;
      if (wParam != IDOK) return FALSE;
      // Relies on the ids of the group being consecutive, from IDC_INSNOTE to IDC_INSMCI. With
      // nothing checked, OK leaves the dialog open.
      for (int nId = IDC_INSNOTE; nId <= IDC_INSMCI; ++nId)
        if (IsDlgButtonChecked(hDlg, nId)) return EndDialog(hDlg, nId), TRUE;
      return TRUE;
    default: return FALSE;
  }
}
