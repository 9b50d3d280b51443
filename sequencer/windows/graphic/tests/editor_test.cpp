// The graphic editor as a window in the test's frame: opened on a track, scrolled by its bars,
// and the note pane's pen and arrow driven by mouse messages.
#include "graphwnd.h"

#include "dialog_script.h"
#include "editing.h"
#include "editor_windows.h"
#include "windows_program.h"

#include "user/screen.h"

#include <editors.h>
#include <services.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <linkora.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

// The manager as the editor meets it: two inputs and two outputs, the test's position, the
// immediate output and the inputs' thru ports noted instead of set.
std::vector<std::vector<int>> aSentMessages;
// Filled by SETMIDIINTHRU below. It lasts from test to test, so a test clears it before the step
// it wants to observe.
std::vector<int> aThruPorts;
extern "C" LONG INFOMIDI(std::int16_t nItem) {
  if (nItem == II_INPUTS || nItem == 1) return 2;
  // The position comes from the test's services, which lets a test set it or check that it was
  // left alone.
  return nItem == INFO_POSITION ? stServices.lPosition : 0;
}
extern "C" std::int16_t STOPMIDICLOCK() { return 1; }
extern "C" INT16 STOREMIDIOUT(INT16, const BYTE* lpMessage, INT16 nPort) {
  // The port goes in as a fourth number behind the three message bytes, so one comparison covers
  // both.
  aSentMessages.push_back({lpMessage[0], lpMessage[1], lpMessage[2], nPort});
  return 1;
}
extern "C" INT16 SETMIDIINTHRU(INT16, INT16 nOutput) {
  aThruPorts.push_back(nOutput);
  return nOutput;
}
extern "C" void SETMIDIINCHANNEL(INT16, INT16) {}

namespace {


void AddEvent(const EVENT& e) {
  InsertTrackEvent(e, 0, GetTrackEvents(0));
  // The lock taken by GetTrackEvents is undone through the track's handle, read after the
  // insertion because growing the list may have replaced it.
  GlobalUnlock(stTracks[0].hEvents);
}

void AddNote(LONG lTime, BYTE cKey, LONG lLength, BYTE cStatus = 0x90) {
  EVENT e = MakeEvent(cStatus, lTime, cKey, 90);
  e.cOffVel = OFFVEL_NONE;
  // The off time is the last sounding tick, not the first silent one: a note at 100 with length 50
  // ends at 149.
  e.lOffTime = lTime + lLength - 1;
  AddEvent(e);
}

// Each coordinate is cut to 16 bits before packing, so that a negative x cannot spill into the
// half that holds y.
LPARAM Point(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }

class EditorTest : public ::testing::Test {
 protected:
  // The order matters: the song must exist before an editor shows it, and the frame and the pane
  // classes before the editor can create its windows. The block is global and would otherwise
  // carry over from an earlier test.
  void SetUp() override {
    FreeSong();
    NewSong();
    StartFrame();
    RegisterPaneClasses();
    lBlockStart = lBlockEnd = 0;
    OpenGraphicEditor(0, 1);
    // The editor just opened is the active MDI child, whose handle Win16 returns in the low word.
    hEditor = static_cast<HWND>(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)));
    hNotes = EditorPane(hEditor, PANE_NOTES);
  }
  void TearDown() override { EndFrame(); }

  std::vector<EVENT> Notes() {
    std::vector<EVENT> a;
    if (EVENTLIST* lpList = GetTrackEvents(0)) {
      // The list closes with an end event that lCount includes, so it is left out here. The events
      // are copied, of whatever kind, and stay valid once the list is unlocked.
      for (LONG i = 0; i < lpList->lCount - 1; ++i) a.push_back(ListEvents(lpList)[i]);
      GlobalUnlock(stTracks[0].hEvents);
    }
    return a;
  }
  // The pointer row of a key in the note pane.
  int RowOf(int nKey) {
    LockedState s(hEditor);
    // Rows run downward from the highest key, less the rows scrolled away. The added pixel puts
    // the pointer inside the row rather than on its edge.
    return (TOP_KEY_ROW - nKey - TopRow(hEditor)) * RowHeight(*s) + 1;
  }
  HWND hEditor = 0;
  HWND hNotes = 0;
};

