// The frame's MDI children on the headless display: the six fixed children, closing the editors
// beside them, messages to every child or the active one, repainting, and the pattern window's
// flag following activation.
#include "windows_program.h"

#include <editors.h>
#include <mdichild.h>
#include <tivrel.h>
#include <tracksheet.h>

#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The record routing the track sheet refreshes belongs to the program; nothing records here.

namespace {

constexpr UINT UM_PROBE = WM_USER + 7;

// A document window of the test's own that notes the messages it receives.
struct RECEIVED {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Filled by TESTDOCPROC for all test documents together; ReceivedBy picks out those of one window.
std::vector<RECEIVED> stReceived;

LRESULT TESTDOCPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_PROBE || message == UM_TRACKSETTINGS || message == UM_COMMAND)
    stReceived.push_back({hwnd, message, wParam, lParam});
  // The noted messages are passed on as well. An MDI child needs this default procedure for
  // activating, minimizing and closing.
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

std::string TextOf(HWND hwnd) {
  char szText[64];
  GetWindowText(hwnd, szText, sizeof szText);
  return szText;
}

std::string ClassOf(HWND hwnd) {
  char szClass[64];
  GetClassName(hwnd, szClass, sizeof szClass);
  return szClass;
}

class MdiChildTest : public ::testing::Test {
 protected:
  // The pattern window's sheet is made of the control library's controls.
  static void SetUpTestSuite() {
    // Loaded once for the suite and before any frame is made, so that the control classes exist
    // when the pattern window creates its sheet.
    hControls = LoadLibrary("OVCTRL.dll");
    WNDCLASS wc{};
    wc.lpfnWndProc = TESTDOCPROC;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TestDoc";
    RegisterClass(&wc);
    WNDCLASS wcSheet{};
    wcSheet.style = CS_DBLCLKS;
    // The track sheet runs its real window procedure here, unlike the test document above, so its
    // own handling of close and destroy is tested.
    wcSheet.lpfnWndProc = TRACKSHEETWNDPROC;
    wcSheet.cbWndExtra = 10;
    wcSheet.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wcSheet.lpszClassName = "TVTrackWClass";
    RegisterClass(&wcSheet);
  }

  static void TearDownTestSuite() {
    // In Win16 a LoadLibrary result below 32 is an error code and not a module, so there is
    // nothing to free.
    if (hControls >= 32) FreeLibrary(hControls);
  }

  void SetUp() override {
    ASSERT_GE(hControls, 32);
    StartFrame();
    ASSERT_TRUE(CreateFixedChildren(0));
    DispatchWaiting();
    // Cleared last, after the messages of the creation have been dispatched, so that a test finds
    // only what its own calls caused.
    stReceived.clear();
  }
  void TearDown() override { EndFrame(); }

  static inline HINSTANCE hControls = 0;

  // The order is that of creation; the first test pairs it by index with its table and with the
  // child numbers from 560 up.
  static std::vector<HWND> Fixed() {
    return {hTrackSheet, hSongEditor, hConductorWnd, hPatternFrame, hTrackMixer, hScoreWnd};
  }

  static HWND Open(LPCSTR szClass, LPCSTR szTitle = "Editor") {
    // Created through the client, as a real MDI child; a window made with CreateWindow would not
    // be managed by it.
    MDICREATESTRUCT mcs{szClass, szTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    return static_cast<HWND>(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }

  static void Activate(HWND hwnd) { SendMessage(hMDIClient, WM_MDIACTIVATE, hwnd, 0); }

  static std::vector<RECEIVED> ReceivedBy(HWND hwnd) {
    std::vector<RECEIVED> stOf;
    for (const RECEIVED& r : stReceived)
      if (r.hwnd == hwnd) stOf.push_back(r);
    return stOf;
  }
};

TEST_F(MdiChildTest, TheSixFixedChildrenAreMadeInOrderAcrossTheClient) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TVTrackWClass", "Track Sheet"}, {"TVSongWClass", "Song Editor"}, {"TVTempoWClass", "Conductor"},
      {"TVPatFrameWClass", "Patterns"}, {"TVMixerWClass", "Track Mixer"}, {"TVScoreWClass", "Score"}};
  RECT rcClient;
  GetClientRect(hMDIClient, &rcClient);
  const std::vector<HWND> fixed = Fixed();
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    SCOPED_TRACE(expected[i].second);
    ASSERT_TRUE(IsWindow(fixed[i]));
    EXPECT_EQ(ClassOf(fixed[i]), expected[i].first);
    EXPECT_EQ(TextOf(fixed[i]), expected[i].second);
    // The numbers run from 560 for the track sheet to 565 for the score, so they also prove the
    // order of creation.
    EXPECT_EQ(GetDlgCtrlID(fixed[i]), 560 + static_cast<int>(i));  // the client numbers them as made
    RECT rc;
    GetWindowRect(fixed[i], &rc);
    POINT pt{rc.left, rc.top};
    // GetWindowRect gives screen coordinates; they are converted because the children must start
    // at the client's own corner.
    ScreenToClient(hMDIClient, &pt);
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    // The mixer fits its strips and the pattern window its sheet.
    if (expected[i].first != "TVMixerWClass" && expected[i].first != "TVPatFrameWClass")
      EXPECT_EQ(rc.right - rc.left, rcClient.right);
  }
}

