// Fonts as objects, text metrics and text output.
#include "cairo_mask.h"
#include "dc.h"
#include "font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using platform::gdi::DeviceContext;
using platform::gdi::FindDC;
using platform::gdi::Font;
using platform::gdi::FontObject;
using platform::gdi::Objects;
using platform::gdi::Paint;
using platform::gdi::SolidPaint;
using platform::gdi::Span;

namespace {

// The DC's font, else the system font; null only where no font is installed at all.
std::shared_ptr<Font> FontOf(DeviceContext& dc) {
  // A DC whose font object is missing or does not realize falls through to the stock font below.
  if (auto* object = platform::gdi::As<FontObject>(dc.State().fontObject))
    if (auto font = object->Realized()) return font;
  return Objects::Get().Find<FontObject>(GetStockObject(SYSTEM_FONT))->Realized();
}

// The DC behind a handle and its font, or nulls.
std::pair<std::shared_ptr<DeviceContext>, std::shared_ptr<Font>> WithFont(HDC hdc) {
  auto dc = FindDC(hdc);
  auto font = dc ? FontOf(*dc) : nullptr;
  // Clearing dc when no font was found lets callers test dc alone before they use either value.
  if (!font) dc = nullptr;
  return {dc, font};
}

// The extra spacing is added after each character, the last one included, so a run's width ends
// with it.
int Advance(Font& font, std::uint8_t c, int extra) { return font.GlyphOf(c).advance + extra; }

// Entries in dx replace both the glyph's advance and the extra spacing. The sum must follow the
// same rule as the pen in Run::Glyphs, or alignment, background and underline would not match the
// drawn text.
int RunWidth(Font& font, const char* text, int count, int extra, const int* dx) {
  int width = 0;
  for (int i = 0; i < count; ++i)
    width += dx ? dx[i] : Advance(font, static_cast<std::uint8_t>(text[i]), extra);
  return width;
}

// A run of text on one baseline: u runs along the baseline, v down across it; the font's
// escapement turns both.
class Run {
 public:
  Run(DeviceContext& dc, Font& font, POINT deviceRef)
      : dc_(dc), font_(font), ref_(deviceRef) {
    // Escapement is in tenths of a degree, counterclockwise on the screen: 900 gives 90 degrees,
    // cos 0 and sin 1, so the baseline runs straight up.
    double radians = font.Escapement() / 10.0 * M_PI / 180;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
  }

  // Every point is computed from the reference and rounded once, so rounding errors do not build
  // up along a run. With escapement 900, At(10, 0) lies 10 pixels above the reference and At(0, 5)
  // lies 5 pixels to its right.
  POINT At(double u, double v) const {
    return POINT{ref_.x + static_cast<int>(std::lround(u * cos_ + v * sin_)),
                 ref_.y + static_cast<int>(std::lround(-u * sin_ + v * cos_))};
  }
  // Whole turns count as upright too, so 3600 behaves like 0.
  bool Upright() const { return font_.Escapement() % 3600 == 0; }

  // The cells from u0 to u1, from the ascent down to the descent of the font.
  void FillCells(double u0, double u1, const Paint& paint, const RECT* clip) {
    const TEXTMETRIC& tm = font_.Metrics();
    if (Upright()) {
      POINT a = At(u0, -tm.tmAscent), b = At(u1, tm.tmDescent);
      // The corners are sorted because a negative width, possible with negative dx entries, puts
      // u1 left of u0. The right and bottom edges are exclusive.
      RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      for (int y = r.top; y < r.bottom; ++y) FillClipped(Span{y, r.left, r.right}, paint, clip);
      return;
    }
    // A turned box is no longer a set of equal rows, so it is filled as a polygon. The corners go
    // round the box in order; swapping two would make its sides cross.
    std::vector<POINT> corners = {At(u0, -tm.tmAscent), At(u1, -tm.tmAscent), At(u1, tm.tmDescent), At(u0, tm.tmDescent)};
    for (const Span& s : platform::gdi::FillPolygonMask(corners, false).Spans()) FillClipped(s, paint, clip);
  }