TEST_F(EditorTest, TheEditorNamesItsTrackAndStartsWithKey79AtTheTop) {
  char szTitle[64];
  GetWindowText(hEditor, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "Track 1 : ");
  EXPECT_EQ(TopRow(hEditor), 48);
  EXPECT_EQ(SendMessage(hEditor, UM_QUERYKIND, 0, 0), 7);
  // 120 and then a further page down both lie beyond the last position, so the top row is held at
  // 115.
  SendMessage(hEditor, WM_VSCROLL, SB_THUMBPOSITION, 120);
  SendMessage(hEditor, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(TopRow(hEditor), 115);
}

TEST_F(EditorTest, ThePenWithSnapDrawsAtTheGridAndRepeatsTheTemplateWhileDraggedRight) {
  {
    // The block ends the lock on the state before any message is sent, so the editor's own
    // handlers find it unlocked. The other tests do the same.
    LockedState s(hEditor);
    s->cNoteTool = TOOL_PEN;
    s->bSnap = 1;
    s->nSnapTicks = 120;
    s->nTicksPerPixel = 10;
  }
  const int y = RowOf(64);
  // Pixel 25 at 10 ticks each is tick 250, which snaps to 240 on the grid of 120. The drag ends at
  // tick 1250, so the quarter notes of the template fit at 240, 720 and 1200, and the next at 1680
  // is not reached.
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(25, y));
  for (int x = 26; x <= 125; ++x) SendMessage(hNotes, WM_MOUSEMOVE, MK_LBUTTON, Point(x, y));
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(125, y));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 3u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(+a[i].lTime, 240 + 480 * static_cast<LONG>(i));
    EXPECT_EQ(+a[i].lOffTime, 240 + 480 * static_cast<LONG>(i) + 479);
    EXPECT_EQ(a[i].cData1, 64);
  }
  // Three notes and the end event.
  EXPECT_EQ(+stTracks[0].lEvents, 4);
}

TEST_F(EditorTest, ANoteReleasedOntoItsOwnStartChangesAndSavesNothing) {
  AddNote(480, 60, 480);
  // Both are reset after the note is added, so that whatever is found set later comes from the
  // mouse alone.
  bSongChanged = 0;
  DeleteUndo();
  {
    LockedState s(hEditor);
    s->nTicksPerPixel = 10;
  }
  const int y = RowOf(60);
  // Tick 500 lies inside the note from 480 to 959. The drag goes ten pixels away and back, which
  // shows that the change and its undo depend on where the button is released, not on the moves
  // between.
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, y));
  SendMessage(hNotes, WM_MOUSEMOVE, MK_LBUTTON, Point(60, y));
  SendMessage(hNotes, WM_MOUSEMOVE, MK_LBUTTON, Point(50, y));
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(50, y));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(+a[0].lTime, 480);
  EXPECT_EQ(a[0].cData1, 60);
  EXPECT_EQ(bSongChanged, 0);
  EXPECT_EQ(bUndoAvailable, 0);

  // Dragged one row down and half a beat right, it moves there whole.
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, y));
  // 24 pixels are 240 ticks, so the start goes from 480 to 720 and the end from 959 to 1199, with
  // the length of 480 kept.
  SendMessage(hNotes, WM_MOUSEMOVE, MK_LBUTTON, Point(74, RowOf(59)));
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(74, RowOf(59)));
  const std::vector<EVENT> b = Notes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(+b[0].lTime, 720);
  EXPECT_EQ(+b[0].lOffTime, 1199);
  EXPECT_EQ(b[0].cData1, 59);
  EXPECT_EQ(bUndoAvailable, 1);
}

