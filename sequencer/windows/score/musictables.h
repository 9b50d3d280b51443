// The music tables of the score: how each key spells the twelve pitch classes, where each clef
// puts its staff, its stems and its ledger lines, the key signatures' positions, and the
// transposition of a key by a track's transpose.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int NUM_KEYS = 16;
constexpr int NUM_CLEFS = 6;
constexpr int NUM_INDEXES = 77;  // diatonic indexes 0..76 cover the MIDI notes

constexpr BYTE GLYPH_SHARP = 35;
constexpr BYTE GLYPH_FLAT = 98;
constexpr BYTE GLYPH_NATURAL = 110;

enum CLEF : BYTE { CLEF_PIANO = 0, CLEF_TREBLE = 1, CLEF_BASS = 2, CLEF_PERCUSSION = 3, CLEF_TENOR = 4, CLEF_ALTO = 5 };

struct KEYROW {
  std::int8_t cSteps[12];  // diatonic step of each pitch class (-1 to 7)
  BYTE cNeeds[12];         // the accidental glyph each pitch class needs, 0 none
  std::int8_t cScale[7];   // pitch class of each scale degree (-1 and 12 cross the octave)
  BYTE cCount;             // accidentals of the signature
  BYTE bSharps;            // 1 sharp key, 0 flat key
};

struct CLEFROW {
  BYTE cReference;   // diatonic index of the clef's reference line
  BYTE cThreshold;   // pitch from which stems point down
  BYTE cLedgerBelow;  // index of the first ledger line below the staff
  BYTE cLedgerAbove;  // index of the first ledger line above it
  BYTE cOffsetSteps;  // steps from the staff's reference y to the clef's reference index
  BYTE cGlyph;
  std::int8_t cLedgers[NUM_INDEXES];  // n > 0: n lines below; n < 0: -n lines above
};

extern const KEYROW KeyTable[NUM_KEYS];
extern const CLEFROW ClefTable[NUM_CLEFS];
extern const char* const ClefNames[NUM_CLEFS];

// Staff positions (degrees above a treble staff's bottom line) and pitch classes of the
// signature's sharps and flats, in signature order.
extern const BYTE SharpPositions[7];
extern const BYTE FlatPositions[7];
extern const BYTE SharpClasses[7];
extern const BYTE FlatClasses[7];
// The small digit glyphs of '0' to '9' for measure numbers and tempos.
extern const BYTE SmallDigits[10];

// The key index that stays valid for every table: unknown keys read as C major.
constexpr int ValidKey(int nKey) { return nKey >= 0 && nKey < NUM_KEYS ? nKey : 0; }

// The diatonic index of a note in a key: C4 (60) is 35 in C major.
int DiatonicIndex(int nNote, int nKey);
// The note of a diatonic index in a key (the key's scale degree).
int IndexToNote(int nIndex, int nKey);
// The key shown for a track: the key moved by the track's transpose, flat spellings downward
// and C# and F# upward.
std::int16_t TransposeKey(std::int16_t nKey, std::int16_t nTrack);
// The same for a transpose given as a number of semitones.
std::int16_t TransposeKeyBy(std::int16_t nKey, std::int16_t nSemitones);
// Replaces the digits of a text by their small glyphs.
void ToSmallDigits(char* szText);
