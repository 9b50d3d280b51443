// Keys moved by a track's transpose, and the diatonic positions of notes.
#include <musictables.h>
#include <song.h>

#include <gtest/gtest.h>

namespace {

enum : std::int16_t { C = 0, G = 1, D = 2, A = 3, E = 4, B = 5, FSHARP = 6, CSHARP = 7, F = 8, BFLAT = 9,
                      EFLAT = 10, AFLAT = 11, DFLAT = 12, GFLAT = 13, CFLAT = 14, CFLATSPELLED = 15 };

struct TRANSPOSECASE {
  std::int16_t nKey;
  std::int16_t nSemitones;
  std::int16_t nExpected;
};

class TransposeKeyTest : public ::testing::TestWithParam<TRANSPOSECASE> {};

TEST_P(TransposeKeyTest, SpellsTheMovedKey) {
  const TRANSPOSECASE& c = GetParam();
  EXPECT_EQ(TransposeKeyBy(c.nKey, c.nSemitones), c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TransposeKeyTest,
    ::testing::Values(TRANSPOSECASE{EFLAT, -1, D}, TRANSPOSECASE{C, 1, CSHARP}, TRANSPOSECASE{BFLAT, 2, C},
                      TRANSPOSECASE{C, 0, C}, TRANSPOSECASE{D, -1, DFLAT}, TRANSPOSECASE{E, 2, FSHARP},
                      TRANSPOSECASE{A, -14, G},
                      // keys a list spells otherwise are found by their tonic
                      TRANSPOSECASE{FSHARP, -1, F}, TRANSPOSECASE{CSHARP, -2, B}, TRANSPOSECASE{GFLAT, 1, G},
                      TRANSPOSECASE{DFLAT, 2, EFLAT}, TRANSPOSECASE{CFLAT, 1, C}, TRANSPOSECASE{CFLATSPELLED, -2, BFLAT}));

TEST(TransposeKey, TakesTheTracksTranspose) {
  stTracks[3].nTranspose = 2;
  EXPECT_EQ(TransposeKey(C, 3), D);
  stTracks[3].nTranspose = 0;
  EXPECT_EQ(TransposeKey(EFLAT, 3), EFLAT);
}

TEST(DiatonicIndex, PlacesNotesByTheKeysSpelling) {
  EXPECT_EQ(DiatonicIndex(60, C), 35);
  EXPECT_EQ(DiatonicIndex(61, C), 35);       // C#4 beside C4
  EXPECT_EQ(DiatonicIndex(61, DFLAT), 36);   // Db4 on D's line
  EXPECT_EQ(DiatonicIndex(60, CSHARP), 34);  // B#3
  EXPECT_EQ(IndexToNote(35, C), 60);
  EXPECT_EQ(IndexToNote(38, G), 66);  // F#4 on the F line in G major
  EXPECT_EQ(IndexToNote(35, CFLAT), 59);
}

TEST(ClefTable, LedgerLinesFollowTheFirstLedgers) {
  const CLEFROW& treble = ClefTable[CLEF_TREBLE];
  EXPECT_EQ(treble.cLedgers[35], 1);   // C4: one line below
  EXPECT_EQ(treble.cLedgers[33], 2);   // A3
  EXPECT_EQ(treble.cLedgers[36], 0);   // D4 hangs below the staff
  EXPECT_EQ(treble.cLedgers[47], -1);  // A5
  EXPECT_EQ(treble.cLedgers[50], -2);  // D6
  EXPECT_EQ(ClefTable[CLEF_BASS].cLedgers[49], -8);  // C7 in the bass clef: eight lines, none beyond the note
}

}  // namespace
