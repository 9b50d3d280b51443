// The pattern window as the user sees it, a few patterns named and set up and one selected:
// saved as a PNG, and the same pixels on a private Xvfb.
#include "window_pictures.h"
#include "windows_program.h"

#include "xvfb.h"

#include <editors.h>
#include <services.h>
#include <song.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::display::Image;

void SetUpPatterns() {
  const char* const aszNames[] = {"Intro Beat", "Verse Groove", "Chorus", "Fill A", "Fill B", "Bass Riff", "Break", "Outro"};
  for (std::int16_t p = 0; p < 8; ++p) lstrcpy(stPatterns[p].szName, aszNames[p]);
  PATTERN& stGroove = stPatterns[1];
  stGroove.cBeats = 6;
  stGroove.cBeatUnit = 8;
  stGroove.nTempo = 96;
  stGroove.cChan = 9;
  stGroove.lLength = 4 * 1440;
  EVENTLIST* lpList = GetPatternEvents(1);
  for (LONG t = 0; t < 4 * 1440; t += 240) lpList = InsertPatternEvent(MakeEvent(0x99, t, t % 1440 ? 42 : 36, 100), 1, lpList);
  GlobalUnlock(stGroove.hEvents);
}

std::optional<Image> ShownPatternWindow(const std::string& sPng) {
  FreeSong();
  NewSong();
  SetUpPatterns();
  const RECT rc = StartPictureFrame(800, 600);
  MDICREATESTRUCT mcs{"TVPatFrameWClass", "Patterns", hInst, 0, 0, rc.right, rc.bottom, 0, 0};
  hPatternFrame = static_cast<HWND>(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  std::optional<Image> stShown;
  if (!hPatternSheet) return stShown;
  RestoreFromIcon(hPatternFrame);
  SendMessage(hPatternFrame, UM_SONGCHANGED, 0, 0);
  SendDlgItemMessage(hPatternSheet, 100, LB_SETCURSEL, 1, 0);
  SendMessage(hPatternSheet, WM_COMMAND, 100, MAKELONG(GetDlgItem(hPatternSheet, 100), LBN_SELCHANGE));
  stShown = SaveShownWindow(hPatternFrame, sPng);
  EndFrame();
  return stShown;
}

// Restored from its icon, as the Window menu shows it.
TEST_F(WindowPictureTest, AnXServerShowsTheSamePixelsAsTheHeadlessDisplay) {
  LK_NEED_XVFB();
  ExpectSamePixelsOnXvfb("tivrel_pattern_window", ShownPatternWindow);
}

}  // namespace
