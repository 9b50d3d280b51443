// What a moved control sends, and records while a take runs with Record Into Track on.
#include "mixer.h"

#include <editors.h>
#include <playback.h>
#include <record.h>
#include <services.h>
#include <song.h>

#include <win16/kernel.h>

namespace {

// Lies outside the channels 0 to 15 and marks a missing channel as well as a missing port.
constexpr BYTE CHAN_NONE = 128;

// GetTrackEvents returns the list locked, so the unlock must follow on the path that got one.
// lpEvents is cleared because the pointer is not to be used after the unlock.
void RecordMove(std::int16_t nTrack, BYTE cStatus, BYTE cController, BYTE cValue) {
  const EVENT stMove = MakeEvent(cStatus, INFOMIDI(INFO_POSITION), cController, cValue);
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  if (!lpList) return;
  InsertTrackEvent(stMove, nTrack, lpList);
  CountTakeEvent(nTrack);
  GlobalUnlock(stTracks[nTrack].hEvents);
  stTracks[nTrack].lpEvents = 0;
}

// A muted track or one without a channel neither sends nor records. For channel 2 the status is
// 0xB2; a track without a port uses port 0.
void SendTrackController(std::int16_t nTrack, BYTE cController, BYTE cValue) {
  const TRACK& t = stTracks[nTrack];
  if (!t.bPlay || t.cChan == CHAN_NONE) return;
  const BYTE cStatus = static_cast<BYTE>(0xB0 | (t.cChan & 0x0F));
  SendImmediate(cStatus, cController, cValue & 0x7F, t.cPort == CHAN_NONE ? BYTE{0} : t.cPort);
  if (bRecording && stSongHdr.bMixRecord) RecordMove(nTrack, cStatus, cController, cValue);
}

}  // namespace

void SendTrackVolume(std::int16_t nTrack, BYTE cValue) { SendTrackController(nTrack, 7, cValue); }
void SendTrackPan(std::int16_t nTrack, BYTE cValue) { SendTrackController(nTrack, 10, cValue); }
void SendTrackEffect(std::int16_t nTrack, BYTE cValue, std::int16_t nWhich) {
  SendTrackController(nTrack, nWhich == 1 ? stSongHdr.cFx1Ctrl : stSongHdr.cFx2Ctrl, cValue);
}
