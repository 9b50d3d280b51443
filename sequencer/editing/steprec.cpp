// The step recorder: its dialog, the lengths of its buttons, and the entry of what the immediate
// connection delivers while the clock stands.
#include "steprec.h"

#include "editing.h"
#include "editing_ids.h"
#include "eventedit.h"
#include "playback.h"
#include "record.h"
#include "scope.h"
#include "services.h"
#include "takes.h"

#include "dialogs.h"

#include <linkora.h>
#include <program.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>
#include <cstdlib>

EVENT stStepTemplate = [] {
  EVENT e = MakeEvent(0x90, STEP_BEAT, 60, 100);
  e.lOffTime = STEP_BEAT - 1;
  return e;
}();
std::int16_t nStepPending;

namespace {

constexpr BYTE PORT_ALL = 128;
constexpr LONG WHOLE_NOTE = 1920;
constexpr DWORD MAX_BEATS = 0x7FFFFFFF / STEP_BEAT - 1;  // a length of beats and ticks fits a LONG

// The one step dialog's track or pattern.
struct STEPTARGET {
  std::int16_t nIndex = 0;
  std::int16_t bIsTrack = 1;
};
STEPTARGET stTarget;

STEPLENGTHS TemplateLengths() { return {stStepTemplate.lTime, stStepTemplate.lOffTime}; }

void KeepLengths(const STEPLENGTHS& stLengths) {
  stStepTemplate.lTime = stLengths.lStep;
  stStepTemplate.lOffTime = stLengths.lDuration;
}

// ---- Length fields: beats of 480 ticks, blank-filled to six places, and the ticks below them ----
void ShowLength(HWND hDlg, int nBeatsId, LONG lLength) {
  const auto dwLength = static_cast<DWORD>(lLength);
  char szBeats[16];
  std::snprintf(szBeats, sizeof szBeats, "%6lu", static_cast<unsigned long>(dwLength / STEP_BEAT));
  SetDlgItemText(hDlg, nBeatsId, szBeats);
  SetDlgItemInt(hDlg, nBeatsId + 1, static_cast<UINT>(dwLength % STEP_BEAT), FALSE);
}

void ShowLengths(HWND hDlg, const STEPLENGTHS& stLengths) {
  ShowLength(hDlg, IDC_STEPBEATS, stLengths.lStep);
  ShowLength(hDlg, IDC_EVDURBEATS, stLengths.lDuration);
}

bool ParseUnsigned(HWND hDlg, int nId, DWORD* lpValue) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  const char* lpStart = szText;
  while (*lpStart == ' ') ++lpStart;
  if (*lpStart < '0' || *lpStart > '9') return false;
  char* lpEnd = nullptr;
  const unsigned long ulValue = std::strtoul(lpStart, &lpEnd, 10);
  while (*lpEnd == ' ') ++lpEnd;
  if (*lpEnd || ulValue > 0xFFFFFFFFUL) return false;
  *lpValue = static_cast<DWORD>(ulValue);
  return true;
}

enum class LENGTHFIELD { GOOD, BAD_BEATS, BAD_TICKS };

LENGTHFIELD ParseLength(HWND hDlg, int nBeatsId, LONG* lpLength) {
  DWORD dwBeats = 0, dwTicks = 0;
  if (!ParseUnsigned(hDlg, nBeatsId, &dwBeats) || dwBeats > MAX_BEATS) return LENGTHFIELD::BAD_BEATS;
  if (!ParseUnsigned(hDlg, nBeatsId + 1, &dwTicks) || dwTicks >= static_cast<DWORD>(STEP_BEAT)) return LENGTHFIELD::BAD_TICKS;
  *lpLength = static_cast<LONG>(dwBeats * STEP_BEAT + dwTicks);
  return LENGTHFIELD::GOOD;
}

