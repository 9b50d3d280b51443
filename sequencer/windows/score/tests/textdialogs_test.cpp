// The text and symbol editors as a user meets them: from the score's insert tools and from the
// event editing's EditEvent, with their refusals and what they leave in the event.
#include <editors.h>
#include <eventedit.h>
#include <scoremouse.h>
#include <textdialogs.h>

#include "editing_fixture.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

namespace {

using namespace editing_test;

class TextDialogsTest : public EditingTest {
 protected:
  static std::string TextOf(const EVENT& e) {
    char szText[256] = "";
    return GetEventText(EventData(e), szText, sizeof szText) ? szText : "<none>";
  }
};

// Selects a list item by its index, which is the glyph code less 33. LB_SETCURSEL sends the dialog
// no notice, so the choice counts when OK reads the list.
Step Choose(int nIndex) {
  return [nIndex] {
    if (!ActiveDialog()) return false;
    SendDlgItemMessage(ActiveDialog(), 200, LB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    return true;
  };
}

// The click at tick 490 rounds to 480, one quarter into the first measure, which the position
// fields show as measure 1, beat 2.
TEST_F(TextDialogsTest, ALyricEnteredWithTheTextToolIsStoredWithItsText) {
  nScoreTool = TOOL_TEXT;
  stInsertTemplate = MakeEvent(EV_LYRIC, 0);
  RunWith({Check([] {
             EXPECT_EQ(ItemText(130), "1");  // the click's position, rounded to the quantum
             EXPECT_EQ(ItemText(131), "2");
             EXPECT_TRUE(IsDlgButtonChecked(ActiveDialog(), 110));
           }),
           SetText(200, "birth"), Click(IDOK)},
          [] { EXPECT_TRUE(InsertScoreEvent(0, 490, 0)); });
  const std::vector<EVENT> events = Events(0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].cStatus, EV_LYRIC);
  EXPECT_EQ(+events[0].lTime, 480);
  EXPECT_EQ(TextOf(events[0]), "birth");
  // Cancel inserts nothing
  RunWith({Click(IDCANCEL)}, [] { EXPECT_FALSE(InsertScoreEvent(0, 960, 0)); });
  EXPECT_EQ(Events(0).size(), 1u);
}

TEST_F(TextDialogsTest, AnEmptiedTextKeepsItsKindChoiceAndLosesItsBlock) {
  // The explicit length 3 keeps the closing zero in the event's block; a plain "to" would store
  // two bytes without it.
  AddEvents(0, {WithData(EV_LYRIC, 0, std::string("to\0", 3))});
  // The list stays locked while EditEvent works on it through this pointer, and is unlocked before
  // Events reads the track again.
  EVENTLIST* lpList = Lock(0);
  RunWith({Check([] { EXPECT_EQ(ItemText(200), "to"); }), SetText(200, ""), Click(111), Click(IDOK)},
          [lpList] { EXPECT_EQ(EditEvent(hFrameWnd, 0, 1, lpList, 0), 1); });
  Unlock(0);
  const std::vector<EVENT> events = Events(0);
  ASSERT_EQ(events.size(), 1u);
  // Button 111 was chosen before OK, so the lyric has become a mark although its text is gone.
  EXPECT_EQ(events[0].cStatus, EV_MARK);
  EXPECT_EQ(EventData(events[0]), 0);
}

TEST_F(TextDialogsTest, TheSymbolEditorRefusesABeatBeyondTheMeterAndTakesTheChosenGlyph) {
  AddEvents(0, {MakeEvent(EV_SYMBOL, 0, 71, 85)});
  EVENTLIST* lpList = Lock(0);
  stServices.Reset();
  RunWith({Check([] {
             // Glyph 85 is item 52, and the codes 33 to 254 make 222 items.
             EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), 200, LB_GETCURSEL, 0, 0), 85 - 33);
             EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), 200, LB_GETCOUNT, 0, 0), 254 - 33 + 1);
           }),
           SetText(131, "5"), Click(IDOK), Check([] { EXPECT_NE(ActiveDialog(), 0); }),  // 4/4: refused, still open
           SetText(131, "3"), Choose(217 - 33), Click(IDOK)},
          [lpList] { EXPECT_EQ(EditEvent(hFrameWnd, 0, 1, lpList, 0), 1); });
  Unlock(0);
  // Just one refusal: beat 5 does not exist in 4/4, while beat 3 is accepted.
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_BADBEATS});
  const std::vector<EVENT> events = Events(0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].cData2, 217);
  // Beat 3 starts two quarters of 480 ticks after the measure's start.
  EXPECT_EQ(+events[0].lTime, 960);
}

TEST_F(TextDialogsTest, ThePedalGlyphChosenForANewSymbolIsStoredAsTheSustainController) {
  nScoreTool = TOOL_SYMBOL;
  stInsertTemplate = MakeEvent(EV_SYMBOL, 0);  // no glyph: the dialog chooses
  // Item 128 is glyph 161. It is not stored as a symbol event: the track receives a control change
  // with controller 64, sustain, at 127, which is pedal down.
  RunWith({Choose(161 - 33), Click(IDOK)}, [] { EXPECT_TRUE(InsertScoreEvent(0, 0, 0)); });
  const std::vector<EVENT> events = Events(0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].cStatus, 0xB0);
  EXPECT_EQ(events[0].cData1, 64);
  EXPECT_EQ(events[0].cData2, 127);
}

}  // namespace
