/*
 * Feeds each input to the key-map reader as a file in the program directory.
 */
#include "fuzz_input.h"
#include "keymapfile.h"
#include "song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* lpData, std::size_t nSize) {
  WriteFuzzFile("in.KMD", lpData, nSize);
  lstrcpy(szProgramDir, FuzzDir().c_str());
  stServices.Reset();
  ReadKeyMapFile("in.KMD");
  return 0;
}
