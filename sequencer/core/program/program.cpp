// The least forms of the recorders and of pattern playback: while nothing can record or play a
// pattern, they keep the transport state machine consistent and the input rings empty.
#include "editing.h"
#include "mdichild.h"
#include "services.h"
#include "playback.h"
#include "timeconv.h"
#include "transformcmds.h"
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

// ---- The track chooser and the track commands ---------------------------------------------------
std::int16_t ChooseTrack(std::int16_t nParam) { return RunTrackChooser(nParam); }

namespace {

constexpr std::int16_t IDK_INSERT = 45;  // the Insert and Delete keys of the track sheet
constexpr std::int16_t IDK_DELETE = 46;
constexpr std::int16_t TYPES_ALL = 255;
constexpr BYTE CHANNEL_ANY = 128;

BOOL BlockMarked() { return lBlockStart != lBlockEnd; }

// The commands that change events take the snapshot of the selected tracks first.
void EditSelectedTracks(std::int16_t nCommand) {
  SaveUndo(-1, 1);
  if (nCommand == IDK_INSERT) {
    InsertBlockTime();
  } else if (nCommand == IDM_SHIFTEVENTS) {
    ShiftEvents(TYPES_ALL, nullptr);
  } else {
    DeleteEvents(TYPES_ALL, CHANNEL_ANY, nullptr, 0, 1);
    TrimTrackEvents(-1);
  }
  RepaintChildren(0);
}

}  // namespace

// The Edit commands of the selected tracks and the block; the Track menu's commands are not
// there yet.
void TrackCommand(std::int16_t nCommand) {
  switch (nCommand) {
    case IDK_INSERT:
    case IDK_DELETE:
    case IDM_DELETE:
      if (BlockMarked()) EditSelectedTracks(nCommand);
      break;
    case IDM_SHIFTEVENTS: EditSelectedTracks(nCommand); break;
    case IDM_CUT:
      CutCopyEvents(lBlockStart, lBlockEnd, -1, 1, 1, nullptr);
      RepaintChildren(0);
      break;
    case IDM_COPY: CutCopyEvents(lBlockStart, lBlockEnd, -1, 1, 0, nullptr); break;
    case IDM_PASTE:
      PasteEvents(lBlockStart, -1, 1, nullptr);
      RepaintChildren(0);
      break;
    default:
      if (!TransformCommand(nCommand)) NotImplemented();
      break;
  }
}
