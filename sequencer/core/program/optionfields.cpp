// The value rules of the option and bookmark dialogs, and the position fields they share.
#include "optiondlgs.h"

#include <win16/dialog.h>

#include <algorithm>
#include <cstdio>

namespace {

// Turns what is typed or stepped in dialog fields into ticks or milliseconds, and back into
// fields. Position text goes through ReadUnsignedField and then PositionTicks, which tests it
// against the song's meter; clock times use TimeFieldsOf, IsValidTime and TimeFieldsMs. A reader
// that returns FALSE leaves its output untouched.
constexpr int ARROW_UP = 114;
constexpr int ARROW_DOWN = 124;
constexpr int FIELD_FIRST = 104;
constexpr int MAX_LEADIN = 100;

}  // namespace

// Steps wrap round, and a value outside the range enters it at the end a wrap would reach: within
// 0 to 59, up from 59 or 75 gives 0, down from 0 or 75 gives 59.
int StepWithin(int nValue, int nLow, int nHigh, BOOL bUp) {
  if (bUp) return nValue >= nHigh || nValue < nLow ? nLow : nValue + 1;
  return nValue <= nLow || nValue > nHigh ? nHigh : nValue - 1;
}

int StepLeadIn(int nValue, BOOL bUp) {
  if (bUp) return nValue < 0 || nValue >= MAX_LEADIN ? 0 : nValue + 1;
  return nValue < 1 || nValue > MAX_LEADIN ? MAX_LEADIN : nValue - 1;
}

void BookmarkLine(const BOOKMARK& stMark, char* szLine, int nSize) {
  // A name that fills its whole array has no NUL of its own, so the zeroed copy is one char
  // longer.
  char szName[sizeof stMark.szName + 1] = {};
  std::copy(stMark.szName, stMark.szName + sizeof stMark.szName, szName);
  MBT stPosition;
  TicksToMBT(stMark.lTime, &stPosition);
  std::snprintf(szLine, static_cast<std::size_t>(nSize), "%-20s\t%03d:%02d:%03d", szName, stPosition.nMeasure + 1,
                stPosition.nBeat + 1, stPosition.nTick);
}

TIMEFIELDS TimeFieldsOf(DWORD dwMs, int nFrameRate) {
  // At 30 frames a second, 3723500 ms gives 1 h, 2 min, 3 s and frame 500 * 30 / 1000 = 15. Hours
  // are not wrapped at 24.
  return TIMEFIELDS{static_cast<int>(dwMs / 3600000), static_cast<int>(dwMs / 60000 % 60),
                    static_cast<int>(dwMs / 1000 % 60), static_cast<int>(dwMs % 1000 * nFrameRate / 1000)};
}

BOOL IsValidTime(const TIMEFIELDS& stTime, int nFrameRate) {
  return stTime.nHours >= 0 && stTime.nHours < 24 && stTime.nMinutes >= 0 && stTime.nMinutes < 60 &&
         stTime.nSeconds >= 0 && stTime.nSeconds < 60 && stTime.nFrames >= 0 && stTime.nFrames < nFrameRate;
}

LONG TimeFieldsMs(const TIMEFIELDS& stTime, int nFrameRate, LONG lBase) {
  const long long llMs = stTime.nHours * 3600000LL + stTime.nMinutes * 60000LL + stTime.nSeconds * 1000LL +
                         stTime.nFrames * 1000LL / std::max(nFrameRate, 1);
  // A time earlier than lBase gives 0, not a negative position.
  return static_cast<LONG>(std::max<long long>(llMs - lBase, 0));
}

BOOL PositionTicks(int nMeasure, int nBeat, int nTick, LONG* lpTicks) {
  // Measure and beat are bounded before they are narrowed to 16 bits, where a larger number would
  // change its value.
  if (nMeasure < 1 || nMeasure > MAX_MEASURE || nBeat < 1 || nBeat > 0x7FFF || nTick < 0) return FALSE;
  const LONG lTicks = MBTToTicks(MBT{static_cast<std::int16_t>(nMeasure - 1), static_cast<std::int16_t>(nBeat - 1),
                                     static_cast<std::int16_t>(std::min(nTick, 0x7FFF))});
  // The conversion leaves the meter in force at the measure.
  if (nBeat > nCurBeats || nTick >= nCurBeatLen) return FALSE;
  *lpTicks = lTicks;
  return TRUE;
}

BOOL ReadUnsignedField(HWND hDlg, int nId, int* lpValue) {
  BOOL bTranslated = FALSE;
  const UINT nValue = GetDlgItemInt(hDlg, nId, &bTranslated, FALSE);
  if (!bTranslated) return FALSE;
  *lpValue = static_cast<int>(nValue);
  return TRUE;
}

BOOL ReadPositionFields(HWND hDlg, int nFirstId, LONG* lpTicks) {
  int nMeasure = 0, nBeat = 0, nTick = 0;
  return ReadUnsignedField(hDlg, nFirstId, &nMeasure) && ReadUnsignedField(hDlg, nFirstId + 1, &nBeat) &&
         ReadUnsignedField(hDlg, nFirstId + 2, &nTick) && PositionTicks(nMeasure, nBeat, nTick, lpTicks);
}

BOOL StepPositionArrow(HWND hDlg, WPARAM wId) {
  // Up arrows are 114 to 116 and down arrows 124 to 126, so id 125 steps field 1, control 105,
  // downwards.
  const BOOL bUp = wId >= ARROW_UP && wId < ARROW_UP + 3;
  if (!bUp && !(wId >= ARROW_DOWN && wId < ARROW_DOWN + 3)) return FALSE;
  const int nField = static_cast<int>(wId) - (bUp ? ARROW_UP : ARROW_DOWN);
  const int anLow[3] = {1, 1, 0};
  const int anHigh[3] = {MAX_MEASURE, MAX_BEAT, MAX_TICK};
  int nValue = anLow[nField];
  // Text that is no number steps from outside the range, to one of its ends.
  if (!ReadUnsignedField(hDlg, FIELD_FIRST + nField, &nValue)) nValue = anHigh[nField] + 1;
  SetDlgItemInt(hDlg, FIELD_FIRST + nField, static_cast<UINT>(StepWithin(nValue, anLow[nField], anHigh[nField], bUp)),
                FALSE);
  return TRUE;
}
