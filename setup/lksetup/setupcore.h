// The setup panel's plain rules: the status window's position texts, the error counters, the
// steps of the dialogs' arrow buttons, and the key-map and program-map files.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <string>

constexpr int NUM_MAPS = 8;
constexpr int NUM_ERROR_COUNTERS = 6;
constexpr BYTE UNCHANGED = 255;  // a map's channel or port left as it is; an input's channel as received

// ---- Position texts ---------------------------------------------------------------------------
std::string MillisecondText(DWORD dwMsec);
// Bars and beats of wBeats beats of wBeatLength ticks each.
std::string BarText(DWORD dwTicks, int nBeats, int nBeatLength);
// Hours:minutes:seconds:frames of a count of time-code quarter frames at the rate (24, 25, 29
// for 30 drop-frame, 30); drop-frame counts skip frames 0 and 1 of every minute but each tenth.
std::string FrameText(DWORD dwQuarterFrames, int nRate);

// ---- Error counters ---------------------------------------------------------------------------
// The counter (1 to 6) a status code counts in, 0 for a code that counts nowhere.
int ErrorCounterOf(int nCode);
// The error dialog's label of a counter (1 to 6).
const char* ErrorLabel(int nCounter);

// ---- Arrow buttons ----------------------------------------------------------------------------
// One step within nLow..nHigh, wrapping at the ends.
int StepWrap(int nValue, int nLow, int nHigh, bool bUp);
// The count-in length: the arrows step within 1 to 99.
int StepCountIn(int nValue, bool bUp);
// OFF (UNCHANGED), then 0 to nTop - 1, then OFF again; down the other way.
int StepOffCycle(int nValue, int nTop, bool bUp);
// "OFF" for UNCHANGED, else the number + 1.
std::string OffText(int nValue);

// ---- Map files --------------------------------------------------------------------------------
#pragma pack(push, 1)
struct KEYMAPKEY {
  char cKeyname[13];
  BYTE cDestKey;
  BYTE cChan;
  BYTE cPort;
};
static_assert(sizeof(KEYMAPKEY) == 16);
struct KEYMAPREC {
  char name[22];
  KEYMAPKEY Keys[128];
};
static_assert(sizeof(KEYMAPREC) == 2070);
struct PROGMAPPROG {
  char cProgName[15];
  BYTE cNewProg;
};
static_assert(sizeof(PROGMAPPROG) == 16);
struct PROGMAPREC {
  char name[22];
  PROGMAPPROG Progs[128];
};
static_assert(sizeof(PROGMAPREC) == 2070);
#pragma pack(pop)

constexpr DWORD MAP_FILE_SIZE = 2 + NUM_MAPS * sizeof(KEYMAPREC);  // 16,562 bytes

extern KEYMAPREC stKeyMaps[NUM_MAPS];
extern PROGMAPREC stProgChgMaps[NUM_MAPS];
inline constexpr const char* szKeyMapName = "LINKORA.KMD";
inline constexpr const char* szProgMapName = "LINKORA.PMD";

void ReadKeyMap();
void ReadProgChgMap();
// Writes both files where the manager reads them; false when one could not be written.
bool SaveMaps();
// The list lines of the editors.
std::string KeyListLine(const KEYMAPKEY& stKey, int nKey);
std::string ProgListLine(const PROGMAPPROG& stProg, int nProg);
