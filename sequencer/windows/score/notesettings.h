// The graphic editor's note settings dialog, opened by the score on a note template.
#pragma once

#include <song.h>
#include <win16/types.h>

// TRUE after OK, the note changed in place.
BOOL EditNoteSettings(HWND hOwner, EVENT* lpNote);
