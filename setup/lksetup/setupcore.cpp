/*
 * Formats positions, sorts status codes into counters, steps dialog values and keeps the key and
 * program maps. The text and step functions work on their arguments alone, so they can be called
 * at any time. The two map arrays are the shared state: ReadKeyMap and ReadProgChgMap fill them
 * from the files or with defaults, the editors' lines are built from their entries, and SaveMaps
 * writes them back. Reading must come before saving, or the zeroed arrays would be written out.
 */
#include "setupcore.h"

#include <win16/kernel.h>

#include <cstdarg>
#include <cstring>
#include <string>

// Written to the file byte for byte, so the packed layout of the records is also the file format.
KEYMAPREC stKeyMaps[NUM_MAPS];
PROGMAPREC stProgChgMaps[NUM_MAPS];

namespace {

constexpr DWORD FRAMES_PER_DROP_MINUTE = 30 * 60 - 2;
// Nine of the ten minutes have 1,798 frames and the tenth keeps all 1,800, which gives 17,982.
constexpr DWORD FRAMES_PER_TEN_MINUTES = 10 * FRAMES_PER_DROP_MINUTE + 2;
constexpr int DROP_FRAME_RATE = 29;

std::string Format(const char* lpFormat, ...) {
  // The formatted text, with its closing zero, must fit in 256 bytes.
  char szText[256];
  std::va_list args;
  va_start(args, lpFormat);
  wvsprintf(szText, lpFormat, args);
  va_end(args);
  return szText;
}

// Frame labels of a drop-frame count: two labels skipped each minute but every tenth.
DWORD DropFrameLabel(DWORD dwFrames) {
  const DWORD dwTens = dwFrames / FRAMES_PER_TEN_MINUTES;
  const DWORD dwRest = dwFrames % FRAMES_PER_TEN_MINUTES;
  // The first minute is two frames longer, hence the - 2, and the test keeps the unsigned
  // subtraction from wrapping. Frame 1799 gives 1797 / 1798 = 0 and stays 1799; frame 1800 gives 1
  // and becomes 1802, which is 1:00:02.
  const DWORD dwSkipped = dwRest < 2 ? 0 : 2 * ((dwRest - 2) / FRAMES_PER_DROP_MINUTE);
  // Each full ten minutes skips two labels in nine of its minutes, 18 in all.
  return dwFrames + 18 * dwTens + dwSkipped;
}

// Where the manager will read the map file: the one it finds first (the current directory, then
// the settings directory), else a new one in the settings directory, where a user's files live.
std::string MapFilePath(const char* lpName) {
  OFSTRUCT stFound{};
  if (OpenFile(lpName, &stFound, OF_EXIST) != HFILE_ERROR) return stFound.szPathName;
  char szDirectory[OFS_MAXPATHNAME] = "";
  GetSystemDirectory(szDirectory, sizeof szDirectory);
  return std::string(szDirectory) + "/" + lpName;
}

// A two-byte map count, then the whole array: 2 + 8 * 2070 = 16,562 bytes. The maps are not
// written if the header fails, and the file is closed either way.
template <class REC>
bool WriteMapFile(const char* lpName, const REC (&astMaps)[NUM_MAPS]) {
  const HFILE hFile = _lcreat(MapFilePath(lpName).c_str(), 0);
  if (hFile == HFILE_ERROR) return false;
  const WORD wHeader = NUM_MAPS;
  bool bWritten = _lwrite(hFile, &wHeader, sizeof wHeader) == sizeof wHeader &&
                  _hwrite(hFile, astMaps, sizeof astMaps) == static_cast<LONG>(sizeof astMaps);
  _lclose(hFile);
  return bWritten;
}

// Names from a file may fill their fields without a closing zero; forcing the last byte makes them
// usable as strings.
void Terminate(KEYMAPREC& stMap) {
  stMap.name[sizeof stMap.name - 1] = '\0';
  for (KEYMAPKEY& stKey : stMap.Keys) stKey.cKeyname[sizeof stKey.cKeyname - 1] = '\0';
}

void Terminate(PROGMAPREC& stMap) {
  stMap.name[sizeof stMap.name - 1] = '\0';
  for (PROGMAPPROG& stProg : stMap.Progs) stProg.cProgName[sizeof stProg.cProgName - 1] = '\0';
}

// The header, then whole map records as long as they can be read; a map the file ends inside
// keeps its former contents, as do the maps after it. False when the file cannot be opened.
template <class REC>
bool ReadMapFile(const char* lpName, REC (&astMaps)[NUM_MAPS]) {
  OFSTRUCT stFound{};
  const HFILE hFile = OpenFile(lpName, &stFound, OF_READ);  // as the manager looks for it
  if (hFile == HFILE_ERROR) return false;
  WORD wHeader;
  if (_lread(hFile, &wHeader, sizeof wHeader) == sizeof wHeader) {
    for (REC& stMap : astMaps) {
      // Read into a copy, so that a record cut short never touches the map in memory.
      REC stRead;
      if (_lread(hFile, &stRead, sizeof stRead) != sizeof stRead) break;
      Terminate(stRead);
      stMap = stRead;
    }
  }
  _lclose(hFile);
  return true;
}

void CopyText(char* lpDest, std::size_t nSize, const std::string& sText) {
  std::strncpy(lpDest, sText.c_str(), nSize - 1);
  // strncpy adds no zero when the text fills the space, so it is set here.
  lpDest[nSize - 1] = '\0';
}

}  // namespace

