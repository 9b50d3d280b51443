// A pattern's events as the pattern tests fill and read them.
#pragma once

#include <song.h>

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline void AddEvents(std::int16_t nPattern, const std::vector<EVENT>& stEvents) {
  EVENTLIST* lpList = GetPatternEvents(nPattern);
  ASSERT_NE(lpList, nullptr);
  for (const EVENT& e : stEvents) lpList = InsertPatternEvent(e, nPattern, lpList);
  GlobalUnlock(stPatterns[nPattern].hEvents);
}

// The times of its events, the end event last; none without a list.
inline std::vector<LONG> Times(std::int16_t nPattern) {
  std::vector<LONG> stTimes;
  const HGLOBAL hEvents = stPatterns[nPattern].hEvents;
  auto* lpList = hEvents ? static_cast<EVENTLIST*>(GlobalLock(hEvents)) : nullptr;
  if (!lpList) return stTimes;
  for (LONG i = 0; i < lpList->lCount; ++i) stTimes.push_back(LONG{ListEvents(lpList)[i].lTime});
  GlobalUnlock(hEvents);
  return stTimes;
}
