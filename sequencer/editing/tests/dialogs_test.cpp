// The editing dialogs as a user meets them: what they show, what OK stores, their refusals, and
// a picture of each.
#include "editing_fixture.h"
#include "editing_ids.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <memory>

namespace {

using namespace editing_test;

// Each test gives RunWith a script that acts while the dialog's modal loop runs. It then reads the
// globals once the command has returned. A Check inside the script sees the open window; the
// expectations after it see what OK stored.
class DialogsTest : public EditingTest {};

// Reads the title of whichever dialog is active at that tick, so it belongs inside a Check, while
// the dialog is still open.
std::string Caption() {
  char szText[128] = "";
  GetWindowText(ActiveDialog(), szText, sizeof szText);
  return szText;
}

TEST_F(DialogsTest, TheFilterDialogShowsTheDefaultsAndStoresWhatWasTyped) {
  RunWith({Check([] {
             EXPECT_EQ(ItemText(IDC_NOTEFROM), "C-1");
             EXPECT_EQ(ItemText(IDC_NOTETO), "G9");
             EXPECT_EQ(ItemText(IDC_DURTOQ), "34952");
             EXPECT_EQ(ItemText(IDC_DURTOT), "255");
             EXPECT_EQ(ItemText(IDC_BENDFROM), "-8192");
             EXPECT_EQ(ItemText(IDC_BENDTO), "8192");
             EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), IDC_CTRLNUM, CB_GETCOUNT, 0, 0), 122);
             EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), IDC_CHANNEL, CB_GETCOUNT, 0, 0), 17);
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_MATCHRANGE));
           }),
           Picture("filter.png"), SetText(IDC_NOTEFROM, "c4"), SetText(IDC_VELFROM, "20"), SetText(IDC_DURFROMQ, "1"),
           SetText(IDC_DURFROMT, "240"), SetText(IDC_BENDFROM, "-100"), Click(IDOK)},
          [] { DialogBox(hInst, "FilterDial", hFrameWnd, EVENTFILTERPROC); });
  // A note name counts as (octave + 1) * 12 plus its step in the octave, and a lower-case letter
  // is accepted: c4 gives 5 * 12 = 60.
  EXPECT_EQ(+stEventFilter.cNoteLo, 60);
  EXPECT_EQ(+stEventFilter.cVelLo, 20);
  // Quarters and ticks are joined into one tick count at 480 to the quarter: 1 * 480 + 240 = 720.
  // The untouched upper pair gives 34952 * 480 + 255.
  EXPECT_EQ(+stEventFilter.lDurLo, 720);
  EXPECT_EQ(+stEventFilter.lDurHi, 16777215);  // the 16-bit quarter field's default
  // Bends are shown signed around zero but stored with 8192 added, so -100 becomes 8092.
  EXPECT_EQ(+stEventFilter.nBendLo, 8092);
  EXPECT_EQ(+stEventFilter.cChannel, 128);
}

// Each case types one bad field and presses OK twice. The first OK must report the error, leave
// the dialog open and put the focus in that field. The second, after the field is corrected to 1,
// must close it.
TEST_F(DialogsTest, TheFilterDialogRefusesOutOfRangeFieldsKeepingWhatCameBefore) {
  struct Case {
    int nField;
    const char* szTyped;
    int nMessage;
  };
  const Case cases[] = {{IDC_VELTO, "0", IDS_BADVELOCITY}, {IDC_DURFROMT, "480", IDS_BADTICKS},
                        {IDC_CTRLTO, "128", IDS_BADVALUE},  {IDC_BENDTO, "8193", IDS_BADVALUE},
                        {IDC_ATFROM, "x", IDS_BADVALUE}};
  for (const Case& c : cases) {
    // The filter and the error list outlive a dialog, so both are put back for each case;
    // otherwise the exact comparison of the errors would also see the previous case's message.
    stEventFilter = stDefaultFilter;
    stServices.errors.clear();
    RunWith({SetText(IDC_NOTEFROM, "D2"), SetText(c.nField, c.szTyped), Click(IDOK),
             Check([&] { EXPECT_EQ(GetFocus(), GetDlgItem(ActiveDialog(), c.nField)) << c.szTyped; }),
             SetText(c.nField, "1"), Click(IDOK)},
            [] { DialogBox(hInst, "FilterDial", hFrameWnd, EVENTFILTERPROC); });
    EXPECT_EQ(stServices.errors, std::vector<int>{c.nMessage}) << c.szTyped;
    // D2 is 3 * 12 + 2 = 38. It was typed before the refusal, so finding it here shows that the
    // refused OK did not reset the other fields.
    EXPECT_EQ(+stEventFilter.cNoteLo, 38);
  }
}

