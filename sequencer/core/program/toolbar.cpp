// The transport tool bar: its buttons turn into requests to the interface manager. With the
// clock stopped, Play hands over the tempo map, sets tempo, meter, count-in and metronome and
// starts the clock; the frame follows the manager's answers and sets the radio buttons.
#include "conductordlg.h"
#include "playback.h"
#include "tivrel.h"
#include "toolbar_ids.h"

#include <msgbox.h>
#include <program.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

namespace {

constexpr int IDS_ONERECORDTRACK = 1064;  // "You must select only one Record Track."
constexpr WPARAM CMD_GOTOPOSITION = 203;
constexpr WPARAM CMD_GOTOTIME = 204;
constexpr std::int16_t SYNC_INTERNAL = 0;
constexpr std::int16_t SYNC_MIDICLOCK = 1;
constexpr std::int16_t SYNC_MODES = 3;

// The name of a sync mode in the label 312, "" for a mode the manager does not have.
LPCSTR SyncModeName(std::int16_t nMode) {
  static constexpr LPCSTR aszNames[SYNC_MODES] = {"Internal Sync", "MIDI Sync", "SMPTE/MTC"};
  return nMode >= 0 && nMode < SYNC_MODES ? aszNames[nMode] : "";
}

bool ClockRuns() { return INFOMIDI(II_RUNNING) != 0; }
bool FastForwarding() { return INFOMIDI(II_SPEED) > 1; }

// ---- The start sequence --------------------------------------------------------------------
void HandOverTempoMap() {
  if (!stSongHdr.hConductor) {
    SETMIDITEMPOMAP(nMainConn, nullptr);
    return;
  }
  if (!lpTempoRing) return;
  EmptyRing(lpTempoRing);
  auto* lpConductor = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  if (!lpConductor) return;
  lpConductor->wRead = 0;
  GlobalUnlock(stSongHdr.hConductor);
  FeedTempoMap();
  SETMIDITEMPOMAP(nMainConn, lpTempoRing);
}

// A beat unit the manager cannot divide by leaves its last beat length in force.
void SetInitialMeter() {
  if (IsUsableMeter(1, stSongHdr.nBeatUnit, 1)) SETFLAGSMIDI(II_BEATLEN, static_cast<INT16>(1920 / stSongHdr.nBeatUnit));
  SETFLAGSMIDI(II_BEATS, stSongHdr.nBeats);
  SETFLAGSMIDI(II_TEMPO, stSongHdr.nTempo);
}

void SetCountIn() {
  const bool bCountIn = bRecording ? stSongHdr.bLeadInRecord : stSongHdr.bLeadInPlay;
  SETFLAGSMIDI(II_COUNTIN, bCountIn ? 1 : 0);
  if (bCountIn) SETFLAGSMIDI(II_COUNTINLEN, static_cast<signed char>(stSongHdr.cLeadIn));
}

void SetMetronome() {
  SETFLAGSMIDI(II_METRONOME, bRecording ? stSongHdr.bMetroRecord : stSongHdr.bMetroPlay);
  SETFLAGSMIDI(II_ACCENT, stSongHdr.bAccent);
}

void StartTransport(bool bFastForward) {
  HandOverTempoMap();
  nSyncMode = static_cast<std::int16_t>(INFOMIDI(II_SYNCMODE));
  LONG lStart = 0;
  if (nSyncMode != SYNC_MIDICLOCK) {
    lStart = stSongHdr.bStartTime ? stSongHdr.lStartTime : INFOMIDI(II_TICKPOS);
    if (lStart == 0 || !stSongHdr.hConductor) SetInitialMeter();
    SetCountIn();
  }
  SetMetronome();
  if (lpMainIn) DropWaitingInput(lpMainIn);
  bPlaying = 0;
  if (nSyncMode != SYNC_INTERNAL) return;  // the sync source starts the clock
  SETMIDITICKPOSITION(lStart);
  STARTMIDICLOCK(0);
  if (bFastForward) FASTFORWARDMIDI();
}

// ---- The commands ----------------------------------------------------------------------------
void PlayOrFastForward(bool bFastForward) {
  if (!ClockRuns()) {
    StartTransport(bFastForward);
  } else if (FastForwarding()) {
    if (bPlaying && nSyncMode == SYNC_INTERNAL) NORMFORWARDMIDI();
  } else if (bFastForward) {
    if (nSyncMode == SYNC_INTERNAL) FASTFORWARDMIDI();
  } else {
    bStopRequested = 1;
    STOPMIDICLOCK();
  }
}

// The record track is the one selected track: -1 when none is, nothing when several are.
void Record() {
  if (bPlaying) {
    PlayOrFastForward(false);
    return;
  }
  std::int16_t nFirst = -1, nLast = -1;
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    if (!stSelected[n]) continue;
    if (nFirst < 0) nFirst = n;
    nLast = n;
  }
  if (nFirst != nLast) {
    ErrorBox(IDS_ONERECORDTRACK);
    return;
  }
  if (!StartTrackRecord(nFirst)) return;
  bRecording = 1;
  PlayOrFastForward(false);
}

