// The conductor window in an MDI client of the test's frame: its panes, zoom, the tools of the
// tempo graph, and its picture on a song with tempo, meter and key changes.
#include "conductor_fixture.h"
#include "conductor_ids.h"
#include "condview.h"
#include "condwindow.h"
#include "mouseactivation.h"

#include "services.h"
#include "tempotools.h"
#include "test_services.h"
#include "timeconv.h"

#include <editors.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

namespace {

using namespace conductor_test;
using namespace editing_test;

// Runs the conductor window as a child of a real MDI client, so tests drive it with the messages a
// user's actions would send and then read the song's records, the block globals and the window
// words. SetUp registers the pane classes and makes the client; a test then calls Open() before
// using any helper, because Pane, Mouse, Tool and the size helpers all go through hConductorWnd.
// Messages are sent, not posted, so their effect is complete when the helper returns.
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
      // Both redraw styles invalidate a whole pane when its width or height changes.
      wc.style = CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = c.lpfn;
      // The extra bytes hold the window words, such as the pane handles and the tool that the
      // helpers below read back.
      wc.cbWndExtra = c.nExtra;
      // A class background may be a system colour index plus one instead of a brush handle; the
      // one keeps index 0 from meaning no brush.
      wc.hbrBackground = static_cast<HBRUSH>(c.nColour + 1);
      wc.lpszClassName = c.szName;
      // The result goes unchecked because SetUp runs before each test, and a name still registered
      // from an earlier one just makes this call fail.
      RegisterClass(&wc);
    }
    // No window menu, and child ids count up from 560.
    CLIENTCREATESTRUCT ccs{0, 560};
    hMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, hFrameWnd, 3244, 0, &ccs);
    ASSERT_NE(hMDIClient, 0);
  }
  void TearDown() override {
    // The client takes its child windows with it. Both globals must then be cleared, since Open()
    // returns hConductorWnd and an old handle would look like a window that opened.
    DestroyWindow(hMDIClient);
    hMDIClient = hConductorWnd = 0;
    ConductorTest::TearDown();
  }
  HWND Open() {
    MDICREATESTRUCT mcs{"TVTempoWClass", "Conductor", hInst, 0, 0, 620, 360, 0, 0};
    // The client's answer is ignored: Open() returns the global instead, so a nonzero result also
    // shows that the window made itself known to the program.
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    Pump();
    return hConductorWnd;
  }
  static HWND Pane(int nWord) { return static_cast<HWND>(GetWindowWord(hConductorWnd, nWord)); }
  static void Pump() {
    // PeekMessage returns at once on an empty queue, so this drains what is waiting and never
    // blocks.
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // Coordinates are the graph's client pixels and may lie outside it, as during a captured drag.
  // MAKELONG keeps the low 16 bits of each, so -30 survives when read back as a signed word.
  static void Mouse(UINT message, int x, int y) { SendMessage(Pane(FW_GRAPH), message, 0, MAKELONG(x, y)); }
  static int GraphHeight() {
    RECT rc;
    GetClientRect(Pane(FW_GRAPH), &rc);
    return rc.bottom;
  }
  static int GraphWidth() {
    RECT rc;
    GetClientRect(Pane(FW_GRAPH), &rc);
    return rc.right;
  }
  // Needs an open box; with none there is no button to ask.
  static bool Checked(int nId) { return SendDlgItemMessage(TempoToolBox(), nId, BM_GETCHECK, 0, 0) != 0; }
  // Sends the command a click on that button would give the box, without moving the focus or the
  // button's own check mark.
  static void Press(int nId) { SendMessage(TempoToolBox(), WM_COMMAND, static_cast<WPARAM>(nId), 0); }
  static std::int16_t Tool() { return static_cast<std::int16_t>(GetWindowWord(hConductorWnd, FW_TOOL)); }
};

