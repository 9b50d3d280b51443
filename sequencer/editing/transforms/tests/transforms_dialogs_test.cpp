// The transform commands as a user meets them: their dialogs, what OK stores, the refusals, the
// scope they open on, and a picture of each dialog.
#include "transforms_fixture.h"
#include "editing_ids.h"
#include "transforms_ids.h"

#include <win16/controls.h>
#include <win16/user.h>

#include <memory>

namespace {

using namespace transforms_test;

// Each case calls a transform command inside RunWith, whose steps act on the open dialog in list
// order: they click, fill fields and check what the dialog shows. After the command returns, the
// case checks the settings it stored, the errors gathered in stServices and the events of track 0.
// The settings are globals, so they carry over between commands within one case, and the fixture
// resets them before the next.
class TransformDialogsTest : public TransformsTest {};

// Gives false while no dialog is active and once more on the first call that finds one, so the
// picture is taken on a later call. The flag sits behind a shared pointer because copies of the
// step must share it.
Step Picture(const char* szName) {
  auto bWaited = std::make_shared<bool>(false);
  return [szName, bWaited] {
    if (!ActiveDialog()) return false;
    if (!*bWaited) return *bWaited = true, false;
    EXPECT_TRUE(SavePicture(ActiveDialog(), szName)) << szName;
    return true;
  };
}

std::string Caption() {
  char szText[128] = "";
  GetWindowText(ActiveDialog(), szText, sizeof szText);
  return szText;
}

// CB_SETCURSEL changes the line without notifying the dialog, so the CBN_SELCHANGE a user's choice
// would cause is sent by hand, with the control's handle in the low word and the code in the high
// word.
Step Select(int nId, int nLine) {
  return Check([nId, nLine] {
    SendDlgItemMessage(ActiveDialog(), nId, CB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
    SendMessage(ActiveDialog(), WM_COMMAND, static_cast<WPARAM>(nId),
                MAKELPARAM(GetDlgItem(ActiveDialog(), nId), CBN_SELCHANGE));
  });
}

// Placed after a refused OK or button to show that the dialog is still open and has put the focus
// on the field at fault.
Step ExpectFocus(int nId) {
  return Check([nId] { EXPECT_EQ(GetFocus(), GetDlgItem(ActiveDialog(), nId)) << nId; });
}

TEST_F(TransformDialogsTest, EachDialogOpensWithItsCaptionAndCancelChangesNothing) {
  struct Case {
    const char* szPicture;
    const char* szCaption;
    std::function<BOOL()> fnCommand;
  };
  // Key Map Translate refuses to open its dialog without key maps, so the case supplies a zeroed
  // block with one named map. The 6 bytes copied include the terminating zero.
  hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = static_cast<KEYMAP*>(GlobalLock(hKeyMaps));
  std::memcpy(lpMaps[1].szName, "Drums", 6);
  GlobalUnlock(hKeyMaps);
  AddEvents(0, {Note(130, 61, 90, 100)});
  // HarmonizeEvents takes the list by reference because it may move, so a null list needs a
  // variable of its own.
  EVENTLIST* lpNone = nullptr;
  const Case cases[] = {
      {"transpose.png", "Transpose", [] { return TransposeEvents(0, 0, nullptr); }},
      {"harmonize.png", "Harmonize", [&lpNone] { return HarmonizeEvents(0, 0, 0, lpNone); }},
      {"rechannel.png", "Rechannel", [] { return RechannelEvents(0, 0, nullptr); }},
      {"remap.png", "Remap Controller", [] { return RemapEvents(0, 0, nullptr); }},
      {"maptrans.png", "Key Map Translate", [] { return TranslateKeyMap(0, 0, nullptr); }},
      {"quantize.png", "Quantize Settings", [] { return QuantizeEvents(0, 0, nullptr); }},
      {"humanize.png", "Humanize Settings", [] { return HumanizeEvents(0, 0, nullptr); }},
      {"swing.png", "Swing Settings", [] { return SwingEvents(0, 0, nullptr); }},
      {"length.png", "Change Lengths", [] { return ChangeLengths(0, 0, nullptr); }},
  };
  for (const Case& c : cases) {
    // Starts as TRUE so that the FALSE expected below can only come from the command.
    BOOL bDone = TRUE;
    RunWith({Check([&] { EXPECT_EQ(Caption(), c.szCaption); }), Picture(c.szPicture), Click(IDCANCEL)},
            [&] { bDone = c.fnCommand(); });
    EXPECT_FALSE(bDone) << c.szCaption;
    EXPECT_EQ(LONG{Events(0)[0].lTime}, 130) << c.szCaption;
    EXPECT_EQ(Events(0)[0].cData1, 61) << c.szCaption;
  }
  GlobalFree(hKeyMaps);
  // The handle is global; left set, it would name freed memory to whatever runs next.
  hKeyMaps = 0;
}

TEST_F(TransformDialogsTest, TransposeRefusesAnAmountOutOfRangeAndWithoutABlockActsOnTheWholeTrack) {
  stSongHdr.nInitialKey = 1;
  AddEvents(0, {Note(0, 60, 90, 10), Note(0x7FFFFF00, 63, 90, 10)});
  stSongHdr.lSongLength = 100;  // the events past the song length are still the track's
  // The range 0 to 0 means no block, so the dialog opens on all events. 128 is refused with the
  // focus on the amount, and one step up from 126 wraps to -126. The last entry, 5 by key, is the
  // one stored.
  RunWith({Check([] {
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_ALLEVENTS));
             EXPECT_EQ(ItemText(IDC_AMOUNT), "0");
           }),
           Click(IDC_AMOUNTDOWN), Check([] { EXPECT_EQ(ItemText(IDC_AMOUNT), "-1"); }), SetText(IDC_AMOUNT, "128"),
           Click(IDOK), ExpectFocus(IDC_AMOUNT), SetText(IDC_AMOUNT, "126"), Click(IDC_AMOUNTUP),
           Check([] { EXPECT_EQ(ItemText(IDC_AMOUNT), "-126"); }), SetText(IDC_AMOUNT, "5"), Click(IDC_BYKEY),
           Click(IDOK)},
          [] { EXPECT_TRUE(TransposeEvents(0, 0, nullptr)); });
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_BADVALUE});
  EXPECT_EQ(nEditValue, 5);
  EXPECT_EQ(nEditOption, 1);
  EXPECT_EQ(lEditTo, TIME_END);
  // 60 + 5 is 65, an F, which G major raises to 66.
  EXPECT_EQ(Events(0)[0].cData1, 66) << "C up a fourth in G major";
  EXPECT_EQ(Events(0)[1].cData1, 67) << "E flat up a fourth, spelled D sharp: G sharp, then G in G major";
}

