// Expanding compressed files as they come from a distribution disk: LZOpenFile, LZCopy,
// LZClose. A compressed file starts with the "SZDD" header and holds LZ77 codes over a
// 4096-byte window; any other file is copied unchanged.
#pragma once

#include <win16/kernel.h>

constexpr LONG LZERROR_BADINHANDLE = -1;
constexpr LONG LZERROR_BADOUTHANDLE = -2;
constexpr LONG LZERROR_READ = -3;   // the source cannot be read, or ends inside its codes
constexpr LONG LZERROR_WRITE = -4;  // the destination cannot take every byte
constexpr LONG LZERROR_UNKNOWNALG = -8;

// Opens the file as OpenFile does (OF_CREATE for a destination); the result is an HFILE, or
// HFILE_ERROR with info->nErrCode set.
HFILE LZOpenFile(LPCSTR name, OFSTRUCT* info, WORD style);
// Copies source to destination, expanding a compressed source; the number of bytes written,
// or one of the LZERROR codes. A compressed source must yield the length its header states.
LONG LZCopy(HFILE source, HFILE destination);
void LZClose(HFILE file);
