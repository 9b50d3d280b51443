// The song editor window in an MDI client of the test's frame: a drag over the grid marks the
// block and selects the tracks it covers, either way round; the names pane selects tracks as the
// track sheet does; the frame keeps whole rows; the ruler follows playback.
#include "editing_fixture.h"
#include "songgrid.h"

#include "playback.h"
#include "services.h"
#include "test_services.h"
#include "timeconv.h"

#include <win16/keys.h>

#include <cstring>

#include <editors.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

namespace {

using namespace editing_test;

// Drives a real song editor window with sent messages and checks the block, the selection and the
// frame's words. The fixture registers the window classes, creates an MDI client and has it create
// the editor, whose own creation sets the global handle the helpers rely on. Mouse input goes
// straight to a pane in its client coordinates, so points outside it can be given, and auto scroll
// steps are sent directly instead of waiting for a timer. Expected ticks assume measures of 1920.
LPARAM lOpenedEditor = -1;  // the creation parameter of the last graphic editor opened

// Takes the graphic editor's place and keeps what it was opened with. For an MDI child the
// creation parameters point to the MDICREATESTRUCT, and the opener's value is in its lParam.
LRESULT NOTEDGRAPHPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* lpCreate = reinterpret_cast<const CREATESTRUCT*>(lParam);
    lOpenedEditor = static_cast<const MDICREATESTRUCT*>(lpCreate->lpCreateParams)->lParam;
  }
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

class SongWindowTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The pane names must match those CreatePanes asks for. The frame's extra bytes have to cover
    // its words at offsets 2, 4 and 6.
    const struct {
      LPCSTR szName;
      WNDPROC lpfn;
      int nExtra;
    } classes[] = {{"TVSongWClass", SONGFRAMEWNDPROC, 10},     {"TVSongEdPosWClass", SONGEDITORPOSPROC, 10},
                   {"TVSongNamesWClass", TRACKNAMEWNDPROC, 4},  {"TVSongEditWClass", SONGEDITWNDPROC, 6},
                   {"TVGraphEditWClass", NOTEDGRAPHPROC, 0}};
    for (const auto& c : classes) {
      WNDCLASS wc{};
      // Without this style a window gets no double click messages from real mouse input.
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = c.lpfn;
      wc.cbWndExtra = c.nExtra;
      // A system colour plus one serves as the brush. The panes need an erased background, since
      // they invert the selection over what they draw.
      wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = c.szName;
      RegisterClass(&wc);
    }
    CLIENTCREATESTRUCT ccs{0, 560};
    hMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, hFrameWnd, 3244, 0, &ccs);
    MDICREATESTRUCT mcs{"TVSongWClass", "Song Editor", hInst, 0, 0, 600, 330, 0, 0};
    // The message returns after the child's creation has run, so the handle can be checked at
    // once.
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    ASSERT_NE(hSongEditor, 0);
    hGrid = Find("TVSongEditWClass");
    hNames = Find("TVSongNamesWClass");
    hRuler = Find("TVSongEdPosWClass");
    ASSERT_NE(hGrid, 0);
  }
  void TearDown() override {
    // Takes the editor and its panes along, and their WM_DESTROY resets the shared geometry for
    // the next test.
    DestroyWindow(hMDIClient);
    hMDIClient = hSongEditor = 0;
    EditingTest::TearDown();
  }
  static HWND Find(const std::string& sClass) {
    for (HWND h = GetWindow(hSongEditor, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char szClass[32] = "";
      GetClassName(h, szClass, sizeof szClass);
      if (szClass == sClass) return h;
    }
    return 0;
  }
  // MAKELONG keeps 16 bits of each coordinate, so -5 arrives as the signed value the grid's
  // procedure unpacks.
  void Mouse(UINT message, int x, int y, WPARAM wKeys = 0) const { SendMessage(hGrid, message, wKeys, MAKELONG(x, y)); }
  void Names(UINT message, int nRow, WPARAM wKeys = 0) const {
    // One pixel below the row's top edge, so the point is inside the row at any font height.
    SendMessage(hNames, message, wKeys, MAKELONG(5, nRow * SongEditorCell().nHeight + 1));
  }
  static std::vector<int> Selected() {
    std::vector<int> stTracks;
    for (int t = 0; t < NUM_TRACKS; ++t)
      if (stSelected[t]) stTracks.push_back(t);
    return stTracks;
  }
  static int Word(int nWord) { return static_cast<std::int16_t>(GetWindowWord(hSongEditor, nWord)); }
  static int ClientHeight(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom;
  }
  // The frame's outer height for a number of whole rows, and a few pixels more.
  static void SizeForRows(int nRows, int nMore) {
    RECT rcWindow;
    GetWindowRect(hSongEditor, &rcWindow);
    // What the frame adds around its client area, such as caption and borders; MoveWindow wants
    // the outer height.
    const int nFrame = rcWindow.bottom - rcWindow.top - ClientHeight(hSongEditor);
    const int nRow = SongEditorCell().nHeight;
    // 2 * nRow + 4 is the ruler's height as Geometry computes it.
    MoveWindow(hSongEditor, 0, 0, 600, nFrame + 2 * nRow + 4 + nRows * nRow + nMore, TRUE);
  }
  HWND hGrid = 0, hNames = 0, hRuler = 0;
};

