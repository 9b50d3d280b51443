// The track chooser and the track commands, as far as they go.
#include "editing.h"
#include "mdichild.h"
#include "patternops.h"
#include "services.h"
#include "transformcmds.h"
#include "tivrel_ids.h"

#include <msgbox.h>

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
    case IDM_PATTERNSEDITOR: EditSelectedPatternList(); break;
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
