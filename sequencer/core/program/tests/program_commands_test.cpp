// The frame's commands that answer with a box or change the menu's state, and the help commands.
#include "program_fixture.h"

#include "song.h"

#include <win16/menu.h>
#include <win16/print.h>

#include <string>
#include <vector>

namespace {

using namespace program_test;

// Printer Setup keeps the chosen paper in the frame's print record for the next job.
TEST(ProgramCommandsTest, PrinterSetupKeepsTheChosenPaperForTheNextJob) {
  UseNoPortDriver();
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    // Posted, because the command opens a modal dialog and a sent message would not return until
    // that dialog had closed.
    PostMessage(hFrame, WM_COMMAND, 121, 0);
    HWND hDialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = FindWindow(nullptr, "Print Setup")) != 0; }));
    SendDlgItemMessage(hDialog, 1137, CB_SETCURSEL, 2, 0);  // A4
    PostMessage(hDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([hDialog] { return !IsWindow(hDialog); }));
    const PRINTDLG& stPrintDlg = Global<PRINTDLG>("stPrintDlg");
    // The record is used again by Print, so the flag that asks for the setup dialog must not stay
    // in it, nor a device context.
    EXPECT_EQ(stPrintDlg.Flags, PD_RETURNDC | PD_NOSELECTION);
    EXPECT_EQ(stPrintDlg.hDC, 0);
    ASSERT_NE(stPrintDlg.hDevMode, 0);
    // The paper choice lives in the movable DEVMODE block, which is locked for the read and
    // unlocked again afterwards.
    EXPECT_EQ(static_cast<const DEVMODE*>(GlobalLock(stPrintDlg.hDevMode))->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(stPrintDlg.hDevMode);
    CloseFrame(hFrame);
  });
}

// Print asks what to print, then says so when WIN.INI names no printer (Printer Setup would).
TEST(ProgramCommandsTest, PrintWithoutAPrinterSaysWhy) {
  UseNoPortDriver();
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    // A null value deletes the entry, which leaves no default printer for the job to find.
    WriteProfileString("windows", "device", nullptr);
    PostMessage(hFrame, WM_COMMAND, 120, 0);
    HWND hDialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = FindWindow(nullptr, "Print Notation")) != 0; }));
    PostMessage(hDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([] { return NewestBox() != 0; }));
    // The caption is read first, because answering the box closes it.
    EXPECT_EQ(TextOf(NewestBox()), "ERROR in Tivrel");
    EXPECT_EQ(AnswerBox(IDOK), "Can't Access the Printer.\nMake sure it is on and has paper.");
    CloseFrame(hFrame);
  });
}

// Nothing is read into the song while it plays: the commands open no file dialog.
TEST(ProgramCommandsTest, NoFileIsReadWhileTheSongPlays) {
  UseNoPortDriver();
  const char* const aszCaptions[] = {"Open Song", "Load Settings", "Import a MIDI File"};
  std::vector<std::string> asOpened;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    // The flag alone stands for playing; no song is started.
    Global<BOOL16>("bPlaying") = 1;
    for (WPARAM wId : {101, 106, 107, 110}) PostMessage(hFrame, WM_COMMAND, wId, 0);
    // Gives the caption of whichever file dialog is open, or null. The loop below cancels and
    // records each one it finds, so a failure names the dialogs that opened.
    const auto OpenDialog = [&] {
      for (const char* szCaption : aszCaptions)
        if (FindWindow(nullptr, szCaption)) return szCaption;
      // The cast gives both returns the type const char*, which the lambda's deduced return type
      // requires.
      return static_cast<const char*>(nullptr);
    };
    while (WaitFor([&] { return OpenDialog() != nullptr; }, 1)) asOpened.push_back(CancelDialog(OpenDialog()));
    // Cleared before the close, so that the frame does not shut down as if a song were still
    // playing.
    Global<BOOL16>("bPlaying") = 0;
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asOpened, std::vector<std::string>{});
}