  // The escapement moves only the pen from glyph to glyph; the bitmaps themselves are drawn as the
  // font supplies them. The bitmap holds one byte per pixel, and any nonzero byte is ink.
  void Glyphs(const char* text, int count, double u, int extra, const int* dx, const Paint& paint, const RECT* clip) {
    for (int i = 0; i < count; ++i) {
      // The cast keeps characters above 127 from becoming negative glyph codes.
      const platform::gdi::Glyph& g = font_.GlyphOf(static_cast<std::uint8_t>(text[i]));
      POINT pen = At(u, 0);
      for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t* row = &g.bits[static_cast<std::size_t>(y) * g.width];
        int x = 0;
        while (x < g.width) {
          if (!row[x]) { ++x; continue; }
          // Neighbouring ink pixels are joined into one span. The bytes 0 1 1 0 1 give the spans 1
          // to 3 and 4 to 5, with the end exclusive.
          int start = x;
          while (x < g.width && row[x]) ++x;
          FillClipped(Span{pen.y + g.top + y, pen.x + g.left + start, pen.x + g.left + x}, paint, clip);
        }
      }
      u += dx ? dx[i] : g.advance + extra;
    }
  }

  // A one-pixel line along the baseline, v pixels below it (negative: above).
  void Rule(double u0, double u1, double v, const Paint& paint, const RECT* clip) {
    // A span covers a single pixel row, so it can only follow a level baseline.
    if (!Upright()) return;
    POINT a = At(u0, v), b = At(u1, v);
    FillClipped(Span{a.y, std::min(a.x, b.x), std::max(a.x, b.x)}, paint, clip);
  }
  void Underline(double u0, double u1, const Paint& paint, const RECT* clip) { Rule(u0, u1, 1, paint, clip); }

 private:
  // The span is taken by value and trimmed to the clip rectangle, whose right and bottom edges are
  // exclusive. A null clip means no trimming here.
  void FillClipped(Span s, const Paint& paint, const RECT* clip) {
    if (clip) {
      if (s.y < clip->top || s.y >= clip->bottom) return;
      s.x0 = std::max(s.x0, clip->left);
      s.x1 = std::min(s.x1, clip->right);
      if (s.x0 >= s.x1) return;
    }
    dc_.Fill(s, paint, R2_COPYPEN);  // text ignores the binary raster operation
  }

  DeviceContext& dc_;
  Font& font_;
  POINT ref_;
  double cos_, sin_;
};

// Text output at a reference point, aligned by the DC's text alignment.
BOOL Output(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count, const int* dx) {
  auto [dc, font] = WithFont(hdc);
  // Null text is accepted with a count of zero, so a caller can fill the opaque rectangle without
  // drawing any characters.
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  const TEXTMETRIC& tm = font->Metrics();
  auto& state = dc->State();
  RECT clipRect{};
  if (rect) clipRect = dc->ToDevice(*rect);
  // This fill depends on the option alone, not on the background mode, and comes first so that the
  // text lands on top of it.
  if ((options & ETO_OPAQUE) && rect) dc->FillRect(clipRect, dc->BackgroundPaint(), R2_COPYPEN);
  const RECT* clip = (options & ETO_CLIPPED) && rect ? &clipRect : nullptr;

  bool updateCP = state.textAlign & TA_UPDATECP;
  // With TA_UPDATECP the x and y arguments are ignored and the current position is used instead.
  POINT ref = updateCP ? state.position : POINT{x, y};
  int width = RunWidth(*font, text, count, state.charExtra, dx);
  double u = 0, v = 0;
  // TA_CENTER is 6 and includes the bit of TA_RIGHT, 2, so it serves as the mask for the whole
  // horizontal field. Testing single bits would take centred text for right-aligned. TA_BASELINE
  // masks the vertical field below in the same way.
  switch (state.textAlign & TA_CENTER) {
    case TA_RIGHT: u = -width; break;
    case TA_CENTER: u = -width / 2; break;
    default: break;
  }
  // v is the distance from the reference point down to the baseline. For top alignment the
  // baseline lies one ascent below the point, for bottom alignment one descent above it.
  switch (state.textAlign & TA_BASELINE) {
    case TA_BASELINE: break;
    case TA_BOTTOM: v = -tm.tmDescent; break;
    default: v = tm.tmAscent; break;
  }
  // The alignment offset is applied through a first Run so that it turns with the escapement. The
  // second Run then starts at the aligned end of the baseline.
  Run origin(*dc, *font, dc->ToDevice(ref));
  Run run(*dc, *font, origin.At(u, v));
  // The cells are filled before any glyph is drawn, since the fill would otherwise cover the ink.
  if (state.bkMode == OPAQUE) run.FillCells(0, width, dc->BackgroundPaint(), clip);
  Paint ink = SolidPaint(dc->PixelOf(state.textColor));
  run.Glyphs(text, count, 0, state.charExtra, dx, ink, clip);
  if (tm.tmUnderlined) run.Underline(0, width, ink, clip);
  // The strike-out sits a third of the ascent above the baseline: an ascent of 12 gives v = -4.
  if (tm.tmStruckOut) run.Rule(0, width, -tm.tmAscent / 3, ink, clip);
  // A DC with its own device also receives the run as text, besides the pixels drawn above. Only
  // upright, non-empty runs are passed on.
  if (const auto& device = dc->OwnDevice(); device && run.Upright() && count > 0)
    device->Text(run.At(0, 0), std::string(text, count), font->File(), tm.tmHeight - tm.tmInternalLeading, width);
  if (updateCP) {
    // Right-aligned text grows to the left, so the position moves left: from 100 with a width of
    // 30 it goes to 70.
    int sign = (state.textAlign & TA_CENTER) == TA_RIGHT ? -1 : 1;
    state.position.x += sign * width;
  }
  return TRUE;
}

