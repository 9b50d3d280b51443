// An MCI command event as the MCI event dialog stores it: a data block with capacity and length
// both the text length + 1, then the text and its NUL.
#pragma once

#include "song.h"

#include <win16/kernel.h>

#include <cstring>
#include <string>

inline EVENT MciEvent(LONG lTime, const std::string& sCommand) {
  const auto lLength = static_cast<LONG>(sCommand.size() + 1);
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, 8 + sCommand.size() + 1);
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hData));
  std::memcpy(lpBlock, &lLength, 4);
  std::memcpy(lpBlock + 4, &lLength, 4);
  std::memcpy(lpBlock + 8, sCommand.c_str(), sCommand.size() + 1);
  GlobalUnlock(hData);
  EVENT e = MakeEvent(EV_MCI, lTime);
  SetEventData(e, hData);
  return e;
}
