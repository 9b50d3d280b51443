// Stands in for the parts of the sequencer program that the file readers and writers call:
// message boxes, the progress dialog, the time conversion. It records the calls in order and
// presses Cancel at the pump the test chooses.
#pragma once

#include "song.h"

#include <filesystem>
#include <string>
#include <vector>

struct FakeFilesProgram {
  std::vector<std::string> calls;  // "ErrorBox 1070", "Begin 0 0 64", "Text 1058 3", "Pump", "End"
  std::vector<int> errors;         // the ErrorBox ids alone
  int nCancelAtPump = -1;          // the pump (counted from 0) that answers Cancel; -1 never
  int nPumps = 0;

  void Reset() { *this = FakeFilesProgram{}; }
};

extern FakeFilesProgram stFiles;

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

// Every test starts from an empty new song.
void StartEmptySong();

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
