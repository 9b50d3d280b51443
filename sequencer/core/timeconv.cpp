// The conversions walk the conductor records in storage order. A meter, tempo or key that no
// conversion can use (0 beats, a beat of 0 ticks, tempo 0, a key beyond 15) leaves the last good
// value in force, so no division ever sees 0 and no key table is indexed out of range.
#include "timeconv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

std::int16_t nCurBeats = 4;
std::int16_t nCurBeatLen = 480;
std::int16_t nCurTempo = 120;
std::int16_t nCurKey = 0;
std::int16_t nLastMeasure = -1;

namespace {

constexpr LONG WHOLE_NOTE = 1920;
constexpr std::int16_t KEY_COUNT = 16;
constexpr LONG BAR_LINE_SLACK = 10;  // a record this close before a bar line belongs to that bar

struct METER {
  LONG lBeats;    // beats per bar
  LONG lBeatLen;  // ticks per beat
  LONG Bar() const { return lBeats * lBeatLen; }
};

// Beats from a beats record: the value's low byte.
void SetBeats(METER& m, LONG lValue) {
  if (lValue & 0xFF) m.lBeats = lValue & 0xFF;
}
void SetBeatLen(METER& m, LONG lValue) {
  if (lValue > 0) m.lBeatLen = lValue;
}
void SetBeatUnit(METER& m, LONG lUnit) {
  if (lUnit > 0 && lUnit <= WHOLE_NOTE) m.lBeatLen = WHOLE_NOTE / lUnit;
}
void SetTempo(LONG lValue) {
  if (lValue > 0) nCurTempo = static_cast<std::int16_t>(lValue);
}
void SetKey(LONG lValue) {
  if (lValue >= 0 && lValue < KEY_COUNT) nCurKey = static_cast<std::int16_t>(lValue);
}

METER LastMeter() { return {nCurBeats, nCurBeatLen}; }

void LeaveMeter(const METER& m) {
  nCurBeats = static_cast<std::int16_t>(m.lBeats);
  nCurBeatLen = static_cast<std::int16_t>(m.lBeatLen);
}

// The pattern whose meter the conversions use, or null for the song's.
const PATTERN* ActivePattern() {
  if (!bPatternWindowActive || nSelPattern < 0 || nSelPattern >= NUM_PATTERNS) return nullptr;
  return &stPatterns[nSelPattern];
}

METER PatternMeter(const PATTERN& p) {
  METER m = LastMeter();
  SetBeats(m, p.cBeats);
  SetBeatUnit(m, p.cBeatUnit);
  return m;
}

// The song's initial meter, tempo and key.
METER SongStart() {
  METER m = LastMeter();
  SetBeats(m, stSongHdr.nBeats);
  SetBeatUnit(m, stSongHdr.nBeatUnit);
  SetTempo(stSongHdr.nTempo);
  SetKey(stSongHdr.nInitialKey);
  return m;
}

void ApplyTempoOrKey(const CONDEVENT& r) {
  if (r.cType == CT_KEY) SetKey(r.nValue);
  if (r.cType == CT_TEMPO || r.cType == CT_TEMPOQL) SetTempo(r.nValue);
}

// The conductor's records, locked for one walk; bounded by the block's real size as well as by
// the bytes its header says are in use.
class ConductorWalk {
 public:
  ConductorWalk() : hBlock(stSongHdr.hConductor) {
    auto* lpHeader = hBlock ? static_cast<const CONDHEADER*>(GlobalLock(hBlock)) : nullptr;
    if (!lpHeader) return;
    lpRecords = reinterpret_cast<const BYTE*>(lpHeader + 1);
    DWORD dwRoom = GlobalSize(hBlock) > sizeof(CONDHEADER) ? GlobalSize(hBlock) - sizeof(CONDHEADER) : 0;
    nCount = static_cast<int>(std::min<DWORD>(lpHeader->wUsed, dwRoom) / sizeof(CONDEVENT));
  }
  ~ConductorWalk() {
    if (lpRecords) GlobalUnlock(hBlock);
  }
  ConductorWalk(const ConductorWalk&) = delete;
  ConductorWalk& operator=(const ConductorWalk&) = delete;

  bool Exists() const { return lpRecords != nullptr; }
  int Count() const { return nCount; }
  CONDEVENT Record(int n) const {
    CONDEVENT r;
    std::memcpy(&r, lpRecords + n * sizeof(CONDEVENT), sizeof r);
    return r;
  }

 private:
  HGLOBAL hBlock;
  const BYTE* lpRecords = nullptr;
  int nCount = 0;
};

// Ticks to a position, counted up segment by segment between meter changes; wide enough that
// no conductor, however long or disordered, overflows the count.
struct COUNT {
  long long llMeasure = 0;
  long long llBeat = 0;
  long long llTicks = 0;