TEST_F(EditorTest, AnEraserSweepDeletesEveryKeyOfTheViewsChannelAndClosesNoGap) {
  AddNote(100, 60, 50);
  AddNote(150, 70, 50);
  AddNote(160, 62, 50, 0x93);
  AddNote(2000, 60, 50);
  {
    LockedState s(hEditor);
    s->cNoteTool = TOOL_ERASER;
    s->cChannel = 0;
    s->nTicksPerPixel = 10;
  }
  // The sweep covers ticks 50 to 200 and the row does not matter: keys 60 and 70 both go. The note
  // at 160 is on channel 3, outside the view's channel 0, and the one at 2000 stays at its time.
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 10));
  SendMessage(hNotes, WM_MOUSEMOVE, MK_LBUTTON, Point(20, 10));
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(20, 10));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].cStatus, 0x93);
  EXPECT_EQ(+a[1].lTime, 2000);
}

TEST_F(EditorTest, F8CyclesBothPanesToolsButKeepsPasteAndZoomStaysWithinItsSteps) {
  const auto Tools = [&] {
    // Each call takes the lock anew and returns copies, so none is held while the next key message
    // is handled.
    LockedState s(hEditor);
    return std::vector<int>{s->cNoteTool, s->cCtrlTool};
  };
  SendMessage(hNotes, WM_KEYDOWN, VK_F8, 0);
  EXPECT_EQ(Tools(), (std::vector<int>{TOOL_ERASER, TOOL_ERASER}));
  // Two more presses bring both panes back to the arrow, which makes a round of three tools. After
  // command 593 has chosen paste, F8 leaves the note tool as it is.
  SendMessage(hNotes, WM_KEYDOWN, VK_F8, 0);
  SendMessage(hNotes, WM_KEYDOWN, VK_F8, 0);
  EXPECT_EQ(Tools(), (std::vector<int>{TOOL_ARROW, TOOL_ARROW}));
  SendMessage(hEditor, UM_COMMAND, 593, 0);
  SendMessage(hNotes, WM_KEYDOWN, VK_F8, 0);
  EXPECT_EQ(Tools()[0], TOOL_PASTE);
  {
    LockedState s(hEditor);
    s->nTicksPerPixel = 10;
  }
  // The first zoom goes from 10 to 5 ticks per pixel, and the second finds no finer step and
  // changes nothing.
  SendMessage(hEditor, UM_COMMAND, 810, 0);
  SendMessage(hEditor, UM_COMMAND, 810, 0);
  LockedState s(hEditor);
  EXPECT_EQ(+s->nTicksPerPixel, 5);
}

TEST_F(EditorTest, ABlockDraggedOutOfThePaneScrollsByAMeasureAndReachesTheNewEdge) {
  RECT rc{};
  GetClientRect(hNotes, &rc);
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 5));
  SendMessage(hNotes, WM_MOUSEMOVE, MK_LBUTTON, Point(rc.right + 5, 5));
  // Sent by the test itself, so exactly one step of scrolling happens here.
  SendMessage(hNotes, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(FirstMeasure(hEditor), 1);
  {
    LockedState s(hEditor);
    // The start keeps the tick it had before the scroll. The end is counted from the new first
    // measure, 4 * 480 = 1920 ticks on, and reaches the pane's right edge, not the five pixels
    // beyond it where the pointer is.
    EXPECT_EQ(lBlockStart, 10 * s->nTicksPerPixel);
    EXPECT_EQ(lBlockEnd, 1920 + static_cast<LONG>(rc.right) * s->nTicksPerPixel);
  }
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(rc.right + 5, 5));
  // With the button up, a late scroll message must no longer move the view.
  SendMessage(hNotes, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(FirstMeasure(hEditor), 1);
}

