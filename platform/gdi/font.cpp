/*
 * Turns a LOGFONT into a FreeType face with Windows-style metrics and serves one-bit glyph masks
 * for byte character codes. Realize tries the music font for the music face, otherwise maps the
 * name through the alias table, asks fontconfig for a file, and falls back to a family picked by
 * pitch when the answer is a different family. It then sets the size, derives the metrics and
 * fills the glyph cache that GlyphOf keeps under the font's mutex. AddFontResource and
 * RemoveFontResource count added font files; host files are also given to fontconfig, where
 * FindFont can match them.
 */
#include "font.h"

#include "musicfont/render.h"

#include <win16/musicfont.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <sys/stat.h>

namespace platform::gdi {
namespace {

// Face names the suite uses, and the Debian fonts that stand in for them.
struct FaceAlias {
  const char* face;
  const char* family;  // fonts-liberation2, fonts-dseg, fonts-dejavu-core, fonts-freefont-ttf
  int weight;          // a weight the face always has, 0 for the one asked
};
// A nonzero third column replaces the weight asked for, so "System" with lfWeight 400 is still
// looked up and reported as FW_BOLD.
constexpr FaceAlias kAliases[] = {
    {"Helv", "Liberation Sans", 0},
    {"MS Sans Serif", "Liberation Sans", 0},
    {"Arial", "Liberation Sans", 0},
    {"Arial Bold", "Liberation Sans", FW_BOLD},  // the printed score's title face
    {"Helvetica", "Liberation Sans", 0},
    {"System", "Liberation Sans", FW_BOLD},
    {"Courier", "Liberation Mono", 0},
    {"Courier New", "Liberation Mono", 0},
    {"Tms Rmn", "Liberation Serif", 0},
    {"Times New Roman", "Liberation Serif", 0},
    {"MS Serif", "Liberation Serif", 0},
    {"RUVirodad", "DSEG7 Classic", 0},  // the digital seven-segment display face
    {"OVMeter", "DejaVu Sans", FW_BOLD},
    {"OrvaneMusic", "FreeSerif", 0},  // the music face while the engraving font is missing
};

// Font files the suite adds by name, and the face each provides.
struct FontFile {
  const char* file;
  const char* face;
};
// AddFontResource compares these with an upper-cased base name, so the file entries must be in
// upper case. No such file has to exist on disk, since the face is resolved through kAliases.
constexpr FontFile kFontFiles[] = {{"OVDIGIT.FON", "RUVirodad"}, {"OVMETER.FON", "OVMeter"}};

// Windows-1252 for 0x80..0x9F; the rest of the byte range is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The first match wins, ignoring case. On null, Realize looks up the face name itself, or a
// fallback when that is empty.
const FaceAlias* AliasOf(const char* face) {
  for (const FaceAlias& alias : kAliases)
    if (strcasecmp(alias.face, face) == 0) return &alias;
  return nullptr;
}

// The family sits in the high four bits and the pitch in the low ones. FF_ROMAN is tested first,
// so a fixed-pitch roman request gets the serif face, not the monospaced one.
const char* FallbackFamily(BYTE pitchAndFamily) {
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
  if ((pitchAndFamily & 0x0F) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "Liberation Mono";
  return "Liberation Sans";
}

struct Match {
  std::string file;
  int index = 0;
  std::string family;
  int weight = FW_NORMAL;  // of the file found
  bool italic = false;
};

// Fontconfig's configuration lives until the session ends; it is handed back then so that
// leak checks stay meaningful.
struct FontconfigSession {
  ~FontconfigSession() { FcFini(); }
};

// The static is built on the first call and destroyed at exit, so this must be called before
// fontconfig is used for the hand-back to happen.
void UseFontconfig() { static FontconfigSession session; }

// Fontconfig answers with its nearest font, so true means that some file was found, not that it
// has the family asked for; the caller compares match.family. On false, match is left untouched.
bool FindFont(const char* family, int weight, bool italic, Match& match) {
  UseFontconfig();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200. The weight found is
  // converted back below, so Match holds LOGFONT weights.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
  // rules first and then the defaults for what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* foundFamily = nullptr;
  int index = 0, foundWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch;
  if (ok) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &foundWeight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    // Both strings belong to the found pattern, so they are copied before it is destroyed.
    match.file = reinterpret_cast<const char*>(file);
    match.family = reinterpret_cast<const char*>(foundFamily);
    match.index = index;
    match.weight = FcWeightToOpenType(foundWeight);
    match.italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(found);
  return ok;
}

// Fonts keep the library alive: stock fonts outlive other statics at exit.
class FreeType {
 public:
  static std::shared_ptr<FreeType> Get() {
    static std::shared_ptr<FreeType> instance(new FreeType());
    return instance;
  }
  FT_Face Open(const std::string& file, int index) {
    // FreeType needs opening and closing of faces on one library to be serialised. Work on an open
    // face is guarded by the mutex of the Font that owns it.
    std::lock_guard lock(mutex_);
    FT_Face face = nullptr;
    return FT_New_Face(library_, file.c_str(), index, &face) == 0 ? face : nullptr;
  }
  void Close(FT_Face face) {
    std::lock_guard lock(mutex_);
    FT_Done_Face(face);
  }
  ~FreeType() { FT_Done_FreeType(library_); }

 private:
  FreeType() { FT_Init_FreeType(&library_); }
  FT_Library library_ = nullptr;
  std::mutex mutex_;
};

// Font units to pixels, rounded to nearest: 1854 units at 16 pixels per em of 2048 units give
// 14.48, hence 14.
int Scaled(long units, int ppem, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * ppem / unitsPerEm));
}

std::string BaseNameUpper(const char* path) {
  std::string name = path;
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

struct FontResources {
  std::mutex mutex;
  std::map<std::string, int> added;  // file name as given (upper case for the known ones), count
};

FontResources& Resources() {
  static FontResources resources;
  return resources;
}

}  // namespace

struct Font::Impl {
  std::shared_ptr<FreeType> library = FreeType::Get();
  FT_Face face = nullptr;
  bool symbolMap = false;
  bool emboldenSynthetic = false;
  bool obliqueSynthetic = false;
  int musicPpem = 0;  // the music face's em in pixels; 0 for every other face
  // The body runs before the members are destroyed, so the library is still held while the face is
  // closed.
  ~Impl() {
    if (face) library->Close(face);
  }
};

Font::~Font() = default;

// Returns null when no font file is found or FreeType can't open it, so callers must check.
std::shared_ptr<Font> Font::Realize(const LOGFONT& lf) {
  std::shared_ptr<Font> font(new Font());
  char face[LF_FACESIZE + 1] = {};
  // A name may fill lfFaceName without a terminator; the extra zeroed byte in face supplies one.
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  // If RealizeMusic fails, the Impl it made is replaced below and the name takes the ordinary
  // route through the alias table.
  if (strcasecmp(face, MUSIC_FACE) == 0 && *MusicFontFile() && font->RealizeMusic(lf, face)) return font;
  const FaceAlias* alias = AliasOf(face);
  int weight = alias && alias->weight ? alias->weight : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
  bool italic = lf.lfItalic != 0;
  Match match;
  const char* family = alias ? alias->family : (face[0] ? face : FallbackFamily(lf.lfPitchAndFamily));
  if (!FindFont(family, weight, italic, match)) return nullptr;
  // A different family name means the one asked for is not installed. The second lookup's answer
  // is accepted whatever its family is.
  if (strcasecmp(match.family.c_str(), family) != 0 &&
      !FindFont(FallbackFamily(lf.lfPitchAndFamily), weight, italic, match))
    return nullptr;

  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  impl.face = impl.library->Open(match.file, match.index);
  if (!impl.face) return nullptr;
  FT_Face ft = impl.face;
  // Symbol fonts carry their own character map, which GlyphOf addresses differently, so the choice
  // is remembered.
  impl.symbolMap = FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL) == 0;
  if (!impl.symbolMap) FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
  // Bold and italic are imitated just where the file found lacks them; a bold file thickened again
  // would come out too heavy.
  impl.emboldenSynthetic = weight >= FW_SEMIBOLD && match.weight < FW_SEMIBOLD;
  impl.obliqueSynthetic = italic && !match.italic;

