// The score settings dialog as a user meets it: per-track values stored at once, the spin
// buttons' wrap, and OK refusing values their fields cannot hold.
#include <musictables.h>
#include <score_ids.h>
#include <scoreview.h>
#include <settingsdlg.h>

#include "editing_fixture.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

namespace {

using namespace editing_test;

// The values set after the base SetUp are what the dialog opens on; the tests check its fields
// against them, such as split note 60 shown as C4.
class SettingsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    stSongHdr.cMarkFontSize = 8;
    stSongHdr.cLyricFontSize = 12;
    stSongHdr.cGrouping = 32;
    stSongHdr.bBeamNotes = 0;
    for (TRACK& t : stTracks) t.cResolution = 16, t.cSplitNote = 60;  // the score's defaults
  }
  // DialogBox is modal and returns once the dialog ends, so the steps given to RunWith have to
  // drive it from inside this call.
  static void Open() { DialogBox(hInst, "SCORESETT", hFrameWnd, SCORESETTINGSPROC); }
};

// An arrow button's command, as its press sends it.
Step Arrow(int nId) {
  // ActiveDialog is asked when the step runs, since no dialog exists yet while the list of steps
  // is built.
  return [nId] {
    SendMessage(ActiveDialog(), WM_COMMAND, nId, MAKELONG(GetDlgItem(ActiveDialog(), nId), 0));
    return true;
  };
}

Step Leave(int nId) {
  return [nId] {
    // Sends by hand the notice an edit field gives on losing the focus, which makes the dialog
    // rewrite "d#5" as "D#5".
    SendMessage(ActiveDialog(), WM_COMMAND, nId, MAKELONG(GetDlgItem(ActiveDialog(), nId), EN_KILLFOCUS));
    return true;
  };
}

TEST_F(SettingsTest, TheSplitNoteIsReadAsANoteNameAndTheSpinsWrap) {
  RunWith({Check([] {
             EXPECT_EQ(ItemText(IDC_SS_SPLIT), "C4");
             EXPECT_EQ(ItemText(IDC_SS_WIDTH), "6.5");
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), 844));  // sixteenth, the default resolution
           }),
           SetText(IDC_SS_SPLIT, "d#5"), Leave(IDC_SS_SPLIT), Check([] { EXPECT_EQ(ItemText(IDC_SS_SPLIT), "D#5"); }),
           SetText(IDC_SS_GROUPING, "64"), Arrow(IDC_SS_GROUPUP), SetText(IDC_SS_MEASURES, "1"),
           Arrow(IDC_SS_MEASUREDOWN), Check([] {
             // Up from 64 wraps to 1, and down from 1 wraps to 24.
             EXPECT_EQ(ItemText(IDC_SS_GROUPING), "1");
             EXPECT_EQ(ItemText(IDC_SS_MEASURES), "24");
           }),
           Click(842), Click(IDOK)},
          Open);
  // C4 is 60, so C5 is 72 and D#5 is three semitones more, 75.
  EXPECT_EQ(stTracks[0].cSplitNote, 75);
  EXPECT_EQ(stTracks[0].cResolution, 4);
  EXPECT_EQ(stSongHdr.cGrouping, 1);
  EXPECT_EQ(stSongHdr.cMeasuresPerLine, 24);
}

TEST_F(SettingsTest, OkRefusesWhatTheFieldsCannotHoldAndStaysOpen) {
  // The error list is compared whole at the end, so it has to start empty.
  stServices.Reset();
  RunWith({SetText(IDC_SS_MEASURES, "25"), Click(IDC_SS_BEAM), Click(IDOK), Check([] {
             EXPECT_EQ(ItemText(IDC_SS_MEASURES), "3");  // reset; the dialog is still there
             EXPECT_EQ(stSongHdr.bBeamNotes, 1);         // taken before the refusal
           }),
           SetText(IDC_SS_WIDTH, "30.0"), Click(IDOK), Check([] { EXPECT_EQ(ItemText(IDC_SS_WIDTH), "6.5"); }),
           SetText(IDC_SS_LYRICSIZE, "300"), Click(IDOK), Check([] { EXPECT_EQ(ItemText(IDC_SS_LYRICSIZE), "12"); }),
           SetText(IDC_SS_WIDTH, "25.5"), SetText(IDC_SS_NOTESIZE, "24"), Click(IDOK)},
          Open);
  // One message for each refused OK, in order: 25 measures, width 30.0, lyric size 300. The last
  // OK adds none.
  EXPECT_EQ(stServices.errors, (std::vector<int>{IDS_SS_RANGE, IDS_SS_WIDTH, IDS_SS_FONTSIZE}));
  // The width is kept in tenths, so 25.5 becomes 255.
  EXPECT_EQ(stSongHdr.cScoreWidth, 255);
  // The + hands over a copy of the value, because EXPECT_EQ takes its arguments by reference.
  EXPECT_EQ(+stSongHdr.nNoteFontSize, 24);
  EXPECT_EQ(stSongHdr.cLyricFontSize, 12);
}

}  // namespace
