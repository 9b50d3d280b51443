// The track sheet in a frame of the test's own, with the control library loaded: the cell
// editors' dialogs driven by a script that runs inside their modal loops, the track commands'
// dialogs, the key-map chooser, the mouse on the sheet itself, and a picture of each dialog.
#include "celledit.h"
#include "editing.h"
#include "fake_manager.h"
#include "keymapfile.h"
#include "patternops.h"
#include "playback.h"
#include "services.h"
#include "test_services.h"
#include "tivrel_ids.h"
#include "windows_program.h"

#include <linkora.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include "user/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- A script of steps, one per timer tick, inside whatever dialog runs ------------------------
using Step = std::function<bool()>;
// One script runs at a time and lives in a global, because the timer callback carries no pointer
// of the caller's own. nNext is the step to try next and grows when that step returns true.
struct SCRIPT {
  std::vector<Step> stSteps;
  std::size_t nNext = 0;
  UINT wTimer = 0;
} stScript;

// Message boxes are told apart from dialogs by asking the platform which boxes are open, not by
// class or caption.
bool IsBox(HWND h) {
  const std::vector<HWND> ahBoxes = platform::dialog::OpenMessageBoxes();
  return std::find(ahBoxes.begin(), ahBoxes.end(), h) != ahBoxes.end();
}

// The dialog the command opened; a box closed over it gives the activation back to the frame,
// so the last dialog seen stands in while it exists.
HWND hLastDialog;
// Any active window that is neither of the frame handles counts as the dialog or box. A box is
// returned but not kept in hLastDialog, so once it closes the dialog under it is found again.
// Before a first dialog opens the result is 0.
HWND Dialog() {
  const HWND hActive = GetActiveWindow();
  if (hActive != hFrameWnd && hActive != stWindows.hFrame) {
    if (!IsBox(hActive)) hLastDialog = hActive;
    return hActive;
  }
  return IsWindow(hLastDialog) ? hLastDialog : 0;
}

// At most one step per tick; a step that returns false is tried again at the next one. The index
// moves only after the step has returned, so a step that ran a modal loop itself would be entered
// a second time from inside that loop.
void RunStep(HWND, UINT, UINT, DWORD) {
  if (stScript.nNext < stScript.stSteps.size() && stScript.stSteps[stScript.nNext]()) ++stScript.nNext;
}

// fnCommand is expected to sit in a modal loop that dispatches the timer, so the steps must end by
// closing whatever it opened, or the call does not return. A command that opens nothing returns at
// once and the leftover steps fail the test. The last dialog is forgotten first, so that a handle
// from an earlier run is not taken for the new one.
void RunWith(std::vector<Step> stSteps, const std::function<void()>& fnCommand) {
  stScript = SCRIPT{std::move(stSteps), 0, 0};
  hLastDialog = 0;
  stScript.wTimer = SetTimer(0, 0, 5, RunStep);
  fnCommand();
  KillTimer(0, stScript.wTimer);
  EXPECT_EQ(stScript.nNext, stScript.stSteps.size()) << "steps left over";
}


