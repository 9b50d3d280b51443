// Step recording: keys delivered on the immediate connection's input ring as the manager writes
// them, the dialog told of them by IM_INPUT as the frame forwards it, and the notes, position and
// lengths that come out.
#include "editing_fixture.h"
#include "editing_ids.h"
#include "eventedit.h"
#include "playback.h"
#include "record.h"
#include "steprec.h"
#include "test_ring.h"

#include <linkora.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <vector>

namespace {

using namespace editing_test;

// Stands both in nSecondConn and in the IM_INPUT message, so that the dialog takes the announced
// input as coming from the immediate connection.
constexpr INT16 SECOND_CONNECTION = 33;

// The fields of an entered note that step recording decides, compared as a whole. Status and key
// velocity are left out, so a mistake in those would not show in these tests.
struct NOTE {
  LONG lTime;
  BYTE cKey;
  LONG lOffTime;
  BYTE cOffVel;
  bool operator==(const NOTE&) const = default;
};

class StepRecordTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    lpSecondIn = ring_.Get();
    nSecondConn = SECOND_CONNECTION;
  }
  // The dialog closes while the ring is still attached; only then are the globals that lead to the
  // ring cleared.
  void TearDown() override {
    if (hStepDlg) SendMessage(hStepDlg, WM_CLOSE, 0, 0);
    lpSecondIn = nullptr;
    nSecondConn = 0;
    EditingTest::TearDown();
  }

  // The pen's note settings of a graphic editor: a step of 480 and a duration of 479.
  static HWND Open(std::int16_t nIndex = 0, std::int16_t bIsTrack = 1) {
    // The settings event does not stand for a place in the song: lTime carries the step and
    // lOffTime the duration.
    EVENT stSettings = MakeEvent(0x90, 480, 60, 100);
    stSettings.lOffTime = 479;
    return OpenStepRecord(stSettings, nIndex, bIsTrack);
  }
  // A message as the manager writes it into an immediate ring: status, port, data.
  void Deliver(std::vector<BYTE> abMessage, BYTE cPort = 0) {
    // The port goes in second place: {0x90, 60, 100} on port 0 is written as the four bytes 0x90,
    // 0, 60, 100.
    abMessage.insert(abMessage.begin() + 1, cPort);
    MIDIRING* lpRing = ring_.Get();
    // The index advances in a local copy and is stored after the last byte, so the ring shows a
    // message only when it is whole.
    WORD wWrite = lpRing->wWrite;
    for (BYTE c : abMessage) {
      RingData(lpRing)[wWrite] = c;
      wWrite = static_cast<WORD>((wWrite + 1) % lpRing->wSize);
    }
    lpRing->wWrite = wWrite;
  }
  // SendMessage returns after the dialog has handled the input, so the checks can follow directly.
  // One call covers everything delivered since the last.
  static void Announce() { SendMessage(hStepDlg, IM_INPUT, SECOND_CONNECTION, 0); }
  bool RingEmpty() { return ring_.Get()->wRead == ring_.Get()->wWrite; }

  static std::vector<NOTE> Notes(std::int16_t nTrack) {
    std::vector<NOTE> notes;
    for (const EVENT& e : Events(nTrack)) notes.push_back({e.lTime, e.cData1, e.lOffTime, e.cOffVel});
    return notes;
  }
  static std::string Field(int nId) {
    char szText[32] = "";
    GetDlgItemText(hStepDlg, nId, szText, sizeof szText);
    return szText;
  }
  static std::vector<std::string> Position() { return {Field(IDC_EVMEASURE), Field(IDC_EVBEAT), Field(IDC_EVTICK)}; }

  TestRing ring_{255};
};

// Measures and beats count from 1 and ticks from 0, so position 480 reads 1, 2, 0.
const std::vector<std::string> AT_1_1_0{"1", "1", "0"}, AT_1_2_0{"1", "2", "0"}, AT_1_3_0{"1", "3", "0"};