TEST_F(ConductorWindowTest, PicturesASongWithTempoMeterAndKeyChanges) {
  stSongHdr.lSongLength = 30000;
  // Measures 1 to 4 are 4/4 with 1920 ticks each, so 3/4 starts at measure 5 (7680). Two measures
  // of 1440 later, at 10560, 6/8 starts.
  SetConductor({Tempo(0, 120), Tempo(3840, 90), Tempo(5760, 150), {CT_BEATS, 7680, 3}, {CT_BEATLEN, 7680, 480},
                {CT_KEY, 7680, 1}, Tempo(9600, 200), {CT_BEATS, 10560, 6}, {CT_BEATLEN, 10560, 240},
                {CT_KEY, 10560, 15}, End(30000)});
  // The block runs from the start of measure 2 to the middle of measure 3, so the picture has a
  // marked part too.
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
  // Five doublings lead from 5 to 160 (10, 20, 40, 80, 160); the other three must change nothing.
  for (int i = 0; i < 8; ++i) SendMessage(hConductorWnd, UM_COMMAND, IDT_ZOOMOUT, 0);
  EXPECT_EQ(TicksPerPixel(hConductorWnd), 160);
}

// Restored from its icon the panes keep their sizes: the size message alone repaints them.
TEST_F(ConductorWindowTest, RestoredFromItsIconEveryPaneRepaints) {
  ASSERT_NE(Open(), 0);
  SendMessage(hConductorWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Painting still due is done here, so that an update region found after the restore comes from
  // the restore.
  UpdateWindow(hConductorWnd);
  SendMessage(hMDIClient, WM_MDIRESTORE, hConductorWnd, 0);
  for (int nWord : {FW_RULER, FW_METERLANE, FW_KEYLANE, FW_GRAPH, FW_SCALE}) {
    RECT rc{};
    EXPECT_TRUE(GetUpdateRect(Pane(nWord), &rc, FALSE)) << nWord;
  }
}

TEST_F(ConductorWindowTest, ThePencilDrawsOneChangePerPositionAndTheArrowMarksABlockEitherWay) {
  stSongHdr.lSongLength = 20000;
  ASSERT_NE(Open(), 0);
  RECT rc;
  GetClientRect(Pane(FW_GRAPH), &rc);
  SendMessage(hConductorWnd, UM_COMMAND, IDT_PEN, 0);
  // At 20 ticks per pixel x 30, 20 and 10 are ticks 600, 400 and 200. The drag runs right to left,
  // yet the records must come out in tick order, and the button-up at the last point must not add
  // a second change there.
  Mouse(WM_LBUTTONDOWN, 30, rc.bottom + 40);  // below the pane: the lowest tempo
  Mouse(WM_MOUSEMOVE, 20, rc.bottom / 2);
  Mouse(WM_MOUSEMOVE, 10, 0);
  Mouse(WM_LBUTTONUP, 10, 0);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(200, 300), Tempo(400, TempoAtY(rc.bottom / 2, rc.bottom)), Tempo(600, 1), End(20000)}));

  SendMessage(hConductorWnd, UM_COMMAND, IDT_ARROW, 0);
  // 80 x 20 is 1600 and 50 x 20 is 1000: the smaller tick becomes the start whichever end was
  // pressed first.
  for (auto [x1, x2] : {std::pair{80, 50}, {50, 80}}) {
    Mouse(WM_LBUTTONDOWN, x1, 10);
    Mouse(WM_MOUSEMOVE, x2, 10);
    Mouse(WM_LBUTTONUP, x2, 10);
    EXPECT_EQ(+lBlockStart, 1000);
    EXPECT_EQ(+lBlockEnd, 1600);
  }
  SendMessage(hConductorWnd, UM_COMMAND, IDT_REMOVE, 0);  // nothing in the block, which goes
  // The three drawn changes end at tick 600, before the block's start at 1000, so they and the end
  // record remain.
  EXPECT_EQ(Conductor().size(), 4u);
  EXPECT_EQ(+lBlockStart, +lBlockEnd);
}

