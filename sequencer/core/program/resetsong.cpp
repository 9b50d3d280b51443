// ResetSong: a new or newly read song reaches the displays, the manager and the editors.
#include "editing.h"
#include "keymapfile.h"
#include "mdichild.h"
#include "playback.h"
#include "timeconv.h"
#include "tivrel.h"
#include "tivrel_ids.h"

#include <editors.h>
#include <program.h>
#include <win16/controls.h>

#include <cstring>

namespace {

constexpr LONG WHOLE_NOTE = 1920;
constexpr std::int16_t SONG_EDITOR_SPARE_MEASURES = 10;

// The manager divides by the meter and tempo it is given: a song with none that can be used
// gets 4/4 at 120 instead.
struct SONGMETER {
  INT16 nBeats;
  INT16 nBeatLen;
  INT16 nTempo;
};

SONGMETER UsableMeter() {
  const SONGHDR& h = stSongHdr;
  if (!IsUsableMeter(h.nBeats, h.nBeatUnit, h.nTempo)) return SONGMETER{4, 480, 120};
  return SONGMETER{h.nBeats, static_cast<INT16>(WHOLE_NOTE / h.nBeatUnit), h.nTempo};
}

void SendSongToManager() {
  const SONGHDR& h = stSongHdr;
  const SONGMETER m = UsableMeter();
  SETFLAGSMIDI(II_BEATS, m.nBeats);
  SETFLAGSMIDI(II_TEMPO, m.nTempo);
  SETFLAGSMIDI(II_BEATLEN, m.nBeatLen);
  SETFLAGSMIDI(II_OFFSETHOURS, h.cSmpteOffset[0]);
  SETFLAGSMIDI(II_OFFSETMINUTES, h.cSmpteOffset[1]);
  SETFLAGSMIDI(II_OFFSETSECONDS, h.cSmpteOffset[2]);
  SETFLAGSMIDI(II_OFFSETFRAMES, h.cSmpteOffset[3]);
  SETFLAGSMIDI(II_BEATLEN, m.nBeatLen);
  if (h.bLeadInPlay) {
    SETFLAGSMIDI(II_COUNTIN, 1);
    SETFLAGSMIDI(II_COUNTINLEN, static_cast<signed char>(h.cLeadIn));
  }
  SETFLAGSMIDI(II_METRONOME, h.bMetroRecord);
  SETFLAGSMIDI(II_ACCENT, h.bAccent);
}

void SetSongEditorRange() {
  if (!hSongEditor) return;
  MBT stEnd{};
  TicksToMBT(stSongHdr.lSongLength, &stEnd);
  SetScrollRange(hSongEditor, SB_HORZ, 0, stEnd.nMeasure + SONG_EDITOR_SPARE_MEASURES, FALSE);
}

// The field holds an 8.3 name that need not end within it.
void ReadSongKeyMaps() {
  char szName[sizeof stSongHdr.szKeyMapFile + 1] = {};
  std::memcpy(szName, stSongHdr.szKeyMapFile, sizeof stSongHdr.szKeyMapFile);
  ReadKeyMapFile(szName[0] ? szName : nullptr);
}

void RefreshEditors() {
  if (hTrackMixer) UpdateMixerEffects();
  if (hScoreWnd) ApplyScoreSettings(1);
  if (hPatternFrame && hPatternSheet) SendMessage(hPatternSheet, UM_SONGCHANGED, 0, 0);
}

}  // namespace

void ResetSong() {
  DeleteUndo();
  bNewTakePerPass = 0;
  ShowTempo(stSongHdr.nTempo);
  ShowPosition(0);
  SendSongToManager();
  StartPlayback(0);
  SetInputRouting();
  REWINDMIDI();
  lBlockStart = lBlockEnd = 0;
  bEditorRedraw = 1;
  // The readers leave the song at its start: that is where the manager goes.
  SETMIDITICKPOSITION(0);
  SetSongEditorRange();
  ReadSongKeyMaps();
  RefreshEditors();
  RepaintChildren(0);
  if (stSongHdr.bShowComments) SendMessage(hFrameWnd, WM_COMMAND, IDM_COMMENTS, 0);
}
