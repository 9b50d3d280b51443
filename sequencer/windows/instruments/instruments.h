// The instrument database: a headerless file of 71-byte records naming the port, channel,
// program and bank that select a sound, read into a list sorted by name, edited and written back
// whole; and the dialog that picks a track's instrument from it and auditions each pick.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct IDBRECORD {
  char szName[21];  // at most 20 characters and a zero
  WORD wPort;       // global output port, 0-based
  WORD wChannel;    // channel + 1: 1-16; 0 no channel
  WORD wProgram;    // program + 1: 1-128
  WORD wBank;       // bank + 1: 1-16,384; 0 no bank
  WORD wReserved29;
  WORD wRoland;     // non-zero: the bank goes as one 7-bit value with controller 0 only
  BYTE cReserved33[38];
};
static_assert(sizeof(IDBRECORD) == 71);
#pragma pack(pop)

constexpr int IDS_BADINSTRUMENTDB = 1112;  // "Problem Reading Instrument Database."
constexpr char DEFAULT_INSTRUMENTDB[] = "Instrmnt.db";

// The records in name order (system string comparison); a new record goes after equal names.
using INSTRUMENTLIST = std::vector<IDBRECORD>;

// A database file's name as the dialog takes it: a plain name (no directory, no drive) ending in
// ".db", which stands for that file in the program's directory.
bool IsDatabaseName(const char* szName);

// TRUE when the record can be taken as read: its name ends within its field, its port is one a
// track can hold (0-127), its channel + 1 is 0-16, its program + 1 1-128 and its bank + 1 0-16,384.
bool IsValidRecord(const IDBRECORD& stRecord);

// The index at which a record with this name goes: after every equal name.
size_t InsertRecord(INSTRUMENTLIST& stList, const IDBRECORD& stRecord);

enum class DBREAD { MISSING, READ, FAILED };
// Reads a database file of the program directory into the list in name order. A missing file
// leaves the list empty; a record that fails the check ends the read with what came before it.
DBREAD ReadInstrumentDB(const char* szName, INSTRUMENTLIST& stList);
// Writes every record, in list order, as the whole content of the file in the program directory.
BOOL WriteInstrumentDB(const char* szName, const INSTRUMENTLIST& stList);

// The bank select and program change that audition a sound, on the immediate connection; each
// message is retried for a bounded time while the manager drains the ring. Nothing without a
// channel (128); the program change alone with NO_BANK.
constexpr WORD NO_BANK = 0xFFFF;
void SendInstrument(BYTE cPort, BYTE cChannel, BYTE cProgram, WORD wBank, bool bRoland);

extern "C" {
// Template INSTRUMENTDIAL, parameter the track: 1 after Ok, 0 after Cancel.
BOOL INSTRUMENTDBPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Template IDBMODIFYALL, parameter the list to change.
BOOL IDBMODIFYALLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
}