TEST_F(ConductorWindowTest, TheToolBoxSendsItsButtonsToTheGraphAndClosesUnlessLocked) {
  ASSERT_NE(Open(), 0);
  Mouse(WM_RBUTTONUP, 40, 40);
  ASSERT_NE(TempoToolBox(), 0);
  EXPECT_TRUE(Checked(IDT_ARROW));
  EXPECT_TRUE(Checked(IDT_GRIDON)) << "the tool's focus leaves the grid buttons alone";
  UpdateWindow(TempoToolBox());
  EXPECT_TRUE(SavePicture(TempoToolBox(), "conductor-tools.png"));
  Press(IDT_PEN);
  EXPECT_EQ(Tool(), TT_PENCIL);
  EXPECT_EQ(TempoToolBox(), 0) << "a command closes the box";
  // The cursor is read from the class, where the window puts the one for the current tool.
  const auto Cursor = [] { return static_cast<HCURSOR>(GetClassWord(Pane(FW_GRAPH), GCW_HCURSOR)); };
  // Without this check a missing resource would give 0 on both sides of the comparison below.
  EXPECT_NE(LoadCursor(hInst, "PENCIL"), 0);
  EXPECT_EQ(Cursor(), LoadCursor(hInst, "PENCIL"));
  // No tool is chosen between these two commands, so the pencil's return shows that the window
  // kept the tool while the arrow was shown.
  SendMessage(hConductorWnd, UM_COMMAND, 899, 0);
  EXPECT_EQ(Cursor(), LoadCursor(0, IDC_ARROW));
  SendMessage(hConductorWnd, UM_COMMAND, 898, 0);
  EXPECT_EQ(Cursor(), LoadCursor(hInst, "PENCIL")) << "the tool's cursor comes back";

  // The lock lets several buttons be pressed in one opening. It is a global that outlives the test
  // and is set back below.
  bLockTools = 1;
  SendMessage(hConductorWnd, UM_COMMAND, 553, 0);  // Show Tools
  ASSERT_NE(TempoToolBox(), 0);
  EXPECT_TRUE(Checked(IDT_PEN));
  // Tool and grid are separate groups: Fill takes the mark from the pencil, and the grid button
  // pressed after it leaves Fill marked.
  Press(IDT_FILL);
  Press(IDT_GRIDOFF);
  ASSERT_NE(TempoToolBox(), 0) << "locked, the box stays";
  EXPECT_TRUE(Checked(IDT_FILL));
  EXPECT_FALSE(Checked(IDT_PEN));
  EXPECT_TRUE(Checked(IDT_GRIDOFF));
  EXPECT_EQ(GetWindowWord(hConductorWnd, FW_SHOWGRID), 0);
  Mouse(WM_RBUTTONUP, 40, 40);
  EXPECT_EQ(TempoToolBox(), 0) << "a right click closes the open box";
  bLockTools = 0;

  SendMessage(hConductorWnd, UM_COMMAND, 553, 0);
  ASSERT_NE(TempoToolBox(), 0);
  // In the 16-bit form of this message wParam 0 says that the child is being deactivated.
  SendMessage(hConductorWnd, WM_MDIACTIVATE, 0, 0);
  EXPECT_EQ(TempoToolBox(), 0) << "deactivating the window closes its box";
  EXPECT_EQ(SendMessage(hConductorWnd, UM_QUERYKIND, 0, 0), 3);
}

