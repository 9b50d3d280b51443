// Draws LKPREFS's pictures as BMP files and writes the resource script that names them: the
// "&MME Setup" button's faces, up and pressed in both screen sizes, with its caption lettered on
// them, since the library's blank face is too narrow for it. Usage: lkprefs_pictures <output directory>
#include "lkprefs_ids.h"
#include "picture_canvas.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  using namespace pictures;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::ofstream rc(dir + "/lkprefs_pictures.rc");
  rc << "// Drawn at build time by lkprefs_pictures.\n";
  auto bitmap = [&](int number, const Canvas& c) {
    const std::string file = "lp_" + std::to_string(number) + ".bmp";
    WriteBmp(dir + "/" + file, c);
    rc << number << " BITMAP \"" << file << "\"\n";
  };
  // Up pictures are the control id + 1000 (+ 2000 on a low-resolution screen), pressed ones 2000
  // above those; the library's faces' sizes keep the button as tall as its neighbours.
  struct Size {
    int base, w, h;
  };
  for (const Size& size : {Size{IDC_MMESETUP + 1000, 63, 39}, Size{IDC_MMESETUP + 2000, 63, 30}}) {
    bitmap(size.base, LetteredButton("&MME SETUP", size.w, size.h, false));
    bitmap(size.base + 2000, LetteredButton("&MME SETUP", size.w, size.h, true));
  }
  return rc ? 0 : 1;
}
