// The progress dialog of the file loads and saves: its titles, texts and meter, its Cancel, and
// a song load through the real reader stopped by Cancel while the frame is disabled.
#include "toolbar_fixture.h"

#include "services.h"
#include "songfile.h"

#include <ovctrl.h>

#include <win16/keys.h>
#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>

namespace {

using toolbar_test::ItemText;
using toolbar_test::Pump;
using toolbar_test::ToolBarTest;
namespace screen = platform::screen;

using ProgressTest = ToolBarTest;

std::string WindowText(HWND h) {
  char szText[64] = {};
  GetWindowText(h, szText, sizeof szText);
  return szText;
}

// Reads through hProgressDlg, so it is meaningful only while the dialog is open, between
// BeginLoadProgress and EndLoadProgress or a Cancel.
LONG MeterParam(WORD wIndex) {
  return static_cast<LONG>(SendDlgItemMessage(hProgressDlg, IDC_PROGRESSMETER, OVC_GETPARAM, wIndex, 0));
}

TEST_F(ProgressTest, TheTitleSaysTheKindOfFileAndTheDirection) {
  struct CASE {
    LOADKIND eKind;
    BOOL bSaving;
    const char* szTitle;
  };
  const CASE aCases[] = {
      {LOADKIND::SONG, FALSE, "Loading Sequence File"},      {LOADKIND::SONG, TRUE, "Saving Sequence File"},
      {LOADKIND::MIDI, FALSE, "Importing MIDI File"},        {LOADKIND::MIDI, TRUE, "Exporting MIDI File"},
      {LOADKIND::QUICKLOAD, FALSE, "Reading Vinolia Song File"}, {LOADKIND::QUICKLOAD, TRUE, "Writing Vinolia Song File"},
      {LOADKIND::PATTERN, FALSE, "Reading Pattern File"},    {LOADKIND::PATTERN, TRUE, "Writing Pattern File"},
  };
  // Each case opens and closes its own dialog, so the clearing of hProgressDlg is checked for
  // every kind and direction.
  for (const CASE& c : aCases) {
    BeginLoadProgress(c.eKind, c.bSaving, 10);
    ASSERT_NE(hProgressDlg, 0);
    EXPECT_EQ(WindowText(hProgressDlg), c.szTitle);
    EndLoadProgress();
    EXPECT_EQ(hProgressDlg, 0);
  }
}

// Begin disables the frame, shows the hourglass and focuses Cancel; End undoes all of it.
TEST_F(ProgressTest, TheFrameWaitsUnderTheHourglassWhileTheDialogShows) {
  // Taken before the dialog opens, to prove at the end that the same cursor is back.
  const HCURSOR hBefore = GetCursor();
  BeginLoadProgress(LOADKIND::SONG, FALSE, 64);
  ASSERT_NE(hProgressDlg, 0);
  EXPECT_FALSE(IsWindowEnabled(hFrameWnd));
  EXPECT_EQ(GetCursor(), hHourGlass);
  EXPECT_EQ(GetFocus(), GetDlgItem(hProgressDlg, IDCANCEL));
  EXPECT_EQ(MeterParam(OVC_MAX), 64);

  // The second argument fills the number in the text: 12 gives "Track 12". Text 1057 shows no
  // number, so 0 is passed.
  SetLoadProgressText(1058, 12);
  EXPECT_EQ(ItemText(hProgressDlg, IDC_PROGRESSTEXT), "Reading Track 12 ...");
  SetLoadProgressText(1057, 0);
  EXPECT_EQ(ItemText(hProgressDlg, IDC_PROGRESSTEXT), "Reading Sequence Header ...");
  SetLoadProgressPos(30);
  EXPECT_EQ(MeterParam(OVC_VALUE), 30);
  // A new range also sends the meter back to its start: the value was 30 and reads 0 once the
  // maximum is 255.
  SetLoadProgressRange(255);
  EXPECT_EQ(MeterParam(OVC_MAX), 255);
  EXPECT_EQ(MeterParam(OVC_VALUE), 0);
  SetLoadProgressPos(100);
  // FALSE means that the user has not cancelled and the load may go on.
  EXPECT_FALSE(PumpMessages());
  // The picture is written only when the variable names a directory. UpdateWindow paints what is
  // pending first, so the image shows the latest text and meter.
  if (const char* szOut = std::getenv("LINKORA_TEST_OUTPUT")) {
    std::filesystem::create_directories(szOut);
    UpdateWindow(hProgressDlg);
    EXPECT_TRUE(screen::SaveWindowPng(hProgressDlg, std::string(szOut) + "/tivrel_progress.png"));
  }

  EndLoadProgress();
  EXPECT_EQ(hProgressDlg, 0);
  EXPECT_TRUE(IsWindowEnabled(hFrameWnd));
  EXPECT_EQ(GetCursor(), hBefore);
}

TEST_F(ProgressTest, CancelClosesTheDialogAndEveryPumpThenSaysSo) {
  BeginLoadProgress(LOADKIND::MIDI, FALSE, 8);
  // Kept because Cancel clears hProgressDlg, and the old handle is needed to check that the window
  // itself is gone.
  const HWND hDlg = hProgressDlg;
  screen::Click(GetDlgItem(hDlg, IDCANCEL), {10, 10}, VK_LBUTTON);
  EXPECT_TRUE(PumpMessages());
  EXPECT_EQ(hProgressDlg, 0);
  EXPECT_FALSE(IsWindow(hDlg));
  // The cancelled state outlives the dialog, so a reader that pumps again still learns of it. The
  // next BeginLoadProgress clears it.
  EXPECT_TRUE(PumpMessages());
  EndLoadProgress();
  EXPECT_TRUE(IsWindowEnabled(hFrameWnd));
  BeginLoadProgress(LOADKIND::MIDI, FALSE, 8);  // the next load starts uncancelled
  EXPECT_FALSE(PumpMessages());
  EndLoadProgress();
}

// Sees the load from inside its first pump: the frame's state then, and the user's Cancel.
struct PROBE {
  // Starts as TRUE so that the test's check for FALSE can pass only if the probe really ran during
  // the load.
  BOOL bFrameEnabled = TRUE;
  std::string title;
};
PROBE stProbe;

LRESULT PROBEPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(hwnd, message, wParam, lParam);
  stProbe.bFrameEnabled = IsWindowEnabled(hFrameWnd);
  stProbe.title = WindowText(hProgressDlg);
  // Runs inside the reader's own message pump, so the load sees the Cancel while it is still
  // reading.
  screen::Click(GetDlgItem(hProgressDlg, IDCANCEL), {10, 10}, VK_LBUTTON);
  return 0;
}

