// The visual lines of an edit, measured with every character 10 pixels wide.
#include "stdctl/edit_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::stdctl::EditLine;
using platform::stdctl::HardLines;
using platform::stdctl::WrappedLines;

// One input and the lines expected from it. Each line is a start offset and a length; the CR LF of
// a hard break belongs to neither neighbour.
struct LayoutCase {
  const char* name;
  std::string text;
  int width;
  std::vector<EditLine> lines;
};

TEST(EditLayoutTest, LinesBreakAtWordsAndAtCrLf) {
  // At 10 pixels a character, a width of 50 holds five. "ab cd ef" gives {0, 6} and {6, 2}: "ab
  // cd" fills the 50 pixels, and the space after it stays on the first line, past the edge.
  const std::vector<LayoutCase> cases{
      {"empty text", "", 50, {{0, 0}}},
      {"fits", "abc", 50, {{0, 3}}},
      {"breaks after the space", "ab cd ef", 50, {{0, 6}, {6, 2}}},
      {"a word that just fits", "abcde fg", 50, {{0, 6}, {6, 2}}},
      {"a long word breaks where it no longer fits", "abcdefghijkl", 50, {{0, 5}, {5, 5}, {10, 2}}},
      {"a long word goes to a line of its own", "ab cdefghij", 50, {{0, 3}, {3, 5}, {8, 3}}},
      {"hard breaks, an empty line", "ab\r\n\r\ncd", 50, {{0, 2}, {4, 0}, {6, 2}}},
      {"a hard break at the end", "abc\r\n", 50, {{0, 3}, {5, 0}}},
      {"trailing spaces hang past the edge", "abcd      ", 50, {{0, 10}}},
      {"spaces past the edge never start a line", "ab    cd", 50, {{0, 6}, {6, 2}}},
      {"a lone CR is no break", "ab\rcd", 50, {{0, 5}}},
      {"narrower than a character", "abc", 5, {{0, 1}, {1, 1}, {2, 1}}},
      {"wraps inside each hard line", "abc def\r\nghi", 40, {{0, 4}, {4, 3}, {9, 3}}},
  };
  for (const LayoutCase& c : cases)
    EXPECT_EQ(WrappedLines(c.text, c.width, [](char) { return 10; }), c.lines) << c.name;
}

TEST(EditLayoutTest, HardLinesIgnoreTheWidth) {
  // The text before the break is 12 characters. CR and LF sit at 12 and 13, so the empty last line
  // starts at 14.
  const std::vector<EditLine> expected{{0, 12}, {14, 0}};
  EXPECT_EQ(HardLines("a long line.\r\n"), expected);
}

}  // namespace
