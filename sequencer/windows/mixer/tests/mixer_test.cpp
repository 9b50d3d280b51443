// The track mixer as the user meets it: strips set from the tracks, a moved control sending its
// control change on the immediate connection (and recorded while a take runs), the chase moving
// the shown strips, the effect rows' names, and its picture on a song imported from a MIDI file.
#include "mixer.h"

#include "windows_program.h"

#include <editors.h>
#include <mouseactivation.h>
#include <playback.h>
#include <program.h>
#include <services.h>

#include <linkora.h>
#include <ovctrl.h>
#include <win16/kernel.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct SENT {
  INT16 nConn;
  std::vector<int> aBytes;
  INT16 nPort;
  bool operator==(const SENT&) const = default;
};
std::vector<SENT> aSent;

}  // namespace

// The manager as the mixer sees it: the immediate output noted, the position the test's.
extern "C" INT16 STOREMIDIOUT(INT16 nAppId, const BYTE* lpMessage, INT16 nPort) {
  aSent.push_back({nAppId, {lpMessage[0], lpMessage[1], lpMessage[2]}, nPort});
  return 1;
}
extern "C" LONG INFOMIDI(INT16 nItem) { return nItem == INFO_POSITION ? stServices.lPosition : 0; }

namespace {

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSong();
    NewSong();
    hControls_ = LoadLibrary("OVCTRL.dll");
    ASSERT_GE(hControls_, 32);
    StartFrame();
    aSent.clear();
    nSecondConn = 2;
    bRecording = 0;
  }
  void TearDown() override {
    bRecording = 0;
    EndFrame();
    FreeSong();
    if (hControls_ >= 32) FreeLibrary(hControls_);
  }

  static HWND OpenMixer() {
    MDICREATESTRUCT mcs{"TVMixerWClass", "Track Mixer", hInst, 0, 0, 600, 300, 0, 0};
    SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    DispatchWaiting();
    return hTrackMixer;
  }
  static void Move(int nId, WORD wValue) {
    SendMessage(hTrackMixer, WM_COMMAND, static_cast<WPARAM>(nId), MAKELPARAM(wValue, WM_LBUTTONUP));
  }
  static int Shown(std::int16_t nTrack, MIXROW eRow) { return OVCGETPOS(MixerControl(nTrack, eRow)); }
  static RECT GetWindowRect(HWND hwnd) {
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    return rc;
  }
  // A control's left edge in the mixer's client area.
  static int ClientLeft(HWND hControl) {
    POINT pt{GetWindowRect(hControl).left, 0};
    ScreenToClient(hTrackMixer, &pt);
    return pt.x;
  }

 private:
  HINSTANCE hControls_ = 0;
};

TEST_F(MixerTest, APanMoveSendsOnTheSecondConnectionButNotWhenMutedAndIsRecordedIntoTheTrack) {
  stTracks[3].cChan = 1;  // channel 2
  stTracks[3].cPort = 3;
  ASSERT_TRUE(OpenMixer());
  Move(1327, 40);  // the fourth strip's pan
  EXPECT_EQ(aSent, (std::vector<SENT>{{2, {0xB1, 0x0A, 0x28}, 3}}));
  EXPECT_EQ(stTracks[3].cPan, 40);

  aSent.clear();
  Move(1227, 1);  // mute
  EXPECT_EQ(stTracks[3].bPlay, 0);
  Move(1327, 50);
  Move(1027, 90);
  EXPECT_TRUE(aSent.empty());
  EXPECT_EQ(stTracks[3].cPan, 50);
  Move(1227, 0);

  // Recording: the move goes into the track at the manager's position with Record Into Track on,
  // and is only sent with it off.
  bRecording = 1;
  stServices.lPosition = 960;
  stSongHdr.bMixRecord = 0;
  const LONG lBefore = stTracks[3].lEvents;
  Move(1327, 41);
  EXPECT_EQ(+stTracks[3].lEvents, lBefore);
  stSongHdr.bMixRecord = 1;
  Move(1327, 40);
  ASSERT_EQ(+stTracks[3].lEvents, 2);  // the move and the end
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[3].hEvents));
  const EVENT& e = ListEvents(lpList)[0];
  EXPECT_EQ(e.cStatus, 0xB1);
  EXPECT_EQ(+e.lTime, 960);
  EXPECT_EQ(e.cData1, 10);
  EXPECT_EQ(e.cData2, 40);
  GlobalUnlock(stTracks[3].hEvents);
  EXPECT_EQ(aSent.size(), 2u);
}

