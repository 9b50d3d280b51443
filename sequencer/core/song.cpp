// The song block, its defaults, and the release of everything it refers to.
#include "services.h"
#include "song.h"

#include <algorithm>
#include <iterator>

SONGBLOCK stSong;
SONGHDR& stSongHdr = stSong.stHeader;
TRACK (&stTracks)[NUM_TRACKS] = stSong.stTracks;
PATTERN (&stPatterns)[NUM_PATTERNS] = stSong.stPatterns;

std::int16_t stSelected[NUM_TRACKS];
LONG lBlockStart;
LONG lBlockEnd;

BOOL16 bSongChanged;
BOOL16 bRecording;
BOOL16 bPatternMode;
BOOL16 bPatternWindowActive;
std::int16_t nSelPattern;
std::int16_t nMciTrust = MCI_AGREED;

HINSTANCE hInst;
DWORD dwWinFlags;

namespace {

// Frees a block a record refers to, unlocking it first when the record holds it locked.
void FreeBlock(HGLOBAL hBlock, FARPTR lpBlock = 0) {
  if (!hBlock) return;
  if (lpBlock) GlobalUnlock(hBlock);
  GlobalFree(hBlock);
}

template <class OWNER>
void FreeEventList(OWNER& stOwner) {
  if (stOwner.hEvents) FreeEventData(stOwner.hEvents);
  FreeBlock(stOwner.hEvents, stOwner.lpEvents);
  stOwner.hEvents = 0;
  stOwner.lpEvents = 0;
}

void SetSongDefaults() {
  SONGHDR& h = stSongHdr;
  h.cLeadIn = 4;
  h.bMetroPlay = 0;
  h.bLeadInPlay = 0;
  h.bMetroRecord = 1;
  h.bLeadInRecord = 1;
  h.cReserved5 = 0;
  h.bAccent = 1;
  h.cReserved7 = 4;
  h.bLoop = 0;
  h.bAutoRewind = 1;
  h.bStartTime = 0;
  h.bStopTime = 0;
  h.lStartTime = 0;
  h.lStopTime = 0;
  h.wRecFilter = 0;
  h.cRecPort = 128;
  std::fill(std::begin(h.cRecChannels), std::end(h.cRecChannels), BYTE{1});
  h.bOverdub = 0;
  h.cReserved40 = 0;
  h.bChase = 1;
  h.bSendSetup = 1;
  h.bPunch = 0;
  h.lPunchIn = 0;
  h.lPunchOut = 0;
  h.bLockEditors = 0;
  h.nPlayTracks = 0;
  h.nTempo = 120;
  h.nBeats = 4;
  h.nBeatUnit = 4;
  std::fill(std::begin(h.cSmpteOffset), std::end(h.cSmpteOffset), BYTE{0});
  h.lSongLength = 1;
  h.bFollow = 1;
  h.bShowComments = 0;
  std::fill(std::begin(h.szKeyMapFile), std::end(h.szKeyMapFile), '\0');
  h.cMarkFontSize = 0;  // the score's 8 points
  h.cLyricFontSize = 0;  // and 12
  h.nNoteFontSize = 18;
  h.cScoreWidth = 65;
  h.bFillBeats = 1;
  h.bBeamNotes = 1;
  h.cGrouping = 32;
  h.bShowGrid = 1;
  h.cMeasuresPerLine = 3;
  h.cFx1Ctrl = 91;
  h.cFx2Ctrl = 93;
  h.wCommentLen = 0;
  h.wBookmarks = 0;
  h.hComments = 0;
}

BOOL ReadDefaultSettings() {
  HFILE hFile = _lopen(szDefaultSettings, READ);
  if (hFile == HFILE_ERROR) return FALSE;
  BOOL bRead = LoadSettings(hFile);
  _lclose(hFile);
  return bRead;
}

}  // namespace