TEST_F(TransformDialogsTest, QuantizeNoteButtonsDottedAndTupletSetTheResolution) {
  AddEvents(0, {Note(130, 60, 90, 200)});
  lBlockStart = 0;
  lBlockEnd = 1000;
  // The refusals come in this order: a tuplet count of 0, a grid of 0 quarters and 0 ticks, 480
  // ticks (a whole quarter, which belongs in the quarters field), and a strength of 0. A dotted
  // quarter is 480 * 3 / 2 = 720 ticks, shown as 1 quarter and 240 ticks. One step up from
  // strength 100 wraps to 1.
  RunWith({Check([] {
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_BLOCKEVENTS));
             EXPECT_EQ(ItemText(IDC_GRIDQUARTERS), "     0");
             EXPECT_EQ(ItemText(IDC_GRIDTICKS), "240");
             EXPECT_EQ(ItemText(IDC_STRENGTH), "100");
           }),
           Click(IDC_WHOLE), Check([] { EXPECT_EQ(ItemText(IDC_GRIDQUARTERS), "     4"); }), Click(IDC_QUARTER),
           Click(IDC_DOTTED), Check([] { EXPECT_EQ(ItemText(IDC_GRIDQUARTERS), "     1"); }),
           Check([] { EXPECT_EQ(ItemText(IDC_GRIDTICKS), "240"); }), Click(IDC_EIGHTH), Click(IDC_TUPLET),
           Check([] { EXPECT_EQ(ItemText(IDC_GRIDTICKS), "360"); }), SetText(IDC_TUPLETIN, "0"), Click(IDC_TUPLET),
           ExpectFocus(IDC_TUPLETIN), SetText(IDC_GRIDQUARTERS, "0"), SetText(IDC_GRIDTICKS, "0"), Click(IDOK),
           ExpectFocus(IDC_GRIDTICKS), SetText(IDC_GRIDTICKS, "480"), Click(IDOK), SetText(IDC_GRIDTICKS, "240"),
           Click(IDC_STRENGTHUP), Check([] { EXPECT_EQ(ItemText(IDC_STRENGTH), "1"); }), SetText(IDC_STRENGTH, "0"),
           Click(IDOK), ExpectFocus(IDC_STRENGTH), SetText(IDC_STRENGTH, "100"), Click(IDOK)},
          [] { EXPECT_TRUE(QuantizeEvents(lBlockStart, lBlockEnd, nullptr)); });
  EXPECT_EQ(stServices.errors, (std::vector<int>{IDS_BADVALUE, IDS_BADTICKS, IDS_BADTICKS, IDS_BADVALUE}));
  EXPECT_EQ(+lQuantizeGrid, 240);
  // The start rounds as (130 + 120) / 240 * 240 = 240 and carries the end from 330 to 440. The
  // length of 200 is then filled up to 240 less one tick: 440 + 40 - 1 = 479.
  EXPECT_EQ(LONG{Events(0)[0].lTime}, 240);
  EXPECT_EQ(LONG{Events(0)[0].lOffTime}, 479);
}