// A step in a dialog; it waits while a box stands over the dialog.
Step Do(std::function<void(HWND)> fn) {
  // The lambda keeps a copy of fn, but what fn captured by reference must live until RunWith
  // returns, as the locals of a test do.
  return [fn] {
    if (!Dialog() || IsBox(Dialog())) return false;
    fn(Dialog());
    return true;
  };
}
// Posted, so that a box it opens runs its loop outside the step.
Step Command(int nId) { return Do([nId](HWND h) { PostMessage(h, WM_COMMAND, static_cast<WPARAM>(nId), 0); }); }
// Waits for a message box, notes its text and presses the button.
Step Box(std::vector<std::string>& asTexts, int nButton = IDOK) {
  // Unlike a step made by Do, this one waits until a box is on top. The text is appended, so a
  // test with several boxes can check their order as well.
  return [&asTexts, nButton] {
    const HWND h = Dialog();
    if (!IsBox(h)) return false;
    const HWND hText = GetDlgItem(h, 0xFFFF);
    char sz[256] = "";
    GetWindowText(hText, sz, sizeof sz);
    asTexts.push_back(sz);
    // Posted, so that the box closes after this step has returned and the script has moved on.
    PostMessage(h, WM_COMMAND, static_cast<WPARAM>(nButton), 0);
    return true;
  };
}
// Replaces the whole text without key strokes or a change of focus; a test that needs the check
// made on leaving a field sends EN_KILLFOCUS itself.
Step SetText(int nId, const char* sz) { return Do([nId, sz](HWND h) { SetDlgItemText(h, nId, sz); }); }
// A box or radio button clicked: its new state, then its notification.
Step Check(int nId, int nState) {
  // CheckDlgButton changes the button without telling the dialog, so the WM_COMMAND of a real
  // click is sent by hand. It is sent, not posted, so the dialog has reacted before the next step
  // runs.
  return Do([nId, nState](HWND h) {
    CheckDlgButton(h, nId, static_cast<UINT>(nState));
    SendMessage(h, WM_COMMAND, static_cast<WPARAM>(nId), 0);
  });
}
Step ChooseLine(int nId, int nLine) {
  // LB_SETCURSEL does not notify the parent either. The notification code goes in the high word of
  // lParam, as 16-bit Windows packs it; nLine counts from 0.
  return Do([nId, nLine](HWND h) {
    SendDlgItemMessage(h, nId, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
    SendMessage(h, WM_COMMAND, static_cast<WPARAM>(nId), MAKELONG(0, LBN_SELCHANGE));
  });
}
std::string ItemText(HWND h, int nId) {
  char sz[128] = "";
  GetDlgItemText(h, nId, sz, sizeof sz);
  return sz;
}
Step Picture(const std::string& sName) {
  // Taken as a step, so it shows the dialog as the steps before it left it; as the first step, it
  // shows the dialog as opened. A directory that can't be made raises no exception here but lets
  // the save, and so the test, fail.
  return Do([sName](HWND h) {
    const char* szRoot = std::getenv("LINKORA_TEST_OUTPUT");
    const std::filesystem::path dir = std::filesystem::path(szRoot ? szRoot : ".") / "tracksheet";
    std::error_code e;
    std::filesystem::create_directories(dir, e);
    EXPECT_TRUE(platform::screen::SaveWindowPng(h, (dir / sName).string()));
  });
}

// Clears the marks of all tracks first, so nothing selected earlier carries over. Track numbers
// count from 0.
void SelectOnly(std::initializer_list<std::int16_t> tracks) {
  std::memset(stSelected, 0, sizeof stSelected);
  for (std::int16_t t : tracks) stSelected[t] = 1;
}

// Index 0 of a noted message is the port, so 1 to 3 are its first three MIDI bytes. {0xB2, 7, 90},
// for example, is controller 7 with value 90 on channel 3. The port itself is dropped and can't be
// checked through this list.
std::vector<std::vector<int>> Sent() {
  std::vector<std::vector<int>> messages;
  for (const auto& m : stManager.sent) messages.push_back({m[1], m[2], m[3]});
  return messages;
}

// The last entry of a list is left out: lCount is one more than the number of events put in, so
// two events give a count of 3 and two times. A track without a list gives an empty vector.
std::vector<LONG> TimesOf(std::int16_t nTrack) {
  std::vector<LONG> times;
  auto* lpList = stTracks[nTrack].hEvents ? static_cast<EVENTLIST*>(GlobalLock(stTracks[nTrack].hEvents)) : nullptr;
  if (!lpList) return times;
  for (LONG i = 0; i + 1 < lpList->lCount; ++i) times.push_back(LONG{ListEvents(lpList)[i].lTime});
  GlobalUnlock(stTracks[nTrack].hEvents);
  return times;
}

// Each InsertTrackEvent returns the list pointer to go on with, so the old one must not be used
// again. lEvents takes over lCount, extra entry included: one event gives 2. lpEvents is cleared
// because the pointer is not to be used once the block is unlocked.
void GiveEvents(std::int16_t nTrack, std::initializer_list<EVENT> events) {
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  for (const EVENT& e : events) lpList = InsertTrackEvent(e, nTrack, lpList);
  stTracks[nTrack].lEvents = lpList->lCount;
  GlobalUnlock(stTracks[nTrack].hEvents);
  stTracks[nTrack].lpEvents = 0;
}

// Gives each test a frame, the control library, an empty manager record and freshly initialised
// tracks, all playing, with track 0 alone selected. Tests rely on these values, such as the pan of
// 64, without setting them.
class SheetDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFrame();
    // Dialog() compares the active window with both handles, so both must be set before a script
    // runs.
    hFrameWnd = stWindows.hFrame;
    hControls_ = LoadLibrary("OVCTRL.dll");
    // 16-bit LoadLibrary reports an error as a value below 32. TearDown runs even when this
    // assertion fails, so it repeats the check before freeing the library.
    ASSERT_GE(hControls_, 32);
    stManager = MANAGERCALLS{};
    stServices.Reset();
    for (std::int16_t t = 0; t < NUM_TRACKS; ++t) {
      InitTrack(t);
      stTracks[t].bPlay = 1;
    }
    SelectOnly({0});
    // The playing and recording flags are globals that some tests set and leave set, so they are
    // cleared here for the next one.
    bRecording = bPlaying = 0;
  }
  // The library goes last, after the frame and its windows, whose controls may still need its
  // code.
  void TearDown() override {
    DeleteUndo();
    FreeSong();
    EndFrame();
    if (hControls_ >= 32) FreeLibrary(hControls_);
  }
  HINSTANCE hControls_ = 0;
};

// The first OK is refused: the box appears, the dialog stays open and the field is put back from
// 17 to 16. Clearing button 105 then chooses no channel, and the second OK closes the dialog.
TEST_F(SheetDialogsTest, AChannelTooHighIsPutBackAndNoneSendsNothing) {
  SelectOnly({2});
  stTracks[2].cChan = 4;
  HWND hSeen = 0;
  std::string sAfter;
  std::vector<std::string> asBoxes;
  RunWith({Picture("userval_channel.png"), Do([&](HWND h) { hSeen = h; }), SetText(515, "17"), Command(IDOK), Box(asBoxes),
           Do([&](HWND h) { sAfter = ItemText(h, 515); }), Check(105, 0), Command(IDOK)},
          [] { EditTrackCell(7); });
  EXPECT_FALSE(IsWindow(hSeen));
  EXPECT_EQ(sAfter, "16");
  EXPECT_EQ(asBoxes, std::vector<std::string>{"Value is too High!"});
  // Channels are stored from 0, and 128 means none; a track without a channel has nowhere to send
  // to, hence the empty record below.
  EXPECT_EQ(stTracks[2].cChan, 128);
  EXPECT_TRUE(stManager.sent.empty());
}

