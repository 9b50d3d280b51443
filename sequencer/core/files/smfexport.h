// Standard MIDI File export (command 108): the song as a format-1 file at 480 ticks per quarter,
// the conductor in the first chunk, then one chunk per track up to the last one in use, so that
// an import of the file gives the song back track for track.
#pragma once

#include "song.h"

constexpr int IDS_SMFWRITEERROR = 1049;   // "Problem Writing MIDI File!\nAborting ..."
constexpr int IDS_SMFWRITEHEADER = 1054;  // "Exporting MIDI File Header ..."
constexpr int IDS_SMFWRITETEMPO = 1055;   // "Converting and Exporting\nTempo Track ..."
constexpr int IDS_SMFWRITETRACK = 1056;   // "Converting and Exporting\nTrack %d ..."

// Writes the song to the file at szPath. The file is written under a temporary name beside it
// and takes the path's place only when complete, so that an old file of that name survives a
// failed or cancelled export. The caller asks for the path with the save dialog and must not
// delete an old file first.
BOOL ExportMIDIFile(LPCSTR szPath);
