// A task with the control library loaded, the manager opened on the test port driver with the
// frame as its window, and the tool bar made from its template. The test is the manager's
// clock: its timer is removed and Tick() runs one 6 ms tick.
#pragma once

#include "test_ring.h"
#include "toolbar_program.h"

#include "tivrel.h"
#include "timeconv.h"
#include "toolbar_ids.h"

#include <program.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolbar_test {

using Ring = TestRing;

// Returns only once the queue is empty, so messages that a handler posts while another is
// dispatched are also handled before the test looks at the result.
inline void Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

inline std::string ItemText(HWND hDlg, int nId) {
  char szText[64] = {};
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  return szText;
}

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null key deletes the whole section, so the test port written next is its only entry.
    WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
    WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
    hControls_ = LoadLibrary("OVCTRL.dll");
    // Module handles below 32 are Win16 error codes; TearDown tests the same limit before it frees
    // the library.
    ASSERT_GE(hControls_, 32);
    stProgram = TOOLBARPROGRAM{};
    stServices.Reset();
    szDefaultSettings[0] = '\0';
    NewSong();
    ClearTrackSelection();
    bPlaying = bRecording = bStopRequested = 0;
    bBigDisplay = bAbsoluteSmpte = 0;
    // The frame comes first because both OPENMIDI calls and the tool bar take hFrameWnd.
    CreateTestFrame();
    ASSERT_NE(hFrameWnd, 0);
    lpMainIn = mainIn_.Get();
    lpMainOut = mainOut_.Get();
    lpSecondOut = secondOut_.Get();
    lpTempoRing = tempo_.Get();
    nMainConn = OPENMIDI(hInst, hFrameWnd, OM_TICKS, lpMainIn, lpMainOut);
    nSecondConn = OPENMIDI(hInst, hFrameWnd, OM_IMMEDIATE, secondIn_.Get(), lpSecondOut);
    ASSERT_GE(nMainConn, 32);
    ASSERT_GE(nSecondConn, 32);
    MIDIREMOVETIMER();
    SETFLAGSMIDI(II_SYNCMODE, 0);
    SETFLAGSMIDI(II_METRONOME, 0);
    SETFLAGSMIDI(II_METROPORT, 15);
    hToolBar = CreateDialog(hInst, "ToolBar", hFrameWnd, nullptr);
    ASSERT_NE(hToolBar, 0);
    Pump();
  }
  // The clock is stopped and the queue drained while the frame still exists to take the messages.
  // The connections are closed before their window is destroyed.
  void TearDown() override {
    STOPMIDICLOCK();
    Pump();
    SETMIDITEMPOMAP(nMainConn, nullptr);
    CLOSEMIDI(nSecondConn);
    CLOSEMIDI(nMainConn);
    Pump();
    DestroyTestFrame();
    FreeSong();
    if (hControls_ >= 32) FreeLibrary(hControls_);
  }

  static void Command(int nId) {
    SendMessage(hToolBar, WM_COMMAND, static_cast<WPARAM>(nId), 0);
    Pump();
  }
  static HWND Item(int nId) { return GetDlgItem(hToolBar, nId); }
  static bool Checked(int nId) { return SendMessage(Item(nId), BM_GETCHECK, 0, 0) != 0; }
  // The checked one of the transport buttons, 0 for none.
  static int CheckedTransport() {
    // Relies on the transport ids being consecutive; the lowest checked one is returned.
    for (int nId = IDC_RECORD; nId <= IDC_FASTFORWARD; ++nId)
      if (Checked(nId)) return nId;
    return 0;
  }
  // Ends early once the clock stops. Pumping after each tick lets the frame show and acknowledge a
  // position before the next tick; 20 ticks make 120 ms.
  static void Ticks(int nCount) {
    for (int i = 0; i < nCount && INFOMIDI(II_RUNNING); ++i) {
      MYTICKCALLBACK();
      Pump();
    }
  }

  // Declared first, so it is constructed before the rings and destroyed after them.
  platform::ScopedTask task_;
  HINSTANCE hControls_ = 0;
  Ring mainIn_{8192}, mainOut_{4096}, secondIn_{255}, secondOut_{2048}, tempo_{16384};
};

}  // namespace toolbar_test