// ---- DrawText --------------------------------------------------------------------------------

struct Line {
  std::string text;
  std::vector<std::size_t> underlined;  // indices in text of the characters that followed '&'
};

// Line breaking, DT_CALCRECT and drawing all measure through this type, so they agree on widths.
// It only refers to the font, which the caller must keep alive.
struct Layout {
  Font& font;
  int extra;
  UINT format;

  // The running width is passed on as the position because a tab's width depends on where it
  // starts.
  int Width(const std::string& s) const {
    int width = 0;
    for (char c : s) width += CharWidth(c, width);
    return width;
  }
  int CharWidth(char c, int at) const {
    if (c == '\t' && (format & DT_EXPANDTABS)) {
      // Stops are eight average characters apart. With an average of 6 they are 48 apart: a tab at
      // 50 is 46 wide and ends at 96, and one exactly on a stop advances a full 48. The minimum of
      // 1 keeps the divisor above zero.
      int tab = 8 * std::max(1, font.Metrics().tmAveCharWidth);
      return tab - at % tab;
    }
    return Advance(font, static_cast<std::uint8_t>(c), extra);
  }
};

// "&File" becomes "File" with index 0 underlined, and "A&&B" becomes "A&B" with no underline. A
// lone '&' at the very end stays as text.
Line WithoutPrefix(const std::string& raw, bool prefix) {
  Line line;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (prefix && raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      // The index is taken before the character is appended, so it names the place the character
      // is about to fill.
      if (raw[i] != '&') line.underlined.push_back(line.text.size());
    }
    line.text += raw[i];
  }
  return line;
}

// Breaks a paragraph into lines no wider than width, at spaces; a longer word keeps a line.
std::vector<std::string> WordBreak(const std::string& paragraph, const Layout& layout, int width) {
  // With characters 10 wide and a width of 80, "one two three" gives "one two" (70) and "three",
  // because all three words need 130. The space at a break is dropped.
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    std::size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    std::string word = paragraph.substr(i, end - i);
    std::string candidate = line.empty() ? word : line + " " + word;
    // The candidate is measured without its prefix marks, since these take no room when drawn. The
    // test for an empty line lets an overlong word through instead of pushing an empty line before
    // it.
    if (!line.empty() && layout.Width(WithoutPrefix(candidate, !(layout.format & DT_NOPREFIX)).text) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    i = end + 1;
  }
  // This runs for an empty paragraph too, so a blank line in the text keeps its height.
  lines.push_back(line);
  return lines;
}