// Closing a fixed child only turns it into an icon, so its global handle stays valid; the graphic
// and event editors are really destroyed.
TEST_F(MdiChildTest, FixedChildrenMinimizeOnCloseAndEditorsGo) {
  for (HWND hFixed : Fixed()) {
    SendMessage(hFixed, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hFixed)) << TextOf(hFixed);
    EXPECT_TRUE(IsIconic(hFixed)) << TextOf(hFixed);
  }
  for (LPCSTR szClass : {"TVGraphEditWClass", "TVEventWClass"}) {
    const HWND hEditor = Open(szClass);
    SendMessage(hEditor, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hEditor)) << szClass;
  }
}

// A global that kept its old handle would pass checks such as the one in SetSongEditorRange, and
// messages would go to a window that is gone.
TEST_F(MdiChildTest, SongEditorAndTrackSheetForgetThemselvesWhenDestroyed) {
  SendMessage(hMDIClient, WM_MDIDESTROY, hSongEditor, 0);
  EXPECT_EQ(hSongEditor, 0);
  SendMessage(hMDIClient, WM_MDIDESTROY, hTrackSheet, 0);
  EXPECT_EQ(hTrackSheet, 0);
}

TEST_F(MdiChildTest, CloseEditorsKeepsTheFixedChildrenAndDestroysTheOthers) {
  const std::vector<HWND> editors = {Open("TVGraphEditWClass"), Open("TVEventWClass"), Open("TVGraphEditWClass")};
  // The start is made awkward on purpose: one editor to be closed is maximized, and the track
  // sheet, which must end up open, is an icon.
  SendMessage(hMDIClient, WM_MDIMAXIMIZE, editors[1], 0);
  SendMessage(hTrackSheet, WM_SYSCOMMAND, SC_MINIMIZE, 0);

  CloseEditors();

  for (HWND hEditor : editors) EXPECT_FALSE(IsWindow(hEditor));
  for (HWND hFixed : Fixed()) {
    ASSERT_TRUE(IsWindow(hFixed)) << TextOf(hFixed);
    // Only the track sheet is open afterwards; the other five fixed children are icons.
    EXPECT_EQ(IsIconic(hFixed) != 0, hFixed != hTrackSheet) << TextOf(hFixed);
  }
  // The client must be showing again when the close is over, whatever was done to it meanwhile.
  EXPECT_TRUE(IsWindowVisible(hMDIClient));
  // In Win16 the low word of the answer is the active child and the high word tells whether it is
  // maximized.
  EXPECT_EQ(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)), hTrackSheet);  // commands reach it
}

// A plain child of the client is not the client's to destroy: WM_MDIDESTROY leaves it, and the
// close must still end.
TEST_F(MdiChildTest, CloseEditorsGivesUpOnAChildThatStays) {
  // Made directly and not through WM_MDICREATE, so the client has it as a window but not as a
  // document.
  const HWND hStray = CreateWindow("TestDoc", "Stray", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, hMDIClient, 0, 0, nullptr);
  const HWND hEditor = Open("TVEventWClass");

  CloseEditors();

  EXPECT_TRUE(IsWindow(hStray));
  // The stray child must not keep the real editor from being closed.
  EXPECT_FALSE(IsWindow(hEditor));
  EXPECT_TRUE(IsWindowVisible(hMDIClient));
  DestroyWindow(hStray);
}

