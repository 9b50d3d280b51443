// Reading the key maps from a key-map file.
#include "keymapfile.h"

#include "filestream.h"
#include "services.h"
#include "song.h"
#include "songfile.h"

#include <memory>

HGLOBAL hKeyMaps;

namespace {

constexpr DWORD KEYMAP_HEADER_SIZE = 2;

KEYMAP* LockKeyMaps() {
  if (!hKeyMaps) hKeyMaps = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, NUM_KEYMAPS * sizeof(KEYMAP));
  return hKeyMaps ? static_cast<KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr;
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
  if (lstrlen(szProgramDir) + lstrlen(szName) < PATH_SIZE) {  // a longer name names no file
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
