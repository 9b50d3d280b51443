// Draws the control library's pictures as BMP files and writes the resource script that names
// them: button faces by command id in both screen sizes, message-box symbols, the stipple, the
// toolbox pictures and the cursors. Usage: ovctrl_pictures <output directory>
#include "picture_canvas.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pictures;
// Colours are written 0xRRGGBB here, red in the high byte. The COLORREFs of the style dialogs are
// the other way round: there 255 is red.
constexpr Colour kRed = 0xFF0000, kGreen = 0x008000, kBlue = 0x0000C0, kYellow = 0xFFFF00;

// ---- Button faces ----------------------------------------------------------------------------
enum class Look { Up, Pressed, Focus };

// Draws within the 9 x 9 pixels whose top left corner is (x, y), the size ButtonFace centres and
// leaves room for. An id without a case draws nothing.
void Symbol(Canvas& c, int id, int x, int y) {
  switch (id) {
    case 1:  // OK: a check mark
    case 6:  // Yes
      // The second pass, one pixel lower, makes the stroke two pixels thick.
      for (int i = 0; i < 2; ++i) {
        c.Line(x, y + 4 + i, x + 3, y + 7 + i, kGreen);
        c.Line(x + 3, y + 7 + i, x + 8, y + i, kGreen);
      }
      break;
    case 2:  // Cancel: a cross
    case 7:  // No
      for (int i = 0; i < 2; ++i) {
        c.Line(x + i, y, x + 7 + i, y + 8, kRed);
        c.Line(x + 7 + i, y, x + i, y + 8, kRed);
      }
      break;
    case 3: c.Disc(x + 4, y + 4, 4, kRed); c.Fill(x + 1, y + 3, x + 8, y + 6, kWhite); break;  // Abort
    case 4:  // Retry: a ring with an arrow head
      // The order matters: the face-coloured disc cuts the hole out of the blue one, the fill then
      // opens the ring at its upper right, and the line is drawn last into that gap.
      c.Disc(x + 4, y + 4, 4, kBlue);
      c.Disc(x + 4, y + 4, 2, kFace);
      c.Fill(x + 5, y, x + 9, y + 3, kFace);
      c.Line(x + 5, y, x + 8, y, kBlue);
      break;
    case 5: c.Fill(x, y + 3, x + 9, y + 6, kShadow); break;  // Ignore: a bar
    case 998: Text(c, "?", x + 2, y + 1, 1, kBlue); break;
    default: break;
  }
}

// The text row is taken as 9 pixels high, so the content starts at y = (39 - 9) / 2 = 15 on the
// tall face and at 10 on the low one. Pressed moves symbol and text one pixel right and down.
Canvas ButtonFace(int id, const std::string& caption, bool lowRes, Look look) {
  Canvas c(63, lowRes ? 30 : 39, kFace);
  const bool pressed = look == Look::Pressed;
  Bevel(c, pressed);
  const int shift = pressed ? 1 : 0;
  // 9 pixels of symbol and 3 of gap before the caption. A face without a caption gets neither
  // symbol nor gap.
  const int symbolWidth = caption.empty() || id == 999 ? 0 : 12;
  const int tw = TextWidth(caption, 1) + symbolWidth;
  const int x = (c.w - tw) / 2 + shift, y = (c.h - 9) / 2 + shift;
  if (symbolWidth) Symbol(c, id, x, y);
  Text(c, caption, x + symbolWidth, y + 1, 1, kBlack);
  // Dots on every second pixel, in the rows y - 2 and y + 10. The content ends at y + 8, which
  // leaves one row free on both sides. Without a caption there is nothing to mark, and the picture
  // equals the Up one.
  if (look == Look::Focus && !caption.empty())
    for (int px = x - 3; px < x + tw + 3; px += 2) c.Set(px, y - 2, kBlack), c.Set(px, y + 10, kBlack);
  return c;
}

