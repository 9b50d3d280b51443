// The Edit menu through the track sheet: the block mark by its dialog, copy and paste between
// tracks, and Undo, which puts the pasted-into track back.
#include "program_fixture.h"

#include "song.h"

#include <win16/dialog.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/keys.h>

#include <cstring>

namespace {

using namespace program_test;

// Gives a track a list of one note at the tick and its end event.
void GiveTrackANote(TRACK& stTrack, LONG lTick) {
  const HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(2));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  lpList->lCapacity = lpList->lCount = 2;
  EVENT* lpEvents = ListEvents(lpList);
  lpEvents[0] = MakeEvent(0x90, lTick, 60, 100);
  lpEvents[0].lOffTime = lTick + 10;
  lpEvents[1] = MakeEvent(EV_END, lTick + 11);
  GlobalUnlock(hList);
  stTrack.hEvents = hList;
  stTrack.lEvents = 2;
}

std::vector<LONG> TimesOf(const TRACK& stTrack) {
  std::vector<LONG> stTimes;
  auto* lpList = stTrack.hEvents ? static_cast<EVENTLIST*>(GlobalLock(stTrack.hEvents)) : nullptr;
  if (!lpList) return stTimes;
  for (LONG i = 0; i + 1 < lpList->lCount; ++i) stTimes.push_back(LONG{ListEvents(lpList)[i].lTime});
  GlobalUnlock(stTrack.hEvents);
  return stTimes;
}

// Waits for the dialog of that caption, sets its fields and presses OK.
bool AcceptDialog(const char* szCaption, std::vector<std::pair<int, const char*>> stFields = {}) {
  HWND hDialog = 0;
  if (!WaitFor([&] { return (hDialog = FindWindow(nullptr, szCaption)) != 0; })) return false;
  for (const auto& [nId, szText] : stFields) SetDlgItemText(hDialog, nId, szText);
  PostMessage(hDialog, WM_COMMAND, IDOK, 0);
  return WaitFor([hDialog] { return !IsWindow(hDialog); });
}

TEST(ProgramEditTest, TheEditMenuMarksCopiesPastesAndUndoes) {
  UseNoPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    auto& stSong = Global<SONGBLOCK>("stSong");
    auto& stSelected = Global<std::int16_t[NUM_TRACKS]>("stSelected");
    GiveTrackANote(stSong.stTracks[0], 2000);
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIACTIVATE, Global<HWND>("hTrackSheet"), 0);

    PostMessage(hFrame, WM_COMMAND, 359, 0);  // Set Block Mark: 2:1:0 to 2:4:479
    EXPECT_TRUE(AcceptDialog("Set Edit Block Mark", {{221, "2"}, {222, "1"}, {223, "0"}, {231, "2"}, {232, "4"}, {233, "479"}}));
    EXPECT_EQ(Global<LONG>("lBlockStart"), 1920);
    EXPECT_EQ(Global<LONG>("lBlockEnd"), 3839);

    std::memset(stSelected, 0, sizeof stSelected);
    stSelected[0] = 1;
    PostMessage(hFrame, WM_COMMAND, 592, 0);
    EXPECT_TRUE(AcceptDialog("Copy Events"));
    stSelected[0] = 0;
    stSelected[3] = 1;
    PostMessage(hFrame, WM_COMMAND, 593, 0);
    EXPECT_TRUE(AcceptDialog("Paste Events", {{106, "2"}}));
    EXPECT_EQ(TimesOf(stSong.stTracks[3]), (std::vector<LONG>{2000, 3920}));
    EXPECT_EQ(TimesOf(stSong.stTracks[0]), std::vector<LONG>{2000});

    SendMessage(hFrame, WM_COMMAND, 590, 0);  // Undo: track 3 had no list
    EXPECT_TRUE(TimesOf(stSong.stTracks[3]).empty());
    EXPECT_FALSE(Global<BOOL16>("bUndoAvailable"));
    EXPECT_TRUE(Global<BOOL16>("bSongChanged"));
    Global<BOOL16>("bSongChanged") = 0;  // no question at the close
    CloseFrame(hFrame);
  });
}

// Ctrl with X, C and V, as the Edit menu shows them, cut, copy and paste.
TEST(ProgramEditTest, CtrlCAndCtrlVCopyAndPasteAsTheMenuSays) {
  UseNoPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    char szText[40];
    for (const auto& [wId, szMenu] : {std::pair{591, "C&ut\tCtrl+X"}, {592, "&Copy\tCtrl+C"}, {593, "&Paste\tCtrl+V"}}) {
      GetMenuString(GetMenu(hFrame), wId, szText, sizeof szText, MF_BYCOMMAND);
      EXPECT_STREQ(szText, szMenu);
    }
    auto& stSong = Global<SONGBLOCK>("stSong");
    auto& stSelected = Global<std::int16_t[NUM_TRACKS]>("stSelected");
    GiveTrackANote(stSong.stTracks[0], 100);
    stSong.stHeader.lSongLength = 1920;
    const HWND hSheet = Global<HWND>("hTrackSheet");
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIACTIVATE, hSheet, 0);
    SetFocus(hSheet);
    const auto fnCtrl = [](UINT wKey) {
      platform::screen::KeyDown(VK_CONTROL);
      platform::screen::PressKey(wKey);
      platform::screen::KeyUp(VK_CONTROL);
    };

    std::memset(stSelected, 0, sizeof stSelected);
    stSelected[0] = 1;
    fnCtrl('C');
    EXPECT_TRUE(AcceptDialog("Copy Events"));
    stSelected[0] = 0;
    stSelected[2] = 1;
    fnCtrl('V');
    EXPECT_TRUE(AcceptDialog("Paste Events", {{221, "3"}}));
    EXPECT_EQ(TimesOf(stSong.stTracks[2]), std::vector<LONG>{3940});
    fnCtrl('X');
    EXPECT_TRUE(AcceptDialog("Cut Events"));
    EXPECT_TRUE(TimesOf(stSong.stTracks[2]).empty());
    Global<BOOL16>("bSongChanged") = 0;  // no question at the close
    CloseFrame(hFrame);
  });
}

}  // namespace