TEST_F(MdiChildTest, SendToChildrenReachesEveryChildButTheSkippedOne) {
  const HWND hFirst = Open("TestDoc", "First");
  const HWND hSecond = Open("TestDoc", "Second");
  const HWND hIcon = Open("TestDoc", "Icon");
  // A minimized child must get the message like an open one.
  SendMessage(hIcon, WM_SYSCOMMAND, SC_MINIMIZE, 0);

  // The negative lParam shows that the value arrives with its sign.
  SendToChildren(hFirst, UM_PROBE, 3, -5);

  EXPECT_TRUE(ReceivedBy(hFirst).empty());
  for (HWND hDoc : {hSecond, hIcon}) {
    const auto got = ReceivedBy(hDoc);
    ASSERT_EQ(got.size(), 1u) << TextOf(hDoc);
    EXPECT_EQ(got[0].wParam, 3);
    EXPECT_EQ(static_cast<LONG>(got[0].lParam), -5);
  }
}

TEST_F(MdiChildTest, BroadcastTrackSettingsSignExtendsItsValue) {
  const HWND hFirst = Open("TestDoc", "First");
  const HWND hSecond = Open("TestDoc", "Second");

  BroadcastTrackSettings(1, -1);

  for (HWND hDoc : {hFirst, hSecond}) {
    const auto got = ReceivedBy(hDoc);
    ASSERT_EQ(got.size(), 1u) << TextOf(hDoc);
    EXPECT_EQ(got[0].message, UM_TRACKSETTINGS);
    EXPECT_EQ(got[0].wParam, 1);
    // If the 16-bit value were widened without its sign, 65535 would arrive here instead of -1.
    EXPECT_EQ(got[0].lParam, -1);
  }
}

TEST_F(MdiChildTest, SendToActiveChildReachesOnlyTheActiveOne) {
  const HWND hFirst = Open("TestDoc", "First");
  const HWND hSecond = Open("TestDoc", "Second");
  // The window opened last would be active by itself; activating the first one shows that the
  // active child is asked for, not the newest.
  Activate(hFirst);

  SendToActiveChild(551);

  EXPECT_TRUE(ReceivedBy(hSecond).empty());
  const auto got = ReceivedBy(hFirst);
  ASSERT_EQ(got.size(), 1u);
  // The command number travels as the wParam of UM_COMMAND, with an lParam of 0.
  EXPECT_EQ(got[0].message, UM_COMMAND);
  EXPECT_EQ(got[0].wParam, 551);
  EXPECT_EQ(got[0].lParam, 0);
}

TEST_F(MdiChildTest, RepaintChildrenPassesOverTheSkippedOneAndTheMixer) {
  const HWND hSkipped = Open("TestDoc", "Skipped");
  const HWND hOther = Open("TestDoc", "Other");
  std::vector<HWND> children = Fixed();
  children.insert(children.end(), {hSkipped, hOther});
  // Opening the windows left areas waiting to be painted. They are validated first, so that an
  // update area found later can only come from RepaintChildren.
  for (HWND hwnd : children) ValidateRect(hwnd, nullptr);

  RepaintChildren(hSkipped);

  for (HWND hwnd : children) {
    const bool bSpared = hwnd == hSkipped || hwnd == hTrackMixer;
    // GetUpdateRect returns zero when nothing needs painting. That must hold for exactly two
    // windows: the skipped one and the mixer, which is passed over even though nobody asked for
    // it.
    EXPECT_EQ(GetUpdateRect(hwnd, nullptr, FALSE) != 0, !bSpared) << TextOf(hwnd);
  }
}

TEST_F(MdiChildTest, ThePatternFlagFollowsActivation) {
  const HWND hGraph = Open("TVGraphEditWClass");
  struct STEP {
    HWND hActivate;
    BOOL16 bExpected;
  };
  // The pattern window is activated again before each other window, so every expected 0 is a flag
  // that was really cleared and not one that was never set.
  const STEP steps[] = {{hPatternFrame, 1}, {hGraph, 0},        {hPatternFrame, 1}, {hSongEditor, 0},
                        {hPatternFrame, 1}, {hTrackMixer, 0},   {hPatternFrame, 1}, {hScoreWnd, 0}};
  for (const STEP& step : steps) {
    Activate(step.hActivate);
    EXPECT_EQ(bPatternWindowActive, step.bExpected) << "after activating " << TextOf(step.hActivate);
  }
}

