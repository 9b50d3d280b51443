// The graphic editor's dialogs and palettes driven as a user would: snap, view and note settings,
// the value dialogs with their spin buttons and filter choice, and the palettes' pictures.
#include "graphdlg.h"
#include "graphic_ids.h"

#include "editing_fixture.h"

#include "user/screen.h"
#include "differing_pixels.h"
#include "xvfb_display.h"

#include <win16/dialog.h>
#include <win16/user.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace editing_test;

// A step that gives false is asked again. This one waits for an active dialog, then lets one more
// round pass before it saves the picture. The flag lives behind a shared pointer so that copies of
// the step share it and the const call operator can still set it.
Step Picture(const char* szName) {
  auto bWaited = std::make_shared<bool>(false);
  return [szName, bWaited] {
    if (!ActiveDialog()) return false;
    if (!*bWaited) return *bWaited = true, false;
    EXPECT_TRUE(SavePicture(ActiveDialog(), szName)) << szName;
    return true;
  };
}

class GraphicDialogsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    s = NewGraphState(0, 1);
  }
  GRAPHSTATE s{};
};

// Typing 480 ticks is refused with error 1076 and leaves the dialog open, yet the same length is
// accepted as a note value: IDC_WHOLE + 2 halves 1920 twice to 480, which the dialog shows as 1
// beat.
TEST_F(GraphicDialogsTest, TheSnapDialogRefusesTicksAbove479AndTakesANoteValue) {
  s.nSnapTicks = 60;
  s.bSnap = 0;
  RunWith({Picture("snap.png"), Check([] { EXPECT_EQ(ItemText(IDC_GRIDTICKS), "60"); }), SetText(IDC_GRIDTICKS, "480"),
           Click(IDOK), Check([&] {
             EXPECT_TRUE(ActiveDialog());
             EXPECT_EQ(stServices.errors.back(), 1076);
           }),
           Click(IDC_WHOLE + 2), Check([] { EXPECT_EQ(ItemText(IDC_GRIDBEATS), "1"); }), Click(IDC_SNAPON), Click(IDOK)},
          [&] { EXPECT_EQ(DialogBoxParam(hInst, "SnapDial", hFrameWnd, SNAPDIALPROC, reinterpret_cast<LPARAM>(&s)), 1); });
  // The unary plus hands the check a temporary, because EXPECT_EQ takes its arguments by reference
  // and a reference cannot bind to a packed member.
  EXPECT_EQ(+s.nSnapTicks, 480);
  EXPECT_EQ(+s.bSnap, 1);
}

TEST_F(GraphicDialogsTest, ChoosingKeyPressureEnablesTheKeyAndOkTakesTheNamedKey) {
  // The key field and its spin button follow the chosen kind: disabled at first, enabled for key
  // pressure, while the controller field is then disabled.
  RunWith({Picture("view.png"), Check([] { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_PRESSUREKEY))); }),
           Click(IDC_VIEWKIND + VIEW_KEYPRESSURE), Check([] {
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_PRESSUREKEY)));
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_PRESSUREUP)));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_VIEWCONTROLLER)));
           }),
           SetText(IDC_PRESSUREKEY, "C#4"), Click(IDOK)},
          [&] { EXPECT_EQ(DialogBoxParam(hInst, "ViewDial", hFrameWnd, GRAPHVIEWPROC, reinterpret_cast<LPARAM>(&s)), 1); });
  EXPECT_EQ(s.cViewKind, VIEW_KEYPRESSURE);
  // Octaves count from C-1 as key 0, so C#4 is (4 + 1) * 12 + 1 = 61.
  EXPECT_EQ(s.cPressureKey, 61);
  EXPECT_EQ(s.cChannel, ALL_CHANNELS);
}

TEST_F(GraphicDialogsTest, TheNoteSettingsCheckEachFieldAndSetTheTemplate) {
  // The dialog edits this copy, so the state's own template is not touched.
  EVENT e = s.stNoteTemplate;
  // Each refused OK leaves the dialog open, so one script can go through the checks in turn: on
  // velocity 0 gives error 1077, off velocity 128 gives 1078. A dotted quarter is 720 ticks, but
  // the note's last tick is 719, which is one beat of 480 plus the 239 shown.
  RunWith({Picture("notesett.png"), SetText(IDC_ONVELOCITY, "0"), Click(IDOK),
           Check([] { EXPECT_EQ(stServices.errors.back(), 1077); }), SetText(IDC_ONVELOCITY, "90"), Click(IDC_TRUENOTEOFF),
           SetText(IDC_OFFVELOCITY, "128"), Click(IDOK), Check([] { EXPECT_EQ(stServices.errors.back(), 1078); }),
           SetText(IDC_OFFVELOCITY, "40"), Click(IDC_WHOLE + 2), Click(IDC_DOTTED),
           Check([] { EXPECT_EQ(ItemText(IDC_DURTICKS), "239"); }), SetText(IDC_NOTENAME, "D4"), Click(IDOK)},
          [&] { EXPECT_EQ(DialogBoxParam(hInst, "NOTESETT", hFrameWnd, EDITNOTEPROC, reinterpret_cast<LPARAM>(&e)), 1); });
  // In a template lTime holds the step to the next note and lOffTime the last sounding tick, one
  // less.
  EXPECT_EQ(+e.lTime, 720);
  EXPECT_EQ(+e.lOffTime, 719);
  EXPECT_EQ(e.cData2, 90);
  EXPECT_EQ(e.cOffVel, 40);
  EXPECT_EQ(e.cData1, 62);
}

