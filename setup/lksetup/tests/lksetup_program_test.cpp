// The setup panel as a user runs it beside the manager: its buttons follow the manager, the
// error counters and the status window follow its messages, and every dialog hands its values
// to the manager; each window saved as a picture on the way.
#include "program_fixture.h"
#include "setup_fixture.h"

#include "xvfb_display.h"

#include <linkora.h>
#include <win16/controls.h>
#include <win16/keys.h>
#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using namespace program_test;

using namespace setup_test;

namespace {

// WaitForWindow looks for this caption, so it must match the panel's own.
constexpr const char* PANEL_CAPTION = "Linkora Control Panel";
// Must stay the same value as in the panel; the buttons answer it with their on state.
constexpr UINT BM_STATE_GET = WM_USER;


// Finds a variable that the loaded LKSETUP module exports by name. T must be the variable's real
// type, as the address is simply cast, and the reference is good only while the panel runs.
template <class T>
T& PanelGlobal(const char* lpName) {
  FARPROC lpfn = GetProcAddress(GetModuleHandle("LKSETUP"), lpName);
  EXPECT_NE(lpfn, nullptr) << lpName;
  return *reinterpret_cast<T*>(lpfn);
}

// Runs in SetUp, before the panel starts. The output mapping test relies on there being four ports
// when it types port 9.
void UseFourTestPorts() {
  UseNoPortDriver();
  WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 4", "LINKORA.INI");
}

int RunPanel(const std::function<void()>& drive) { return RunProgram("LKSETUP.EXE", drive); }



// Sent, not posted, so the handler has finished on return and the result can be checked at once. A
// wCode of 0 is what a click looks like.
void Command(HWND hWnd, int nId, WORD wCode = 0, HWND hControl = 0) {
  SendMessage(hWnd, WM_COMMAND, static_cast<WPARAM>(nId), MAKELONG(hControl, wCode));
}

// Types into a field and lets it lose the focus.
void Type(HWND hDlg, int nId, const char* lpText) {
  SetDlgItemText(hDlg, nId, lpText);
  // Posted, because a refused value raises a message box; a sent message would not return until
  // the box was answered, and the test answers it next.
  PostMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nId), MAKELONG(GetDlgItem(hDlg, nId), EN_KILLFOCUS));
}

bool Checked(HWND hWnd, int nId) { return SendDlgItemMessage(hWnd, nId, BM_STATE_GET, 0, 0) != 0; }

void Click(HWND hDlg, int nId) {
  const HWND hControl = GetDlgItem(hDlg, nId);
  // Clicks at the middle of the control through the simulated screen, so the press takes the
  // mouse's path instead of a ready-made WM_COMMAND.
  RECT rc{};
  GetClientRect(hControl, &rc);
  ASSERT_TRUE(platform::screen::Click(hControl, POINT{static_cast<INT16>(rc.right / 2), static_cast<INT16>(rc.bottom / 2)}, VK_LBUTTON));
}

// Opens a dialog from the panel's menu; its window.
HWND OpenDialog(HWND hPanel, int nCommand, const char* lpCaption) {
  // Posted, because a modal dialog keeps its command handler busy until it closes, and a sent
  // message would block the test for as long.
  PostMessage(hPanel, WM_COMMAND, static_cast<WPARAM>(nCommand), 0);
  return WaitForWindow(lpCaption);
}

void CloseDialog(HWND hDlg) {
  PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([hDlg] { return !IsWindow(hDlg); }));
}

void ClosePanel(HWND hPanel) {
  // Takes the menu's exit command, so the panel's whole shutdown runs.
  PostMessage(hPanel, WM_COMMAND, 1, 0);
  EXPECT_TRUE(WaitFor([hPanel] { return !IsWindow(hPanel); }));
}

// Needs LINKORA_HOME set in the environment.
fs::path SettingsFile(const char* lpName) { return fs::path(std::getenv("LINKORA_HOME")) / lpName; }

// Starts each test without map files. Both places are cleared because the current directory is
// searched before the settings directory, and a leftover file would replace the default maps.
class SetupPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFourTestPorts();
    for (const char* lpName : {"LINKORA.KMD", "LINKORA.PMD"}) {
      fs::remove(lpName);
      fs::remove(SettingsFile(lpName));
    }
  }
};

