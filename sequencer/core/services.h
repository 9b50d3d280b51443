// What the song model calls in the rest of the sequencer program: the shared message boxes, the
// recorders, the settings-file reader, and the interface manager's exports. The program module
// that links the song model provides each of them.
#pragma once

#include <win16/types.h>

#include <cstdint>

// The error box of the shared dialogs, by string-table id; returns the box's answer.
int ErrorBox(int nId);

// The recorders end a running take at a manager position when an insertion cannot go on.
BOOL EndTrackRecord(LONG lPosition);
BOOL EndPatternRecord(LONG lPosition);

// Reads a settings file into the song's settings fields; leaves the file open.
BOOL LoadSettings(HFILE hFile);

// The score window's print settings, stored whole by the song and settings files.
constexpr int SCOREPRINT_SIZE = 294;
extern BYTE stScorePrint[SCOREPRINT_SIZE];

// The program's instrument database file name (8.3 name and a NUL).
extern char szInstrumentDB[13];

// Exports of the interface manager that the song model uses.
constexpr std::int16_t INFO_POSITION = 6;  // INFOMIDI item: the current position in ticks
extern "C" LONG INFOMIDI(std::int16_t nItem);
extern "C" std::int16_t STOPMIDICLOCK();

// The shared message boxes: a question with Yes and No, TRUE for Yes.
BOOL QuestionBox(int nId);
// The frame closes every editor window before the song is replaced.
void CloseEditors();
// The track chooser "ChooseTrack" with a caption; the chosen track, or -1 for Cancel.
std::int16_t ChooseTrack(LPCSTR szCaption);