TEST_F(EditorTest, ThePenDrawsAControllerOncePerColumnWithNoRepeatsLeft) {
  {
    LockedState s(hEditor);
    s->cCtrlTool = TOOL_PEN;
    s->cViewKind = VIEW_CONTROLLER;
    s->cController = 7;
    s->nTicksPerPixel = 10;
  }
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  RECT rc{};
  GetClientRect(hCtrl, &rc);
  // The drag goes down to y = 12, so the pane has to be high enough for the values to differ.
  ASSERT_GT(rc.bottom, 20);
  SendMessage(hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 2));
  // y grows by one every three pixels, so neighbouring columns often give the same value. Such
  // repeats must be gone afterwards, which the check on adjacent cData2 shows, while rising times
  // show that no column holds two events.
  for (int x = 11; x <= 40; ++x) SendMessage(hCtrl, WM_MOUSEMOVE, MK_LBUTTON, Point(x, 2 + (x - 10) / 3));
  SendMessage(hCtrl, WM_LBUTTONUP, 0, Point(40, 12));
  const std::vector<EVENT> a = Notes();
  ASSERT_GT(a.size(), 5u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].cStatus, 0xB0);
    EXPECT_EQ(a[i].cData1, 7);
    if (i) EXPECT_NE(a[i].cData2, a[i - 1].cData2) << i;
    if (i) EXPECT_GT(+a[i].lTime, +a[i - 1].lTime) << i;
  }
}

TEST_F(EditorTest, ThePenOnTheVelocityLaneSetsOnlyTheViewsChannel) {
  AddNote(100, 60, 50);
  AddNote(105, 62, 50, 0x93);
  {
    LockedState s(hEditor);
    s->cCtrlTool = TOOL_PEN;
    s->cChannel = 0;
    s->nTicksPerPixel = 10;
  }
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  // y = 0 is the top of the lane and means 127. The stroke covers ticks 50 to 150 and so passes
  // both notes, but the one on channel 3 keeps its 90.
  SendMessage(hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 0));
  SendMessage(hCtrl, WM_MOUSEMOVE, MK_LBUTTON, Point(15, 0));
  SendMessage(hCtrl, WM_LBUTTONUP, 0, Point(15, 0));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].cData2, 127);
  EXPECT_EQ(a[1].cData2, 90);
}

TEST_F(EditorTest, DrawingOnATrackThatCannotGrowLeavesItsListUnlocked) {
  // In standard mode a track holds fewer events, so it can be filled to its limit here. The
  // filling lies from tick 100000 on, far from where the pen draws.
  dwWinFlags |= WF_STANDARD;
  EVENTLIST* lpList = GetTrackEvents(0);
  for (LONG i = 0; lpList->lCount < MAX_TRACK_EVENTS_STANDARD; ++i) lpList = InsertTrackEvent(MakeEvent(0xB0, 100000 + i, 1, 0), 0, lpList);
  GlobalUnlock(stTracks[0].hEvents);
  {
    LockedState s(hEditor);
    s->cCtrlTool = TOOL_PEN;
    s->cViewKind = VIEW_CONTROLLER;
    s->cController = 7;
  }
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  SendMessage(hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 2));
  SendMessage(hCtrl, WM_MOUSEMOVE, MK_LBUTTON, Point(20, 4));
  SendMessage(hCtrl, WM_LBUTTONUP, 0, Point(20, 4));
  // The flag is global and is taken back before the checks, so later tests run without the smaller
  // limit.
  dwWinFlags &= ~WF_STANDARD;
  // The low byte of GlobalFlags is the lock count. It must be 0 even though the insertions were
  // refused, or the block would stay locked after the drawing.
  EXPECT_EQ(GlobalFlags(stTracks[0].hEvents) & 0xFF, 0u);
  EXPECT_EQ(+stTracks[0].lEvents, MAX_TRACK_EVENTS_STANDARD);
}