TEST_F(StepRecordTest, AChordIsEnteredAtOnePositionWhichMovesOnOnceWhenItsLastKeyIsReleased) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Field(IDC_EVDURBEATS), "     0");
  EXPECT_EQ(Field(IDC_EVDURTICKS), "479");
  EXPECT_EQ(Field(IDC_STEPBEATS), "     1");
  EXPECT_EQ(Field(IDC_STEPTICKS), "0");
  // Lets the waiting paint messages through before the picture is taken.
  for (MSG msg; PeekMessage(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessage(&msg);
  EXPECT_TRUE(SavePicture(hStepDlg, "stepwin.png"));

  Deliver({0x90, 60, 100});
  Deliver({0x90, 64, 90});
  Announce();
  // Each note is entered on its key press with the set duration, and OFFVEL_OPEN marks it as still
  // waiting for its release.
  EXPECT_EQ(Notes(0), (std::vector<NOTE>{{0, 60, 479, OFFVEL_OPEN}, {0, 64, 479, OFFVEL_OPEN}}));
  EXPECT_EQ(nStepPending, 2);
  EXPECT_EQ(Position(), AT_1_1_0);

  Deliver({0x80, 60, 64});
  Announce();
  EXPECT_EQ(Position(), AT_1_1_0);  // E4 is still held
  // A note-on with velocity 0 is a release that carries no velocity of its own, so the note gets
  // OFFVEL_NONE, while the 0x80 message above left its 64.
  Deliver({0x90, 64, 0});
  Announce();
  EXPECT_EQ(Notes(0), (std::vector<NOTE>{{0, 60, 479, 64}, {0, 64, 479, OFFVEL_NONE}}));
  EXPECT_EQ(nStepPending, 0);
  EXPECT_EQ(+stServices.lPosition, 480);
  EXPECT_EQ(Position(), AT_1_2_0);
  EXPECT_TRUE(bSongChanged);

  // One key pressed and released in a single batch.
  Deliver({0x90, 67, 80});
  Deliver({0x80, 67, 0});
  Announce();
  // The note starts at the new position and ends at 480 + 479 = 959. A release velocity of 0 sent
  // by a note-off is kept as 0.
  EXPECT_EQ(Notes(0).back(), (NOTE{480, 67, 959, 0}));
  EXPECT_EQ(Position(), AT_1_3_0);
}

TEST_F(StepRecordTest, ControllersBendsAndOtherPortsEnterNothing) {
  stSongHdr.cRecPort = 1;
  ASSERT_TRUE(Open());
  // The controller and the bend come on the recording port, so only their kind keeps them out; the
  // note that follows is kept out by its port alone.
  Deliver({0xB0, 7, 100}, 1);
  Deliver({0xE0, 0, 64}, 1);
  Deliver({0x90, 60, 100}, 2);
  Announce();
  EXPECT_TRUE(Notes(0).empty());
  EXPECT_EQ(Position(), AT_1_1_0);
  // Ignored messages still have to be taken off the ring.
  EXPECT_TRUE(RingEmpty());
}

TEST_F(StepRecordTest, ARefusedFieldDropsThePlayedKeysSoThatTheNextOnesAreHeard) {
  struct Case {
    int nField;
    const char* szTyped;
    int nMessage;
  };
  // A beat has 480 ticks, so 479 is the most a tick field takes; beat 5 lies past the end of a
  // four-beat measure.
  const Case cases[] = {{IDC_EVDURTICKS, "480", IDS_BADTICKS},
                        {IDC_STEPTICKS, "480", IDS_BADTICKS},
                        {IDC_EVDURBEATS, "x", IDS_BADBEATS},
                        {IDC_EVBEAT, "5", IDS_BADBEATS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szTyped);
    StartEmptySong();
    ASSERT_TRUE(Open());
    const std::string kept = Field(c.nField);
    SetDlgItemText(hStepDlg, c.nField, c.szTyped);
    Deliver({0x90, 60, 100});
    Announce();
    EXPECT_EQ(stServices.errors, std::vector<int>{c.nMessage});
    EXPECT_TRUE(Notes(0).empty());
    // The manager announces input only to an empty ring: it must not keep the refused key.
    EXPECT_TRUE(RingEmpty());

    SetDlgItemText(hStepDlg, c.nField, kept.c_str());
    Deliver({0x90, 62, 100});
    Announce();
    EXPECT_EQ(Notes(0), (std::vector<NOTE>{{0, 62, 479, OFFVEL_OPEN}}));
    // Only one step recorder may be open, so the next pass could not open its own without this.
    SendMessage(hStepDlg, WM_CLOSE, 0, 0);
  }
}

TEST_F(StepRecordTest, TheLengthButtonsSetTheStepAndTheDuration) {
  struct Case {
    int nButton;
    const char* szStepTicks;
    const char* szDurationTicks;
  };
  // Each button works from what the one before it left.
  const Case cases[] = {{844, "120", "119"}, {IDC_LEGATO, "120", "119"}, {IDC_EVSTACCATO, "120", "60"},
                        {IDC_EVDOTTED, "120", "180"}, {842, "0", "479"}, {IDC_STEPTUPLET, "320", "319"},
                        {845, "60", "59"}};
  ASSERT_TRUE(Open());
  // After 844 the step is 120 and the duration 119, one tick less. Staccato then gives 60, half
  // the step, and dotted 180, one and a half steps. 842 makes the step a whole beat of 480, which
  // the tuplet turns into 320, two thirds of it.
  for (const Case& c : cases) {
    SendMessage(hStepDlg, WM_COMMAND, static_cast<WPARAM>(c.nButton), 0);
    EXPECT_EQ(Field(IDC_STEPTICKS), c.szStepTicks) << c.nButton;
    EXPECT_EQ(Field(IDC_EVDURTICKS), c.szDurationTicks) << c.nButton;
  }
  SendMessage(hStepDlg, WM_COMMAND, 840, 0);
  // A step of 1920 is 4 beats, and the duration of 1919 is 3 beats and 479 ticks.
  EXPECT_EQ(Field(IDC_STEPBEATS), "     4");
  EXPECT_EQ(Field(IDC_EVDURBEATS), "     3");
  EXPECT_EQ(Field(IDC_EVDURTICKS), "479");
  // A tuplet of no notes is refused and changes nothing.
  SetDlgItemText(hStepDlg, IDC_STEPTUPLETNOTES, "0");
  SendMessage(hStepDlg, WM_COMMAND, IDC_STEPTUPLET, 0);
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_BADVALUE});
  // Still the values that 840 left, checked in the template itself because that is what the next
  // notes are made from.
  EXPECT_EQ(+stStepTemplate.lTime, 1920);
  EXPECT_EQ(+stStepTemplate.lOffTime, 1919);
}

