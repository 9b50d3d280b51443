// The time workers: quantize, humanize, swing and change lengths.
#include "transforms.h"
#include "walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

LONG lQuantizeGrid = 240;
BOOL16 bQuantizeStarts;
BOOL16 bQuantizeDurations;
std::int16_t nSwingStrength = 100;
std::int16_t nSwingBeat = 480;
BOOL16 bEditStarts = 1;
BOOL16 bEditDurations = 1;
BOOL16 bEditVelocities = 1;
BOOL16 bEditValues = 1;
std::int16_t nStartsPercent = 100;
std::int16_t nDurationsPercent = 100;
std::int16_t nVelocitiesPercent = 100;
std::int16_t nValuesPercent = 100;
DWORD dwRandomSeed = 1;

namespace {

bool Usable(const EVENTLIST* lpList) { return lpList && lpList->lCount >= 2; }

long long Start(const EVENT& e) { return static_cast<DWORD>(e.lTime); }

// Times and grids lie within 0..0x7FFFFFFF, so their sum with half a grid still fits 32 bits
// unsigned, where division is faster than in 64.
long long RoundDown(long long llValue, long long llStep) {
  const auto dwStep = static_cast<DWORD>(llStep);
  return static_cast<long long>(static_cast<DWORD>(llValue) / dwStep * dwStep);
}

long long PercentOf(long long llValue, long long llPercent) { return llValue * llPercent / 100; }

void QuantizeStart(TimeEdit& stEdit, EVENT& e, long long q, long long s) {
  const long long t = Start(e);
  const long long g = RoundDown(t + q / 2, q);
  stEdit.MoveStart(e, t + (g - t) * s / 100);
}

void QuantizeDuration(TimeEdit& stEdit, EVENT& e, long long q, long long s) {
  const long long a = Start(e), llEnd = static_cast<DWORD>(e.lOffTime);
  const long long d = llEnd - a;
  if (d <= 0) return stEdit.SetNoteEnd(e, a + 1, 1);
  const long long m = RoundDown(d, q);
  if (m == d) return;
  stEdit.SetNoteEnd(e, llEnd + (m + q - d) * s / 100 - 1, 1);
}

// The random source for one event: a copy of the walk's seed that the event's draws can keep
// in a register (the event's byte stores might otherwise alias it). The draws are those of
// NextRandom, in its order.
struct RANDOM {
  DWORD dwSeed;
  DWORD Next() {
    dwSeed = dwSeed * 214013u + 2531011u;
    return (dwSeed >> 16) & 0x7FFF;
  }
};

// The offsets of one humanize setting, -r to r - 1: the remainder of a draw by 2r comes from a
// multiply by its inverse, exact for every draw (below 2^15) while 2r is at most 2^16.
class OFFSETS {
 public:
  explicit OFFSETS(long long llRange)
      : llRange_(std::max(llRange, 0LL)), dwSpan_(static_cast<DWORD>(2 * llRange_)),
        qwInverse_(dwSpan_ ? (0xFFFFFFFFull / dwSpan_) + 1 : 0) {}
  long long Draw(RANDOM& stRandom) const {
    const DWORD dwDraw = stRandom.Next();
    if (!dwSpan_) return 0;  // a range of 0 still draws, so that the sequence does not depend on it
    return static_cast<long long>(Remainder(dwDraw)) - llRange_;
  }

 private:
  DWORD Remainder(DWORD dwDraw) const {
    if (dwSpan_ > 0x10000) return dwDraw % dwSpan_;
    const auto dwQuotient = static_cast<DWORD>((dwDraw * qwInverse_) >> 32);
    return dwDraw - dwQuotient * dwSpan_;
  }
  long long llRange_;
  DWORD dwSpan_;
  std::uint64_t qwInverse_;
};

// Humanize's settings, worked out once a walk.
struct HUMANIZE {
  OFFSETS stStarts{PercentOf(120, nStartsPercent)};
  OFFSETS stDurations{PercentOf(120, nDurationsPercent)};
  OFFSETS stVelocities{PercentOf(127, nVelocitiesPercent)};
  OFFSETS stValues{PercentOf(127, nValuesPercent)};
  OFFSETS stBends{PercentOf(8192, nValuesPercent)};
  bool bStarts = bEditStarts, bDurations = bEditDurations, bVelocities = bEditVelocities, bValues = bEditValues;
  DWORD dwSeed;

