// The interface manager as the track sheet's tests see it: what the sheet hands it is noted,
// every message is accepted, and there are two output ports.
#pragma once

#include <vector>

struct MANAGERCALLS {
  std::vector<std::vector<int>> sent;     // port, then the 12 bytes of each message
  std::vector<std::vector<int>> keyMaps;  // port, channel, map of each SETKEYMAP
  std::vector<std::vector<int>> keyData;  // map, key, note, channel, port
  int nOutputs = 2;
  int nRouted = 0;  // calls of SetInputRouting
};
extern MANAGERCALLS stManager;
