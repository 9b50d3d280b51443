// The pattern file (".TVP", "TivrelPattern"): one pattern record and its events.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr BYTE PATTERNFILE_VERSION = 1;

// Reads a pattern file into a slot the caller has reset (InitPattern); the caller closes the
// file. On failure the slot keeps its reset state.
BOOL ReadPatternFile(HFILE hFile, std::int16_t nPattern);
// Writes a pattern through a temporary file; 1071 on failure.
BOOL SavePatternFile(LPCSTR szPath, std::int16_t nPattern);