// A take armed for external sync, whose clock never started, ends here: no IM_STOPPED will.
void Stop() {
  bStopRequested = 1;
  if (ClockRuns()) {
    STOPMIDICLOCK();
    return;
  }
  if (bRecording) {
    EndTrackRecord(INFOMIDI(II_TICKPOS));
    bRecording = 0;
  }
  CheckTransportButton(IDC_STOP);
}

void Rewind() {
  if (ClockRuns()) return;
  if (stSongHdr.bStartTime) {
    SETMIDITICKPOSITION(stSongHdr.lStartTime);
    return;
  }
  REWINDMIDI();
  SETMIDITICKPOSITION(0);
}

// The display showing measure:beat:tick goes to Goto Position, the time code to Goto Time.
void GotoFromDisplay(int nId) {
  const bool bShowsPosition = (nId == IDC_BIGDISPLAY) != (bBigDisplay != 0);
  if (hFrameWnd) SendMessage(hFrameWnd, WM_COMMAND, bShowsPosition ? CMD_GOTOPOSITION : CMD_GOTOTIME, 0);
}

void NextSyncMode() { SETFLAGSMIDI(II_SYNCMODE, static_cast<INT16>((nSyncMode + 1) % SYNC_MODES)); }

void DoCommand(int nId) {
  switch (nId) {
    case IDC_RECORD: Record(); break;
    case IDC_PLAY: PlayOrFastForward(false); break;
    case IDC_FASTFORWARD: PlayOrFastForward(true); break;
    case IDC_STOP:
    case IDC_STOPKEY: Stop(); break;
    case IDC_REWIND: Rewind(); break;
    case IDC_BIGDISPLAY:
    case IDC_SMALLDISPLAY: GotoFromDisplay(nId); break;
    case IDC_SYNCMODE: NextSyncMode(); break;
    case IDC_TEMPO: InitialTempoDialog(); break;
    case IDC_METER: InitialMeterDialog(); break;
    default: break;
  }
}

// ---- Painting --------------------------------------------------------------------------------
// Button face inside a white outline, and a 2-pixel shadow along the bottom and right edges.
void EraseToolBar(HWND hwnd, HDC hdc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
  const HGDIOBJ hOldBrush = SelectObject(hdc, hbrButtonFace);
  Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
  SelectObject(hdc, hpenShadow2);
  MoveTo(hdc, rc.left, rc.bottom - 1);
  LineTo(hdc, rc.right - 1, rc.bottom - 1);
  LineTo(hdc, rc.right - 1, rc.top - 1);
  SelectObject(hdc, hOldBrush);
  SelectObject(hdc, hOldPen);
}

HBRUSH ColourControl(HDC hdc) {
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  return hbrButtonFace;
}

void ReturnFocus() {
  if (hFrameWnd) SetFocus(hFrameWnd);
}

}  // namespace

void ShowSyncMode(std::int16_t nMode) {
  if (hToolBar) SetDlgItemText(hToolBar, IDC_SYNCMODE, SyncModeName(nMode));
}

extern "C" LRESULT TOOLBARDLG(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
    case WM_INITDIALOG:
      nSyncMode = static_cast<std::int16_t>(INFOMIDI(II_SYNCMODE));
      SetDlgItemText(hwnd, IDC_SYNCMODE, SyncModeName(nSyncMode));
      return 1;
    case WM_SETFOCUS:
      ReturnFocus();
      break;
    case WM_COMMAND:
      DoCommand(wParam);
      ReturnFocus();
      break;
    case WM_ERASEBKGND:
      EraseToolBar(hwnd, static_cast<HDC>(wParam));
      return 1;
    case WM_CTLCOLOR:
      return static_cast<LRESULT>(ColourControl(static_cast<HDC>(wParam)));
    case WM_CLOSE:
      DestroyWindow(hwnd);
      hToolBar = 0;
      return 0;
    default: break;
  }
  return DefDlgProc(hwnd, message, wParam, lParam);
}