// With button 105 checked the bank is limited to 127, so the 300 of the tracks shows as 127 at
// once. Each of the two tracks then sends controller 0 with the bank, followed by its program 9:
// four messages in all.
TEST_F(SheetDialogsTest, ARolandBankIsCutTo127AndSentAsOneController) {
  SelectOnly({1, 3});
  for (std::int16_t t : {1, 3}) {
    stTracks[t].nBank = 300;
    stTracks[t].cChan = 0;
    stTracks[t].cProg = 9;
  }
  std::string sShown;
  RunWith({Check(105, 1), Do([&](HWND h) { sShown = ItemText(h, 515); }), Command(IDOK)}, [] { EditTrackCell(9); });
  EXPECT_EQ(sShown, "127");
  EXPECT_EQ(+stTracks[3].nBank, 127);
  EXPECT_EQ(stTracks[3].bRoland, 1);
  EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0xB0, 0, 127}, {0xC0, 9, 0}, {0xB0, 0, 127}, {0xC0, 9, 0}}));
  // Emptied so that the indices below count from the first message of the second run.
  stManager.sent.clear();
  RunWith({Check(105, 0), SetText(515, "16383"), Command(IDOK)}, [] { EditTrackCell(9); });
  EXPECT_EQ(+stTracks[1].nBank, 16383);
  // 16383 is 127 * 128 + 127, so without the Roland setting the bank goes out in two halves:
  // controller 0 with the upper 7 bits, controller 32 with the lower 7.
  EXPECT_EQ(Sent()[0], (std::vector<int>{0xB0, 0, 127}));
  EXPECT_EQ(Sent()[1], (std::vector<int>{0xB0, 32, 127}));
}

// Both refusals leave the dialog open, and -70 is put back to the lowest value, -64. Cancel then
// drops the edit, so the track keeps the 64 it was initialised with.
TEST_F(SheetDialogsTest, NotANumberOrTooLowKeepsTheDialogOpen) {
  std::vector<std::string> asBoxes;
  std::string sAfter;
  RunWith({SetText(515, "x"), Command(IDOK), Box(asBoxes), SetText(515, "-70"), Command(IDOK), Box(asBoxes),
           Do([&](HWND h) { sAfter = ItemText(h, 515); }), Command(IDCANCEL)},
          [] { EditTrackCell(12); });
  EXPECT_EQ(asBoxes, (std::vector<std::string>{"Data input error!", "Value is too Low!"}));
  EXPECT_EQ(sAfter, "-64");
  EXPECT_EQ(stTracks[0].cPan, 64);
}

// With several tracks selected, one dialog sets the chosen value in each of them; track 3 lies
// between the two and must not change. With one track the cell steps to its next value at once.
TEST_F(SheetDialogsTest, StatusAndModeOfSeveralTracksGoThroughTheirDialogs) {
  SelectOnly({2, 5});
  RunWith({Picture("statusdial.png"), Do([](HWND h) { CheckRadioButton(h, 100, 101, 100); }), Command(IDOK)}, [] { EditTrackCell(3); });
  EXPECT_EQ(stTracks[2].bPlay, 0);
  EXPECT_EQ(stTracks[5].bPlay, 0);
  EXPECT_EQ(stTracks[3].bPlay, 1);
  RunWith({Picture("modedial.png"), Do([](HWND h) { CheckRadioButton(h, 100, 104, 104); }), Command(IDOK)}, [] { EditTrackCell(4); });
  EXPECT_EQ(+stTracks[5].nMode, MODE_SETUP);
  SelectOnly({2});
  // Called without a script: were a dialog to open here, no step would close it and the test would
  // hang.
  EditTrackCell(3);
  EXPECT_EQ(stTracks[2].bPlay, 1) << "one track toggles without a dialog";
  stTracks[2].nMode = MODE_LINK;
  EditTrackCell(4);
  EXPECT_EQ(+stTracks[2].nMode, MODE_LINEAR);
  bPlaying = 1;
  EditTrackCell(4);
  EXPECT_EQ(+stTracks[2].nMode, MODE_LINEAR) << "no mode changes while playing";
}

// Each selected track gets its own dialog in turn. OK stores the first name, Cancel on the second
// ends the walk, and no step is left for a third dialog, so one that opened would keep the test
// from returning.
TEST_F(SheetDialogsTest, ACancelledNameStopsTheWalkAndANameKeepsTwentyCharacters) {
  SelectOnly({0, 1, 2});
  std::strcpy(stTracks[1].szName, "Second");
  std::strcpy(stTracks[2].szName, "Third");
  RunWith({Picture("renamedial.png"), SetText(100, "ABCDEFGHIJKLMNOPQRST"), Command(IDOK), Command(IDCANCEL)},
          [] { EditTrackCell(0); });
  EXPECT_STREQ(stTracks[0].szName, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(stTracks[1].szName, "Second");
  EXPECT_STREQ(stTracks[2].szName, "Third");
}

TEST_F(SheetDialogsTest, APortIsChosenFromTheManagersOutputs) {
  SelectOnly({0, 1});
  stTracks[0].cChan = stTracks[1].cChan = 2;
  stTracks[0].cVolume = stTracks[1].cVolume = 90;
  std::string sLine;
  RunWith({Picture("portdial.png"), Do([&](HWND h) {
             char sz[64] = "";
             SendDlgItemMessage(h, 100, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(sz));
             sLine = sz;
           }),
           ChooseLine(100, 1), Command(IDOK)},
          [] { EditTrackCell(6); });
  EXPECT_EQ(sLine, "Test Port Output 2");
  EXPECT_EQ(stTracks[1].cPort, 1);
  // A new port knows nothing of the track's settings, so both tracks send volume (controller 7)
  // and pan (controller 10) again, on channel 3 as cChan is 2.
  EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0xB2, 7, 90}, {0xB2, 10, 64}, {0xB2, 7, 90}, {0xB2, 10, 64}}));
  EXPECT_GE(stManager.nRouted, 1);
}