// ---- Message-box symbols, 48 x 64 ------------------------------------------------------------
Canvas MessageSymbol(int which) {
  // A number without a case gives the plain background.
  Canvas c(48, 64, kFace);
  switch (which) {
    case 901:  // stop hand: a red sign with a white palm
      c.Disc(24, 32, 20, kRed);
      c.Fill(17, 24, 31, 42, kWhite);
      // Four fingers, three pixels wide and one apart: columns 17-19, 21-23, 25-27 and 29-31.
      for (int f = 0; f < 4; ++f) c.Fill(17 + f * 4, 16, 20 + f * 4, 24, kWhite);
      break;
    case 902: c.Disc(24, 32, 20, kBlue); Text(c, "?", 14, 18, 4, kWhite); break;
    case 903:
      // A triangle built from rows one pixel high. Row 0 is the single column 24; row 35 reaches
      // 35 * 2 / 3 = 23 to each side, columns 1 to 47, which just fits the width of 48.
      for (int y = 0; y < 36; ++y) c.Fill(24 - y * 2 / 3, 14 + y, 24 + y * 2 / 3 + 1, 15 + y, kYellow);
      Text(c, "!", 14, 20, 4, kBlack);
      break;
    case 904: c.Disc(24, 32, 20, kBlue); Text(c, "I", 14, 18, 4, kWhite); break;
    default: break;
  }
  return c;
}

// ---- Toolbox pictures and drag cursors -------------------------------------------------------
Canvas Toolbox(int number) {
  // The frame comes first, so a picture may draw over it, as the bevel of 720 does. A number
  // without a case leaves the empty frame.
  Canvas c(24, 24, kFace);
  c.Frame(0, 0, 24, 24, kShadow);
  switch (number) {
    case 100: c.Line(12, 5, 5, 18, kBlack); c.Line(12, 5, 19, 18, kBlack); c.Line(5, 18, 19, 18, kBlack); break;
    case 101: c.Line(5, 5, 19, 5, kBlack); c.Line(5, 5, 12, 18, kBlack); c.Line(19, 5, 12, 18, kBlack); break;
    case 200: c.Fill(11, 3, 13, 21, kBlack); c.Fill(7, 9, 17, 14, kShadow); c.Line(7, 11, 16, 11, kRed); break;
    case 201: c.Fill(3, 11, 21, 13, kBlack); c.Fill(9, 7, 14, 17, kShadow); c.Line(11, 7, 11, 16, kRed); break;
    case 300: c.Disc(12, 12, 9, kBlack); c.Disc(12, 12, 7, kYellow); c.Line(12, 12, 6, 17, kBlue); break;
    case 400: c.Fill(4, 8, 20, 16, kYellow); c.Frame(4, 8, 20, 16, kBlack); break;
    case 402: c.Fill(8, 3, 16, 21, kYellow); c.Frame(8, 3, 16, 21, kBlack); c.Line(8, 12, 15, 12, kBlack); break;
    case 403: c.Fill(3, 8, 21, 16, kYellow); c.Frame(3, 8, 21, 16, kBlack); c.Line(12, 8, 12, 15, kBlack); break;
    case 500: c.Disc(12, 12, 6, kGreen); break;
    case 501: c.Fill(6, 6, 18, 18, kGreen); break;
    case 600: c.Fill(3, 9, 15, 15, kGreen); c.Fill(15, 9, 21, 15, kRed); break;
    case 601: c.Fill(9, 9, 15, 21, kGreen); c.Fill(9, 3, 15, 9, kRed); break;
    case 700: case 701: Text(c, "T", 9, 8, 1, kBlack); c.Frame(3, 6, 21, 18, kBlack); break;
    case 720: Bevel(c, false); break;
    case 800: case 108: c.Disc(12, 12, 6, kWhite); c.Disc(12, 12, 2, kBlack); break;
    case 801: case 109: c.Fill(6, 6, 18, 18, kWhite); c.Frame(6, 6, 18, 18, kBlack); c.Line(8, 12, 11, 15, kBlack); c.Line(11, 15, 16, 8, kBlack); break;
    case 821: c.Fill(3, 3, 21, 21, kBlue); break;
    // A shadow line with a white one a pixel further right and down looks like a groove; 104 and
    // 105 do the same with a single line.
    case 103: c.Frame(4, 4, 20, 20, kShadow); c.Frame(5, 5, 21, 21, kWhite); break;
    case 104: c.Line(3, 11, 20, 11, kShadow); c.Line(3, 12, 20, 12, kWhite); break;
    case 105: c.Line(11, 3, 11, 20, kShadow); c.Line(12, 3, 12, 20, kWhite); break;
    default: break;
  }
  return c;
}

