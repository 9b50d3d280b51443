// What the cell editors share with their dialogs.
#pragma once

#include "tracksheet.h"

struct TRACKCOLUMN {
  const char* szTitle;  // the column's title in the dialogs
  std::int16_t nMax;
  std::int16_t nMin;
  std::int16_t nValue;  // the value being edited; 128 for none where a column allows none
  std::int16_t nTrack;  // the first selected track, whose value was taken
};
extern TRACKCOLUMN stTrackColumns[SHEET_COLUMNS];

constexpr int NAME_CHARS = 20;  // a track name's characters

// The name being edited by the rename dialog, with room for every character of a track name.
extern char szEditName[sizeof TRACK::szName];