  // Windows measures cells from the OS/2 table's ascent and descent.
  int unitsPerEm = ft->units_per_EM ? ft->units_per_EM : 1000;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  // usWinAscent decides for both values, so that ascent and descent come from the same table.
  // FreeType's descender is negative below the baseline, hence the sign change.
  long winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : ft->ascender;
  long winDescent = os2 && os2->usWinAscent ? os2->usWinDescent : -ft->descender;
  long cell = std::max(1L, winAscent + winDescent);
  int height = lf.lfHeight ? lf.lfHeight : 16;
  int ppem, ascent, descent;
  // A positive height is the whole cell. With 2048 units per em, ascent 1854 and descent 434,
  // height 16 gives ppem 14, ascent 13 and descent 3. Taking the descent as the remainder keeps
  // the sum at exactly 16 despite rounding.
  if (height > 0) {
    ppem = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * unitsPerEm / cell)));
    ascent = static_cast<int>(std::lround(static_cast<double>(height) * winAscent / cell));
    descent = height - ascent;
  } else {
    // A negative height is the em itself. With the same font, -12 gives ppem 12, ascent 11 and
    // descent 3, so the cell is 14 high and the internal leading is 2.
    ppem = -height;
    ascent = Scaled(winAscent, ppem, unitsPerEm);
    descent = Scaled(winDescent, ppem, unitsPerEm);
  }
  int xppem = ppem;
  // lfWidth asks for an average character width, so the horizontal size is scaled apart from the
  // vertical one: width 8 with an average of 1024 units in a 2048 em gives 16.
  if (lf.lfWidth > 0 && os2 && os2->xAvgCharWidth > 0)
    xppem = std::max(1, static_cast<int>(std::lround(static_cast<double>(lf.lfWidth) * unitsPerEm / os2->xAvgCharWidth)));
  FT_Set_Pixel_Sizes(ft, xppem, ppem);

  TEXTMETRIC& tm = font->metrics_;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
  if (hhea) {
    // The part of the line gap already covered by a Windows cell taller than the hhea one is taken
    // off. The result can be negative, so it is clamped to 0 below.
    long gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max(0, Scaled(gap, ppem, unitsPerEm));
  }
  tm.tmWeight = weight;
  tm.tmItalic = italic;
  tm.tmUnderlined = lf.lfUnderline != 0;
  tm.tmStruckOut = lf.lfStrikeOut != 0;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  bool fixed = FT_IS_FIXED_WIDTH(ft);
  BYTE familyBits = lf.lfPitchAndFamily & 0xF0;
  if (!familyBits) familyBits = fixed ? FF_MODERN : FF_SWISS;
  // TMPF_FIXED_PITCH is named backwards in Windows: the bit set means variable pitch.
  tm.tmPitchAndFamily = static_cast<BYTE>(familyBits | 0x04 | (fixed ? 0 : TMPF_FIXED_PITCH));  // 0x04: TrueType
  tm.tmCharSet = lf.lfCharSet;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  font->faceName_ = face[0] ? face : match.family;
  font->family_ = match.family;
  font->file_ = match.file;

  // Measuring here also fills the cache for codes 0x20 to 0xFF. It needs the pixel size and the
  // synthetic flags to be set already.
  int widest = 0;
  for (int code = tm.tmFirstChar; code <= tm.tmLastChar; ++code)
    widest = std::max(widest, font->GlyphOf(static_cast<std::uint8_t>(code)).advance);
  tm.tmMaxCharWidth = widest;
  tm.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Scaled(os2->xAvgCharWidth, xppem, unitsPerEm)
                                                    : font->GlyphOf('x').advance;
  // GlyphOf reads escapement_, so it stays 0 until the measuring is done.
  font->escapement_ = lf.lfEscapement;
  // Glyphs measured above were upright; rotated fonts render theirs again.
  if (font->escapement_ % 3600 != 0)
    for (auto& glyph : font->glyphs_) glyph.reset();
  return font;
}

