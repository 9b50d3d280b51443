// The key, clef and signature tables and the transposition of keys.
#include "musictables.h"

#include <song.h>

#include <cstdint>

namespace {

constexpr BYTE S = GLYPH_SHARP;
constexpr BYTE F = GLYPH_FLAT;
constexpr BYTE N = GLYPH_NATURAL;

// Ledger lines by the clef's first ledger indexes: one line per two degrees beyond them.
constexpr CLEFROW Clef(BYTE cReference, BYTE cThreshold, BYTE cBelow, BYTE cAbove, BYTE cOffset, BYTE cGlyph) {
  CLEFROW r{cReference, cThreshold, cBelow, cAbove, cOffset, cGlyph, {}};
  for (int i = 0; i < NUM_INDEXES; ++i) {
    if (i <= cBelow) r.cLedgers[i] = static_cast<std::int8_t>((cBelow - i) / 2 + 1);
    else if (i >= cAbove) r.cLedgers[i] = static_cast<std::int8_t>(-((i - cAbove) / 2 + 1));
  }
  return r;
}

// Tonics of the keys, by which a key missing from a transposition list is found.
constexpr std::int8_t TONICS[NUM_KEYS] = {0, 7, 2, 9, 4, 11, 6, 1, 5, 10, 3, 8, 1, 6, 11, 0};
// By tonic from C# upward: the flat spellings for going down, C# and F# for going up.
constexpr std::int16_t DOWNWARD[12] = {12, 2, 10, 4, 8, 13, 1, 11, 3, 9, 5, 0};
constexpr std::int16_t UPWARD[12] = {7, 2, 10, 4, 8, 6, 1, 11, 3, 9, 5, 0};

// The entry of a list for a key: the key itself or, when the list spells it otherwise, the
// entry of the same tonic.
int ListIndex(const std::int16_t (&list)[12], int nKey) {
  for (int i = 0; i < 12; ++i)
    if (list[i] == nKey) return i;
  return (TONICS[nKey] + 11) % 12;  // the lists start at C#
}

}  // namespace

const KEYROW KeyTable[NUM_KEYS] = {
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {0, S, 0, S, 0, 0, S, 0, S, 0, S, 0}, {0, 2, 4, 5, 7, 9, 11}, 0, 1},
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {0, S, 0, S, 0, N, 0, 0, S, 0, S, 0}, {0, 2, 4, 6, 7, 9, 11}, 1, 1},
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {N, 0, 0, S, 0, N, 0, 0, S, 0, S, 0}, {1, 2, 4, 6, 7, 9, 11}, 2, 1},
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {N, 0, 0, S, 0, N, 0, N, 0, 0, S, 0}, {1, 2, 4, 6, 8, 9, 11}, 3, 1},
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {N, 0, N, 0, 0, N, 0, N, 0, 0, S, 0}, {1, 3, 4, 6, 8, 9, 11}, 4, 1},
    {{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {N, 0, N, 0, 0, N, 0, N, 0, N, 0, 0}, {1, 3, 4, 6, 8, 10, 11}, 5, 1},
    {{-1, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}, {N, 0, N, 0, N, N, 0, N, 0, N, 0, 0}, {1, 3, 5, 6, 8, 10, 11}, 6, 1},
    {{-1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6}, {0, 0, N, 0, N, 0, 0, N, 0, N, 0, N}, {1, 3, 5, 6, 8, 10, 12}, 7, 1},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, F, 0, F, 0, 0, F, 0, F, 0, 0, N}, {0, 2, 4, 5, 7, 9, 10}, 1, 0},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, F, 0, 0, N, 0, F, 0, F, 0, 0, N}, {0, 2, 3, 5, 7, 9, 10}, 2, 0},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, F, 0, 0, N, 0, F, 0, 0, N, 0, N}, {0, 2, 3, 5, 7, 8, 10}, 3, 0},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 0, N, 0, N, 0, F, 0, 0, N, 0, N}, {0, 1, 3, 5, 7, 8, 10}, 4, 0},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 0, N, 0, N, 0, 0, N, 0, N, 0, N}, {0, 1, 3, 5, 6, 8, 10}, 5, 0},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7}, {N, 0, N, 0, N, 0, 0, N, 0, N, 0, 0}, {-1, 1, 3, 5, 6, 8, 10}, 6, 0},
    {{0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7}, {N, 0, N, 0, 0, N, 0, N, 0, N, 0, 0}, {-1, 1, 3, 4, 6, 8, 10}, 7, 0},
    {{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, F, 0, F, 0, 0, F, 0, F, 0, F, 0}, {0, 2, 4, 5, 7, 9, 11}, 0, 0},
};

const CLEFROW ClefTable[NUM_CLEFS] = {
    CLEFROW{},  // a piano track is drawn as a treble and a bass staff
    Clef(35, 71, 35, 47, 2, 38),
    Clef(21, 51, 23, 35, 4, 63),
    Clef(21, 51, 23, 35, 4, 214),
    Clef(28, 57, 27, 39, 1, 66),
    Clef(28, 60, 29, 41, 3, 66),
};

const char* const ClefNames[NUM_CLEFS] = {"Piano", "Treble", "Bass", "Percussion", "Tenor", "Alto"};

const BYTE SharpPositions[7] = {8, 5, 9, 6, 3, 7, 4};
const BYTE FlatPositions[7] = {4, 7, 3, 6, 2, 5, 1};
const BYTE SharpClasses[7] = {6, 1, 8, 3, 10, 5, 0};
const BYTE FlatClasses[7] = {10, 3, 8, 1, 6, 11, 4};
const BYTE SmallDigits[10] = {188, 193, 170, 163, 162, 176, 164, 166, 165, 187};

int DiatonicIndex(int nNote, int nKey) { return (nNote / 12) * 7 + KeyTable[ValidKey(nKey)].cSteps[nNote % 12]; }

int IndexToNote(int nIndex, int nKey) { return (nIndex / 7) * 12 + KeyTable[ValidKey(nKey)].cScale[nIndex % 7]; }

std::int16_t TransposeKeyBy(std::int16_t nKey, std::int16_t nSemitones) {
  if (nSemitones == 0) return nKey;
  const int nValid = ValidKey(nKey);
  if (nSemitones < 0) {
    int c = ListIndex(DOWNWARD, nValid) + nSemitones % 12;
    if (c < 0) c += 12;
    return DOWNWARD[c];
  }
  int c = ListIndex(UPWARD, nValid) + nSemitones % 12;
  if (c > 11) c -= 12;
  return UPWARD[c];
}

std::int16_t TransposeKey(std::int16_t nKey, std::int16_t nTrack) {
  if (nTrack < 0 || nTrack >= NUM_TRACKS) return nKey;
  return TransposeKeyBy(nKey, stTracks[nTrack].nTranspose);
}

void ToSmallDigits(char* szText) {
  for (; *szText; ++szText)
    if (*szText >= '0' && *szText <= '9') *szText = static_cast<char>(SmallDigits[*szText - '0']);
}
