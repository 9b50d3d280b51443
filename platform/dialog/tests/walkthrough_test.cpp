// A user walks through dialogs made from the test's resource script with the keyboard; the
// dialogs end with the values the user gave, and a picture of every step is saved.
#include "dialog_test_support.h"

#include <win16/controls.h>
#include <win16/gdi.h>

#include <functional>
#include <string>

namespace {

using namespace dialog_test;
namespace screen = platform::screen;

// The steps run one per timer tick inside the dialog's own loop, each saving a picture first.
struct Walk {
  HWND dialog = 0;
  std::string prefix;
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  int pictures = 0;
};
Walk gWalk;

void TakeStep(HWND wnd, UINT, UINT id, DWORD) {
  if (gWalk.next >= gWalk.steps.size()) {
    KillTimer(wnd, id);
    return;
  }
  screen::SaveWindowPng(gWalk.dialog, OutputPath(gWalk.prefix + "_" + std::to_string(gWalk.pictures++) + ".png"));
  gWalk.steps[gWalk.next++]();
}

struct Settings {
  std::string name = "Organ";
  UINT loud = 0;
  int speed = 104;
  int port = 0;
  int key = 0;
};

// Sets the controls from the settings it is given and reads them back on OK; a dialog without
// lists leaves their entries alone.
BOOL SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  static Settings* settings = nullptr;
  switch (message) {
    case WM_INITDIALOG:
      settings = reinterpret_cast<Settings*>(lParam);
      SetDlgItemText(dialog, 101, settings->name.c_str());
      CheckDlgButton(dialog, 102, settings->loud);
      CheckRadioButton(dialog, 104, 105, settings->speed);
      for (const char* port : {"Port 1", "Port 2", "Port 3", "Port 4"})
        SendDlgItemMessage(dialog, 107, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(port));
      for (const char* key : {"C", "D", "E", "F"})
        SendDlgItemMessage(dialog, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
      SendDlgItemMessage(dialog, 107, LB_SETCURSEL, settings->port, 0);
      SendDlgItemMessage(dialog, 109, CB_SETCURSEL, settings->key, 0);
      gWalk.dialog = dialog;
      SetTimer(dialog, 1, 5, TakeStep);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        char text[64];
        GetDlgItemText(dialog, 101, text, sizeof text);
        settings->name = text;
        settings->loud = IsDlgButtonChecked(dialog, 102);
        settings->speed = IsDlgButtonChecked(dialog, 105) ? 105 : 104;
        settings->port = static_cast<int>(SendDlgItemMessage(dialog, 107, LB_GETCURSEL, 0, 0));
        settings->key = static_cast<int>(SendDlgItemMessage(dialog, 109, CB_GETCURSEL, 0, 0));
        EndDialog(dialog, 1);
      } else if (wParam == IDCANCEL) {
        EndDialog(dialog, 0);
      }
      return TRUE;
    default: return FALSE;
  }
}

// The program's own dialog class, as the control library registers one.
LRESULT TestDialogClassProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLOR && (HIWORD(lParam) == CTLCOLOR_DLG || HIWORD(lParam) == CTLCOLOR_BTN ||
                                 HIWORD(lParam) == CTLCOLOR_STATIC)) {
    SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
    return GetSysColorBrush(COLOR_BTNFACE);
  }
  return DefDlgProc(wnd, message, wParam, lParam);
}

class WalkthroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestDialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "TestDlg";
    RegisterClass(&wc);
    gWalk = Walk{};
  }
  void TearDown() override { UnregisterClass("TestDlg", 0); }

  platform::ScopedTask task_;
};

TEST_F(WalkthroughTest, AnEditAndButtonsTabbedThroughTypedIntoAndChecked) {
  Settings settings;
  gWalk.prefix = "walkthrough_no_lists";
  gWalk.steps = {
      [] { screen::TypeText("Piano"); },   // the edit has the focus, its text selected
      [] { screen::PressKey(VK_TAB); },    // "Loud"
      [] { screen::PressKey(VK_SPACE); },
      [] { screen::PressKey(VK_TAB); },    // to the checked radio button, "Slow"
      [] { screen::PressKey(VK_DOWN); },   // "Fast", checked as the focus arrives
      [] { screen::PressKey(VK_RETURN); },
  };
  EXPECT_EQ(DialogBoxParam(0, "NoLists", 0, SettingsProc, reinterpret_cast<LPARAM>(&settings)), 1);
  EXPECT_EQ(settings.name, "Piano");
  EXPECT_EQ(settings.loud, 1u);
  EXPECT_EQ(settings.speed, 105);
  EXPECT_EQ(gWalk.pictures, 6);
}

TEST_F(WalkthroughTest, EscapeCancelsAndLeavesTheValues) {
  Settings settings;
  settings.loud = 1;
  gWalk.prefix = "walkthrough_cancel";
  gWalk.steps = {[] { screen::TypeText("x"); }, [] { screen::PressKey(VK_ESCAPE); }};
  EXPECT_EQ(DialogBoxParam(0, "NoLists", 0, SettingsProc, reinterpret_cast<LPARAM>(&settings)), 0);
  EXPECT_EQ(settings.name, "Organ");
  EXPECT_EQ(settings.loud, 1u);
  EXPECT_EQ(settings.speed, 104);
}

TEST_F(WalkthroughTest, AMultiLineEditTakesEnterButEscapeStillCancels) {
  Settings settings;
  gWalk.prefix = "walkthrough_comments";
  gWalk.steps = {[] { screen::TypeText("a"); }, [] { screen::PressKey(VK_RETURN); }, [] { screen::TypeText("b"); },
                 [] {
                   char text[16] = "";
                   GetDlgItemText(gWalk.dialog, 101, text, sizeof text);
                   EXPECT_STREQ(text, "a\r\nb");
                   screen::PressKey(VK_ESCAPE);
                 },
                 [] {
                   ADD_FAILURE() << "Escape left the dialog open";
                   PostMessage(gWalk.dialog, WM_COMMAND, IDCANCEL, 0);
                 }};
  EXPECT_EQ(DialogBoxParam(0, "Comments", 0, SettingsProc, reinterpret_cast<LPARAM>(&settings)), 0);
  EXPECT_EQ(settings.name, "Organ");
}

TEST_F(WalkthroughTest, EveryControlTabbedThroughTypedIntoPickedAndChecked) {
  Settings settings;
  gWalk.prefix = "walkthrough_every_control";
  gWalk.steps = {
      [] { screen::TypeText("Piano"); },  // the edit has the focus, its text selected
      [] { screen::PressKey(VK_TAB); },   // "Loud"
      [] { screen::PressKey(VK_SPACE); },
      [] { screen::PressKey(VK_TAB); },   // "Slow", the checked radio button
      [] { screen::PressKey(VK_DOWN); },  // "Fast"
      [] { screen::PressKey(VK_TAB); },   // the list
      [] { screen::PressKey(VK_DOWN); },
      [] { screen::PressKey(VK_DOWN); },
      [] { screen::PressKey(VK_TAB); },   // the combo box
      [] { screen::PressKey(VK_DOWN); },
      [] { screen::PressKey(VK_RETURN); },
  };
  EXPECT_EQ(DialogBoxParam(0, "EveryControl", 0, SettingsProc, reinterpret_cast<LPARAM>(&settings)), 1);
  EXPECT_EQ(settings.name, "Piano");
  EXPECT_EQ(settings.loud, 1u);
  EXPECT_EQ(settings.speed, 105);
  EXPECT_EQ(settings.port, 2);
  EXPECT_EQ(settings.key, 1);
}

}  // namespace
