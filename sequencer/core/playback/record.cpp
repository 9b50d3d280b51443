// Takes of the record track, and the routing of the input to the track that is played into.
#include "record.h"
#include "keymaprouting.h"

#include "patterns.h"
#include "playback.h"
#include "services.h"
#include "takes.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>

namespace {

constexpr int IDC_PATTERNLIST = 100;  // the pattern sheet's list of patterns
constexpr LONG TRACK_SPARE = 2;       // free slots a kept take leaves in its list

TAKE stTrackTake;

// The working list: a copy of the track's list for overdub (all of it) and for punch replace
// (all but the punch range), a new empty list otherwise; 0 when it cannot be made.
HGLOBAL WorkingList(std::int16_t nTrack) {
  const HGLOBAL hSaved = stTracks[nTrack].hEvents;
  if (hSaved && (stSongHdr.bOverdub || stSongHdr.bPunch))
    return CopyForTake(hSaved, stSongHdr.bOverdub ? KEEP_ALL : TAKERANGE{stSongHdr.lPunchIn, stSongHdr.lPunchOut});
  stTracks[nTrack].hEvents = 0;
  const HGLOBAL hNew = GetTrackEvents(nTrack) ? HGLOBAL{stTracks[nTrack].hEvents} : HGLOBAL{0};
  if (hNew) GlobalUnlock(hNew);
  stTracks[nTrack].hEvents = hSaved;
  return hNew;
}

}  // namespace

BOOL StartTrackRecord(std::int16_t nTrack) {
  if (nTrack < 0 || nTrack >= NUM_TRACKS) return FALSE;
  if (stTrackTake.Running()) return TRUE;  // armed already, waiting for the clock
  SaveUndo(nTrack, 1);
  const HGLOBAL hWorking = WorkingList(nTrack);
  if (!hWorking) return FALSE;
  BeginTake(stTrackTake, false, nTrack, hWorking);
  nRecTrack = nTrack;
  SendToChildren(0, UM_SONGCHANGED, 0, 0);
  return TRUE;
}

void RecordTrackInput() {
  const std::int16_t nTrack = stTrackTake.nOwner;
  if (RecordInput(stTrackTake)) SendToChildren(0, UM_RECORDED, 1, nTrack);
}

BOOL EndTrackRecord(LONG lPosition) {
  if (!EndTake(stTrackTake, lPosition, TRACK_SPARE)) return FALSE;
  SendToChildren(0, UM_SONGCHANGED, 0, 0);
  nRecTrack = -1;
  return TRUE;
}

void SetInputRouting() {
  if (bPatternWindowActive && hPatternSheet) {
    const auto lSelected = static_cast<LONG>(SendDlgItemMessage(hPatternSheet, IDC_PATTERNLIST, LB_GETCURSEL, 0, 0));
    if (lSelected >= 0 && lSelected < NUM_PATTERNS) {
      SetPatternRouting(static_cast<std::int16_t>(lSelected));
      return;
    }
  }
  std::int16_t nTrack = 0;
  while (nTrack < NUM_TRACKS && !stSelected[nTrack]) ++nTrack;
  if (nTrack == NUM_TRACKS) nTrack = 0;
  const TRACK& stTrack = stTracks[nTrack];
  // What is played in sounds through the track's key map, as what the track plays does.
  if (bEchoOn) ApplyKeyMap(stTrack.cPort, stTrack.cChan, stTrack.cKeyMap);
  RouteInput(stTrack.cChan, stTrack.cPort);
}