TEST_F(SheetDialogsTest, AChannelSplitNeedsOneTrackAndAssignsTheRemainingChannels) {
  SelectOnly({0, 1});
  std::vector<std::string> asBoxes;
  RunWith({Box(asBoxes)}, [] { SplitTrackByChannel(); });
  EXPECT_EQ(asBoxes, std::vector<std::string>{"You must chose just one track for this command."});
  SelectOnly({0});
  EVENTLIST* lpList = GetTrackEvents(0);
  // The low four bits of the status byte are the channel: 0x92 is channel 3, 0x91 is channel 2.
  // The 0xF0 event belongs to no channel.
  lpList = InsertTrackEvent(MakeEvent(0x92, 0, 60, 90), 0, lpList);
  lpList = InsertTrackEvent(MakeEvent(0x91, 5, 61, 90), 0, lpList);
  lpList = InsertTrackEvent(MakeEvent(0xF0, 6), 0, lpList);
  stTracks[0].lEvents = lpList->lCount;
  GlobalUnlock(stTracks[0].hEvents);
  stTracks[0].lpEvents = 0;
  RunWith({Picture("tracksplitdial.png"), ChooseLine(101, 2), ChooseLine(102, 10), Command(IDOK)}, [] { SplitTrackByChannel(); });
  for (int c = 0; c < 16; ++c) EXPECT_EQ(SplitTable[c], c < 2 ? -1 : 9 + c - 2) << "channel " << c + 1;
  // One note of channel 3, plus the extra entry that each count includes. The source keeps its
  // three events, so its count stays 4.
  EXPECT_EQ(LONG{stTracks[9].lEvents}, 2);
  EXPECT_EQ(HGLOBAL{stTracks[8].hEvents}, 0) << "channel 2 has no destination";
  EXPECT_EQ(LONG{stTracks[0].lEvents}, 4);
  RestoreUndo();
  EXPECT_TRUE(TimesOf(9).empty()) << "the split can be undone, its destinations too";
  EXPECT_EQ(TimesOf(0).size(), 3u);
}

// The destination comes from stServices.nChosenTrack, so no dialog opens. Track 1 is both source
// and destination: it ends with the events of both tracks in time order, and undo must bring back
// its own event alone.
TEST_F(SheetDialogsTest, AMergeCanBeUndone) {
  GiveEvents(0, {MakeEvent(0x90, 0, 60, 90)});
  GiveEvents(1, {MakeEvent(0x91, 4, 61, 90)});
  SelectOnly({0, 1});
  stServices.nChosenTrack = 1;
  TrackCommand(404);
  EXPECT_EQ(TimesOf(1), (std::vector<LONG>{0, 4}));
  RestoreUndo();
  EXPECT_EQ(TimesOf(1), std::vector<LONG>{4});
}

// Two edits in a row, because undo must take back the later one. If a copy onto an empty track
// saved no undo state, RestoreUndo would reach back to the merge instead.
TEST_F(SheetDialogsTest, ACopyOntoAnEmptyTrackIsWhatUndoTakesBack) {
  GiveEvents(0, {MakeEvent(0x90, 0, 60, 90)});
  GiveEvents(1, {MakeEvent(0x91, 4, 61, 90)});
  SelectOnly({0, 1});
  stServices.nChosenTrack = 1;
  TrackCommand(404);  // a merge, the edit before
  SelectOnly({0});
  stServices.nChosenTrack = 6;
  TrackCommand(400);
  ASSERT_EQ(+stTracks[6].lEvents, 2);
  RestoreUndo();
  EXPECT_EQ(HGLOBAL{stTracks[6].hEvents}, 0) << "the copy is taken back";
  EXPECT_EQ(TimesOf(1), (std::vector<LONG>{0, 4})) << "the merge before it stays";
}

