// Track chunks of notes for the score's tests, which import them as songs.
#pragma once

#include "smf_bytes.h"

#include <string>
#include <vector>

struct NOTE {
  DWORD dwStart;  // in ticks of 480 a quarter
  BYTE cNote;
  DWORD dwLength;
};

// A track chunk: its name, an optional meta at each note (lyrics), then the notes on a channel.
Bytes NoteTrack(const std::string& sName, BYTE cChannel, const std::vector<NOTE>& notes,
                const std::vector<std::string>& lyrics = {});
