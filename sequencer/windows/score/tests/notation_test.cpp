// One measure of a track turned into notation items: quantizing, ties, rests, stems and texts.
#include <musictables.h>
#include <notation.h>

#include "test_events.h"
#include "test_services.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// An item as "N60@0:24", "R@24:8", "E@64"; a tie out ends in "-", a continuation starts with "~",
// "^" marks a stem up.
std::string Describe(const NOTEITEM& n) {
  std::string s = (n.cFlags & TIE_IN) ? "~" : "";
  if (n.cKind == ITEM_END) return s + "E@" + std::to_string(n.nOnset);
  s += n.cKind == ITEM_NOTE ? "N" + std::to_string(n.cPitch) : "R";
  s += "@" + std::to_string(n.nOnset) + ":" + std::to_string(n.nDisplayed);
  if (n.cFlags & TIE_OUT) s += "-";
  return s;
}

std::string Describe(const NOTELIST& l) {
  std::string s;
  for (WORD i = 0; i < l.wCount; ++i) s += (i ? " " : "") + Describe(l.lpItems[i]);
  return s;
}

class NotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEmptySong();
    stView.cResolution = 16;
    stView.cGrouping = 32;
    for (int i = 0; i < SLOTS_PER_LINE; ++i) stView.stSlots[i].nMeasure = static_cast<std::int16_t>(i);
  }
  void TearDown() override {
    FreeNotation(&stBuf);
    FreeSong();
  }
  void Add(std::initializer_list<EVENT> events, std::int16_t nTrack = 0) {
    for (const EVENT& e : events) InsertTrackEvent(e, nTrack, nullptr);
  }
  // Builds measures 0 .. nMeasure of track 0 as one line and describes the last.
  std::string Build(int nMeasure = 0, std::int16_t nClefRow = CLEF_TREBLE) {
    FreeNotation(&stBuf);
    LONG lIndex = 0;
    for (int m = 0; m <= nMeasure; ++m) {
      if (m) NextMeasure(&stBuf);
      lIndex = BuildTrackMeasure(&stView, &stBuf, static_cast<std::int16_t>(m), lIndex, 0, 127, 0, 1, 1, nClefRow);
    }
    return Describe(stBuf.stNotes);
  }
  SCOREVIEW stView{};
  NOTATIONBUF stBuf{};
};

struct MEASURECASE {
  const char* szWhat;
  LONG lStart;
  LONG lLength;
  bool bFillBeats;
  const char* szExpected;
};

class MeasureTest : public NotationTest, public ::testing::WithParamInterface<MEASURECASE> {};

