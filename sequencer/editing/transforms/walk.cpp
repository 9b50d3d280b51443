#include "walk.h"

#include <algorithm>

TimeEdit::TimeEdit(EVENTLIST* lpList)
    : lpList_(lpList), lpEnd_(&ListEvents(lpList)[lpList->lCount - 1]), dwEnd_(static_cast<DWORD>(lpEnd_->lTime)) {
  const EVENT* lpEvents = ListEvents(lpList);
  const LONG lPlayIndex = std::clamp<LONG>(lpList->lPlayIndex, 0, lpList->lCount);
  bPlayedAll_ = lPlayIndex == lpList->lCount;
  if (bPlayedAll_) return;
  lNextTime_ = lpEvents[lPlayIndex].lTime;
  for (LONG i = lPlayIndex - 1; i >= 0 && lpEvents[i].lTime == lNextTime_; --i) ++lPlayedTies_;
}

void TimeEdit::Finish() {
  EVENT* lpEvents = ListEvents(lpList_);
  // The end event itself may have been moved before events outside the range. A list still in
  // order would come out of the stable sort as it is: most quantizing and every scaling of
  // lengths keep the order.
  if (static_cast<DWORD>(lpEnd_->lTime) < dwLatest_) lpEnd_->lTime = lpEnd_->lOffTime = ClampTime(dwLatest_ + 20LL);
  const bool bSorted = bSorted_ && dwPrevious_ <= static_cast<DWORD>(lpEnd_->lTime);
  const DWORD dwEnd = std::max(dwEnd_, static_cast<DWORD>(lpEnd_->lTime));
  RaiseSongLength(dwEnd);
  if (!bSorted) SortEventBlock(lpList_);
  // The sort places the index by the next event's time, which the edit may have changed: it
  // goes back behind the time that was next, so that no event there is skipped or played twice.
  if (bPlayedAll_) return;
  const auto dwNext = static_cast<DWORD>(lNextTime_);
  auto ByTime = [](const EVENT& a, DWORD b) { return static_cast<DWORD>(a.lTime) < b; };
  const EVENT* lpFirst = std::lower_bound(lpEvents, lpEvents + lpList_->lCount, dwNext, ByTime);
  LONG lIndex = static_cast<LONG>(lpFirst - lpEvents);
  for (LONG n = 0; n < lPlayedTies_ && lIndex < lpList_->lCount && static_cast<DWORD>(lpEvents[lIndex].lTime) == dwNext; ++n) ++lIndex;
  lpList_->lPlayIndex = lIndex;
}
