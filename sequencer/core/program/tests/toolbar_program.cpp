/*
 * Turns the manager's notifications into transport flags and tool bar updates, and records the
 * program's outgoing calls for the tests to compare. TESTFRAMEPROC is the hub: start, stop and
 * parameter messages go through helpers that set the shared globals and then call the display
 * routines. The recording routines only append to or count in stProgram and stServices, which the
 * fixture resets before each test. CreateTestFrame has to run before the tool bar is made, since
 * it registers the window classes and creates the drawing objects.
 */
#include "toolbar_program.h"

#include "mdichild.h"
#include "tivrel.h"

#include <msgbox.h>
#include <program.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>

TOOLBARPROGRAM stProgram;

// ---- What the frame, the recorder and the MDI children provide ----------------------------------
void WarningBox(int nId) { stServices.errors.push_back(nId); }
void NotImplemented() { ++stProgram.nNotImplemented; }
// The answer is a test's to choose: bRecordReady set to FALSE plays a recorder that refuses to
// start.
BOOL StartTrackRecord(std::int16_t nTrack) {
  stProgram.recordTracks.push_back(nTrack);
  return stProgram.bRecordReady;
}
void SendToChildren(HWND, UINT message, WPARAM, LONG) { stProgram.followMessages.push_back(message); }

// ---- The frame window ------------------------------------------------------------------------
namespace {

void Started(LPARAM lParam) {
  // The clock may have moved on before this message is handled, so the later position wins: 960 in
  // the message with the clock at 970 shows 970.
  const LONG lStart = std::max<LONG>(static_cast<LONG>(lParam), INFOMIDI(II_TICKPOS));
  ShowPosition(lStart);
  // Speed is tested before recording, so a fast start checks 304 even if bRecording is set. At
  // speed 1 the choice is 300 when recording, otherwise 301.
  CheckTransportButton(INFOMIDI(II_SPEED) > 1 ? 304 : bRecording ? 300 : 301);
  bStopRequested = 0;
  bPlaying = 1;
}

void Stopped(LPARAM lParam) {
  bPlaying = 0;
  bRecording = 0;
  bStopRequested = 0;
  CheckTransportButton(302);
  ShowPosition(static_cast<LONG>(lParam));
}

void ParamChanged(WPARAM wItem, LPARAM lValue) {
  switch (wItem) {
    case II_SYNCMODE:
      nSyncMode = static_cast<std::int16_t>(lValue);
      ShowSyncMode(nSyncMode);
      break;
    // The tempo is read back from the manager; lValue is not used here.
    case II_TEMPO: ShowTempo(INFOMIDI(II_TEMPO)); break;
    case II_BEATS:
      nMeterBeats = static_cast<std::int16_t>(lValue);
      ShowMeter();
      break;
    case II_SPEED: CheckTransportButton(304); break;
    case II_NORMSPEED: CheckTransportButton(301); break;
    default: break;
  }
}

}  // namespace

LRESULT TESTFRAMEPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case IM_STARTED: Started(lParam); return 1;
    case IM_STOPPED: Stopped(lParam); return 0;
    case IM_POSITION:
      ShowPosition(static_cast<LONG>(lParam));
      // Acknowledged only after the display has taken the position.
      CLOCKACKMIDI(nMainConn);
      return 0;
    case IM_COUNTIN: ShowBeatCount(); return 0;
    // Counted apart from IM_LOCATED so that a test can tell a rewind from a locate, then shown the
    // same way.
    case IM_REWOUND: ++stProgram.nRewound; [[fallthrough]];
    case IM_LOCATED: ShowPosition(static_cast<LONG>(lParam)); return 0;
    case IM_PARAMCHANGED: ParamChanged(wParam, lParam); return 0;
    case WM_COMMAND: stProgram.frameCommands.push_back(wParam); return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterToolBarClasses() {
  // The static initializer runs once per process, however many tests create a frame; registering a
  // class name twice would fail.
  static const bool bRegistered = [] {
    struct CLASS {
      LPCSTR szName;
      WNDPROC lpfnProc;
      int nExtra;
      LPCSTR szCursor;
    };
    const CLASS aClasses[] = {{"TvrlDigitalText", TVRLDIGITALPROC, 2, nullptr},
                              {"TvrlMeterText", TVRLMETERPROC, 4, nullptr},
                              {"TVToolBar", TOOLBARDLG, DLGWINDOWEXTRA, IDC_ARROW},
                              {"TestFrameWClass", TESTFRAMEPROC, 0, IDC_ARROW}};
    for (const CLASS& c : aClasses) {
      WNDCLASS wc{};
      wc.style = CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = c.lpfnProc;
      wc.cbWndExtra = c.nExtra;
      wc.hCursor = c.szCursor ? LoadCursor(0, c.szCursor) : LoadCursor(0, "MOUSE");
      // A class brush given as a system colour is its index plus one, which keeps index 0 distinct
      // from no brush.
      wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
      wc.lpszClassName = c.szName;
      if (!RegisterClass(&wc)) return false;
    }
    return true;
  }();
  (void)bRegistered;
}

void CreateTestFrame() {
  RegisterToolBarClasses();
  hbrButtonFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  hpenShadow2 = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW));
  hpenFace2 = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNFACE));
  hHourGlass = LoadCursor(0, IDC_WAIT);
  hFrameWnd = CreateWindow("TestFrameWClass", "Tivrel2 - Untitled", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                           0, 0, 800, 300, 0, 0, hInst, nullptr);
}

// Destroying the frame takes the tool bar with it, so hToolBar is only cleared. The brush and pens
// go after the windows that draw with them; the hourglass is a system cursor and is not deleted.
void DestroyTestFrame() {
  if (hFrameWnd) DestroyWindow(hFrameWnd);
  hFrameWnd = 0;
  hToolBar = 0;
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(hbrButtonFace), static_cast<HGDIOBJ>(hpenShadow2), static_cast<HGDIOBJ>(hpenFace2)})
    DeleteObject(h);
}
