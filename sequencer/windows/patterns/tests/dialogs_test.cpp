// The pattern dialogs inside their modal loops: the track pattern list (entries added, inserted,
// removed and cleared, the song lengthened to hold the list, an emptied list gone after OK) and
// the pattern settings (a shorter length asked first and the events past it deleted).
#include "patternops.h"

#include "dialog_script.h"
#include "pattern_events.h"
#include "test_services.h"

#include <program.h>
#include <song.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The count bounds the loop, so a track with a count of zero gives an empty vector and
// TrackPatternAt is not called.
std::vector<std::int16_t> Entries(std::int16_t nTrack) {
  std::vector<std::int16_t> stEntries;
  for (std::int16_t i = 0; i < stTracks[nTrack].nPatCount; ++i) stEntries.push_back(TrackPatternAt(nTrack, i));
  return stEntries;
}

// LB_SETCURSEL sends the dialog no LBN_SELCHANGE, so the command that follows has to find the
// selection by itself. A line of -1 clears the selection.
void Select(HWND hDlg, int nList, int nLine) { SendDlgItemMessage(hDlg, nList, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0); }

// LB_GETTEXT takes no buffer size, so the lines read here must fit in 40 bytes with their
// terminator. The buffer starts empty, so a line that does not exist compares as an empty string.
std::string Line(HWND hDlg, int nList, int nLine) {
  char szLine[40] = "";
  SendDlgItemMessage(hDlg, nList, LB_GETTEXT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(szLine));
  return szLine;
}

class TrackPatternListTest : public ::testing::Test {
 protected:
  // The errors are cleared after the song is set up, so a test sees just those its own dialog
  // raises.
  void SetUp() override {
    StartEmptySong();
    stServices.errors.clear();
    ASSERT_TRUE(frame_.Open());
  }
  // The frame closes while the song still exists, so its windows never outlive the data they show.
  void TearDown() override {
    frame_.Close();
    FreeSong();
  }
  // DialogBoxParam returns only when the dialog ends, so the last step has to close it. The 2 is
  // the track whose list is edited, the same one the tests read with Entries(2).
  static int Run(std::vector<Step> stSteps) {
    return RunScript(std::move(stSteps), [] { return DialogBoxParam(hInst, "TRACKPATDIAL", hFrameWnd, TRACKPATPROC, 2); });
  }

 private:
  DialogFrame frame_;
};

TEST_F(TrackPatternListTest, EntriesAreAddedInsertedAndRemovedAndOkLengthensTheSong) {
  lstrcpy(stPatterns[4].szName, "Verse");
  stSongHdr.lSongLength = 1000;
  const int nResult = Run({Do([](HWND h) {
                             EXPECT_EQ(SendDlgItemMessage(h, 100, LB_GETCOUNT, 0, 0), 255);
                             EXPECT_EQ(Line(h, 100, 4), "5. Verse");
                             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 112)));  // a new list: nothing to insert before
                             Select(h, 100, 4);
                             Command(h, 110);
                             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 112)));
                             Select(h, 100, 0);
                             Command(h, 110);
                             Select(h, 100, 9);
                             Select(h, 101, 1);
                             Command(h, 112);  // before the second entry
                             EXPECT_EQ(Line(h, 101, 1), "10. ");
                             Select(h, 101, 0);
                             Command(h, 111);
                             EXPECT_EQ(SendDlgItemMessage(h, 101, LB_GETCURSEL, 0, 0), 0);
                             Select(h, 101, -1);
                             Command(h, 111);  // none selected
                           }),
                           Press(IDOK)});
  EXPECT_EQ(nResult, 1);
  EXPECT_EQ(Entries(2), (std::vector<std::int16_t>{9, 0}));
  EXPECT_EQ(stServices.errors, std::vector<int>{1095});
  // The unary plus hands EXPECT_EQ a copy of the value, so no reference is bound to the field
  // itself. The length rises from 1000 to 3840.
  EXPECT_EQ(+stSongHdr.lSongLength, 2 * 1920);  // two patterns of the default length
}

// The list exists before the dialog opens, so this covers an existing list loaded and then
// emptied. OK must leave a zero handle, not an allocated block with no entries.
TEST_F(TrackPatternListTest, AListClearedAndClosedWithOkLeavesTheTrackWithoutOne) {
  ASSERT_TRUE(InsertTrackPattern(2, 0, 3));
  Run({Do([](HWND h) {
         EXPECT_EQ(Line(h, 101, 0), "4. ");
         Command(h, 113);
         EXPECT_EQ(SendDlgItemMessage(h, 101, LB_GETCOUNT, 0, 0), 0);
       }),
       Press(IDOK)});
  EXPECT_EQ(+stTracks[2].hPatList, 0);
  EXPECT_EQ(+stTracks[2].nPatCount, 0);
}

// ---- The pattern settings ------------------------------------------------------------------

std::string Text(HWND hDlg, int nId) {
  char szText[32] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  return szText;
}

