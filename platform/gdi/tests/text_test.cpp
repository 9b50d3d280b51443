/*
 * Checks how fonts are chosen, measured and drawn. The font tests look behind the GDI handles to
 * see which installed family serves a face name, and compare the metrics with the size asked for.
 * The text tests draw on white canvases and judge the result by the box around the ink or by
 * single pixels, with limits mostly taken from the metrics of the selected font. A last test
 * compares a sample sheet with a stored picture. The results depend on the fonts installed on the
 * host.
 */
#include "gdi_test_support.h"

#include "font.h"
#include "objects.h"

#include <climits>
#include <cstring>

namespace {

using gdi_test::Canvas;

// A negative height asks for the character height, a positive one for the cell. The escapement is
// in tenths of a degree and serves as orientation too, so the letters turn with their line. The
// caller has to delete the font.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0, BYTE pitchAndFamily = 0) {
  return CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitchAndFamily, face);
}

// Looks the handle up in the object table, because GDI itself reports the face asked for and not
// the family that stands in for it. The handle must belong to a live font. A font that could not
// be realized gives an empty name, which fails the comparison in the test.
std::string FamilyOf(HFONT font) {
  auto realized = platform::gdi::Objects::Get().Find<platform::gdi::FontObject>(font)->Realized();
  return realized ? realized->Family() : "";
}

