// Standard MIDI File tests: the progress dialog as the program shows it, and files built byte by
// byte.
#pragma once

#include "song.h"

#include <string>
#include <vector>

struct FakeProgress {
  std::vector<std::string> calls;  // "Begin 1 0 255", "Text 1052 3", "Range 5", "Pos 2", "End", ...
  int nPumpsBeforeCancel = -1;     // -1: never cancelled

  void Reset() { *this = FakeProgress{}; }
};

extern FakeProgress stProgress;

using Bytes = std::vector<BYTE>;

Bytes operator+(Bytes a, const Bytes& b);
Bytes VarLen(DWORD dwValue);
Bytes Chunk(const char* szTag, const Bytes& data);
Bytes Header(WORD wFormat, WORD wChunks, WORD wDivision);
Bytes Track(const Bytes& data);
Bytes Meta(BYTE cType, const Bytes& data);  // without its delta
Bytes Text(const std::string& text);
inline const Bytes END_OF_TRACK = {0x00, 0xFF, 0x2F, 0x00};

// Writes the bytes to a file of the test's own and returns its path.
std::string WriteTestFile(const std::string& name, const Bytes& bytes);
Bytes ReadTestFile(const std::string& path);
// A new empty song, the progress dialog and the rounding flag as at program start.
void StartSmfTest();
// Imports the bytes as a new song (or merged from a first track); closes the file.
BOOL ImportBytes(const Bytes& bytes, std::int16_t nFirstTrack = 0, BOOL bMerge = FALSE);
