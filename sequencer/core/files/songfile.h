// The song file (".TVQ", "TivrelSong") and the settings file (".TVS", "TivrelSetup"): both begin
// with the song block stored whole; the song file then holds every list, the conductor, the
// bookmarks, the comments and the score print settings.
#pragma once

#include "filestream.h"
#include "song.h"

#include <cstdint>

// String-table ids of the song and settings files' messages and progress texts.
constexpr int IDS_READERROR = 1004;          // "Tivrel File Read Error!"
constexpr int IDS_NOTEMPOMAP = 1019;         // "Can't Allocate Vinolia Quickload Tempo Map"
constexpr int IDS_READINGHEADER = 1057;      // "Reading Sequence Header ..."
constexpr int IDS_READINGTRACK = 1058;       // "Reading Track %d ..."
constexpr int IDS_READINGCONDUCTOR = 1059;   // "Reading Conductor Track ..."
constexpr int IDS_WRITINGHEADER = 1060;      // "Writing Sequence Header ..."
constexpr int IDS_WRITINGTRACK = 1061;       // "Writing Track %d ..."
constexpr int IDS_WRITINGCONDUCTOR = 1062;   // "Writing Conductor Track ..."
constexpr int IDS_HEADERCORRUPT = 1068;      // "File Header is Corrupt!"
constexpr int IDS_VERSIONNEWER = 1069;       // "File Version is newer than this version is designed to read."
constexpr int IDS_SONGREADERROR = 1070;      // "Problem Reading Sequence File!"
constexpr int IDS_FILEWRITEERROR = 1071;     // "Problem Writing File.\nDisk may be full or Read-Only!"
constexpr int IDS_READINGPATTERN = 1098;     // "Reading Pattern %d ..."
constexpr int IDS_WRITINGPATTERN = 1099;     // "Writing Pattern %d ..."
constexpr int IDS_COMMENTSREADERROR = 1109;  // "Problem Reading Comments."

constexpr BYTE SONGFILE_VERSION = 3;
constexpr LONG MAX_FILE_EVENTS = 0x0FFFFFFF - 2;  // a list read from a file stays within 32-bit sizes
constexpr int FILEDIR_SIZE = 128;  // the file directory as a settings file stores it

// Replaces the song by the file's; always closes the file. On failure or Cancel the song is
// left as the caller had it (the empty new song) and 1070 is shown.
BOOL LoadSong(HFILE hFile);
// Reads the settings fields of a settings file (LoadSettings, declared with the services).
// Write the song (settings) file at a path through a temporary file; 1071 on failure.
BOOL SaveSong(LPCSTR szPath);
// The song file at a path through a temporary file, with no progress dialog and no message: for
// the automatic backup, which must neither take the frame nor let messages through.
BOOL WriteSongQuietly(LPCSTR szPath);
BOOL SaveSettings(LPCSTR szPath);

// Cuts the path at its last '.' (the whole path when it has none) and appends the extension.
void ReplaceExtension(char* szPath, const char* szExtension);

// Shows the message of a string-table id and answers FALSE.
BOOL Fail(int nId);
// Checks a pattern record taken from a file, ending its name within the field.
bool CheckPattern(PATTERN& stPattern);

// Zeroes the fields of a song block that only mean something while the program runs: the
// handles, pointers and playback positions, and the counts of the header's blocks.
void ClearSongRuntime(SONGBLOCK& stBlock);
// Frees every block that a song block which never became the song refers to.
void DiscardSongBlock(SONGBLOCK& stBlock);

// The song length for the latest event: rounded up to the next whole measure when it lies
// inside a beat other than the first; never below 1 tick.
LONG SongLengthFor(LONG lSongEnd);

// ---- The pieces, shared with the quick-load, pattern and undo files -------------------------
// A piece that fails leaves its record without the list or block it was reading. lpSongEnd,
// when given, is raised to the latest event before the end event of a Linear list.
BOOL ReadSongHeader(FileReader& stReader, SONGBLOCK& stBlock, BYTE* lpVersion);
BOOL ReadTrackEvents(FileReader& stReader, TRACK& stTrack, LONG* lpSongEnd);
BOOL ReadPatternEvents(FileReader& stReader, PATTERN& stPattern);
BOOL ReadEventData(FileReader& stReader, EVENTLIST* lpList, std::int16_t nMode, LONG* lpSongEnd);
BOOL ReadPatternList(FileReader& stReader, TRACK& stTrack);
BOOL ReadConductor(FileReader& stReader, SONGHDR& stHeader);
BOOL ReadBookmarks(FileReader& stReader, SONGHDR& stHeader);
BOOL ReadComments(FileReader& stReader, SONGHDR& stHeader);

// The record as the writers store it: counts are those actually written (a list holding only
// its end event is written as none, except in Link mode), runtime fields are zero.
TRACK TrackForFile(const TRACK& stTrack);
PATTERN PatternForFile(const PATTERN& stPattern);
SONGBLOCK SongBlockForFile();
// Write what TrackForFile / PatternForFile count: the records, their attached data and, for a
// track, its pattern list.
BOOL WriteTrackEvents(FileWriter& stWriter, const TRACK& stTrack);
BOOL WritePatternEvents(FileWriter& stWriter, const PATTERN& stPattern);
BOOL WriteEventData(FileWriter& stWriter, const EVENTLIST* lpList, LONG lCount);
BOOL WriteConductor(FileWriter& stWriter, const SONGHDR& stHeader);
BOOL WriteBookmarks(FileWriter& stWriter, const SONGHDR& stHeader);