TEST_F(SetupPanel, ButtonsFollowTheManagerAndTheKeysSelectSync) {
  RunPanel([] {
    const HWND hPanel = WaitForWindow(PANEL_CAPTION);
    ASSERT_NE(hPanel, 0);
    SavePicture(hPanel, "lksetup_main.png");
    // Ids 200, 201 and 202 are internal, MIDI clock and time-code sync, so a checked 200 means
    // sync mode 0.
    EXPECT_TRUE(Checked(hPanel, 200));
    EXPECT_FALSE(Checked(hPanel, 202));
    // A change made elsewhere reaches the buttons through the manager.
    SETFLAGSMIDI(II_SYNCMODE, 1);
    // Waits, because the button changes only after the manager has told the panel.
    EXPECT_TRUE(WaitFor([hPanel] { return Checked(hPanel, 201); }));
    EXPECT_FALSE(Checked(hPanel, 200));
    // Alt+T on any button selects time code and moves the focus there.
    SendMessage(GetDlgItem(hPanel, 100), WM_SYSKEYDOWN, 'T', 0);
    // T is the sixth letter of the panel's key list, which gives button 202 and mode 202 - 200 =
    // 2. The mode can be read at once since the key and its command are both sent.
    EXPECT_EQ(INFOMIDI(II_SYNCMODE), 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(hPanel, 202));
    EXPECT_TRUE(WaitFor([hPanel] { return Checked(hPanel, 202) && !Checked(hPanel, 201) && !Checked(hPanel, 200); }));
    // Puts the sync mode back to internal before the metronome is tried.
    SETFLAGSMIDI(II_SYNCMODE, 0);
    // The starting state is read rather than assumed; the checks below only need it to flip.
    const LONG lMetronome = INFOMIDI(II_METRONOME);
    Command(hPanel, 100);
    EXPECT_NE(INFOMIDI(II_METRONOME), lMetronome);
    EXPECT_TRUE(WaitFor([&] { return Checked(hPanel, 100) == (lMetronome == 0); }));
    // A command that is no click (a typed character's) changes nothing.
    Command(hPanel, 100, 1);
    EXPECT_NE(INFOMIDI(II_METRONOME), lMetronome);
    ClosePanel(hPanel);
  });
}

TEST_F(SetupPanel, CountersStatusWindowAndAboutBox) {
  RunPanel([] {
    const HWND hPanel = WaitForWindow(PANEL_CAPTION);
    ASSERT_NE(hPanel, 0);
    // Codes 1 and 5 have counters of their own, 9 and 64 share counter 6, and 0 and 68 count
    // nowhere. 65 to 67 are positions, dropped here because the status window is not open yet.
    for (WPARAM wCode : {1, 5, 9, 64, 0, 65, 66, 67, 68}) SendMessage(hPanel, IM_STATUS, wCode, 0);
    INT16* lpTotals = &PanelGlobal<INT16>("ErrorTotals");
    EXPECT_EQ(lpTotals[1], 1);
    EXPECT_EQ(lpTotals[5], 1);
    EXPECT_EQ(lpTotals[6], 2);
    EXPECT_EQ(lpTotals[2] + lpTotals[3] + lpTotals[4], 0);
    const HWND hErrors = OpenDialog(hPanel, 311, "Error Count");
    ASSERT_NE(hErrors, 0);
    SavePicture(hErrors, "lksetup_errors.png");
    EXPECT_EQ(TextOf(GetDlgItem(hErrors, 110)), "Channel Message Overruns");
    // Counter n shows in control 99 + n, so 105 is counter 6, which holds the codes 9 and 64.
    EXPECT_EQ(TextOf(GetDlgItem(hErrors, 105)), "2");
    // Sent with the dialog open, to see that counter 2 in control 101 changes at once.
    SendMessage(hPanel, IM_STATUS, 2, 0);
    EXPECT_EQ(TextOf(GetDlgItem(hErrors, 101)), "1");
    // The dialog's clear button, which must reset both the totals and the numbers shown.
    Command(hErrors, 10);
    EXPECT_EQ(TextOf(GetDlgItem(hErrors, 105)), "0");
    CloseDialog(hErrors);

    const HWND hStatus = OpenDialog(hPanel, 310, "Linkora Status");
    ASSERT_NE(hStatus, 0);
    EXPECT_EQ(TextOf(GetDlgItem(hStatus, 902)), "Stopped");
    SendMessage(hPanel, IM_STATUS, 66, 5000);
    SendMessage(hPanel, IM_STATUS, 67, 3723004);
    // Holds for the manager's 480 ticks a beat and four beats a bar.
    EXPECT_EQ(TextOf(GetDlgItem(hStatus, 904)), "0003:03:200");
    // 3,723,004 ms are 3,600,000 + 2 * 60,000 + 3 * 1,000 + 4, so one hour, two minutes, three
    // seconds and 4 ms.
    EXPECT_EQ(TextOf(GetDlgItem(hStatus, 903)), "0001:02:03:004");
    // Set before the count is sent, because the status window asks the manager for the rate when
    // frames arrive.
    SETFLAGSMIDI(II_FRAMERATE, 29);
    SendMessage(hPanel, IM_STATUS, 65, 7200);
    // 7200 quarter frames are one minute of 1800 frames. Labels 00 and 01 are skipped there, so
    // the minute starts at frame 02. The field is the one that showed milliseconds above.
    EXPECT_EQ(TextOf(GetDlgItem(hStatus, 903)), "0000:01:00:02");
    EXPECT_EQ(TextOf(GetDlgItem(hStatus, 905)), "MTC Locked (30 Drop fps)");
    SETFLAGSMIDI(II_FRAMERATE, 30);
    SavePicture(hStatus, "lksetup_status.png");
    // The status window handles no OK command, so CloseDialog would not shut it.
    PostMessage(hStatus, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([hStatus] { return !IsWindow(hStatus); }));
    SendMessage(hPanel, IM_STATUS, 66, 10);  // dropped while the window is closed

    const HWND hAbout = OpenDialog(hPanel, 800, "About LKSETUP");
    ASSERT_NE(hAbout, 0);
    SavePicture(hAbout, "lksetup_about.png");
    EXPECT_EQ(TextOf(GetDlgItem(hAbout, 401)), "1.00");
    // The manager's version, as opposed to the panel's own in control 401.
    EXPECT_EQ(TextOf(GetDlgItem(hAbout, 400)), "2.00");
    CloseDialog(hAbout);
    ClosePanel(hPanel);
  });
}

