// MAINWNDPROC: the frame's window messages, its menu state, and the interface manager's messages,
// which make up the transport state machine.
#include "backup.h"
#include "editing.h"
#include "mdichild.h"
#include "services.h"
#include "playback.h"
#include "timeconv.h"
#include "tivrel.h"
#include "tivrel_ids.h"
#include "toolbar_ids.h"

#include <dialogs.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/menu.h>

#include <algorithm>
#include <iterator>

namespace {

// Dispatches the frame's messages along two paths: interface manager messages go to the transport
// handlers, the others to window handling or DefFrameProc. Playing, recording, cycling and
// stopping are driven by the manager's reports, so a handler that stops or starts the clock leaves
// the rest to the message that follows. bPlaying, bRecording, bPatternMode and bStopRequested hold
// the state, and pattern mode branches off before bPlaying is looked at, since patterns play
// without setting it. OnStopped decides between another cycle and a plain stop.
constexpr int WINDOW_MENU_POSITION = 5;
// In ticks. OnParamChanged divides it by the beat's length to get the meter's lower number.
constexpr LONG WHOLE_NOTE = 1920;

// ---- Window messages -----------------------------------------------------------------------------
LRESULT CreateClient(HWND hwnd) {
  // The MDI client lists its children in this popup, numbering them from IDM_FIRSTCHILD. The
  // position counts from 0, so a popup added before it in the menu bar would shift it.
  CLIENTCREATESTRUCT stClient{GetSubMenu(GetMenu(hwnd), WINDOW_MENU_POSITION), IDM_FIRSTCHILD};
  // Created without a size; LayOut gives it one on WM_SIZE.
  hMDIClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                            0, 0, 0, 0, hwnd, static_cast<HMENU>(IDC_MDICLIENT), hInst, &stClient);
  return 1;
}

void LayOut(LPARAM lParam) {
  const int nWidth = LOWORD(lParam);
  const int nHeight = HIWORD(lParam);
  if (hToolBar) MoveWindow(hToolBar, 0, 0, nWidth, nToolBarHeight, TRUE);
  const int nTop = hToolBar ? nToolBarHeight : 0;
  if (hMDIClient) {
    // The client takes what the tool bar leaves: with a height of 400 and a bar of 30 it starts at
    // 30 and is 370 high. A frame lower than the bar gives 0, not a negative height.
    MoveWindow(hMDIClient, 0, nTop, nWidth, nHeight > nTop ? nHeight - nTop : 0, TRUE);
    SendMessage(hMDIClient, WM_MDIICONARRANGE, 0, 0);
  }
}

void FocusFirstChild() {
  if (!hMDIClient) return;
  // The first child in the client's window order is the topmost one; without children the client
  // itself takes the focus.
  const HWND hChild = GetWindow(hMDIClient, GW_CHILD);
  SetFocus(hChild ? hChild : hMDIClient);
}

// The clock stops before the question, so that nothing plays while it is open. The stop goes
// through the state machine as any other, so that a close the user cancels leaves the owed
// note-offs paid and the tool bar stopped; bStopRequested keeps a cycle from starting again.
BOOL CloseFrame(HWND hwnd) {
  if (INFOMIDI(II_RUNNING)) {
    bStopRequested = 1;
    STOPMIDICLOCK();
  }
  // The answer matters for WM_QUERYENDSESSION, where FALSE refuses the end of the session.
  if (!QueryClose()) return FALSE;
  DestroyWindow(hwnd);
  return TRUE;
}

LRESULT ColourControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The high word of lParam tells the kind of control, and wParam is its device context. Kinds
  // other than message boxes and edits keep their default colours.
  const WORD wType = HIWORD(lParam);
  if (wType != CTLCOLOR_MSGBOX && wType != CTLCOLOR_EDIT) return DefFrameProc(hwnd, hMDIClient, message, wParam, lParam);
  const HDC hdc = static_cast<HDC>(wParam);
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  return hbrButtonFace;
}

