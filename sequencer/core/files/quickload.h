// The quick-load song file (".SNG", signature 'Q','L') that the song-list player loads: events
// in an 8-byte form with separate note-offs.
#pragma once

#include "filestream.h"
#include "song.h"

constexpr int IDS_QUICKLOADREADERROR = 1018;   // "Vinolia Quickload  File Read Error"
constexpr int IDS_QUICKLOADWRITEERROR = 1039;  // "Vinolia Quickload  File Write Error"
constexpr int IDS_QUICKLOADSIGNATURE = 1044;   // "Invalid Vinolia Quickload File\nVinolia Quickload Header Signature is Invalid."
constexpr int IDS_CONVERTINGTRACK = 1052;      // "Converting and Importing\nTrack %d ..."

// Reads the whole file into the song the caller made new; always closes the file. On failure
// or Cancel the song stays the empty new song and 1018 is shown.
BOOL ReadQuickLoad(HFILE hFile);
// Writes the song in this layout through a temporary file; 1039 on failure.
BOOL WriteQuickLoad(LPCSTR szPath);
