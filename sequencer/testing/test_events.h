// Events as the tests of playback and recording make them.
#pragma once

#include "song.h"

#include <win16/kernel.h>

#include <cstring>
#include <vector>

// A note on channel 0..15 with velocity 100 and release velocity 64.
inline EVENT Note(LONG lTime, BYTE cNote, LONG lLength, BYTE cChan = 0) {
  EVENT e = MakeEvent(static_cast<BYTE>(0x90 | cChan), lTime, cNote, 100);
  e.cOffVel = 64;
  e.lOffTime = lTime + lLength;
  return e;
}

// A system-exclusive event whose data block holds the bytes that follow its F0.
inline EVENT Sysex(LONG lTime, const std::vector<BYTE>& abData) {
  const auto lLength = static_cast<LONG>(abData.size());
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, 8 + abData.size());
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hData));
  std::memcpy(lpBlock, &lLength, 4);
  std::memcpy(lpBlock + 4, &lLength, 4);
  std::memcpy(lpBlock + 8, abData.data(), abData.size());
  GlobalUnlock(hData);
  EVENT e = MakeEvent(EV_SYSEX, lTime);
  SetEventData(e, hData);
  return e;
}
