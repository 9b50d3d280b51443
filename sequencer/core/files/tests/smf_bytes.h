// Standard MIDI File tests: files built byte by byte. The program's services, the progress dialog
// among them, are the shared stand-in's (test_services.h).
#pragma once

#include "test_services.h"

#include <string>
#include <vector>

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
// A new empty song and the rounding flag as at program start.
void StartSmfTest();
// Imports the bytes as a new song (or merged from a first track); closes the file.
BOOL ImportBytes(const Bytes& bytes, std::int16_t nFirstTrack = 0, BOOL bMerge = FALSE);