TEST_F(MdiChildTest, EveryEditorOpensHelpAtItsKeyword) {
  const std::vector<std::pair<HWND, std::string>> editors = {
      {hTrackSheet, "track window"},     {hSongEditor, "song editor window"}, {hConductorWnd, "tempo editor window"},
      {hPatternFrame, "pattern window"}, {hTrackMixer, "mixer window"},       {hScoreWnd, "score window"},
      {Open("TVGraphEditWClass"), "graphic window"}, {Open("TVEventWClass"), "event window"}};
  for (const auto& [hEditor, sKeyword] : editors) {
    SendMessage(hEditor, UM_COMMAND, 901, 0);
    // Read straight after each command, since the next editor's request replaces it.
    const auto stRequest = platform::help::LastHelpRequest();
    EXPECT_EQ(stRequest.file, "Tivrel.HLP");
    EXPECT_EQ(stRequest.command, HELP_KEY);
    EXPECT_EQ(stRequest.keyword, sKeyword);
  }
}

TEST_F(MdiChildTest, OpenGraphicEditorTakesTheFirstSelectedTrackForMinusOne) {
  struct CASE {
    std::vector<int> selected;
    std::int16_t nIndex;
    std::int16_t nIsTrack;
    LPARAM lExpected;
  };
  // With nothing selected, -1 falls back to track 0. With 9 and 5 selected it takes 5, the lowest,
  // whatever the order of selection. A given index wins over the selection. The parameter carries
  // the index in its low word and the track flag in its high word.
  const CASE cases[] = {{{}, -1, 1, MAKELONG(0, 1)},
                        {{9, 5}, -1, 1, MAKELONG(5, 1)},
                        {{9}, 7, 1, MAKELONG(7, 1)},
                        {{9}, 3, 0, MAKELONG(3, 0)}};
  for (const CASE& c : cases) {
    // The selection is global and outlives a case, so it is emptied before the tracks of this one
    // are set.
    for (auto& nSelected : stSelected) nSelected = 0;
    for (int nTrack : c.selected) stSelected[nTrack] = 1;

    OpenGraphicEditor(c.nIndex, c.nIsTrack);

    // The editor just opened is expected to be the active child, which is how the test finds it
    // without a returned handle.
    const auto hEditor = static_cast<HWND>(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)));
    EXPECT_EQ(ClassOf(hEditor), "TVGraphEditWClass");
    // The editor names its track or pattern at once, numbered from 1.
    const std::string sOwner = c.nIsTrack ? "Track " : "Pattern ";
    // Index 5 therefore has to read "Track 6 : ".
    EXPECT_EQ(TextOf(hEditor), sOwner + std::to_string(LOWORD(c.lExpected) + 1) + " : ");
    EXPECT_EQ(stWindows.lGraphParam, c.lExpected) << c.nIndex << "," << c.nIsTrack;
  }
  for (auto& nSelected : stSelected) nSelected = 0;
}

TEST(MdiChildWithoutClient, CreationStopsAtTheFirstFailure) {
  StartFrame();
  // The conductor is the third child to be made. Without its class the creation fails there, after
  // two windows.
  UnregisterClass("TVTempoWClass", 0);

  EXPECT_FALSE(CreateFixedChildren(0));

  EXPECT_TRUE(IsWindow(hTrackSheet));
  EXPECT_TRUE(IsWindow(hSongEditor));
  EXPECT_EQ(hConductorWnd, 0);
  EXPECT_EQ(hPatternFrame, 0);
  EXPECT_EQ(hTrackMixer, 0);
  EXPECT_EQ(hScoreWnd, 0);
  int nChildren = 0;
  // Walks the client's children to show that no further window was made that the globals do not
  // know of.
  for (HWND hwnd = GetWindow(hMDIClient, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) ++nChildren;
  EXPECT_EQ(nChildren, 2);
  EndFrame();
  // Window classes outlast the frame, so the missing one is registered again for tests that run
  // later.
  RegisterEditorClasses();
}

TEST(MdiChildWithoutClient, NothingHappensBeforeTheClientExists) {
  // The point of the test: each call below must do nothing and return when there is no client to
  // send to.
  ASSERT_EQ(hMDIClient, 0);
  EXPECT_FALSE(CreateFixedChildren(0));
  CloseEditors();
  SendToChildren(0, UM_PROBE, 0, 0);
  RepaintChildren(0);
  BroadcastTrackSettings(0, 0);
  SendToActiveChild(551);
  OpenGraphicEditor(-1, 1);
  EXPECT_EQ(hTrackSheet, 0);
}

}  // namespace