TEST_F(EditorTest, AScrubOnTheRulerEndsWithTheOwedNoteOffsAndResetsNoChannel) {
  AddNote(0, 60, 2000);
  aSentMessages.clear();
  const HWND hRuler = EditorPane(hEditor, PANE_RULER);
  // The ruler's time starts to the right of the keyboard's width, so this press is at the very
  // start of the view, where the note begins.
  SendMessage(hRuler, WM_LBUTTONDOWN, MK_LBUTTON, Point(nKeyboardWidth, 5));
  SendMessage(hRuler, WM_MOUSEMOVE, MK_LBUTTON, Point(nKeyboardWidth + 30, 5));
  SendMessage(hRuler, WM_LBUTTONUP, 0, Point(nKeyboardWidth + 30, 5));
  ASSERT_EQ(aSentMessages.size(), 2u);
  EXPECT_EQ(aSentMessages[0], (std::vector<int>{0x90, 60, 90, 0}));
  // A note may be ended by a note off or by a note on with velocity 0, and both are accepted.
  const bool bEndsNote = aSentMessages[1][0] == 0x80 || (aSentMessages[1][0] == 0x90 && aSentMessages[1][2] == 0);
  EXPECT_TRUE(bEndsNote) << aSentMessages[1][0] << " " << aSentMessages[1][2];
  EXPECT_EQ(aSentMessages[1][1], 60);
  // Resets and all-notes-off are controller messages, so a status of 0xB0 on any channel would
  // show that the scrub had silenced more than it started.
  for (const auto& m : aSentMessages) EXPECT_NE(m[0] & 0xF0, 0xB0);
  EXPECT_EQ(stServices.lPosition, 0);
}