TEST_F(SetupPanel, MetronomeAndSyncDialogsCheckTheirFieldsAndWrapTheirArrows) {
  RunPanel([] {
    const HWND hPanel = WaitForWindow(PANEL_CAPTION);
    ASSERT_NE(hPanel, 0);
    const HWND hMetro = OpenDialog(hPanel, 500, "Metronome Settings");
    ASSERT_NE(hMetro, 0);
    SavePicture(hMetro, "lksetup_metronome.png");
    EXPECT_EQ(SendDlgItemMessage(hMetro, 100, CB_GETCOUNT, 0, 0), 4);
    // A known good length, so that the refused 0 below has a value to fall back to in the field.
    SETFLAGSMIDI(II_METROLENGTH, 100);
    Type(hMetro, 402, "0");
    EXPECT_EQ(AnswerBox(IDOK), " Duration Entered is out of Range ");
    EXPECT_EQ(TextOf(GetDlgItem(hMetro, 402)), "100");
    // At the lower limit, the down arrow 607 wraps to 480 and the up arrow 606 then wraps back to
    // 1.
    SETFLAGSMIDI(II_METROLENGTH, 1);
    Command(hMetro, 607);
    EXPECT_EQ(INFOMIDI(II_METROLENGTH), 480);
    Command(hMetro, 606);
    EXPECT_EQ(INFOMIDI(II_METROLENGTH), 1);
    // Typing may go above 99, though the arrows stay within 1 to 99. From 500 the up arrow
    // therefore starts again at 1.
    Type(hMetro, 201, "500");
    EXPECT_TRUE(WaitFor([] { return INFOMIDI(II_COUNTINLEN) == 500; }));
    Command(hMetro, 608);
    EXPECT_EQ(TextOf(GetDlgItem(hMetro, 201)), "1");
    Type(hMetro, 300, "16");
    // Channels are typed from 1 and stored from 0, so 16 becomes 15; one more step up wraps to 0.
    EXPECT_TRUE(WaitFor([] { return INFOMIDI(II_METROCHANNEL) == 15; }));
    Command(hMetro, 610);
    EXPECT_EQ(INFOMIDI(II_METROCHANNEL), 0);
    CloseDialog(hMetro);

    const HWND hSync = OpenDialog(hPanel, 502, "Sync Settings");
    ASSERT_NE(hSync, 0);
    SavePicture(hSync, "lksetup_sync.png");
    // The frame offset must be below the rate setting: 29 is refused at 29 and accepted at 30
    // further down.
    SETFLAGSMIDI(II_FRAMERATE, 29);
    Type(hSync, 303, "29");
    EXPECT_EQ(AnswerBox(IDOK), " The Frame Value entered is out of the valid range ");
    EXPECT_EQ(TextOf(GetDlgItem(hSync, 303)), "29");  // the typed text stays
    SETFLAGSMIDI(II_FRAMERATE, 30);
    Type(hSync, 303, "29");
    EXPECT_TRUE(WaitFor([] { return INFOMIDI(II_OFFSETFRAMES) == 29; }));
    // From 0 the down arrow wraps to the upper limit, 999.
    SETFLAGSMIDI(II_STARTDELAY, 0);
    Command(hSync, 307);
    EXPECT_EQ(INFOMIDI(II_STARTDELAY), 999);
    CloseDialog(hSync);
    ClosePanel(hPanel);
  });
}

