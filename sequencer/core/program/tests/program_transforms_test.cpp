// The Edit menu's transforms through the track sheet: Transpose over the selected track, undone
// whole by Undo.
#include "program_fixture.h"

#include "song.h"

#include <win16/dialog.h>

#include <cstring>

namespace {

using namespace program_test;

// Track 0 with one note at the tick and its end event.
void GiveTrackANote(TRACK& stTrack, LONG lTick, BYTE cKey) {
  // Room for exactly two events, the note and its end marker; the count and capacity set below
  // must match this size.
  const HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(2));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  lpList->lCapacity = lpList->lCount = 2;
  EVENT* lpEvents = ListEvents(lpList);
  lpEvents[0] = MakeEvent(0x90, lTick, cKey, 100);
  // The note carries its own end: at tick 2000 it lasts to 2010, and the end event follows at
  // 2011.
  lpEvents[0].lOffTime = lTick + 10;
  lpEvents[1] = MakeEvent(EV_END, lTick + 11);
  GlobalUnlock(hList);
  stTrack.hEvents = hList;
  stTrack.lEvents = 2;
}

int KeyOf(const TRACK& stTrack) {
  // Without a list the result is -1, which matches neither key the test expects.
  auto* lpList = stTrack.hEvents ? static_cast<EVENTLIST*>(GlobalLock(stTrack.hEvents)) : nullptr;
  if (!lpList) return -1;
  const int nKey = ListEvents(lpList)[0].cData1;
  GlobalUnlock(stTrack.hEvents);
  return nKey;
}

TEST(ProgramTransformsTest, TransposeRunsOverTheSelectedTrackAndUndoPutsItBack) {
  UseNoPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    auto& stSong = Global<SONGBLOCK>("stSong");
    auto& stSelected = Global<std::int16_t[NUM_TRACKS]>("stSelected");
    GiveTrackANote(stSong.stTracks[0], 2000, 60);
    // Leaves track 0 as the only one selected, whatever the start selected.
    std::memset(stSelected, 0, sizeof stSelected);
    stSelected[0] = 1;
    SendMessage(Global<HWND>("hMDIClient"), WM_MDIACTIVATE, Global<HWND>("hTrackSheet"), 0);

    // Posted, since a send would not return until the command was handled, and the dialog must be
    // filled in meanwhile.
    PostMessage(hFrame, WM_COMMAND, 351, 0);  // Transpose
    HWND hDialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = FindWindow(nullptr, "Transpose")) != 0; }));
    // Up twelve semitones: key 60 becomes 72.
    SetDlgItemText(hDialog, 102, "12");
    PostMessage(hDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([hDialog] { return !IsWindow(hDialog); }));
    EXPECT_EQ(KeyOf(stSong.stTracks[0]), 72);

    // Sent, so the undo has been handled before the key is read.
    SendMessage(hFrame, WM_COMMAND, 590, 0);  // Undo
    EXPECT_EQ(KeyOf(stSong.stTracks[0]), 60);
    Global<BOOL16>("bSongChanged") = 0;  // no question at the close
    CloseFrame(hFrame);
  });
}

}  // namespace