// The arrows are reached by offset from their field's id: +10 steps up and +20 steps down. G9
// stepped up wraps to C-1, velocity 1 stepped down wraps to 127, and a bend of 8191 stepped up
// wraps to -8192.
TEST_F(DialogsTest, TheFilterArrowsWrapAndMatchFromDisablesTheToFields) {
  RunWith({SetText(IDC_NOTEFROM, "G9"), Click(IDC_NOTEFROM + 10), SetText(IDC_VELFROM, "1"), Click(IDC_VELFROM + 20),
           SetText(IDC_BENDTO, "8191"), Click(IDC_BENDTO + 10), Click(IDC_MATCHFROM),
           Check([] {
             EXPECT_EQ(ItemText(IDC_NOTEFROM), "C-1");
             EXPECT_EQ(ItemText(IDC_VELFROM), "127");
             EXPECT_EQ(ItemText(IDC_BENDTO), "-8192");
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_NOTETO)));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_DURFROMQ)));
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_NOTEFROM)));
           }),
           Click(IDC_FNOTES), Check([] { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_NOTEFROM))); }),
           Click(IDC_FRESET), Check([] { EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_FNOTES)); }), Click(IDOK)},
          [] { DialogBox(hInst, "FilterDial", hFrameWnd, EVENTFILTERPROC); });
  // Reset was clicked after the match mode and the notes box had been changed, so both values here
  // are the defaults again.
  EXPECT_EQ(+stEventFilter.wMatchRange, 1);
  EXPECT_EQ(+stEventFilter.wNotes, 1);
}

// The setup is saved with all kinds switched off, then Reset and OK leave a different filter in
// memory. That difference is what shows that the later read really brings the saved values back.
TEST_F(DialogsTest, FilterSetupsAreSavedByNameAndListed) {
  RunWith({SetText(IDC_SETUPS, "DRUMS"), Click(IDC_FNONE), Click(IDC_FSAVE),
           Check([] {
             EXPECT_GE(SendDlgItemMessage(ActiveDialog(), IDC_SETUPS, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>("DRUMS.TVE")),
                       0);
           }),
           Click(IDC_FRESET),
           Click(IDOK)},
          [] { DialogBox(hInst, "FilterDial", hFrameWnd, EVENTFILTERPROC); });
  EXPECT_EQ(+stEventFilter.wNotes, 1);
  // The name is typed without an extension but listed and read as DRUMS.TVE.
  ReadFilterFile("DRUMS.TVE");
  EXPECT_EQ(+stEventFilter.wNotes, 0);
  EXPECT_EQ(+stEventFilter.wSysex, 0);
}