// The music face: the engraving font with the metrics and glyphs of the score's symbol codes.
bool Font::RealizeMusic(const LOGFONT& lf, const char* face) {
  impl_ = std::make_unique<Impl>();
  impl_->face = impl_->library->Open(MusicFontFile(), 0);
  if (!impl_->face) return false;
  // A nonzero value sends GlyphOf down its music branch, so it has to be set before the widths are
  // measured below.
  impl_->musicPpem = musicfont::MusicPixelsPerEm(lf.lfHeight);
  // Width 0 tells FreeType to use the same size as the height.
  FT_Set_Pixel_Sizes(impl_->face, 0, impl_->musicPpem);
  TEXTMETRIC& tm = metrics_;
  musicfont::SetMusicMetrics(lf.lfHeight, tm);
  tm.tmWeight = FW_NORMAL;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = static_cast<BYTE>(FF_DECORATIVE | 0x04 | TMPF_FIXED_PITCH);
  tm.tmCharSet = lf.lfCharSet;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  faceName_ = face;
  family_ = impl_->face->family_name ? impl_->face->family_name : "";
  file_ = MusicFontFile();
  for (int code = tm.tmFirstChar; code <= tm.tmLastChar; ++code)
    tm.tmMaxCharWidth = std::max(tm.tmMaxCharWidth, GlyphOf(static_cast<std::uint8_t>(code)).advance);
  tm.tmAveCharWidth = GlyphOf(246).advance;  // a black head
  return true;
}