// A length pair as typed; FALSE after refusing it with its message, the focus on its field.
BOOL ReadLength(HWND hDlg, int nBeatsId, LONG* lpLength) {
  switch (ParseLength(hDlg, nBeatsId, lpLength)) {
    case LENGTHFIELD::BAD_BEATS: return RefuseField(hDlg, IDS_BADBEATS, nBeatsId);
    case LENGTHFIELD::BAD_TICKS: return RefuseField(hDlg, IDS_BADTICKS, nBeatsId + 1);
    default: return TRUE;
  }
}

// The lengths a button works from: what the fields hold where they hold a length, else the kept
// settings.
STEPLENGTHS TypedLengths(HWND hDlg) {
  STEPLENGTHS stLengths = TemplateLengths();
  LONG lLength = 0;
  if (ParseLength(hDlg, IDC_STEPBEATS, &lLength) == LENGTHFIELD::GOOD) stLengths.lStep = lLength;
  if (ParseLength(hDlg, IDC_EVDURBEATS, &lLength) == LENGTHFIELD::GOOD) stLengths.lDuration = lLength;
  return stLengths;
}

void ShowManagerPosition(HWND hDlg) { ShowPositionFields(hDlg, IDC_EVMEASURE, INFOMIDI(INFO_POSITION)); }

void MovePosition(LONG lPosition) {
  SETMIDITICKPOSITION(lPosition);
  SendToChildren(0, UM_SONGCHANGED, 0, 0);
}

// ---- Entering input ------------------------------------------------------------------------------
EVENTLIST* LockTarget() {
  return stTarget.bIsTrack ? GetTrackEvents(stTarget.nIndex) : GetPatternEvents(stTarget.nIndex);
}

HGLOBAL TargetHandle() {
  return stTarget.bIsTrack ? stTracks[stTarget.nIndex].hEvents : stPatterns[stTarget.nIndex].hEvents;
}

bool IsStepped(const EVENT& stEvent, std::int16_t nPort, LONG lPosition) {
  if (stSongHdr.cRecPort != PORT_ALL && stSongHdr.cRecPort != nPort) return false;
  return FilterRecordEvent(stEvent.cStatus, lPosition) != 0;
}

bool IsNoteOn(const EVENT& stEvent) { return (stEvent.cStatus & 0xF0) == 0x90 && stEvent.cData2 > 0; }

// The lengths and the position the input is entered with, from the fields.
struct STEPAT {
  LONG lPosition;
  STEPLENGTHS stLengths;
};

BOOL ReadStepFields(HWND hDlg, STEPAT* lpAt) {
  if (!ReadEventPosition(hDlg, STEP_BEAT - 1, &lpAt->lPosition)) return FALSE;
  return ReadLength(hDlg, IDC_EVDURBEATS, &lpAt->stLengths.lDuration) && ReadLength(hDlg, IDC_STEPBEATS, &lpAt->stLengths.lStep);
}

// A note-on joins the step; while its key is held a pattern's note keeps its unfolded start in
// its end field, as the pattern's note pairing expects, and a track's note its step duration.
EVENTLIST* EnterNoteOn(EVENT stNote, const STEPAT& stAt, EVENTLIST* lpList) {
  stNote.lTime = stAt.lPosition;
  stNote.lOffTime = stAt.lPosition + (stTarget.bIsTrack ? stAt.stLengths.lDuration : 0);
  lpList = stTarget.bIsTrack ? InsertTrackEvent(stNote, stTarget.nIndex, lpList)
                             : InsertPatternEvent(stNote, stTarget.nIndex, lpList);
  if (lpList) ++nStepPending;
  return lpList;
}

// A note-off ends its note at the step's duration; the last key released moves on by the step.
void EnterNoteOff(EVENT stNoteOff, STEPAT& stAt, EVENTLIST* lpList) {
  stNoteOff.lTime = stAt.lPosition + stAt.stLengths.lDuration;
  if (stTarget.bIsTrack)
    CloseRecordNote(stNoteOff, lpList);
  else
    ClosePatternNote(stNoteOff, stTarget.nIndex, lpList);
  if (--nStepPending > 0) return;
  nStepPending = 0;
  stAt.lPosition += stAt.stLengths.lStep;
  MovePosition(stAt.lPosition);
}