TEST_F(MixerTest, StripsShowTheTracksAndATrackWithoutAChannelIsDisabled) {
  stTracks[0].cChan = 0;
  stTracks[0].cVolume = 100;
  stTracks[0].cPan = 20;
  stTracks[0].bSolo = 1;
  lstrcpy(stTracks[0].szName, "Strings high");
  stTracks[1].cChan = 128;
  stTracks[1].cVolume = 128;  // unset: shown as 0
  ASSERT_TRUE(OpenMixer());
  EXPECT_EQ(Shown(0, ROW_FADER), 100);
  EXPECT_EQ(Shown(0, ROW_METER), 100);
  EXPECT_EQ(Shown(0, ROW_PAN), 20);
  EXPECT_EQ(Shown(0, ROW_SOLO), 1);
  EXPECT_EQ(Shown(0, ROW_MUTE), 0);
  char szText[16] = "";
  GetWindowText(MixerControl(0, ROW_NAME), szText, sizeof szText);
  EXPECT_STREQ(szText, "Strin");
  GetWindowText(MixerControl(1, ROW_NUMBER), szText, sizeof szText);
  EXPECT_STREQ(szText, "2");
  EXPECT_EQ(Shown(1, ROW_FADER), 0);
  EXPECT_TRUE(IsWindowEnabled(MixerControl(0, ROW_FADER)));
  for (MIXROW eRow : {ROW_FADER, ROW_METER, ROW_PAN, ROW_FX1, ROW_FX2}) EXPECT_FALSE(IsWindowEnabled(MixerControl(1, eRow)));
  EXPECT_TRUE(IsWindowEnabled(MixerControl(1, ROW_MUTE)));
  EXPECT_EQ(SendMessage(hTrackMixer, 0x47A, 0, 0), 6);
}

TEST_F(MixerTest, TheChaseMovesAShownFaderAndAHiddenOneShowsAfterScrolling) {
  for (std::int16_t t : {0, 20}) {
    stTracks[t].nMode = MODE_LINEAR;
    EVENTLIST* lpList = GetTrackEvents(t);
    lpList = InsertTrackEvent(MakeEvent(0xB0, 3840, 7, 100), t, lpList);
    GlobalUnlock(stTracks[t].hEvents);
  }
  ASSERT_TRUE(OpenMixer());
  InitMixerMoves();
  ChaseMixerMoves(3000);
  EXPECT_NE(Shown(0, ROW_FADER), 100);
  ChaseMixerMoves(3840);
  EXPECT_EQ(Shown(0, ROW_FADER), 100);
  EXPECT_EQ(stMixerMoves[20].cVolume, 100);
  EXPECT_EQ(MixerControl(20, ROW_FADER), HWND{0});

  stSongHdr.bMixRecord = stSongHdr.bMixPlayMoves = 1;
  SendMessage(hTrackMixer, WM_HSCROLL, SB_THUMBPOSITION, 10);
  EXPECT_EQ(Shown(20, ROW_FADER), 100);
  stSongHdr.bMixPlayMoves = 0;  // the track's own volume again
  SendMessage(hTrackMixer, UM_TRACKSETTINGS, 1, 20);
  EXPECT_EQ(Shown(20, ROW_FADER), 0);
}

TEST_F(MixerTest, TheEffectRowsAreNamedByTheirControllers) {
  ASSERT_TRUE(OpenMixer());
  char szText[20] = "";
  GetDlgItemText(hTrackMixer, 1924, szText, sizeof szText);
  EXPECT_STREQ(szText, "Reverb Dep");  // 14 characters of "91. Reverb Depth" are loaded
  stSongHdr.cFx1Ctrl = 74;
  UpdateMixerEffects();
  GetDlgItemText(hTrackMixer, 1924, szText, sizeof szText);
  EXPECT_STREQ(szText, "Undefined");
  GetDlgItemText(hTrackMixer, 1925, szText, sizeof szText);
  EXPECT_STREQ(szText, "Chorus Dep");
}