TEST_F(SongWindowTest, ADragMarksTheBlockAndTheTracksEitherWayRound) {
  const int nCell = SongEditorCell().nWidth, nRow = SongEditorCell().nHeight;
  // The second pass swaps both ends; the block must still run from 4 * 1920 = 7680 to 7 * 1920 - 1
  // = 13439.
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

TEST_F(SongWindowTest, TheFrameKeepsWholeRowsAndAnswersItsKind) {
  const int nRow = SongEditorCell().nHeight, nRuler = 2 * nRow + 4;
  // No spare pixel, the smallest spare and the largest one before a ninth row would fit.
  for (int nMore : {0, 1, nRow - 1}) {
    SizeForRows(8, nMore);
    EXPECT_EQ(ClientHeight(hSongEditor), nRuler + 8 * nRow) << nMore << " pixels more snap back";
    EXPECT_EQ(ClientHeight(hGrid), 8 * nRow);
  }
  EXPECT_EQ(SendMessage(hSongEditor, UM_QUERYKIND, 0, 0), 2);

  // Restored from its icon the panes keep their sizes: the size message alone repaints them.
  SendMessage(hSongEditor, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  UpdateWindow(hSongEditor);
  SendMessage(hMDIClient, WM_MDIRESTORE, hSongEditor, 0);
  for (HWND hPane : {hRuler, hNames, hGrid}) {
    RECT rc{};
    // A nonzero answer means the pane has an area waiting to be painted.
    EXPECT_TRUE(GetUpdateRect(hPane, &rc, FALSE));
  }
}

TEST_F(SongWindowTest, TheNamesSelectByClickShiftCtrlAndDrag) {
  Names(WM_LBUTTONDOWN, 2);
  Names(WM_LBUTTONUP, 2);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  EXPECT_EQ(nRecTrack, 2) << "a plain click makes the record track";
  Names(WM_LBUTTONDOWN, 5, MK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
  Names(WM_LBUTTONDOWN, 3, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 4, 5}));
  // Ctrl took track 3 out but left the anchor where the plain click had put it.
  EXPECT_EQ(nAnchorTrack, 2);

  Names(WM_LBUTTONDOWN, 6);
  Names(WM_MOUSEMOVE, 3);
  EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5, 6})) << "a drag upward";
  const int nRows = ClientHeight(hGrid) / SongEditorCell().nHeight;
  Names(WM_MOUSEMOVE, nRows + 2);  // below the pane: the row after the last shown
  // Rows 0 to nRows - 1 are shown, so the first track below the pane has the number nRows.
  EXPECT_EQ(nCaretTrack, nRows);
  SendMessage(hNames, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(Word(4), 1) << "the view moved a row";
  EXPECT_EQ(nCaretTrack, nRows + 1);
  EXPECT_TRUE(stSelected[nRows + 1]);
  Names(WM_LBUTTONUP, nRows + 2);
  SendMessage(hNames, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(Word(4), 1) << "after the drag a tick changes nothing";
}

TEST_F(SongWindowTest, TheKeysMoveTheCurrentTrackAndTheViewWithIt) {
  SizeForRows(10, 0);
  Names(WM_LBUTTONDOWN, 0);
  Names(WM_LBUTTONUP, 0);
  SendMessage(hSongEditor, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{63}));
  // The last of 64 tracks at the bottom of ten rows puts track 54 at the top.
  EXPECT_EQ(Word(4), 54);
  SendMessage(hSongEditor, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Word(4), 0);
  for (int i = 0; i < 6; ++i) SendMessage(hSongEditor, WM_KEYDOWN, VK_NEXT, 0);  // 0 .. 60, then 63
  EXPECT_EQ(Selected(), (std::vector<int>{60}));
  // A full page from 60 would give 70, so the step stops at the last track.
  SendMessage(hSongEditor, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{63}));
  EXPECT_EQ(Word(4), 54);
  SendMessage(hSongEditor, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{62}));
}