// ---- The dialog ------------------------------------------------------------------------------------
void InitStepDialog(HWND hDlg, LPARAM lParam) {
  stTarget = STEPTARGET{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam) ? 1 : 0)};
  hStepDlg = hDlg;
  nStepPending = 0;
  SetOwnerTitle(hDlg, "Step Record ", stTarget.nIndex, stTarget.bIsTrack);
  ShowManagerPosition(hDlg);
  ShowLengths(hDlg, TemplateLengths());
  SetDlgItemInt(hDlg, IDC_STEPTUPLETNOTES, 3, FALSE);
  SetDlgItemInt(hDlg, IDC_STEPTUPLETIN, 2, FALSE);
  EmptyRing(lpSecondIn);
}

// The tuplet's two numbers; FALSE after refusing one that is no number above 0.
BOOL ReadTuplet(HWND hDlg, DWORD* lpNotes, DWORD* lpIn) {
  if (!ParseUnsigned(hDlg, IDC_STEPTUPLETNOTES, lpNotes) || *lpNotes == 0) return RefuseField(hDlg, IDS_BADVALUE, IDC_STEPTUPLETNOTES);
  if (!ParseUnsigned(hDlg, IDC_STEPTUPLETIN, lpIn) || *lpIn == 0) return RefuseField(hDlg, IDS_BADVALUE, IDC_STEPTUPLETIN);
  return TRUE;
}

void LengthButton(HWND hDlg, int nId) {
  DWORD dwNotes = 3, dwIn = 2;
  if (nId == IDC_STEPTUPLET && !ReadTuplet(hDlg, &dwNotes, &dwIn)) return;
  const STEPLENGTHS stLengths = StepButton(nId, TypedLengths(hDlg), dwNotes, dwIn);
  KeepLengths(stLengths);
  ShowLengths(hDlg, stLengths);
}

void Rest(HWND hDlg) {
  const STEPLENGTHS stLengths = TypedLengths(hDlg);
  KeepLengths(stLengths);
  const LONG lPosition = INFOMIDI(INFO_POSITION) + stLengths.lStep;
  ShowPositionFields(hDlg, IDC_EVMEASURE, lPosition);
  MovePosition(lPosition);
}

bool IsLengthButton(int nId) {
  return (nId >= IDC_WHOLENOTE && nId <= IDC_THIRTYSECOND) || (nId >= IDC_EVDOTTED && nId <= IDC_EVSTACCATO);
}

// Notes whose keys are still held get the step's duration and no release velocity.
void CloseHeldNotes() {
  const HGLOBAL hList = TargetHandle();
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return;
  bool bClosed = false;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount; ++i) {
    EVENT& stNote = lpEvents[i];
    if ((stNote.cStatus & 0xF0) != 0x90 || stNote.cOffVel != OFFVEL_OPEN) continue;
    stNote.lOffTime = stNote.lTime + stStepTemplate.lOffTime;
    stNote.cOffVel = OFFVEL_NONE;
    bClosed = true;
  }
  GlobalUnlock(hList);
  if (!bClosed) return;
  bSongChanged = 1;
  SendToChildren(0, UM_SONGCHANGED, 0, 0);
}

void CloseStepDialog(HWND hDlg) {
  CloseHeldNotes();
  EmptyRing(lpSecondIn);
  nStepPending = 0;
  hStepDlg = 0;
  DestroyWindow(hDlg);
}

}  // namespace