void CheckItem(HMENU hMenu, UINT wId, BOOL bChecked) {
  CheckMenuItem(hMenu, wId, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

void EnableItem(HMENU hMenu, UINT wId, BOOL bEnabled) {
  EnableMenuItem(hMenu, wId, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
}

// Brings marks and greying up to date each time the menu bar is entered, so code that changes
// these flags need not touch the menu.
void InitFrameMenu(HMENU hMenu) {
  bEchoOn = static_cast<BOOL16>(INFOMIDI(II_THRU));
  CheckItem(hMenu, IDM_ECHO, bEchoOn);
  CheckItem(hMenu, IDM_OVERDUB, stSongHdr.bOverdub);
  CheckItem(hMenu, IDM_DISABLEPLAYBACK, bDisablePlayback);
  CheckItem(hMenu, IDM_LOCKEDITORS, stSongHdr.bLockEditors);
  CheckItem(hMenu, IDM_FOLLOW, stSongHdr.bFollow);
  CheckItem(hMenu, IDM_LOCKTOOLS, bLockTools);
  for (UINT wId : {IDM_GOTOTIME, IDM_GOTOPOS, IDM_TRANSPORT, IDM_PATTERNSEDITOR, IDM_LINKSEDITOR, IDM_KILLCONDUCTOR,
                   IDM_TAPTEMPO})
    EnableItem(hMenu, wId, !bPlaying);
  EnableItem(hMenu, IDM_UNDO, bUndoAvailable && !bPlaying);
  EnableItem(hMenu, IDM_PASTE, IsClipboardFormatAvailable(TivrelClipFormat()));
  EnableItem(hMenu, IDM_KILLCONDUCTOR, stSongHdr.hConductor != 0);
}

void ShowStartPosition() {
  ShowTempo(INFOMIDI(II_TEMPO));
  ShowPosition(0);
}

// ---- The transport state machine -----------------------------------------------------------------
void CheckRadio(int nId) {
  // The pattern sheet has buttons with the same ids as the tool bar, so bPatternMode must still be
  // set when a pattern's button is to change.
  if (bPatternMode) {
    if (hPatternSheet) CheckRadioButton(hPatternSheet, IDC_RECORD, IDC_FASTFORWARD, nId);
  } else {
    CheckTransportButton(nId);
  }
}

LONG StartPosition() { return stSongHdr.bStartTime ? stSongHdr.lStartTime : 0; }

void OnInput(WPARAM wConnection, LPARAM lParam) {
  // The test for a nonzero connection keeps an id of 0 from matching a connection that is not
  // open.
  if (static_cast<INT16>(wConnection) == nMainConn && nMainConn) {
    if (!bRecording) return;
    if (bPatternMode)
      RecordPatternInput();
    else
      RecordTrackInput();
  } else if (static_cast<INT16>(wConnection) == nSecondConn && nSecondConn) {
    // An open step dialog takes the second connection's input itself; otherwise it is drained
    // here.
    if (hStepDlg)
      SendMessage(hStepDlg, IM_INPUT, wConnection, lParam);
    else
      DrainSecondInput();
  }
}

void OnStarted(LONG lStart) {
  // A second start report while the song plays is ignored, so playback is not set up twice.
  if (bPlaying || bDisablePlayback) return;
  const LONG lPosition = INFOMIDI(II_TICKPOS);
  // Playback begins at the later of the reported start and the clock's present position, compared
  // unsigned: a start of 0 with the clock at 960 begins at 960.
  if (static_cast<DWORD>(lPosition) > static_cast<DWORD>(lStart)) lStart = lPosition;
  if (bPatternMode) {
    StartPatternPlay(lStart);
    ShowPatternPosition(lStart);
  } else {
    StartPlayback(lStart);
    ShowPosition(lStart);
  }
  if (stSongHdr.bFollow) SendToChildren(0, UM_FOLLOWMEASURE, 0, lStart);
  if (INFOMIDI(II_SPEED) > 1)
    CheckRadio(IDC_FASTFORWARD);
  else
    CheckRadio(bRecording ? IDC_RECORD : IDC_PLAY);
  bStopRequested = 0;
  if (!bPatternMode) bPlaying = 1;
}

// A take's next pass goes to the first track after the last take that holds nothing but its end
// event and plays neither patterns nor links; -1 when none is left. The last take's own track is
// passed over: a pass that recorded nothing leaves it empty, and the next pass would discard it.
std::int16_t NextTakeTrack(std::int16_t nLast) {
  // The search does not wrap round: after track 3 it begins at 4, and a free track 1 is not found.
  for (std::int16_t t = nLast < 0 ? 0 : nLast + 1; t < NUM_TRACKS; ++t) {
    const TRACK& stTrack = stTracks[t];
    if (stTrack.lEvents <= 1 && stTrack.nMode != MODE_PATTERN && stTrack.nMode != MODE_LINK) return t;
  }
  return -1;
}

// The lists of a track that a take's settings replace: its event list and its pattern list.
void DiscardTrackLists(TRACK& stTrack) {
  if (stTrack.hPatList) {
    if (stTrack.lpPatList) GlobalUnlock(stTrack.hPatList);
    GlobalFree(stTrack.hPatList);
  }
  if (!stTrack.hEvents) return;
  if (stTrack.lpEvents) GlobalUnlock(stTrack.hEvents);
  // FreeEventData works from the handle, so it has to run before the block itself is freed.
  FreeEventData(stTrack.hEvents);
  GlobalFree(stTrack.hEvents);
}

// The new take's track takes the settings of the last one, with lists of its own to come.
void CopyTakeSettings(std::int16_t nFrom, std::int16_t nTo) {
  DiscardTrackLists(stTracks[nTo]);
  TRACK stCopy = stTracks[nFrom];
  // The structure copy also copies the handles. Without clearing them both tracks would own the
  // same blocks, and discarding one track would free the other's lists.
  stCopy.lEvents = 0;
  stCopy.hEvents = 0;
  stCopy.lpEvents = 0;
  stCopy.hPatList = 0;
  stCopy.lpPatList = 0;
  stCopy.nPatCount = 0;
  stCopy.nPatAlloc = 0;
  stTracks[nTo] = stCopy;
  // The new take's track becomes the only selected one before the input is routed again.
  std::fill(std::begin(stSelected), std::end(stSelected), std::int16_t{0});
  stSelected[nTo] = 1;
  SetInputRouting();
}

void EndRecordingStopped() {
  bRecording = 0;
  bStopRequested = 0;
  CheckTransportButton(IDC_STOP);
}

// FALSE when the cycle ends here, with the clock stopped.
BOOL NextRecordingPass(LONG lPosition) {
  // Read before the take is ended, so that it names the track just recorded.
  const std::int16_t nLast = nRecTrack;
  EndTrackRecord(lPosition);
  StopPlayback();
  ShowPosition(lPosition);
  std::int16_t nTake = nLast;
  if (bNewTakePerPass && nLast >= 0) {
    stTracks[nLast].bPlay = 0;
    nTake = NextTakeTrack(nLast);
    if (nTake < 0) {
      EndRecordingStopped();
      return FALSE;
    }
    CopyTakeSettings(nLast, nTake);
  }
  // Without new takes nTake is still the last track, which is recorded again. Should the recording
  // not start, bRecording is 0 and the cycle goes on as playback.
  bRecording = static_cast<BOOL16>(StartTrackRecord(nTake));
  // Input that arrived between the passes does not enter the new take.
  DropWaitingInput(lpMainIn);
  return TRUE;
}

void RestartCycle(LONG lPosition) {
  if (bRecording) {
    if (!NextRecordingPass(lPosition)) return;
  } else {
    StopPlayback();
  }
  EmptyRing(lpTempoRing);
  // The clock is placed while it stands still, and started only after the old pass is closed and
  // the tempo ring emptied.
  SETMIDITICKPOSITION(StartPosition());
  STARTMIDICLOCK(0);
  bStopRequested = 0;
}

void PlainStop(LONG lPosition) {
  // The take ends at the position where the clock really stopped, so this comes before lPosition
  // may be replaced by the rewind.
  if (bRecording) EndTrackRecord(lPosition);
  StopPlayback();
  // With an outside sync source the position is not moved here.
  if (stSongHdr.bAutoRewind && nSyncMode == 0) {
    lPosition = StartPosition();
    SETMIDITICKPOSITION(lPosition);
  }
  EndRecordingStopped();
  ShowPosition(lPosition);
}

void OnStopped(LONG lPosition) {
  if (bDisablePlayback) return;
  if (bPatternMode) {
    if (bRecording) EndPatternRecord(lPosition);
    ReleasePatternNotes();
    bRecording = 0;
    bStopRequested = 0;
    // This must come before bPatternMode is cleared, or CheckRadio would set the tool bar's button
    // instead of the sheet's.
    CheckRadio(IDC_STOP);
    bPatternMode = 0;
    ShowPatternPosition(lPosition);
    return;
  }
  if (!bPlaying && !bRecording) return;
  // Cleared before the cycle restarts, because OnStarted turns away a start while bPlaying is set.
  bPlaying = 0;
  if (stSongHdr.bLoop && !bStopRequested && nSyncMode == 0)
    RestartCycle(lPosition);
  else
    PlainStop(lPosition);
}

void OnPosition(LONG lPosition) {
  if (bDisablePlayback) return;
  if (bPatternMode) {
    ShowPatternPosition(lPosition);
    FillPatternBuffer(lPosition);
    CLOCKACKMIDI(nMainConn);
    return;
  }
  if (!bPlaying) return;
  ShowPosition(lPosition);
  // The position must lie past the stop time: with 7680 the clock plays on at 7680 and stops at
  // 7681. bStopRequested is left alone, so with looping on the stop that follows begins the next
  // cycle.
  if (stSongHdr.bStopTime && static_cast<DWORD>(lPosition) > static_cast<DWORD>(stSongHdr.lStopTime)) {
    STOPMIDICLOCK();
    return;
  }
  FillPlayBuffer();
  ChaseMixerMoves(lPosition);
  // The report is acknowledged once the buffer has been filled for it.
  CLOCKACKMIDI(nMainConn);
}

void OnCountIn() {
  if (bDisablePlayback) return;
  if (bPatternMode)
    ShowPatternMeasure();
  else
    ShowBeatCount();
}

void OnRewound(LONG lPosition) {
  if (bDisablePlayback || bPlaying) return;
  CheckTransportButton(IDC_REWIND);
  ShowPosition(lPosition);
  // Prepares playback at the new position without setting bPlaying, so OnStarted still accepts the
  // start and sets it up again from there.
  StartPlayback(lPosition);
  CheckTransportButton(IDC_STOP);
}

void OnLocated(LONG lPosition) {
  if (bPlaying || bPatternMode) return;
  // Under outside sync, what was queued for the earlier position is dropped.
  if (nSyncMode != 0) EmptyRing(lpMainOut);
  ShowPosition(lPosition);
  if (stSongHdr.bFollow) SendToChildren(0, UM_FOLLOWMEASURE, 0, lPosition);
}

void OnParamChanged(WPARAM wItem, LONG lValue) {
  if (bPatternMode) return;
  switch (wItem) {
    case II_SYNCMODE:
      nSyncMode = static_cast<std::int16_t>(lValue);
      ShowSyncMode(nSyncMode);
      break;
    case II_THRU:
      bEchoOn = static_cast<BOOL16>(lValue);
      SetInputRouting();
      break;
    // The tempo shown is asked for anew instead of being taken from lValue.
    case II_TEMPO: ShowTempo(INFOMIDI(II_TEMPO)); break;
    case II_BEATS:
      nMeterBeats = static_cast<std::int16_t>(lValue);
      ShowMeter();
      break;
    case II_SPEED: CheckTransportButton(IDC_FASTFORWARD); break;
    case II_NORMSPEED: CheckTransportButton(IDC_PLAY); break;
    case II_BEATLEN:
      // A beat of 0 ticks is no meter: the unit last reported stays.
      if (lValue <= 0 || lValue > WHOLE_NOTE) break;
      // A beat of 480 ticks gives 1920 / 480 = 4, and one of 240 gives 8. A beat longer than a
      // whole note would give 0, which the test above keeps out.
      nMeterUnit = static_cast<std::int16_t>(WHOLE_NOTE / lValue);
      ShowMeter();
      break;
    default: break;
  }
}

LRESULT ManagerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const LONG lPosition = static_cast<LONG>(lParam);
  switch (message) {
    case IM_INPUT: OnInput(wParam, lParam); break;
    case IM_STARTED: OnStarted(lPosition); break;
    case IM_STOPPED: OnStopped(lPosition); break;
    case IM_POSITION: OnPosition(lPosition); break;
    case IM_COUNTIN: OnCountIn(); break;
    case IM_REWOUND: OnRewound(lPosition); break;
    case IM_LOCATED: OnLocated(lPosition); break;
    // Just answered with 1; the other messages return 0.
    case IM_TEMPOMAPREQUEST: return 1;
    case IM_PARAMCHANGED: OnParamChanged(wParam, lPosition); break;
    default: break;
  }
  return 0;
}

// Must name the same messages as ManagerMessage: one handled there but left out here would never
// reach it.
BOOL IsManagerMessage(UINT message) {
  switch (message) {
    case IM_INPUT:
    case IM_STARTED:
    case IM_STOPPED:
    case IM_POSITION:
    case IM_COUNTIN:
    case IM_REWOUND:
    case IM_LOCATED:
    case IM_TEMPOMAPREQUEST:
    case IM_PARAMCHANGED: return TRUE;
    default: return FALSE;
  }
}

}  // namespace

extern "C" LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsManagerMessage(message)) return ManagerMessage(message, wParam, lParam);
  // Without the first test a wHelpMessage of 0 would match WM_NULL and open the help window.
  if (wHelpMessage && message == wHelpMessage) {
    SendMessage(hwnd, WM_COMMAND, IDM_HELPWINDOW, 0);
    return 0;
  }
  switch (message) {
    case WM_CREATE: return CreateClient(hwnd);
    // Not passed on, since DefFrameProc would stretch the MDI client over the whole frame, tool
    // bar included.
    case WM_SIZE: LayOut(lParam); return 0;
    case WM_TIMER:
      if (wParam != IDT_AUTOBACKUP) break;
      AutoBackupMinute();
      return 0;
    case WM_SETFOCUS: FocusFirstChild(); return 0;
    // Returning 0 keeps the default handling from destroying the window after the user has
    // refused.
    case WM_CLOSE: CloseFrame(hwnd); return 0;
    case WM_QUERYENDSESSION: return CloseFrame(hwnd);
    case WM_DESTROY:
      WinHelp(hwnd, stProgramInfo.szHelpFile, HELP_QUIT, 0);
      PostQuitMessage(0);
      return 0;
    case WM_SHOWWINDOW:
      // An lParam of 0 means that ShowWindow was called, as opposed to a change in another
      // window's state.
      if (wParam && lParam == 0) ShowStartPosition();
      break;
    case WM_CTLCOLOR: return ColourControl(hwnd, message, wParam, lParam);
    case WM_INITMENU:
      // Other menus, such as the system menu, get the default handling.
      if (static_cast<HMENU>(wParam) != GetMenu(hwnd)) break;
      InitFrameMenu(static_cast<HMENU>(wParam));
      return 1;
    case WM_COMMAND:
      // Commands not taken here go on to DefFrameProc, which needs them to activate a child chosen
      // in the window menu.
      if (FrameCommand(hwnd, wParam, lParam)) return 0;
      break;
    default: break;
  }
  return DefFrameProc(hwnd, hMDIClient, message, wParam, lParam);
}