  explicit HUMANIZE(DWORD dwFrom) : dwSeed(dwFrom) {}
  // The draws Event makes: a start, then a note's duration and velocity or another channel
  // message's value (a program change has none).
  int Draws(const EVENT& e) const {
    if (IsNote(e)) return bStarts + bDurations + bVelocities;
    const bool bHasValue = e.cStatus >= 0xA0 && e.cStatus < 0xF0 && (e.cStatus & 0xF0) != 0xC0;
    return bStarts + (bValues && bHasValue);
  }

  void Bend(RANDOM& stRandom, EVENT& e) const {
    long long v = (static_cast<long long>(e.cData2) - 64) * 128 + e.cData1;
    const long long x = stBends.Draw(stRandom);
    v = std::clamp<long long>((v < 0 ? v - x : v + x) + 8192, 0, 16383);
    e.cData1 = static_cast<BYTE>(v % 128);
    e.cData2 = static_cast<BYTE>(v / 128);
  }
  void Value(RANDOM& stRandom, EVENT& e) const {
    switch (e.cStatus & 0xF0) {
      case 0xA0:
      case 0xB0: e.cData2 = ClampByte(e.cData2 + stValues.Draw(stRandom)); break;
      case 0xD0: e.cData1 = ClampByte(e.cData1 + stValues.Draw(stRandom)); break;
      case 0xE0: Bend(stRandom, e); break;
      default: break;
    }
  }
  void Note(RANDOM& stRandom, TimeEdit& stEdit, EVENT& e) const {
    if (bDurations) stEdit.SetNoteEnd(e, static_cast<DWORD>(e.lOffTime) + stDurations.Draw(stRandom));
    // A note-on of velocity 0 would be a note-off: the velocity stays at least 1.
    if (bVelocities) e.cData2 = std::max<BYTE>(1, ClampByte(e.cData2 + stVelocities.Draw(stRandom)));
  }
  void Event(TimeEdit& stEdit, EVENT& e) {
    RANDOM stRandom{dwSeed};
    if (bStarts) stEdit.MoveStart(e, Start(e) + stStarts.Draw(stRandom));
    if (IsNote(e))
      Note(stRandom, stEdit, e);
    else if (bValues && e.cStatus < 0xF0)
      Value(stRandom, e);
    dwSeed = stRandom.dwSeed;
  }
};

// The divisor of the swing: 4 - s / 100 in single precision, as the swing has always computed it.
float SwingDivisor(std::int16_t nStrength) {
  return static_cast<float>(4.0L - static_cast<long double>(nStrength) * static_cast<long double>(0.01f));
}

// Where each position within a beat swings to; a beat holds at most a few hundred positions, so
// the extended-precision arithmetic runs once a position, not once an event.
std::vector<long long> SwungPositions(long long B, long double D) {
  std::vector<long long> aSwung(static_cast<std::size_t>(B));
  const long long h = B / 16;
  for (long long v = 0; v < B; ++v)
    aSwung[static_cast<std::size_t>(v)] = h < v && v < B - h ? static_cast<long long>((v / (B * 0.25L)) * (B / D)) : v;
  return aSwung;
}

void SwingEvent(TimeEdit& stEdit, EVENT& e, long long B, const std::vector<long long>& aSwung, long long s) {
  const long long t = Start(e), d = static_cast<long long>(e.lOffTime) - e.lTime;
  const long long llBeatStart = RoundDown(t, B);
  stEdit.SetStart(e, llBeatStart + aSwung[static_cast<std::size_t>(t - llBeatStart)]);
  if (IsNote(e)) stEdit.SetNoteEnd(e, static_cast<long long>(e.lTime) + s * d * 2 / 300);
}

void LengthEvent(TimeEdit& stEdit, EVENT& e) {
  if (bEditStarts) stEdit.MoveStart(e, PercentOf(Start(e), nStartsPercent));
  if (!bEditDurations || !IsNote(e)) return;
  const long long a = Start(e);
  stEdit.SetNoteEnd(e, a + PercentOf(static_cast<long long>(e.lOffTime) - a, nDurationsPercent));
}

template <class WORK>
void TimeWalk(LONG lFrom, LONG lTo, EVENTLIST* lpList, WORK fnWork) {
  TimeEdit stEdit(lpList);
  stEdit.Walk(lFrom, lTo, fnWork);
  stEdit.Finish();
}

}  // namespace

