// The Edit menu's transforms over the block in the selected tracks.
#pragma once

#include <cstdint>

// Takes the undo snapshot of the selected tracks and runs the transform of the command; FALSE
// when the command is none of them.
bool TransformCommand(std::int16_t nCommand);