// The box of the dark pixels of a pane's left strip, below its top line: {width, height}.
std::pair<int, int> LeftInk(HWND hPane, int nStrip) {
  UpdateWindow(hPane);
  const auto stShown = platform::user::ShownPixels(hPane);
  if (!stShown) return {0, 0};
  // The box starts inside out, so the first dark pixel sets all four sides, and x1 still at -1
  // means that none was found.
  int x0 = nStrip, x1 = -1, y0 = stShown->height, y1 = -1;
  for (int y = 2; y < stShown->height; ++y)
    for (int x = 0; x < std::min(nStrip, stShown->width); ++x) {
      const std::uint32_t c = stShown->At(x, y);
      // A pixel counts as dark when all three colour bytes are at most 0x40, which holds whatever
      // their order.
      if ((c & 0xFF) > 0x40 || ((c >> 8) & 0xFF) > 0x40 || ((c >> 16) & 0xFF) > 0x40) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  return x1 < 0 ? std::pair{0, 0} : std::pair{x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(EditorTest, TheScaleWritesTheViewsTitleUpItsLeftEdgeAndAControllersNameBesideIt) {
  const HWND hScale = EditorPane(hEditor, PANE_SCALE);
  const auto [nWidth, nHeight] = LeftInk(hScale, 30);
  EXPECT_GT(nHeight, 60);  // "Note On Velocity", upward
  EXPECT_LT(nWidth, 14);
  {
    LockedState s(hEditor);
    s->cViewKind = VIEW_CONTROLLER;
    s->cController = 7;
  }
  // Changing the state does not repaint by itself. The pane is marked here and LeftInk then
  // updates it before reading the pixels.
  InvalidateRect(hScale, nullptr, TRUE);
  const auto [nTwoWidth, nTwoHeight] = LeftInk(hScale, 30);
  EXPECT_GT(nTwoHeight, 30);
  EXPECT_GT(nTwoWidth, nWidth + 6);  // "Controller", and its name one line to the right
}

// ---- The event dialogs the panes open -------------------------------------------------------

class EditorDialogsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Loaded before a test opens an event dialog. LoadLibrary reports failure by a value below 32,
    // hence the comparison instead of a test for zero.
    hControls = LoadLibrary("OVCTRL.dll");
    ASSERT_GE(hControls, 32);
    DeleteUndo();
    bSongChanged = 0;
  }
  void TearDown() override {
    // The windows go first, then the library. The check on the handle is needed because TearDown
    // also runs when the assertion in SetUp has failed.
    EditorTest::TearDown();
    if (hControls >= 32) FreeLibrary(hControls);
  }
  void Set(std::function<void(GRAPHSTATE&)> fnSet) {
    // The lock lasts for this call alone, so a message sent after Set finds the state unlocked.
    LockedState s(hEditor);
    fnSet(*s);
  }
  // Sends a message whose handling opens a dialog, while the steps answer it.
  void SendWith(std::vector<Step> stSteps, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage does not return while the modal dialog is open, so the steps must be running
    // around it rather than follow it.
    RunScript(std::move(stSteps), [&] { return static_cast<int>(SendMessage(hWnd, message, wParam, lParam)); });
  }
  HINSTANCE hControls = 0;
};

bool Holds(const std::vector<EVENT>& a, BYTE cStatus, BYTE cData1, BYTE cData2) {
  // Searches the whole list, as the place of a new event among others at the same time does not
  // matter here.
  return std::any_of(a.begin(), a.end(), [&](const EVENT& e) { return e.cStatus == cStatus && e.cData1 == cData1 && e.cData2 == cData2; });
}

TEST_F(EditorDialogsTest, AddOpensTheDialogOfTheViewsKindAndInsertsWhatItGives) {
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  struct CASE {
    HWND hPane;
    BYTE cKind, cChannel;
    BYTE cStatus, cData1, cData2;
  };
  // A view of all channels adds on channel 0, so the status is 0x90 or 0xB0, while channel 3 gives
  // 0xA3 and channel 2 gives 0xE2. The bend of 0 and 64 is 64 * 128 = 8192, the centre.
  const CASE aCases[] = {
      {hNotes, VIEW_CONTROLLER, ALL_CHANNELS, 0x90, 60, 120},  // the note pane adds notes whatever the lane shows
      {hCtrl, VIEW_CONTROLLER, ALL_CHANNELS, 0xB0, 7, 127},
      {hCtrl, VIEW_KEYPRESSURE, 3, 0xA3, 64, 120},
      {hCtrl, VIEW_PROGRAM, 0, 0xC0, 120, 0},
      {hCtrl, VIEW_BEND, 2, 0xE2, 0, 64},
  };
  std::size_t nEvents = 0;
  for (const CASE& c : aCases) {
    Set([&](GRAPHSTATE& s) { s.cViewKind = c.cKind, s.cChannel = c.cChannel, s.cController = 7; });
    // The same command goes to either pane, and the pane it reaches decides whether a note or an
    // event of the lane's kind is added.
    SendWith({Press(IDOK)}, c.hPane, UM_COMMAND, 801, 0);
    const std::vector<EVENT> a = Notes();
    ASSERT_EQ(a.size(), ++nEvents) << int{c.cStatus};
    EXPECT_TRUE(Holds(a, c.cStatus, c.cData1, c.cData2)) << int{c.cStatus};
    EXPECT_EQ(+stTracks[0].lEvents, static_cast<LONG>(nEvents + 1));
  }
  EXPECT_EQ(bUndoAvailable, 1);
  EXPECT_EQ(bSongChanged, 1);
  SendWith({Press(IDCANCEL)}, hNotes, UM_COMMAND, 801, 0);
  EXPECT_EQ(Notes().size(), nEvents);
}

TEST_F(EditorDialogsTest, ADoubleClickOpensTheNoteItsPressHitAlsoAfterTheClickSnappedIt) {
  AddNote(245, 60, 100);
  AddNote(250, 64, 100);
  Set([](GRAPHSTATE& s) { s.nTicksPerPixel = 5, s.bSnap = 1, s.nSnapTicks = 120; });
  const int y = RowOf(64);
  // The click snaps the note at 250 back to 240, before the one at 245.
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(50, y));
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(50, y));
  ASSERT_EQ(+Notes()[0].lTime, 240);
  // The snap itself changed the song, so the flag is reset to show that a cancelled dialog leaves
  // it alone.
  bSongChanged = 0;
  SendWith({Press(IDCANCEL)}, hNotes, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(50, y));
  EXPECT_EQ(bSongChanged, 0);
  SendWith({Do([](HWND h) { SetDlgItemText(h, 102, "33"); }), Press(IDOK)}, hNotes, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(50, y));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].cData1, 64);
  EXPECT_EQ(a[0].cData2, 33);
  EXPECT_EQ(a[1].cData2, 90);
  EXPECT_EQ(bSongChanged, 1);
}