std::string MillisecondText(DWORD dwMsec) {
  return Format("%04d:%02d:%02d:%03d", static_cast<int>(dwMsec / 3600000), static_cast<int>(dwMsec / 60000 % 60),
                static_cast<int>(dwMsec / 1000 % 60), static_cast<int>(dwMsec % 1000));
}

std::string BarText(DWORD dwTicks, int nBeats, int nBeatLength) {
  // A beat length or beat count of zero or less falls back to 480 ticks and 4 beats, which also
  // avoids dividing by zero.
  const DWORD dwBeatLength = nBeatLength > 0 ? static_cast<DWORD>(nBeatLength) : 480;
  const DWORD dwBeatsPerBar = nBeats > 0 ? static_cast<DWORD>(nBeats) : 4;
  // Bars and beats count from 1, ticks from 0. With 480 and 4, 5000 ticks are beat 10 with 200
  // over: bar 3, beat 3, "0003:03:200".
  const DWORD dwBeat = dwTicks / dwBeatLength;
  return Format("%04ld:%02ld:%03ld", static_cast<LONG>(dwBeat / dwBeatsPerBar + 1),
                static_cast<LONG>(dwBeat % dwBeatsPerBar + 1), static_cast<LONG>(dwTicks % dwBeatLength));
}

std::string FrameText(DWORD dwQuarterFrames, int nRate) {
  DWORD dwFrames = dwQuarterFrames / 4;
  DWORD dwPerSecond = nRate > 0 ? static_cast<DWORD>(nRate) : 30;
  // The labels run at 30 a second even in drop-frame. 7200 quarter frames are 1800 frames, label
  // 1802, shown as "0000:01:00:02".
  if (nRate == DROP_FRAME_RATE) {
    dwFrames = DropFrameLabel(dwFrames);
    dwPerSecond = 30;
  }
  const DWORD dwSeconds = dwFrames / dwPerSecond;
  return Format("%04ld:%02ld:%02ld:%02ld", static_cast<LONG>(dwSeconds / 3600), static_cast<LONG>(dwSeconds / 60 % 60),
                static_cast<LONG>(dwSeconds % 60), static_cast<LONG>(dwFrames % dwPerSecond));
}

int ErrorCounterOf(int nCode) {
  if (nCode < 1 || nCode > 64) return 0;
  // Codes 1 to 5 have their own counters; 6 to 64 share the last, so code 9 counts in 6.
  return nCode < NUM_ERROR_COUNTERS ? nCode : NUM_ERROR_COUNTERS;
}

