// What the transforms share: the walk over a list's range and, for the time transforms, the
// storing of new times that keeps the end event last and playback where it stood.
#pragma once

#include "editing.h"

#include <algorithm>
#include <cstdint>

inline bool IsNote(const EVENT& e) { return (e.cStatus & 0xF0) == 0x90; }
// Notes and key pressure: the events a pitch transform changes.
inline bool IsKeyEvent(const EVENT& e) { return e.cStatus >= 0x90 && e.cStatus <= 0xAF; }
inline LONG ClampTime(long long llTime, long long llLowest = 0) {
  return static_cast<LONG>(std::clamp<long long>(llTime, llLowest, TIME_END));
}
inline bool Later(LONG a, LONG b) { return static_cast<DWORD>(a) > static_cast<DWORD>(b); }
inline BYTE ClampByte(long long llValue) { return static_cast<BYTE>(llValue < 0 ? 0 : llValue > 127 ? 127 : llValue); }

// Calls fnWork for each event of the list that the range walk processes, the end event included.
template <class WORK>
void WalkRange(LONG lFrom, LONG lTo, EVENTLIST* lpList, WORK fnWork) {
  if (!lpList || lpList->lCount < 2) return;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount; ++i)
    if (EventInRange(lpEvents[i], lFrom, lTo, bUseFilter)) fnWork(lpEvents[i]);
}

// One time transform of one list. New times are worked out wide and stored within 0..0x7FFFFFFF;
// a note always ends at least a tick after it starts. A stored time at or past the end event
// carries the end event past it. Finish re-sorts the list, keeps the end event last and after
// every note, raises the song length and sets the playback index behind the same time as before.
class TimeEdit {
 public:
  explicit TimeEdit(EVENTLIST* lpList);
  // Calls fnWork(*this, event) for each event the range walk processes, the end event included,
  // and notes on the way whether the events before the end event are still in order and the
  // latest time among them: an event changes only itself and the end event, which comes last.
  template <class WORK>
  void Walk(LONG lFrom, LONG lTo, WORK fnWork);
  // A new start; a note keeps its duration.
  void MoveStart(EVENT& e, long long llStart);
  // A new start only; the caller sets a note's end after it.
  void SetStart(EVENT& e, long long llStart);
  // A new note end; nAfterEnd is how far past it the end event goes when it must move.
  void SetNoteEnd(EVENT& e, long long llEnd, int nAfterEnd = 20);
  void Finish();

 private:
  void KeepBeforeEnd(LONG lTime, int nAfterEnd);

  EVENTLIST* lpList_;
  EVENT* lpEnd_;
  DWORD dwEnd_;  // the end time: the end event's at the start, raised by each time stored past it
  LONG lNextTime_ = 0;   // the time of the next event to play
  LONG lPlayedTies_ = 0;  // events of that time already played
  bool bPlayedAll_ = false;
  DWORD dwLatest_ = 0;    // the latest start or note end before the end event
  DWORD dwPrevious_ = 0;  // the start of the last event walked
  bool bSorted_ = true;
};

template <class WORK>
void TimeEdit::Walk(LONG lFrom, LONG lTo, WORK fnWork) {
  EVENT* lpEvents = ListEvents(lpList_);
  const LONG lLast = lpList_->lCount - 1;
  const BOOL16 bFilter = bUseFilter;
  // Kept in registers for the walk: the work's byte stores into events might alias the members.
  DWORD dwPrevious = 0, dwLatest = 0;
  bool bSorted = true;
  for (LONG i = 0; i < lLast; ++i) {
    EVENT& e = lpEvents[i];
    if (EventInRange(e, lFrom, lTo, bFilter)) fnWork(*this, e);
    const auto dwTime = static_cast<DWORD>(e.lTime);
    bSorted = bSorted && dwPrevious <= dwTime;
    dwPrevious = dwTime;
    dwLatest = std::max(dwLatest, IsNote(e) ? std::max(dwTime, static_cast<DWORD>(e.lOffTime)) : dwTime);
  }
  dwPrevious_ = dwPrevious;
  dwLatest_ = dwLatest;
  bSorted_ = bSorted;
  if (EventInRange(lpEvents[lLast], lFrom, lTo, bFilter)) fnWork(*this, lpEvents[lLast]);
}

// Called for every event stored: kept inline.
inline void TimeEdit::KeepBeforeEnd(LONG lTime, int nAfterEnd) {
  if (static_cast<DWORD>(lTime) < dwEnd_) return;
  lpEnd_->lTime = lpEnd_->lOffTime = ClampTime(static_cast<long long>(static_cast<DWORD>(lTime)) + nAfterEnd);
  dwEnd_ = static_cast<DWORD>(lpEnd_->lTime);
}

inline void TimeEdit::MoveStart(EVENT& e, long long llStart) {
  const long long llDuration = static_cast<long long>(e.lOffTime) - e.lTime;
  SetStart(e, llStart);
  if (IsNote(e)) SetNoteEnd(e, e.lTime + llDuration);
}

inline void TimeEdit::SetStart(EVENT& e, long long llStart) {
  const bool bNote = IsNote(e);
  // A note needs a tick after its start for its end.
  e.lTime = static_cast<LONG>(std::clamp<long long>(llStart, 0, bNote ? TIME_END - 1 : TIME_END));
  KeepBeforeEnd(e.lTime, 20);
  if (!bNote) e.lOffTime = e.lTime;
}

inline void TimeEdit::SetNoteEnd(EVENT& e, long long llEnd, int nAfterEnd) {
  e.lOffTime = ClampTime(llEnd, static_cast<long long>(e.lTime) + 1);
  KeepBeforeEnd(e.lOffTime, nAfterEnd);
}