TEST(ProgramCommandsTest, TheOptionCommentAndBookmarkDialogsOpenFromTheirCommands) {
  UseNoPortDriver();
  struct DIALOGCOMMAND {
    WPARAM wId;
    const char* szCaption;
  };
  // The two Goto commands open dialogs with the same caption, so the id printed with a failure
  // tells them apart.
  const DIALOGCOMMAND aCases[] = {{200, "Transport Options"}, {201, "Record Input Setup"}, {206, "Metronome Settings"},
                                  {203, "Goto ..."},          {204, "Goto ..."},          {212, "BookMarks"},
                                  {361, "Comments"}};
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    for (const DIALOGCOMMAND& c : aCases) {
      PostMessage(hFrame, WM_COMMAND, c.wId, 0);
      // CancelDialog closes each dialog before the next command is posted, so a caption found
      // belongs to the command just given.
      EXPECT_EQ(CancelDialog(c.szCaption), c.szCaption) << c.wId;
    }
    // Go to Position locates the manager.
    PostMessage(hFrame, WM_COMMAND, 203, 0);
    HWND hGoto = 0;
    ASSERT_TRUE(WaitFor([&] { return (hGoto = FindWindow(nullptr, "Goto ...")) != 0; }));
    SetDlgItemText(hGoto, 104, "3");
    SetDlgItemText(hGoto, 105, "2");
    SetDlgItemText(hGoto, 106, "0");
    PostMessage(hGoto, WM_COMMAND, IDOK, 0);
    // Position 3:2:0 is 2 * 1920 + 480 = 4320 ticks. OK was only posted, so the manager is polled
    // until it gets there.
    EXPECT_TRUE(WaitFor([] { return INFOMIDI(II_TICKPOS) == 2 * 1920 + 480; })) << INFOMIDI(II_TICKPOS);
    CloseFrame(hFrame);
  });
}

TEST(ProgramCommandsTest, TheControlPanelCommandStartsTheSetupPanel) {
  UseNoPortDriver();
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    PostMessage(hFrame, WM_COMMAND, 210, 0);
    HWND hPanel = 0;
    // Found by its window class, with any caption. A miss does not end the script, so the frame is
    // still closed below.
    EXPECT_TRUE(WaitFor([&] { return (hPanel = FindWindow("OrvnDlg_LKS", nullptr)) != 0; }));
    if (hPanel) {
      PostMessage(hPanel, WM_CLOSE, 0, 0);
      EXPECT_TRUE(WaitFor([hPanel] { return !IsWindow(hPanel); }));
    }
    CloseFrame(hFrame);
  });
}

// The frame brings checks and grays up to date on WM_INITMENU, as when a user opens the menu.
// Reading the state without sending it first could give what held at an earlier look.
UINT MenuState(HWND hFrame, UINT wId) {
  SendMessage(hFrame, WM_INITMENU, GetMenu(hFrame), 0);
  return GetMenuState(GetMenu(hFrame), wId, MF_BYCOMMAND);
}

TEST(ProgramCommandsTest, TheMenuShowsTheFlagsAndWhatTheStateAllows) {
  UseNoPortDriver();
  // Removes flags saved by earlier runs, so that Disable Playback starts unchecked.
  WritePrivateProfileString("Tivrel.Flags", nullptr, nullptr, "LINKORA.INI");
  RunTivrel("", [] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    EXPECT_FALSE(MenuState(hFrame, 207) & MF_CHECKED);
    // Sent, not posted, so the flag has changed by the time the menu is read. The second send
    // switches it back.
    SendMessage(hFrame, WM_COMMAND, 207, 0);
    EXPECT_TRUE(MenuState(hFrame, 207) & MF_CHECKED) << "Disable Playback";
    SendMessage(hFrame, WM_COMMAND, 207, 0);

    EXPECT_TRUE(MenuState(hFrame, 410) & MF_GRAYED) << "no conductor to kill";
    EXPECT_TRUE(MenuState(hFrame, 590) & MF_GRAYED) << "no undo";
    EXPECT_FALSE(MenuState(hFrame, 203) & MF_GRAYED);
    // Item 203 was enabled a line earlier, so the graying that follows is due to this flag alone.
    Global<BOOL16>("bPlaying") = 1;
    EXPECT_TRUE(MenuState(hFrame, 203) & MF_GRAYED) << "Goto Position while playing";
    Global<BOOL16>("bPlaying") = 0;

    SendMessage(hFrame, WM_COMMAND, 580, 0);
    EXPECT_TRUE(MenuState(hFrame, 580) & MF_CHECKED);
    // The setting is in the file as soon as the command returns, without waiting for the frame to
    // close.
    EXPECT_EQ(GetPrivateProfileInt("Tivrel.Flags", "LockTools", 0, "LINKORA.INI"), 1u);

    SendMessage(hFrame, WM_COMMAND, 902, 0);
    // The platform keeps the last help request, so the file and keyword can be checked without a
    // help window.
    const platform::help::HelpRequest stHelp = platform::help::LastHelpRequest();
    EXPECT_EQ(stHelp.file, "Tivrel.HLP");
    EXPECT_EQ(stHelp.keyword, "keystrokes");
    CloseFrame(hFrame);
  });
}

}  // namespace