TEST_F(GraphicDialogsTest, LimitsLowerLimitSpunPastTheUpperWrapsAndOkLimitsTheValues) {
  s.cViewKind = VIEW_CONTROLLER;
  s.cController = 7;
  AddEvents(0, {Channel(0xB0, 0, 7, 10), Channel(0xB0, 10, 7, 120), Channel(0xB0, 20, 7, 50)});
  // With both limits at 100, one click on 310 takes the lower one to 0 instead of 101. The typed
  // 200 is refused with error 1046, then 20 is accepted, so 10 rises to 20, 120 falls to 100 and
  // 50 lies within the limits.
  RunWith({Picture("limit.png"), SetText(IDC_VALUE1, "100"), SetText(IDC_VALUE2, "100"), Click(310),
           Check([] { EXPECT_EQ(ItemText(IDC_VALUE1), "0"); }), SetText(IDC_VALUE1, "200"), Click(IDOK),
           Check([] { EXPECT_EQ(stServices.errors.back(), 1046); }), SetText(IDC_VALUE1, "20"), Click(IDOK)},
          [&] { EXPECT_TRUE(RunValueOperation(VALUEOP::LIMIT, 0, 0, TIME_END, s, Lock(0))); });
  // Undoes the lock that Lock(0) took as an argument of RunValueOperation.
  Unlock(0);
  std::vector<int> aValues;
  for (const EVENT& e : Events(0)) aValues.push_back(e.cData2);
  EXPECT_EQ(aValues, (std::vector<int>{20, 100, 50}));
}

TEST_F(GraphicDialogsTest, WithUseEventFilterTheRangeFieldsAreNotReadAndCancelChangesNothing) {
  s.cViewKind = VIEW_CONTROLLER;
  s.cController = 7;
  AddEvents(0, {Channel(0xB0, 0, 7, 10), Channel(0xB0, 10, 7, 120)});
  // The 500 typed as low value would be out of range, but ticking the filter disables that field
  // and OK goes through. Scaling by 50 percent turns 10 into 5 and 120 into 60.
  RunWith({Picture("scale.png"), SetText(IDC_VALUE1, "50"), SetText(IDC_LOWVALUE, "500"), Click(IDC_VALUEFILTER),
           Check([] { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_LOWVALUE))); }), Click(IDOK)},
          [&] { EXPECT_TRUE(RunValueOperation(VALUEOP::SCALE, 0, 0, TIME_END, s, Lock(0))); });
  Unlock(0);
  // The choice is kept in a global, not in the view's state.
  EXPECT_EQ(bUseFilter, 1);
  // Cancel makes the operation return false, and the values checked below are still those of the
  // scaling.
  RunWith({Picture("shift.png"), SetText(IDC_VALUE1, "7"), Click(IDCANCEL)},
          [&] { EXPECT_FALSE(RunValueOperation(VALUEOP::SHIFT, 0, 0, TIME_END, s, Lock(0))); });
  Unlock(0);
  std::vector<int> aValues;
  for (const EVENT& e : Events(0)) aValues.push_back(e.cData2);
  EXPECT_EQ(aValues, (std::vector<int>{5, 60}));
}

TEST_F(GraphicDialogsTest, InvertInKeyModeShowsNoteNames) {
  AddEvents(0, {Note(0, 60, 90, 100)});
  RunWith({Picture("invert.png"), Check([] { EXPECT_EQ(ItemText(IDC_LOWVALUE), "C-1"); }), Click(IDOK)},
          [&] { EXPECT_TRUE(RunValueOperation(VALUEOP::INVERT, 1, 0, TIME_END, s, Lock(0))); });
  Unlock(0);
  EXPECT_EQ(Events(0)[0].cData1, 67);
}

