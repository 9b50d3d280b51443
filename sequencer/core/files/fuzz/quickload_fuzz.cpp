// A quick-load file that reads must write and read again.
#include "fuzz_input.h"
#include "quickload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* lpData, std::size_t nSize) {
  std::string path = WriteFuzzFile("in.SNG", lpData, nSize);
  StartEmptySong();
  if (ReadQuickLoad(_lopen(path.c_str(), READ))) {
    std::string again = FuzzDir() + "again.SNG";
    if (!WriteQuickLoad(again.c_str())) __builtin_trap();
    StartEmptySong();
    if (!ReadQuickLoad(_lopen(again.c_str(), READ))) __builtin_trap();
  }
  FreeSong();
  return 0;
}