// The keys the track menu's loop takes next, posted before the right button opens it.
void ChooseFromMenu(std::initializer_list<UINT> aKeys) {
  for (UINT wKey : aKeys) PostMessage(hTrackMixer, WM_KEYDOWN, wKey, 0);
}

TEST_F(MixerTest, TheRightButtonOpensTheTrackMenuForTheStripUnderIt) {
  ASSERT_TRUE(OpenMixer());
  SendMessage(hTrackMixer, WM_HSCROLL, SB_THUMBPOSITION, 10);
  const int nPitch = GetWindowRect(MixerControl(11, ROW_FADER)).left - GetWindowRect(MixerControl(10, ROW_FADER)).left;
  const int nFirstX = ClientLeft(MixerControl(10, ROW_FADER));

  // A control's right button: the menu for its strip's track; its first item opens the graphic
  // editor there.
  ChooseFromMenu({VK_DOWN, VK_RETURN});
  SendMessage(hTrackMixer, WM_COMMAND, 1024 + 100 * ROW_PAN + 3, MAKELPARAM(0, WM_RBUTTONDOWN));
  DispatchWaiting();
  EXPECT_EQ(stWindows.lGraphParam, MAKELONG(13, 1));

  // The background under strip 5, and left of the first strip the first.
  ChooseFromMenu({VK_DOWN, VK_RETURN});
  SendMessage(hTrackMixer, WM_RBUTTONDOWN, 0, MAKELPARAM(nFirstX + 5 * nPitch + 2, 20));
  DispatchWaiting();
  EXPECT_EQ(stWindows.lGraphParam, MAKELONG(15, 1));
  ChooseFromMenu({VK_DOWN, VK_RETURN});
  SendMessage(hTrackMixer, WM_RBUTTONDOWN, 0, MAKELPARAM(2, 20));
  DispatchWaiting();
  EXPECT_EQ(stWindows.lGraphParam, MAKELONG(10, 1));
}

TEST_F(MixerTest, ThePatternListIsOfferedOnlyForAPatternTrackThatIsNotPlaying) {
  ASSERT_TRUE(OpenMixer());
  stTracks[2].nMode = MODE_PATTERN;
  stTracks[3].nMode = MODE_LINEAR;
  // The third item, Pattern Editor, then Cancel in the pattern list: the track has a list. Where
  // the item is disabled Escape ends the menu.
  const auto OpenThirdItem = [](std::int16_t nStrip) {
    ChooseFromMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE});
    SendMessage(hTrackMixer, WM_COMMAND, 1024 + nStrip, MAKELPARAM(0, WM_RBUTTONDOWN));
    const UINT wTimer = SetTimer(0, 0, 5, [](HWND, UINT, UINT, DWORD) {
      char szCaption[32] = "";
      GetWindowText(GetActiveWindow(), szCaption, sizeof szCaption);
      if (std::string(szCaption) == "Track Pattern List") PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    });
    DispatchWaiting();
    KillTimer(0, wTimer);
  };
  OpenThirdItem(2);
  EXPECT_NE(+stTracks[2].hPatList, 0);
  OpenThirdItem(3);  // a Linear track: the item is not there to choose
  EXPECT_EQ(+stTracks[3].hPatList, 0);
  bPlaying = 1;  // nor while the song plays
  stTracks[4].nMode = MODE_PATTERN;
  OpenThirdItem(4);
  EXPECT_EQ(+stTracks[4].hPatList, 0);
  bPlaying = 0;
}

// The click that brings the mixer to the front moves no control; once the cursor is over it,
// clicks reach the strips.
TEST_F(MixerTest, AFirstClickOnTheInactiveMixerOnlyActivatesIt) {
  const HWND hMixer = OpenMixer();
  OpenPlainChild();
  EXPECT_EQ(ClickActivation(hMixer), MA_ACTIVATEANDEAT);
  EXPECT_EQ(ActiveChild(), hMixer);
  SetCursorOver(hMixer);
  EXPECT_NE(ClickActivation(hMixer), MA_ACTIVATEANDEAT);
}

}  // namespace
