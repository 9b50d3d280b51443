// The conductor's dialogs driven as a user would: what they show, what they refuse, and what OK
// leaves in the song; each one's picture.
#include "conductor_fixture.h"
#include "conductordlg.h"

#include "conductor_ids.h"
#include "playback.h"
#include "test_services.h"

#include <linkora.h>

#include <algorithm>
#include <string>

// The manager's parameters as the dialogs set them.
void SETFLAGSMIDI(INT16 nItem, INT16 nValue) {
  // Keeps each call as text in the order made, so a test can look at the last one or search for
  // one.
  stServices.calls.push_back("SETFLAGSMIDI " + std::to_string(nItem) + " " + std::to_string(nValue));
}

namespace {

using namespace conductor_test;
using namespace editing_test;

// The step runs later, inside the open dialog, so the name is captured by value and the picture
// shows what the steps before it left.
Step Picture(const std::string& name) {
  return Check([name] { EXPECT_TRUE(SavePicture(ActiveDialog(), name)); });
}

// nIndex is a position in the list from 0, not a value. CB_SETCURSEL sends the dialog no selection
// notice, so the choice has to be read from the box itself.
Step Choose(int nId, int nIndex) {
  return Check([=] { SendDlgItemMessage(ActiveDialog(), nId, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0); });
}

TEST_F(ConductorTest, InitialTempoScalesTheMapAndPutsTheNewTempoAtTickZero) {
  stSongHdr.nTempo = 120;
  SetConductor({Tempo(0, 120), Tempo(1920, 150), End(3840)});
  // A tempo of 0 is refused with the dialog left open, which is why the next steps can type 121.
  RunWith({Check([] { EXPECT_EQ(ItemText(IDC_CONDVALUE), "120"); }), Picture("conductor-initial-tempo.png"),
           SetText(IDC_CONDVALUE, "0"), Click(IDOK), Check([] { EXPECT_EQ(stServices.errors, std::vector<int>{1079}); }),
           SetText(IDC_CONDVALUE, "121"), Click(IDOK)},
          InitialTempoDialog);
  // 121 x 100 / 120 is 100 percent: the rest of the map stays, tick 0 is 121 exactly
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 121), Tempo(1920, 150), End(3840)}));
  EXPECT_EQ(+stSongHdr.nTempo, 121);
  EXPECT_EQ(stServices.calls.back(), "SETFLAGSMIDI 8 121");

  // 242 x 100 / 121 is exactly 200 percent, so 150 becomes 300.
  RunWith({SetText(IDC_CONDVALUE, "242"), Click(IDOK)}, InitialTempoDialog);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 242), Tempo(1920, 300), End(3840)}));
}

TEST_F(ConductorTest, InitialMeterSetsTheSongAndTheManager) {
  // The denominators are powers of two, so index 3 is 8; the key's index is the key number itself.
  RunWith({Check([] { EXPECT_EQ(ItemText(IDC_CONDVALUE), "4"); }), Click(IDC_VALUEDOWN),
           Check([] { EXPECT_EQ(ItemText(IDC_CONDVALUE), "3"); }), Choose(IDC_DENOMINATOR, 3), Choose(IDC_KEY, 15),
           Picture("conductor-initial-meter.png"), Click(IDOK)},
          InitialMeterDialog);
  EXPECT_EQ(+stSongHdr.nBeats, 3);
  EXPECT_EQ(+stSongHdr.nBeatUnit, 8);
  EXPECT_EQ(+stSongHdr.nInitialKey, 15);
  EXPECT_EQ(Conductor().front(), (Record{CT_BEATS, 0, 3}));
  const auto& calls = stServices.calls;
  // An eighth is 1920 / 8 = 240 ticks. The list is searched because the order of these calls is
  // not what is tested.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SETFLAGSMIDI 33 240"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SETFLAGSMIDI 9 3"), calls.end());
}

TEST_F(ConductorTest, TheMeterDialogRefusesMeasureZeroAndSetsMeasureFive) {
  stSongHdr.lSongLength = 20000;
  // The preset counts measures from 0, so its 4 shows as measure 5, which starts at 4 x 1920 =
  // 7680.
  stMeterPreset = {4, 4, 4, 0};
  RunWith({Check([] { EXPECT_EQ(ItemText(IDC_MEASURE), "5"); }), Picture("conductor-meter-edit.png"),
           SetText(IDC_MEASURE, "0"), Click(IDOK), SetText(IDC_MEASURE, "5"),
           SetText(IDC_CONDVALUE, "3"), Click(IDOK)},
          [] { EXPECT_TRUE(MeterDialog(hFrameWnd)); });
  EXPECT_EQ(stServices.errors, std::vector<int>{1079});
  // Records 0 to 2 are the meter, beat length and key written for measure 1, since the song had no
  // conductor; the new change follows them.
  EXPECT_EQ(Conductor()[3], (Record{CT_BEATS, 7680, 3}));
  EXPECT_EQ(+stSongHdr.nBeats, 4);  // only measure 1 is the song's own meter
}

TEST_F(ConductorTest, FitShowsTheBlocksTimeAndFitsItToTheOneTyped) {
  stSongHdr.lSongLength = 7680;
  // 3840 ticks are 8 beats, 4 seconds at 120. Stretched to 8 seconds the block needs tempo 60, and
  // 120 is put back at its end so that the rest keeps its pace.
  RunWith({Check([] {
             EXPECT_EQ(ItemText(106), "4");
             EXPECT_EQ(ItemText(231), "3");  // to measure 3, beat 1
           }),
           Picture("conductor-fit.png"), SetText(106, "8"), Click(IDOK)},
          [] { FitBlockToTime(0, 3840); });
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 60), Tempo(3840, 120), End(7680)}));
}

TEST_F(ConductorTest, TapAndShiftRunFromTheirDialogsAndNotDuringPlayback) {
  AddEvents(2, {Note(960, 40, 1, 10), Note(1920, 40, 1, 10), Note(2880, 40, 1, 10)});
  SelectOnly({2});
  // The taps lie 960 ticks apart, one second at 120. Read as eighths, two of them make a beat of 2
  // seconds: tempo 30.
  RunWith({Check([] { EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), IDC_TAPTRACK, LB_GETCURSEL, 0, 0), 2); }),
           Click(IDC_WHOLE + 3), Picture("conductor-tap.png"), Click(IDOK)},
          TapTempo);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(0, 30), End(2881)}));  // eighths every half note

  // Two measures are 3840 ticks: the change moves from 0 to 3840 and the end from 2881 to 6721.
  RunWith({Check([] { EXPECT_EQ(ItemText(IDC_SHIFTSTART), "1"); }), Picture("conductor-shift.png"),
           SetText(IDC_SHIFTMEASURES, "2"), Click(IDOK)},
          ShiftConductor);
  EXPECT_EQ(Conductor(), (std::vector<Record>{Tempo(3840, 30), End(6721)}));  // the end moves too

  // Neither call has steps to answer a dialog: during playback each must report 1125 and return
  // before opening one.
  bPlaying = 1;
  TapTempo();
  ShiftConductor();
  bPlaying = 0;
  EXPECT_EQ(stServices.errors, (std::vector<int>{1125, 1125}));
}

}  // namespace