// The bounding box of every pixel that is not white.
RECT InkBox(const platform::gdi::Surface& s) {
  // Starts inside out, so the first pixel found sets all four sides; a blank surface returns it
  // unchanged. Right and bottom are exclusive: a single pixel at (3, 4) gives the box 3, 4, 4, 5.
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y) != 0xFFFFFF) {
        box.left = std::min(box.left, x); box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1); box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST(Fonts, FaceNamesMapToTheFontsDebianShips) {
  // A face that is not known falls back on the family and pitch bits, so FF_ROMAN leads to the
  // serif font.
  const struct {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
  } cases[] = {
      {"Helv", 0, "Liberation Sans"},
      {"MS Sans Serif", 0, "Liberation Sans"},
      {"Arial", 0, "Liberation Sans"},
      {"System", 0, "Liberation Sans"},
      {"Courier", 0, "Liberation Mono"},
      {"Times New Roman", 0, "Liberation Serif"},
      {"RUVirodad", 0, "DSEG7 Classic"},
      {"OrvaneMusic", 0, "Emmentaler-20"},  // the engraving font of lilypond-fonts
      {"No Such Face", FF_ROMAN | VARIABLE_PITCH, "Liberation Serif"},
      {"", FIXED_PITCH, "Liberation Mono"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    HFONT font = MakeFont(c.face, -12, FW_NORMAL, 0, c.pitchAndFamily);
    EXPECT_EQ(FamilyOf(font), c.family);
    DeleteObject(font);
  }
  // a face that names its weight has it whatever the weight asked
  Canvas canvas(10, 10);
  // Weight 0 means that the caller does not care, so the bold weight can come only from the name.
  HFONT bold = MakeFont("Arial Bold", -12, 0);
  HGDIOBJ old = SelectObject(canvas.dc(), bold);
  TEXTMETRIC tm{};
  GetTextMetrics(canvas.dc(), &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(FamilyOf(bold), "Liberation Sans");
  SelectObject(canvas.dc(), old);
  DeleteObject(bold);
}

TEST(Fonts, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  for (const char* face : {"Arial", "Times New Roman", "Courier", "RUVirodad"}) {
    SCOPED_TRACE(face);
    // Both fonts are made first; one takes the other's place in the DC, and the original font
    // returns before either is deleted.
    HFONT character = MakeFont(face, -12), cell = MakeFont(face, 20);
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(dc, character);
    GetTextMetrics(dc, &tm);
    // Internal leading is the part of the cell above the character height, so taking it off must
    // leave the 12 pixels asked for.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    SelectObject(dc, cell);
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_GT(tm.tmMaxCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    SelectObject(dc, old);
    DeleteObject(character);
    DeleteObject(cell);
  }
  // A width asks for that average character width.
  HFONT wide = CreateFont(-12, 10, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, wide);
  TEXTMETRIC wideMetrics{};
  GetTextMetrics(dc, &wideMetrics);
  EXPECT_NEAR(wideMetrics.tmAveCharWidth, 10, 1);
  EXPECT_EQ(wideMetrics.tmHeight - wideMetrics.tmInternalLeading, 12);
  // Selecting a stock font frees the test's own font for deletion.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(wide);
  HFONT courier = MakeFont("Courier", -13);
  SelectObject(dc, courier);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit is set for variable pitch
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(courier);
  char face[LF_FACESIZE];
  // The system font is selected at this point. Its face name is reported as asked for, although
  // another family draws it.
  EXPECT_GT(GetTextFace(dc, sizeof(face), face), 0);
  EXPECT_STREQ(face, "System");
}

TEST(Fonts, ExtentsWidthsAndAbcWidthsAgree) {
  Canvas canvas(10, 10);
  HDC dc = canvas.dc();
  HFONT font = MakeFont("Helv", -11);
  HGDIOBJ old = SelectObject(dc, font);
  const char* text = "Tempo 120";
  int n = static_cast<int>(std::strlen(text));
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    int w = 0;
    // First and last character are the same, so a single int is enough for the result. The cast to
    // BYTE keeps characters above 127 from becoming negative.
    ASSERT_TRUE(GetCharWidth(dc, static_cast<BYTE>(text[i]), static_cast<BYTE>(text[i]), &w));
    ABC abc{};
    ASSERT_TRUE(GetCharABCWidths(dc, static_cast<BYTE>(text[i]), static_cast<BYTE>(text[i]), &abc));
    // A and C are the gaps before and after the glyph and may be negative. B is unsigned, so it is
    // cast to keep the sum signed.
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, w);
    sum += w;
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  DWORD extent = GetTextExtent(dc, text, n);
  // The width is in the low word and the height in the high one. The run is exactly the sum of its
  // characters, without kerning.
  EXPECT_EQ(LOWORD(extent), sum);
  EXPECT_EQ(HIWORD(extent), tm.tmHeight);
  SetTextCharacterExtra(dc, 2);
  // The extra space follows each character, the last one included: nine characters add 18 pixels.
  EXPECT_EQ(LOWORD(GetTextExtent(dc, text, n)), sum + 2 * n);
  // A range that ends before it starts is refused, and the null buffer must not be written to.
  EXPECT_FALSE(GetCharWidth(dc, 'b', 'a', nullptr));
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(Fonts, KnownFontFilesAddAndRemoveTheirFaces) {
  EXPECT_EQ(AddFontResource("OVDigit.FON"), 1);
  // Directory and letter case do not matter: this file is removed below by its bare name in
  // another spelling.
  EXPECT_EQ(AddFontResource("C:\\TIVREL\\ovmeter.fon"), 1);
  EXPECT_TRUE(RemoveFontResource("OVDIGIT.FON"));
  // One removal undoes one addition, so nothing is left for a second.
  EXPECT_FALSE(RemoveFontResource("OVDIGIT.FON"));
  EXPECT_TRUE(RemoveFontResource("OVMeter.FON"));
  EXPECT_EQ(AddFontResource("NOSUCH.FON"), 0);
  EXPECT_FALSE(RemoveFontResource("NOSUCH.FON"));
  // A host font file: its faces become available; a file that is no font adds nothing.
  HFONT digits = MakeFont("RUVirodad", 10);
  // Takes the path of a font file known to exist from a realized font, so no host path is written
  // here. The string is a copy and outlives the font deleted next.
  std::string real = platform::gdi::Objects::Get().Find<platform::gdi::FontObject>(digits)->Realized()->File();
  DeleteObject(digits);
  EXPECT_EQ(AddFontResource(real.c_str()), 1);
  EXPECT_TRUE(RemoveFontResource(real.c_str()));
  const char* out = std::getenv("LINKORA_TEST_OUTPUT");
  // The name ends in .FON like a real font file, so it is the content that must be rejected.
  std::string junk = std::string(out ? out : ".") + "/JUNK.FON";
  std::FILE* f = std::fopen(junk.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("not a font", f);
  std::fclose(f);
  EXPECT_EQ(AddFontResource(junk.c_str()), 0);
}

TEST(Text, EscapementNinetyDegreesRunsUpwards) {
  Canvas canvas(80, 80);
  HDC dc = canvas.dc();
  HFONT font = MakeFont("Arial", -11, FW_NORMAL, 900);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // The reference point (30, 70) is the start of the run, which climbs from there towards the top
  // of the canvas.
  TextOut(dc, 30, 70, "Track 12", 8);
  RECT ink = InkBox(canvas.surface());
  // Level text would be much wider than high; a run turned upwards has to be the reverse.
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  // The bottom is exclusive, so 71 lets ink reach row 70, the row of the reference point.
  EXPECT_LE(ink.bottom, 71);
  EXPECT_GE(ink.left, 30);  // the cell hangs from its top-left corner: turned, it lies to the right
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(Text, AlignmentPutsTheReferencePointWhereAsked) {
  Canvas canvas(100, 40);
  HDC dc = canvas.dc();
  HFONT font = MakeFont("Arial", -12);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The point given to TextOut is now the right end of the run on its baseline, not the top left
  // corner of the cell.
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 90, 30, "HH", 2);
  RECT ink = InkBox(canvas.surface());
  EXPECT_LE(ink.right, 90);
  // The advance of the last H includes a small gap after its stem, so the ink may stop a few
  // pixels short of 90.
  EXPECT_GE(ink.right, 86);
  // Being exclusive, 30 means that the last inked row is 29, directly above the baseline.
  EXPECT_EQ(ink.bottom, 30);  // H sits on the baseline
  EXPECT_EQ(ink.top, 30 - 9);  // the cap height of a 12-pixel Arial
  // With an opaque background the whole cell is painted.
  PatBlt(dc, 0, 0, 100, 40, WHITENESS);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  SetROP2(dc, R2_XORPEN);  // text ignores it
  // The narrow letter leaves the left column of its cell free, so the probes at x = 10 see the
  // background in the first and last row of the cell and white just below it.
  TextOut(dc, 10, 5, "i", 1);
  EXPECT_EQ(GetPixel(dc, 10, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 10, 5 + tm.tmHeight - 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 10, 5 + tm.tmHeight), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(Text, UnderlinedAndStruckOutFontsRuleTheirRun) {
  Canvas canvas(60, 30);
  HDC dc = canvas.dc();
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 1, 1, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_TRUE(tm.tmUnderlined);
  EXPECT_TRUE(tm.tmStruckOut);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 0, 0, "....", 4);  // dots leave both rules standing alone
  int width = LOWORD(GetTextExtent(dc, "....", 4));
  // The first row is the underline, just below the baseline, the second the strike-out line, a
  // third of the ascent above it. With an ascent of 11 they would be rows 12 and 8.
  for (int row : {tm.tmAscent + 1, tm.tmAscent - tm.tmAscent / 3}) {
    EXPECT_EQ(GetPixel(dc, 0, row), RGB(0, 0, 0));
    // The rules run to the last column of the text's extent and stop there.
    EXPECT_EQ(GetPixel(dc, width - 1, row), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, width, row), RGB(255, 255, 255));
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(Text, UpdateCpRunsOnFromTheCurrentPosition) {
  Canvas canvas(100, 20);
  HDC dc = canvas.dc();
  SetTextAlign(dc, TA_UPDATECP);
  // The background mode is still opaque, so the grey cells count as ink and show where the run
  // begins, whatever the shape of the letters.
  SetBkColor(dc, RGB(200, 200, 200));
  MoveTo(dc, 5, 2);
  // Row 50 lies below this canvas of 20 rows, so text placed by these coordinates would leave no
  // ink at all.
  TextOut(dc, 50, 50, "ab", 2);  // the coordinates given do not count
  int width = LOWORD(GetTextExtent(dc, "ab", 2));
  // The position moves on by the width of the text and keeps its y, which is how the next call
  // continues the line.
  EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(5 + width, 2)));
  TextOut(dc, 0, 0, "c", 1);
  EXPECT_EQ(LOWORD(GetCurrentPosition(dc)), 5 + width + LOWORD(GetTextExtent(dc, "c", 1)));
  RECT ink = InkBox(canvas.surface());  // the opaque cells
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 2);
}

TEST(Text, ExtTextOutOpaqueAndClipped) {
  Canvas canvas(60, 30);
  HDC dc = canvas.dc();
  SetBkColor(dc, RGB(0, 255, 0));
  // ETO_OPAQUE fills the rectangle even in transparent mode, which concerns only the cells of the
  // text.
  SetBkMode(dc, TRANSPARENT);
  RECT r{5, 5, 20, 25};
  // Six letters W are far wider than the 15 pixels of the rectangle, so ink ending exactly at x =
  // 20 proves the clipping.
  ExtTextOut(dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW", 6, nullptr);
  RECT ink = InkBox(canvas.surface());
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 20);
  EXPECT_EQ(ink.bottom, 25);
  EXPECT_EQ(GetPixel(dc, 19, 24), RGB(0, 255, 0));
}

TEST(Text, DrawTextFormats) {
  Canvas canvas(120, 60);
  HDC dc = canvas.dc();
  HFONT font = MakeFont("Helv", -11);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);

  // DT_CALCRECT draws nothing: it writes the size needed into the rectangle and returns the
  // height. The -1 passed as length means that the text ends at its null character.
  RECT calc{0, 0, 0, 0};
  EXPECT_EQ(DrawText(dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  // The '&' marks the next letter and takes no room itself, unless DT_NOPREFIX makes it an
  // ordinary character as below.
  EXPECT_EQ(calc.right, LOWORD(GetTextExtent(dc, "File", 4)));
  EXPECT_EQ(calc.bottom, tm.tmHeight);
  RECT noPrefix{0, 0, 0, 0};
  DrawText(dc, "&File", -1, &noPrefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(noPrefix.right, LOWORD(GetTextExtent(dc, "&File", 5)));

  int space = LOWORD(GetTextExtent(dc, "one two", 7));
  // One pixel too narrow for "one two", so each of the three words gets a line of its own.
  RECT narrow{0, 0, space - 1, 100};
  EXPECT_EQ(DrawText(dc, "one two three", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * tm.tmHeight);
  RECT lines{0, 0, 200, 0};
  // A line feed and a carriage return with line feed both count as one break, which gives three
  // lines.
  EXPECT_EQ(DrawText(dc, "a\nb\r\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  RECT tabs{0, 0, 0, 0};
  DrawText(dc, "\tx", -1, &tabs, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
  // Tab stops are eight average character widths apart, so the x begins at the first of them.
  EXPECT_EQ(tabs.right, 8 * tm.tmAveCharWidth + LOWORD(GetTextExtent(dc, "x", 1)));

  // Right-aligned and centred vertically in the rectangle, clipped to it.
  SetBkMode(dc, TRANSPARENT);
  RECT box{10, 10, 110, 50};
  DrawText(dc, "0000:00:000", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  RECT ink = InkBox(canvas.surface());
  EXPECT_LE(ink.right, 110);
  EXPECT_GE(ink.right, 105);
  int inkMiddle = (ink.top + ink.bottom) / 2;
  // The box runs from 10 to 50, so its middle is 30. The ink of digits is not quite centred in
  // their cell, hence the tolerance.
  EXPECT_NEAR(inkMiddle, 30, 3);

  // The mnemonic underline lies under the letter after '&'.
  PatBlt(dc, 0, 0, 120, 60, WHITENESS);
  RECT menu{0, 0, 120, 60};
  DrawText(dc, "&Play", -1, &menu, DT_SINGLELINE | DT_LEFT);
  // The mnemonic line lies on the same row as the rule of an underlined font.
  int underlineRow = tm.tmAscent + 1;
  int width = LOWORD(GetTextExtent(dc, "P", 1));
  EXPECT_EQ(GetPixel(dc, 1, underlineRow), RGB(0, 0, 0));
  // Past the P the row must be white again: only one letter is underlined.
  EXPECT_EQ(GetPixel(dc, width + 3, underlineRow), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(font);
}

// How the suite's faces look; depends on the pinned Debian font packages.
TEST(Text, SampleMatchesItsReference) {
  Canvas canvas(320, 200);
  HDC dc = canvas.dc();
  SetBkMode(dc, TRANSPARENT);
  struct Sample {
    const char* face;
    int height;
    int weight;
    BYTE italic;
    const char* text;
  } samples[] = {
      {"Helv", -11, FW_NORMAL, 0, "Helv 8: Record Play Stop Rewind FF"},
      {"MS Sans Serif", -11, FW_BOLD, 0, "MS Sans Serif bold: OK Cancel Help"},
      {"Arial", -8, FW_NORMAL, 0, "Arial 6 points: 1 2 3 4 5 6 7 8 9 10"},
      {"Times New Roman", -16, FW_NORMAL, 1, "Times New Roman italic lyrics"},
      {"Courier", -13, FW_NORMAL, 0, "Courier: F0 41 10 42 12 F7"},
      {"System", 0, 0, 0, "System: Tivrel2 - Untitled"},
  };
  // Each line starts below the one before by that font's own height plus 2, so a change in one
  // font's metrics shifts the lines after it and the display as well.
  int y = 4;
  for (const Sample& s : samples) {
    // A height of 0, as in the System sample, asks for the default size.
    HFONT font = CreateFont(s.height, 0, 0, 0, s.weight, s.italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, s.face);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    TextOut(dc, 4, y, s.text, static_cast<int>(std::strlen(s.text)));
    y += tm.tmHeight + 2;
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // The digital display: right-aligned green digits on black.
  RECT display{4, y, 230, y + 34};
  FillRect(dc, &display, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HFONT digits = MakeFont("RUVirodad", 26);
  HGDIOBJ old = SelectObject(dc, digits);
  SetTextColor(dc, RGB(0, 255, 0));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 0));
  DrawText(dc, "0012:03:240", -1, &display, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  SelectObject(dc, old);
  DeleteObject(digits);
  // A track name turned by 90 degrees, and a centred two-line meter text.
  HFONT turned = MakeFont("Arial", -11, FW_NORMAL, 900);
  old = SelectObject(dc, turned);
  // Colours and background mode belong to the DC and not to the font, so the green on black has to
  // be undone here.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // Starts near the lower edge, because the run climbs 90 degrees from this point.
  TextOut(dc, 236, 190, "Arial turned 90", 15);
  SelectObject(dc, old);
  DeleteObject(turned);
  HFONT meter = MakeFont("OVMeter", 14);
  old = SelectObject(dc, meter);
  RECT meterBox{260, 110, 300, 150};
  FrameRect(dc, &meterBox, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // Without DT_SINGLELINE the line feed breaks the text, and the two lines are centred one by one.
  DrawText(dc, "3\n4", -1, &meterBox, DT_CENTER);
  SelectObject(dc, old);
  DeleteObject(meter);
  HFONT menu = MakeFont("Helv", -11);
  old = SelectObject(dc, menu);
  RECT menuBox{4, 160, 200, 196};
  // Covers several mnemonics in one string and a tab that moves the shortcut to the next stop.
  DrawText(dc, "&File  &Edit  &Track\tCtrl+T", -1, &menuBox, DT_LEFT | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteObject(menu);
  // Compared once at the end, so a difference in one sample fails the whole sheet; the message
  // gives the first differing pixel.
  EXPECT_TRUE(gdi_test::MatchesReference(canvas.surface(), "text"));
}

}  // namespace
