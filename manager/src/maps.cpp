// Key maps and program maps: the two map files and the tables they fill.
#include "manager.h"

#include <win16/kernel.h>

#include <cstring>

namespace {

constexpr UINT MAP_HEADER = 2;
constexpr UINT MAP_NAME = 22;
constexpr UINT ENTRY_SIZE = 16;

// A bare name is looked for in the current directory, then in the settings directory, where a
// user's own map files live.
class MapFile {
 public:
  explicit MapFile(const char* lpName) : hFile_(OpenFile(lpName, nullptr, OF_READ)) {}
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

namespace {

// The header word, then 8 maps of a name and 128 entries of 16 bytes each: a text, then the
// wStored bytes kept in memory. A short read stops with what was read so far in place.
template <class MAPS, class ENTRY>
INT16 ReadMaps(const char* lpFileName, MAPS& abMaps, UINT wStored, ENTRY fnEntry) {
  MapFile stFile(lpFileName);
  if (!stFile.IsOpen()) return -1;
  if (!stFile.Skip(MAP_HEADER)) return 0;
  for (int nMap = 0; nMap < KEYMAP_COUNT; ++nMap) {
    if (!stFile.Skip(MAP_NAME)) return 0;
    for (int nEntry = 0; nEntry < 128; ++nEntry) {
      BYTE abRead[3];
      if (!stFile.Skip(ENTRY_SIZE - wStored) || !stFile.Read(abRead, wStored)) return 0;
      std::memcpy(fnEntry(abMaps, nMap, nEntry), abRead, wStored);
    }
  }
  return 1;
}

// The file is read into a copy, so that the tick never sees a half-loaded table.
template <class MAPS, class READ>
INT16 LoadMaps(MAPS& abLive, READ fnRead) {
  static MAPS abLoaded;
  std::memcpy(abLoaded, abLive, sizeof abLoaded);
  const INT16 nResult = fnRead(abLoaded);
  InterruptGuard stGuard;
  std::memcpy(abLive, abLoaded, sizeof abLoaded);
  return nResult;
}

}  // namespace

// Entries are stored as the file gives them; the output side keeps out-of-range parts unchanged.
INT16 ReadKeyMapFile(const char* lpFileName, KEYMAPS& abMaps) {
  const INT16 nResult =
      ReadMaps(lpFileName, abMaps, 3, [](KEYMAPS& ab, int nMap, int nKey) { return ab[nMap][nKey]; });
  if (nResult >= 0) return nResult;
  ResetKeyMaps(abMaps);
  return 0;
}

INT16 ReadProgMapFile(const char* lpFileName, PROGMAPS& abMaps) {
  const INT16 nResult =
      ReadMaps(lpFileName, abMaps, 1, [](PROGMAPS& ab, int nMap, int nProg) { return &ab[nMap][nProg]; });
  if (nResult >= 0) return nResult;
  ResetProgMaps(abMaps);
  return 0;
}

INT16 LoadKeyMapFile(const char* lpFileName) {
  return LoadMaps(abKeyMaps, [lpFileName](KEYMAPS& ab) { return ReadKeyMapFile(lpFileName, ab); });
}

INT16 LoadProgMapFile(const char* lpFileName) {
  return LoadMaps(abProgMaps, [lpFileName](PROGMAPS& ab) { return ReadProgMapFile(lpFileName, ab); });
}
