// The music face's table: each symbol code of the score bound to the engraving font's glyphs
// (LilyPond's Emmentaler, from the Debian package lilypond-fonts) or to a drawn shape.
#include <win16/musicfont.h>

#include <glob.h>

#include <array>
#include <string>

namespace {

constexpr MUSICGLYPH Named(const char* szNames, float fDx = 0, float fDy = 0, float fScale = 1) {
  return {MS_GLYPHS, szNames, fDx, fDy, fScale};
}
constexpr MUSICGLYPH Shape(MUSICSHAPE eShape) { return {eShape, "", 0, 0, 1}; }

// The up flags attach at the stem on the head's right, the drawing's origin being the far head.
constexpr float STEM_RIGHT = 1.1f;
constexpr float SMALL = 0.5f;

struct ENTRY {
  BYTE cCode;
  MUSICGLYPH stGlyph;
};

constexpr ENTRY ENTRIES[] = {
    {32, Shape(MS_BLANK)},
    {61, Shape(MS_STAFF)},
    {95, Shape(MS_LEDGER)},
    {108, Shape(MS_BARLINE)},
    {92, Shape(MS_STEM)},
    {91, Shape(MS_BEAM)},
    {211, Shape(MS_ENDBAR)},
    {241, Shape(MS_GRID)},
    // clefs, their reference lines raised from the staff's bottom line
    {38, Named("clefs.G", 0.2f, -1)},
    {63, Named("clefs.F", 0.2f, -3)},
    {214, Named("clefs.percussion", 0, -2)},
    {66, Named("clefs.C", 0.2f, -2)},
    // accidentals and heads, centred on the baseline
    {35, Named("accidentals.sharp")},
    {98, Named("accidentals.flat")},
    {110, Named("accidentals.natural")},
    {119, Named("noteheads.s0")},
    {250, Named("noteheads.s1")},
    {246, Named("noteheads.s2")},
    {113, Named("noteheads.s2")},  // measured for a head's width
    {225, Named("noteheads.s1cross")},
    {226, Named("noteheads.s2cross")},
    {46, Named("dots.dot", 0.3f, -0.25f)},
    // rests on the middle line; the whole rest hangs from the line above it
    {183, Named("rests.0", 0, -1)},
    {238, Named("rests.1")},
    {206, Named("rests.2")},
    {228, Named("rests.3")},
    {197, Named("rests.4")},
    {168, Named("rests.5")},
    {244, Named("rests.6")},
    // flags: one up at the stem's tip, 4.5 spaces above the far head; one down from a point
    // 7.5 spaces below its origin; the stacked ones drawn a space apart by the caller
    {106, Named("flags.u3", STEM_RIGHT, -4.5f)},
    {74, Named("flags.d3", 0, 7.5f)},
    {251, Named("flags.u3", STEM_RIGHT, 3.5f)},
    {240, Named("flags.d3")},
    // time signature digits, centred on the baseline
    {48, Named("zero", 0, 1)},
    {49, Named("one", 0, 1)},
    {50, Named("two", 0, 1)},
    {51, Named("three", 0, 1)},
    {52, Named("four", 0, 1)},
    {53, Named("five", 0, 1)},
    {54, Named("six", 0, 1)},
    {55, Named("seven", 0, 1)},
    {56, Named("eight", 0, 1)},
    {57, Named("nine", 0, 1)},
    // small digits of measure numbers and tempos, on the baseline
    {188, Named("zero", 0, 0, SMALL)},
    {193, Named("one", 0, 0, SMALL)},
    {170, Named("two", 0, 0, SMALL)},
    {163, Named("three", 0, 0, SMALL)},
    {162, Named("four", 0, 0, SMALL)},
    {176, Named("five", 0, 0, SMALL)},
    {164, Named("six", 0, 0, SMALL)},
    {166, Named("seven", 0, 0, SMALL)},
    {165, Named("eight", 0, 0, SMALL)},
    {187, Named("nine", 0, 0, SMALL)},
    {242, Named("noteheads.s2", 0, -0.3f, SMALL)},  // the tempo's note
    // dynamics and marks
    {236, Named("f f f")},
    {196, Named("f f")},
    {102, Named("f")},
    {70, Named("m f")},
    {80, Named("m p")},
    {112, Named("p")},
    {185, Named("p p")},
    {184, Named("p p p")},
    {83, Named("s f")},
    {90, Named("f z")},
    {217, Named("scripts.trill")},
    {85, Named("scripts.ufermata")},
    {62, Named("scripts.sforzato")},
    {179, Named("scripts.upbow")},
    {178, Named("scripts.downbow")},
    {109, Named("scripts.prall")},
    {34, Named("scripts.rcomma", 0, -1)},
    {161, Named("pedal.Ped")},
    {42, Named("pedal.*")},
    // the brace of a printed grand staff, upper and lower half
    {167, Named("brackettips.up", 0, -3.5f, 2)},
    {234, Named("brackettips.down", 0, 3.875f, 2)},
    // further marks the symbol list offers
    {36, Named("scripts.segno")},
    {37, Named("scripts.coda")},
    {39, Named("scripts.staccato")},
    {45, Named("scripts.tenuto")},
    {94, Named("scripts.umarcato")},
    {126, Named("scripts.turn")},
    {77, Named("scripts.mordent")},
    {123, Named("scripts.arpeggio")},
    {99, Named("timesig.C44", 0, -2)},
};

constexpr std::array<MUSICGLYPH, 256> BuildTable() {
  std::array<MUSICGLYPH, 256> table{};
  for (auto& g : table) g = Shape(MS_PLACEHOLDER);
  for (const ENTRY& e : ENTRIES) table[e.cCode] = e.stGlyph;
  return table;
}

constexpr std::array<MUSICGLYPH, 256> TABLE = BuildTable();

std::string FindFontFile() {
  glob_t found{};
  std::string file;
  if (glob("/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
    file = found.gl_pathv[found.gl_pathc - 1];
  globfree(&found);
  return file;
}

}  // namespace

const MUSICGLYPH& MusicGlyph(BYTE cCode) { return TABLE[cCode]; }

const char* MusicFontFile() {
  static const std::string file = FindFontFile();
  return file.c_str();
}