std::vector<Line> LinesOf(const std::string& text, const Layout& layout, int width) {
  UINT format = layout.format;
  bool prefix = !(format & DT_NOPREFIX);
  std::vector<std::string> raw;
  // Line ends are removed, not replaced by spaces: "a\r\nb" becomes "ab". DT_WORDBREAK has no
  // effect in this branch.
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : text)
      if (c != '\r' && c != '\n') one += c;
    raw.push_back(one);
  } else {
    std::size_t start = 0;
    while (true) {
      // A newline at the very end still starts another paragraph, so "a\n" yields two lines, the
      // second empty.
      std::size_t end = text.find('\n', start);
      std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
      if (format & DT_WORDBREAK) {
        for (auto& piece : WordBreak(paragraph, layout, width)) raw.push_back(piece);
      } else {
        raw.push_back(paragraph);
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  std::vector<Line> lines;
  // Prefixes are removed only after breaking, so the underline indices count from the start of
  // each finished line.
  for (const auto& r : raw) lines.push_back(WithoutPrefix(r, prefix));
  return lines;
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  return Objects::Get().Add(platform::gdi::GdiObject{FontObject{*font}});
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf{};
  // The arguments are cut to 16 bits: -12 stays -12, but 40000 becomes -25536.
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.lfWidth = static_cast<std::int16_t>(width);
  lf.lfEscapement = static_cast<std::int16_t>(escapement);
  lf.lfOrientation = static_cast<std::int16_t>(orientation);
  lf.lfWeight = static_cast<std::int16_t>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  // At most LF_FACESIZE - 1 characters are copied, and the zeroed structure supplies the
  // terminator for a longer name.
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
  auto [dc, font] = WithFont(hdc);
  if (!dc || !metrics) return FALSE;
  *metrics = font->Metrics();
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR faceName) {
  auto [dc, font] = WithFont(hdc);
  if (!dc || !faceName || size < 1) return 0;
  const std::string& face = font->FaceName();
  // The size includes the terminator: "Courier" with size 5 is cut to "Cour" and returns 4.
  int n = std::min(size - 1, static_cast<int>(face.size()));
  std::memcpy(faceName, face.data(), n);
  faceName[n] = '\0';
  return n;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  auto [dc, font] = WithFont(hdc);
  if (!dc || (count > 0 && !text)) return 0;
  // A negative count is measured as empty text, which gives width 0 but still the font's height.
  int width = RunWidth(*font, text, std::max(count, 0), dc->State().charExtra, nullptr);
  // The width goes in the low word and the height in the high word, so only the low 16 bits of
  // each survive.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(font->Metrics().tmHeight)));
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
  auto [dc, font] = WithFont(hdc);
  if (!dc || !widths || first > last || last > 0xFF) return FALSE;
  // The array needs last - first + 1 entries. The DC's extra spacing is not included, unlike in
  // GetTextExtent.
  for (UINT c = first; c <= last; ++c) widths[c - first] = font->GlyphOf(static_cast<std::uint8_t>(c)).advance;
  return TRUE;
}

BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* widths) {
  auto [dc, font] = WithFont(hdc);
  if (!dc || !widths || first > last || last > 0xFF) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    const auto& g = font->GlyphOf(static_cast<std::uint8_t>(c));
    // The three parts add up to the advance: advance 10, bearing 1 and black width 7 leave 2. The
    // last part is negative when the ink reaches past the advance.
    widths[c - first] = ABC{g.bearing, static_cast<UINT>(g.blackWidth), g.advance - g.bearing - g.blackWidth};
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) { return Output(hdc, x, y, 0, nullptr, text, count, nullptr); }

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
  // A count above the int range turns negative here, and Output rejects it.
  return Output(hdc, x, y, options, rect, text, static_cast<int>(count), dx);
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  auto [dc, font] = WithFont(hdc);
  if (!dc || !text || !rect) return 0;
  // A negative count takes the text up to its terminator; otherwise the shorter of count and the
  // string's length applies.
  std::string all = count < 0 ? std::string(text) : std::string(text, std::strlen(text) < static_cast<std::size_t>(count) ? std::strlen(text) : count);
  const TEXTMETRIC& tm = font->Metrics();
  Layout layout{*font, dc->State().charExtra, format};
  std::vector<Line> lines = LinesOf(all, layout, rect->right - rect->left);
  int lineHeight = tm.tmHeight;
  int height = lineHeight * static_cast<int>(lines.size());
  // Lines were already broken at the incoming width. The result then sets right and bottom from
  // the widest line and the total height, and nothing is drawn.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, layout.Width(line.text));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    // A 16-pixel line in a rectangle 30 high starts 7 below the top. If the line is taller than
    // the rectangle, the offset turns negative and the line sticks out at both ends.
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  RECT clipRect = dc->ToDevice(*rect);
  const RECT* clip = format & DT_NOCLIP ? nullptr : &clipRect;
  auto& state = dc->State();
  Paint ink = SolidPaint(dc->PixelOf(state.textColor));
  for (const Line& line : lines) {
    int width = layout.Width(line.text);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT) x = rect->right - width;
    // Run expects a baseline point, so the ascent is added to the line's top. The DC's text
    // alignment plays no part here.
    Run run(*dc, *font, dc->ToDevice(POINT{x, y + tm.tmAscent}));
    if (state.bkMode == OPAQUE) run.FillCells(0, width, dc->BackgroundPaint(), clip);
    // Draw piece by piece so that tabs land on their stops.
    int u = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      int w = layout.CharWidth(line.text[i], u);
      // CharWidth already contains the extra spacing, so Glyphs gets 0 for it. An expanded tab
      // draws no glyph and only moves u.
      if (line.text[i] != '\t' || !(format & DT_EXPANDTABS)) run.Glyphs(&line.text[i], 1, u, 0, &w, ink, clip);
      // The extra spacing is taken off so that the underline ends with the character and not in
      // the gap after it.
      if (std::find(line.underlined.begin(), line.underlined.end(), i) != line.underlined.end())
        run.Underline(u, u + w - state.charExtra, ink, clip);
      u += w;
    }
    y += lineHeight;
  }
  return height;
}
