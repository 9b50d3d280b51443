// A song file that loads must save and load again.
#include "fuzz_input.h"
#include "songfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* lpData, std::size_t nSize) {
  std::string path = WriteFuzzFile("in.TVQ", lpData, nSize);
  StartEmptySong();
  if (LoadSong(_lopen(path.c_str(), READ))) {
    std::string again = FuzzDir() + "again.TVQ";
    if (!SaveSong(again.c_str())) __builtin_trap();
    StartEmptySong();
    if (!LoadSong(_lopen(again.c_str(), READ))) __builtin_trap();
  }
  FreeSong();
  return 0;
}