TEST_F(GraphicDialogsTest, ThePalettesLengthButtonsAndTheirChecks) {
  // The dot multiplies whatever length it is given by 3/2, so pressing it on a dotted 720 gives
  // 1080 rather than going back to 480. The triplet takes two thirds, and IDC_WHOLE + 4 halves
  // 1920 four times to 120.
  EXPECT_EQ(PaletteLength(IDC_DOTTED, 480), 720);
  EXPECT_EQ(PaletteLength(IDC_DOTTED, 720), 1080);
  EXPECT_EQ(PaletteLength(IDC_TRIPLET, 480), 320);
  EXPECT_EQ(PaletteLength(IDC_WHOLE + 4, 480), 120);
  s.stNoteTemplate.lTime = 720;
  s.stNoteTemplate.cData2 = 100;
  NOTETOOLCHECKS c = NoteToolChecks(s);
  // 720 is a quarter and its dot, so the quarter's button 842 is checked together with the dotted
  // one.
  EXPECT_EQ(c.nLength, 842);
  EXPECT_EQ(c.nDotted, 1);
  EXPECT_EQ(c.nVelocity, 884);
  s.stNoteTemplate.lTime = 1080;
  c = NoteToolChecks(s);
  // 1080 is no plain or dotted length: the half note's button is checked, as 960 fits within it,
  // but the dot is not. A length of 30 checks no button at all.
  EXPECT_EQ(c.nLength, 841);
  EXPECT_EQ(c.nDotted, 0);
  s.stNoteTemplate.lTime = 30;
  EXPECT_EQ(NoteToolChecks(s).nLength, 0);
}

TEST_F(GraphicDialogsTest, ThePalettesAreSavedAsPictures) {
  for (BOOL16 bNotes : {1, 0}) {
    ToggleToolPalette(hFrameWnd, bNotes);
    ASSERT_NE(hToolPalette, 0);
    // Paints the palette at once, since no message loop runs before the picture is taken.
    UpdateWindow(hToolPalette);
    EXPECT_TRUE(SavePicture(hToolPalette, bNotes ? "notetools.png" : "ctrltools.png"));
    // The same call with the same kind closes the open palette and clears its handle.
    ToggleToolPalette(hFrameWnd, bNotes);
    EXPECT_EQ(hToolPalette, 0);
  }
}

// Every dialog and palette as it first shows, one after another, on the display in use.
std::vector<std::optional<platform::display::Image>> ShownDialogs(GRAPHSTATE& s) {
  EVENT stNote = s.stNoteTemplate;
  const std::pair<LPCSTR, DLGPROC> aDialogs[] = {
      {"SnapDial", SNAPDIALPROC},           {"ViewDial", GRAPHVIEWPROC},        {"NOTESETT", EDITNOTEPROC},
      {"ScaleEvents", SCALEEVENTSPROC},     {"LimitEvents", LIMITEVENTSPROC},   {"ShiftEventVals", SHIFTEVENTVALSPROC},
      {"InvertEvents", INVERTEVENTSPROC},   {"NOTETOOLDLG", NOTETOOLPROC},      {"CTTOOLDLG", CTRLTOOLPROC}};
  std::vector<std::optional<platform::display::Image>> aShown;
  // The value dialogs are opened directly here, not through RunValueOperation, so the ranges are
  // set beforehand.
  SetValueRanges(0, s);
  for (const auto& [szName, lpfnProc] : aDialogs) {
    // Each procedure casts lParam to its own type: the note dialog needs an EVENT, the palettes
    // get nothing, the others take the view's state.
    const LPARAM lParam = lpfnProc == EDITNOTEPROC ? reinterpret_cast<LPARAM>(&stNote)
                          : lpfnProc == NOTETOOLPROC || lpfnProc == CTRLTOOLPROC ? 0
                                                                                  : reinterpret_cast<LPARAM>(&s);
    const HWND hDlg = CreateDialogParam(hInst, szName, 0, lpfnProc, lParam);
    if (!hDlg) {
      // An empty entry keeps the indexes of both displays' lists in step, and the caller's
      // ASSERT_TRUE then names the dialog that failed.
      aShown.emplace_back();
      continue;
    }
    // Every dialog opens at the pointer: here at one place on both displays.
    RECT rc{};
    GetWindowRect(hDlg, &rc);
    MoveWindow(hDlg, 10, 10, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    ShowWindow(hDlg, SW_SHOW);
    UpdateWindow(hDlg);
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // Read after the queue is drained, so that paint messages still waiting have been handled.
    aShown.push_back(platform::user::ShownPixels(hDlg));
    DestroyWindow(hDlg);
  }
  // The palettes were destroyed above, so neither global may go on naming one of them.
  hToolPalette = hPaletteOwner = 0;
  return aShown;
}

TEST_F(GraphicDialogsTest, AnXServerShowsEveryDialogAndPaletteWithTheSamePixels) {
  LK_NEED_XVFB();
  const auto aHeadless = ShownDialogs(s);
  std::vector<std::optional<platform::display::Image>> aX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { aX11 = ShownDialogs(s); }))
      << "Xvfb would not start";
  ASSERT_EQ(aHeadless.size(), aX11.size());
  for (std::size_t i = 0; i < aX11.size(); ++i) {
    ASSERT_TRUE(aHeadless[i]) << i;
    ASSERT_TRUE(aX11[i]) << i;
    // The sizes are compared first, as a pixel by pixel comparison makes sense just for images of
    // equal size.
    ASSERT_EQ(aX11[i]->width, aHeadless[i]->width) << i;
    ASSERT_EQ(aX11[i]->height, aHeadless[i]->height) << i;
    EXPECT_EQ(platform::display::testing::DifferingPixels(*aX11[i], *aHeadless[i]), 0) << i;
  }
}

}  // namespace
