// The work of the pattern windows on the song's patterns and the tracks' pattern lists, as plain
// code under their dialogs: a pattern's length in measures and beats, resizing it, cloning it
// with events of its own, and the entries of a track's pattern list.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int IDS_NOPATTERNLIST = 1094;   // "Not Enough Memory to Create a new Pattern List."
constexpr int IDS_PATTERNLIMIT = 1097;    // "Can't Add another pattern.\nPattern Limit has been reached."
constexpr std::int16_t PATLIST_STEP = 16;      // entries a new list holds and a growth adds
constexpr std::int16_t PATLIST_MAX = 32000;    // entries a list never exceeds

// A pattern's length in whole measures and the beats left over, by its own meter.
struct PATTERNLENGTH {
  LONG lMeasures;
  LONG lBeats;
};
PATTERNLENGTH PatternLength(std::int16_t nPattern);
// The ticks of a length of measures and beats in a meter.
LONG PatternTicks(BYTE cBeats, BYTE cBeatUnit, LONG lMeasures, LONG lBeats);

// Sets a pattern's length; a shorter one first deletes the events from the new end on (the
// caller has asked first). The end event moves to the new end.
void ResizePattern(std::int16_t nPattern, LONG lLength);

// Copies pattern nSource onto nDest (its events freed first) with an event list and data blocks
// of its own. FALSE with message 1065 when memory fails: the destination then holds the record
// without events, never the source's list.
BOOL CopyPattern(std::int16_t nSource, std::int16_t nDest);

// Gives a track without a pattern list a new one of 16 entries; FALSE with message 1094 when
// memory fails.
BOOL MakeTrackPatternList(std::int16_t nTrack);
// Puts a pattern into a track's list before entry nAt (the end when nAt is past it), making or
// growing the list by 16 entries as needed; FALSE with message 1094 or 1097 when it cannot.
BOOL InsertTrackPattern(std::int16_t nTrack, std::int16_t nAt, std::int16_t nPattern);
// Takes entry nAt out of a track's list, moving the later ones down.
void RemoveTrackPattern(std::int16_t nTrack, std::int16_t nAt);
// The track's entries in order.
std::int16_t TrackPatternAt(std::int16_t nTrack, std::int16_t nAt);
// An empty list is freed: the track then holds none.
void FreeEmptyTrackPatternList(std::int16_t nTrack);

// Asks for a destination ("ChoosePattern") and copies the pattern there: the destination, or -1
// for Cancel, the source itself or a failed copy.
std::int16_t ClonePattern(std::int16_t nSource);

// The pattern sheet's transport 300-305 on its selected pattern, in pattern mode.
void PatternTransport(int nCommand);
// The edit and transform commands (351-358, 362, 591-593) on a pattern's event list.
void PatternEditCommand(WPARAM wId, std::int16_t nPattern);

// The frame's Patterns command: the pattern list dialog for the first selected track when it
// plays patterns.
void EditSelectedPatternList();

extern "C" {
// Template PATTERNEDIT, parameter the pattern: its settings; 1 after OK.
BOOL PATTERNEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Template CHOOSEPATTERN, parameter the pattern to select or -1: the chosen pattern, -1 for Cancel.
BOOL CHOOSEPATTERNPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Template TRACKPATDIAL, parameter the track: its pattern list edited; 1 after OK.
BOOL TRACKPATPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
}
