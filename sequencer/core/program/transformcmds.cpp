// The Edit menu's transforms: each over the block (or, without one, the whole tracks) of the
// selected tracks, after the undo snapshot; the views but the track sheet repaint, and the sheet
// repaints the rows whose event count changed.
#include "transformcmds.h"

#include "mdichild.h"
#include "services.h"
#include "tivrel_ids.h"
#include "transforms.h"

#include <win16/user.h>

namespace {

using COMMAND = BOOL (*)(LONG, LONG, EVENTLIST*);

BOOL HarmonizeSelected(LONG lFrom, LONG lTo, EVENTLIST*) {
  EVENTLIST* lpSelected = nullptr;
  return HarmonizeEvents(lFrom, lTo, 0, lpSelected);
}

COMMAND CommandOf(std::int16_t nCommand) {
  switch (nCommand) {
    case IDM_TRANSPOSE: return TransposeEvents;
    case IDM_HARMONIZE: return HarmonizeSelected;
    case IDM_RECHANNEL: return RechannelEvents;
    case IDM_REMAP: return RemapEvents;
    case IDM_KEYMAPTRANSLATE: return TranslateKeyMap;
    case IDM_QUANTIZE: return QuantizeEvents;
    case IDM_HUMANIZE: return HumanizeEvents;
    case IDM_SWING: return SwingEvents;
    case IDM_LENGTH: return ChangeLengths;
    default: return nullptr;
  }
}

// A harmony adds events: the sheet shows each track's count, so those rows are shown again.
void RepaintChangedCounts(const LONG (&alBefore)[NUM_TRACKS]) {
  if (!hTrackSheet) return;
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t)
    if (stTracks[t].lEvents != alBefore[t]) SendMessage(hTrackSheet, UM_TRACKSETTINGS, 1, t);
}

}  // namespace

BOOL RunListTransform(std::int16_t nCommand, LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST*& lpList) {
  if (nCommand == IDM_HARMONIZE) return HarmonizeEvents(lFrom, lTo, nOwner, lpList), TRUE;
  const COMMAND fnCommand = CommandOf(nCommand);
  if (!fnCommand) return FALSE;
  fnCommand(lFrom, lTo, lpList);
  return TRUE;
}

bool TransformCommand(std::int16_t nCommand) {
  const COMMAND fnCommand = CommandOf(nCommand);
  if (!fnCommand) return false;
  SaveUndo(-1, 1);
  LONG alBefore[NUM_TRACKS];
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) alBefore[t] = stTracks[t].lEvents;
  if (!fnCommand(lBlockStart, lBlockEnd, nullptr)) return true;
  RepaintChildren(hTrackSheet);
  RepaintChangedCounts(alBefore);
  return true;
}
