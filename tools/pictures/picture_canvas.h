// What the build-time picture generators share: a 24-bit canvas with the few shapes the suite's
// pictures are drawn from, the raised or sunken button bevel, capital lettering and lettered
// button faces, and writing the canvas as a BMP.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace pictures {

using Colour = std::uint32_t;  // 0xRRGGBB
constexpr Colour kBlack = 0x000000, kWhite = 0xFFFFFF, kFace = 0xC0C0C0, kShadow = 0x808080;

// Pixels lie row by row from the top left corner, so (x, y) is px[y * w + x].
struct Canvas {
  int w, h;
  std::vector<Colour> px;
  Canvas(int width, int height, Colour fill) : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  // Points off the canvas are dropped, which lets the shapes below run over an edge without
  // clipping of their own.
  void Set(int x, int y, Colour c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = c;
  }
  // x1 and y1 are exclusive: 2 to 5 paints columns 2, 3 and 4, and equal bounds paint nothing.
  void Fill(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
  // Bresenham's line with both ends drawn, in any direction. dy is kept negative so that one error
  // term serves both axes: (0,0) to (4,2) sets (0,0), (1,1), (2,1), (3,2) and (4,2).
  void Line(int x0, int y0, int x1, int y1, Colour c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      // Taken once before either step, since the x step changes err and the y test must still see
      // the old value.
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  void Disc(int cx, int cy, int r, Colour c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
  }
  // The far edges are exclusive as in Fill, but Line includes its ends, hence the - 1 on each.
  void Frame(int x0, int y0, int x1, int y1, Colour c) {
    Line(x0, y0, x1 - 1, y0, c);
    Line(x0, y1 - 1, x1 - 1, y1 - 1, c);
    Line(x0, y0, x0, y1 - 1, c);
    Line(x1 - 1, y0, x1 - 1, y1 - 1, c);
  }
};

// A black outline and two pixels of light and shade inside it, the other way round when pressed.
inline void Bevel(Canvas& c, bool pressed) {
  c.Frame(0, 0, c.w, c.h, kBlack);
  const Colour light = pressed ? kShadow : kWhite, dark = pressed ? kFace : kShadow;
  // Each ring sits one pixel further in. The dark lines come last and so own the two corners they
  // share with the light ones, bottom left and top right.
  for (int i = 1; i <= 2; ++i) {
    c.Line(i, i, c.w - 1 - i, i, light);
    c.Line(i, i, i, c.h - 1 - i, light);
    c.Line(i, c.h - 1 - i, c.w - 1 - i, c.h - 1 - i, dark);
    c.Line(c.w - 1 - i, i, c.w - 1 - i, c.h - 1 - i, dark);
  }
}

// A 5 x 7 capital alphabet of our own, enough for the button captions; a letter it lacks
// leaves its place empty.
inline const std::map<char, std::array<const char*, 7>> kGlyphs = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
};

// A letter takes five columns and a gap of one, and the last gap is taken off: four letters at
// scale 1 are 23 pixels wide.
inline int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

inline void Text(Canvas& c, const std::string& text, int x, int y, int scale, Colour colour) {
  for (char ch : text) {
    const auto glyph = kGlyphs.find(ch);
    if (glyph != kGlyphs.end()) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (glyph->second[row][col] == '#') c.Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
    }
    // Outside the test for a glyph, so that an unknown character or a space still takes its place
    // and TextWidth stays right.
    x += 6 * scale;
  }
}

// A button face with its caption lettered on it, sunk a pixel when pressed; the letter after
// '&' is underlined, as the system's own captions show their mnemonic.
inline Canvas LetteredButton(const std::string& caption, int w, int h, bool pressed) {
  Canvas c(w, h, kFace);
  Bevel(c, pressed);
  std::string letters;
  // Index among the letters kept, without the '&': "PR&INT" gives 2, the I. With several '&' the
  // last one counts, and -1 means no underline.
  int underlined = -1;
  for (char ch : caption) {
    if (ch == '&')
      underlined = static_cast<int>(letters.size());
    else
      letters += ch;
  }
  const int s = pressed ? 1 : 0;
  // Centres the seven-row letters: "OK" is 11 wide, so on a 60 x 20 face it starts at (24, 6), or
  // (25, 7) when pressed.
  const int x = (w - TextWidth(letters, 1)) / 2 + s, y = (h - 7) / 2 + s;
  Text(c, letters, x, y, 1, kBlack);
  // The glyph ends at row y + 6, so one blank row stays between the letter and its five-pixel
  // line.
  if (underlined >= 0) c.Line(x + 6 * underlined, y + 8, x + 6 * underlined + 4, y + 8, kBlack);
  return c;
}

inline void WriteBmp(const std::string& path, const Canvas& c) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const int stride = (c.w * 3 + 3) & ~3;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride) * c.h;
  // Zero filling covers the row padding and the header fields not set below, among them the
  // compression field, where 0 means plain pixels.
  std::vector<unsigned char> out(54 + pixels, 0);
  // Writes the low byte first, as BMP requires, whatever the byte order of the building machine.
  auto put32 = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  // The pixels start after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(c.w));
  // A positive height tells readers that the bottom row comes first, which the row flip in the
  // loop below must match.
  put32(22, static_cast<std::uint32_t>(c.h));
  out[26] = 1;
  out[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      const Colour p = c.px[static_cast<std::size_t>(c.h - 1 - y) * c.w + x];
      unsigned char* dst = &out[54 + static_cast<std::size_t>(y) * stride + 3 * x];
      // BMP stores blue, green, red, the reverse of how Colour reads.
      dst[0] = p & 0xFF;
      dst[1] = (p >> 8) & 0xFF;
      dst[2] = (p >> 16) & 0xFF;
    }
  }
  // The temporary stream is flushed and closed at the end of this statement. It creates no
  // directories, so the path's parent must exist.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace pictures