STEPLENGTHS StepButton(int nId, STEPLENGTHS stNow, DWORD dwTupletNotes, DWORD dwTupletIn) {
  if (nId >= IDC_WHOLENOTE && nId <= IDC_THIRTYSECOND) {
    const LONG lStep = WHOLE_NOTE >> (nId - IDC_WHOLENOTE);
    return {lStep, lStep - 1};
  }
  const LONG lStep = stNow.lStep;
  switch (nId) {
    case IDC_EVDOTTED: return {lStep, lStep + lStep / 2};
    case IDC_LEGATO: return {lStep, lStep - 1};
    case IDC_EVSTACCATO: return {lStep, lStep / 2};
    case IDC_STEPTUPLET: {
      if (dwTupletNotes == 0) return stNow;
      const auto lTuplet = static_cast<LONG>(static_cast<long long>(lStep) * dwTupletIn / dwTupletNotes);
      return {lTuplet, lTuplet - 1};
    }
    default: return stNow;
  }
}

HWND OpenStepRecord(const EVENT& stNoteSettings, std::int16_t nIndex, std::int16_t bIsTrack) {
  if (hStepDlg) {
    ErrorBox(IDS_ALREADYSTEPPING);
    return 0;
  }
  stStepTemplate = stNoteSettings;
  const LPARAM lTarget = MAKELONG(static_cast<WORD>(nIndex), bIsTrack ? 1 : 0);
  const HWND hDlg = CreateDialogParam(hInst, "stepwin", hFrameWnd, STEPRECORDPROC, lTarget);
  if (hDlg) ShowWindow(hDlg, SW_SHOW);
  return hDlg;
}

BOOL StepInput(HWND hDlg, std::int16_t nIndex, std::int16_t bIsTrack) {
  stTarget = STEPTARGET{nIndex, static_cast<std::int16_t>(bIsTrack ? 1 : 0)};
  STEPAT stAt{};
  // A refused field drops what was played, so that the manager announces the next key again.
  if (!ReadStepFields(hDlg, &stAt)) return EmptyRing(lpSecondIn), FALSE;
  KeepLengths(stAt.stLengths);
  EVENTLIST* lpList = LockTarget();
  if (!lpList) return EmptyRing(lpSecondIn), FALSE;
  bool bEntered = false;
  EVENT stEvent;
  for (std::int16_t nPort; lpList && (nPort = ReadMIDIInput(&stEvent, FALSE)) >= 0;) {
    if (!IsStepped(stEvent, nPort, stAt.lPosition)) {
      DropMessage(stEvent);
    } else if (IsNoteOff(stEvent)) {
      EnterNoteOff(stEvent, stAt, lpList);
      bEntered = true;
    } else if (IsNoteOn(stEvent)) {
      lpList = EnterNoteOn(stEvent, stAt, lpList);
      bEntered = bEntered || lpList;
    } else {
      DropMessage(stEvent);
    }
  }
  // A list that could not grow stays locked as it was; the rest of the input goes.
  GlobalUnlock(TargetHandle());
  if (!lpList) EmptyRing(lpSecondIn);
  if (!bEntered) return FALSE;
  SETMIDITICKPOSITION(stAt.lPosition);
  bSongChanged = 1;
  return TRUE;
}

BOOL STEPRECORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "step recording")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: InitStepDialog(hDlg, lParam); return TRUE;
    case IM_INPUT:
      if (static_cast<INT16>(wParam) == nSecondConn && StepInput(hDlg, stTarget.nIndex, stTarget.bIsTrack)) {
        ShowManagerPosition(hDlg);
        SendToChildren(0, UM_SONGCHANGED, 0, 0);
      }
      return TRUE;
    case WM_COMMAND: {
      const int nId = static_cast<int>(wParam);
      if (IsLengthButton(nId)) return LengthButton(hDlg, nId), TRUE;
      if (nId == IDC_REST) return Rest(hDlg), TRUE;
      return FALSE;
    }
    case WM_CLOSE: CloseStepDialog(hDlg); return TRUE;
    default: return FALSE;
  }
}
