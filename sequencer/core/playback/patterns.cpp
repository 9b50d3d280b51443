// Pattern mode: the feeder puts a whole pass of the current pattern into the main output ring and
// the next pass one beat before the pattern wraps; the recorder folds what is played into the
// pattern's length.
#include "patterns.h"

#include "keymapfile.h"
#include "playback.h"
#include "record.h"
#include "services.h"
#include "takes.h"

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>

std::int16_t nCurPattern;

namespace {

constexpr LONG WHOLE_NOTE = 1920;
constexpr LONG QUARTER_NOTE = 480;
constexpr BYTE PORT_ANY = 128;
constexpr int IDC_PATTERNPOSITION = 310;

// The feeder's place: the position from which the next pass is due, one beat ahead of it.
struct FEED {
  LONG lNextFill = 0;
  LONG lLookAhead = QUARTER_NOTE;
  LONG lSysexDone = -1;  // the bytes of a system-exclusive message already in the ring
};
FEED stFeed;

constexpr LONG PATTERN_SPARE = 0;  // a kept pattern take keeps no free slot

TAKE stPatternTake;

PATTERN* CurrentPattern() { return nCurPattern >= 0 && nCurPattern < NUM_PATTERNS ? &stPatterns[nCurPattern] : nullptr; }

// One beat of the pattern's meter, in ticks.
LONG BeatLength(const PATTERN& stPattern) {
  return WHOLE_NOTE / (IsUsableMeter(1, stPattern.cBeatUnit, 1) ? stPattern.cBeatUnit : 4);
}

LONG BeatsPerMeasure(const PATTERN& stPattern) { return stPattern.cBeats > 0 ? stPattern.cBeats : 4; }

BYTE PatternPort(const PATTERN& stPattern) { return stPattern.cPort == PORT_ANY ? 0 : stPattern.cPort; }

enum class FED { NEXT, STOP };

// At the end of a pass the next one begins; it is fed now when it is due within a beat.
FED WrapPass(PATTERN& stPattern, EVENTLIST* lpList, LONG lPosition) {
  lpList->lPlayIndex = 0;
  stPattern.lPassOffset += stPattern.lLength;
  stFeed.lNextFill = stPattern.lPassOffset - stFeed.lLookAhead;
  return stFeed.lNextFill <= lPosition ? FED::NEXT : FED::STOP;
}

FED FeedEvent(PATTERN& stPattern, EVENTLIST* lpList, const KEYMAP* lpKeyMaps) {
  const EVENT e = ListEvents(lpList)[lpList->lPlayIndex];
  const LONG lTick = e.lTime + stPattern.lPassOffset;
  if (!FlushNoteOffs(lTick, TRUE)) return FED::STOP;
  if (e.cStatus == EV_SYSEX) {
    if (!StorePatternSysex(e, PatternPort(stPattern), lTick, stFeed.lSysexDone)) return FED::STOP;
    stFeed.lSysexDone = -1;
  } else if (e.cStatus >= 0x80 && e.cStatus < 0xF0 && !((e.cStatus & 0xF0) == 0x90 && e.cOffVel == OFFVEL_OPEN)) {
    if (!StorePatternEvent(e, lTick, stPattern, lpKeyMaps)) return FED::STOP;
  }
  ++lpList->lPlayIndex;
  return FED::NEXT;
}

void FeedPasses(PATTERN& stPattern, EVENTLIST* lpList, LONG lPosition, const KEYMAP* lpKeyMaps) {
  for (;;) {
    const bool bEnd = lpList->lPlayIndex >= lpList->lCount || ListEvents(lpList)[lpList->lPlayIndex].cStatus == EV_END;
    const FED eFed = bEnd ? WrapPass(stPattern, lpList, lPosition) : FeedEvent(stPattern, lpList, lpKeyMaps);
    if (eFed == FED::STOP) return;
  }
}

}  // namespace

void StartPatternPlay(LONG) {
  if (!RenewNoteOffQueue()) {
    ErrorBox(IDS_NOPLAYMEMORY);
    return;
  }
  EmptyRing(lpTempoRing);
  WriteLoneTempoEnd(0);
  EmptyRing(lpMainOut);
  stFeed = FEED{};
  PATTERN* lpPattern = CurrentPattern();
  if (!lpPattern) return;
  lpPattern->lPassOffset = 0;
  lpPattern->lReserved38 = 0;
  if (auto* lpList = lpPattern->hEvents ? static_cast<EVENTLIST*>(GlobalLock(lpPattern->hEvents)) : nullptr) {
    if (lpList->lCount > 1) ListEvents(lpList)[lpList->lCount - 1].lTime = lpPattern->lLength;
    lpList->lPlayIndex = 0;
    GlobalUnlock(lpPattern->hEvents);
  }
  stFeed.lLookAhead = BeatLength(*lpPattern);
  FillPatternBuffer(0);
}

