// The visual lines of a multi-line edit: hard breaks at CR LF, soft breaks where a word no
// longer fits the width.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace platform::stdctl {

struct EditLine {
  std::size_t start;
  std::size_t length;  // without the CR LF that may end it
  bool operator==(const EditLine&) const = default;
};

using CharWidth = std::function<int(char)>;

// Lines cut at CR LF only, as an edit that does not wrap shows them.
std::vector<EditLine> HardLines(std::string_view text);

// Lines wrapped to `width` pixels: a line breaks after the spaces that follow its last word
// (they hang past the edge rather than start the next line); a word wider than the line breaks
// at the character that no longer fits; every line holds at least one character.
std::vector<EditLine> WrappedLines(std::string_view text, int width, const CharWidth& charWidth);

}  // namespace platform::stdctl
