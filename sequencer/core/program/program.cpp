// The least forms of the recorders and of pattern playback: while nothing can record or play a
// pattern, they keep the transport state machine consistent and the input rings empty.
#include "editing.h"
#include "mdichild.h"
#include "services.h"
#include "playback.h"
#include "timeconv.h"
#include "toolbar_ids.h"
#include "tivrel.h"
#include "tivrel_ids.h"

#include <msgbox.h>
#include <program.h>
#include <win16/dialog.h>

// ---- Recording: no take can start, so none ever runs ---------------------------------------------
BOOL StartTrackRecord(std::int16_t) {
  NotImplemented();
  return FALSE;
}

BOOL EndTrackRecord(LONG) { return TRUE; }
BOOL EndPatternRecord(LONG) { return TRUE; }

// What arrives on the main connection has no take to go to.
void RecordTrackInput() { DropWaitingInput(lpMainIn); }
void RecordPatternInput() { DropWaitingInput(lpMainIn); }

// The second connection's input is dropped, so that its small ring never fills.
void DrainSecondInput() { DropWaitingInput(lpSecondIn); }

// The record port's channel and thru follow the first selected track.
void SetInputRouting() {
  if (bPatternWindowActive) return;  // pattern routing belongs to the pattern recorder
  std::int16_t nTrack = 0;
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t)
    if (stSelected[t]) {
      nTrack = t;
      break;
    }
  const TRACK& stTrack = stTracks[nTrack];
  const INT16 nChannel = stTrack.cChan != 128 && bEchoOn ? stTrack.cChan : 255;
  const INT16 nInputs = static_cast<INT16>(INFOMIDI(II_INPUTS));
  for (INT16 nInput = 0; nInput < nInputs; ++nInput) {
    if (stSongHdr.cRecPort != 128 && stSongHdr.cRecPort != nInput) continue;
    SETMIDIINCHANNEL(nInput, nChannel);
    SETMIDIINTHRU(nInput, stTrack.cPort);
  }
}

// ---- Pattern playback: the pattern transport runs the clock with nothing to play -----------------
void StartPatternPlay(LONG) {}
void FillPatternBuffer(LONG) {}
void ReleasePatternNotes() {}

void ShowPatternPosition(LONG lTick) {
  if (!hPatternSheet) return;
  const BOOL16 bWasActive = bPatternWindowActive;
  bPatternWindowActive = 1;
  MBT stPosition{};
  TicksToMBT(lTick, &stPosition);
  bPatternWindowActive = bWasActive;
  char szText[POSITION_TEXT_SIZE];
  PositionText(stPosition, szText);
  SetDlgItemText(hPatternSheet, IDC_BIGDISPLAY, szText);
}

void ShowPatternMeasure() {
  if (!hPatternSheet) return;
  char szText[POSITION_TEXT_SIZE];
  const BYTE cUnit = nSelPattern >= 0 && nSelPattern < NUM_PATTERNS ? stPatterns[nSelPattern].cBeatUnit : stSongHdr.nBeatUnit;
  BeatCountText(INFOMIDI(II_TICKPOS), cUnit, szText);
  SetDlgItemText(hPatternSheet, IDC_BIGDISPLAY, szText);
}

// ---- The track chooser ---------------------------------------------------------------------------
std::int16_t ChooseTrack(std::int16_t nParam) { return RunTrackChooser(nParam); }
