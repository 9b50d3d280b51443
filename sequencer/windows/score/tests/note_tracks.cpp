/*
 * Turns a list of notes into a MIDI track chunk by collecting timed events, sorting them and
 * writing the gaps between them as delta times.
 */
#include "note_tracks.h"

#include <algorithm>

Bytes NoteTrack(const std::string& sName, BYTE cChannel, const std::vector<NOTE>& notes,
                const std::vector<std::string>& lyrics) {
  struct POINTEVENT {
    DWORD dwTime;
    Bytes bytes;
  };
  std::vector<POINTEVENT> events;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const NOTE& n = notes[i];
    if (i < lyrics.size() && !lyrics[i].empty()) events.push_back({n.dwStart, Meta(0x05, Text(lyrics[i]))});
    events.push_back({n.dwStart, {static_cast<BYTE>(0x90 | cChannel), n.cNote, 90}});
    events.push_back({n.dwStart + n.dwLength, {static_cast<BYTE>(0x80 | cChannel), n.cNote, 64}});
  }
  // Stability keeps insertion order at equal times: a lyric precedes its note, and with notes
  // listed by start, a repeated key is released before it sounds again.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.dwTime < b.dwTime; });
  Bytes data = Bytes{0x00} + Meta(0x03, Text(sName));
  DWORD dwNow = 0;
  for (const auto& e : events) {
    data = data + VarLen(e.dwTime - dwNow) + e.bytes;
    dwNow = e.dwTime;
  }
  return Track(data + END_OF_TRACK);
}
