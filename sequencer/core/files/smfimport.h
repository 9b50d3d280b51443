// Standard MIDI File import (command 107): formats 0 and 1, into a new song or merged into the
// tracks from a chosen one onward.
#pragma once

#include "song.h"

#include <cstdint>

// String-table ids of the import's messages.
constexpr int IDS_SMFDROPFRAME = 1020;      // "Can't Read SMPTE Encoded MIDI Files with a 30 drop frame rate."
constexpr int IDS_SMFTEMPCONDUCTOR = 1021;  // "Can't Allocate Temporary Conductor Track"
constexpr int IDS_SMFCONDUCTOR = 1022;      // "Can't Allocate Conductor Track"
constexpr int IDS_SMFFORMAT = 1023;         // "MIDI File must be Type 0 or 1"
constexpr int IDS_SMFNOHEADER = 1024;       // "Invalid MIDI File - Can't Find MIDIFile Header."
constexpr int IDS_SMFSYNC = 1025;           // "Sync Error reading MIDI File"
constexpr int IDS_SMFUNKNOWN = 1026;        // "Unknown Data in File. Aborting"
constexpr int IDS_SMFTOOMANYTRACKS = 1048;  // "Only the first 64 Tracks of the MIDI File were imported."
constexpr int IDS_SMFREADHEADER = 1051;     // "Importing MIDI File Header ..."
constexpr int IDS_SMFREADTRACK = 1052;      // "Converting and Importing\nTrack %d ..."
constexpr int IDS_SMFREADTEMPO = 1053;      // "Converting Tempos to Tempo Track ..."
constexpr int IDS_SMFREPLACE = 1120;        // "Replace Current Song with MIDI File?"

constexpr int SMF_TICKS = 480;                 // the song's ticks per quarter note
constexpr WORD TEMP_CONDUCTOR_CAPACITY = 65300;

// Key index (CT_KEY, nInitialKey) to sharps (positive) or flats (negative).
constexpr std::int16_t KEY_SHARPS[16] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -4, -5, -6, -7, 0};
constexpr std::int16_t KEY_NONE = 15;  // the index of a key signature the table does not hold

// The program-wide rounding flag of RescaleDelta: halves are rounded down and up in turn.
extern BOOL16 bRescaleRoundUp;

// Command 107: asks whether the file replaces the song or merges into it, then reads it.
// Does not close the file. lpReplaced, when given, learns whether the song was replaced (a
// merge or a declined merge leaves the song, and so its file, in place).
BOOL ImportMIDIFile(HFILE hFile, BOOL* lpReplaced = nullptr);
// The import proper: replaces the song (the caller has made a new one) or, with bMerge, puts
// the file's tracks into the tracks from nFirstTrack onward and keeps the conductor.
BOOL ReadMIDIFile(HFILE hFile, std::int16_t nFirstTrack, BOOL bMerge);

// A file time in 1/division quarters as song ticks, halves rounded in turn; -1 stays -1.
LONG RescaleDelta(LONG lDelta, std::int16_t nDivision);

// The song counts its tempo in beats of the meter (beats of lBeatLen ticks), a file in
// microseconds per quarter note; both truncate.
DWORD MicrosPerQuarter(std::int16_t nTempo, LONG lBeatLen);
DWORD BeatsPerMinute(DWORD dwMicros, LONG lBeatLen);
