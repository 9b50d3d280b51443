// A pattern file that reads must save and read again.
#include "fuzz_input.h"
#include "patternfile.h"
#include "song.h"

namespace {

// The slot is reset first because ReadPatternFile starts from what the slot holds and leaves it
// untouched on failure.
BOOL ReadInto(const std::string& path, std::int16_t nPattern) {
  InitPattern(nPattern);
  HFILE hFile = _lopen(path.c_str(), READ);
  BOOL bRead = ReadPatternFile(hFile, nPattern);
  _lclose(hFile);
  return bRead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* lpData, std::size_t nSize) {
  std::string path = WriteFuzzFile("in.TVP", lpData, nSize);
  StartEmptySong();
  if (ReadInto(path, 0)) {
    std::string again = FuzzDir() + "again.TVP";
    // The saved copy is read into slot 1, so the pattern in slot 0 is not its starting point.
    if (!SavePatternFile(again.c_str(), 0) || !ReadInto(again, 1)) __builtin_trap();
  }
  FreeSong();
  return 0;
}
