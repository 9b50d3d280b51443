// Key maps and program maps: the two map files and the tables they fill.
#include "manager.h"

#include <win16/kernel.h>

#include <cstring>

namespace {

constexpr UINT MAP_HEADER = 2;
constexpr UINT MAP_NAME = 22;
constexpr UINT KEY_NAME = 13;
constexpr UINT PROG_NAME = 15;

class MapFile {
 public:
  explicit MapFile(const char* lpName) : hFile_(_lopen(lpName, READ)) {}
  ~MapFile() {
    if (hFile_ != HFILE_ERROR) _lclose(hFile_);
  }
  MapFile(const MapFile&) = delete;
  MapFile& operator=(const MapFile&) = delete;
  bool IsOpen() const { return hFile_ != HFILE_ERROR; }
  bool Read(void* lpBuffer, UINT wBytes) { return _lread(hFile_, lpBuffer, wBytes) == wBytes; }
  bool Skip(UINT wBytes) {
    char ach[MAP_NAME];
    return Read(ach, wBytes);
  }

 private:
  HFILE hFile_;
};

}  // namespace

void ResetKeyMaps(KEYMAPS& abMaps) {
  for (auto& stMap : abMaps) {
    for (int nKey = 0; nKey < 128; ++nKey) {
      stMap[nKey][0] = static_cast<BYTE>(nKey);
      stMap[nKey][1] = NO_MAP;
      stMap[nKey][2] = NO_MAP;
    }
  }
}

void ResetKeyMaps() { ResetKeyMaps(abKeyMaps); }

void ResetProgMaps(PROGMAPS& abMaps) {
  for (auto& stMap : abMaps)
    for (int nProg = 0; nProg < 128; ++nProg) stMap[nProg] = static_cast<BYTE>(nProg);
}

void ResetProgMaps() { ResetProgMaps(abProgMaps); }

void ClearMapAssignments() {
  std::memset(abKeyMapOf, NO_MAP, sizeof abKeyMapOf);
  std::memset(abProgMapOf, NO_MAP, sizeof abProgMapOf);
}

// Entries are stored as the file gives them; the output side keeps out-of-range parts unchanged.
INT16 ReadKeyMapFile(const char* lpFileName, KEYMAPS& abMaps) {
  MapFile stFile(lpFileName);
  if (!stFile.IsOpen()) {
    ResetKeyMaps(abMaps);
    return 0;
  }
  if (!stFile.Skip(MAP_HEADER)) return 0;
  for (auto& stMap : abMaps) {
    if (!stFile.Skip(MAP_NAME)) return 0;
    for (auto& abEntry : stMap) {
      if (!stFile.Skip(KEY_NAME)) return 0;
      BYTE abRead[3];
      if (!stFile.Read(abRead, 3)) return 0;
      std::memcpy(abEntry, abRead, 3);
    }
  }
  return 1;
}

INT16 ReadProgMapFile(const char* lpFileName, PROGMAPS& abMaps) {
  MapFile stFile(lpFileName);
  if (!stFile.IsOpen()) {
    ResetProgMaps(abMaps);
    return 0;
  }
  if (!stFile.Skip(MAP_HEADER)) return 0;
  for (auto& stMap : abMaps) {
    if (!stFile.Skip(MAP_NAME)) return 0;
    for (BYTE& cProg : stMap) {
      if (!stFile.Skip(PROG_NAME)) return 0;
      BYTE cRead;
      if (!stFile.Read(&cRead, 1)) return 0;
      cProg = cRead;
    }
  }
  return 1;
}

// The file is read into a copy, so that the tick never sees a half-loaded table.
INT16 LoadKeyMapFile(const char* lpFileName) {
  static KEYMAPS abLoaded;
  std::memcpy(abLoaded, abKeyMaps, sizeof abLoaded);
  const INT16 nResult = ReadKeyMapFile(lpFileName, abLoaded);
  InterruptGuard stGuard;
  std::memcpy(abKeyMaps, abLoaded, sizeof abLoaded);
  return nResult;
}

INT16 LoadProgMapFile(const char* lpFileName) {
  static PROGMAPS abLoaded;
  std::memcpy(abLoaded, abProgMaps, sizeof abLoaded);
  const INT16 nResult = ReadProgMapFile(lpFileName, abLoaded);
  InterruptGuard stGuard;
  std::memcpy(abProgMaps, abLoaded, sizeof abLoaded);
  return nResult;
}
