// Every conductor dialog and the tempo tool box as they first show, on the headless display and
// on an X server: the same pixels, and a picture of each from the X server.
#include "conductor_fixture.h"
#include "conductordlg.h"
#include "tempotools.h"

#include "user/screen.h"
#include "differing_pixels.h"
#include "xvfb_display.h"

#include <win16/dialog.h>
#include <win16/user.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace conductor_test;
using namespace editing_test;

// A dialog template's name, its procedure and the value handed over when it starts.
struct SHOWNDIALOG {
  LPCSTR szName;
  DLGPROC lpfnProc;
  LPARAM lParam;
};
// Results are matched by position in this table, so its order also names the dialog in a failure.
constexpr SHOWNDIALOG DIALOGS[] = {
    {"INITIALTEMPO", INITIALTEMPOPROC, 0}, {"INITIALMETER", INITIALMETERPROC, 0}, {"MeterDial", METERDIALPROC, 0},
    {"TempoEdit", TEMPOEDITPROC, -1},      {"FitDial", FITDIALPROC, 0},           {"TapTempoDial", TAPTEMPOPROC, 0},
    {"ShiftConductor", SHIFTTEMPOPROC, 0}, {"TMTOOLDLG", TEMPOTOOLPROC, 0}};

// Opens each dialog modeless on whichever display is in use, lets it paint, and copies its pixels
// before destroying it.
std::vector<std::optional<platform::display::Image>> ShownDialogs(const std::string& sSuffix) {
  std::vector<std::optional<platform::display::Image>> aShown;
  for (const SHOWNDIALOG& d : DIALOGS) {
    const HWND hDlg = CreateDialogParam(hInst, d.szName, 0, d.lpfnProc, d.lParam);
    if (!hDlg) {
      // An empty entry keeps the later results at their dialogs' positions.
      aShown.emplace_back();
      continue;
    }
    RECT rc{};
    GetWindowRect(hDlg, &rc);
    MoveWindow(hDlg, 10, 10, rc.right - rc.left, rc.bottom - rc.top, FALSE);  // one place on both displays
    ShowWindow(hDlg, SW_SHOW);
    UpdateWindow(hDlg);
    // Paint and other messages still queued must be handled first, or the pixels could show a
    // half-drawn dialog.
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    aShown.push_back(platform::user::ShownPixels(hDlg));
    EXPECT_TRUE(SavePicture(hDlg, std::string("conductor-") + d.szName + sSuffix + ".png"));
    DestroyWindow(hDlg);
  }
  return aShown;
}

TEST_F(ConductorTest, AnXServerShowsEveryDialogWithTheSamePixels) {
  LK_NEED_XVFB();
  stSongHdr.lSongLength = 7680;
  const auto aHeadless = ShownDialogs("-headless");
  // Declared outside the callback, so the results outlast the X server that runs during it.
  std::vector<std::optional<platform::display::Image>> aX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { aX11 = ShownDialogs("-x11"); }))
      << "Xvfb would not start";
  ASSERT_EQ(aHeadless.size(), aX11.size());
  for (std::size_t i = 0; i < aX11.size(); ++i) {
    // Both images must exist before they are dereferenced, and equal sizes are settled before
    // pixels are compared; a difference in either stops the test at the dialog named.
    ASSERT_TRUE(aHeadless[i]) << DIALOGS[i].szName;
    ASSERT_TRUE(aX11[i]) << DIALOGS[i].szName;
    ASSERT_EQ(aX11[i]->width, aHeadless[i]->width) << DIALOGS[i].szName;
    ASSERT_EQ(aX11[i]->height, aHeadless[i]->height) << DIALOGS[i].szName;
    // Not a single pixel may differ; this check lets the loop go on, so one run names each dialog
    // that does.
    EXPECT_EQ(platform::display::testing::DifferingPixels(*aX11[i], *aHeadless[i]), 0) << DIALOGS[i].szName;
  }
}

}  // namespace
