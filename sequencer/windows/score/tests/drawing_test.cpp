// Notes drawn on a recording device context: heads, accidentals and beams where a reader of
// music expects them.
#include <drawing.h>
#include <musictables.h>
#include <scoreout.h>
#include <scoreview.h>

#include "test_events.h"
#include "test_services.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CALL {
  std::string sKind;
  std::vector<int> values;  // coordinates, then glyph codes for a text
  std::string sFont;
};

CALL Parse(const std::string& s) {
  std::istringstream in(s);
  CALL c;
  in >> c.sKind;
  int nLeading = c.sKind == "text" ? 2 : 0;
  for (std::string w; in >> w;) {
    if (c.sKind == "text" && nLeading == 0 && c.sFont.empty()) {
      c.sFont = w;
      continue;
    }
    if (w == "upper" || w == "lower") {
      c.sFont = w;
      continue;
    }
    c.values.push_back(std::stoi(w));
    if (nLeading) --nLeading;
  }
  return c;
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEmptySong();
    hdc_ = CreateCompatibleDC(0);
    hBitmap_ = CreateCompatibleBitmap(hdc_, 800, 200);
    hOldBitmap_ = SelectObject(hdc_, hBitmap_);
    stView_ = {};
    stView_.nNotePoints = 18;
    stView_.nMarkPoints = 8;
    stView_.nLyricPoints = 12;
    stView_.nWidthTenths = 65;
    stView_.cMeasures = 3;
    stView_.cGrouping = 32;
    CreateScoreFonts(hdc_, hdc_, &stView_);
    stTracks[0].cClef = CLEF_TREBLE;
    lpScoreRecorder = &recorder_;
  }
  void TearDown() override {
    lpScoreRecorder = nullptr;
    DeleteScoreFonts(&stView_);
    SelectObject(hdc_, hOldBitmap_);
    DeleteObject(hBitmap_);
    DeleteDC(hdc_);
    FreeSong();
  }
  // Draws the first line of track 0 and returns what was drawn.
  std::vector<CALL> Draw(std::initializer_list<EVENT> events, BYTE cClef = CLEF_TREBLE) {
    for (const EVENT& e : events) InsertTrackEvent(e, 0, nullptr);
    LayoutMeasures(0, 0, &stView_, 0);
    const HGDIOBJ hOld = SelectObject(hdc_, stView_.hMusicFont);
    DrawTrackLine(hdc_, &stView_, 40, 0, 0, cClef);
    SelectObject(hdc_, hOld);
    std::vector<CALL> calls;
    for (const std::string& s : recorder_.calls) calls.push_back(Parse(s));
    return calls;
  }
  static std::vector<CALL> Texts(const std::vector<CALL>& calls, int nCode) {
    std::vector<CALL> found;
    for (const CALL& c : calls)
      if (c.sKind == "text" && c.values.size() > 2 && c.values[2] == nCode) found.push_back(c);
    return found;
  }
  static int Count(const std::vector<CALL>& calls, const char* szKind) {
    int n = 0;
    for (const CALL& c : calls) n += c.sKind == szKind;
    return n;
  }
  int HeadY(int nIndex) const {
    return 40 + stView_.nClefOffsets[0] - static_cast<int>(stView_.fStep * (nIndex - 35));
  }

  HDC hdc_{};
  HBITMAP hBitmap_{};
  HGDIOBJ hOldBitmap_{};
  SCOREVIEW stView_{};
  SCORERECORDER recorder_;
};

TEST_F(DrawingTest, ASecondInAChordMovesItsUpperHeadBesideTheStem) {
  const auto calls = Draw({Note(0, 60, 480), Note(0, 62, 480), Note(0, 64, 480)});
  const auto heads = Texts(calls, 246);
  ASSERT_EQ(heads.size(), 3u);
  const int x = heads[0].values[0];
  EXPECT_EQ(heads[0].values[1], HeadY(35));  // C4 on its ledger line
  EXPECT_EQ(heads[1].values[0], x + stView_.nHeadShift);  // D4 to the right of the stem
  EXPECT_EQ(heads[2].values[0], x);                       // E4 back in line
  EXPECT_EQ(Texts(calls, 95).size(), 1u);                  // one ledger line, for C4
}

