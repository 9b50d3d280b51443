// The track chooser, which the libraries below reach as a service.
#include "editing.h"
#include "services.h"

std::int16_t ChooseTrack(std::int16_t nParam) { return RunTrackChooser(nParam); }