// Commands that should ask run under a script that answers the box. Those that should not ask are
// called directly and would hang if a box opened.
TEST_F(SheetDialogsTest, TrackCopyAsksBeforeReplacingEventsAndResetAsksBeforeTheSettings) {
  GiveEvents(0, {MakeEvent(0x90, 0, 60, 90)});
  GiveEvents(5, {MakeEvent(0x91, 0, 61, 90), MakeEvent(0x91, 9, 62, 90)});
  SelectOnly({0});
  stServices.nChosenTrack = 5;
  std::vector<std::string> asBoxes;
  RunWith({Box(asBoxes, IDNO)}, [] { TrackCommand(400); });
  ASSERT_EQ(asBoxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the text and leaves the rest open.
  EXPECT_EQ(asBoxes[0].rfind("Destination track contains data.", 0), 0u);
  EXPECT_EQ(+stTracks[5].lEvents, 3) << "No leaves the destination as it was";
  stServices.nChosenTrack = 6;
  TrackCommand(400);  // an empty destination: no question
  EXPECT_EQ(+stTracks[6].lEvents, 2);
  EXPECT_EQ(+stTracks[0].lEvents, 2) << "the source keeps its events";

  std::strcpy(stTracks[6].szName, "Kept");
  // A volume different from the one InitTrack gives, so that a reset can be told from no change.
  stTracks[6].cVolume = 20;
  SelectOnly({6});
  TrackCommand(401);  // Erase Data keeps the settings
  EXPECT_EQ(HGLOBAL{stTracks[6].hEvents}, 0);
  EXPECT_STREQ(stTracks[6].szName, "Kept");
  asBoxes.clear();
  RunWith({Box(asBoxes, IDNO)}, [] { TrackCommand(403); });
  EXPECT_EQ(stTracks[6].cVolume, 20);
  RunWith({Box(asBoxes, IDYES)}, [] { TrackCommand(403); });
  EXPECT_EQ(asBoxes.size(), 2u);
  EXPECT_NE(stTracks[6].cVolume, 20) << "Reset puts the settings back";
}

// Each 110 command adds a link and 111 removes the chosen one. The last parameter of
// DialogBoxParam is the index of the track edited.
TEST_F(SheetDialogsTest, TheLinkEditorTakesSixtyThreeLinksAndWritesThemOnOk) {
  LRESULT lLines = 0;
  RunWith({Picture("tracklinkdial.png"), Do([&](HWND h) {
             // Sent directly, as none of these 63 opens a box. The 64th, in the second run, does,
             // and is therefore posted through Command.
             for (int i = 0; i < 63; ++i) SendMessage(h, WM_COMMAND, 110, 0);
             lLines = SendDlgItemMessage(h, 101, LB_GETCOUNT, 0, 0);
           }),
           ChooseLine(101, 0), Command(111), Command(IDOK)},
          [] { DialogBoxParam(0, "TrackLinkDial", hFrameWnd, TRACKLINKPROC, 4); });
  EXPECT_EQ(lLines, 63);
  std::vector<std::string> asBoxes;
  RunWith({Do([](HWND h) {
             for (int i = 0; i < 63; ++i) SendMessage(h, WM_COMMAND, 110, 0);
           }),
           Command(110), Box(asBoxes), Command(IDCANCEL)},
          [] { DialogBoxParam(0, "TrackLinkDial", hFrameWnd, TRACKLINKPROC, 7); });
  EXPECT_EQ(asBoxes, std::vector<std::string>{"You may only define 64 Links."});
  // 63 links less the removed one leave 62, at indices 0 to 61. Each new link holds 1, and the 0
  // at index 62 follows the last.
  EXPECT_EQ(stTracks[4].cLinks[61], 1);
  EXPECT_EQ(stTracks[4].cLinks[62], 0);
  // Cancel must write nothing, so the track keeps an empty list.
  RunWith({Command(IDCANCEL)}, [] { DialogBoxParam(0, "TrackLinkDial", hFrameWnd, TRACKLINKPROC, 5); });
  EXPECT_EQ(stTracks[5].cLinks[0], 0);
}

TEST_F(SheetDialogsTest, NoMappingLeavesTheTrackWithoutAMap) {
  hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  stTracks[0].cKeyMap = 2;
  std::string sLine;
  RunWith({Picture("keymapdial.png"), Do([&](HWND h) {
             char sz[64] = "";
             SendDlgItemMessage(h, 106, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(sz));
             sLine = sz;
           }),
           ChooseLine(106, 0), Command(IDOK)},
          [] { EditTrackCell(5); });
  EXPECT_EQ(sLine, "Undefined Map");
  EXPECT_EQ(stTracks[0].cKeyMap, 128);
  GlobalFree(hKeyMaps);
  // Without the memory block the cell command can only report the problem. The handle must be 0
  // and not the freed one, for this check and for the tests that follow.
  hKeyMaps = 0;
  std::vector<std::string> asBoxes;
  RunWith({Box(asBoxes)}, [] { EditTrackCell(5); });
  EXPECT_EQ(asBoxes, std::vector<std::string>{"Problem Locking the Key Map Data."});
}

TEST_F(SheetDialogsTest, TheKeyMapEditorStepsThePortThroughOffAndChecksItsFields) {
  hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  // Every key starts with an empty name, its own number as the note, and 255 in the two fields
  // after it.
  for (int k = 0; k < 128; ++k) lpMaps[2].stKeys[k] = KEYMAPENTRY{{}, static_cast<BYTE>(k), 255, 255};
  GlobalUnlock(hKeyMaps);
  std::vector<std::string> asPorts;
  // One step used four times; each run appends what the port field shows at that moment.
  auto notePort = Do([&](HWND h) { asPorts.push_back(ItemText(h, 105)); });
  // With two outputs, command 115 goes from off to 1, 2 and off again, and 125 steps back to 2.
  // That is port index 1, the value checked in the map after OK.
  RunWith({Picture("keymapedit.png"), Command(115), notePort, Command(115), notePort, Command(115), notePort, Command(125), notePort,
           SetText(104, "0"), Do([](HWND h) { SendMessage(h, WM_COMMAND, 104, MAKELONG(0, EN_KILLFOCUS)); }),
           Do([&](HWND h) { asPorts.push_back(ItemText(h, 104)); }), SetText(102, "ABCDEFGHIJKL"),
           Do([](HWND h) { SendMessage(h, WM_COMMAND, 102, MAKELONG(0, EN_KILLFOCUS)); }), Command(IDOK)},
          [] { DialogBoxParam(0, "KEYMAPEDIT", hFrameWnd, KEYMAPEDIT, 2); });
  EXPECT_EQ(asPorts, (std::vector<std::string>{"1", "2", "OFF", "2", "OFF"}));
  // Locked again, since the address from the first lock is not to be used after the unlock.
  lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  EXPECT_EQ(std::string(lpMaps[2].stKeys[0].cKeyname), "ABCDEFGHIJKL");
  EXPECT_EQ(lpMaps[2].stKeys[0].cPort, 1);
  GlobalUnlock(hKeyMaps);
  EXPECT_TRUE(stManager.keyData.empty()) << "map 2 is not the one in the manager's map 7";
  GlobalFree(hKeyMaps);
  hKeyMaps = 0;
}

}  // namespace

