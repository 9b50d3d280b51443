// How the edit commands reach the lists of the selected tracks: each is locked for the time of
// the work and unlocked afterwards; a track without a list, or one that cannot be locked, is
// passed over.
#pragma once

#include "song.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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

// The selected tracks' lists, locked while it lives, for work on every track at once: the
// tracks are spread over the processors. A job may touch only its own track and list and what
// is safe from several threads (RaiseSongLength); a list it moves is unlocked through the
// track's handle, read again at the end.
class SelectedLists {
 public:
  SelectedLists();
  ~SelectedLists();
  SelectedLists(const SelectedLists&) = delete;
  SelectedLists& operator=(const SelectedLists&) = delete;

  std::size_t Count() const { return stLists_.size(); }
  std::int16_t Track(std::size_t k) const { return stLists_[k].nTrack; }
  EVENTLIST*& List(std::size_t k) { return stLists_[k].lpList; }
  // Calls fnJob(k) for every list, several at once, and returns when all are done; the first
  // exception a job throws is thrown again here.
  void RunAtOnce(const std::function<void(std::size_t)>& fnJob);

 private:
  struct SELECTEDLIST {
    std::int16_t nTrack;
    EVENTLIST* lpList;
  };
  std::vector<SELECTEDLIST> stLists_;
};
