// The song editor window in an MDI client of the test's frame: a drag over the grid marks the
// block and selects the tracks it covers, either way round.
#include "editing_fixture.h"
#include "songgrid.h"

#include "services.h"

#include <editors.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

namespace {

using namespace editing_test;

class SongWindowTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    const struct {
      LPCSTR szName;
      WNDPROC lpfn;
      int nExtra;
    } classes[] = {{"TVSongWClass", SONGFRAMEWNDPROC, 10}, {"TVSongEdPosWClass", SONGEDITORPOSPROC, 10},
                   {"TVSongNamesWClass", TRACKNAMEWNDPROC, 4}, {"TVSongEditWClass", SONGEDITWNDPROC, 6}};
    for (const auto& c : classes) {
      WNDCLASS wc{};
      wc.lpfnWndProc = c.lpfn;
      wc.cbWndExtra = c.nExtra;
      wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = c.szName;
      RegisterClass(&wc);
    }
    CLIENTCREATESTRUCT ccs{0, 560};
    hMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, hFrameWnd, 3244, 0, &ccs);
    MDICREATESTRUCT mcs{"TVSongWClass", "Song Editor", hInst, 0, 0, 600, 330, 0, 0};
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    ASSERT_NE(hSongEditor, 0);
    hGrid = FindGrid();
    ASSERT_NE(hGrid, 0);
  }
  void TearDown() override {
    DestroyWindow(hMDIClient);
    hMDIClient = hSongEditor = 0;
    EditingTest::TearDown();
  }
  static HWND FindGrid() {
    for (HWND h = GetWindow(hSongEditor, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char szClass[32] = "";
      GetClassName(h, szClass, sizeof szClass);
      if (std::string(szClass) == "TVSongEditWClass") return h;
    }
    return 0;
  }
  void Mouse(UINT message, int x, int y) const { SendMessage(hGrid, message, 0, MAKELONG(x, y)); }
  HWND hGrid = 0;
};

TEST_F(SongWindowTest, ADragMarksTheBlockAndTheTracksEitherWayRound) {
  const int nCell = SongEditorCell().nWidth, nRow = SongEditorCell().nHeight;
  for (auto [m1, m2, t1, t2] : {std::tuple{4, 7, 2, 5}, {7, 4, 5, 2}}) {
    Mouse(WM_LBUTTONDOWN, m1 * nCell + 1, t1 * nRow + 1);
    Mouse(WM_MOUSEMOVE, m2 * nCell + 1, t2 * nRow + 1);
    Mouse(WM_LBUTTONUP, m2 * nCell + 1, t2 * nRow + 1);
    EXPECT_EQ(+lBlockStart, 4 * 1920);
    EXPECT_EQ(+lBlockEnd, 7 * 1920 - 1);
    for (int t = 0; t < NUM_TRACKS; ++t) EXPECT_EQ(stSelected[t] != 0, t >= 2 && t <= 5) << t;
  }
  Mouse(WM_LBUTTONDOWN, 9 * nCell + 1, 1);  // a click: track 1 alone, no block
  Mouse(WM_LBUTTONUP, 9 * nCell + 1, 1);
  EXPECT_EQ(+lBlockStart, +lBlockEnd);
  EXPECT_TRUE(stSelected[0]);
  EXPECT_FALSE(stSelected[2]);
}

}  // namespace