TEST_F(EditorDialogsTest, ThePenOnProgramChangesEditsTheOneBesideThePointerOrAddsANewOne) {
  AddEvent(MakeEvent(0xC0, 480, 5, 0));
  Set([](GRAPHSTATE& s) { s.cCtrlTool = TOOL_PEN, s.cViewKind = VIEW_PROGRAM, s.nTicksPerPixel = 10; });
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  const auto Program = [](const char* szProgram) { return Do([szProgram](HWND h) { SetDlgItemText(h, 103, szProgram); }); };
  // The change lies from one pixel left to two pixels right of the pointer: edited where it is.
  for (int x : {46, 49}) {
    SendWith({Program(x == 46 ? "41" : "42"), Press(IDOK)}, hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, 10));
    SendMessage(hCtrl, WM_LBUTTONUP, 0, Point(x, 10));
  }
  std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(+a[0].lTime, 480);
  EXPECT_EQ(a[0].cData1, 42);
  // Further away a new one is added, on channel 1 for a view of all channels; Cancel adds none.
  SendWith({Press(IDCANCEL)}, hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(52, 10));
  EXPECT_EQ(Notes().size(), 1u);
  // x = 52 searches from 510 to 540 and misses the change at 480, so a new one is added at tick
  // 520.
  SendWith({Program("7"), Press(IDOK)}, hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(52, 10));
  SendMessage(hCtrl, WM_LBUTTONUP, 0, Point(52, 10));
  a = Notes();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].cStatus, 0xC0);
  EXPECT_EQ(+a[1].lTime, 520);
  EXPECT_EQ(a[1].cData1, 7);
  EXPECT_EQ(+stTracks[0].lEvents, 3);
}

TEST_F(EditorDialogsTest, APatternsEditorRoutesTheInputToItsPortChoosesPatternsAndGrowsWithAShift) {
  stPatterns[2].cPort = 1;
  stTracks[0].cPort = 0;
  aThruPorts.clear();
  OpenGraphicEditor(2, 0);
  const auto hPatternEditor = static_cast<HWND>(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)));
  ASSERT_NE(hPatternEditor, hEditor);
  ASSERT_FALSE(aThruPorts.empty());
  EXPECT_EQ(aThruPorts.back(), 1);
  // Cleared before each activation, so that the last port noted belongs to that activation and not
  // to the one before.
  aThruPorts.clear();
  SendMessage(hMDIClient, WM_MDIACTIVATE, hEditor, 0);
  ASSERT_FALSE(aThruPorts.empty());
  EXPECT_EQ(aThruPorts.back(), 0);
  // While the pattern transport runs, it keeps the routing it set.
  aThruPorts.clear();
  // Set just around the activation, since the flag is global.
  bPatternMode = 1;
  SendMessage(hMDIClient, WM_MDIACTIVATE, hPatternEditor, 0);
  bPatternMode = 0;
  EXPECT_TRUE(aThruPorts.empty());

  EVENT e = MakeEvent(0x90, 0, 60, 90);
  e.cOffVel = OFFVEL_NONE;
  e.lOffTime = 479;
  InsertPatternEvent(e, 2, GetPatternEvents(2));
  GlobalUnlock(stPatterns[2].hEvents);
  // The note ends at 479, but a pattern's length is kept in whole measures, here one of 1920.
  ASSERT_EQ(+stPatterns[2].lLength, 1920);
  const HWND hPatternNotes = EditorPane(hPatternEditor, PANE_NOTES);
  // Shifted a measure on, the note starts where the pattern ended: the pattern takes another measure.
  SendWith({Do([](HWND h) { SetDlgItemText(h, 111, "1"); }), Press(IDOK)}, hPatternNotes, UM_COMMAND, 358, 0);
  // Fetched again after the shift, which may have moved the list in memory.
  EVENTLIST* lpList = GetPatternEvents(2);
  EXPECT_EQ(+ListEvents(lpList)[0].lTime, 1920);
  GlobalUnlock(stPatterns[2].hEvents);
  EXPECT_EQ(+stPatterns[2].lLength, 3840);

  // List entries count from 0 and titles from 1, so entry 5 becomes Pattern 6.
  SendWith({Do([](HWND h) { SendDlgItemMessage(h, 102, LB_SETCURSEL, 5, 0); }), Press(IDOK)}, hPatternNotes, UM_COMMAND, 831, 0);
  char szTitle[64];
  GetWindowText(hPatternEditor, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "Pattern 6 : ");
}

