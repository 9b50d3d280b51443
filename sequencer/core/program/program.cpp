// The least forms of the track chooser and the track commands, which are not there yet.
#include "services.h"
#include "tivrel_ids.h"

#include <msgbox.h>

// ---- Track chooser and track commands: not there yet ---------------------------------------------
std::int16_t ChooseTrack(LPCSTR) {
  NotImplemented();
  return -1;
}

void TrackCommand(std::int16_t) { NotImplemented(); }