  // bFinal: the beats carry into measures also when the ticks did not carry.
  void Add(long long llSpan, const METER& m, bool bFinal) {
    llMeasure += llSpan / m.Bar();
    llBeat += (llSpan / m.lBeatLen) % m.lBeats;
    llTicks += llSpan % m.lBeatLen;
    bool bTicksCarried = llTicks >= m.lBeatLen;
    if (bTicksCarried) {
      llBeat += llTicks / m.lBeatLen;
      llTicks %= m.lBeatLen;
    }
    if ((bTicksCarried || bFinal) && llBeat >= m.lBeats) {
      llMeasure += llBeat / m.lBeats;
      llBeat %= m.lBeats;
    }
  }
};

template <typename T>
T Saturate(long long llValue) {
  return static_cast<T>(std::clamp<long long>(llValue, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

MBT ToMBT(const COUNT& c) {
  return {Saturate<std::int16_t>(c.llMeasure), Saturate<std::int16_t>(c.llBeat), Saturate<std::int16_t>(c.llTicks)};
}

// A meter change and the records after it: a beats record followed by a beat-length record at
// the target or before (or the other way round) is one change.
METER WalkToTick(const ConductorWalk& w, LONG lTick, COUNT& c, LONG& lT0) {
  METER m = SongStart();
  for (int n = 0; n < w.Count(); ++n) {
    CONDEVENT r = w.Record(n);
    if (r.lTime > lTick) break;
    if (r.cType != CT_BEATS && r.cType != CT_BEATLEN) {
      ApplyTempoOrKey(r);
      continue;
    }
    c.Add(static_cast<long long>(r.lTime) - lT0, m, false);
    BYTE cPartner = r.cType == CT_BEATS ? CT_BEATLEN : CT_BEATS;
    if (n + 1 < w.Count() && w.Record(n + 1).cType == cPartner && w.Record(n + 1).lTime <= lTick) {
      CONDEVENT rPartner = w.Record(++n);
      (cPartner == CT_BEATS ? SetBeats : SetBeatLen)(m, rPartner.nValue);
    }
    (r.cType == CT_BEATS ? SetBeats : SetBeatLen)(m, r.nValue);
    lT0 = r.lTime;
  }
  return m;
}

bool IsBefore(const MBT& a, LONG lMeasure, LONG lBeat, LONG lTick) {
  if (a.nMeasure != lMeasure) return a.nMeasure < lMeasure;
  if (a.nBeat != lBeat) return a.nBeat < lBeat;
  return a.nTick < lTick;
}

LONG ClampTicks(long long llTicks) { return std::max<LONG>(Saturate<LONG>(llTicks), 0); }

LONG TicksAt(LONG lT0, LONG lM0, const METER& m, const MBT& stPosition) {
  return ClampTicks(static_cast<long long>(lT0) + static_cast<long long>(m.Bar()) * (stPosition.nMeasure - static_cast<long long>(lM0)) +
                    static_cast<long long>(stPosition.nBeat) * m.lBeatLen + stPosition.nTick);
}

// A meter change starts a new count at its bar; tempo and key only change what is in force.
void ApplyChange(const CONDEVENT& r, METER& m, LONG& lT0, LONG& lM0, LONG lMeasure) {
  if (r.cType == CT_BEATS || r.cType == CT_BEATLEN) {
    (r.cType == CT_BEATS ? SetBeats : SetBeatLen)(m, r.nValue);
    lT0 = r.lTime;
    lM0 = lMeasure;
  }
  ApplyTempoOrKey(r);
}

// The records at the tick of the one that reached the target measure: they take effect at its
// bar line too.
void ApplySameTick(const ConductorWalk& w, int n, METER& m, LONG& lT0, LONG& lM0, LONG lMeasure) {
  LONG lTime = w.Record(n).lTime;
  for (++n; n < w.Count(); ++n) {
    CONDEVENT r = w.Record(n);
    if (r.lTime != lTime || r.cType == CT_END) return;
    ApplyChange(r, m, lT0, lM0, lMeasure);
  }
}

}  // namespace

std::int16_t TicksToMBT(LONG lTick, MBT* lpPosition) {
  lTick = std::max<LONG>(lTick, 0);
  COUNT c;
  METER m;
  if (const PATTERN* p = ActivePattern()) {
    m = PatternMeter(*p);
    c.Add(lTick, m, true);
  } else {
    ConductorWalk w;
    LONG lT0 = 0;
    m = w.Exists() ? WalkToTick(w, lTick, c, lT0) : SongStart();
    c.Add(static_cast<long long>(lTick) - lT0, m, true);
  }
  *lpPosition = ToMBT(c);
  LeaveMeter(m);
  return nCurBeats;
}

LONG MBTToTicks(MBT stPosition) {
  if (const PATTERN* p = ActivePattern()) {
    METER m = PatternMeter(*p);
    LeaveMeter(m);
    return TicksAt(0, 0, m, stPosition);
  }
  METER m = SongStart();
  LONG lT0 = 0;
  LONG lM0 = 0;
  ConductorWalk w;
  for (int n = 0; n < w.Count(); ++n) {
    CONDEVENT r = w.Record(n);
    long long llSpan = static_cast<long long>(r.lTime) - lT0;
    LONG lMeasure = Saturate<LONG>((llSpan + BAR_LINE_SLACK) / m.Bar() + lM0);
    if (IsBefore(stPosition, lMeasure, Saturate<LONG>((llSpan / m.lBeatLen) % m.lBeats),
                 Saturate<LONG>(llSpan % m.lBeatLen)))
      break;
    if (r.cType == CT_END) break;
    ApplyChange(r, m, lT0, lM0, lMeasure);
    if (lMeasure == stPosition.nMeasure) {
      ApplySameTick(w, n, m, lT0, lM0, lMeasure);
      break;
    }
  }
  LeaveMeter(m);
  return TicksAt(lT0, lM0, m, stPosition);
}

void InsertConductorEvent(const CONDEVENT& stRecord, CONDHEADER* lpConductor) {
  if (!lpConductor || lpConductor->wUsed + sizeof(CONDEVENT) >= lpConductor->wSize) return;
  BYTE* lpRecords = reinterpret_cast<BYTE*>(lpConductor + 1);
  WORD wAt = lpConductor->wUsed - lpConductor->wUsed % sizeof(CONDEVENT);
  for (; wAt >= sizeof(CONDEVENT); wAt -= sizeof(CONDEVENT)) {
    CONDEVENT stBefore;
    std::memcpy(&stBefore, lpRecords + wAt - sizeof(CONDEVENT), sizeof stBefore);
    if (stBefore.lTime <= stRecord.lTime) break;
  }
  std::memmove(lpRecords + wAt + sizeof(CONDEVENT), lpRecords + wAt, lpConductor->wUsed - wAt);
  std::memcpy(lpRecords + wAt, &stRecord, sizeof stRecord);
  lpConductor->wUsed += sizeof(CONDEVENT);
}

// ---- The tool bar's texts ------------------------------------------------------------------

MBT SongPosition(LONG lTick) {
  BOOL16 bWasActive = bPatternWindowActive;
  if (!bPatternMode) bPatternWindowActive = 0;
  MBT stPosition;
  TicksToMBT(lTick, &stPosition);
  bPatternWindowActive = bWasActive;
  return stPosition;
}

void PositionText(const MBT& stPosition, char* szText) {
  std::snprintf(szText, POSITION_TEXT_SIZE, "%d:%02d:%03d", stPosition.nMeasure + 1, stPosition.nBeat + 1,
                stPosition.nTick);
}

void TimeCodeText(DWORD dwMs, std::int16_t nFrameRate, char* szText) {
  unsigned uFrames = (dwMs % 1000) * static_cast<unsigned>(std::max<std::int16_t>(nFrameRate, 0)) / 1000;
  std::snprintf(szText, POSITION_TEXT_SIZE, "%02u:%02u:%02u:%02u", static_cast<unsigned>(dwMs / 3600000),
                static_cast<unsigned>(dwMs / 60000 % 60), static_cast<unsigned>(dwMs / 1000 % 60), uFrames);
}

void BeatCountText(LONG lPosition, std::int16_t nBeatUnit, char* szText) {
  METER m = LastMeter();
  SetBeatUnit(m, nBeatUnit);
  nLastMeasure = -1;
  std::snprintf(szText, POSITION_TEXT_SIZE, "%4ld", static_cast<long>(lPosition / m.lBeatLen + 1));
}

void MeterText(std::int16_t nBeats, std::int16_t nBeatUnit, char* szText) {
  std::snprintf(szText, POSITION_TEXT_SIZE, "%d\n%d", nBeats, nBeatUnit);
}

LONG FillAheadTicks(std::int16_t nSeconds, std::int16_t nBeatUnit, LONG lTempo) {
  METER m = LastMeter();
  SetBeatUnit(m, nBeatUnit);
  DWORD dwPerSecond = static_cast<DWORD>(m.lBeatLen) * static_cast<DWORD>(lTempo) / 60;
  return ClampTicks(static_cast<long long>(nSeconds) * dwPerSecond);
}

UINT FollowMessage(std::int16_t nMeasure) {
  if (nMeasure == nLastMeasure) return UM_FOLLOWPOS;
  nLastMeasure = nMeasure;
  return UM_FOLLOWMEASURE;
}
