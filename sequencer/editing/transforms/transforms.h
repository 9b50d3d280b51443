// The pitch, channel and time transforms over a range of an event list: transpose, harmonize,
// rechannel, remap, key-map translate, quantize, humanize, swing and change lengths. The workers
// are plain functions over a locked list and the edit context; the commands resolve the range,
// run their settings dialog and apply a worker to a list or to each selected track.
#pragma once

#include "editing.h"
#include "keymapfile.h"

#include <cstdint>

// ---- Settings, kept between uses ----------------------------------------------------------------
// Remap kinds: 0 channel aftertouch, 1 pitch bend, 2 + n controller n.
extern std::int16_t nRemapFrom;
extern std::int16_t nRemapTo;
extern LONG lQuantizeGrid;  // ticks
extern BOOL16 bQuantizeStarts;
extern BOOL16 bQuantizeDurations;
extern std::int16_t nSwingStrength;  // percent, 1-300
extern std::int16_t nSwingBeat;      // 480, 240 or 120 ticks
// Humanize's four switches and percentages; Change Lengths uses the first two of each.
extern BOOL16 bEditStarts;
extern BOOL16 bEditDurations;
extern BOOL16 bEditVelocities;
extern BOOL16 bEditValues;
extern std::int16_t nStartsPercent;
extern std::int16_t nDurationsPercent;
extern std::int16_t nVelocitiesPercent;
extern std::int16_t nValuesPercent;
// Humanize's random source; 1 at start, never reseeded.
extern DWORD dwRandomSeed;

// The spelling of each key signature: the letter step (C = 0 .. B = 6) of each pitch class, and
// the pitch class of each letter step (-1 for C flat, 12 for B sharp).
struct KEYSCALE {
  std::int8_t cLetterOf[12];
  std::int8_t cPitchOf[7];
};
constexpr int NUM_KEYS = 16;
extern const KEYSCALE KeyScaleTable[NUM_KEYS];

constexpr int IDS_NOKEYMAPS = 1115;  // "Problem Locking the Key Map Data."

// ---- Workers ------------------------------------------------------------------------------------
// Every worker walks the whole list, the end event included, through the range walk with
// bUseFilter; a null list or one of only the end event is left alone.

// The note moved by the interval and conformed to the key in force at the time, following the
// conductor's key changes through one walk; a negative note starts the walk again and gives 0.
std::int16_t TransposeByKey(std::int16_t nNote, std::int16_t nInterval, LONG lTime);
void TransposeBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
// Adds transposed copies of the notes and key pressure to the owner track's list, each after the
// events of its time; returns the list, which may have moved. Copies beyond what the track may
// hold are left out with the track's "full" message.
EVENTLIST* HarmonizeBlock(LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST* lpList);
// The same without the message: the list, and whether every copy found room.
struct HARMONIZED {
  EVENTLIST* lpList;
  bool bAllCopied;
};
HARMONIZED HarmonizeList(LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST* lpList);
void RechannelBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
void RemapBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
// Maps notes and key pressure through one key map.
void KeyMapBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList, const KEYMAP& stMap);

// 0-32767 from the random source.
std::int16_t NextRandom();
void QuantizeBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
void HumanizeBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
void SwingBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
void LengthBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList);
// Humanize from a seed of the random source, without touching it: the seed the draws leave.
DWORD HumanizeFrom(LONG lFrom, LONG lTo, EVENTLIST* lpList, DWORD dwSeed);
// How many draws Humanize makes over the list with the settings in force.
LONG HumanizeDraws(LONG lFrom, LONG lTo, const EVENTLIST* lpList);
// The seed after that many draws.
DWORD AdvanceSeed(DWORD dwSeed, unsigned long long nDraws);

// ---- Over the selected tracks, the tracks at once -------------------------------------------
// As one worker after another in track order would leave them, the random source included; a
// track Harmonize fills gets its "full" message afterwards, in track order.
void TimeTransformSelection(LONG lFrom, LONG lTo, void (*fnWorker)(LONG, LONG, EVENTLIST*));  // quantize, swing, lengths
void HumanizeSelection(LONG lFrom, LONG lTo);
void HarmonizeSelection(LONG lFrom, LONG lTo);

// ---- Commands -----------------------------------------------------------------------------------
// Each takes the caller's block (from equal to to: none) and a list, or null for the selected
// tracks; 0 when its dialog was cancelled. The caller takes the undo snapshot first.
BOOL TransposeEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList);
// The caller's list may move: lpList takes its new place.
BOOL HarmonizeEvents(LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST*& lpList);
BOOL RechannelEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList);
BOOL RemapEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList);
BOOL TranslateKeyMap(LONG lFrom, LONG lTo, EVENTLIST* lpList);
BOOL QuantizeEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList);
BOOL HumanizeEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList);
BOOL SwingEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList);
BOOL ChangeLengths(LONG lFrom, LONG lTo, EVENTLIST* lpList);

BOOL TRANSPOSEDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // parameter 1: Harmonize
BOOL RECHANNELDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL REMAPDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MAPTRANSDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);  // parameter: the maps
BOOL QUANTIZEDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL HUMANIZEDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SWINGDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL LENGTHDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
