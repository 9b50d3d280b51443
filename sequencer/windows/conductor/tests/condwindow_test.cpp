// The conductor window in an MDI client of the test's frame: its panes, zoom, the tools of the
// tempo graph, and its picture on a song with tempo, meter and key changes.
#include "conductor_fixture.h"
#include "condview.h"
#include "condwindow.h"

#include "services.h"

#include <editors.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

namespace {

using namespace conductor_test;
using namespace editing_test;

class ConductorWindowTest : public ConductorTest {
 protected:
  void SetUp() override {
    ConductorTest::SetUp();
    const struct {
      LPCSTR szName;
      WNDPROC lpfn;
      int nExtra;
      int nColour;
    } classes[] = {{"TVTempoWClass", TEMPOEDITWNDPROC, 22, COLOR_WINDOW}, {"TVMeterWClass", METEREDITWNDPROC, 6, COLOR_WINDOW},
                   {"TVKeysigWClass", KEYSIGWNDPROC, 6, COLOR_WINDOW},    {"TVTempoPosWClass", TEMPOPOSWNDPROC, 10, COLOR_BTNFACE},
                   {"TVTempoMapWClass", TEMPOMAPWNDPROC, 6, COLOR_WINDOW}, {"TVTempoScaleWClass", TEMPOSCALEWNDPROC, 2, COLOR_BTNFACE}};
    for (const auto& c : classes) {
      WNDCLASS wc{};
      wc.style = CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = c.lpfn;
      wc.cbWndExtra = c.nExtra;
      wc.hbrBackground = static_cast<HBRUSH>(c.nColour + 1);
      wc.lpszClassName = c.szName;
      RegisterClass(&wc);
    }
    CLIENTCREATESTRUCT ccs{0, 560};
    hMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, hFrameWnd, 3244, 0, &ccs);
    ASSERT_NE(hMDIClient, 0);
  }
  void TearDown() override {
    DestroyWindow(hMDIClient);
    hMDIClient = hConductorWnd = 0;
    ConductorTest::TearDown();
  }
  HWND Open() {
    MDICREATESTRUCT mcs{"TVTempoWClass", "Conductor", hInst, 0, 0, 620, 360, 0, 0};
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    Pump();
    return hConductorWnd;
  }
  static HWND Pane(int nWord) { return static_cast<HWND>(GetWindowWord(hConductorWnd, nWord)); }
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  static void Mouse(UINT message, int x, int y) { SendMessage(Pane(FW_GRAPH), message, 0, MAKELONG(x, y)); }
};

TEST_F(ConductorWindowTest, PicturesASongWithTempoMeterAndKeyChanges) {
  stSongHdr.lSongLength = 30000;
  SetConductor({Tempo(0, 120), Tempo(3840, 90), Tempo(5760, 150), {CT_BEATS, 7680, 3}, {CT_BEATLEN, 7680, 480},
                {CT_KEY, 7680, 1}, Tempo(9600, 200), {CT_BEATS, 10560, 6}, {CT_BEATLEN, 10560, 240},
                {CT_KEY, 10560, 15}, End(30000)});
  lBlockStart = 1920;
  lBlockEnd = 4800;
  ASSERT_NE(Open(), 0);
  RECT rc;
  GetClientRect(Pane(FW_GRAPH), &rc);
  EXPECT_GT(rc.bottom, 100);
  UpdateWindow(hConductorWnd);
  EXPECT_TRUE(SavePicture(hConductorWnd, "conductor-window.png"));
}

TEST_F(ConductorWindowTest, ZoomStopsAtFourAnd160TicksPerPixel) {
  ASSERT_NE(Open(), 0);
  EXPECT_EQ(TicksPerPixel(hConductorWnd), 20);
  for (int i = 0; i < 5; ++i) SendMessage(hConductorWnd, UM_COMMAND, IDT_ZOOMIN, 0);
  EXPECT_EQ(TicksPerPixel(hConductorWnd), 5);  // 20, 10, 5: halving 5 would go below 4
  for (int i = 0; i < 8; ++i) SendMessage(hConductorWnd, UM_COMMAND, IDT_ZOOMOUT, 0);
  EXPECT_EQ(TicksPerPixel(hConductorWnd), 160);
}

TEST_F(ConductorWindowTest, ThePencilDrawsOneChangePerPositionAndTheArrowMarksABlockEitherWay) {
  stSongHdr.lSongLength = 20000;
  ASSERT_NE(Open(), 0);
  RECT rc;
  GetClientRect(Pane(FW_GRAPH), &rc);
  SendMessage(hConductorWnd, UM_COMMAND, IDT_PEN, 0);
  Mouse(WM_LBUTTONDOWN, 30, rc.bottom + 40);  // below the pane: the lowest tempo
  Mouse(WM_MOUSEMOVE, 20, rc.bottom / 2);
  Mouse(WM_MOUSEMOVE, 10, 0);
  Mouse(WM_LBUTTONUP, 10, 0);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(200, 300), Tempo(400, TempoAtY(rc.bottom / 2, rc.bottom)), Tempo(600, 1), End(20000)}));

  SendMessage(hConductorWnd, UM_COMMAND, IDT_ARROW, 0);
  for (auto [x1, x2] : {std::pair{80, 50}, {50, 80}}) {
    Mouse(WM_LBUTTONDOWN, x1, 10);
    Mouse(WM_MOUSEMOVE, x2, 10);
    Mouse(WM_LBUTTONUP, x2, 10);
    EXPECT_EQ(+lBlockStart, 1000);
    EXPECT_EQ(+lBlockEnd, 1600);
  }
  SendMessage(hConductorWnd, UM_COMMAND, IDT_REMOVE, 0);  // nothing in the block, which goes
  EXPECT_EQ(Conductor().size(), 4u);
  EXPECT_EQ(+lBlockStart, +lBlockEnd);
}

}  // namespace
