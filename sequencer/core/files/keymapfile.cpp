// Reading the key maps from a key-map file.
#include "keymapfile.h"

#include "filestream.h"
#include "services.h"
#include "song.h"
#include "songfile.h"

#include <cstring>
#include <memory>

HGLOBAL hKeyMaps;

namespace {

constexpr DWORD KEYMAP_HEADER_SIZE = 2;

constexpr BYTE MAP_UNCHANGED = 255;

// A map no file has filled sends every key to itself on its own channel and port, so that a
// track that names it sounds as it would without one.
void MakeIdentityMaps(KEYMAP* lpMaps) {
  for (int m = 0; m < NUM_KEYMAPS; ++m)
    for (int k = 0; k < 128; ++k) {
      KEYMAPENTRY& e = lpMaps[m].stKeys[k];
      e.cDestKey = static_cast<BYTE>(k);
      e.cChan = MAP_UNCHANGED;
      e.cPort = MAP_UNCHANGED;
    }
}

KEYMAP* LockKeyMaps() {
  const bool bNew = !hKeyMaps;
  if (bNew) hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  auto* lpMaps = hKeyMaps ? static_cast<KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr;
  if (lpMaps && bNew) MakeIdentityMaps(lpMaps);
  return lpMaps;
}

// A name read from a file names a file in the program directory, never one elsewhere.
bool IsPlainName(LPCSTR szName) {
  if (!szName[0] || std::strcmp(szName, ".") == 0 || std::strcmp(szName, "..") == 0) return false;
  return std::strpbrk(szName, "\\/:") == nullptr;
}

bool IsSoundEntry(KEYMAPENTRY& e) {
  CopyTextField(e.cKeyname, e.cKeyname, sizeof e.cKeyname);
  return e.cDestKey < 128 && (e.cChan < 16 || e.cChan == 255) && (e.cPort < 16 || e.cPort == 255);
}

// A map replaces the one in memory only once all of it was read and checked.
bool ReadKeyMap(FileReader& stReader, KEYMAP& stMap) {
  KEYMAP stRead;
  if (!stReader.Read(&stRead, sizeof stRead)) return false;
  CopyTextField(stRead.szName, stRead.szName, sizeof stRead.szName);
  for (KEYMAPENTRY& e : stRead.stKeys)
    if (!IsSoundEntry(e)) return false;
  stMap = stRead;
  return true;
}

BOOL ReadKeyMaps(HFILE hFile, KEYMAP* lpMaps) {
  auto stReader = std::make_unique<FileReader>(hFile);
  if (!stReader->Skip(KEYMAP_HEADER_SIZE)) return FALSE;
  for (int n = 0; n < NUM_KEYMAPS; ++n)
    if (!ReadKeyMap(*stReader, lpMaps[n])) return Fail(IDS_KEYMAPREADERROR);
  return TRUE;
}

}  // namespace

BOOL ReadKeyMapFile(LPCSTR szName) {
  KEYMAP* lpMaps = LockKeyMaps();
  if (!lpMaps) return Fail(IDS_KEYMAPREADERROR);
  if (!szName) szName = "Default.KMD";
  char szPath[PATH_SIZE];
  HFILE hFile = HFILE_ERROR;
  // A longer name, or one with a path, names no file.
  if (IsPlainName(szName) && lstrlen(szProgramDir) + lstrlen(szName) < PATH_SIZE) {
    wsprintf(szPath, "%s%s", szProgramDir, szName);
    hFile = _lopen(szPath, READ);
  }
  BOOL bRead = TRUE;
  if (hFile != HFILE_ERROR) {
    bRead = ReadKeyMaps(hFile, lpMaps);
    _lclose(hFile);
  }
  GlobalUnlock(hKeyMaps);
  return bRead;
}
