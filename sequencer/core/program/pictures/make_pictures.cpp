// Draws the sequencer's pictures as BMP files and writes the resource script that names them:
// the transport buttons and the song editor's BookMarks button (up and pressed, in both screen
// sizes), the meter's background, the window classes' icons and the program's cursors (the
// editors' tools among them). Usage: tivrel_pictures <output directory>
#include "picture_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pictures;
constexpr Colour kDark = 0x404040, kRed = 0xFF0000, kDarkRed = 0x800000, kGreen = 0x00C000;
constexpr Colour kBlue = 0x0000C0, kYellow = 0xFFFF00, kSeeThrough = 0xFF00FF;

// A triangle with its tip at x + dir * len, its flat side at x, half its height up and down.
void Arrow(Canvas& canvas, int x, int cy, int len, int half, int dir, Colour c) {
  for (int i = 0; i <= len; ++i) {
    const int reach = half * (len - i) / len;
    canvas.Line(x + dir * i, cy - reach, x + dir * i, cy + reach, c);
  }
}

// ---- Transport buttons -----------------------------------------------------------------------
enum Transport { RECORD, PLAY, STOP, REWIND, FASTFORWARD };

// Up, the symbols are dark; pressed, the one in force lights up and sinks by a pixel.
Canvas TransportButton(Transport which, int w, int h, bool pressed) {
  Canvas c(w, h, kFace);
  Bevel(c, pressed);
  const int s = pressed ? 1 : 0;
  const int cx = w / 2 + s, cy = h / 2 + s;
  const int half = std::max(3, (h - 10) / 3);  // half the symbol's height
  switch (which) {
    case RECORD: c.Disc(cx, cy, half, pressed ? kRed : kDarkRed); break;
    case PLAY: Arrow(c, cx - half, cy, 2 * half, half, 1, pressed ? kGreen : kDark); break;
    case STOP: c.Fill(cx - half + 1, cy - half + 1, cx + half, cy + half, pressed ? kBlue : kDark); break;
    case REWIND:
      Arrow(c, cx, cy, half + 1, half, -1, pressed ? kYellow : kDark);
      Arrow(c, cx + half + 1, cy, half + 1, half, -1, pressed ? kYellow : kDark);
      if (pressed) c.Line(cx - half - 2, cy - half, cx - half - 2, cy + half, kDark);
      break;
    case FASTFORWARD:
      Arrow(c, cx - half - 1, cy, half + 1, half, 1, pressed ? kYellow : kDark);
      Arrow(c, cx, cy, half + 1, half, 1, pressed ? kYellow : kDark);
      break;
  }
  return c;
}

// ---- The meter's background: a sunken panel with the bar between the two numbers -------------
// Drawn in white and darker tones: the meter combines it with the button face (MERGECOPY), so
// white shows as the face.
Canvas MeterBackground(int w, int h) {
  Canvas c(w, h, kWhite);
  c.Line(0, 0, w - 1, 0, kShadow);
  c.Line(0, 0, 0, h - 1, kShadow);
  c.Line(1, 1, w - 2, 1, kBlack);
  c.Line(1, 1, 1, h - 2, kBlack);
  c.Line(w - 1, 0, w - 1, h - 1, kWhite);
  c.Line(0, h - 1, w - 1, h - 1, kWhite);
  c.Fill(4, h / 2 - 1, w - 4, h / 2 + 1, kShadow);
  return c;
}

// ---- Icons, 32 x 32, magenta see-through -----------------------------------------------------
void IconFrame(Canvas& c, Colour inside) {
  c.Fill(2, 2, 30, 30, inside);
  c.Frame(2, 2, 30, 30, kBlack);
}

void Keys(Canvas& c, int x0, int y0, int y1) {
  c.Fill(x0, y0, x0 + 24, y1, kWhite);
  for (int k = 0; k <= 6; ++k) c.Line(x0 + 4 * k, y0, x0 + 4 * k, y1 - 1, kBlack);
  for (int k : {1, 2, 4, 5}) c.Fill(x0 + 4 * k - 1, y0, x0 + 4 * k + 2, (y0 + y1) / 2 + 1, kBlack);
  c.Frame(x0, y0, x0 + 25, y1, kBlack);
}

void Note(Canvas& c, int x, int y, Colour colour) {
  c.Fill(x - 2, y - 1, x + 2, y + 2, colour);
  c.Line(x + 1, y, x + 1, y - 9, colour);
  c.Line(x + 1, y - 9, x + 4, y - 6, colour);
}