// With 480 ticks to a beat and four beats to a measure, the block start of 1000 is 2 * 480 + 40,
// shown as measure 1, beat 3, tick 40.
TEST_F(DialogsTest, DeleteEventsShowsTheBlockAndRemovesAHoleOnlyWhenAskedThere) {
  AddEvents(0, {Note(0, 60, 100, 10), Note(1000, 61, 100, 10), Note(3000, 62, 100, 10)});
  lBlockStart = 1000;
  lBlockEnd = 1999;
  nEditOption = 2;  // left by a paste: no hole closes from it
  RunWith({Check([] {
             EXPECT_EQ(ItemText(IDC_FROMMEASURE), "1");
             EXPECT_EQ(ItemText(IDC_FROMBEAT), "3");
             EXPECT_EQ(ItemText(IDC_FROMTICK), "40");
             EXPECT_FALSE(IsDlgButtonChecked(ActiveDialog(), IDC_REMOVEHOLE));
           }),
           Picture("delete.png"), Click(IDOK)},
          [] { EXPECT_TRUE(DeleteEvents(255, 128, nullptr, 0, 1)); });
  EXPECT_EQ(Times(0), (std::vector<LONG>{0, 3000}));
  // The note deleted above is put back, so the second run starts from the same three times and
  // differs just in the hole box.
  AddEvents(0, {Note(1000, 61, 100, 10)});
  RunWith({Click(IDC_REMOVEHOLE), Click(IDOK)}, [] { DeleteEvents(255, 128, nullptr, 0, 1); });
  // Closing the hole moves the later note back by the block's length, 1999 - 1000 = 999, so 3000
  // becomes 2001.
  EXPECT_EQ(Times(0), (std::vector<LONG>{0, 2001}));
  RunWith({Press(VK_ESCAPE)}, [] { EXPECT_FALSE(DeleteEvents(255, 128, nullptr, 0, 1)); });
}

TEST_F(DialogsTest, ShiftEventsOpensForwardAndShowsTheAmountInTheMeterAtTheStart) {
  AddEvents(0, {Note(0, 60, 100, 10), Note(1000, 61, 100, 10)});
  lBlockStart = 0;
  lBlockEnd = 3840;  // 1:1:0 to 3:1:0
  // Backward is preset to show that the dialog opens on Forward whatever the last shift was.
  bShiftBackward = 1;
  RunWith({Check([] {
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_FORWARD));
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_BLOCKEVENTS));
             EXPECT_EQ(ItemText(IDC_TOMEASURE), "3");
           }),
           SetText(IDC_SHIFTTICKS, "1000"), Click(IDOK)},
          [] { ShiftEvents(255, nullptr); });
  EXPECT_EQ(Times(0), (std::vector<LONG>{1000, 2000}));
  lShiftAmount = 1000;
  RunWith({Check([] {
             EXPECT_EQ(ItemText(IDC_SHIFTMEASURES), "0");
             EXPECT_EQ(ItemText(IDC_SHIFTBEATS), "0");
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_BLOCKEVENTS));
           }),
           Picture("shift.png"), SetText(IDC_SHIFTBEATS, "1"), Click(IDC_BACKWARD), Click(IDOK)},
          [] { ShiftEvents(255, nullptr); });
  // One beat backward takes 480 from 1000 and from 2000. No ticks are added to it, so neither the
  // preset amount nor the 1000 typed in the first run carries over.
  EXPECT_EQ(Times(0), (std::vector<LONG>{520, 1520}));
}

// The fifth argument of CutCopyEvents picks the caption, 1 for cut and 0 for copy. The paste count
// runs from 1 to 999 and its arrows wrap at both ends, while a typed 1000 is refused instead of
// wrapped.
TEST_F(DialogsTest, CutAndPasteDialogsCaptionAndRefuseACountOutOfRange) {
  lBlockStart = 0;
  lBlockEnd = 100;
  RunWith({Check([] { EXPECT_EQ(Caption(), "Cut Events"); }), Picture("cut.png"), Press(VK_ESCAPE)},
          [] { CutCopyEvents(0, 100, -1, 1, 1, nullptr); });
  RunWith({Check([] { EXPECT_EQ(Caption(), "Copy Events"); }), Click(IDOK)}, [] { CutCopyEvents(0, 100, -1, 1, 0, nullptr); });
  RunWith({Check([] {
             EXPECT_EQ(ItemText(IDC_PASTECOUNT), "1");
             EXPECT_FALSE(IsWindowVisible(GetDlgItem(ActiveDialog(), IDC_MERGE)));
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_COMBINE));
           }),
           Picture("paste.png"), SetText(IDC_PASTECOUNT, "1000"), Click(IDOK),
           Check([] { EXPECT_EQ(stServices.errors, std::vector<int>{IDS_BADVALUE}); }), SetText(IDC_PASTECOUNT, "999"),
           Click(IDC_COUNTUP), Check([] { EXPECT_EQ(ItemText(IDC_PASTECOUNT), "1"); }), Click(IDC_COUNTDOWN),
           Check([] { EXPECT_EQ(ItemText(IDC_PASTECOUNT), "999"); }), Press(VK_ESCAPE)},
          [] { PasteEvents(0, -1, 1, nullptr); });
  // The cut and the paste were cancelled and a copy changes no track, so none of the three may
  // leave an undo behind.
  EXPECT_FALSE(bUndoAvailable);
}