TEST_F(SetupPanel, TheInputDialogSetsChannelEchoAndFilters) {
  RunPanel([] {
    const HWND hPanel = WaitForWindow(PANEL_CAPTION);
    ASSERT_NE(hPanel, 0);
    // Set before the dialog opens, so that its buttons have filters to show.
    SETMIDIINFILTERS(0, 0x40 | 0x01);
    const HWND hInput = OpenDialog(hPanel, 503, "Input Setups");
    ASSERT_NE(hInput, 0);
    SavePicture(hInput, "lksetup_input.png");
    EXPECT_TRUE(Checked(hInput, 200));
    // Button 200 + n stands for filter bit n. 207 adds 0x80 and leaves the other bits alone, and
    // 200 then takes 0x01 away.
    Click(hInput, 207);
    EXPECT_TRUE(WaitFor([] { return GETMIDIINFILTERS(0) == (0x80 | 0x40 | 0x01); }));
    Click(hInput, 200);
    EXPECT_TRUE(WaitFor([] { return GETMIDIINFILTERS(0) == (0x80 | 0x40); }));
    // Text that is no number turns the channel OFF, stored as 255, while the number 17 below
    // brings a message and keeps the old channel.
    Type(hInput, 102, "x");
    EXPECT_TRUE(WaitFor([hInput] { return TextOf(GetDlgItem(hInput, 102)) == "OFF"; }));
    EXPECT_EQ(GETMIDIINCHANNEL(0) & 0xFF, 255);
    // The up arrow goes from OFF to the first channel, 0.
    Command(hInput, 103);
    EXPECT_EQ(GETMIDIINCHANNEL(0), 0);
    Type(hInput, 102, "17");
    EXPECT_EQ(AnswerBox(IDOK), " MIDI Channel Must be between 1 and 16 ");
    EXPECT_EQ(GETMIDIINCHANNEL(0), 0);
    SendDlgItemMessage(hInput, 110, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL does not notify the dialog, so the test sends the notification itself. The
    // first entry turns the echo off and is stored as -1.
    Command(hInput, 110, CBN_SELCHANGE);
    EXPECT_EQ(GETMIDIINTHRU(0), -1);
    CloseDialog(hInput);
    ClosePanel(hPanel);
  });
}

TEST_F(SetupPanel, OutputMappingAndTheMapEditorsChangeTheManagersMaps) {
  RunPanel([] {
    const HWND hPanel = WaitForWindow(PANEL_CAPTION);
    ASSERT_NE(hPanel, 0);
    // Gives the dialog a key map to show when it opens. Row 0 of each list is "No Mapping", so map
    // 2 stands in row 3.
    SETKEYMAP(0, 0, 2);
    const HWND hMap = OpenDialog(hPanel, 505, "Output Port Mapping");
    ASSERT_NE(hMap, 0);
    SavePicture(hMap, "lksetup_outputmapping.png");
    EXPECT_EQ(SendDlgItemMessage(hMap, 101, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessage(hMap, 102, LB_GETCURSEL, 0, 0), 0);
    // "No Mapping" in the list that had the focus leaves Edit disabled.
    Command(hMap, 102, LBN_SETFOCUS);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hMap, 30)));
    Command(hMap, 101, LBN_SETFOCUS);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hMap, 30)));
    SendDlgItemMessage(hMap, 102, LB_SETCURSEL, 2, 0);
    // The list sends no notification for LB_SETCURSEL either. Row 2 means map 1.
    Command(hMap, 102, LBN_SELCHANGE);
    EXPECT_EQ(GETPROGMAP(0, 0), 1);

    // Edit follows the list that last had the focus, here the key maps, and opens the editor on
    // map 2.
    PostMessage(hMap, WM_COMMAND, 30, 0);
    const HWND hKeys = WaitForWindow("Keyboard Map Edit");
    ASSERT_NE(hKeys, 0);
    SavePicture(hKeys, "lksetup_keymap.png");
    EXPECT_EQ(SendDlgItemMessage(hKeys, 101, LB_GETCOUNT, 0, 0), 128);
    // Rows are keys, so row 60 is key 60. Its new destination is read back from the manager rather
    // than from the dialog.
    SendDlgItemMessage(hKeys, 101, LB_SETCURSEL, 60, 0);
    Command(hKeys, 101, LBN_SELCHANGE);
    Type(hKeys, 103, "72");
    EXPECT_TRUE(WaitFor([] {
      BYTE abEntry[3] = {};
      GETKEYMAPDATA(2, 60, abEntry);
      // The first of the three bytes is the destination key.
      return abEntry[0] == 72;
    }));
    Type(hKeys, 105, "9");  // above the four ports: OFF without a message
    EXPECT_TRUE(WaitFor([hKeys] { return TextOf(GetDlgItem(hKeys, 105)) == "OFF"; }));
    Type(hKeys, 104, "17");
    EXPECT_EQ(AnswerBox(IDOK), " MIDI Channel Must be between 1 and 16 ");
    Command(hKeys, 124);
    // The channel was OFF in the default map, so one step up gives channel 0, shown as 1.
    EXPECT_EQ(TextOf(GetDlgItem(hKeys, 104)), "1");
    SetDlgItemText(hKeys, 150, "Transposed");
    // Sent, so that the new name is stored before the dialog closes.
    Command(hKeys, 150, EN_KILLFOCUS);
    CloseDialog(hKeys);
    char szLine[64] = "";
    // Row 3 is map 2 again; the mapping dialog must have taken over the name given in the editor.
    SendDlgItemMessage(hMap, 101, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(szLine));
    EXPECT_STREQ(szLine, "Transposed");

    // A double click on the program list opens its editor directly, on map 1 as chosen above.
    PostMessage(hMap, WM_COMMAND, 102, MAKELONG(0, LBN_DBLCLK));
    const HWND hProgs = WaitForWindow("Program Change Map Edit");
    ASSERT_NE(hProgs, 0);
    SavePicture(hProgs, "lksetup_progmap.png");
    // Program 0 of the default map stays 0, and one step down wraps to 127.
    Command(hProgs, 113);
    EXPECT_EQ(GETPROGMAPDATA(1, 0), 127);
    CloseDialog(hProgs);
    Command(hMap, 40);
    // A two-byte header and eight maps of 2,070 bytes. SetUp removed both old files, so the save
    // has to create this one.
    EXPECT_EQ(fs::file_size(SettingsFile("LINKORA.KMD")), 16562u);  // a new file goes where the user's files live
    CloseDialog(hMap);
    ClosePanel(hPanel);
  });
}

TEST_F(SetupPanel, AnXServerShowsThePanelAsTheHeadlessDisplayDoes) {
  LK_NEED_XVFB();
  // Runs the panel from start to end and returns its picture. If the window does not appear, the
  // ASSERT leaves only the inner function and the result stays empty.
  auto stShow = [](const std::string& sName) {
    std::optional<platform::display::Image> stShown;
    RunPanel([&] {
      const HWND hPanel = WaitForWindow(PANEL_CAPTION);
      ASSERT_NE(hPanel, 0);
      stShown = SavePicture(hPanel, sName);
      ClosePanel(hPanel);
    });
    return stShown;
  };
  // The two runs use different file names, so both pictures remain for comparison.
  const auto stHeadless = stShow("lksetup_main_headless.png");
  std::optional<platform::display::Image> stX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { stX11 = stShow("lksetup_main_x11.png"); }))
      << "Xvfb would not start";
  // Both pictures must exist before they are dereferenced below.
  ASSERT_TRUE(stHeadless && stX11);
  EXPECT_TRUE(*stHeadless == *stX11);
}

}  // namespace