// Renders a glyph on first use and then returns the cached one. The reference stays good while the
// font lives, because each Glyph is held by its own pointer. The lock covers the face as well as
// the cache, since loading overwrites the face's single glyph slot and transform.
const Glyph& Font::GlyphOf(std::uint8_t code) {
  std::lock_guard lock(mutex_);
  if (glyphs_[code]) return *glyphs_[code];
  auto glyph = std::make_unique<Glyph>();
  FT_Face ft = impl_->face;
  if (impl_->musicPpem) {
    musicfont::RenderMusicGlyph(ft, impl_->musicPpem, code, *glyph);
    glyphs_[code] = std::move(glyph);
    return *glyphs_[code];
  }
  // Symbol fonts usually place their characters at 0xF000 plus the code, so 0x41 is sought at
  // 0xF041. Otherwise 0x80 becomes 0x20AC, the euro sign, and 0xE9 stays as it is.
  FT_ULong charCode = impl_->symbolMap ? 0xF000 + code : (code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : code);
  FT_UInt index = FT_Get_Char_Index(ft, charCode);
  // Some symbol maps use the bare codes. An index still 0 after this loads the font's
  // missing-character glyph.
  if (!index && impl_->symbolMap) index = FT_Get_Char_Index(ft, code);

  auto load = [&](double degrees) {
    if (degrees != 0) {
      double radians = degrees * M_PI / 180;
      // A counter-clockwise rotation in 16.16 fixed point, with FreeType's y axis pointing up: 90
      // degrees takes (1, 0) to (0, 1).
      FT_Matrix m{static_cast<FT_Fixed>(std::cos(radians) * 0x10000), static_cast<FT_Fixed>(-std::sin(radians) * 0x10000),
                  static_cast<FT_Fixed>(std::sin(radians) * 0x10000), static_cast<FT_Fixed>(std::cos(radians) * 0x10000)};
      FT_Set_Transform(ft, &m, nullptr);
    } else {
      FT_Set_Transform(ft, nullptr, nullptr);
    }
    // Hints for one-bit output and ignores embedded bitmaps, which a transform could not rotate.
    if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
    if (impl_->obliqueSynthetic) FT_GlyphSlot_Oblique(ft->glyph);
    if (impl_->emboldenSynthetic) FT_GlyphSlot_Embolden(ft->glyph);
    return FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_MONO) == 0;
  };
  auto copyBits = [&]() {
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    glyph->left = ft->glyph->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline, while the mask's y runs down.
    glyph->top = -ft->glyph->bitmap_top;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->bits.assign(static_cast<std::size_t>(glyph->width) * glyph->rows, 0);
    // Unpacks eight pixels per byte, leftmost in the high bit: x = 10 is bit 5 of byte 1. Rows are
    // stepped by pitch because they may be padded.
    for (int y = 0; y < glyph->rows; ++y)
      for (int x = 0; x < glyph->width; ++x)
        glyph->bits[static_cast<std::size_t>(y) * glyph->width + x] =
            (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
  };
  // If the glyph can't be loaded, an empty one with zero advance is cached, so the attempt is not
  // repeated.
  if (load(0)) {
    // Advances are in 64ths of a pixel; adding 32 rounds to nearest, so 480 (7.5 pixels) gives 8.
    // The measures are taken before the rotated load overwrites the slot.
    glyph->advance = static_cast<int>((ft->glyph->advance.x + 32) >> 6);
    glyph->bearing = ft->glyph->bitmap_left;
    glyph->blackWidth = static_cast<int>(ft->glyph->bitmap.width);
    copyBits();
    // Escapement 900 is 90 degrees. If the rotated load fails, the upright mask stays.
    if (escapement_ % 3600 != 0 && load(escapement_ / 10.0)) copyBits();
  }
  FT_Set_Transform(ft, nullptr, nullptr);
  glyphs_[code] = std::move(glyph);
  return *glyphs_[code];
}

}  // namespace platform::gdi

