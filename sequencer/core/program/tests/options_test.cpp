// The option dialogs: what they show, what OK stores where, and what they refuse.
#include "options_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace options_test;

// Plays scripted users against the option dialogs and checks what each run leaves behind. A test
// sets globals, song header or manager flags, hands RunDialog steps that type, press or look, and
// compares after the modal loop has ended. A refusal shows as the answer 0, which comes from the
// Cancel that OkOrCancel posts behind its OK. What a dialog displays has to be copied out by a
// step while it is open. The state is shared, so tests set their starting values first and put
// some of them back at the end.
bool Has(const std::vector<int>& anErrors, int nId) {
  return std::find(anErrors.begin(), anErrors.end(), nId) != anErrors.end();
}

// Fills fields whose ids follow one another: with nFirstId 104 and four texts it writes 104 to
// 107. The texts are captured by value because the step runs later, inside the modal loop, when
// the caller's vector may be gone.
Step TypeAll(int nFirstId, std::vector<const char*> asTexts) {
  return Do([nFirstId, asTexts] {
    for (std::size_t i = 0; i < asTexts.size(); ++i) SetDlgItemText(Dialog(), nFirstId + static_cast<int>(i), asTexts[i]);
  });
}

// Presses OK and then Cancel, which the dialog sees only when OK left it open: the answer says
// which ended it.
Step OkOrCancel() {
  // OK is sent, so its handling is complete before Cancel is queued. Posting both would leave no
  // point at which OK's outcome is settled.
  return Do([] {
    SendMessage(Dialog(), WM_COMMAND, IDOK, 0);
    PostMessage(Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
}

// ---- Go to a time ------------------------------------------------------------------------------
struct GOTOTIMECASE {
  std::vector<const char*> asFields;  // hours, minutes, seconds, frames
  int nResult;
  // In milliseconds: 1:02:03 and 15 frames at 30 a second is 3723000 + 500. For 29 frames the
  // 966.67 is cut to 966, not rounded.
  LONG lTarget;
};

TEST_F(OptionsTest, GotoTimeTakesHoursMinutesSecondsAndFramesAtTheFrameRate) {
  SETFLAGSMIDI(II_FRAMERATE, 30);
  const GOTOTIMECASE aCases[] = {
      {{"1", "2", "3", "15"}, 1, 3723500},
      {{"23", "59", "59", "29"}, 1, 86399966},
      {{"0", "0", "0", "30"}, 0, 0},   // frames equal to the rate
      {{"24", "0", "0", "0"}, 0, 0},
      {{"0", "60", "0", "0"}, 0, 0},
      {{"0", "0", "-1", "0"}, 0, 0},  // nothing negative
      {{"0", "x", "0", "0"}, 0, 0},
  };
  for (const GOTOTIMECASE& c : aCases) {
    // Reset for each case, so that a target left by an accepted time cannot pass for the result of
    // a refused one.
    lGotoTarget = 0;
    std::vector<Step> steps{TypeAll(104, c.asFields)};
    steps.push_back(OkOrCancel());
    EXPECT_EQ(RunDialog("GotoTimeDial", GOTOTIMEPROC, steps), c.nResult) << c.asFields[0] << " " << c.asFields[3];
    EXPECT_EQ(lGotoTarget, c.lTarget) << c.asFields[0] << " " << c.asFields[3];
  }
  // These refusals are silent: the dialog stays open, but no error is recorded. The position
  // dialog below does report its refusals.
  EXPECT_TRUE(stServices.errors.empty());
}

TEST_F(OptionsTest, GotoTimeStartsAtTheManagersTimeAndSubtractsTheBaseWhenAbsolute) {
  SETFLAGSMIDI(II_FRAMERATE, 30);
  SETMIDIMSECPOSITION(3723500);
  // Read before the base is set, so the fields are compared with the manager's time with no base
  // added.
  const LONG lShown = INFOMIDI(II_MSECPOS);
  std::vector<std::string> asShown;
  SETFLAGSMIDI(II_OFFSETHOURS, 1);  // a base of one hour
  bAbsoluteSmpte = 1;
  EXPECT_EQ(RunDialog("GotoTimeDial", GOTOTIMEPROC,
                      {Do([&] {
                         // The fields are read before TypeAll overwrites them. Their text is
                         // checked after the dialog has closed.
                         for (int nId = 104; nId <= 107; ++nId) asShown.push_back(Text(Dialog(), nId));
                       }),
                       TypeAll(104, {"1", "2", "3", "15"}), Press(IDOK)}),
            1);
  const TIMEFIELDS stExpected = TimeFieldsOf(static_cast<DWORD>(lShown), 30);
  EXPECT_EQ(asShown, (std::vector<std::string>{std::to_string(stExpected.nHours), std::to_string(stExpected.nMinutes),
                                               std::to_string(stExpected.nSeconds), std::to_string(stExpected.nFrames)}));
  // The typed 3723500 less one hour, 3600000, leaves 123500.
  EXPECT_EQ(lGotoTarget, 123500);
  // A time before the base goes to the start, not below it.
  EXPECT_EQ(RunDialog("GotoTimeDial", GOTOTIMEPROC, {TypeAll(104, {"0", "0", "1", "0"}), Press(IDOK)}), 1);
  EXPECT_EQ(lGotoTarget, 0);
  // The base is held by the manager and not by the dialog, so it is put back to 0 here.
  SETFLAGSMIDI(II_OFFSETHOURS, 0);
}

TEST_F(OptionsTest, GotoTimeArrowsWrapAtTheLastFrameOfTheRate) {
  SETFLAGSMIDI(II_FRAMERATE, 25);
  std::vector<std::string> asSeen;
  // One step used twice in the script. It reads the field when it runs, so each use records what
  // the press just before it did.
  const auto seeFrames = Do([&] { asSeen.push_back(Text(Dialog(), 107)); });
  // At 25 frames a second the last frame is 24, so up gives 0 and down returns to 24. Hours wrap
  // the same way, from 23 to 0. Arrow ids are the field's id plus 10 for up and plus 20 for down.
  RunDialog("GotoTimeDial", GOTOTIMEPROC,
            {Type(107, "24"), Press(117), seeFrames, Press(127), seeFrames, Type(104, "23"), Press(114),
             Do([&] { asSeen.push_back(Text(Dialog(), 104)); }), Press(IDCANCEL)});
  EXPECT_EQ(asSeen, (std::vector<std::string>{"0", "24", "0"}));
  EXPECT_TRUE(stServices.errors.empty());
  // A field left holding too much is pointed out, and keeps its number.
  RunDialog("GotoTimeDial", GOTOTIMEPROC,
            {Type(107, "25"), Do([] { SendMessage(Dialog(), WM_COMMAND, 107, MAKELONG(GetDlgItem(Dialog(), 107), EN_KILLFOCUS)); }),
             Do([&] { asSeen.push_back(Text(Dialog(), 107)); }), Press(IDCANCEL)});
  // 25 is one past the last frame at this rate. The check runs on leaving the field, so the error
  // is there although the dialog is then cancelled.
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_VALUETOOHIGH});
  EXPECT_EQ(asSeen.back(), "25");
}

// ---- Go to a position ----------------------------------------------------------------------
TEST_F(OptionsTest, GotoPositionTakesOnlyPositionsInsideTheMeter) {
  struct CASE {
    std::vector<const char*> asFields;
    int nResult;
    // Bars and beats count from 1 and ticks from 0, with 480 ticks to a beat and 1920 to a 4/4
    // bar. So 3:2:240 is 2 * 1920 + 1 * 480 + 240 = 4560.
    LONG lTarget;
  };
  const CASE aCases[] = {
      {{"3", "2", "240"}, 1, 2 * 1920 + 480 + 240},
      {{"1", "1", "0"}, 1, 0},
      {{"1", "5", "0"}, 0, -1},    // 4/4 has no fifth beat
      {{"1", "1", "480"}, 0, -1},  // a tick past the beat
      {{"0", "1", "0"}, 0, -1},
      {{"1", "-1", "0"}, 0, -1},
  };
  for (const CASE& c : aCases) {
    stServices.errors.clear();
    // Minus one marks "not written". Zero would not do, because 1:1:0 is a valid position whose
    // target is 0.
    lGotoTarget = -1;
    std::vector<Step> steps{TypeAll(104, c.asFields)};
    steps.push_back(OkOrCancel());
    EXPECT_EQ(RunDialog("GotoPosDial", GOTOTICKPROC, steps), c.nResult) << c.asFields[1];
    EXPECT_EQ(lGotoTarget, c.lTarget) << c.asFields[1];
    // The error has to appear for a refused position and stay away for an accepted one, which is
    // why the list is cleared before each case.
    EXPECT_EQ(Has(stServices.errors, IDS_DATAINPUTERROR), c.nResult == 0) << c.asFields[1];
  }
}

TEST_F(OptionsTest, PositionArrowsWrapWithinTheirRanges) {
  struct CASE {
    int nField;
    const char* szFrom;
    int nArrow;
    const char* szTo;
  };
  // The arrows run through fixed ranges: bars 1 to 10000, beats 1 to 50, ticks 0 to 479. The beat
  // arrow does not stop at the meter, so it can reach a beat that OK then refuses.
  const CASE aCases[] = {{104, "10000", 114, "1"}, {104, "1", 124, "10000"}, {105, "50", 115, "1"},
                         {105, "1", 125, "50"},    {106, "479", 116, "0"},   {106, "0", 126, "479"},
                         {106, "7", 116, "8"}};
  for (const CASE& c : aCases) {
    std::string sSeen;
    RunDialog("GotoPosDial", GOTOTICKPROC,
              {Type(c.nField, c.szFrom), Press(c.nArrow), Do([&] { sSeen = Text(Dialog(), c.nField); }), Press(IDCANCEL)});
    EXPECT_EQ(sSeen, c.szTo) << c.nField << " " << c.szFrom;
  }
}

// ---- Transport -----------------------------------------------------------------------------
TEST_F(OptionsTest, TransportShowsAMarkedBlockAndStoresItsTimes) {
  lBlockStart = 4 * 1920;  // 5:1:0
  lBlockEnd = 8 * 1920;    // 9:1:0
  stSongHdr.bStartTime = 0;
  std::vector<std::string> asShown;
  EXPECT_EQ(RunDialog("CONTROLDIAL", CONTROLPROC,
                      {Do([&] {
                         // The start position in full, then the bar alone for the stop, punch-in
                         // and punch-out times: the block fills both pairs.
                         for (int nId : {221, 222, 223, 231, 106, 116}) asShown.push_back(Text(Dialog(), nId));
                       }),
                       Press(IDOK)}),
            1);
  EXPECT_EQ(asShown, (std::vector<std::string>{"5", "1", "0", "9", "5", "9"}));
  // The unary plus makes a temporary value, so EXPECT_EQ does not bind a reference to the header's
  // field itself.
  EXPECT_EQ(+stSongHdr.lStartTime, 4 * 1920);
  EXPECT_EQ(+stSongHdr.lStopTime, 8 * 1920);
  EXPECT_EQ(+stSongHdr.lPunchIn, 4 * 1920);
  EXPECT_EQ(+stSongHdr.lPunchOut, 8 * 1920);
  EXPECT_EQ(stSongHdr.bStartTime, 0);
  // An empty block again, since the dialog takes its times from a marked one.
  lBlockStart = lBlockEnd = 0;
}

TEST_F(OptionsTest, TransportStoresTheSwitchesTheRemoteAndTheSmpteSettings) {
  // A null key removes the whole section, so the values read back below do not come from an
  // earlier run. The default of -1 in those reads would expose a key that was not written.
  WritePrivateProfileString("Tivrel.Remote", nullptr, nullptr, "LINKORA.INI");
  stSongHdr.bLoop = 0;
  bNewTakePerPass = 0;
  BOOL bKeepEnabledBefore = TRUE, bKeepEnabledAfter = FALSE;
  EXPECT_EQ(RunDialog("CONTROLDIAL", CONTROLPROC,
                      {Do([&] {
                         bKeepEnabledBefore = IsWindowEnabled(GetDlgItem(Dialog(), 112));
                         // Setting the check sends the dialog no command. The Press(110) that
                         // follows does, and that is when box 112 becomes enabled.
                         CheckDlgButton(Dialog(), 110, 1);
                       }),
                       Press(110), Do([&] {
                         bKeepEnabledAfter = IsWindowEnabled(GetDlgItem(Dialog(), 112));
                         CheckDlgButton(Dialog(), 112, 1);
                         CheckDlgButton(Dialog(), 103, 1);
                         CheckDlgButton(Dialog(), 105, 1);
                         CheckDlgButton(Dialog(), 400, 1);
                         SendDlgItemMessage(Dialog(), 101, CB_SETCURSEL, 9, 0);
                       }),
                       Type(300, "C7"), Type(301, "no note"), Press(IDOK)}),
            1);
  EXPECT_FALSE(bKeepEnabledBefore);
  EXPECT_TRUE(bKeepEnabledAfter);
  EXPECT_EQ(stSongHdr.bLoop, 1);
  EXPECT_EQ(stSongHdr.bChase, 1);
  EXPECT_EQ(bNewTakePerPass, 1);
  // C7 is stored as 12 * (7 + 1) = 96. Text that names no note is stored as 0 and does not keep OK
  // from closing the dialog.
  EXPECT_EQ(nRemoteNotes[0], 96);
  EXPECT_EQ(nRemoteNotes[1], 0);
  EXPECT_EQ(cRemoteChannel, 9);
  EXPECT_EQ(bRemoteOn, 1);
  EXPECT_EQ(bAbsoluteSmpte, 1);
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.Remote", "RecordNote", -1, "LINKORA.INI"), 96);
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.Remote", "PlayNote", -1, "LINKORA.INI"), 0);
  // The file counts channels from 1 and the variable from 0, so list entry 9 is held as 9 and
  // written as 10.
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.Remote", "Channel", -1, "LINKORA.INI"), 10);
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.Remote", "RemoteOn", -1, "LINKORA.INI"), 1);
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.SMPTE", "Absolute", -1, "LINKORA.INI"), 1);
  EXPECT_EQ(GetPrivateProfileInt("Tivrel.SMPTE", "BigDisplay", -1, "LINKORA.INI"), 0);
  // Left on, it would make the time dialog subtract the manager's base from what is typed.
  bAbsoluteSmpte = 0;
  WritePrivateProfileString("Tivrel.SMPTE", nullptr, nullptr, "LINKORA.INI");
}

// The offset's fields are checked frames first, each sent as soon as it is found good.
TEST_F(OptionsTest, TransportRefusesATimeCodeOffsetOutsideItsFields) {
  SETFLAGSMIDI(II_FRAMERATE, 25);
  struct CASE {
    std::vector<const char*> asOffset;  // hours, minutes, seconds, frames
    BOOL bAccepted;
    // What the manager holds after the dialog, whether or not OK was accepted. In the third case
    // hour 24 is refused, but the 12 frames have already gone out and stay.
    int nFramesSent;
  };
  const CASE aCases[] = {
      {{"1", "2", "3", "24"}, TRUE, 24},
      {{"0", "0", "0", "25"}, FALSE, 0},   // frames equal to the rate
      {{"24", "0", "0", "12"}, FALSE, 12},  // hours refused after the frames went
      {{"0", "0", "0", "-1"}, FALSE, 0},
  };
  for (const CASE& c : aCases) {
    // Both copies of the offset, the manager's and the song header's, start from zero, so whatever
    // is found afterwards came from this case. The loop relies on the four item numbers being
    // consecutive.
    for (std::int16_t nItem = II_OFFSETHOURS; nItem <= II_OFFSETFRAMES; ++nItem) SETFLAGSMIDI(nItem, 0);
    std::fill(std::begin(stSongHdr.cSmpteOffset), std::end(stSongHdr.cSmpteOffset), BYTE{0});
    stServices.errors.clear();
    std::vector<Step> steps{TypeAll(401, c.asOffset)};
    steps.push_back(OkOrCancel());
    EXPECT_EQ(RunDialog("CONTROLDIAL", CONTROLPROC, steps), c.bAccepted ? 1 : 0) << c.asOffset[3];
    EXPECT_EQ(Has(stServices.errors, IDS_DATAINPUTERROR), !c.bAccepted) << c.asOffset[3];
    EXPECT_EQ(INFOMIDI(II_OFFSETFRAMES), c.nFramesSent) << c.asOffset[3];
    EXPECT_EQ(stSongHdr.cSmpteOffset[3], c.nFramesSent) << c.asOffset[3];
  }
  // Speaks for the last case: its frames of -1 are refused first, so the hours are not reached.
  EXPECT_EQ(INFOMIDI(II_OFFSETHOURS), 0);
  for (std::int16_t nItem = II_OFFSETHOURS; nItem <= II_OFFSETFRAMES; ++nItem) SETFLAGSMIDI(nItem, 0);
}

TEST_F(OptionsTest, TransportRefusesATimeOutsideTheMeterAndKeepsTheOldOne) {
  // 960 is 1:3:0, a value that the refused 2:5:0 could not be mistaken for.
  stSongHdr.lStartTime = 960;
  EXPECT_EQ(RunDialog("CONTROLDIAL", CONTROLPROC, {TypeAll(221, {"2", "5", "0"}), OkOrCancel()}), 0);
  EXPECT_TRUE(Has(stServices.errors, IDS_DATAINPUTERROR));
  EXPECT_EQ(+stSongHdr.lStartTime, 960);
}

// ---- Metronome -----------------------------------------------------------------------------
TEST_F(OptionsTest, LeadInArrowsWrapAndOkRefusesMoreThanAHundred) {
  struct CASE {
    const char* szFrom;
    int nArrow;
    const char* szTo;
  };
  // A number already above the range is brought back by either arrow: from 150, up goes to 0 and
  // down to 100, not to 149.
  const CASE aCases[] = {{"100", 127, "99"}, {"0", 127, "100"}, {"100", 117, "0"}, {"150", 117, "0"},
                         {"150", 127, "100"}, {"7", 117, "8"}};
  for (const CASE& c : aCases) {
    std::string sSeen;
    RunDialog("METRODIAL", METROPROC,
              {Type(107, c.szFrom), Press(c.nArrow), Do([&] { sSeen = Text(Dialog(), 107); }), Press(IDCANCEL)});
    EXPECT_EQ(sSeen, c.szTo) << c.szFrom << " " << c.nArrow;
  }
  stSongHdr.bAccent = 0;
  stSongHdr.cLeadIn = 2;
  EXPECT_EQ(RunDialog("METRODIAL", METROPROC,
                      {Do([] { CheckDlgButton(Dialog(), 101, 1); }), Type(107, "101"), OkOrCancel()}),
            0);
  EXPECT_TRUE(Has(stServices.errors, IDS_BADLEADIN));
  EXPECT_EQ(stSongHdr.bAccent, 1);  // the boxes are stored before the number is read
  EXPECT_EQ(stSongHdr.cLeadIn, 2);
  // The limit itself is allowed: 100 is stored where 101 was refused.
  EXPECT_EQ(RunDialog("METRODIAL", METROPROC, {Type(107, "100"), Press(IDOK)}), 1);
  EXPECT_EQ(stSongHdr.cLeadIn, 100);
}

// ---- Record input --------------------------------------------------------------------------
TEST_F(OptionsTest, RecordInputStoresThePortTheFiltersAndTheChannels) {
  stSongHdr.cRecPort = 0;
  // Bit n of the filter belongs to box 110 + n. 0x04 is bit 2, so box 112 starts checked; clearing
  // it and checking 116 leaves bit 6, which is 0x40.
  stSongHdr.wRecFilter = 0x04;
  std::string sFirstPort;
  BOOL bControllersShown = FALSE;
  EXPECT_EQ(RunDialog("INPUTDIAL", INPUTPROC,
                      {Do([&] {
                         char szLine[64] = "";
                         // CB_GETLBTEXT is given no buffer size, so szLine has to be large enough
                         // for the port's line and its end.
                         SendDlgItemMessage(Dialog(), 100, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(szLine));
                         sFirstPort = szLine;
                         bControllersShown = IsChecked(Dialog(), 112);
                         SendDlgItemMessage(Dialog(), 100, CB_SETCURSEL, 0, 0);
                         CheckDlgButton(Dialog(), 112, 0);
                         CheckDlgButton(Dialog(), 116, 1);
                         // Channel boxes start at 120, so 129 clears cRecChannels[9] and leaves
                         // the others as they were.
                         CheckDlgButton(Dialog(), 129, 0);
                       }),
                       Press(IDOK)}),
            1);
  EXPECT_TRUE(bControllersShown);
  EXPECT_NE(sFirstPort.find(" Input 1"), std::string::npos) << sFirstPort;
  EXPECT_EQ(stSongHdr.cRecPort, 128);  // "All Inputs"
  EXPECT_EQ(+stSongHdr.wRecFilter, 0x40);
  EXPECT_EQ(stSongHdr.cRecChannels[9], 0);
  EXPECT_EQ(stSongHdr.cRecChannels[0], 1);
  // Entry 0 stands for all inputs and is stored as 128. The ports follow it, so entry 1 is stored
  // as port 0.
  EXPECT_EQ(RunDialog("INPUTDIAL", INPUTPROC,
                      {Do([] { SendDlgItemMessage(Dialog(), 100, CB_SETCURSEL, 1, 0); }), Press(IDOK)}),
            1);
  EXPECT_EQ(stSongHdr.cRecPort, 0);
}

TEST_F(OptionsTest, CancelChangesNothing) {
  stSongHdr.bChase = 0;
  stSongHdr.cLeadIn = 3;
  // The box and the number are changed before Cancel, so a dialog that stored on each change would
  // be caught here.
  EXPECT_EQ(RunDialog("CONTROLDIAL", CONTROLPROC, {Do([] { CheckDlgButton(Dialog(), 103, 1); }), Press(IDCANCEL)}), 0);
  EXPECT_EQ(RunDialog("METRODIAL", METROPROC, {Type(107, "9"), Press(IDCANCEL)}), 0);
  EXPECT_EQ(stSongHdr.bChase, 0);
  EXPECT_EQ(stSongHdr.cLeadIn, 3);
}

}  // namespace
