// Installing a track's key map in the interface manager: the sequencer keeps its own maps and
// copies the one in use into the manager's map 7, the one slot it writes.
#include "keymaprouting.h"

#include "keymapfile.h"

#include <linkora.h>
#include <win16/kernel.h>

namespace {

constexpr INT16 MANAGER_MAP_NONE = 255;

// The map on one channel, or on all sixteen for channel 128; never on a channel beyond them.
void AssignMap(std::int16_t nPort, std::int16_t nChannel, INT16 nMap) {
  if (nChannel == KEYMAP_ALL_CHANNELS) {
    for (INT16 c = 0; c < 16; ++c) SETKEYMAP(nPort, c, nMap);
  } else if (nChannel >= 0 && nChannel < 16) {
    SETKEYMAP(nPort, nChannel, nMap);
  }
}

}  // namespace

std::int16_t nInstalledKeyMap = KEYMAP_NONE;

void ApplyKeyMap(std::int16_t nPort, std::int16_t nChannel, std::int16_t nMap) {
  const auto* lpMaps = hKeyMaps ? static_cast<const KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr;
  if (!lpMaps) hKeyMaps = 0;
  if (lpMaps && nMap >= 0 && nMap < NUM_KEYMAPS) {
    for (INT16 k = 0; k < 128; ++k) {
      const KEYMAPENTRY& e = lpMaps[nMap].stKeys[k];
      const BYTE abEntry[3] = {e.cDestKey, e.cChan, e.cPort};
      SETKEYMAPDATA(SEQUENCER_KEYMAP, k, abEntry);
    }
    AssignMap(nPort, nChannel, SEQUENCER_KEYMAP);
    nInstalledKeyMap = nMap;
  } else {
    AssignMap(nPort, nChannel, MANAGER_MAP_NONE);
    nInstalledKeyMap = KEYMAP_NONE;
  }
  if (lpMaps) GlobalUnlock(hKeyMaps);
}
