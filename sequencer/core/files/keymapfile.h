// The sequencer's eight key maps in memory and their reader from a key-map file (".KMD").
#pragma once

#include <win16/types.h>

constexpr int NUM_KEYMAPS = 8;
constexpr int IDS_KEYMAPREADERROR = 1114;  // "Problem Reading Key Maps."

#pragma pack(push, 1)

struct KEYMAPENTRY {
  char cKeyname[13];
  BYTE cDestKey;
  BYTE cChan;  // 255 = unchanged
  BYTE cPort;  // 255 = unchanged
};
static_assert(sizeof(KEYMAPENTRY) == 16);

struct KEYMAP {
  char szName[22];
  KEYMAPENTRY stKeys[128];  // entry k for input note k
};
static_assert(sizeof(KEYMAP) == 2070);

#pragma pack(pop)

// The movable block of the eight maps, created zero-filled when first needed.
extern HGLOBAL hKeyMaps;

// Fills the maps from the file of that name in the program directory; null means
// "Default.KMD". A missing file, or a name that is not a plain file name, is no error and
// leaves the maps unchanged; a bad file shows 1114 and leaves the maps after the last complete
// one unchanged. Maps no file has filled send each key to itself.
BOOL ReadKeyMapFile(LPCSTR szName);