namespace {

// ---- The sheet itself, as an MDI child of the test's frame --------------------------------------
class SheetWindowTest : public SheetDialogsTest {
 protected:
  // The base fixture comes first, because the sheet is created as a child of the MDI client that
  // the frame supplies.
  void SetUp() override {
    SheetDialogsTest::SetUp();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TRACKSHEETWNDPROC;
    wc.cbWndExtra = 10;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TVTrackWClass";
    RegisterClass(&wc);
    MDICREATESTRUCT mcs{"TVTrackWClass", "Track Sheet", 0, 0, 0, 600, 400, 0, 0};
    // In 16-bit Windows the new child's handle is the low word of the result.
    hSheet_ = LOWORD(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(hSheet_, 0);
    const HDC hdc = GetDC(hSheet_);
    // A negative height asks for a character height in pixels: 8 points at 96 dots per inch give
    // -8 * 96 / 72 = -10. The layout computed from this font must agree with the sheet's own, or
    // the tests would click in the wrong cells.
    const HFONT hFont = CreateFont(-8 * GetDeviceCaps(hdc, LOGPIXELSY) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const HGDIOBJ hOld = SelectObject(hdc, hFont);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // A font can't be deleted while it is selected, so the old one goes back into the device
    // context first.
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    ReleaseDC(hSheet_, hdc);
    layout_ = MakeSheetLayout(tm.tmHeight, tm.tmAveCharWidth);
    // Messages left over from creating the window are handled now, so that they can't interfere
    // with the test's own.
    DispatchWaiting();
  }
  // The middle of a track's row while the sheet shows the first track at the top.
  int RowY(int nRow) const { return (nRow + 1) * layout_.nRowHeight + layout_.nRowHeight / 2; }
  // The casts to WORD let a negative coordinate through as its 16-bit pattern, so a y of -5
  // becomes 0xFFFB and leaves x untouched.
  void Press(UINT message, WPARAM wKeys, int x, int y) {
    SendMessage(hSheet_, message, wKeys, MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  int ClientHeight() const {
    RECT rc;
    GetClientRect(hSheet_, &rc);
    return rc.bottom;
  }
  HWND hSheet_ = 0;
  SHEETLAYOUT layout_{};
};

std::vector<int> SelectedTracks() {
  std::vector<int> tracks;
  for (int t = 0; t < NUM_TRACKS; ++t)
    if (stSelected[t]) tracks.push_back(t);
  return tracks;
}

TEST_F(SheetWindowTest, AClickOutsideTheCellsChangesNothingAndABoundaryFocusesTheLeftColumn) {
  const int xName = ColumnTextX(layout_, 0) + 2;
  Press(WM_LBUTTONDOWN, 0, xName, 2);                                             // the header
  Press(WM_LBUTTONDOWN, 0, ColumnBoundary(layout_, 0) - 1, RowY(3));              // the track numbers
  Press(WM_LBUTTONDOWN, 0, ColumnBoundary(layout_, 13) + 2, RowY(3));             // the event count
  // The division drops a partial row, so this is one pixel past the last whole row's top edge:
  // with rows of 16 and a height of 180, y is 11 * 16 + 1 = 177.
  Press(WM_LBUTTONDOWN, 0, xName, (ClientHeight() / layout_.nRowHeight) * layout_.nRowHeight + 1);  // below the rows
  EXPECT_EQ(SelectedTracks(), std::vector<int>{0});
  // A click exactly on a boundary belongs to the column on its left, which the Num + command below
  // makes visible by changing the channel and not the transposition.
  Press(WM_LBUTTONDOWN, 0, ColumnBoundary(layout_, 8), RowY(2));
  Press(WM_LBUTTONUP, 0, ColumnBoundary(layout_, 8), RowY(2));
  EXPECT_EQ(SelectedTracks(), std::vector<int>{2});
  EXPECT_EQ(nRecTrack, 2);
  SendMessage(hSheet_, UM_COMMAND, 810, 0);  // Num +
  EXPECT_EQ(stTracks[2].cChan, 0) << "the channel column, left of the boundary, has the focus: none + 1 is channel 1";
  EXPECT_EQ(+stTracks[2].nTranspose, 0);
  // Shift extends the selection from track 2, the last one clicked, to track 5; Ctrl then takes a
  // single track out of it.
  Press(WM_LBUTTONDOWN, MK_SHIFT, xName, RowY(5));
  EXPECT_EQ(SelectedTracks(), (std::vector<int>{2, 3, 4, 5}));
  Press(WM_LBUTTONDOWN, MK_CONTROL, xName, RowY(3));
  EXPECT_EQ(SelectedTracks(), (std::vector<int>{2, 4, 5}));
  bRecording = 1;
  Press(WM_LBUTTONDOWN, 0, xName, RowY(7));
  Press(WM_LBUTTONUP, 0, xName, RowY(7));
  EXPECT_EQ(nRecTrack, 2) << "a recording keeps its track";
}

// Left wraps around from the first column and passes over the event count, so Num + raises pan
// from 64 to 65.
TEST_F(SheetWindowTest, LeftFromTheNameColumnFocusesPanAndNeverTheEventCount) {
  stTracks[0].cPan = 64;
  SendMessage(hSheet_, WM_KEYDOWN, VK_LEFT, 0);
  SendMessage(hSheet_, UM_COMMAND, 810, 0);
  EXPECT_EQ(stTracks[0].cPan, 65);
  SendMessage(hSheet_, WM_KEYDOWN, VK_RIGHT, 0);  // back to the name, which Num + leaves alone
  SendMessage(hSheet_, UM_COMMAND, 811, 0);
  EXPECT_EQ(stTracks[0].cPan, 65);
  EXPECT_EQ(SelectedTracks(), std::vector<int>{0}) << "the focus moves, the selection stays";
}

// With the first track shown at 5, row 2 is track 7, the fixed end of the drag. The first move
// above the window takes the caret to the top row, and the second starts the timer.
TEST_F(SheetWindowTest, ADragAboveTheWindowScrollsUpByItsTimer) {
  SendMessage(hSheet_, WM_VSCROLL, SB_THUMBPOSITION, 5);
  const int x = ColumnTextX(layout_, 0) + 2;
  Press(WM_LBUTTONDOWN, 0, x, RowY(2));  // track 7
  ASSERT_EQ(SelectedTracks(), std::vector<int>{7});
  Press(WM_MOUSEMOVE, MK_LBUTTON, x, -5);
  EXPECT_EQ(nCaretTrack, 5) << "the caret goes to the top row first";
  Press(WM_MOUSEMOVE, MK_LBUTTON, x, -5);
  EXPECT_TRUE(bDragTimer);
  EXPECT_FALSE(bDragDown);
  // The tick is sent by hand, so the test does not wait for the clock. One tick scrolls by one row
  // and stretches the selection to track 4.
  SendMessage(hSheet_, WM_TIMER, 10, 0);
  EXPECT_EQ(GetScrollPos(hSheet_, SB_VERT), 4);
  EXPECT_EQ(SelectedTracks(), (std::vector<int>{4, 5, 6, 7}));
  Press(WM_LBUTTONUP, 0, x, -5);
  EXPECT_FALSE(bDragTimer);
  EXPECT_FALSE(bTrackDrag);
}

TEST_F(SheetWindowTest, TheSheetSnapsToWholeRows) {
  RECT rcWindow;
  GetWindowRect(hSheet_, &rcWindow);
  // The height of borders and caption, which MoveWindow's size includes and the client area does
  // not.
  const int nFrame = (rcWindow.bottom - rcWindow.top) - ClientHeight();
  MoveWindow(hSheet_, 0, 0, 600, nFrame + layout_.nRowHeight * 21 / 2, TRUE);  // 10.5 rows
  DispatchWaiting();
  EXPECT_EQ(ClientHeight(), 10 * layout_.nRowHeight);
  SendMessage(hSheet_, WM_KEYDOWN, VK_END, 0);
  // Ten rows are the header and nine tracks, so the last first track is 64 - 9 = 55.
  EXPECT_EQ(GetScrollPos(hSheet_, SB_VERT), 55) << "End shows the last nine tracks";
  SendMessage(hSheet_, WM_VSCROLL, SB_THUMBPOSITION, 60);
  EXPECT_EQ(GetScrollPos(hSheet_, SB_VERT), 55) << "nine data rows: the last first track is 55";
}

// While a recording runs, the recorded track's row shows its growing count.
TEST_F(SheetWindowTest, EventsRecordedIntoATrackRepaintItsRow) {
  // Paints what is still waiting, so that the update rectangle read below comes from the message
  // alone.
  UpdateWindow(hSheet_);
  SendMessage(hSheet_, UM_RECORDED, 1, 2);
  RECT rc{};
  ASSERT_TRUE(GetUpdateRect(hSheet_, &rc, FALSE));
  // Track index 2 lies in row 3, counting the header as row 0.
  EXPECT_EQ(rc.top, 3 * layout_.nRowHeight) << "the row of track 3, under the header";
  EXPECT_EQ(rc.bottom - rc.top, layout_.nRowHeight);
}

// The first pixel row where two pictures of one window differ, -1 when none does.
int FirstDifferingRow(const platform::display::Image& a, const platform::display::Image& b) {
  // Pictures of different sizes can't be compared and count as differing from the first row on.
  if (a.width != b.width || a.height != b.height) return 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) return y;
  return -1;
}

// Whichever way the rows scroll and the selection moves, the sheet then shows what a fresh paint
// shows: every row once, in order, under the header, with the highlight on the selected rows only.
TEST_F(SheetWindowTest, AfterEveryScrollAndClickTheSheetShowsAFreshPaint) {
  // A different name in each row makes a row that is shown twice, left out or misplaced visible in
  // the pixels.
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) std::snprintf(stTracks[t].szName, sizeof stTracks[t].szName, "Track %d", t + 1);
  SelectOnly({1, 4});
  InvalidateRect(hSheet_, nullptr, TRUE);
  UpdateWindow(hSheet_);
  const int d = ClientHeight() / layout_.nRowHeight;  // the header included
  // Paging from track 10 moves by d, but d - 1 tracks fit under the header, so the first track
  // can't pass NUM_TRACKS + 1 - d. For d = 16 that is min(26, 49) = 26, and for d = 30 min(40, 35)
  // = 35.
  const int nPageDown = std::min(10 + d, NUM_TRACKS + 1 - d);
  const int x = ColumnTextX(layout_, 0) + 2;
  const auto scrollBar = [this](WPARAM wCode, int nThumb = 0) { SendMessage(hSheet_, WM_VSCROLL, wCode, nThumb); };
  const auto keyDown = [this](UINT wKey) { SendMessage(hSheet_, WM_KEYDOWN, wKey, 0); };
  // The cases build on one another: each starts from the scroll position, caret and selection the
  // one before it left, so their order matters.
  const struct {
    const char* szWhat;
    std::function<void()> fnAct;
    int nBoxAfter;  // the first track shown, or for the keys the caret track
  } aCases[] = {
      {"a line down", [&] { scrollBar(SB_LINEDOWN); }, 1},
      {"a line up", [&] { scrollBar(SB_LINEUP); }, 0},
      {"the thumb", [&] { scrollBar(SB_THUMBPOSITION, 10); }, 10},
      {"a line down from there", [&] { scrollBar(SB_LINEDOWN); }, 11},
      {"a line up from there", [&] { scrollBar(SB_LINEUP); }, 10},
      {"a page down", [&] { scrollBar(SB_PAGEDOWN); }, nPageDown},
      {"a page up", [&] { scrollBar(SB_PAGEUP); }, std::max(0, nPageDown - d)},
      {"a click on the last whole row",
       [&] {
         scrollBar(SB_THUMBPOSITION, 10);
         // Rows count from 0 and d includes the header, so d - 2 is the last whole row. The caret
         // lands on track 10 + d - 2, and the next case moves it one further.
         Press(WM_LBUTTONDOWN, 0, x, RowY(d - 2));
         Press(WM_LBUTTONUP, 0, x, RowY(d - 2));
       },
       10},
      {"the caret below the last row", [&] { keyDown(VK_DOWN); }, 10 + d - 1},
      {"the caret above the first row",
       [&] {
         // From track 10 + d - 1, d - 1 steps up reach track 10. The sheet had scrolled down by
         // one for the case before, so the last step crosses its top edge.
         for (int i = 0; i < d - 1; ++i) keyDown(VK_UP);
       },
       10},
      {"a click on another track",
       [&] {
         Press(WM_LBUTTONDOWN, 0, x, RowY(3));
         Press(WM_LBUTTONUP, 0, x, RowY(3));
       },
       10},
      {"a Ctrl click", [&] { Press(WM_LBUTTONDOWN, MK_CONTROL, x, RowY(5)); }, 10},
  };
  for (const auto& c : aCases) {
    c.fnAct();
    // Paints still waiting after the scroll belong to its result, so they are carried out before
    // the picture is taken.
    DispatchWaiting();
    const auto stScrolled = platform::user::ShownPixels(hSheet_);
    // The whole sheet is painted anew without changing its state; a row that differs from the
    // first picture is one the scroll or click left stale.
    InvalidateRect(hSheet_, nullptr, TRUE);
    UpdateWindow(hSheet_);
    const auto stFresh = platform::user::ShownPixels(hSheet_);
    ASSERT_TRUE(stScrolled && stFresh);
    EXPECT_EQ(GetScrollPos(hSheet_, SB_VERT), c.nBoxAfter) << c.szWhat;
    EXPECT_EQ(FirstDifferingRow(*stScrolled, *stFresh), -1) << c.szWhat;
  }
}

}  // namespace

namespace {

// The pop-up menu's event editor opens on the track whose row was clicked.
TEST_F(SheetWindowTest, ThePopupsEventEditorOpensOnTheClickedTrack) {
  // Set directly, in place of a right click on that row. Track 0 stays selected, so opening on the
  // selected track would show in the title.
  nPopupTrack = 4;
  SendMessage(hSheet_, WM_COMMAND, IDM_EVENTEDITOR, 0);
  // The event list is another child of the MDI client, so the siblings are searched by class name;
  // hEvents is 0 if the loop runs out without a match.
  HWND hEvents = GetWindow(hMDIClient, GW_CHILD);
  for (char szClass[32] = ""; hEvents; hEvents = GetWindow(hEvents, GW_HWNDNEXT))
    if (GetClassName(hEvents, szClass, sizeof szClass) && std::string(szClass) == "TVEventWClass") break;
  ASSERT_NE(hEvents, 0) << "no event list window";
  char szTitle[64] = "";
  GetWindowText(hEvents, szTitle, sizeof szTitle);
  EXPECT_EQ(std::string(szTitle).rfind("Track 5 :", 0), 0u) << szTitle;
  // Closed here because TearDown frees the song before it ends the frame and the windows in it.
  SendMessage(hMDIClient, WM_MDIDESTROY, hEvents, 0);
}

// The pop-up menu's pattern editor edits the pattern list of the track clicked, not the selected one.
TEST_F(SheetWindowTest, ThePopupsPatternEditorEditsTheClickedTracksList) {
  nPopupTrack = 6;
  stTracks[6].nMode = MODE_PATTERN;
  std::string sCaption;
  // Not made with Do, which would wait for as long as a box is on top. This step accepts either
  // kind of window, so an unexpected box shows up in the caption check.
  const Step noteWhatOpened = [&] {  // a box instead is closed, so that the command ends
    const HWND h = Dialog();
    if (!h) return false;
    char sz[64] = "";
    GetWindowText(h, sz, sizeof sz);
    sCaption = sz;
    if (IsBox(h)) PostMessage(h, WM_COMMAND, IDOK, 0);
    return true;
  };
  RunWith({noteWhatOpened, ChooseLine(100, 2), Command(110), Command(IDOK)},
          [this] { SendMessage(hSheet_, WM_COMMAND, IDM_PATTERNSEDITOR, 0); });
  EXPECT_EQ(sCaption, "Track Pattern List");
  ASSERT_EQ(+stTracks[6].nPatCount, 1);
  EXPECT_EQ(TrackPatternAt(6, 0), 2);
  EXPECT_EQ(+stTracks[0].hPatList, 0) << "the selected track keeps no list";
}

}  // namespace
