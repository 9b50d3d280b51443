// A track's or pattern's key map installed in the interface manager for its port and channel.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr std::int16_t KEYMAP_NONE = 128;          // a track without a map
constexpr std::int16_t KEYMAP_ALL_CHANNELS = 128;  // every channel of the port
constexpr std::int16_t SEQUENCER_KEYMAP = 7;       // the manager's map the sequencer writes

// The map last installed in the manager's map 7, KEYMAP_NONE when none.
extern std::int16_t nInstalledKeyMap;

// Copies the map (0..7) into the manager's map 7 and assigns it to the port's channel (0..15,
// or 128 for all sixteen); without a map, or without the key-map block, assigns none.
void ApplyKeyMap(std::int16_t nPort, std::int16_t nChannel, std::int16_t nMap);