TEST_F(SongWindowTest, ADoubleClickPlacesThePositionAndOpensTheTracksGraphicEditor) {
  const int nCell = SongEditorCell().nWidth, nRow = SongEditorCell().nHeight;
  Mouse(WM_LBUTTONDBLCLK, 4 * nCell + 1, 2 * nRow + 1);
  // Column 4 with the view at measure 0 is tick 4 * 1920 = 7680.
  EXPECT_EQ(stServices.calls.back(), "ShowPosition 7680");
  EXPECT_EQ(lOpenedEditor, MAKELONG(2, 1));
  RECT rcNames;
  GetClientRect(hNames, &rcNames);
  // The ruler spans the frame while the grid starts after the names pane and its one pixel gap.
  // That offset plus two cells and a pixel falls in measure index 2, tick 3840.
  SendMessage(hRuler, WM_LBUTTONDOWN, 0, MAKELONG(rcNames.right + 1 + 2 * nCell + 1, 5));
  EXPECT_EQ(stServices.calls.back(), "ShowPosition 3840") << "a ruler click goes to its measure";
}

TEST_F(SongWindowTest, ADragOutOfTheGridScrollsAndTheBlockFollows) {
  const int nCell = SongEditorCell().nWidth;
  RECT rc;
  GetClientRect(hGrid, &rc);
  const int nShown = rc.right / nCell;
  Mouse(WM_LBUTTONDOWN, 2 * nCell + 1, 1);
  Mouse(WM_MOUSEMOVE, rc.right + 5, 1);
  SendMessage(hGrid, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(Word(6), 1);
  EXPECT_EQ(+lBlockStart, 2 * 1920);
  // The step makes measure 1 the first shown, so the current measure is nShown + 1 and the block
  // ends a tick before measure nShown + 2.
  EXPECT_EQ(+lBlockEnd, (nShown + 2) * 1920 - 1) << "to the end of the measure past the last shown";
  // The view now starts at measure index 1, so the second cell is index 2, the anchor itself.
  Mouse(WM_MOUSEMOVE, nCell + 1, 1);  // back over measure 3, then out to the left
  Mouse(WM_MOUSEMOVE, -5, 1);
  SendMessage(hGrid, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(Word(6), 0);
  EXPECT_EQ(+lBlockStart, 0);
  // The anchor's own measure is left out: the block ends at 3839, one tick before index 2 starts.
  EXPECT_EQ(+lBlockEnd, 2 * 1920 - 1) << "from measure 1 up to the anchor";
  SendMessage(hGrid, UM_AUTOSCROLL, 0, 0);
  EXPECT_EQ(Word(6), 0) << "nothing left of measure 1";
  Mouse(WM_LBUTTONUP, -5, 1);
}

TEST_F(SongWindowTest, TheRulerNamesTheBookmarksOfTheMeasuresShown) {
  BOOKMARK aMarks[3] = {{"Intro", 0}, {"Verse", 3 * 1920}, {"", 400 * 1920}};
  // Fills the whole array with no terminating zero, so a reader must stop at the array's size.
  std::memset(aMarks[2].szName, 'X', sizeof aMarks[2].szName);  // a damaged name without its end
  aMarks[1].lTime = 4 * 1920;
  const HGLOBAL hMarks = GlobalAlloc(GMEM_MOVEABLE, sizeof aMarks);
  std::memcpy(GlobalLock(hMarks), aMarks, sizeof aMarks);
  GlobalUnlock(hMarks);
  stSongHdr.hBookmarks = hMarks;
  stSongHdr.wBookmarks = 3;
  stSongHdr.bFollow = 1;
  AddEvents(1, {Note(100, 60, 100, 480), Note(3 * 1920, 62, 100, 480)});
  Mouse(WM_LBUTTONDOWN, 1 * SongEditorCell().nWidth + 1, 1);
  Mouse(WM_MOUSEMOVE, 4 * SongEditorCell().nWidth + 1, 2 * SongEditorCell().nHeight + 1);
  Mouse(WM_LBUTTONUP, 4 * SongEditorCell().nWidth + 1, 2 * SongEditorCell().nHeight + 1);
  UpdateWindow(hSongEditor);
  EXPECT_TRUE(SavePicture(hSongEditor, "songeditor-bookmarks.png"));
  // The third bookmark is at measure index 400, so this brings it into the second column.
  SendMessage(hSongEditor, WM_HSCROLL, SB_THUMBPOSITION, 399);
  UpdateWindow(hSongEditor);  // the damaged name shows its 21 characters and no more
  // Taken out of the header before the memory is freed, so that a later repaint cannot read it.
  stSongHdr.hBookmarks = 0;
  stSongHdr.wBookmarks = 0;
  GlobalFree(hMarks);
}

TEST_F(SongWindowTest, TheRulerFollowsPlaybackOnlyOutOfTheMeasuresShown) {
  SendMessage(hSongEditor, UM_FOLLOWMEASURE, 0, 3 * 1920);
  EXPECT_EQ(Word(6), 0);
  // Five ticks into measure 200, far beyond the view: the measure's own number becomes the first
  // shown, not a tick rounded up.
  SendMessage(hSongEditor, UM_FOLLOWMEASURE, 0, 200 * 1920 + 5);
  EXPECT_EQ(Word(6), 200);
  EXPECT_EQ(GetScrollPos(hSongEditor, SB_HORZ), 200);
}

}  // namespace