TEST_F(ConductorWindowTest, TheArrowOnAChangeEditsItAndAddPutsANewOne) {
  stSongHdr.lSongLength = 20000;
  stSongHdr.nTempo = 120;
  SetConductor({Tempo(0, 120), Tempo(1920, 90), End(20000)});
  ASSERT_NE(Open(), 0);
  // A tempo's y depends on the pane's height, so a click on a change has to be worked out from the
  // real pane.
  const int h = GraphHeight();
  // 1920 ticks at 20 per pixel: x 96; moved to measure 3 at 100, a tempo of 301 refused first
  RunWith({Check([] { EXPECT_EQ(ItemText(IDC_MEASURE), "2"); }), Check([] { EXPECT_EQ(ItemText(IDC_CONDVALUE), "90"); }),
           Picture("conductor-tempo-edit.png"), SetText(IDC_CONDVALUE, "301"), Click(IDOK), SetText(IDC_MEASURE, "3"),
           SetText(IDC_CONDVALUE, "100"), Click(IDOK)},
          [&] { Mouse(WM_LBUTTONDOWN, 96, YOfTempo(90, h)); });
  // One error for one refused OK; the dialog stayed open, or the later steps would have had
  // nothing to fill in.
  EXPECT_EQ(stServices.errors, std::vector<int>{1079});
  // Measure 3 starts at 2 x 1920 = 3840. The change moved there and left no copy at 1920.
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 120), Tempo(3840, 100), End(20000)}));
  EXPECT_EQ(+lBlockStart, +lBlockEnd) << "a hit starts no block";

  // the same tick keeps the record in place; at tick 0 it is the initial tempo too
  RunWith({Click(IDC_VALUEUP), Click(IDOK)}, [&] { Mouse(WM_LBUTTONDOWN, 0, YOfTempo(120, h)); });
  EXPECT_EQ(Conductor().front(), Tempo(0, 121));
  EXPECT_EQ(+stSongHdr.nTempo, 121);

  // Measure 2 starts at 1920, and 3 in control 131 adds two beats of 480: 1920 + 960 = 2880.
  RunWith({SetText(IDC_MEASURE, "2"), SetText(131, "3"), SetText(IDC_CONDVALUE, "140"), Click(IDOK)},
          [] { SendMessage(hConductorWnd, UM_COMMAND, IDT_ADD, 0); });
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 121), Tempo(2880, 140), Tempo(3840, 100), End(20000)}));
  RunWith({SetText(IDC_MEASURE, "0"), Click(IDOK), Click(IDCANCEL)}, [] { SendMessage(hConductorWnd, UM_COMMAND, IDT_ADD, 0); });
  EXPECT_EQ(Conductor().size(), 4u) << "a position before the first measure is refused, Cancel adds nothing";
}

TEST_F(ConductorWindowTest, LimitShiftAndScaleTakeTheirValuesFromTheValueDialogs) {
  stSongHdr.lSongLength = 20000;
  ASSERT_NE(Open(), 0);
  // Scaling by 200 percent gives 200 and 400, which is held at 300. The limit raises 100 to 120
  // and lowers 200 to 180. Shifting by -150 gives -50, held at 1, and 50. With 150 as the lowest
  // tempo, only 200 is shifted.
  const struct {
    unsigned nCommand;
    std::vector<Step> stSteps;
    int nFirst, nSecond;  // from 100 and 200
  } cases[] = {
      {IDT_SCALE, {Check([] { EXPECT_EQ(ItemText(300), "100"); }), SetText(300, "200"), Click(IDOK)}, 200, 300},
      {IDT_LIMIT, {SetText(300, "120"), SetText(301, "180"), Click(IDOK)}, 120, 180},
      {IDT_SHIFT, {SetText(300, "-150"), Click(IDOK)}, 1, 50},
      {IDT_SHIFT, {SetText(300, "50"), SetText(302, "150"), Click(IDOK)}, 100, 250},  // only 150..300 change
      {IDT_SCALE, {SetText(300, "200"), Click(IDCANCEL)}, 100, 200},
  };
  for (const auto& c : cases) {
    // A fresh map for each case, as the one before has overwritten the tempos.
    SetConductor({Tempo(0, 100), Tempo(1920, 200), End(20000)});
    RunWith(c.stSteps, [&] { SendMessage(hConductorWnd, UM_COMMAND, c.nCommand, 0); });
    EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, c.nFirst), Tempo(1920, c.nSecond), End(20000)})) << c.nCommand;
  }
  // a block narrows the scope
  SetConductor({Tempo(0, 100), Tempo(1920, 200), End(20000)});
  // Only the change at 1920 lies in 1000..3000, so 50 percent turns its 200 into 100 and tick 0
  // keeps its tempo.
  lBlockStart = 1000;
  lBlockEnd = 3000;
  RunWith({SetText(300, "50"), Click(IDOK)}, [] { SendMessage(hConductorWnd, UM_COMMAND, IDT_SCALE, 0); });
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 100), Tempo(1920, 100), End(20000)}));
}

