// The tool bar from its template: its controls, its look, its labels and its clicks.
#include "toolbar_fixture.h"

#include <win16/gdi.h>
#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>

namespace {

using toolbar_test::ItemText;
using toolbar_test::Pump;
using toolbar_test::ToolBarTest;
namespace screen = platform::screen;

struct CONTROLPLACE {
  int nId;
  const char* szClass;
  const char* szText;
  RECT rcUnits;  // left, top, right, bottom in dialog units
  bool bOwnSize;  // a bitmap button takes its picture's size
};

// Takes position and size as a dialog template does and returns edges: Units(28, 2, 28, 25)
// becomes {28, 2, 56, 27}.
RECT Units(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

// Looks at direct children only, in sibling order, and returns the first whose class matches
// without regard to case, or 0 when there is none.
HWND ChildOfClass(HWND hParent, const char* szClass) {
  for (HWND h = GetWindow(hParent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char szName[32] = {};
    GetClassName(h, szName, sizeof szName);
    if (lstrcmpi(szName, szClass) == 0) return h;
  }
  return 0;
}

// Both corners go through ScreenToClient, because GetWindowRect answers in screen coordinates
// while the expected places are relative to the tool bar's client area.
RECT PlaceInParent(HWND h) {
  RECT rc;
  GetWindowRect(h, &rc);
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  ScreenToClient(GetParent(h), &tl);
  ScreenToClient(GetParent(h), &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

TEST_F(ToolBarTest, TheTemplateHasEveryControlInPlace) {
  const CONTROLPLACE aPlaces[] = {
      {IDC_RECORD, "OVBitRadioButton", "&Record", Units(1, 2, 28, 25), true},
      {IDC_PLAY, "OVBitRadioButton", "&Play", Units(28, 2, 28, 25), true},
      {IDC_STOP, "OVBitRadioButton", "&Stop", Units(55, 2, 28, 24), true},
      {IDC_REWIND, "OVBitRadioButton", "Re&wind", Units(82, 2, 28, 24), true},
      {IDC_FASTFORWARD, "OVBitRadioButton", "&FF", Units(109, 2, 28, 24), true},
      {IDC_SMALLDISPLAY, "OVMouseText", "000:00:00:00", Units(140, 4, 45, 9), false},
      {IDC_SYNCMODE, "OVMouseText", "Internal Sync", Units(140, 15, 45, 10), false},
      {IDC_BIGDISPLAY, "TvrlDigitalText", "0000:00:000", Units(187, 2, 126, 25), false},
      {IDC_TEMPO, "OVMouseText", "Tempo\n120", Units(339, 6, 25, 15), false},
      {IDC_METER, "TvrlMeterText", "4\n4", Units(313, 1, 25, 26), false},
  };
  for (const CONTROLPLACE& c : aPlaces) {
    SCOPED_TRACE(c.nId);
    const HWND h = GetDlgItem(hToolBar, c.nId);
    // The checks below need a real window, so a missing control ends the test here instead of
    // failing each of them.
    ASSERT_NE(h, 0);
    char szClass[32] = {};
    GetClassName(h, szClass, sizeof szClass);
    EXPECT_STREQ(szClass, c.szClass);
    EXPECT_EQ(ItemText(hToolBar, c.nId), c.szText);
    // MapDialogRect converts in place from dialog units to pixels, so it works on a copy of the
    // const table row.
    RECT rcExpected = c.rcUnits;
    MapDialogRect(hToolBar, &rcExpected);
    const RECT rc = PlaceInParent(h);
    EXPECT_EQ(rc.left, rcExpected.left);
    EXPECT_EQ(rc.top, rcExpected.top);
    if (!c.bOwnSize) {
      EXPECT_EQ(rc.right, rcExpected.right);
      EXPECT_EQ(rc.bottom, rcExpected.bottom);
    }
  }
  const HWND hSeparator = ChildOfClass(hToolBar, "OVGroup");
  ASSERT_NE(hSeparator, 0);
  // Only the low four bits are compared; general style bits such as WS_CHILD and WS_VISIBLE lie
  // higher and do not affect the result.
  EXPECT_EQ(GetWindowLong(hSeparator, GWL_STYLE) & 0xF, 3);
  RECT rcSeparator = Units(139, -1, 3, 29);
  MapDialogRect(hToolBar, &rcSeparator);
  EXPECT_EQ(PlaceInParent(hSeparator).left, rcSeparator.left);

  // The rectangle starts at 0, 0, so after mapping its right and bottom are the width and height
  // that GetClientRect reports.
  RECT rcBar = Units(0, 0, 365, 28), rcClient;
  MapDialogRect(hToolBar, &rcBar);
  GetClientRect(hToolBar, &rcClient);
  EXPECT_EQ(rcClient.right, rcBar.right);
  EXPECT_EQ(rcClient.bottom, rcBar.bottom);

  // The pictures were found: no button shows the library's blank face with its caption.
  for (int nId = IDC_RECORD; nId <= IDC_FASTFORWARD; ++nId) {
    const RECT rc = PlaceInParent(GetDlgItem(hToolBar, nId));
    // This width is in pixels, unlike the table's dialog units.
    EXPECT_EQ(rc.right - rc.left, 46) << nId;
  }
  // The variable must name a folder, or the test fails here; missing folders on that path are
  // created.
  const char* szOut = std::getenv("LINKORA_TEST_OUTPUT");
  ASSERT_NE(szOut, nullptr);
  std::filesystem::create_directories(szOut);
  // Paints anything still pending before the picture is taken.
  UpdateWindow(hToolBar);
  EXPECT_TRUE(screen::SaveWindowPng(hToolBar, std::string(szOut) + "/tivrel_toolbar.png"));
}
}  // namespace
