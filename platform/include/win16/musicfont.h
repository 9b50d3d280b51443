// The music face: the symbol codes that the score draws by, each bound to a glyph of a real
// engraving font (or to a shape the layer draws where the engraving has none), with the
// offsets that put it where a code's drawing expects it. The face's em is four staff spaces;
// its ascent 5.75 spaces, so that half a staff space is ascent * 2 / 23, and a head drawn at a
// text origin is centred one ascent below it, on the baseline.
#pragma once

#include <win16/types.h>

#define MUSIC_FACE "OrvaneMusic"

constexpr int MUSIC_SPACES_PER_EM = 4;
constexpr double MUSIC_ASCENT_SPACES = 5.75;
constexpr double MUSIC_DESCENT_SPACES = 2.25;

enum MUSICSHAPE : BYTE {
  MS_GLYPHS,       // the engraving font's glyphs of `names`, side by side
  MS_STAFF,        // five staff lines, the lowest on the baseline
  MS_LEDGER,       // one ledger line on the baseline, standing out on both sides of a head
  MS_BARLINE,      // a thin line from the baseline up the staff
  MS_STEM,         // a stem's thickness, a stem long
  MS_BEAM,         // a beam's thickness
  MS_ENDBAR,       // thin and thick line, standing left of the origin
  MS_GRID,         // a dotted beat line over the staff
  MS_BLANK,        // nothing, one space wide
  MS_PLACEHOLDER,  // a code the engraving has no symbol for: a small open box
};

struct MUSICGLYPH {
  MUSICSHAPE eShape;
  const char* szNames;  // glyph names separated by blanks
  float fDx;            // offsets in staff spaces, y downward
  float fDy;
  float fScale;         // 1 for the engraving's own size
};

// Every code has an entry; codes without a symbol are placeholders.
const MUSICGLYPH& MusicGlyph(BYTE cCode);
// The engraving font's file, empty when it is not installed.
const char* MusicFontFile();
