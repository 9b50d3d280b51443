// The Edit menu's transforms: each over the block (or, without one, the whole tracks) of the
// selected tracks, after the undo snapshot; the views but the track sheet repaint.
#include "transformcmds.h"

#include "mdichild.h"
#include "services.h"
#include "tivrel_ids.h"
#include "transforms.h"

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
  if (fnCommand(lBlockStart, lBlockEnd, nullptr)) RepaintChildren(hTrackSheet);
  return true;
}
