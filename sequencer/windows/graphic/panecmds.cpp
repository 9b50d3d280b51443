// What the note and controller panes do alike to the events of their track or pattern: finishing
// an edit, cut, copy and delete, another track or pattern for the editor, and the event dialogs
// they open on the view.
#include "graphwnd.h"
#include "values.h"

#include "editing.h"
#include "eventedit.h"
#include "patternops.h"
#include "services.h"

#include <program.h>

#include <win16/dialog.h>
#include <win16/user.h>

namespace {

struct EVENTDIALOG {
  LPCSTR szTemplate;
  DLGPROC lpProc;
};

EVENTDIALOG DialogOf(BYTE cStatus) {
  switch (cStatus & 0xF0) {
    case 0xA0: return {"KEYPRESSEDIT", KEYPRESSEDITPROC};
    case 0xB0: return {"CTRLEDIT", CTRLEDITPROC};
    case 0xC0: return {"PROGRAMEDIT", PROGRAMEDITPROC};
    case 0xD0: return {"AFTERTOUCHEDIT", AFTERTOUCHEDITPROC};
    case 0xE0: return {"BENDEREDIT", BENDEREDITPROC};
    default: return {"NOTEEDIT", NOTEEDITPROC};
  }
}

// The dialog of stEditEvent's kind; its result, 0 for Cancel or a dialog that could not open.
std::int16_t RunEventDialog(HWND hOwner, const GRAPHSTATE& s) {
  if (!s.bIsTrack) nSelPattern = s.nIndex;  // times are shown in the pattern's meter
  const EVENTDIALOG d = DialogOf(stEditEvent.cStatus);
  const int nResult = DialogBoxParam(hInst, d.szTemplate, hOwner, d.lpProc, 0);
  return static_cast<std::int16_t>(nResult > 0 ? nResult : 0);
}

LONG EndOfList(EVENTLIST* lpList) { return ListEvents(lpList)[lpList->lCount - 1].lTime; }

}  // namespace

void FinishEdit(const GRAPHSTATE& s, EVENTLIST* lpList) {
  FinishListEdit(s, lpList);
  BroadcastEdit(s);
  if (!s.bIsTrack) return;
  if (hTrackSheet) InvalidateRect(hTrackSheet, nullptr, TRUE);
  if (hSongEditor) InvalidateRect(hSongEditor, nullptr, TRUE);
}

void FinishEdit(const GRAPHSTATE& s) {
  if (EVENTLIST* lpList = LockList(s)) {
    FinishEdit(s, lpList);
    UnlockList(s);
  }
}

void CutCopyView(HWND hFrame, const GRAPHSTATE& s, BOOL16 bCut) {
  EVENTLIST* lpList = LockList(s);
  if (!lpList) return;
  const bool bBlock = lBlockStart != lBlockEnd;
  CutCopyEvents(bBlock ? lBlockStart : 0, bBlock ? lBlockEnd : EndOfList(lpList), s.nIndex, s.bIsTrack, bCut, lpList);
  if (bCut) FinishEdit(s, lpList);
  UnlockList(s);
  if (bCut) RepaintEditor(hFrame);
}

void DeleteInView(HWND hFrame, const GRAPHSTATE& s) {
  EVENTLIST* lpList = LockList(s);
  if (!lpList) return;
  SaveUndo(s.nIndex, s.bIsTrack);
  DeleteEvents(0xFF, s.cChannel, lpList, s.nIndex, s.bIsTrack);
  FinishEdit(s, lpList);
  UnlockList(s);
  RepaintEditor(hFrame);
}

void ChooseOwner(HWND hFrame, GRAPHSTATE& s) {
  std::int16_t nChoice = -1;
  if (s.bIsTrack) {
    nChoice = RunTrackChooser(s.nIndex);
  } else {
    const int nPattern = DialogBoxParam(hInst, "ChoosePattern", hFrameWnd, CHOOSEPATTERNPROC, s.nIndex);
    if (nPattern >= 0 && nPattern < NUM_PATTERNS) nChoice = static_cast<std::int16_t>(nPattern);
  }
  if (nChoice < 0) return;
  s.nIndex = nChoice;
  if (!s.bIsTrack) nSelPattern = nChoice;  // the active editor's pattern gives the timing
  SetEditorTitle(hFrame, s);
  RepaintPane(hFrame, PANE_NOTES);
  RepaintPane(hFrame, PANE_CTRL);
  if (s.bIsTrack) SendToChildren(hFrame, UM_TRACKEDITED, static_cast<WPARAM>(nChoice), 0);
}

std::int16_t InsertViewEvent(HWND hOwner, BOOL16 bNoteOnly, const GRAPHSTATE& s, EVENTLIST* lpList) {
  stEditEvent = NewViewEvent(bNoteOnly, s);
  const std::int16_t nResult = RunEventDialog(hOwner, s);
  if (!nResult) return 0;
  EVENTLIST* lpNew = s.bIsTrack ? InsertTrackEvent(stEditEvent, s.nIndex, lpList) : InsertPatternEvent(stEditEvent, s.nIndex, lpList);
  if (!lpNew) return 0;
  bSongChanged = 1;
  return nResult;
}

void AddViewEvent(HWND hPane, const GRAPHSTATE& s, BOOL16 bNoteOnly) {
  EVENTLIST* lpList = LockList(s);
  if (!lpList) return;
  SaveUndo(s.nIndex, s.bIsTrack);
  const std::int16_t nResult = InsertViewEvent(hPane, bNoteOnly, s, lpList);
  UnlockList(s);
  if (!nResult) return;
  FinishEdit(s);
  RepaintEditor(GetParent(hPane));
}

BOOL16 PenProgramChange(HWND hPane, const GRAPHSTATE& s, EVENTLIST* lpList, LONG lTick, std::int16_t nProgram) {
  SetViewFilter(0, s);
  const LONG lHit = FindEvent(0, 0, lTick - s.nTicksPerPixel, lTick + 2L * s.nTicksPerPixel, s, lpList);
  BOOL16 bChanged = 0;
  if (lHit >= 0) {
    // Edited where it stands; a change given another time moves to its place in the list.
    bChanged = EditEvent(hPane, s.nIndex, s.bIsTrack, lpList, lHit) ? 1 : 0;
  } else {
    stEditEvent = EVENT{};
    stEditEvent.cStatus = static_cast<BYTE>(0xC0 | (s.cChannel == ALL_CHANNELS ? 0 : s.cChannel));
    stEditEvent.lTime = lTick;
    stEditEvent.cData1 = static_cast<BYTE>(nProgram);
    bChanged = RunEventDialog(hPane, s) && InsertValueEvent(stEditEvent.cData1, stEditEvent.lTime, s, lpList);
  }
  if (bChanged) FinishEdit(s);
  return bChanged;
}