TEST_P(MeasureTest, WritesTheNoteAndItsRests) {
  const MEASURECASE& c = GetParam();
  stView.bFillBeats = c.bFillBeats;
  Add({Note(c.lStart, 72, c.lLength)});
  EXPECT_EQ(Build(), c.szExpected) << c.szWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Values, MeasureTest,
    ::testing::Values(
        // the rest from 24 fills up to the beat at 32, then half a measure
        MEASURECASE{"dotted quarter", 0, 720, false, "N72@0:24 R@24:8 R@32:32 E@64"},
        MEASURECASE{"end rounds down", 0, 719, false, "N72@0:16- ~N72@16:4 R@20:12 R@32:32 E@64"},
        MEASURECASE{"split at the beat", 240, 480, false, "R@0:8 N72@8:8- ~N72@16:8 R@24:8 R@32:32 E@64"},
        MEASURECASE{"entered quarter", 0, 479, false, "N72@0:12 R@12:4 R@16:32 R@48:16 E@64"},
        MEASURECASE{"entered quarter, beats filled", 0, 479, true, "N72@0:16 R@16:32 R@48:16 E@64"},
        MEASURECASE{"quarter, beats filled", 0, 480, true, "N72@0:32 R@32:32 E@64"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(NotationTest, EmptyMeasuresHoldOneRest) {
  EXPECT_EQ(Build(), "R@0:64 E@64");
  stSongHdr.nBeats = 3;
  EXPECT_EQ(Build(), "R@0:48 E@48");
}

TEST_F(NotationTest, ANoteAcrossTheBarLineCarriesItsRemainder) {
  Add({Note(1440, 67, 960)});
  EXPECT_EQ(Build(0), "R@0:32 R@32:16 N67@48:16- E@64");
  EXPECT_EQ(Build(1), "~N67@0:16 R@16:32 R@48:16 E@64");
  // a line that starts at the second measure rebuilds the remainder from the event
  stView.stSlots[0].nMeasure = 1;
  EXPECT_EQ(Build(0), "~N67@0:16 R@16:32 R@48:16 E@64");
}

TEST_F(NotationTest, OnsetsReachAcrossLongMeasures) {
  stSongHdr.nBeats = 12;
  stSongHdr.nBeatUnit = 2;  // 12/2: 384 64ths
  Add({Note(10 * 960, 72, 960)});
  EXPECT_EQ(Build(), "R@0:64 R@64:64 R@128:64 R@192:64 R@256:64 N72@320:32 R@352:32 E@384");
}

TEST_F(NotationTest, StemsPointAwayFromTheMiddleLine) {
  struct STEMCASE {
    BYTE cPitch;
    std::int16_t nClefRow;
    bool bUp;
  };
  for (const STEMCASE c : {STEMCASE{71, CLEF_TREBLE, false}, STEMCASE{70, CLEF_TREBLE, true},
                           STEMCASE{50, CLEF_BASS, true}, STEMCASE{51, CLEF_BASS, false}}) {
    for (const std::int16_t bBeam : {0, 1}) {
      FreeNotation(&stBuf);
      FreeSong();
      NewSong();
      stView.bBeamNotes = bBeam;
      Add({Note(0, c.cPitch, 480)});
      Build(0, c.nClefRow);
      EXPECT_EQ((stBuf.stNotes.lpItems[0].cFlags & STEM_UP) != 0, c.bUp) << int{c.cPitch} << " beam " << bBeam;
    }
  }
}

TEST_F(NotationTest, ChordsDrawOneStemToTheFarNote) {
  stView.bBeamNotes = 1;
  Add({Note(0, 60, 480), Note(0, 64, 480), Note(0, 67, 480), Note(480, 76, 240), Note(720, 84, 240)});
  Build();
  const NOTEITEM* n = stBuf.stNotes.lpItems;
  ASSERT_EQ(Describe(stBuf.stNotes), "N60@0:16 N64@0:16 N67@0:16 N76@16:8 N84@24:8 R@32:32 E@64");
  EXPECT_TRUE(n[0].cFlags & STEM_UP);
  EXPECT_EQ(n[0].nStemEnd, 67);  // the chord's stem runs to its top note
  EXPECT_EQ(n[1].nStemEnd, 0);
  EXPECT_EQ(n[2].nStemEnd, 0);
  // the two eighths beam together, their average above the middle line
  EXPECT_FALSE(n[3].cFlags & STEM_UP);
  EXPECT_FALSE(n[4].cFlags & STEM_UP);
  EXPECT_EQ(n[3].nStemEnd, 76);
}

TEST_F(NotationTest, TextsAndThePedalGoOnTheirStaff) {
  EVENT stSymbol = MakeEvent(EV_SYMBOL, 480, 72, 85);
  Add({MakeEvent(0xB0, 0, 64, 127), MakeEvent(0xB0, 960, 64, 0), MakeEvent(0xB0, 960, 7, 0), stSymbol,
       MakeEvent(EV_LYRIC, 1440), MakeEvent(EV_MARK, 1440)});
  Build(0, CLEF_BASS);
  ASSERT_EQ(stBuf.stTexts.wCount, 5);
  const TEXTITEM* t = stBuf.stTexts.lpItems;
  EXPECT_EQ(t[0].cStatus, EV_SYMBOL);
  EXPECT_EQ(t[0].wData2, GLYPH_PEDAL_DOWN);
  EXPECT_EQ(t[0].cData1, 24);  // three steps above the bass clef's reference
  EXPECT_EQ(t[1].wData2, 85);  // the symbol
  EXPECT_EQ(t[2].wData2, GLYPH_PEDAL_UP);
  EXPECT_EQ(t[2].nOnset, 32);
  // the upper staff of a grand staff takes neither pedal nor a symbol below its range
  FreeNotation(&stBuf);
  BuildTrackMeasure(&stView, &stBuf, 0, 0, 0, 127, 73, 1, 0, CLEF_TREBLE);
  ASSERT_EQ(stBuf.stTexts.wCount, 1);
  EXPECT_EQ(stBuf.stTexts.lpItems[0].cStatus, EV_LYRIC);
}

}  // namespace
