// A message on the program's immediate connection, retried while the manager drains the ring:
// the manager takes it at its next timer tick, so a ring that stays full for long means its timer
// is gone, and the message is dropped rather than holding up the window for good.
#include "editors.h"

#include <playback.h>

#include <win16/kernel.h>

#include <thread>

namespace {
constexpr DWORD SEND_WAIT_MS = 1000;  // many of the manager's ticks
}

BOOL SendImmediate(BYTE cStatus, BYTE cData1, BYTE cData2, BYTE cPort) {
  const BYTE abMsg[3] = {cStatus, cData1, cData2};
  const DWORD dwStart = GetTickCount();
  while (!STOREMIDIOUT(nSecondConn, abMsg, cPort)) {
    if (GetTickCount() - dwStart > SEND_WAIT_MS) return FALSE;
    std::this_thread::yield();
  }
  return TRUE;
}
