// The file tests' own helpers: a directory for the files they write, events and blocks to fill a
// song with, and a snapshot of everything a file holds of the song. The program's services are
// the shared stand-in's (test_services.h).
#pragma once

#include "test_services.h"

#include <filesystem>
#include <string>
#include <vector>

// A directory of the test's own for the files it writes.
std::filesystem::path TestDir();
std::string TestPath(const std::string& name);

std::vector<BYTE> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);
HFILE OpenForReading(const std::string& path);

// The events of the tests: every kind a list holds.
EVENT Note(LONG lTime, LONG lOffTime, BYTE cNote, BYTE cOffVel = 64, BYTE cChan = 0);
EVENT WithText(BYTE cStatus, LONG lTime, const std::string& text);  // a data block of its own
std::string DataBytes(HGLOBAL hData);

// Inserts into a track or pattern and leaves its list unlocked.
void AddTrackEvents(std::int16_t nTrack, const std::vector<EVENT>& events);
void AddPatternEvents(std::int16_t nPattern, const std::vector<EVENT>& events);
void SetConductor(const std::vector<CONDEVENT>& records, WORD wCapacityRecords);
void SetBookmarks(const std::vector<BOOKMARK>& marks);
void SetComments(const std::string& text);

// Everything that a file holds of the song, with data blocks as their bytes: equal snapshots
// mean equal songs field by field.
struct SongSnapshot {
  std::vector<BYTE> block;                              // the song block as the writers store it
  std::vector<std::vector<std::string>> lists;          // per track, then per pattern
  std::vector<std::vector<std::int16_t>> patternLists;  // per track
  std::vector<BYTE> conductor, bookmarks, scorePrint;
  std::string comments;
  bool operator==(const SongSnapshot&) const = default;
};
SongSnapshot TakeSnapshot();
