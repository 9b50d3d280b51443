/*
 * Loads each input as a settings file over an empty song, ignoring the result.
 */
#include "fuzz_input.h"
#include "services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* lpData, std::size_t nSize) {
  std::string path = WriteFuzzFile("in.TVS", lpData, nSize);
  StartEmptySong();
  HFILE hFile = _lopen(path.c_str(), READ);
  LoadSettings(hFile);
  _lclose(hFile);
  return 0;
}
