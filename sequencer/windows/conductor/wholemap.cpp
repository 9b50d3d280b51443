// The commands that rewrite the tempo map as a whole: fitting a range to a clock time, a tempo
// map from tapped notes, and shifting the conductor by whole measures.
#include "condblock.h"

#include "editing.h"
#include "services.h"
#include "timeconv.h"

#include <win16/user.h>

#include <algorithm>
#include <vector>

namespace {

// Changes the conductor's records in place or builds them anew. FitRangeToTime puts a tempo record
// at both ends of the range and scales those from the start up to the end. TapTempoMap reads the
// tap times, drops the old conductor, moves the other tracks' events through a Retimer unless only
// tempos are wanted, and then writes the new tempos. Both steps use the same taps and note size,
// which keeps events and tempos in line. ShiftConductorBy adds a fixed number of ticks to the
// records from a start measure on.
constexpr int TAP_TRACK_EMPTY = 1126;  // "Tap Track is empty or unaccessable."

// The note-ons of the tap track, one per tick; a tap at tick 0 counts as no tap.
std::vector<LONG> TapTimes(const EVENTLIST* lpList) {
  std::vector<LONG> stTaps;
  const auto* lpEvents = reinterpret_cast<const EVENT*>(lpList + 1);
  // Starting from 0 drops taps at tick 0. In a list in time order the taps then rise strictly, so
  // the intervals that later serve as divisors are above zero.
  LONG lPrevious = 0;
  for (LONG n = 0; n < lpList->lCount; ++n) {
    const LONG lTime = lpEvents[n].lTime;
    if ((lpEvents[n].cStatus & 0xF0) != 0x90 || lTime == lPrevious) continue;
    stTaps.push_back(lTime);
    lPrevious = lTime;
  }
  return stTaps;
}

// Moves a list's events so that the span between two taps becomes one tap note long; what lies
// after the last tap moves on in steps of the last interval.
class Retimer {
 public:
  Retimer(EVENTLIST* lpList, std::int16_t nSize)
      : lpEvents(reinterpret_cast<EVENT*>(lpList + 1)), lCount(lpList->lCount), llSize(nSize) {}

  // Steps through the taps, then repeats the last interval until the whole list, its end record
  // included, has moved.
  void Run(const std::vector<LONG>& stTaps) {
    for (LONG lTap : stTaps) Step(lTap - lOrigin);
    while (!stTaps.empty() && lNext < lCount) Step(lInterval);
  }

 private:
  void Step(LONG lInterval_) {
    lInterval = lInterval_;
    const long long llLimit = static_cast<long long>(lOrigin) + lInterval;
    for (; lNext < lCount && lpEvents[lNext].lTime < llLimit; ++lNext) {
      EVENT& e = lpEvents[lNext];
      const LONG lStart = Moved(e.lTime);
      // An off time is scaled by the interval its event starts in, even past the next tap; one
      // that would fall before the start is raised to it.
      e.lOffTime = std::max(lStart, Moved(e.lOffTime));
      e.lTime = lStart;
    }
    // Moved works from the current origin and start, so both advance only after the interval's
    // events are done.
    lOrigin = static_cast<LONG>(llLimit);
    llStart += llSize;
  }
  LONG Moved(LONG lTime) const {
    // With 480 per tap and taps 960 apart, tick 2400 gives 960 + 480 * 480 / 960 = 1200.
    const long long v = llStart + llSize * (static_cast<long long>(lTime) - lOrigin) / lInterval;
    return static_cast<LONG>(std::clamp<long long>(v, 0, 0x7FFFFFFF));
  }

  EVENT* lpEvents;
  LONG lCount;
  long long llSize;
  LONG lNext = 0;
  LONG lOrigin = 0;
  LONG lInterval = 1;
  long long llStart = 0;
};

void RetimeOtherTracks(std::int16_t nTapTrack, std::int16_t nSize, const std::vector<LONG>& stTaps) {
  for (std::int16_t nTrack = 0; nTrack < NUM_TRACKS; ++nTrack) {
    const HGLOBAL hList = stTracks[nTrack].hEvents;
    auto* lpList = nTrack != nTapTrack && hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
    if (!lpList) continue;
    if (lpList->lCount > 1) Retimer(lpList, nSize).Run(stTaps);
    GlobalUnlock(hList);
  }
}

void BuildTapTempoMap(std::int16_t nSize, const std::vector<LONG>& stTaps) {
  const long long llInitial = stSongHdr.nTempo;
  std::int16_t nPrevious = stSongHdr.nTempo;
  LONG lOrigin = 0, lStart = 0;
  for (LONG lTap : stTaps) {
    // The taps are measured at the song's starting tempo: 120 with a 480-tick note and a 960-tick
    // interval gives 60.
    const std::int16_t nTempo = ClampTempo(llInitial * nSize / (lTap - lOrigin));
    if (nTempo != nPrevious) InsertTempo(nTempo, lStart);
    nPrevious = nTempo;
    lStart += nSize;
    lOrigin = lTap;
  }
}

void FreeConductor() {
  if (!stSongHdr.hConductor) return;
  if (stSongHdr.lpConductor) GlobalUnlock(stSongHdr.hConductor);
  GlobalFree(stSongHdr.hConductor);
  stSongHdr.hConductor = 0;
  stSongHdr.lpConductor = 0;
}

void SaveUndoOfAllTracks() {
  std::fill(std::begin(stSelected), std::end(stSelected), 1);
  SaveUndo(-1, 1);
  ClearTrackSelection();
  stSelected[0] = 1;
}

}  // namespace