TEST_F(TransformDialogsTest, HumanizeAtNoneClearsItsSwitchAndRefusesWhatChangeLengthsLeft) {
  AddEvents(0, {Note(1000, 60, 90, 100)});
  // Both dialogs share the start and duration percentages, so the 400 accepted here is what
  // Humanize opens with next. The start moves to 1000 * 400 / 100 = 4000.
  RunWith({SetText(IDC_STARTSPERCENT, "400"), SetText(IDC_DURATIONSPERCENT, "100"), Click(IDOK)},
          [] { EXPECT_TRUE(ChangeLengths(0, 0, nullptr)); });
  EXPECT_EQ(LONG{Events(0)[0].lTime}, 4000);
  // Humanize refuses the inherited 400 only at OK. The velocity arrow's id is found from its
  // field's id, using the same distance as between the starts field and its arrow; one step up
  // from 100 wraps to 0.
  RunWith({Check([] { EXPECT_EQ(ItemText(IDC_STARTSPERCENT), "400"); }), Click(IDOK), ExpectFocus(IDC_STARTSPERCENT),
           SetText(IDC_STARTSPERCENT, "0"), Click(IDC_VELOCITIESPERCENT + IDC_PERCENTUP - IDC_STARTSPERCENT),
           Check([] { EXPECT_EQ(ItemText(IDC_VELOCITIESPERCENT), "0"); }), Click(IDOK)},
          [] { EXPECT_TRUE(HumanizeEvents(0, 0, nullptr)); });
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_BADVALUE});
  EXPECT_FALSE(bEditStarts);
  EXPECT_FALSE(bEditVelocities);
  EXPECT_EQ(LONG{Events(0)[0].lTime}, 4000) << "starts were not humanized";
  // Opened again, the dialog shows the switch that the 0 percent cleared.
  RunWith({Check([] { EXPECT_FALSE(IsDlgButtonChecked(ActiveDialog(), IDC_STARTS)); }), Click(IDCANCEL)},
          [] { HumanizeEvents(0, 0, nullptr); });
}

TEST_F(TransformDialogsTest, SwingStoresItsBeatAndRemapNarrowsTheFilterToItsSource) {
  RunWith({Check([] { EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), IDC_QUARTER)); }), Click(IDC_STRENGTHDOWN),
           Check([] { EXPECT_EQ(ItemText(IDC_STRENGTH), "99"); }), Click(IDC_EIGHTH), Click(IDOK)},
          [] { EXPECT_TRUE(SwingEvents(0, 0, nullptr)); });
  EXPECT_EQ(nSwingStrength, 99);
  EXPECT_EQ(nSwingBeat, 240);

  RunWith({Check([] {
             EXPECT_EQ(std::int16_t{stEventFilter.wBend}, 1);
             EXPECT_EQ(std::int16_t{stEventFilter.wControl}, 0);
             EXPECT_EQ(std::int16_t{stEventFilter.wNotes}, 0);
           }),
           Select(IDC_REMAPFROM, 9), Check([] {
             EXPECT_EQ(std::int16_t{stEventFilter.wBend}, 0);
             EXPECT_EQ(std::int16_t{stEventFilter.wControl}, 1);
           }),
           Select(IDC_REMAPTO, 0), Click(IDOK)},
          [] { EXPECT_TRUE(RemapEvents(0, 0, nullptr)); });
  EXPECT_EQ(nRemapFrom, 9);
  EXPECT_EQ(nRemapTo, 0);
}

TEST_F(TransformDialogsTest, KeyMapTranslateWithoutKeyMapsSaysSoAndDoesNothing) {
  hKeyMaps = 0;
  // Called without RunWith, since the refusal comes before any dialog that steps would have to
  // close.
  EXPECT_FALSE(TranslateKeyMap(0, 0, nullptr));
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_NOKEYMAPS});
}

}  // namespace