std::int16_t NextRandom() {
  dwRandomSeed = dwRandomSeed * 214013u + 2531011u;
  return static_cast<std::int16_t>((dwRandomSeed >> 16) & 0x7FFF);
}

void QuantizeBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  // A grid of no ticks has no lines to pull toward.
  if (!Usable(lpList) || lQuantizeGrid <= 0) return;
  const long long q = lQuantizeGrid, s = nEditValue;
  TimeWalk(lFrom, lTo, lpList, [q, s](TimeEdit& stEdit, EVENT& e) {
    if (bQuantizeStarts) QuantizeStart(stEdit, e, q, s);
    if (bQuantizeDurations && IsNote(e)) QuantizeDuration(stEdit, e, q, s);
  });
}

DWORD HumanizeFrom(LONG lFrom, LONG lTo, EVENTLIST* lpList, DWORD dwSeed) {
  if (!Usable(lpList)) return dwSeed;
  HUMANIZE stHumanize(dwSeed);
  TimeWalk(lFrom, lTo, lpList, [&stHumanize](TimeEdit& stEdit, EVENT& e) { stHumanize.Event(stEdit, e); });
  return stHumanize.dwSeed;
}

void HumanizeBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) { dwRandomSeed = HumanizeFrom(lFrom, lTo, lpList, dwRandomSeed); }

LONG HumanizeDraws(LONG lFrom, LONG lTo, const EVENTLIST* lpList) {
  if (!Usable(lpList)) return 0;
  const HUMANIZE stHumanize(0);
  const EVENT* lpEvents = ListEvents(lpList);
  const BOOL16 bFilter = bUseFilter;
  LONG lDraws = 0;
  for (LONG i = 0; i < lpList->lCount; ++i)
    if (EventInRange(lpEvents[i], lFrom, lTo, bFilter)) lDraws += stHumanize.Draws(lpEvents[i]);
  return lDraws;
}

// n steps of x -> a x + c at once, by squaring the step: a^n x + c (a^(n-1) + ... + 1).
DWORD AdvanceSeed(DWORD dwSeed, unsigned long long nDraws) {
  DWORD a = 214013u, c = 2531011u, dwTimes = 1, dwPlus = 0;
  for (; nDraws; nDraws >>= 1) {
    if (nDraws & 1) {
      dwTimes *= a;
      dwPlus = dwPlus * a + c;
    }
    c = c * a + c;
    a *= a;
  }
  return dwTimes * dwSeed + dwPlus;
}

void SwingBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  const float fDivisor = SwingDivisor(nSwingStrength);
  // A beat of no ticks, or a strength that leaves no divisor, has nothing to swing.
  if (!Usable(lpList) || nSwingBeat <= 0 || fDivisor <= 0) return;
  const long long B = nSwingBeat, s = nSwingStrength;
  const std::vector<long long> aSwung = SwungPositions(B, fDivisor);
  TimeWalk(lFrom, lTo, lpList, [B, s, &aSwung](TimeEdit& stEdit, EVENT& e) { SwingEvent(stEdit, e, B, aSwung, s); });
}

void LengthBlock(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!Usable(lpList)) return;
  TimeWalk(lFrom, lTo, lpList, LengthEvent);
}
