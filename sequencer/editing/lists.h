// How the edit commands reach the lists of the selected tracks: each is locked for the time of
// the work and unlocked afterwards; a track without a list, or one that cannot be locked, is
// passed over.
#pragma once

#include "song.h"

#include <cstdint>

template <class WORK>
void ForEachSelectedTrack(WORK fnWork) {
  for (std::int16_t nTrack = 0; nTrack < NUM_TRACKS; ++nTrack) {
    const HGLOBAL hList = stTracks[nTrack].hEvents;
    if (!stSelected[nTrack] || !hList) continue;
    auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
    if (!lpList) continue;
    fnWork(nTrack, lpList);
    GlobalUnlock(hList);
  }
}