void FillPatternBuffer(LONG lPosition) {
  PATTERN* lpPattern = CurrentPattern();
  if (bFillBusy || !lpPattern || !lpPattern->hEvents || lPosition < stFeed.lNextFill) return;
  // A pattern of no length would wrap for ever at one place.
  if (lpPattern->lLength <= 0) return;
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(lpPattern->hEvents));
  if (!lpList) return;
  const auto* lpKeyMaps = hKeyMaps ? static_cast<const KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr;
  if (lpList->lCount > 1) {
    bFillBusy = TRUE;
    FeedPasses(*lpPattern, lpList, lPosition, lpKeyMaps);
    bFillBusy = FALSE;
  } else {
    // Nothing to play yet: the passes follow the position, so that what is recorded plays from
    // the next pass on and never late.
    lpPattern->lPassOffset = lPosition - lPosition % lpPattern->lLength;
    lpList->lPlayIndex = 0;
  }
  if (lpKeyMaps) GlobalUnlock(hKeyMaps);
  GlobalUnlock(lpPattern->hEvents);
}

void ReleasePatternNotes() {
  StopPlayback();
  bPatternMode = 0;
}

void PatternPositionText(const PATTERN& stPattern, LONG lPosition, char* szText) {
  const LONG lLength = stPattern.lLength;
  const LONG lInPattern = lLength > 0 ? lPosition % lLength : lPosition;
  const LONG lBeat = BeatLength(stPattern);
  const LONG lBeats = lInPattern / lBeat;
  const LONG lPerMeasure = BeatsPerMeasure(stPattern);
  std::snprintf(szText, PATTERN_POSITION_SIZE, "%ld:%02ld:%03ld", static_cast<long>(lBeats / lPerMeasure + 1),
                static_cast<long>(lBeats % lPerMeasure + 1), static_cast<long>(lInPattern % lBeat));
}

void ShowPatternPosition(LONG lPosition) {
  const PATTERN* lpPattern = CurrentPattern();
  if (!hPatternSheet || !lpPattern) return;
  char szText[PATTERN_POSITION_SIZE];
  PatternPositionText(*lpPattern, lPosition, szText);
  SetDlgItemText(hPatternSheet, IDC_PATTERNPOSITION, szText);
}

void ShowPatternMeasure() {
  if (!hPatternSheet) return;
  char szText[PATTERN_POSITION_SIZE];
  std::snprintf(szText, sizeof szText, "%4ld", static_cast<long>(INFOMIDI(II_TICKPOS) / QUARTER_NOTE + 1));
  SetDlgItemText(hPatternSheet, IDC_PATTERNPOSITION, szText);
  if (const HWND hText = GetDlgItem(hPatternSheet, IDC_PATTERNPOSITION)) UpdateWindow(hText);
}

BOOL StartPatternRecord(std::int16_t nPattern) {
  if (nPattern < 0 || nPattern >= NUM_PATTERNS) return FALSE;
  if (stPatternTake.Running()) return TRUE;  // armed already
  SaveUndo(nPattern, 0);
  PATTERN& stPattern = stPatterns[nPattern];
  const HGLOBAL hSaved = stPattern.hEvents;
  HGLOBAL hWorking = 0;
  if (hSaved) {
    hWorking = CopyForTake(hSaved, KEEP_ALL);
  } else if (GetPatternEvents(nPattern)) {
    hWorking = stPattern.hEvents;
    GlobalUnlock(hWorking);
    stPattern.hEvents = 0;
  }
  if (!hWorking) return FALSE;
  BeginTake(stPatternTake, true, nPattern, hWorking);
  return TRUE;
}

void RecordPatternInput() {
  const std::int16_t nPattern = stPatternTake.nOwner;
  if (RecordInput(stPatternTake)) SendToChildren(0, UM_TRACKSETTINGS, 0, nPattern);
}

BOOL EndPatternRecord(LONG lPosition) { return EndTake(stPatternTake, lPosition, PATTERN_SPARE); }

void RoundPatternLength(std::int16_t nPattern, EVENTLIST* lpList) {
  if (!lpList || lpList->lCount < 2 || nPattern < 0 || nPattern >= NUM_PATTERNS) return;
  PATTERN& stPattern = stPatterns[nPattern];
  EVENT* lpEvents = ListEvents(lpList);
  const LONG lLast = lpEvents[lpList->lCount - 2].lTime;
  if (lLast < stPattern.lLength) return;
  const LONG lMeasure = BeatLength(stPattern) * BeatsPerMeasure(stPattern);
  stPattern.lLength = (lLast / lMeasure + 1) * lMeasure;
  EVENT& stEnd = lpEvents[lpList->lCount - 1];
  stEnd.lTime = stEnd.lOffTime = stPattern.lLength;
}

void SetPatternRouting(std::int16_t nPattern) {
  if (nPattern < 0 || nPattern >= NUM_PATTERNS) return;
  RouteInput(stPatterns[nPattern].cChan, stPatterns[nPattern].cPort);
}