// The pattern list that a reset drops is freed with it, and its entry count goes too.
void InitTrack(std::int16_t nTrack) {
  TRACK& t = stTracks[nTrack];
  t.szName[0] = '\0';
  t.szInstrument[0] = '\0';
  t.szInstrDB[0] = '\0';
  t.bPlay = 1;
  t.bSolo = 0;
  t.cChan = 128;
  t.cVolume = 128;
  t.cPan = 64;
  t.cPort = 0;
  t.cProg = 128;
  t.cKeyMap = 128;
  t.nTranspose = 0;
  t.nMode = MODE_LINEAR;
  t.nBank = 0;
  t.bRoland = 0;
  t.lPassOffset = 0;
  t.lEvents = 0;
  t.nLinkPos = 0;
  if (t.hPatList) t.nPatCount = 0;
  FreeBlock(t.hPatList, t.lpPatList);
  t.hPatList = 0;
  t.lpPatList = 0;
  t.nPatPos = 0;
  t.nPatAlloc = 0;
}

void InitPattern(std::int16_t nPattern) {
  PATTERN& p = stPatterns[nPattern];
  std::fill(std::begin(p.szName), std::end(p.szName), '\0');
  p.cChan = 128;
  p.cPort = 0;
  p.cBeats = 4;
  p.cBeatUnit = 4;
  p.nTempo = 120;
  p.cKeyMap = 128;
  p.lEvents = 0;
  p.lLength = 1920;
  p.lPassOffset = 0;
  p.lReserved38 = 0;
  p.hEvents = 0;
  p.lpEvents = 0;
}

// The caller has freed the old song (FreeSong).
// The defaults lie under the settings of DEFAULT.TVS, so that what a settings file does not hold
// (the song length, the comments flag, ...) is a new song's, never the old song's.
BOOL NewSong() {
  bSongChanged = 0;
  nMciTrust = MCI_AGREED;
  stSongHdr.hConductor = 0;
  stSongHdr.lpConductor = 0;
  stSongHdr.hSpare = 0;
  stSongHdr.hBookmarks = 0;
  for (TRACK& t : stTracks) {
    t.hEvents = 0;
    t.lpEvents = 0;
    t.hPatList = 0;
    t.lpPatList = 0;
    t.nPatPos = 0;
    t.nPatAlloc = 0;
  }
  for (std::int16_t n = 0; n < NUM_PATTERNS; ++n) InitPattern(n);
  SetSongDefaults();
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) InitTrack(n);
  // InitTrack keeps a track's score layout; a new song starts without the last song's.
  for (TRACK& t : stTracks) t.cClef = t.cSplitNote = t.cResolution = 0;
  if (ReadDefaultSettings()) return TRUE;
  lstrcpy(szFileDir, szProgramDir);
  return FALSE;
}

void FreeEventData(HGLOBAL hList) {
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  if (!lpList) return;
  LONG lSlots = static_cast<LONG>(GlobalSize(hList) / sizeof(EVENT)) - 1;
  LONG lCount = std::min(lpList->lCount, lSlots);
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < lCount && lpEvents[i].cStatus != EV_END; ++i) {
    EVENT& stEvent = lpEvents[i];
    if (!HasEventData(stEvent.cStatus) || !EventData(stEvent)) continue;
    GlobalFree(EventData(stEvent));
    SetEventData(stEvent, 0);
  }
  GlobalUnlock(hList);
}

void FreeSong() {
  SONGHDR& h = stSongHdr;
  FreeBlock(h.hConductor, h.lpConductor);
  FreeBlock(h.hSpare);
  FreeBlock(h.hBookmarks);
  FreeBlock(h.hComments);
  h.hConductor = 0;
  h.lpConductor = 0;
  h.hSpare = 0;
  h.hBookmarks = 0;
  h.wBookmarks = 0;
  h.hComments = 0;
  h.wCommentLen = 0;
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    FreeEventList(stTracks[n]);
    InitTrack(n);
  }
  for (std::int16_t n = 0; n < NUM_PATTERNS; ++n) {
    FreeEventList(stPatterns[n]);
    InitPattern(n);
  }
}

void ClearTrackSelection() {
  lBlockStart = 0;
  lBlockEnd = 0;
  std::fill(std::begin(stSelected), std::end(stSelected), std::int16_t{0});
  stSelected[0] = 1;
}