class PatternSettingsTest : public TrackPatternListTest {
 protected:
  // A 3/4 measure is 3 * 480 = 1440 ticks, so 2880 is two measures. One measure and two beats end
  // at 1440 + 960 = 2400, and the events lie just before, on and after that tick. Each insertion
  // returns the list pointer for the next one, and the unlock pairs with the lock GetPatternEvents
  // leaves. The calls are cleared last, so only the dialog's own remain.
  void SetUp() override {
    TrackPatternListTest::SetUp();
    PATTERN& p = stPatterns[2];
    p.cBeats = 3;
    p.cBeatUnit = 4;
    p.lLength = 2880;
    EVENTLIST* lpList = GetPatternEvents(2);
    for (LONG l : {0, 2399, 2400, 2700}) lpList = InsertPatternEvent(MakeEvent(0x90, l, 60, 100), 2, lpList);
    GlobalUnlock(p.hEvents);
    stServices.calls.clear();
  }
  static int Edit(std::vector<Step> stSteps) {
    return RunScript(std::move(stSteps), [] { return DialogBoxParam(hInst, "PATTERNEDIT", hFrameWnd, PATTERNEDITPROC, 2); });
  }
  // This step checks the fields as loaded before it changes them, so it has to come first in a
  // script. It only types the new length; nothing is applied until OK.
  static Step ShortenToOneMeasureTwoBeats() {
    return Do([](HWND h) {
      char szCaption[32] = "";
      GetWindowText(h, szCaption, sizeof szCaption);
      EXPECT_STREQ(szCaption, "Pattern 3 Settings");
      EXPECT_EQ(Text(h, 104), "2");
      EXPECT_EQ(Text(h, 105), "0");
      EXPECT_EQ(Text(h, 103), "4");
      SetDlgItemText(h, 104, "1");
      SetDlgItemText(h, 105, "2");
    });
  }
};

// An event exactly on the new end is deleted too: had the note at 2400 stayed, Times would hold
// 2400 twice.
TEST_F(PatternSettingsTest, ShorteningAskedAndAgreedDeletesTheEventsFromTheNewEndOn) {
  EXPECT_EQ(Edit({ShortenToOneMeasureTwoBeats(), Press(IDOK)}), 1);
  EXPECT_EQ(stServices.calls, std::vector<std::string>{"QuestionBox 1100"});
  EXPECT_EQ(+stPatterns[2].lLength, 2400);
  EXPECT_EQ(Times(2), (std::vector<LONG>{0, 2399, 2400}));  // the end event at the new end
}

// Tempo 301 and beat 3 are each refused with error 1079, and the focus moves to the field at
// fault. With both mended, OK closes the dialog although the question is answered no: the tempo of
// 90 is stored, while the length stays 2880 with its four events and the end event.
TEST_F(PatternSettingsTest, ShorteningRefusedKeepsLengthAndEventsAndBadFieldsKeepTheDialogOpen) {
  stServices.bQuestionAnswer = FALSE;
  Edit({ShortenToOneMeasureTwoBeats(), Do([](HWND h) {
          SetDlgItemText(h, 107, "301");
          Command(h, IDOK);
          EXPECT_EQ(GetFocus(), GetDlgItem(h, 107));
          SetDlgItemText(h, 107, "90");
          SetDlgItemText(h, 105, "3");  // not below the beats of a measure
          Command(h, IDOK);
          EXPECT_EQ(GetFocus(), GetDlgItem(h, 105));
          SetDlgItemText(h, 105, "2");
        }),
        Press(IDOK)});
  EXPECT_EQ(stServices.errors, (std::vector<int>{1079, 1079}));
  EXPECT_EQ(+stPatterns[2].lLength, 2880);
  EXPECT_EQ(+stPatterns[2].nTempo, 90);
  EXPECT_EQ(Times(2).size(), 5u);
}

// ---- Cloning -------------------------------------------------------------------------------

TEST_F(TrackPatternListTest, ACloneGoesToTheChosenPatternAndNeverOntoItself) {
  lstrcpy(stPatterns[2].szName, "Break");
  EVENTLIST* lpList = GetPatternEvents(2);
  lpList = InsertPatternEvent(MakeEvent(0x90, 0, 60, 100), 2, lpList);
  GlobalUnlock(stPatterns[2].hEvents);
  // The line is captured by value because the step runs after Choose has returned.
  const auto Choose = [](int nLine) {
    return Do([nLine](HWND h) {
      char szCaption[40] = "";
      GetWindowText(h, szCaption, sizeof szCaption);
      EXPECT_STREQ(szCaption, "Choose Destination Pattern");
      SendDlgItemMessage(h, 102, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
    });
  };
  // ClonePattern opens the chooser itself and returns the destination's index, or -1 when nothing
  // was copied, which covers both the source chosen as its own destination and Cancel.
  EXPECT_EQ(RunScript({Choose(8), Press(IDOK)}, [] { return ClonePattern(2); }), 8);
  EXPECT_STREQ(stPatterns[8].szName, "Break");
  // Different handles show that the clone has its own event block, so freeing or editing one
  // pattern leaves the other alone.
  EXPECT_NE(+stPatterns[8].hEvents, +stPatterns[2].hEvents);
  EXPECT_EQ(RunScript({Choose(2), Press(IDOK)}, [] { return ClonePattern(2); }), -1);
  EXPECT_EQ(RunScript({Choose(5), Press(IDCANCEL)}, [] { return ClonePattern(2); }), -1);
  EXPECT_STREQ(stPatterns[5].szName, "");
}

}  // namespace