// The mouse cursors: a mouse, its buttons, and a sign for the way a held button steps.
Canvas MouseCursor(int number) {
  // The body, the line between the buttons and the line below them are common to the cursors; the
  // cases add the signs. 905 has no case and stays a plain mouse.
  Canvas c(32, 32, kWhite);
  c.Fill(8, 6, 24, 28, kFace);
  c.Frame(8, 6, 24, 28, kBlack);
  c.Line(16, 6, 16, 14, kBlack);
  c.Line(8, 14, 23, 14, kBlack);
  switch (number) {
    // Plus in the left button, minus in the right one. 901 and 902 blacken the button that is held
    // and put its sign beside the mouse.
    case 900:
      c.Line(10, 10, 14, 10, kBlack), c.Line(12, 8, 12, 12, kBlack);
      c.Line(18, 10, 22, 10, kBlack);
      break;
    case 901: c.Fill(9, 7, 16, 14, kBlack); c.Fill(1, 3, 7, 5, kBlack); c.Fill(3, 1, 5, 7, kBlack); break;
    case 902: c.Fill(17, 7, 24, 14, kBlack); c.Fill(25, 3, 31, 5, kBlack); break;
    default: break;
  }
  return c;
}

const std::array<std::pair<int, const char*>, 9> kButtons = {{
    {1, "OK"}, {2, "CANCEL"}, {3, "ABORT"}, {4, "RETRY"}, {5, "IGNORE"}, {6, "YES"}, {7, "NO"}, {998, "HELP"}, {999, ""},
}};

}  // namespace

// Returns 2 for wrong arguments, 1 when writing the script failed, else 0. The output directory
// must exist, as opening a file stream does not create it.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <output directory> [script to include]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::ofstream rc(dir + "/ovctrl.rc");
  // Goes in front, because an #include counts only for the lines after it.
  if (argc == 3) rc << "#include \"" << argv[2] << "\"\n";
  // Writes the file and its script line from one name, so that the two cannot drift apart.
  auto bitmap = [&](int number, const Canvas& c) {
    const std::string name = "pic" + std::to_string(number) + ".bmp";
    WriteBmp(dir + "/" + name, c);
    rc << number << " BITMAP \"" << name << "\"\n";
  };
  for (const auto& [id, caption] : kButtons) {
    for (bool lowRes : {false, true}) {
      // The number is the id plus 1000 or 2000 for the screen size, plus 0, 2000 or 4000 for the
      // look. OK (1) gives 1001, 3001 and 5001 tall, 2001, 4001 and 6001 low.
      const int base = id + (lowRes ? 2000 : 1000);
      bitmap(base, ButtonFace(id, caption, lowRes, Look::Up));
      bitmap(base + 2000, ButtonFace(id, caption, lowRes, Look::Pressed));
      bitmap(base + 4000, ButtonFace(id, caption, lowRes, Look::Focus));
    }
  }
  // One drawing serves both screen sizes: 901 becomes 1901 and 2901, numbers the button ids 1 to
  // 7, 998 and 999 leave free.
  for (int symbol = 901; symbol <= 904; ++symbol) {
    bitmap(symbol + 1000, MessageSymbol(symbol));
    bitmap(symbol + 2000, MessageSymbol(symbol));
  }
  Canvas no(24, 24, kFace);
  Bevel(no, false);
  Text(no, "NO", 7, 9, 1, kBlack);
  // 1000 is free because no button has the id 0.
  bitmap(1000, no);
  Canvas stipple(8, 8, kWhite);
  // Odd rows start one pixel later, which gives a checkerboard. The even size of 8 lets it repeat
  // without a seam.
  for (int y = 0; y < 8; ++y)
    for (int x = (y & 1); x < 8; x += 2) stipple.Set(x, y, kBlack);
  bitmap(99, stipple);
  // These are the numbers Toolbox has cases for; a number added here alone would come out as an
  // empty frame.
  for (int number : {100, 101, 103, 104, 105, 108, 109, 200, 201, 300, 400, 402, 403, 500, 501, 600, 601, 700, 701,
                     720, 800, 801, 821}) {
    bitmap(number, Toolbox(number));
    const std::string name = "cur" + std::to_string(number) + ".bmp";
    WriteBmp(dir + "/" + name, Toolbox(number));
    // The hot spot is the middle of the 24 x 24 picture. Bitmaps and cursors are different
    // resource types, so both can carry the same number.
    rc << number << " CURSOR \"" << name << "\", 12, 12\n";
  }
  for (int number : {900, 901, 902, 905}) {
    const std::string name = "cur" + std::to_string(number) + ".bmp";
    WriteBmp(dir + "/" + name, MouseCursor(number));
    // The hot spot is on the mouse's top edge, where the line between the buttons starts.
    rc << number << " CURSOR \"" << name << "\", 16, 6\n";
  }
  return rc.good() ? 0 : 1;
}
