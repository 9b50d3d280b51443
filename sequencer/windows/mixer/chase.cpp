// The table of moves played and its chase during playback, with the MCI command events that
// fall due: the shown strips follow what the tracks play.
#include "mixer.h"

#include "editors.h"

#include <services.h>
#include <playback.h>

#include <ovctrl.h>
#include <win16/kernel.h>

#include <algorithm>
#include <vector>

MIXERMOVES stMixerMoves[NUM_TRACKS];

namespace {

constexpr BYTE VOLUME_UNSET = 128;

// An MCI event found due, with its place in time.
struct DUEMCI {
  LONG lTime;
  EVENT stEvent;
};

void ChaseController(MIXERMOVES& stMoves, BYTE cController, BYTE cValue) {
  if (cController == 7) stMoves.cVolume = cValue;
  if (cController == 10) stMoves.cPan = cValue;
  if (cController == stSongHdr.cFx1Ctrl) stMoves.cFx1 = cValue;
  if (cController == stSongHdr.cFx2Ctrl) stMoves.cFx2 = cValue;
}

// Walks one track from where its last chase ended up to the position; the MCI events met from
// the playback start on are collected when the track is heard.
void ChaseTrack(std::int16_t nTrack, LONG lPosition, bool bHeard, std::vector<DUEMCI>& stDue) {
  const TRACK& t = stTracks[nTrack];
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
  if (!lpList) return;
  MIXERMOVES& stMoves = stMixerMoves[nTrack];
  const EVENT* lpEvents = ListEvents(lpList);
  LONG i = std::max<LONG>(stMoves.lIndex, 0);
  for (; i < lpList->lCount && lpEvents[i].cStatus != EV_END && lpEvents[i].lTime <= lPosition; ++i) {
    const EVENT& e = lpEvents[i];
    if ((e.cStatus & 0xF0) == 0xB0) ChaseController(stMoves, e.cData1, e.cData2);
    if (bHeard && e.cStatus == EV_MCI && e.lTime >= lPlayStart) stDue.push_back({e.lTime, e});
  }
  stMoves.lIndex = i;
  GlobalUnlock(t.hEvents);
}

// The controls of a shown strip whose chased value changed, repainted at once; the meter stays.
void ShowChased(std::int16_t nTrack, const MIXERMOVES& stBefore) {
  const MIXERMOVES& m = stMixerMoves[nTrack];
  const struct {
    MIXROW eRow;
    BYTE cBefore, cNow;
  } aValues[] = {{ROW_FADER, stBefore.cVolume, m.cVolume},
                 {ROW_PAN, stBefore.cPan, m.cPan},
                 {ROW_FX1, stBefore.cFx1, m.cFx1},
                 {ROW_FX2, stBefore.cFx2, m.cFx2}};
  for (const auto& v : aValues)
    if (v.cBefore != v.cNow)
      if (const HWND hControl = MixerControl(nTrack, v.eRow)) OVCSETPOS(hControl, v.cNow, TRUE);
}

}  // namespace

void InitMixerMoves() {
  for (int i = 0; i < NUM_TRACKS; ++i) {
    const TRACK& t = stTracks[i];
    const BYTE cVolume = t.cVolume == VOLUME_UNSET ? 0 : t.cVolume;
    stMixerMoves[i] = MIXERMOVES{cVolume, t.cPan, t.cFx1, t.cFx2, 0};
  }
}

// MCI errors during playback are not shown: a message box would hold up the refill of the
// output ring. The MCI event dialog's Play button reports them.
// A muted track's MCI commands stay silent, as its notes do, and so do all but the solo tracks';
// their controllers are still followed.
void ChaseMixerMoves(LONG lPosition) {
  std::vector<DUEMCI> stDue;
  bool bAnySolo = false;
  for (const TRACK& t : stTracks) bAnySolo = bAnySolo || t.bSolo;
  for (std::int16_t i = 0; i < NUM_TRACKS; ++i) {
    const TRACK& t = stTracks[i];
    const bool bHeard = t.bPlay && (!bAnySolo || t.bSolo);
    if (t.nMode != MODE_LINEAR || t.lEvents <= 1 || !t.hEvents) continue;
    const MIXERMOVES stBefore = stMixerMoves[i];
    ChaseTrack(i, lPosition, bHeard, stDue);
    ShowChased(i, stBefore);
  }
  std::stable_sort(stDue.begin(), stDue.end(), [](const DUEMCI& a, const DUEMCI& b) { return a.lTime < b.lTime; });
  for (const DUEMCI& stMci : stDue) RunMciEvent(stMci.stEvent);
}