TEST_F(EditorDialogsTest, EachPalettesGroupsShowTheEditorsSettingsAtOnce) {
  Set([](GRAPHSTATE& s) { s.cCtrlTool = TOOL_PEN; });
  const auto Checked = [](int nId) { return SendDlgItemMessage(hToolPalette, nId, BM_GETCHECK, 0, 0) != 0; };
  // The first right click opens the palette and the second closes it.
  SendMessage(hNotes, WM_RBUTTONUP, 0, Point(40, 40));
  ASSERT_NE(hToolPalette, 0);
  // Arrow, grid, a quarter note of velocity 100 (p).
  for (int nId : {804, 812, 842, 884}) EXPECT_TRUE(Checked(nId)) << nId;
  // Neighbours in the same groups must be clear, which shows that a group does not check two
  // buttons.
  for (int nId : {800, 813, 841, 850, 883}) EXPECT_FALSE(Checked(nId)) << nId;
  SendMessage(hNotes, WM_RBUTTONUP, 0, Point(40, 40));
  EXPECT_EQ(hToolPalette, 0);
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  SendMessage(hCtrl, WM_RBUTTONUP, 0, Point(40, 10));
  ASSERT_NE(hToolPalette, 0);
  // The pen is checked here although the note pane's tool is the arrow: the palette shows the tool
  // of the pane that was clicked.
  for (int nId : {806, 812}) EXPECT_TRUE(Checked(nId)) << nId;
  for (int nId : {804, 813}) EXPECT_FALSE(Checked(nId)) << nId;
  SendMessage(hCtrl, WM_RBUTTONUP, 0, Point(40, 10));
}

TEST_F(EditorDialogsTest, TheLanesEraserInsideTheBlockDeletesTheBlocksEventsThroughTheDeleteDialog) {
  AddNote(100, 60, 50);
  AddEvent(MakeEvent(0xB0, 200, 7, 90));
  AddNote(2000, 60, 50);
  lBlockStart = 0;
  lBlockEnd = 960;
  Set([](GRAPHSTATE& s) { s.cCtrlTool = TOOL_ERASER, s.cViewKind = VIEW_CONTROLLER, s.cController = 7, s.nTicksPerPixel = 10; });
  const HWND hCtrl = EditorPane(hEditor, PANE_CTRL);
  // Tick 300 lies inside the block, so the dialog opens and the whole block is deleted, the note
  // at 100 too, although the lane shows controller 7. The note at 2000 is not pulled forward, and
  // the block is empty afterwards.
  SendWith({Press(IDOK)}, hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 10));
  SendMessage(hCtrl, WM_LBUTTONUP, 0, Point(30, 10));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(+a[0].lTime, 2000);
  EXPECT_EQ(lBlockStart, lBlockEnd);
  EXPECT_EQ(bUndoAvailable, 1);
}

TEST_F(EditorDialogsTest, InTheDrumViewThePenOnANoteAddsNothingAndADoubleClickOpensIt) {
  AddNote(480, 36, 120);
  Set([](GRAPHSTATE& s) { s.cNoteTool = TOOL_PEN, s.bShowLengths = 0, s.nTicksPerPixel = 10; });
  const int y = RowOf(36);
  // Tick 490 is just right of the note's start at 480. The press is taken as a hit, so nothing is
  // drawn and the mouse is not captured for a drag.
  SendMessage(hNotes, WM_LBUTTONDOWN, MK_LBUTTON, Point(49, y));
  EXPECT_EQ(GetCapture(), 0);
  SendMessage(hNotes, WM_LBUTTONUP, 0, Point(49, y));
  ASSERT_EQ(Notes().size(), 1u);
  SendWith({Do([](HWND h) { SetDlgItemText(h, 100, "D2"); }), Press(IDOK)}, hNotes, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(49, y));
  const std::vector<EVENT> a = Notes();
  ASSERT_EQ(a.size(), 1u);
  // D2 is (2 + 1) * 12 + 2 = 38.
  EXPECT_EQ(a[0].cData1, 38);
}

}  // namespace
