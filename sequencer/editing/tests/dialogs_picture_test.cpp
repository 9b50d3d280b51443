// Every event editing dialog as it first shows (the event editors, the insert chooser, the MCI
// and system-exclusive editors, the step recorder, the event list's show filter and tool box):
// saved as pictures, and shown with the same pixels on a private X server as headless.
#include "editing_fixture.h"
#include "eventedit.h"
#include "eventlist.h"
#include "steprec.h"
#include "sysex.h"

#include "differing_pixels.h"
#include "user/screen.h"
#include "xvfb_display.h"

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace editing_test;

struct SHOWN {
  LPCSTR szTemplate;
  DLGPROC lpfnProc;
  EVENT stEvent;  // what stEditEvent holds as the dialog opens
};

class EditingPictureTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    RegisterHexEditor();
  }
  void TearDown() override {
    UnregisterHexEditor();
    EditingTest::TearDown();
  }

  // Each dialog at one place on the display in use, painted, its pixels taken, then closed.
  std::vector<std::optional<platform::display::Image>> ShownDialogs(bool bSave) {
    EVENTLISTWND stRec{1, 0, SHOW_ALL_KINDS, SHOW_ALL_CHANNELS, 1, 0, 0, 0, 0, 0, 0};
    const std::vector<SHOWN> stDialogs{
        {"NOTEEDIT", NOTEEDITPROC, Note(480, 60, 100, 240, 2)},
        {"KEYPRESSEDIT", KEYPRESSEDITPROC, Channel(0xA0, 0, 62, 40)},
        {"CTRLEDIT", CTRLEDITPROC, Channel(0xB0, 0, 7, 100)},
        {"PROGRAMEDIT", PROGRAMEDITPROC, Channel(0xC0, 0, 5)},
        {"AFTERTOUCHEDIT", AFTERTOUCHEDITPROC, Channel(0xD0, 0, 30)},
        {"BENDEREDIT", BENDEREDITPROC, Channel(0xE0, 0, 0, 0x50)},
        {"TRACKENDEDIT", TRACKENDEDITPROC, MakeEvent(EV_END, 1920)},
        {"INSERTEVENT", INSERTEVENTPROC, Note(0, 60, 100, 480)},
        {"MCIDIAL", MCIEDITPROC, WithData(EV_MCI, 0, std::string("play tone\0", 10))},
        {"SYSEXDIAL", SYSEXEDITPROC, WithData(EV_SYSEX, 0, std::string("\x43\x10\x4C\x00\x00\x7E\x00", 7))},
        {"SHOWEVENTS", SHOWPROC, {}},
        {"EVTOOLDLG", EVENTTOOLPROC, {}},
        {"stepwin", STEPRECORDPROC, {}}};
    std::vector<std::optional<platform::display::Image>> aShown;
    for (const SHOWN& d : stDialogs) {
      stEditEvent = d.stEvent;
      const bool bRecord = d.lpfnProc == SHOWPROC || d.lpfnProc == EVENTTOOLPROC;
      const LPARAM lParam = bRecord ? reinterpret_cast<LPARAM>(&stRec) : d.lpfnProc == STEPRECORDPROC ? MAKELONG(0, 1) : 0;
      const HWND hDlg = CreateDialogParam(hInst, d.szTemplate, hFrameWnd, d.lpfnProc, lParam);
      if (!hDlg) {
        ADD_FAILURE() << d.szTemplate;
        aShown.emplace_back();
        continue;
      }
      RECT rc{};
      GetWindowRect(hDlg, &rc);
      MoveWindow(hDlg, 10, 10, rc.right - rc.left, rc.bottom - rc.top, FALSE);
      ShowWindow(hDlg, SW_SHOW);
      UpdateWindow(hDlg);
      for (MSG msg; PeekMessage(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessage(&msg);
      aShown.push_back(platform::user::ShownPixels(hDlg));
      if (bSave) EXPECT_TRUE(SavePicture(hDlg, std::string("shown_") + d.szTemplate + ".png"));
      DestroyWindow(hDlg);
      hStepDlg = hToolPalette = 0;
      if (HasEventData(stEditEvent.cStatus) && EventData(stEditEvent)) GlobalFree(EventData(stEditEvent));
    }
    return aShown;
  }
};

TEST_F(EditingPictureTest, AnXServerShowsEveryEditingDialogWithTheSamePixels) {
  LK_NEED_XVFB();
  const auto aHeadless = ShownDialogs(true);
  std::vector<std::optional<platform::display::Image>> aX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { aX11 = ShownDialogs(false); }))
      << "Xvfb would not start";
  ASSERT_EQ(aHeadless.size(), aX11.size());
  for (std::size_t i = 0; i < aX11.size(); ++i) {
    ASSERT_TRUE(aHeadless[i]) << i;
    ASSERT_TRUE(aX11[i]) << i;
    EXPECT_EQ(platform::display::testing::DifferingPixels(*aX11[i], *aHeadless[i]), 0) << i;
  }
}

}  // namespace
