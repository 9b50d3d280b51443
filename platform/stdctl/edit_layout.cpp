// The visual lines of a multi-line edit.
#include "edit_layout.h"

#include <algorithm>

namespace platform::stdctl {

namespace {

// Splits text into the lines an edit shows, each a start and length into the text rather than a
// copy. WrappedLines cuts at CR LF through HardLines, then has WrapParagraph cut each piece to the
// width.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Wraps one hard line, text[start, end), onto `lines`.
void WrapParagraph(std::string_view text, std::size_t start, std::size_t end, int width,
                   const CharWidth& charWidth, std::vector<EditLine>& lines) {
  // The body runs before the test, so an empty hard line still yields one empty line.
  do {
    int x = 0;
    std::size_t at = start;
    std::size_t afterBlanks = 0;  // where the line may break, 0 while it may not
    while (at < end) {
      const int w = charWidth(text[at]);
      if (IsBlank(text[at])) {
        x += w;
        afterBlanks = ++at;
        continue;
      }
      if (x + w > width) break;
      x += w;
      ++at;
    }
    // With characters 1 wide and width 5, "ab cdefg" stops at e and goes back to 3, giving "ab "
    // and "cdefg". Taking start + 1 keeps the loop moving.
    const std::size_t lineEnd = at == end ? end : afterBlanks ? afterBlanks : std::max(at, start + 1);
    lines.push_back({start, lineEnd - start});
    start = lineEnd;
  } while (start < end);
}

}  // namespace

std::vector<EditLine> HardLines(std::string_view text) {
  std::vector<EditLine> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
    lines.push_back({start, end - start});
  lines.push_back({start, text.size() - start});
  return lines;
}

std::vector<EditLine> WrappedLines(std::string_view text, int width, const CharWidth& charWidth) {
  std::vector<EditLine> lines;
  for (const EditLine& hard : HardLines(text))
    WrapParagraph(text, hard.start, hard.start + hard.length, width, charWidth, lines);
  return lines;
}

}  // namespace platform::stdctl
