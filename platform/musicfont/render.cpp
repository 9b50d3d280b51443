// Drawing the music face's codes: the engraving's glyphs composed into one mask and moved by
// the table's offsets, and the shapes the layer draws itself (staff, ledger and bar lines).
#include "musicfont/render.h"

#include <win16/musicfont.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace platform::musicfont {
namespace {

// Converts staff spaces to whole pixels, rounding to the nearest: at 6 pixels a space, 0.13 gives
// 0.78 and so 1, and -4.5 gives -27.
int Px(double spaces, double space) { return static_cast<int>(std::lround(spaces * space)); }

// A mask of w x h pixels whose top-left corner lies at (left, top) from the pen.
void Blank(gdi::Glyph& g, int left, int top, int w, int h) {
  // Rows count downwards, so a negative top lies above the baseline.
  g.left = left;
  g.top = top;
  g.width = std::max(0, w);
  g.rows = std::max(0, h);
  g.bits.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
}

// Coordinates are relative to the mask's corner, not the pen. The rectangle is clipped to the
// mask, so Blank must have set the size first.
void Fill(gdi::Glyph& g, int x0, int y0, int w, int h) {
  for (int y = std::max(0, y0); y < std::min(g.rows, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(g.width, x0 + w); ++x) g.bits[static_cast<std::size_t>(y) * g.width + x] = 1;
}

void DrawShape(MUSICSHAPE shape, double space, gdi::Glyph& g) {
  // Lines keep at least one pixel at small sizes.
  const int t = std::max(1, Px(0.13, space));
  const int staff = Px(4, space);
  switch (shape) {
    case MS_STAFF: {
      const int w = std::max(1, Px(2, space));
      Blank(g, 0, -staff, w, staff + t);
      // Each line is rounded from the baseline by itself, so rounding errors do not add up. With a
      // space of 6 the lines start at rows 24, 18, 12, 6 and 0.
      for (int k = 0; k <= 4; ++k) Fill(g, 0, staff - Px(k, space), w, t);
      // The advance equals the width, so repeated staff codes join without a gap.
      g.advance = w;
      break;
    }
    case MS_LEDGER:
      Blank(g, 0, 0, Px(2.0, space), t);  // a third of a space beyond a head on either side
      Fill(g, 0, 0, g.width, t);
      g.advance = g.width;
      break;
    case MS_BARLINE:
    case MS_STEM:
    case MS_BEAM: {
      const int w = shape == MS_BEAM ? std::max(1, Px(0.5, space)) : t;
      const int h = shape == MS_STEM ? Px(3.5, space) : staff;
      // The extra t rows reach below the baseline to cover the thickness of the lowest staff line.
      Blank(g, 0, -h, w, h + t);
      Fill(g, 0, 0, w, h + t);
      g.advance = shape == MS_BARLINE ? w + Px(0.5, space) : w;
      break;
    }
    case MS_ENDBAR: {
      const int gap = std::max(1, Px(0.3, space)), thick = std::max(2, Px(0.5, space));
      const int w = t + gap + thick;
      Blank(g, -w, -staff, w, staff + t);  // stands left of the origin: it closes the measure
      Fill(g, 0, 0, t, staff + t);
      Fill(g, t + gap, 0, thick, staff + t);
      g.advance = 0;
      g.blackWidth = w;
      g.bearing = 0;
      // Leaves before the common ending, which would set the bearing to the negative left edge
      // instead of 0.
      return;
    }
    case MS_GRID:
      Blank(g, 0, -staff, 1, staff + 1);
      for (int y = 0; y <= staff; y += 2) Fill(g, 0, y, 1, 1);
      g.advance = 1;
      break;
    case MS_PLACEHOLDER: {
      const int s = std::max(3, Px(0.8, space));
      // Centres the box on the baseline: a space of 6 gives s = 5 and rows -2 to 2.
      Blank(g, 0, -s / 2, s, s);
      Fill(g, 0, 0, s, 1);
      Fill(g, 0, s - 1, s, 1);
      Fill(g, 0, 0, 1, s);
      Fill(g, s - 1, 0, 1, s);
      g.advance = s + 1;
      break;
    }
    default:
      // A blank has no ink but still moves the pen by one space.
      Blank(g, 0, 0, 0, 0);
      g.advance = std::max(1, Px(1, space));
      break;
  }
  g.bearing = g.width ? g.left : 0;
  g.blackWidth = g.width;
}

struct PIECE {
  gdi::Glyph glyph;
  int pen;  // x of the piece's origin
};

// The named glyphs side by side, each rendered as a one-bit mask.
void DrawGlyphs(FT_Face face, const MUSICGLYPH& entry, int ppem, double space, gdi::Glyph& g) {
  // The scale changes the glyphs alone; the table's offsets stay in spaces of the full-size face.
  const int size = std::max(1, static_cast<int>(std::lround(ppem * entry.fScale)));
  FT_Set_Pixel_Sizes(face, 0, size);
  std::vector<PIECE> pieces;
  std::istringstream names(entry.szNames);
  int pen = 0;
  for (std::string name; names >> name;) {
    const FT_UInt index = FT_Get_Name_Index(face, name.c_str());
    // A name the font lacks, or one that fails to load or render, is skipped without moving the
    // pen.
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
      continue;
    const FT_Bitmap& b = face->glyph->bitmap;
    PIECE p{{}, pen};
    Blank(p.glyph, face->glyph->bitmap_left, -face->glyph->bitmap_top, static_cast<int>(b.width), static_cast<int>(b.rows));
    // The bitmap is copied because the next load reuses the face's glyph slot. It packs eight
    // pixels to a byte, highest bit first: x = 10 is bit 5 of byte 1.
    for (int y = 0; y < p.glyph.rows; ++y)
      for (int x = 0; x < p.glyph.width; ++x)
        p.glyph.bits[static_cast<std::size_t>(y) * p.glyph.width + x] = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1;
    // Advances come in 64ths of a pixel; adding 32 rounds, so 400 (6.25 pixels) becomes 6.
    pen += static_cast<int>((face->glyph->advance.x + 32) >> 6);
    pieces.push_back(std::move(p));
  }
  // Restored before either way out, since the face must stay at ppem for the caller.
  FT_Set_Pixel_Sizes(face, 0, ppem);
  if (pieces.empty()) {
    DrawShape(MS_PLACEHOLDER, space, g);
    return;
  }
  // The box starts at the first piece and grows to hold the ink of them all, relative to the
  // common pen.
  int left = pieces[0].pen + pieces[0].glyph.left, right = left, top = pieces[0].glyph.top, bottom = top;
  for (const PIECE& p : pieces) {
    left = std::min(left, p.pen + p.glyph.left);
    right = std::max(right, p.pen + p.glyph.left + p.glyph.width);
    top = std::min(top, p.glyph.top);
    bottom = std::max(bottom, p.glyph.top + p.glyph.rows);
  }
  // Rounded once for the whole group, so the pieces keep their distances from each other.
  const int dx = Px(entry.fDx, space), dy = Px(entry.fDy, space);
  Blank(g, left + dx, top + dy, right - left, bottom - top);
  for (const PIECE& p : pieces)
    for (int y = 0; y < p.glyph.rows; ++y)
      for (int x = 0; x < p.glyph.width; ++x)
        if (p.glyph.bits[static_cast<std::size_t>(y) * p.glyph.width + x])
          g.bits[static_cast<std::size_t>(y + p.glyph.top - top) * g.width + (x + p.pen + p.glyph.left - left)] = 1;
  // A shift to the right widens the advance; a shift to the left does not shorten it.
  g.advance = pen + std::max(0, dx);
  g.bearing = g.left;
  g.blackWidth = g.width;
}

}  // namespace

// A negative height is the em itself; a positive one is the whole cell, scaled down to the em by
// the face's ascent and descent. Zero counts as a cell of 16.
int MusicPixelsPerEm(int height) {
  if (height < 0) return -height;
  const double cellSpaces = MUSIC_ASCENT_SPACES + MUSIC_DESCENT_SPACES;
  return std::max(1, static_cast<int>(std::lround((height ? height : 16) * MUSIC_SPACES_PER_EM / cellSpaces)));
}

void SetMusicMetrics(int height, TEXTMETRIC& tm) {
  const int ppem = MusicPixelsPerEm(height);
  const double space = static_cast<double>(ppem) / MUSIC_SPACES_PER_EM;
  tm.tmAscent = Px(MUSIC_ASCENT_SPACES, space);
  // For a positive height the descent takes what the ascent leaves, so the two add up to exactly
  // the height asked for despite rounding.
  tm.tmDescent = height > 0 ? height - tm.tmAscent : Px(MUSIC_DESCENT_SPACES, space);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
}

void RenderMusicGlyph(FT_Face face, int ppem, std::uint8_t code, gdi::Glyph& glyph) {
  const MUSICGLYPH& entry = MusicGlyph(code);
  const double space = static_cast<double>(ppem) / MUSIC_SPACES_PER_EM;
  if (entry.eShape == MS_GLYPHS) DrawGlyphs(face, entry, ppem, space, glyph);
  else DrawShape(entry.eShape, space, glyph);
}

}  // namespace platform::musicfont
