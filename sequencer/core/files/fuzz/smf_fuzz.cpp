// Fuzz target of the Standard MIDI File import: every input is imported as a new song, merged
// into a song, and the song exported and imported again.
#include "test_services.h"
#include "smf_bytes.h"
#include "smfexport.h"
#include "smfimport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void ImportFile(const std::string& path, std::int16_t nFirstTrack, BOOL bMerge) {
  HFILE hFile = _lopen(path.c_str(), READ);
  if (hFile == HFILE_ERROR) return;
  ReadMIDIFile(hFile, nFirstTrack, bMerge);
  _lclose(hFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* lpData, std::size_t nSize) {
  static const std::string input = WriteTestFile("fuzz-input.mid", {});
  static const std::string output = WriteTestFile("fuzz-output.mid", {});
  WriteTestFile("fuzz-input.mid", Bytes(lpData, lpData + nSize));
  StartEmptySong();
  ImportFile(input, 0, FALSE);
  ImportFile(input, static_cast<std::int16_t>(nSize % NUM_TRACKS), TRUE);
  if (ExportMIDIFile(output.c_str())) {
    StartEmptySong();
    ImportFile(output, 0, FALSE);
  }
  FreeSong();
  return 0;
}
