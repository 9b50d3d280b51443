/*
 * Notes the track sheet's calls to the interface manager in one global, stManager, which the
 * fixture renews before each test and the tests read back; no message reaches a device.
 */
#include "fake_manager.h"

#include <linkora.h>

#include <cstdio>

MANAGERCALLS stManager;

extern "C" INT16 STOREMIDIOUT(INT16, const BYTE* lpMessage, INT16 nPort) {
  std::vector<int> message{nPort};
  // Twelve bytes are read, so lpMessage must hold that many; byte i ends up at index i + 1, behind
  // the port.
  for (int i = 0; i < 12; ++i) message.push_back(lpMessage[i]);
  stManager.sent.push_back(message);
  return 1;
}
extern "C" INT16 SETKEYMAP(INT16 nPort, INT16 nChannel, INT16 nMap) {
  stManager.keyMaps.push_back({nPort, nChannel, nMap});
  return nMap;
}
extern "C" void SETKEYMAPDATA(INT16 nMap, INT16 nKey, const BYTE* lpEntry) {
  stManager.keyData.push_back({nMap, nKey, lpEntry[0], lpEntry[1], lpEntry[2]});
}
extern "C" LONG INFOMIDI(INT16 nItem) { return nItem == II_OUTPUTS ? stManager.nOutputs : 0; }
extern "C" INT16 GETMIDIPORTNAME(char* lpName, INT16 nPort, INT16) {
  std::snprintf(lpName, 16, "Test Port");
  return nPort;
}
void SetInputRouting() { ++stManager.nRouted; }
