/*
 * Builds Standard MIDI File images from small byte pieces and passes them through real files to
 * the importer. A test joins deltas and events with operator+, wraps them with Track and Header,
 * which both go through Chunk, and hands the result to ImportBytes. StartSmfTest comes first,
 * because the import writes into the global song.
 */
#include "smf_bytes.h"

#include "smfimport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Groups are taken from the low end and put in front, so only the last byte lacks the high bit:
// 200 gives 0x48, then 0x81 before it. The loop body runs once for 0, giving one zero byte.
Bytes VarLen(DWORD dwValue) {
  Bytes groups;
  do {
    groups.insert(groups.begin(), static_cast<BYTE>((dwValue & 0x7F) | (groups.empty() ? 0 : 0x80)));
    dwValue >>= 7;
  } while (dwValue);
  return groups;
}

Bytes Chunk(const char* szTag, const Bytes& data) {
  auto n = static_cast<DWORD>(data.size());
  Bytes chunk(szTag, szTag + 4);
  // The length is big-endian and leaves out the tag and itself.
  chunk.insert(chunk.end(), {static_cast<BYTE>(n >> 24), static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8),
                             static_cast<BYTE>(n)});
  return chunk + data;
}

Bytes Header(WORD wFormat, WORD wChunks, WORD wDivision) {
  return Chunk("MThd", {HIBYTE(wFormat), LOBYTE(wFormat), HIBYTE(wChunks), LOBYTE(wChunks), HIBYTE(wDivision),
                        LOBYTE(wDivision)});
}

Bytes Track(const Bytes& data) { return Chunk("MTrk", data); }

Bytes Meta(BYTE cType, const Bytes& data) { return Bytes{0xFF, cType} + VarLen(static_cast<DWORD>(data.size())) + data; }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string WriteTestFile(const std::string& name, const Bytes& bytes) {
  const char* szDir = std::getenv("LINKORA_HOME");
  std::filesystem::path dir = szDir ? szDir : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the path is used.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes ReadTestFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void StartSmfTest() {
  StartEmptySong();
  bRescaleRoundUp = 0;
  stSongHdr.nInitialKey = 0;  // a new song keeps it
}

BOOL ImportBytes(const Bytes& bytes, std::int16_t nFirstTrack, BOOL bMerge) {
  HFILE hFile = _lopen(WriteTestFile("import.mid", bytes).c_str(), READ);
  BOOL bRead = ReadMIDIFile(hFile, nFirstTrack, bMerge);
  _lclose(hFile);
  return bRead;
}
