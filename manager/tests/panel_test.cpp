// The first open as the user sees it: the start-up panel over the caller's window while the
// set-up runs, the question box when no interface is set up, and the caller given back.
#include <linkora.h>

#include <win16/dialog.h>
#include <win16/hardware.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/screen.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int ID_BOX_TEXT = 0xFFFF;

struct SEEN {
  int nPress = IDOK;  // the button the user presses in the box
  bool bBoxShown = false;
  std::string sBoxText, sBoxCaption, sStep, sDetail;
  HWND hPanel = 0;
  bool bCallerDisabled = false;
  bool bSnapshot = false;
};
SEEN stSeen;
HWND hCaller;

std::string ItemText(HWND hDialog, int nId) {
  char szText[256] = "";
  GetDlgItemText(hDialog, nId, szText, sizeof szText);
  return szText;
}

// The panel is the caller's owned window with the progress controls.
HWND FindPanel() {
  for (HWND hWnd = GetWindow(hCaller, GW_HWNDFIRST); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT))
    if (GetWindow(hWnd, GW_OWNER) == hCaller && GetDlgItem(hWnd, 200) && GetDlgItem(hWnd, 300)) return hWnd;
  return 0;
}

void SnapshotPanel(HWND hPanel) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::string sDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(sDir);
  stSeen.bSnapshot = platform::screen::SaveWindowPng(hPanel, sDir + "/startup_panel.png");
}

// Looks at the panel and the box once the box is up, then presses the chosen button.
void AnswerTheBox(HWND, UINT, UINT nId, DWORD) {
  const auto ahBoxes = platform::dialog::OpenMessageBoxes();
  if (ahBoxes.empty()) return;
  KillTimer(0, nId);
  const HWND hBox = ahBoxes.back();
  stSeen.bBoxShown = true;
  stSeen.sBoxText = ItemText(hBox, ID_BOX_TEXT);
  char szCaption[64] = "";
  GetWindowText(hBox, szCaption, sizeof szCaption);
  stSeen.sBoxCaption = szCaption;
  stSeen.hPanel = FindPanel();
  stSeen.sStep = ItemText(stSeen.hPanel, 200);
  stSeen.sDetail = ItemText(stSeen.hPanel, 100);
  stSeen.bCallerDisabled = !IsWindowEnabled(hCaller);
  SnapshotPanel(stSeen.hPanel);
  const HWND hButton = GetDlgItem(hBox, stSeen.nPress);
  RECT rc;
  GetClientRect(hButton, &rc);
  platform::screen::Click(hButton, POINT{rc.right / 2, rc.bottom / 2}, VK_LBUTTON);
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hManager_ = LoadLibrary("LINKORA.dll");  // as every program does: the library's resources
    ASSERT_GE(hManager_, 32);
    WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");  // no interface
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Caller";
    RegisterClass(&wc);
    hCaller = CreateWindow("Caller", "Caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    SetFocus(hCaller);
    stSeen = SEEN{};
  }
  void TearDown() override {
    for (INT16 nId : anOpen_) CLOSEMIDI(nId);
    DestroyWindow(hCaller);
    if (hManager_ >= 32) FreeLibrary(hManager_);
  }
  // The first open, with the box answered by the given button.
  INT16 OpenPressing(int nPress) {
    stSeen = SEEN{};
    stSeen.nPress = nPress;
    SetTimer(0, 0, 5, AnswerTheBox);
    const INT16 nId = OPENMIDI(1, hCaller, OM_TICKS, nullptr, nullptr);
    if (nId) anOpen_.push_back(nId);
    return nId;
  }
  void ExpectCallerGivenBack() {
    EXPECT_FALSE(IsWindow(stSeen.hPanel));
    EXPECT_TRUE(IsWindowEnabled(hCaller));
    EXPECT_EQ(GetFocus(), hCaller);
  }
  platform::ScopedTask stTask_;
  HINSTANCE hManager_ = 0;
  std::vector<INT16> anOpen_;
};

TEST_F(PanelTest, WithoutAnInterfaceTheFirstOpenAsksAndOkGoesOnWithoutPorts) {
  const INTERRUPTPROC lpfnBefore = _dos_getvect(8);
  EXPECT_EQ(OpenPressing(IDOK), 32);
  ASSERT_TRUE(stSeen.bBoxShown);
  EXPECT_EQ(stSeen.sBoxText,
            "You need to run HookUp\nto setup your MIDI Interface.\nIf you continue MIDI I/O won't work.");
  EXPECT_EQ(stSeen.sBoxCaption, "Linkora Setup Error");
  ASSERT_NE(stSeen.hPanel, 0);
  EXPECT_EQ(stSeen.sStep, "Setting up Ports");
  EXPECT_EQ(stSeen.sDetail, "Initializing");
  EXPECT_TRUE(stSeen.bCallerDisabled);
  EXPECT_TRUE(stSeen.bSnapshot);
  ExpectCallerGivenBack();
  EXPECT_EQ(INFOMIDI(II_OUTPUTS), 0);
  EXPECT_NE(_dos_getvect(8), lpfnBefore);  // set up: the timer runs
}

TEST_F(PanelTest, CancelEndsTheSetUpAndTheNextOpenAsksAgain) {
  const INTERRUPTPROC lpfnBefore = _dos_getvect(8);
  EXPECT_EQ(OpenPressing(IDCANCEL), 32);  // the slot is handed out all the same
  ASSERT_TRUE(stSeen.bBoxShown);
  ExpectCallerGivenBack();
  EXPECT_EQ(_dos_getvect(8), lpfnBefore);  // no timer: not set up

  EXPECT_EQ(OpenPressing(IDOK), 33);
  EXPECT_TRUE(stSeen.bBoxShown);
  ExpectCallerGivenBack();
  EXPECT_NE(_dos_getvect(8), lpfnBefore);
}

// The timer's step is shown in the panel it is given.
TEST_F(PanelTest, InstallingTheTimerShowsItsKindAndPeriodInThePanel) {
  const HWND hPanel = CreateDialog(hManager_, "HELLODIAL", hCaller, CRDLGFUNC);
  ASSERT_NE(hPanel, 0);
  ASSERT_EQ(MIDIINSTALLTIMER(6, hPanel), 1);
  EXPECT_EQ(ItemText(hPanel, 200), "Installing:");
  EXPECT_EQ(ItemText(hPanel, 100), "System Timer (6)");
  MIDIREMOVETIMER();
  SendMessage(hPanel, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hPanel));
}

}  // namespace