TEST_F(DrawingTest, AccidentalsHoldForTheMeasureAndAreCancelled) {
  LayoutMeasures(0, 0, &stView_, 0);
  stSongHdr.nInitialKey = 1;  // G major
  // F natural, then F#5: the natural goes on F4 and the sharp comes back on F#5
  const auto calls = Draw({Note(0, 65, 480), Note(480, 78, 480), Note(960, 66, 480)});
  const auto naturals = Texts(calls, GLYPH_NATURAL);
  const auto sharps = Texts(calls, GLYPH_SHARP);
  const auto heads = Texts(calls, 246);
  ASSERT_EQ(heads.size(), 3u);
  ASSERT_EQ(naturals.size(), 1u);
  EXPECT_EQ(naturals[0].values[0], heads[0].values[0] - stView_.nSharpAdvance);
  EXPECT_EQ(naturals[0].values[1], heads[0].values[1]);
  // the signature's own sharp, then the restoring sharp before F#5; F#4 needs none
  std::vector<CALL> inMeasure;
  for (const CALL& c : sharps)
    if (c.values[0] >= NoteAreaLeft(&stView_, 0) - stView_.nSharpAdvance) inMeasure.push_back(c);
  ASSERT_EQ(inMeasure.size(), 1u);
  EXPECT_EQ(inMeasure[0].values[0], heads[1].values[0] - stView_.nSharpAdvance);
  EXPECT_EQ(inMeasure[0].values[1], heads[1].values[1]);
}

TEST_F(DrawingTest, FourSixteenthsOnABeatShareTwoBeams) {
  stView_.bBeamNotes = 1;
  const auto calls = Draw({Note(0, 72, 120), Note(120, 74, 120), Note(240, 76, 120), Note(360, 77, 120)});
  EXPECT_EQ(Texts(calls, 246).size(), 4u);
  EXPECT_EQ(Count(calls, "line"), 4);  // a stem each
  EXPECT_EQ(Count(calls, "poly"), 6);  // three spans on each of two levels
  EXPECT_TRUE(Texts(calls, 106).empty());
  EXPECT_TRUE(Texts(calls, 251).empty());  // beamed, not flagged
}

TEST_F(DrawingTest, AnEighthAndTwoSixteenthsBeamTheSecondLevelOverTheSixteenthsOnly) {
  stView_.bBeamNotes = 1;
  const auto calls = Draw({Note(0, 72, 240), Note(240, 74, 120), Note(360, 76, 120)});
  EXPECT_EQ(Count(calls, "poly"), 2 + 1 + 1);  // two first-level spans, one second-level span, a stub
}

TEST_F(DrawingTest, ALyricStandsBelowTheStemOfItsNote) {
  EVENT stLyric = Sysex(0, {'t', 'o', 0});
  stLyric.cStatus = EV_LYRIC;
  const auto calls = Draw({Note(0, 72, 960), stLyric});  // C5: its stem goes down
  int yStemEnd = -1, yLyric = -1;
  for (const CALL& c : calls) {
    if (c.sKind == "line") yStemEnd = std::max(c.values[1], c.values[3]);
    if (c.sKind == "text" && c.sFont != "music") yLyric = c.values[1];
  }
  ASSERT_GE(yStemEnd, 0);
  ASSERT_GE(yLyric, 0);
  EXPECT_GT(yLyric, yStemEnd);
}

TEST_F(DrawingTest, ATieAcrossTheBarLineRunsToTheMeasuresEdge) {
  const auto calls = Draw({Note(1440, 67, 960)});
  std::vector<CALL> arcs;
  for (const CALL& c : calls)
    if (c.sKind == "arc") arcs.push_back(c);
  ASSERT_EQ(arcs.size(), 1u);  // into the next measure, which shows no signature, no arc
  EXPECT_EQ(arcs[0].values[2], stView_.stSlots[0].nX + stView_.stSlots[0].nWidth);
  EXPECT_EQ(arcs[0].sFont, "lower");  // G4 stems up: the tie bends below
}

TEST_F(DrawingTest, LowNotesOnABassStaffStandOnTheirLedgerLines) {
  stTracks[0].cClef = CLEF_BASS;
  const auto calls = Draw({Note(0, 36, 480), Note(480, 38, 480), Note(960, 40, 480)}, CLEF_BASS);
  const auto heads = Texts(calls, 246);
  const auto ledgers = Texts(calls, 95);
  ASSERT_EQ(heads.size(), 3u);
  ASSERT_EQ(ledgers.size(), 4u);  // C2 two, D2 and E2 one each
  const int yE2 = heads[2].values[1];
  EXPECT_EQ(ledgers[0].values[1], yE2);
  EXPECT_EQ(ledgers[1].values[1], heads[0].values[1]);  // C2 on its own line
  EXPECT_EQ(ledgers[2].values[1], yE2);                 // D2 hangs from E2's
  const int nOwner[] = {0, 0, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ledgers[i].values[0], heads[nOwner[i]].values[0] + stView_.nLedgerOffset);
  EXPECT_LT(stView_.nLedgerOffset, -1);  // wider than the head: it stands out on both sides
}

}  // namespace