TEST_F(StepRecordTest, RestMovesByOneStepAndEntersNothing) {
  ASSERT_TRUE(Open());
  SendMessage(hStepDlg, WM_COMMAND, IDC_REST, 0);
  EXPECT_EQ(+stServices.lPosition, 480);
  EXPECT_EQ(Position(), AT_1_2_0);
  EXPECT_TRUE(Notes(0).empty());
  // The child windows are told after the move, so their message is the last call recorded.
  EXPECT_EQ(stServices.calls.back(), "SendToChildren 1129 0 0");
}

TEST_F(StepRecordTest, DurationsReadBackAsShownInAMeterOfEighths) {
  stSongHdr.nBeats = 6;
  stSongHdr.nBeatUnit = 8;
  EVENT stSettings = MakeEvent(0x90, 960, 60, 100);
  stSettings.lOffTime = 719;
  ASSERT_TRUE(OpenStepRecord(stSettings, 0, 1));
  // The beats of a duration stay 480 ticks long even in 6/8: 719 = 480 + 239. Reading the fields
  // back with beats of 240 would give 479 and shorten the note.
  EXPECT_EQ(Field(IDC_EVDURBEATS), "     1");
  EXPECT_EQ(Field(IDC_EVDURTICKS), "239");
  Deliver({0x90, 60, 100});
  Deliver({0x80, 60, 0});
  Announce();
  EXPECT_EQ(Notes(0), (std::vector<NOTE>{{0, 60, 719, 0}}));
  EXPECT_EQ(+stServices.lPosition, 960);
}

TEST_F(StepRecordTest, ClosingWithAKeyHeldEndsItsNoteAtTheDurationWithoutAReleaseVelocity) {
  ASSERT_TRUE(Open());
  Deliver({0x90, 60, 100});
  Announce();
  // Closing settles a note still marked OFFVEL_OPEN, so none stays in the track waiting for a
  // release that cannot come.
  SendMessage(hStepDlg, WM_CLOSE, 0, 0);
  EXPECT_EQ(hStepDlg, HWND{0});
  EXPECT_EQ(Notes(0), (std::vector<NOTE>{{0, 60, 479, OFFVEL_NONE}}));
}

TEST_F(StepRecordTest, OnlyOneStepRecorderOpensAndItIsTitledByItsTarget) {
  std::snprintf(stTracks[2].szName, sizeof stTracks[2].szName, "Bass");
  ASSERT_TRUE(Open(2, 1));
  char szTitle[64] = "";
  GetWindowText(hStepDlg, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "Step Record Track 3 : Bass");
  const HWND hFirst = hStepDlg;
  // Refused even though the target is another one, a pattern; the first dialog and its handle stay
  // as they were.
  EXPECT_FALSE(Open(0, 0));
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_ALREADYSTEPPING});
  EXPECT_EQ(hStepDlg, hFirst);
}

TEST_F(StepRecordTest, APatternsNoteEndsAtTheDurationAfterItsStartFolded) {
  stPatterns[0].lLength = 1920;
  std::snprintf(stPatterns[0].szName, sizeof stPatterns[0].szName, "Groove");
  // The song stands in the second round of the pattern: 2400 less its length of 1920 puts the note
  // at 480.
  stServices.lPosition = 1920 + 480;
  ASSERT_TRUE(Open(0, 0));
  char szTitle[64] = "";
  GetWindowText(hStepDlg, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "Step Record Pattern 1 : Groove");
  Deliver({0x90, 36, 100});
  Deliver({0x80, 36, 0});
  Announce();
  // Notes() reads tracks only, so the pattern's list is locked here and its first event copied out
  // before the unlock.
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stPatterns[0].hEvents));
  ASSERT_TRUE(lpList);
  const EVENT stNote = ListEvents(lpList)[0];
  GlobalUnlock(stPatterns[0].hEvents);
  EXPECT_EQ(+stNote.lTime, 480);
  EXPECT_EQ(+stNote.lOffTime, 959);
  // Only the note's time is folded. The song position moves on by the step, from 2400 to 2880.
  EXPECT_EQ(+stServices.lPosition, 1920 + 960);
}

}  // namespace