void FitRangeToTime(LONG lFrom, LONG lTo, DWORD dwTargetMs) {
  if (lTo == WHOLE_SONG) lTo = stSongHdr.lSongLength;
  if (dwTargetMs == 0 || lTo <= lFrom) return;
  // Both tempos are read before the records at these ticks are replaced. The record at lTo keeps
  // the music after the range at its old tempo.
  const std::int16_t nAtFrom = TempoAt(lFrom), nAtTo = TempoAt(lTo);
  const double dFactor = static_cast<double>(TicksToMs(lTo) - TicksToMs(lFrom)) / dwTargetMs;
  DeleteTempoRange(lFrom, lFrom);
  DeleteTempoRange(lTo, lTo);
  InsertTempo(nAtFrom, lFrom);
  InsertTempo(nAtTo, lTo);
  ConductorBlock stBlock(false);
  for (int n = 0; stBlock.Exists() && n < stBlock.Count() - 1; ++n) {
    CONDEVENT& r = stBlock[n];
    if (IsTempoChange(r.cType) && r.lTime >= lFrom && r.lTime < lTo)
      r.nValue = ClampTempo(static_cast<long long>(r.nValue * dFactor));
  }
}

void TapTempoMap(std::int16_t nTapTrack, std::int16_t nNoteSize, bool bOnlyTempos) {
  const HGLOBAL hTapList = nTapTrack >= 0 && nTapTrack < NUM_TRACKS ? stTracks[nTapTrack].hEvents : 0;
  const auto* lpTapList = hTapList ? static_cast<const EVENTLIST*>(GlobalLock(hTapList)) : nullptr;
  // The end record counts too, so a tap track needs at least two events besides it.
  if (!lpTapList || lpTapList->lCount <= 2 || nNoteSize <= 0) {
    if (lpTapList) GlobalUnlock(hTapList);
    ErrorBox(TAP_TRACK_EMPTY);
    return;
  }
  const std::vector<LONG> stTaps = TapTimes(lpTapList);
  GlobalUnlock(hTapList);
  // Undo is saved while the old conductor still exists. It must be gone before BuildTapTempoMap,
  // or old records would mix with the new.
  SaveUndoOfAllTracks();
  const HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
  FreeConductor();
  if (!bOnlyTempos) RetimeOtherTracks(nTapTrack, nNoteSize, stTaps);
  BuildTapTempoMap(nNoteSize, stTaps);
  stTracks[nTapTrack].bPlay = 0;
  SetCursor(hOld);
  RepaintChildren(0);
}

// The end record moves with the changes, so that none lies past it; the song grows to hold it.
void ShiftConductorBy(std::int16_t nMeasures, std::int16_t nStartMeasure) {
  if (nMeasures <= 0 || !stSongHdr.hConductor) return;
  LONG lStart = 0;
  LONG lMeasure = static_cast<LONG>(stSongHdr.nBeats) * BeatLengthOf(stSongHdr.nBeatUnit);
  if (nStartMeasure > 0) {
    const SONGMETER stSongMeter;
    MBT stBefore;
    TicksToMBT(MBTToTicks(MBT{static_cast<std::int16_t>(nStartMeasure - 1), 0, 0}), &stBefore);
    // Read right after converting the measure before the start, so that its length sets the shift,
    // and before MBTToTicks runs again.
    lMeasure = static_cast<LONG>(nCurBeats) * nCurBeatLen;
    lStart = MBTToTicks(MBT{nStartMeasure, 0, 0});
  }
  SaveUndo(-1, 1);
  {
    ConductorBlock stBlock(false);
    const long long llShift = static_cast<long long>(nMeasures) * lMeasure;
    for (int n = 0; stBlock.Exists() && n < stBlock.Count(); ++n) {
      CONDEVENT& r = stBlock[n];
      if (r.lTime >= lStart) r.lTime = static_cast<LONG>(std::min<long long>(r.lTime + llShift, 0x7FFFFFFF));
    }
    const LONG lEnd = stBlock.Exists() ? stBlock.Last().lTime : 0;
    if (lEnd > stSongHdr.lSongLength) stSongHdr.lSongLength = lEnd;
  }
  RepaintChildren(0);
}
