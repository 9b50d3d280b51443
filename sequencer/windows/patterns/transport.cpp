// The pattern sheet's transport: the selected pattern plays or records pass after pass in pattern
// mode, with its own tempo and meter on the manager's clock.
#include "patternops.h"
#include "patternsheet.h"

#include <patterns.h>
#include <playback.h>
#include <program.h>
#include <services.h>
#include <song.h>

#include <linkora.h>
#include <win16/dialog.h>
#include <win16/user.h>

namespace {

constexpr int IDC_RECORD = 300, IDC_PLAY = 301, IDC_STOP = 302, IDC_REWIND = 303, IDC_FASTFORWARD = 304;
constexpr int IDC_STOPKEY = 305;
constexpr INT16 SYNC_INTERNAL = 0;
constexpr LONG WHOLE_NOTE = 1920;

bool ClockRuns() { return INFOMIDI(II_RUNNING) != 0; }

std::int16_t SelectedPattern() { return hPatternSheet ? SheetPattern(hPatternSheet) : std::int16_t{-1}; }

void CheckButton(int nId) {
  if (hPatternSheet) CheckRadioButton(hPatternSheet, IDC_RECORD, IDC_FASTFORWARD, nId);
}

void Stop() {
  if (ClockRuns()) {
    STOPMIDICLOCK();
    REWINDMIDI();
    SETMIDITICKPOSITION(0);
  } else {
    CheckButton(IDC_STOP);
  }
  ShowPatternPosition(0);
}

void Rewind() {
  if (ClockRuns()) return;
  REWINDMIDI();
  SETMIDITICKPOSITION(0);
  ShowPatternPosition(0);
}

// The clock takes the pattern's own tempo and meter, without the song's tempo map.
void SetPatternClock(const PATTERN& stPattern) {
  if (lpTempoRing) EmptyRing(lpTempoRing);
  SETMIDITEMPOMAP(nMainConn, nullptr);
  if (INFOMIDI(II_SYNCMODE) != SYNC_INTERNAL) SETFLAGSMIDI(II_SYNCMODE, SYNC_INTERNAL);
  const BYTE cUnit = stPattern.cBeatUnit ? stPattern.cBeatUnit : 4;
  SETFLAGSMIDI(II_BEATLEN, static_cast<INT16>(WHOLE_NOTE / cUnit));
  SETFLAGSMIDI(II_BEATS, stPattern.cBeats);
  SETFLAGSMIDI(II_TEMPO, stPattern.nTempo);
  SETFLAGSMIDI(II_COUNTIN, bRecording ? 1 : 0);
  if (bRecording) SETFLAGSMIDI(II_COUNTINLEN, stSongHdr.cLeadIn);
  SETFLAGSMIDI(II_METRONOME, bRecording ? stSongHdr.bMetroRecord : stSongHdr.bMetroPlay);
  SETFLAGSMIDI(II_ACCENT, stSongHdr.bAccent);
}

void StartPattern(std::int16_t nPattern, bool bFastForward) {
  SetPatternClock(stPatterns[nPattern]);
  if (lpMainIn) DropWaitingInput(lpMainIn);
  nCurPattern = nPattern;
  bPatternMode = 1;
  bPlaying = 0;
  SETMIDITICKPOSITION(0);
  STARTMIDICLOCK(0);
  if (bFastForward) FASTFORWARDMIDI();
}

// With the clock running a fast pattern returns to normal speed, Play or Record again stops it
// and FF makes it fast.
void PlayOrFastForward(std::int16_t nPattern, bool bFastForward) {
  if (!ClockRuns()) {
    if (nPattern >= 0) StartPattern(nPattern, bFastForward);
  } else if (INFOMIDI(II_SPEED) > 1) {
    NORMFORWARDMIDI();
  } else if (bFastForward) {
    FASTFORWARDMIDI();
  } else {
    Stop();
  }
}

void Record(std::int16_t nPattern) {
  if (!bPlaying && !bPatternMode) {
    if (!StartPatternRecord(nPattern)) return;
    bRecording = 1;
  }
  PlayOrFastForward(nPattern, false);
}

}  // namespace

void PatternTransport(int nCommand) {
  const std::int16_t nPattern = SelectedPattern();
  switch (nCommand) {
    case IDC_RECORD: Record(nPattern); break;
    case IDC_PLAY: PlayOrFastForward(nPattern, false); break;
    case IDC_FASTFORWARD: PlayOrFastForward(nPattern, true); break;
    case IDC_STOP:
    case IDC_STOPKEY: Stop(); break;
    case IDC_REWIND: Rewind(); break;
    default: break;
  }
}