// Measures count from 1, so a song of 7680 ticks, four measures of 1920, ends at the start of
// measure 5.
TEST_F(DialogsTest, TheBlockDialogMarksAllAndTakesAToBeforeTheFrom) {
  stSongHdr.lSongLength = 7680;
  RunWith({Picture("block.png"), Click(IDC_MARKALL), Check([] { EXPECT_EQ(ItemText(IDC_TOMEASURE), "5"); }), Click(IDOK)},
          [] { EXPECT_EQ(DialogBox(hInst, "BlockDial", hFrameWnd, BLOCKDIALPROC), 1); });
  EXPECT_EQ(+lBlockStart, 0);
  EXPECT_EQ(+lBlockEnd, 7680);
  // The typed measures start at 2 * 1920 = 3840 and 1 * 1920 = 1920. The pair is stored as typed,
  // without swapping, so code that reads the block may meet an end below its start.
  RunWith({SetText(IDC_FROMMEASURE, "3"), SetText(IDC_TOMEASURE, "2"), Click(IDOK)},
          [] { DialogBox(hInst, "BlockDial", hFrameWnd, BLOCKDIALPROC); });
  EXPECT_EQ(+lBlockStart, 3840);
  EXPECT_EQ(+lBlockEnd, 1920);
}

// The parameter sets both the caption and the line selected at the start. A plain track number
// selects that track, the two destination constants select the first line, and 99, beyond the 64
// lines, selects none.
TEST_F(DialogsTest, TheTrackChooserCaptionsByItsParameterAndAnswersTheLine) {
  lstrcpy(stTracks[4].szName, "Bass");
  struct Case {
    std::int16_t nParam;
    const char* szCaption;
    int nSelected;
  };
  for (const Case& c : {Case{4, "Select Track", 4}, Case{CHOOSE_DESTINATION, "Select Destination Track", 0},
                        Case{CHOOSE_FIRST_DESTINATION, "Select First Destination Track", 0}, Case{99, "Select a New Track", -1}}) {
    // Neither a track nor the -1 of a cancelled chooser, so a call that never assigned its answer
    // would be noticed.
    std::int16_t nChosen = -2;
    RunWith({Check([&] {
               EXPECT_EQ(Caption(), c.szCaption);
               EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), IDC_TRACKLIST, LB_GETCURSEL, 0, 0), c.nSelected);
               EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), IDC_TRACKLIST, LB_GETCOUNT, 0, 0), 64);
             }),
             Click(IDOK)},
            [&] { nChosen = RunTrackChooser(c.nParam); });
    // OK with no line selected answers track 0, not the list box's -1.
    EXPECT_EQ(nChosen, c.nSelected < 0 ? 0 : c.nSelected) << c.nParam;
  }
  // Lines are numbered from 1, so track index 4 reads as 5.
  RunWith({Check([] {
             char szLine[64] = "";
             SendDlgItemMessage(ActiveDialog(), IDC_TRACKLIST, LB_GETTEXT, 4, reinterpret_cast<LPARAM>(szLine));
             EXPECT_STREQ(szLine, "  5. Bass");
           }),
           Picture("choosetrack.png"), Press(VK_ESCAPE)},
          [] { EXPECT_EQ(RunTrackChooser(0), -1); });
}

}  // namespace