const char* ErrorLabel(int nCounter) {
  static const char* const kLabels[NUM_ERROR_COUNTERS + 1] = {
      "",
      "Channel Message Overruns",
      "System Common Overruns",
      "Unexpected Status Byte",
      "Bytes the Port Refused",
      "MIDI Time Code",
      "Other Error Condition",
  };
  return nCounter >= 1 && nCounter <= NUM_ERROR_COUNTERS ? kLabels[nCounter] : "";
}

// A value outside the range goes to an end rather than moving by one: within 1 to 99, 500 steps up
// to 1 and down to 99.
int StepWrap(int nValue, int nLow, int nHigh, bool bUp) {
  if (bUp) return nValue >= nHigh || nValue < nLow ? nLow : nValue + 1;
  return nValue <= nLow || nValue > nHigh ? nHigh : nValue - 1;
}

int StepCountIn(int nValue, bool bUp) { return StepWrap(nValue, 1, 99, bUp); }

int StepOffCycle(int nValue, int nTop, bool bUp) {
  // Values outside 0 to nTop - 1 count as OFF. With nTop 16, up runs 15, OFF, 0 and down runs 0,
  // OFF, 15.
  const bool bOff = nValue == UNCHANGED || nValue < 0 || nValue >= nTop;
  if (bUp) return bOff ? 0 : nValue + 1 >= nTop ? UNCHANGED : nValue + 1;
  return bOff ? nTop - 1 : nValue == 0 ? UNCHANGED : nValue - 1;
}

std::string OffText(int nValue) { return nValue == UNCHANGED ? "OFF" : Format("%3d", nValue + 1); }

void ReadKeyMap() {
  // Defaults are used only when the file cannot be opened. They send each key to itself and leave
  // channel and port as they are.
  if (ReadMapFile(szKeyMapName, stKeyMaps)) return;
  for (KEYMAPREC& stMap : stKeyMaps) {
    CopyText(stMap.name, sizeof stMap.name, "General MIDI Def   ");
    for (int k = 0; k < 128; ++k) {
      KEYMAPKEY& stKey = stMap.Keys[k];
      CopyText(stKey.cKeyname, sizeof stKey.cKeyname, "Undefined ");
      stKey.cDestKey = static_cast<BYTE>(k);
      stKey.cChan = stKey.cPort = UNCHANGED;
    }
  }
}

void ReadProgChgMap() {
  if (ReadMapFile(szProgMapName, stProgChgMaps)) return;
  for (PROGMAPREC& stMap : stProgChgMaps) {
    CopyText(stMap.name, sizeof stMap.name, "Default Program Map ");
    for (int p = 0; p < 128; ++p) {
      // The name counts programs from 1, the stored number from 0.
      CopyText(stMap.Progs[p].cProgName, sizeof stMap.Progs[p].cProgName, Format("Program %d ", p + 1));
      stMap.Progs[p].cNewProg = static_cast<BYTE>(p);
    }
  }
}

bool SaveMaps() {
  const bool bKeys = WriteMapFile(szKeyMapName, stKeyMaps);
  // Tried even when the key file failed, so one failure does not cost the other file.
  const bool bProgs = WriteMapFile(szProgMapName, stProgChgMaps);
  return bKeys && bProgs;
}

std::string KeyListLine(const KEYMAPKEY& stKey, int nKey) {
  // One byte longer than the field and zero-filled, so a name without a closing zero still ends.
  char szName[sizeof stKey.cKeyname + 1] = {};
  std::memcpy(szName, stKey.cKeyname, sizeof stKey.cKeyname);
  return Format("%3d\t%-12.12s\t%3d\t%3.3s\t%3.3s", nKey, szName, stKey.cDestKey, OffText(stKey.cChan).c_str(),
                OffText(stKey.cPort).c_str());
}

std::string ProgListLine(const PROGMAPPROG& stProg, int nProg) {
  char szName[sizeof stProg.cProgName + 1] = {};
  std::memcpy(szName, stProg.cProgName, sizeof stProg.cProgName);
  return Format("%3d\t%-15.15s\t%3d", nProg, szName, stProg.cNewProg);
}