Canvas Icon(const std::string& name) {
  Canvas c(32, 32, kSeeThrough);
  if (name == "AATivrel") {
    IconFrame(c, kBlue);
    Keys(c, 4, 18, 28);
    Note(c, 12, 13, kYellow);
    Note(c, 20, 11, kYellow);
  } else if (name == "TRACKICON") {
    IconFrame(c, kWhite);
    for (int y = 8; y < 30; y += 5) c.Line(3, y, 28, y, kShadow);
    c.Line(11, 3, 11, 28, kShadow);
    c.Fill(3, 3, 29, 8, kBlue);
    c.Fill(12, 14, 28, 18, kGreen);
  } else if (name == "SONGICON") {
    IconFrame(c, kWhite);
    for (int row = 0; row < 4; ++row) c.Fill(5 + 4 * row, 6 + 6 * row, 14 + 5 * row, 10 + 6 * row, row % 2 ? kGreen : kBlue);
  } else if (name == "MIXICON") {
    IconFrame(c, kFace);
    for (int f = 0; f < 4; ++f) {
      const int x = 7 + 6 * f;
      c.Line(x, 5, x, 27, kBlack);
      c.Fill(x - 2, 8 + 4 * f, x + 3, 12 + 4 * f, kDark);
    }
  } else if (name == "STAFFICON") {
    IconFrame(c, kWhite);
    for (int l = 0; l < 5; ++l) c.Line(3, 8 + 4 * l, 28, 8 + 4 * l, kBlack);
    Note(c, 12, 20, kBlack);
    Note(c, 21, 14, kBlack);
  } else if (name == "GRAPHICON") {
    IconFrame(c, kWhite);
    c.Fill(3, 3, 9, 29, kBlack);
    for (int k = 0; k < 6; ++k) c.Line(3, 6 + 4 * k, 8, 6 + 4 * k, kWhite);
    c.Fill(11, 8, 19, 11, kRed);
    c.Fill(16, 16, 27, 19, kRed);
    c.Fill(12, 23, 22, 26, kRed);
  } else if (name == "EVENTICON") {
    IconFrame(c, kWhite);
    for (int l = 0; l < 5; ++l) {
      c.Line(5, 7 + 5 * l, 10, 7 + 5 * l, kBlue);
      c.Line(13, 7 + 5 * l, 26 - 2 * (l % 3), 7 + 5 * l, kBlack);
    }
  } else if (name == "TEMPOICON") {
    IconFrame(c, kFace);
    for (int y = 0; y < 22; ++y) c.Line(16 - y / 2, 5 + y, 16 + y / 2, 5 + y, kDarkRed);
    c.Line(16, 24, 22, 7, kYellow);
  } else if (name == "PATICON") {
    IconFrame(c, kWhite);
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) c.Fill(5 + 8 * x, 5 + 8 * y, 11 + 8 * x, 11 + 8 * y, (x + y) % 2 ? kGreen : kBlue);
  }
  return c;
}

// ---- Cursors, 32 x 32, magenta see-through (the editors' tools among them) --------------------
struct CursorPicture {
  const char* name;
  int hotX, hotY;
};