// Returns the number of faces added, 0 on failure. The suite's own font names succeed by base name
// alone, whatever the directory.
int AddFontResource(LPCSTR fileName) {
  using namespace platform::gdi;
  if (!fileName) return 0;
  std::string base = BaseNameUpper(fileName);
  auto& resources = Resources();
  std::lock_guard lock(resources.mutex);
  for (const FontFile& known : kFontFiles)
    if (base == known.file) {
      ++resources.added[base];
      return 1;
    }
  struct stat info{};
  if (stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  auto library = FreeType::Get();
  // The file is opened once just to prove that FreeType can read it and to learn its face count.
  FT_Face probe = library->Open(fileName, 0);
  if (!probe) return 0;
  int faces = static_cast<int>(probe->num_faces);
  library->Close(probe);
  UseFontconfig();
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(fileName))) return 0;
  // Counted under the path as given, so removal must use the same spelling; the known names are
  // counted in upper case without their directory.
  ++resources.added[fileName];
  return faces;
}

// Undoes one AddFontResource call; the entry goes when its count reaches 0, and a name with no
// count left returns FALSE.
BOOL RemoveFontResource(LPCSTR fileName) {
  using namespace platform::gdi;
  if (!fileName) return FALSE;
  auto& resources = Resources();
  std::lock_guard lock(resources.mutex);
  // A host font file stays known to fontconfig for the session; only the count goes.
  for (const std::string& key : {BaseNameUpper(fileName), std::string(fileName)}) {
    auto it = resources.added.find(key);
    if (it == resources.added.end()) continue;
    if (--it->second == 0) resources.added.erase(it);
    return TRUE;
  }
  return FALSE;
}
