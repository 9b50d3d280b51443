// The style dialogs' classes in a dialog made from a template: the button face, buttons that
// behave as the system's, the default push button and the shades.
#include "dialog_test_support.h"

#include <win16/bwcc.h>

namespace {

using namespace dialog_test;
namespace screen = platform::screen;

// Holds the id of the last OK or Cancel command; -1 means neither has arrived since SetUp reset
// it.
int gEnded = -1;
HBRUSH gOwnBrush = 0;

// For WM_CTLCOLOR the low word of lParam is the control's handle, so a brush is answered for item
// 103 alone, and only while a test has set gOwnBrush. The brush handle travels back as the BOOL
// result. OK and Cancel are noted without ending the dialog, which lets one test send Enter and
// then Escape, and they still reach RecordingDialogProc for the command log.
BOOL StyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLOR && gOwnBrush && GetDlgCtrlID(static_cast<HWND>(LOWORD(lParam))) == 103)
    return static_cast<BOOL>(gOwnBrush);
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) gEnded = wParam;
  return RecordingDialogProc(dialog, message, wParam, lParam);
}

class BorClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Commands().clear();
    gEnded = -1;
    gOwnBrush = 0;
    dialog_ = CreateDialog(0, "BorTest", 0, StyleProc);
    ASSERT_NE(dialog_, 0);
    ShowWindow(dialog_, SW_SHOW);
    Pump(dialog_);
  }
  void TearDown() override { DestroyWindow(dialog_); }

  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  // Reads one pixel in client coordinates of `wnd`. UpdateWindow comes first so that a pending
  // repaint is on the screen before GetPixel looks.
  COLORREF PixelOf(HWND wnd, int x, int y) const {
    UpdateWindow(dialog_);
    const HDC dc = GetDC(wnd);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(wnd, dc);
    return colour;
  }

  platform::ScopedTask task_;
  HWND dialog_ = 0;
};

TEST_F(BorClassesTest, DialogButtonsAndTextsShowTheButtonFaceWhileEditsKeepTheWindowColour) {
  RECT client;
  GetClientRect(dialog_, &client);
  EXPECT_EQ(PixelOf(dialog_, client.right - 3, client.bottom - 3), GetSysColor(COLOR_BTNFACE));
  RECT check;
  GetClientRect(Item(103), &check);
  EXPECT_EQ(PixelOf(Item(103), check.right - 2, 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOf(Item(100), 3, 3), GetSysColor(COLOR_WINDOW));
  // The shade's frame is sunken: shadow at the top left, highlight at the bottom right.
  RECT shade;
  GetClientRect(Item(104), &shade);
  EXPECT_EQ(PixelOf(Item(104), 5, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(Item(104), 5, shade.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(SendMessage(Item(104), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  screen::SaveWindowPng(dialog_, OutputPath("bwcc_dialog.png"));
}

TEST_F(BorClassesTest, ABrushTheDialogProcedureAnswersIsKept) {
  // The brush is set after SetUp has already shown and painted the dialog, so item 103 must be
  // invalidated to ask for its colours again.
  gOwnBrush = GetSysColorBrush(COLOR_HIGHLIGHT);
  InvalidateRect(Item(103), nullptr, TRUE);
  RECT check;
  GetClientRect(Item(103), &check);
  EXPECT_EQ(PixelOf(Item(103), check.right - 2, 1), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(BorClassesTest, RadiosCheckOneOfTheirGroupAndBoxesToggleEachWithBnClicked) {
  // A click inside the shade reaches the radio button it frames.
  ASSERT_TRUE(screen::Click(Item(102), {4, 4}, VK_LBUTTON));
  // Radio 102 is checked first so that the later click on 101 has something to clear; without it
  // the zero expected for 102 would prove nothing.
  Pump(dialog_);
  ASSERT_TRUE(screen::Click(Item(101), {4, 4}, VK_LBUTTON));
  ASSERT_TRUE(screen::Click(Item(103), {4, 4}, VK_LBUTTON));
  Pump(dialog_);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 101), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 102), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 103), 1u);
  EXPECT_EQ(SendMessage(Item(101), WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
  EXPECT_EQ(Commands(), (std::vector<Command>{{102, Item(102), BN_CLICKED},
                                              {101, Item(101), BN_CLICKED},
                                              {103, Item(103), BN_CLICKED}}));
  CheckRadioButton(dialog_, 101, 102, 102);
  EXPECT_EQ(SendDlgItemMessage(dialog_, 101, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessage(dialog_, 102, BM_GETCHECK, 0, 0), 1);
}

TEST_F(BorClassesTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  // DM_GETDEFID packs the id in the low word and DC_HASDEFID in the high one, hence LOWORD.
  EXPECT_EQ(LOWORD(SendMessage(dialog_, DM_GETDEFID, 0, 0)), IDOK);
  SetFocus(Item(100));
  ASSERT_TRUE(screen::PressKey(VK_RETURN));
  Pump(dialog_);
  EXPECT_EQ(gEnded, IDOK);
  ASSERT_TRUE(screen::PressKey(VK_ESCAPE));
  Pump(dialog_);
  EXPECT_EQ(gEnded, IDCANCEL);
}

}  // namespace