Canvas Cursor(const std::string& name) {
  Canvas c(32, 32, kSeeThrough);
  if (name == "MOUSE") {  // a mouse whose left button is the hot spot
    c.Fill(8, 6, 24, 28, kFace);
    c.Frame(8, 6, 24, 28, kBlack);
    c.Line(16, 6, 16, 14, kBlack);
    c.Line(8, 14, 23, 14, kBlack);
    c.Fill(9, 7, 16, 14, kWhite);
    c.Line(16, 0, 16, 5, kBlack);
  } else if (name == "SPLITHORZ") {  // a bar between an up and a down arrow
    c.Fill(4, 15, 28, 17, kBlack);
    for (int dir : {-1, 1}) {
      const int tip = 16 + dir * 13;
      for (int i = 0; i < 6; ++i) c.Line(16 - i, tip - dir * i, 16 + i, tip - dir * i, kBlack);
      c.Fill(15, std::min(tip, 16 + dir * 3), 18, std::max(tip, 16 + dir * 3) + 1, kBlack);
    }
  } else if (name == "PLAYNOTES") {  // a pointing key: a note with its hot spot at the stem's foot
    c.Fill(2, 12, 8, 20, kWhite);
    c.Frame(2, 12, 8, 20, kBlack);
    Note(c, 16, 20, kBlack);
    Note(c, 24, 16, kBlack);
    c.Line(17, 11, 25, 7, kBlack);
  } else if (name == "PENCIL") {  // a pencil lying from the top right, its point the hot spot
    for (int k = -3; k < 3; ++k) c.Line(27 + k, 5 + k, 10 + k, 22 + k, kYellow);  // between the diagonals
    for (int k = -3; k <= 3; ++k) c.Line(27 + k, 4 + k, 10 + k, 21 + k, k == -3 || k == 3 ? kBlack : kYellow);
    for (int k = -3; k <= 3; ++k) c.Line(10 + k, 21 + k, 2, 29, k == -3 || k == 3 ? kBlack : kFace);
    c.Line(4, 27, 2, 29, kBlack);
  } else if (name == "ERASER") {  // an eraser block and its sleeve, the lower left corner the hot spot
    c.Fill(2, 16, 29, 29, kWhite);
    c.Fill(2, 16, 11, 29, kRed);
    c.Frame(2, 16, 29, 29, kBlack);
    c.Line(11, 16, 11, 28, kBlack);
  } else if (name == "FILL") {  // a can pouring a drop, which is the hot spot
    c.Fill(12, 6, 28, 22, kFace);
    c.Frame(12, 6, 28, 22, kBlack);
    c.Line(12, 9, 6, 15, kBlack);
    c.Line(6, 15, 12, 15, kBlack);
    c.Disc(5, 25, 3, kBlue);
  } else if (name == "NOTE") {  // a quarter note, the hot spot at its head
    c.Disc(8, 24, 3, kBlack);
    c.Line(11, 24, 11, 6, kBlack);
  } else if (name == "PASTE") {  // a clipboard, the hot spot at its top left
    c.Fill(2, 4, 16, 22, kFace);
    c.Frame(2, 4, 16, 22, kBlack);
    c.Fill(6, 2, 12, 6, kBlack);
    for (int l = 0; l < 3; ++l) c.Line(5, 10 + 4 * l, 13, 10 + 4 * l, kBlue);
  } else if (name == "SHARP") {  // a sharp sign, the hot spot at its centre
    c.Line(13, 8, 13, 24, kBlack);
    c.Line(18, 7, 18, 23, kBlack);
    c.Fill(10, 12, 22, 14, kBlack);
    c.Fill(10, 18, 22, 20, kBlack);
  } else if (name == "FLAT") {  // a flat sign, the hot spot at its bowl
    c.Line(12, 4, 12, 24, kBlack);
    c.Line(12, 24, 19, 18, kBlack);
    c.Line(12, 16, 17, 14, kBlack);
    c.Line(17, 14, 19, 18, kBlack);
  } else if (name == "TEXT") {  // an I-beam, the hot spot at its foot
    c.Line(16, 4, 16, 26, kBlack);
    c.Line(12, 4, 20, 4, kBlack);
    c.Line(12, 26, 20, 26, kBlack);
  } else if (name == "SYMBOL") {  // a fermata, the hot spot at its dot
    for (int x = -8; x <= 8; ++x) c.Set(16 + x, 20 - (64 - x * x) / 6, kBlack);
    c.Disc(16, 19, 2, kBlack);
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::ofstream rc(dir + "/tivrel_pictures.rc");
  rc << "// Drawn at build time by tivrel_pictures.\n";
  auto picture = [&](const std::string& name, const std::string& kind, const Canvas& c, const std::string& tail) {
    const std::string file = "tv_" + name + ".bmp";
    WriteBmp(dir + "/" + file, c);
    rc << name << " " << kind << " \"" << file << "\"" << tail << "\n";
  };
  // Up pictures are the control id + 1000 (+ 2000 on a low-resolution screen), pressed ones
  // 2000 above those; the size makes the button's window.
  struct Size {
    int base, w, h;
  };
  for (const Size& size : {Size{1300, 44, 40}, Size{2300, 44, 30}}) {
    for (int t = RECORD; t <= FASTFORWARD; ++t) {
      const auto which = static_cast<Transport>(t);
      picture(std::to_string(size.base + t), "BITMAP", TransportButton(which, size.w, size.h, false), "");
      picture(std::to_string(size.base + 2000 + t), "BITMAP", TransportButton(which, size.w, size.h, true), "");
    }
  }
  for (const Size& size : {Size{1250, 67, 32}, Size{2250, 67, 24}}) {
    picture(std::to_string(size.base), "BITMAP", LetteredButton("BOOKMARKS", size.w, size.h, false), "");
    picture(std::to_string(size.base + 2000), "BITMAP", LetteredButton("BOOKMARKS", size.w, size.h, true), "");
  }
  picture("METERBIT", "BITMAP", MeterBackground(36, 40), "");
  picture("METERBITEGA", "BITMAP", MeterBackground(36, 28), "");
  for (const char* name : {"AATivrel", "TRACKICON", "SONGICON", "MIXICON", "STAFFICON", "GRAPHICON", "EVENTICON",
                           "TEMPOICON", "PATICON"})
    picture(name, "ICON", Icon(name), "");
  for (const CursorPicture& cursor : {CursorPicture{"MOUSE", 16, 0}, CursorPicture{"SPLITHORZ", 16, 16},
                                      CursorPicture{"PLAYNOTES", 2, 16}, CursorPicture{"PENCIL", 2, 29},
                                      CursorPicture{"ERASER", 2, 28}, CursorPicture{"FILL", 5, 28},
                                      CursorPicture{"NOTE", 8, 24}, CursorPicture{"PASTE", 2, 4},
                                      CursorPicture{"SHARP", 16, 16}, CursorPicture{"FLAT", 15, 20},
                                      CursorPicture{"TEXT", 16, 26}, CursorPicture{"SYMBOL", 16, 19}})
    picture(cursor.name, "CURSOR", Cursor(cursor.name),
            ", " + std::to_string(cursor.hotX) + ", " + std::to_string(cursor.hotY));
  return rc.good() ? 0 : 1;
}