// A song with one note is saved and then loaded again with a message already waiting for the probe
// window. The load's pump dispatches it, the probe notes the frame's state and clicks Cancel, and
// LoadSong gives up.
TEST_F(ProgressTest, CancelStopsASongLoadThroughTheReader) {
  const std::string path = (std::filesystem::temp_directory_path() / "toolbar_cancel.tvq").string();
  EVENTLIST* lpList = GetTrackEvents(0);
  lpList = InsertTrackEvent(MakeEvent(0x90, 0, 60, 100), 0, lpList);
  GlobalUnlock(stTracks[0].hEvents);
  ASSERT_TRUE(SaveSong(path.c_str()));
  EXPECT_TRUE(IsWindowEnabled(hFrameWnd));

  WNDCLASS wc{};
  wc.lpfnWndProc = PROBEPROC;
  wc.lpszClassName = "ToolBarTestProbe";
  RegisterClass(&wc);
  const HWND hProbe = CreateWindow("ToolBarTestProbe", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hInst, nullptr);
  ASSERT_NE(hProbe, 0);
  // Posted, not sent: sending would run PROBEPROC at once, before there is a progress dialog to
  // cancel.
  PostMessage(hProbe, WM_USER, 0, 0);
  // Replaces the song in memory with a new one, so the load does not start from the song just
  // saved.
  FreeSong();
  NewSong();
  const HFILE hFile = _lopen(path.c_str(), READ);
  ASSERT_NE(hFile, HFILE_ERROR);
  EXPECT_FALSE(LoadSong(hFile));
  EXPECT_FALSE(stProbe.bFrameEnabled);
  EXPECT_EQ(stProbe.title, "Loading Sequence File");
  // Exactly one error, 1070, is reported for the cancelled load; a second box would make the list
  // longer and fail here.
  EXPECT_EQ(stServices.errors, std::vector<int>{1070});
  EXPECT_TRUE(IsWindowEnabled(hFrameWnd));
  EXPECT_EQ(hProgressDlg, 0);
  DestroyWindow(hProbe);
  std::filesystem::remove(path);
}

}  // namespace