TEST_F(ConductorWindowTest, ABlockDragOutOfThePaneScrollsAMeasureAtEachTick) {
  stSongHdr.lSongLength = 100000;
  ASSERT_NE(Open(), 0);
  const int w = GraphWidth();
  Mouse(WM_LBUTTONDOWN, 48, 10);  // tick 960
  Mouse(WM_MOUSEMOVE, w + 30, 10);
  // Leaving the pane does not scroll by itself; this message does, one measure each time.
  SendMessage(Pane(FW_GRAPH), UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(ConductorFirstMeasure(hConductorWnd), 1);
  EXPECT_EQ(+lBlockStart, 960);
  // The view now starts at 1920. The pointer is 30 pixels past the right edge, but the block ends
  // at the edge itself, w pixels of 20 ticks on.
  EXPECT_EQ(+lBlockEnd, 1920 + w * 20);
  Mouse(WM_MOUSEMOVE, -30, 10);
  SendMessage(Pane(FW_GRAPH), UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(ConductorFirstMeasure(hConductorWnd), 0);
  // The block turns around the tick first pressed, 960, which stays fixed while the view scrolls
  // under it.
  EXPECT_EQ(+lBlockStart, 0);
  EXPECT_EQ(+lBlockEnd, 960);
  SendMessage(Pane(FW_GRAPH), UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(ConductorFirstMeasure(hConductorWnd), 0) << "nothing left of measure 1";
  Mouse(WM_LBUTTONUP, -30, 10);
  SendMessage(Pane(FW_GRAPH), UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(+lBlockStart, 0) << "after the drag a tick changes nothing";
}

TEST_F(ConductorWindowTest, TheRulerFollowsPlaybackOutOfTheMeasuresShown) {
  stSongHdr.lSongLength = 200000;
  ASSERT_NE(Open(), 0);
  stServices.lPosition = 1920 * 2;
  SendMessage(hConductorWnd, UM_FOLLOWMEASURE, 0, stServices.lPosition);
  EXPECT_EQ(ConductorFirstMeasure(hConductorWnd), 0) << "measure 3 is in view";
  stServices.lPosition = 1920 * 40 + 100;
  SendMessage(hConductorWnd, UM_FOLLOWMEASURE, 0, stServices.lPosition);
  // Measures count from 0 here: the position is 100 ticks into index 40, which becomes the first
  // one shown.
  EXPECT_EQ(ConductorFirstMeasure(hConductorWnd), 40);
  // The thumb's place counts 48000 ticks, 25 measures of 4/4, beyond the song: 248000 / 1920 is
  // 129 and 39960 / 129 is 309, both rounded down.
  EXPECT_EQ(GetScrollPos(hConductorWnd, SB_HORZ), 40 * 999 / ((200000 + 48000) / 1920));
}

// Activated while no other child was, the conductor is ready at once: its first click reaches it.
TEST_F(ConductorWindowTest, TheOnlyChildTakesItsFirstClick) {
  ASSERT_NE(Open(), 0);
  // The message carries the hit test and the button message that Windows gives before a click. The
  // refused answer would activate the window and swallow the click.
  EXPECT_NE(SendMessage(hConductorWnd, WM_MOUSEACTIVATE, hFrameWnd, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)),
            MA_ACTIVATEANDEAT);
}

}  // namespace
