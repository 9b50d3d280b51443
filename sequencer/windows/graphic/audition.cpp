// Sounding a note from the keyboard and note panes, and the keyboard's move of a key's notes.
#include "audition.h"

#include "editing.h"
#include "keymapfile.h"
#include "playback.h"

#include <linkora.h>

#include <vector>

namespace {

// Turns an event into the three bytes and port that sound it, and moves or copies one key's notes
// in a list. AuditionMessage takes the owner's channel first and its key map after, so the map has
// the last word on key and channel; AuditionNote sends the result. MoveKeyNotes edits the list it
// is given and returns the one to use from then on.
constexpr BYTE NO_KEYMAP = 128;
constexpr BYTE NO_CHANNEL = 128;
constexpr BYTE KEEP_CHANNEL = 255;

}  // namespace

AUDITION AuditionMessage(const EVENT& e, std::int16_t nIndex, std::int16_t bIsTrack) {
  const BYTE cChan = bIsTrack ? stTracks[nIndex].cChan : stPatterns[nIndex].cChan;
  const BYTE cPort = bIsTrack ? stTracks[nIndex].cPort : stPatterns[nIndex].cPort;
  const BYTE cMap = bIsTrack ? stTracks[nIndex].cKeyMap : stPatterns[nIndex].cKeyMap;
  AUDITION a{};
  // Without an owner channel the event's own status byte is kept whole; with a cChan of 9 the byte
  // becomes 0x99.
  a.cBytes[0] = cChan == NO_CHANNEL ? e.cStatus : static_cast<BYTE>(0x90 | (cChan & 0x0F));
  a.cBytes[1] = e.cData1 & 0x7F;
  a.cBytes[2] = e.cData2 & 0x7F;
  a.nPort = cPort == 128 ? 0 : cPort;
  if (cMap != NO_KEYMAP && cMap < NUM_KEYMAPS && hKeyMaps) {
    if (const auto* lpMaps = static_cast<const KEYMAP*>(GlobalLock(hKeyMaps))) {
      const KEYMAPENTRY& k = lpMaps[cMap].stKeys[a.cBytes[1]];
      a.cBytes[1] = k.cDestKey & 0x7F;
      if (k.cChan != KEEP_CHANNEL) a.cBytes[0] = static_cast<BYTE>((a.cBytes[0] & 0xF0) | (k.cChan & 0x0F));
      GlobalUnlock(hKeyMaps);
    }
  }
  return a;
}

void AuditionNote(const EVENT& stEvent, std::int16_t nIndex, std::int16_t bIsTrack) {
  const AUDITION a = AuditionMessage(stEvent, nIndex, bIsTrack);
  STOREMIDIOUT(nSecondConn, a.cBytes, a.nPort);
}

EVENTLIST* MoveKeyNotes(BYTE cFromKey, BYTE cToKey, EVENTLIST* lpList, std::int16_t nIndex, std::int16_t bIsTrack,
                        BOOL16 bCopy) {
  SaveUndo(nIndex, bIsTrack);
  const bool bBlock = lBlockStart != lBlockEnd;
  const LONG lFrom = bBlock ? lBlockStart : 0, lTo = bBlock ? lBlockEnd : TIME_END;
  std::vector<EVENT> aCopies;
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lpList->lCount - 1; ++i) {
    EVENT& e = lpEvents[i];
    const BYTE cKind = e.cStatus & 0xF0;
    // Events on either end of the block count as inside it.
    if ((cKind != 0x90 && cKind != 0xA0) || e.cData1 != cFromKey || e.lTime < lFrom || e.lTime > lTo) continue;
    if (!bCopy) {
      e.cData1 = cToKey;
      continue;
    }
    EVENT stCopy = e;
    stCopy.cData1 = cToKey;
    aCopies.push_back(stCopy);
  }
  // Inserted only after the walk, because an insert can return another list and lpEvents would
  // then be stale.
  for (const EVENT& e : aCopies) {
    EVENTLIST* lpGrown = bIsTrack ? InsertTrackEvent(e, nIndex, lpList) : InsertPatternEvent(e, nIndex, lpList);
    // A failed insert ends the copying; the copies already made stay in the last list returned.
    if (!lpGrown) break;
    lpList = lpGrown;
  }
  bSongChanged = 1;
  return lpList;
}
