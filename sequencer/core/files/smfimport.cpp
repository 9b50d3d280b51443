// Standard MIDI File import. Each track chunk is read twice: a first pass counts the events (an
// upper bound) and collects the file's tempo, meter and key changes, a second converts them into
// an event list of that size, so that no list ever grows while a file is read. The conductor is
// made from the collected changes once every chunk is read.
#include "smfimport.h"

#include "services.h"
#include "timeconv.h"
#include "smfread.h"
#include "songfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

BOOL16 bRescaleRoundUp;

namespace {

constexpr int LAST_TRACK = NUM_TRACKS - 1;
constexpr LONG HEADER_DATA_SIZE = 6;
constexpr BYTE META = 0xFF;
constexpr BYTE ESCAPE = 0xF7;
constexpr BYTE SYSEX_END = 0xF7;
constexpr DWORD DATA_HEADER_SIZE = 8;  // capacity and length before an event's data bytes

// ---- Import state ---------------------------------------------------------------------------

// A tempo of the file in its own unit, microseconds per quarter note, and the time at which it
// takes effect in microseconds × 480 (exact for every tick), filled in when the map is walked.
struct FILETEMPO {
  LONG lTick;
  DWORD dwMicros;
  std::int64_t llAt;
};

// A tempo, meter or key change of the file, in the order read: the conductor is made from them
// once every chunk is read, so that each tempo counts beats of the meter in force at its tick.
struct MAPITEM {
  LONG lTick;
  BYTE cType;  // CT_TEMPO (microseconds per quarter), CT_BEATS, CT_BEATLEN or CT_KEY
  DWORD dwValue;
};

constexpr DWORD FILE_DEFAULT_MICROS = 500000;  // a file without a tempo plays 120 quarters a minute
constexpr std::int16_t MAX_SONG_TEMPO = 500;   // the fastest tempo the song holds, beats per minute

// A quotient of a non-negative dividend; one that fits 32 bits takes the processor's short divide.
std::int64_t QuotientOf(std::int64_t llDividend, DWORD dwDivisor) {
  if (llDividend >= 0 && llDividend <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(llDividend) / dwDivisor;
  return llDividend / dwDivisor;
}

// A divisor fixed for many divisions: each quotient of a 32-bit dividend comes from one multiply
// by the divisor's inverse, exact for every dividend and divisor (the high half of a 64 x 64-bit
// product by floor(2^64 / d) + 1).
class FIXEDDIVISOR {
 public:
  explicit FIXEDDIVISOR(DWORD dwDivisor = 1)
      : dwDivisor_(std::max<DWORD>(dwDivisor, 1)), qwInverse_(dwDivisor_ > 1 ? ~0ull / dwDivisor_ + 1 : 0) {}
  DWORD Divisor() const { return dwDivisor_; }
  DWORD Quotient(DWORD dwDividend) const {
    if (dwDivisor_ == 1) return dwDividend;
    // The high half of the product, from the inverse's two halves.
    const std::uint64_t qwLow = (qwInverse_ & 0xFFFFFFFFu) * dwDividend;
    const std::uint64_t qwHigh = (qwInverse_ >> 32) * dwDividend;
    return static_cast<DWORD>((qwHigh + (qwLow >> 32)) >> 32);
  }

 private:
  DWORD dwDivisor_;
  std::uint64_t qwInverse_;
};

// Time code through one tempo segment, divided by the segment's tempo: a track's times grow by
// small steps, so each quotient is carried on from the last with a short divide, also far past
// the map's last tempo where the dividends outgrow 32 bits.
class SEGMENTQUOTIENT {
 public:
  std::int64_t Of(std::int64_t llSegment, DWORD dwDivisor, std::int64_t llDividend) {
    const std::int64_t llStep = llDividend - llDividend_;
    const bool bSameDivisor = dwDivisor == stDivisor_.Divisor();
    if (!bSameDivisor) stDivisor_ = FIXEDDIVISOR(dwDivisor);
    const bool bCarried = llSegment == llSegment_ && bSameDivisor && llStep >= 0 &&
                          llStep <= std::numeric_limits<std::uint32_t>::max() - dwDivisor;
    if (bCarried) {
      const auto dwSum = static_cast<std::uint32_t>(llStep) + static_cast<std::uint32_t>(llRest_);
      const DWORD dwQuotient = stDivisor_.Quotient(dwSum);
      llQuotient_ += dwQuotient;
      llRest_ = dwSum - static_cast<std::int64_t>(dwQuotient) * dwDivisor;
    } else {
      llQuotient_ = QuotientOf(llDividend, dwDivisor);
      llRest_ = llDividend - llQuotient_ * dwDivisor;
    }
    llSegment_ = llSegment;
    llDividend_ = llDividend;
    return llQuotient_;
  }

 private:
  std::int64_t llSegment_ = -1;
  FIXEDDIVISOR stDivisor_;
  std::int64_t llDividend_ = 0;
  std::int64_t llQuotient_ = 0;
  std::int64_t llRest_ = 0;
};

// The latest open note by channel and key (-1 for none), kept from chunk to chunk: a chunk's
// conversion leaves every key it opened closed again, so only those keys need a look at its end.
struct OPENNOTES {
  std::vector<LONG> alLatest = std::vector<LONG>(16 * 256, -1);
  std::vector<std::uint16_t> anOpened;  // keys opened in this chunk, some more than once

  LONG& Latest(std::size_t nKey) { return alLatest[nKey]; }
  void Opened(std::size_t nKey) {
    if (alLatest[nKey] < 0) anOpened.push_back(static_cast<std::uint16_t>(nKey));
  }
};

struct IMPORT {
  std::int16_t nFormat;
  std::int16_t nDivision;
  // A division that 480 is a multiple of (480, 240, 96, ...) leaves no remainder to round: file
  // ticks become song ticks by this factor alone. 0 for every other division and for time code.
  std::int16_t nTicksPerFileTick;
  BOOL16 bSmpte;
  DWORD dwFileTicksPerSecond;  // time code: frames per second × ticks per frame
  std::int16_t nMsPerFileTick;  // time code whose file tick is a whole number of milliseconds
  BOOL16 bMerge;
  HGLOBAL hTempConductor;
  CONDHEADER* lpConductor;  // the temporary conductor the file's map is made into
  std::vector<FILETEMPO> tempos;  // sorted by tick; what time code is converted through
  std::size_t nTemposTimed;       // the first tempos, whose times are known
  std::size_t nTempoCursor;       // the segment of the map the last time code fell in
  SEGMENTQUOTIENT stLastQuotient;
  std::vector<MAPITEM> map;
  DWORD dwInitialMicros;
  std::int16_t nInitialBeats;
  std::int16_t nInitialBeatUnit;
  std::int16_t nInitialKey;
  std::int16_t nCurrentKey;
  LONG lSongEnd;
  BOOL16 bIncomplete;    // a chunk was cut short, broken or too long for one list
  BOOL16 bTempoLimited;  // a tempo lay outside what the song holds
  BOOL16 bMapFull;       // the file's map did not fit the conductor
  OPENNOTES stOpen;
};

BYTE* ConductorRecords(CONDHEADER* lpConductor) { return reinterpret_cast<BYTE*>(lpConductor + 1); }

CONDEVENT ConductorRecord(CONDHEADER* lpConductor, WORD wOffset) {
  CONDEVENT stRecord;
  std::memcpy(&stRecord, ConductorRecords(lpConductor) + wOffset, sizeof stRecord);
  return stRecord;
}

std::int16_t KeyIndex(int nSharps) {
  for (std::int16_t n = 0; n < KEY_NONE; ++n)
    if (KEY_SHARPS[n] == nSharps) return n;
  return KEY_NONE;
}

LONG ClampTicks(std::int64_t llTicks) {
  return static_cast<LONG>(std::clamp<std::int64_t>(llTicks, 0, std::numeric_limits<LONG>::max()));
}

void AddFileTempo(IMPORT& s, LONG lTick, DWORD dwMicros) {
  auto it = std::upper_bound(s.tempos.begin(), s.tempos.end(), lTick,
                             [](LONG t, const FILETEMPO& f) { return t < f.lTick; });
  s.nTemposTimed = std::min<std::size_t>(s.nTemposTimed, static_cast<std::size_t>(it - s.tempos.begin()));
  s.tempos.insert(it, FILETEMPO{lTick, dwMicros, 0});
}

// The song's own map as the file's unit: what a merged file in time code is placed through.
void TemposFromSong(IMPORT& s) {
  if (!stSongHdr.hConductor) return;
  auto* lpConductor = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  if (!lpConductor) return;
  LONG lBeatLen = SMF_TICKS * 4 / std::clamp<int>(stSongHdr.nBeatUnit, 1, 64);
  std::int16_t nTempo = stSongHdr.nTempo;
  for (WORD w = 0; w + sizeof(CONDEVENT) <= lpConductor->wUsed; w += sizeof(CONDEVENT)) {
    CONDEVENT r = ConductorRecord(lpConductor, w);
    if (r.cType == CT_END) break;
    if (r.cType == CT_BEATLEN && r.nValue > 0) lBeatLen = r.nValue;
    else if ((r.cType == CT_TEMPO || r.cType == CT_TEMPOQL) && r.nValue > 0) nTempo = r.nValue;
    else continue;
    AddFileTempo(s, r.lTime, MicrosPerQuarter(nTempo, lBeatLen));
  }
  GlobalUnlock(stSongHdr.hConductor);
}

// Times the tempos from the first whose time is not known: a file's map arrives in order, so
// each tempo read is timed once.
void TimeTempos(IMPORT& s) {
  std::int64_t llAt = 0;
  LONG lTick = 0;
  DWORD dwMicros = s.dwInitialMicros;
  if (s.nTemposTimed > 0) {
    const FILETEMPO& f = s.tempos[s.nTemposTimed - 1];
    llAt = f.llAt;
    lTick = f.lTick;
    dwMicros = f.dwMicros;
  }
  for (std::size_t n = s.nTemposTimed; n < s.tempos.size(); ++n) {
    FILETEMPO& f = s.tempos[n];
    llAt += static_cast<std::int64_t>(f.lTick - lTick) * dwMicros;
    f.llAt = llAt;
    lTick = f.lTick;
    dwMicros = f.dwMicros;
  }
  s.nTemposTimed = s.tempos.size();
}


// The first tempo at or after a time (the one after the tempo in force). A track's times only
// grow, so the segment of the last call and the few after it are tried first.
std::vector<FILETEMPO>::iterator TempoSegment(IMPORT& s, std::int64_t llTarget) {
  constexpr std::size_t NEAR_SEGMENTS = 4;
  const std::size_t nCount = s.tempos.size();
  std::size_t n = std::min(s.nTempoCursor, nCount);
  if (n == 0 || s.tempos[n - 1].llAt < llTarget) {
    for (const std::size_t nLast = std::min(n + NEAR_SEGMENTS, nCount); n < nLast && s.tempos[n].llAt < llTarget;)
      ++n;
    if (n == nCount || s.tempos[n].llAt >= llTarget) {
      s.nTempoCursor = n;
      return s.tempos.begin() + static_cast<std::ptrdiff_t>(n);
    }
  }
  auto it = std::lower_bound(s.tempos.begin(), s.tempos.end(), llTarget,
                             [](const FILETEMPO& f, std::int64_t ll) { return f.llAt < ll; });
  s.nTempoCursor = static_cast<std::size_t>(it - s.tempos.begin());
  return it;
}

// Milliseconds of time code as ticks through the tempo map read so far; a change at exactly
// the time asked for is not yet in force.
LONG SmpteToTicks(IMPORT& s, LONG lMs) {
  TimeTempos(s);
  const std::int64_t llTarget = static_cast<std::int64_t>(lMs) * 1000 * SMF_TICKS;
  auto it = TempoSegment(s, llTarget);
  LONG lTick = 0;
  std::int64_t llAt = 0;
  DWORD dwMicros = s.dwInitialMicros;
  if (it != s.tempos.begin()) {
    --it;
    lTick = it->lTick;
    llAt = it->llAt;
    dwMicros = it->dwMicros;
  }
  return ClampTicks(lTick + s.stLastQuotient.Of(llAt, std::max<DWORD>(dwMicros, 1), llTarget - llAt));
}

// Halves are taken down and up in turn by the program-wide flag. A time that fits 32 bits takes
// the processor's short divide.
LONG RescaledTicks(std::int64_t llFileTicks, std::int16_t nDivision) {
  const std::int64_t llScaled = llFileTicks * SMF_TICKS;
  std::int64_t llTicks;
  std::int64_t llRest;
  if (llScaled >= 0 && llScaled <= std::numeric_limits<std::uint32_t>::max()) {
    const auto dwScaled = static_cast<std::uint32_t>(llScaled);
    const auto dwDivision = static_cast<std::uint32_t>(nDivision);
    llTicks = dwScaled / dwDivision;
    llRest = dwScaled % dwDivision;
  } else {
    llTicks = llScaled / nDivision;
    llRest = llScaled % nDivision;
  }
  if (2 * llRest >= nDivision) {
    if (bRescaleRoundUp) ++llTicks;
    bRescaleRoundUp = !bRescaleRoundUp;
  }
  return ClampTicks(llTicks);
}

LONG ConvertedFileTime(IMPORT& s, std::int64_t llFileTime) {
  if (!s.bSmpte) return RescaledTicks(llFileTime, s.nDivision);
  const std::int64_t llMs = s.nMsPerFileTick ? llFileTime * s.nMsPerFileTick
                                             : QuotientOf(llFileTime * 1000, s.dwFileTicksPerSecond);
  return SmpteToTicks(s, static_cast<LONG>(std::min<std::int64_t>(llMs, std::numeric_limits<LONG>::max())));
}

// The one conversion from file time to song ticks. Times are converted from the absolute file
// time, so that rounding never adds up. A division that 480 is a multiple of, the most common,
// is a multiply where the walk reads the time.
inline LONG FileTimeToTicks(IMPORT& s, std::int64_t llFileTime) {
  if (s.nTicksPerFileTick) return ClampTicks(llFileTime * s.nTicksPerFileTick);
  return ConvertedFileTime(s, llFileTime);
}

// ---- Walking a track chunk --------------------------------------------------------------------

// STOP: the chunk's data ended, or the list is full; BROKEN: the chunk's bytes cannot be read
// on (a message cut short or a length beyond the chunk); ABORT: the import is to end.
enum class STEP { NEXT, END_OF_TRACK, STOP, BROKEN, ABORT };

struct MESSAGE {
  LONG lTime;
  BYTE cStatus;  // a channel status, 0xF0, 0xF7 or 0xFF
  BYTE cData1;
  BYTE cData2;
  BYTE cMeta;
  BOOL16 bRunning;  // a channel message by running status
  LONG lLength;     // payload bytes of a system-exclusive, escape or meta message
};

int DataBytes(BYTE cStatus) { return (cStatus & 0xF0) == 0xC0 || (cStatus & 0xF0) == 0xD0 ? 1 : 2; }

bool IsNoteOff(const MESSAGE& m) {
  return (m.cStatus & 0xF0) == 0x80 || ((m.cStatus & 0xF0) == 0x90 && m.cData2 == 0);
}

// A packet of bytes to be sent as they stand (an escape, F7 not continuing a system-exclusive
// message): each complete channel message in it becomes an event, a complete system-exclusive
// message an EV_SYSEX; system common and real-time bytes have no event to hold them.
template <class PASS>
STEP WalkEscape(const std::vector<BYTE>& bytes, LONG lTime, PASS& pass) {
  std::size_t i = 0;
  BYTE cRunning = 0;
  while (i < bytes.size()) {
    BYTE b = bytes[i];
    if (b == 0xF0) {
      std::size_t nEnd = i + 1;
      while (nEnd < bytes.size() && bytes[nEnd] != SYSEX_END) ++nEnd;
      nEnd = std::min(nEnd + 1, bytes.size());
      STEP step = pass.EscapedSysex(lTime, bytes.data() + i + 1, static_cast<LONG>(nEnd - i - 1));
      if (step != STEP::NEXT) return step;
      i = nEnd;
      cRunning = 0;
      continue;
    }
    if (b >= 0xF0) {  // system common and real time: dropped with their data bytes
      ++i;
      while (i < bytes.size() && bytes[i] < 0x80) ++i;
      cRunning = 0;
      continue;
    }
    if (b >= 0x80) {
      cRunning = b;
      ++i;
    }
    if (!cRunning) {
      ++i;
      continue;
    }
    std::size_t nData = static_cast<std::size_t>(DataBytes(cRunning));
    if (i + nData > bytes.size()) break;
    auto lpStatus = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(i + nData), [](BYTE c) { return c >= 0x80; });
    if (lpStatus != bytes.begin() + static_cast<std::ptrdiff_t>(i + nData)) {  // cut short by a status byte
      i = static_cast<std::size_t>(lpStatus - bytes.begin());
      continue;
    }
    MESSAGE m{lTime, cRunning, bytes[i], nData == 2 ? bytes[i + 1] : BYTE{0}, 0, 1, 0};
    i += nData;
    STEP step = pass.Channel(m);
    if (step != STEP::NEXT) return step;
  }
  return STEP::NEXT;
}

// Reads messages until the end of the chunk, the end-of-track meta or a pass's stop. A message's
// payload is skipped to its end whatever the pass read of it, so the walk stays in step.
// The most bytes a delta and a channel message take.
constexpr UINT LONGEST_CHANNEL_MESSAGE = MAX_VARLEN_BYTES + 3;

// A delta and a channel message (by its status or running status) from held bytes, at least
// LONGEST_CHANNEL_MESSAGE of them: the bytes it took, or 0, with nothing changed, for anything
// else. Inlined into both passes' walks, where a call for each message was a fifth of the import.
[[gnu::always_inline]] inline UINT ParseChannelMessage(const BYTE* lpBytes, BYTE& cRunning, LONG& lDelta, MESSAGE& m) {
  UINT n = 1;
  DWORD dwDelta = lpBytes[0];
  if (dwDelta & 0x80) {  // a delta of more than one byte
    dwDelta &= 0x7F;
    for (BYTE c = 0x80; c & 0x80;) {
      if (n == MAX_VARLEN_BYTES) return 0;  // no number a file may hold: the reader says so
      c = lpBytes[n++];
      dwDelta = (dwDelta << 7) | (c & 0x7Fu);
    }
  }
  const BYTE cFirst = lpBytes[n];
  if (cFirst >= 0xF0) return 0;
  const bool bRunning = cFirst < 0x80;
  const BYTE cStatus = bRunning ? cRunning : cFirst;
  if (!bRunning) ++n;
  m.cStatus = cStatus;
  m.cData1 = lpBytes[n++];
  m.cData2 = DataBytes(cStatus) == 2 ? lpBytes[n++] : BYTE{0};
  m.bRunning = bRunning ? 1 : 0;
  cRunning = cStatus;
  lDelta = static_cast<LONG>(dwDelta);
  return n;
}

// A pass that reads the times of its meta events alone (PASS::META_TIMES_ONLY) converts a time
// only there, unless rounding halves in turn makes every conversion count.
template <class PASS>
STEP WalkTrack(IMPORT& s, SMFSTREAM& stStream, PASS& pass) {
  const bool bEveryTime = !PASS::META_TIMES_ONLY || (!s.bSmpte && !s.nTicksPerFileTick);
  std::int64_t llFileTime = 0;
  LONG lTime = 0;
  bool bTimeDue = false;
  BYTE cRunning = 0x90;
  for (;;) {
    if (BytesLeft(stStream) <= 0) return STEP::STOP;  // the chunk ends without its end meta
    MESSAGE m{};
    LONG lDelta;
    // The channel messages wholly held in the buffer are read from there at once (most of a
    // file), the stream moved on after them; anything else is read byte by byte below.
    UINT wHeld;
    const BYTE* lpHeld = HeldBytes(stStream, wHeld);
    UINT wTaken = 0;
    STEP stepHeld = STEP::NEXT;
    for (UINT n; stepHeld == STEP::NEXT && wHeld - wTaken >= LONGEST_CHANNEL_MESSAGE &&
                 (n = ParseChannelMessage(lpHeld + wTaken, cRunning, lDelta, m)) > 0;) {
      wTaken += n;
      if (lDelta) {
        llFileTime += lDelta;
        bTimeDue = true;
      }
      if (bTimeDue && bEveryTime) {
        lTime = FileTimeToTicks(s, llFileTime);
        bTimeDue = false;
      }
      pass.lTime = m.lTime = lTime;
      stepHeld = pass.Channel(m);
    }
    TakeHeldBytes(stStream, wTaken);
    if (stepHeld != STEP::NEXT) return stepHeld;
    if (wTaken) continue;
    lDelta = ReadVarLen(stStream);
    if (lDelta < 0) return STEP::BROKEN;
    if (lDelta) {
      llFileTime += lDelta;
      bTimeDue = true;
    }
    int nByte = ReadByte(stStream);
    if (nByte < 0) return STEP::BROKEN;
    if (bTimeDue && (bEveryTime || nByte == META)) {
      lTime = FileTimeToTicks(s, llFileTime);
      bTimeDue = false;
    }
    pass.lTime = lTime;
    m = MESSAGE{lTime, static_cast<BYTE>(nByte), 0, 0, 0, 0, 0};
    STEP step;
    if (nByte == META || nByte == 0xF0 || nByte == ESCAPE) {
      if (nByte == META) {
        int nType = ReadByte(stStream);
        if (nType < 0) return STEP::BROKEN;
        m.cMeta = static_cast<BYTE>(nType);
      }
      m.lLength = ReadVarLen(stStream);
      if (m.lLength < 0 || m.lLength > BytesLeft(stStream)) return STEP::BROKEN;
      LONG lPayloadEnd = StreamOffset(stStream) + m.lLength;
      step = nByte == META ? pass.Meta(m, stStream) : pass.Sysex(m, stStream);
      SkipBytes(stStream, lPayloadEnd - StreamOffset(stStream));
    } else if (nByte >= 0x80 && nByte < 0xF0) {
      cRunning = m.cStatus;
      int nData1 = ReadByte(stStream);
      int nData2 = DataBytes(cRunning) == 2 ? ReadByte(stStream) : 0;
      if (nData1 < 0 || nData2 < 0) return STEP::BROKEN;
      m.cData1 = static_cast<BYTE>(nData1);
      m.cData2 = static_cast<BYTE>(nData2);
      step = pass.Channel(m);
    } else if (nByte < 0x80) {
      int nData2 = DataBytes(cRunning) == 2 ? ReadByte(stStream) : 0;
      if (nData2 < 0) return STEP::BROKEN;
      m = MESSAGE{lTime, cRunning, static_cast<BYTE>(nByte), static_cast<BYTE>(nData2), 0, 1, 0};
      step = pass.Channel(m);
    } else {
      step = pass.UnknownStatus();
    }
    if (step != STEP::NEXT) return step;
  }
}

// A system-exclusive message split into packets: the first F0 packet leaves it open when it
// does not end in F7, and the F7 packets that follow continue it until one ends in F7.
struct SYSEXSTATE {
  BOOL16 bOpen = 0;
  void Closed() { bOpen = 0; }
};

// ---- First pass -------------------------------------------------------------------------------

struct COUNTPASS {
  explicit COUNTPASS(IMPORT& stImport) : s(stImport) {}
  static constexpr bool META_TIMES_ONLY = true;  // tempo, meter and key go into the map at their times

  IMPORT& s;
  LONG lCount = 0;
  LONG lTime = 0;
  SYSEXSTATE stSysex;

  // Note-offs make no event, by running status too: the lists are made to the size they need.
  STEP Channel(const MESSAGE& m) {
    stSysex.Closed();
    if (!IsNoteOff(m)) ++lCount;
    return STEP::NEXT;
  }

  STEP EscapedSysex(LONG, const BYTE*, LONG) {
    ++lCount;
    return STEP::NEXT;
  }

  STEP Sysex(const MESSAGE& m, SMFSTREAM& stStream) {
    if (m.cStatus == ESCAPE && !stSysex.bOpen) {
      std::vector<BYTE> bytes(static_cast<std::size_t>(m.lLength));
      if (!ReadBytes(stStream, bytes.data(), m.lLength)) return STEP::STOP;
      return WalkEscape(bytes, m.lTime, *this);
    }
    if (m.cStatus == 0xF0) ++lCount;
    stSysex.bOpen = SkipBytes(stStream, m.lLength) != SYSEX_END;
    return STEP::NEXT;
  }

  STEP Meta(const MESSAGE& m, SMFSTREAM& stStream) {
    switch (m.cMeta) {
      case 0x2F: return STEP::END_OF_TRACK;
      case 0x51: return Tempo(m, stStream);
      case 0x58: return Meter(m, stStream);
      case 0x59: return Key(m, stStream);
      case 0x05:
      case 0x06: ++lCount; return STEP::NEXT;
      default: return STEP::NEXT;
    }
  }

  // A tempo is three bytes of microseconds; fewer give no tempo the file meant. A tempo of 0
  // would divide by nothing wherever the map is used. Such a file is refused.
  STEP Tempo(const MESSAGE& m, SMFSTREAM& stStream) {
    DWORD dwMicros = m.lLength == 3 ? ReadBigEndian(stStream, 3) : 0;
    if (dwMicros == 0) return Refuse();
    if (m.lTime == 0) {
      s.dwInitialMicros = dwMicros;
      s.nTemposTimed = 0;  // every tempo's time follows from the first
    }
    if (!s.bMerge) {
      AddFileTempo(s, m.lTime, dwMicros);
      s.map.push_back(MAPITEM{m.lTime, CT_TEMPO, dwMicros});
    }
    return STEP::NEXT;
  }

  // A meter of no beats, or of beats shorter than a 128th note, divides by nothing in the
  // position displays: refused like a tempo of 0.
  STEP Meter(const MESSAGE& m, SMFSTREAM& stStream) {
    if (m.lLength < 2) return STEP::NEXT;
    int nBeats = ReadByte(stStream);
    int nPower = ReadByte(stStream);
    if (nBeats < 1 || nPower < 0 || nPower > 7) return Refuse();
    auto nBeatUnit = static_cast<std::int16_t>(1 << nPower);
    if (m.lTime == 0) {
      s.nInitialBeats = static_cast<std::int16_t>(nBeats);
      s.nInitialBeatUnit = nBeatUnit;
      if (!s.bMerge) {
        stSongHdr.nBeats = s.nInitialBeats;
        stSongHdr.nBeatUnit = nBeatUnit;
      }
    }
    if (!s.bMerge) {
      s.map.push_back(MAPITEM{m.lTime, CT_BEATS, static_cast<DWORD>(nBeats)});
      s.map.push_back(MAPITEM{m.lTime, CT_BEATLEN, static_cast<DWORD>(1920 / nBeatUnit)});
    }
    return STEP::NEXT;
  }

  STEP Key(const MESSAGE& m, SMFSTREAM& stStream) {
    if (m.lLength < 1) return STEP::NEXT;
    int nByte = ReadByte(stStream);
    if (nByte < 0) return STEP::STOP;
    std::int16_t nKey = KeyIndex(static_cast<std::int8_t>(nByte));
    if (m.lTime == 0) s.nInitialKey = nKey;
    s.nCurrentKey = nKey;
    if (!s.bMerge) s.map.push_back(MAPITEM{m.lTime, CT_KEY, static_cast<DWORD>(nKey)});
    return STEP::NEXT;
  }

  STEP UnknownStatus() { return Refuse(); }

  STEP Refuse() {
    ErrorBox(IDS_SMFUNKNOWN);
    return STEP::ABORT;
  }
};

// ---- Second pass ------------------------------------------------------------------------------

// A data block of capacity and length lBytes, then the bytes; locked for filling.
HGLOBAL NewDataBlock(LONG lBytes, BYTE** lplpBytes) {
  HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, DATA_HEADER_SIZE + static_cast<DWORD>(lBytes) + 1);
  if (!hData) return 0;
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hData));
  if (!lpBlock) {
    GlobalFree(hData);
    return 0;
  }
  std::memcpy(lpBlock, &lBytes, 4);
  std::memcpy(lpBlock + 4, &lBytes, 4);
  *lplpBytes = lpBlock + DATA_HEADER_SIZE;
  return hData;
}

// Reads a name meta into a track's name field: the first 22 bytes, blanks after a short
// text, cut after 20 characters.
void ReadName(char* szField, LONG lLength, SMFSTREAM& stStream) {
  constexpr int FIELD = 22;
  std::memset(szField, ' ', FIELD);
  ReadBytes(stStream, reinterpret_cast<BYTE*>(szField), std::min<LONG>(lLength, FIELD));
  szField[FIELD - 2] = '\0';
}

struct CONVERTPASS {
  CONVERTPASS(IMPORT& stImport, std::int16_t nToTrack, EVENTLIST* lpToList)
      : s(stImport), nTrack(nToTrack), lpList(lpToList), lpEvents(ListEvents(lpToList)) {}
  static constexpr bool META_TIMES_ONLY = false;

  IMPORT& s;
  std::int16_t nTrack;
  EVENTLIST* lpList;
  EVENT* lpEvents;
  LONG lMade = 0;
  LONG lTime = 0;
  SYSEXSTATE stSysex;
  LONG lOpenSysex = -1;  // the event of the open system-exclusive message
  BOOL16 bNoNoteYet = 1;
  BOOL16 bNameSet = 0;
  BOOL16 bBankMsbTaken = 0, bBankLsbTaken = 0, bVolumeTaken = 0, bPanTaken = 0, bProgramTaken = 0;
  // While a note is open, its end field holds the open note of its key before it (-1 for
  // none), and gets its own time back when it closes.

  bool Full() const { return lMade >= lpList->lCapacity - 1; }  // one slot stays for the end

  STEP Add(const EVENT& e) {
    if (Full()) return STEP::STOP;
    lpEvents[lMade++] = e;
    return STEP::NEXT;
  }

  static std::size_t KeyOf(const MESSAGE& m) { return static_cast<std::size_t>((m.cStatus & 0x0F) * 256 + m.cData1); }

  // Takes the note off the open notes of its key: the one before it becomes the latest.
  LONG UnlinkOpenNote(LONG& lLatest) {
    LONG lNote = lLatest;
    EVENT& e = lpEvents[lNote];
    lLatest = e.lOffTime;
    e.lOffTime = e.lTime;
    return lNote;
  }

  // The latest open note of the channel and key is shown to CloseRecordNote as the last of the
  // list, so that pairing costs the same whatever lies between.
  void CloseNote(const MESSAGE& m) {
    LONG& lLatest = s.stOpen.Latest(KeyOf(m));
    if (lLatest < 0) return;
    lpList->lCount = UnlinkOpenNote(lLatest) + 1;
    CloseRecordNote(MakeEvent(m.cStatus, m.lTime, m.cData1, m.cData2), lpList);
    lpList->lCount = lMade;
  }

  // In a format-1 file, the first bank, volume, pan and program messages before any note are
  // the track's settings, not events.
  bool TakeSetting(const MESSAGE& m) {
    if (s.nFormat != 1 || m.bRunning || !bNoNoteYet) return false;
    TRACK& t = stTracks[nTrack];
    BYTE cKind = m.cStatus & 0xF0;
    if (cKind == 0xC0 && !bProgramTaken) {
      bProgramTaken = 1;
      t.cProg = m.cData1;
    } else if (cKind == 0xB0 && m.cData1 == 0 && !bBankMsbTaken) {
      bBankMsbTaken = 1;
      t.nBank = static_cast<std::int16_t>(m.cData2 * 128);
    } else if (cKind == 0xB0 && m.cData1 == 32 && !bBankLsbTaken) {
      bBankLsbTaken = 1;
      t.nBank = static_cast<std::int16_t>(t.nBank + m.cData2);
    } else if (cKind == 0xB0 && m.cData1 == 7 && !bVolumeTaken) {
      bVolumeTaken = 1;
      t.cVolume = m.cData2;
    } else if (cKind == 0xB0 && m.cData1 == 10 && !bPanTaken) {
      bPanTaken = 1;
      t.cPan = m.cData2;
    } else {
      return false;
    }
    if (t.cChan == 128) t.cChan = m.cStatus & 0x0F;
    return true;
  }

  // Inlined into the walk like the reading of the message: most of what a file holds comes here.
  [[gnu::always_inline]] STEP Channel(const MESSAGE& m) {
    stSysex.Closed();
    if (IsNoteOff(m)) {
      CloseNote(m);
      bNoNoteYet = 0;
      return STEP::NEXT;
    }
    if (TakeSetting(m)) return STEP::NEXT;
    EVENT e = MakeEvent(m.cStatus, m.lTime, m.cData1, m.cData2);
    if ((m.cStatus & 0xF0) == 0x90) {
      if (Full()) return STEP::STOP;
      s.stOpen.Opened(KeyOf(m));
      LONG& lLatest = s.stOpen.Latest(KeyOf(m));
      e.lOffTime = lLatest;
      lLatest = lMade;
      bNoNoteYet = 0;
    }
    return Add(e);
  }

  STEP AddWithData(BYTE cStatus, LONG lTime, HGLOBAL hData) {
    EVENT e = MakeEvent(cStatus, lTime);
    SetEventData(e, hData);
    STEP step = Add(e);
    if (step != STEP::NEXT) GlobalFree(hData);
    return step;
  }

  STEP EscapedSysex(LONG lTime, const BYTE* lpBytes, LONG lLength) {
    if (Full()) return STEP::STOP;
    BYTE* lpData;
    HGLOBAL hData = NewDataBlock(lLength, &lpData);
    if (!hData) return STEP::NEXT;
    std::memcpy(lpData, lpBytes, static_cast<std::size_t>(lLength));
    GlobalUnlock(hData);
    return AddWithData(EV_SYSEX, lTime, hData);
  }

  STEP Sysex(const MESSAGE& m, SMFSTREAM& stStream) {
    if (m.cStatus == ESCAPE && stSysex.bOpen) return ContinueSysex(m, stStream);
    if (m.cStatus == ESCAPE) {
      std::vector<BYTE> bytes(static_cast<std::size_t>(m.lLength));
      if (!ReadBytes(stStream, bytes.data(), m.lLength)) return STEP::STOP;
      return WalkEscape(bytes, m.lTime, *this);
    }
    if (Full()) return STEP::STOP;
    stSysex.Closed();
    BYTE* lpData;
    HGLOBAL hData = NewDataBlock(m.lLength, &lpData);
    if (!hData) return STEP::NEXT;
    ReadBytes(stStream, lpData, m.lLength);
    stSysex.bOpen = m.lLength == 0 || lpData[m.lLength - 1] != SYSEX_END;
    GlobalUnlock(hData);
    lOpenSysex = lMade;
    return AddWithData(EV_SYSEX, m.lTime, hData);
  }

  // The packet's bytes join the open message's block: one message, sent whole by playback.
  STEP ContinueSysex(const MESSAGE& m, SMFSTREAM& stStream) {
    HGLOBAL hData = EventData(lpEvents[lOpenSysex]);
    LONG lOld;
    auto* lpBlock = static_cast<BYTE*>(GlobalLock(hData));
    if (!lpBlock) return STEP::NEXT;
    std::memcpy(&lOld, lpBlock + 4, 4);
    GlobalUnlock(hData);  // a locked block cannot grow
    LONG lNew = lOld + m.lLength;
    if (!GlobalReAlloc(hData, DATA_HEADER_SIZE + static_cast<DWORD>(lNew) + 1, GMEM_MOVEABLE)) return STEP::NEXT;
    lpBlock = static_cast<BYTE*>(GlobalLock(hData));
    if (!lpBlock) return STEP::NEXT;
    ReadBytes(stStream, lpBlock + DATA_HEADER_SIZE + lOld, m.lLength);
    std::memcpy(lpBlock, &lNew, 4);
    std::memcpy(lpBlock + 4, &lNew, 4);
    stSysex.bOpen = m.lLength == 0 || lpBlock[DATA_HEADER_SIZE + lNew - 1] != SYSEX_END;
    GlobalUnlock(hData);
    return STEP::NEXT;
  }

  STEP Text(BYTE cStatus, const MESSAGE& m, SMFSTREAM& stStream) {
    if (Full()) return STEP::STOP;
    BYTE* lpText;
    HGLOBAL hData = NewDataBlock(m.lLength + 1, &lpText);
    if (!hData) return STEP::NEXT;
    ReadBytes(stStream, lpText, m.lLength);
    lpText[m.lLength] = '\0';
    GlobalUnlock(hData);
    return AddWithData(cStatus, m.lTime, hData);
  }

  STEP Meta(const MESSAGE& m, SMFSTREAM& stStream) {
    TRACK& t = stTracks[nTrack];
    switch (m.cMeta) {
      case 0x01:
        if (m.lTime != 0 || bNameSet) return STEP::NEXT;
        [[fallthrough]];
      case 0x03:
        ReadName(t.szName, m.lLength, stStream);
        bNameSet = 1;
        return STEP::NEXT;
      case 0x04: ReadName(t.szInstrument, m.lLength, stStream); return STEP::NEXT;
      case 0x05: return Text(EV_LYRIC, m, stStream);
      case 0x06: return Text(EV_MARK, m, stStream);
      case 0x20: {
        int nChan = m.lLength > 0 ? ReadByte(stStream) : -1;
        if (s.nFormat == 1 && nChan >= 0 && nChan < 16) t.cChan = static_cast<BYTE>(nChan);
        return STEP::NEXT;
      }
      case 0x21: {
        int nPort = m.lLength > 0 ? ReadByte(stStream) : -1;
        if (s.nFormat == 1 && nPort >= 0) t.cPort = static_cast<BYTE>(nPort);
        return STEP::NEXT;
      }
      case 0x2F: return STEP::END_OF_TRACK;
      default: return STEP::NEXT;
    }
  }

  STEP UnknownStatus() {
    ErrorBox(IDS_SMFSYNC);
    return STEP::STOP;
  }

  // The end event always closes the list, whether the chunk had its end-of-track meta or not.
  // A note whose note-off never came lasts to the end of its track.
  LONG Finish() {
    for (const std::uint16_t nKey : s.stOpen.anOpened)
      for (LONG& lLatest = s.stOpen.Latest(nKey); lLatest >= 0;) lpEvents[UnlinkOpenNote(lLatest)].lOffTime = lTime;
    s.stOpen.anOpened.clear();
    lpEvents[lMade] = MakeEvent(EV_END, lTime);
    lpList->lCount = lMade + 1;
    s.lSongEnd = std::max(s.lSongEnd, lTime);
    return lpList->lCount;
  }
};

// The count is 0 for a chunk that makes no events, -1 when the import is to be aborted. The
// count leaves the rounding flag as it found it, so that the conversion rounds as one pass does.
LONG CountTrackEvents(IMPORT& s, SMFSTREAM& stStream) {
  const BOOL16 bRoundUp = bRescaleRoundUp;
  COUNTPASS pass(s);
  STEP step = WalkTrack(s, stStream, pass);
  bRescaleRoundUp = bRoundUp;
  if (step == STEP::ABORT) return -1;
  if (step == STEP::BROKEN) s.bIncomplete = 1;
  if (pass.lCount == 0 && step != STEP::END_OF_TRACK) return 0;
  return pass.lCount + 1;
}

LONG ConvertTrackEvents(IMPORT& s, EVENTLIST* lpList, std::int16_t nTrack, SMFSTREAM& stStream) {
  CONVERTPASS pass(s, nTrack, lpList);
  WalkTrack(s, stStream, pass);
  return pass.Finish();
}

// ---- The import -------------------------------------------------------------------------------

void FreeList(TRACK& t) {
  if (!t.hEvents) return;
  FreeEventData(t.hEvents);
  if (t.lpEvents) GlobalUnlock(t.hEvents);
  GlobalFree(t.hEvents);
  t.hEvents = 0;
  t.lpEvents = 0;
  t.lEvents = 0;
}

HGLOBAL FreeBlock(HGLOBAL hBlock) {
  if (hBlock) GlobalFree(hBlock);
  return 0;
}

void FreeSongBlocks() {
  SONGHDR& h = stSongHdr;
  if (h.lpConductor) GlobalUnlock(h.hConductor);
  h.hConductor = FreeBlock(h.hConductor);
  h.hSpare = FreeBlock(h.hSpare);
  h.hBookmarks = FreeBlock(h.hBookmarks);
  h.hComments = FreeBlock(h.hComments);
  h.lpConductor = 0;
  h.wBookmarks = 0;
  h.wCommentLen = 0;
  for (TRACK& t : stTracks) FreeList(t);
  for (PATTERN& p : stPatterns) {
    if (p.hEvents) {
      FreeEventData(p.hEvents);
      GlobalFree(p.hEvents);
    }
    p.hEvents = 0;
    p.lpEvents = 0;
    p.lEvents = 0;
  }
}

// Header: format, chunk count, division; refuses what cannot be read or would divide by nothing.
bool ReadFileHeader(IMPORT& s, SMFSTREAM& stStream, WORD& wChunks) {
  SMFCHUNK stHeader;
  if (!FindHeaderChunk(stStream, stHeader) || stHeader.lLength < HEADER_DATA_SIZE ||
      stHeader.lLength > stStream.lFileSize - stHeader.lStart) {
    ErrorBox(IDS_SMFNOHEADER);
    return false;
  }
  WORD wFormat = ReadWord(stStream);
  wChunks = ReadWord(stStream);
  WORD wDivision = ReadWord(stStream);
  if (wFormat > 1) {
    ErrorBox(IDS_SMFFORMAT);
    return false;
  }
  s.nFormat = static_cast<std::int16_t>(wFormat);
  if (wDivision & 0x8000) {
    int nFrames = 256 - HIBYTE(wDivision);
    int nTicksPerFrame = LOBYTE(wDivision);
    if (nFrames == 29) {
      ErrorBox(IDS_SMFDROPFRAME);
      return false;
    }
    if (nTicksPerFrame == 0) {
      ErrorBox(IDS_SMFNOHEADER);
      return false;
    }
    s.bSmpte = 1;
    s.dwFileTicksPerSecond = static_cast<DWORD>(nFrames * nTicksPerFrame);
    if (1000 % s.dwFileTicksPerSecond == 0) s.nMsPerFileTick = static_cast<std::int16_t>(1000 / s.dwFileTicksPerSecond);
  } else if (wDivision == 0) {
    ErrorBox(IDS_SMFNOHEADER);
    return false;
  }
  s.nDivision = static_cast<std::int16_t>(wDivision & 0x7FFF);
  s.nTicksPerFileTick = !s.bSmpte && SMF_TICKS % s.nDivision == 0 ? static_cast<std::int16_t>(SMF_TICKS / s.nDivision) : 0;
  return SeekStream(stStream, stHeader.lStart + stHeader.lLength, stStream.lFileSize);
}

bool StartTempoMap(IMPORT& s) {
  if (s.bMerge) {
    s.lSongEnd = stSongHdr.lSongLength;
    s.dwInitialMicros = MicrosPerQuarter(stSongHdr.nTempo, 1920 / std::clamp<int>(stSongHdr.nBeatUnit, 1, 64));
    TemposFromSong(s);
    return true;
  }
  s.lSongEnd = 0;
  FreeSongBlocks();
  s.hTempConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + TEMP_CONDUCTOR_CAPACITY + 1);
  s.lpConductor = s.hTempConductor ? static_cast<CONDHEADER*>(GlobalLock(s.hTempConductor)) : nullptr;
  if (!s.lpConductor) {
    ErrorBox(IDS_SMFTEMPCONDUCTOR);
    return false;
  }
  s.lpConductor->wSize = TEMP_CONDUCTOR_CAPACITY;
  return true;
}

void EndTempoMap(IMPORT& s) {
  if (s.hTempConductor) {
    GlobalUnlock(s.hTempConductor);
    GlobalFree(s.hTempConductor);
  }
  s.hTempConductor = 0;
  s.lpConductor = nullptr;
}

// Appends a record while room for the end record remains.
bool AppendRecord(IMPORT& s, const CONDEVENT& stRecord) {
  CONDHEADER* lpConductor = s.lpConductor;
  if (lpConductor->wUsed + 2 * sizeof(CONDEVENT) > lpConductor->wSize) {
    s.bMapFull = 1;
    return false;
  }
  std::memcpy(ConductorRecords(lpConductor) + lpConductor->wUsed, &stRecord, sizeof stRecord);
  lpConductor->wUsed += sizeof(CONDEVENT);
  return true;
}

std::int16_t SongTempo(IMPORT& s, DWORD dwMicros, LONG lBeatLen) {
  DWORD dwTempo = BeatsPerMinute(dwMicros, lBeatLen);
  if (dwTempo >= 1 && dwTempo <= static_cast<DWORD>(MAX_SONG_TEMPO)) return static_cast<std::int16_t>(dwTempo);
  s.bTempoLimited = 1;
  return dwTempo < 1 ? std::int16_t{1} : MAX_SONG_TEMPO;
}

// The file's changes in time order. At each tick the meter changes first, so that a tempo
// there counts beats of the new meter; a meter change alone that changes the beats per
// minute of the file's tempo gets a tempo record of its own.
void MakeConductorRecords(IMPORT& s) {
  std::stable_sort(s.map.begin(), s.map.end(), [](const MAPITEM& a, const MAPITEM& b) { return a.lTick < b.lTick; });
  DWORD dwMicros = FILE_DEFAULT_MICROS;
  LONG lBeatLen = 1920 / s.nInitialBeatUnit;
  std::int16_t nLastTempo = SongTempo(s, s.dwInitialMicros, lBeatLen);
  for (std::size_t i = 0; i < s.map.size();) {
    std::size_t nEnd = i;
    bool bTempo = false;
    for (; nEnd < s.map.size() && s.map[nEnd].lTick == s.map[i].lTick; ++nEnd) {
      if (s.map[nEnd].cType == CT_BEATLEN) lBeatLen = static_cast<LONG>(s.map[nEnd].dwValue);
      bTempo = bTempo || s.map[nEnd].cType == CT_TEMPO;
    }
    const LONG lTick = s.map[i].lTick;
    for (; i < nEnd; ++i) {
      const MAPITEM& item = s.map[i];
      std::int16_t nValue = static_cast<std::int16_t>(item.dwValue);
      if (item.cType == CT_TEMPO) {
        dwMicros = item.dwValue;
        nValue = nLastTempo = SongTempo(s, dwMicros, lBeatLen);
      }
      if (!AppendRecord(s, CONDEVENT{item.cType, lTick, nValue})) return;
    }
    const std::int16_t nTempo = SongTempo(s, dwMicros, lBeatLen);
    if (!bTempo && nTempo != nLastTempo && !AppendRecord(s, CONDEVENT{CT_TEMPO, lTick, nTempo})) return;
    nLastTempo = nTempo;
  }
}

// The song's conductor: the file's map, ended by CT_END at the time of its last record.
bool InstallConductor(IMPORT& s) {
  SetLoadProgressText(IDS_SMFREADTEMPO, 0);
  MakeConductorRecords(s);
  CONDHEADER* lpTemp = s.lpConductor;
  WORD wUsed = lpTemp->wUsed;
  LONG lLastTime = wUsed ? ConductorRecord(lpTemp, wUsed - sizeof(CONDEVENT)).lTime : 0;
  CONDEVENT stEnd{CT_END, lLastTime, 0};
  std::memcpy(ConductorRecords(lpTemp) + wUsed, &stEnd, sizeof stEnd);
  wUsed = static_cast<WORD>(wUsed + sizeof stEnd);
  lpTemp->wUsed = wUsed;
  HGLOBAL hConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(CONDHEADER) + wUsed + 1);
  auto* lpConductor = hConductor ? static_cast<CONDHEADER*>(GlobalLock(hConductor)) : nullptr;
  if (!lpConductor) {
    if (hConductor) GlobalFree(hConductor);
    ErrorBox(IDS_SMFCONDUCTOR);
    return false;
  }
  lpConductor->wSize = wUsed;
  lpConductor->wUsed = wUsed;
  std::memcpy(ConductorRecords(lpConductor), ConductorRecords(lpTemp), wUsed);
  GlobalUnlock(hConductor);
  stSongHdr.hConductor = hConductor;
  stSongHdr.lpConductor = 0;
  stSongHdr.nTempo = SongTempo(s, s.dwInitialMicros, 1920 / s.nInitialBeatUnit);
  stSongHdr.nBeats = s.nInitialBeats;
  stSongHdr.cReserved7 = static_cast<BYTE>(s.nInitialBeats);
  stSongHdr.cLeadIn = 0;
  stSongHdr.cReserved5 = 0;
  stSongHdr.nInitialKey = s.nInitialKey;
  return true;
}

// One chunk into track d. FALSE when the import is to be aborted; bUsedTrack says whether the
// chunk took the track. A chunk with more events than a track holds keeps its first ones.
bool ImportChunk(IMPORT& s, SMFSTREAM& stStream, const SMFCHUNK& stChunk, std::int16_t nTrack, bool bFirstChunk,
                 bool& bUsedTrack) {
  bUsedTrack = false;
  SeekStream(stStream, stChunk.lStart, stChunk.lStart + stChunk.lLength);
  LONG lCount = CountTrackEvents(s, stStream);
  if (lCount < 0) return false;
  if (lCount == 0) return true;
  if (lCount > TrackEventLimit()) {
    lCount = TrackEventLimit();
    s.bIncomplete = 1;
  }
  TRACK& t = stTracks[nTrack];
  HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE, ListBytes(lCount));
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) {  // the chunk's track stays, without its events
    if (hList) GlobalFree(hList);
    FreeList(t);
    s.bIncomplete = 1;
    bUsedTrack = true;
    return true;
  }
  *lpList = EVENTLIST{lCount, 0, 0, 0};
  SeekStream(stStream, stChunk.lStart, stChunk.lStart + stChunk.lLength);
  LONG lMade = ConvertTrackEvents(s, lpList, nTrack, stStream);
  FreeList(t);
  GlobalUnlock(hList);
  if (lMade > 1) {
    t.hEvents = hList;
    t.lEvents = lMade;
    bUsedTrack = true;
  } else {
    FreeEventData(hList);
    GlobalFree(hList);
    bUsedTrack = !bFirstChunk;
  }
  return true;
}

// What was read is kept, and the user learns that it is not all the file held, or not as it
// held it.
void ReportIncomplete(const IMPORT& s, bool bRead) {
  if (!bRead) return;
  if (s.bMapFull) ErrorBox(IDS_TRACKFULL);
  if (s.bIncomplete || s.bTempoLimited) ErrorBox(IDS_SMFSYNC);
}

bool MoreTrackChunks(SMFSTREAM& stStream) {
  SMFCHUNK stChunk;
  return FindTrackChunk(stStream, stChunk) == 1;
}

bool ImportTracks(IMPORT& s, SMFSTREAM& stStream, WORD wChunks, std::int16_t nFirstTrack) {
  SetLoadProgressRange(wChunks);
  std::int16_t d = nFirstTrack;
  WORD c = 0;
  for (; c < wChunks && d <= LAST_TRACK; ++c) {
    SetLoadProgressText(IDS_SMFREADTRACK, d + 1);
    SMFCHUNK stChunk;
    int nFound = FindTrackChunk(stStream, stChunk);
    if (nFound < 0) {
      ErrorBox(IDS_SMFSYNC);
      return false;
    }
    if (nFound == 0) {  // the header promised more track chunks than the file holds
      stSongHdr.nPlayTracks = d;
      s.bIncomplete = 1;
      return true;
    }
    bool bUsedTrack;
    if (!ImportChunk(s, stStream, stChunk, d, c == 0, bUsedTrack)) return false;
    if (bUsedTrack) ++d;
    SeekStream(stStream, stChunk.lStart + stChunk.lLength, stStream.lFileSize);
    SetLoadProgressPos(c + 1);
    if (PumpMessages()) return false;
  }
  if (c < wChunks && MoreTrackChunks(stStream)) ErrorBox(IDS_SMFTOOMANYTRACKS);
  return true;
}

}  // namespace

LONG RescaleDelta(LONG lDelta, std::int16_t nDivision) {
  if (lDelta == -1) return -1;
  return RescaledTicks(lDelta, nDivision);
}

DWORD MicrosPerQuarter(std::int16_t nTempo, LONG lBeatLen) {
  const std::uint64_t qwPerMinute = static_cast<std::uint64_t>(std::max<std::int16_t>(nTempo, 1)) * std::max<LONG>(lBeatLen, 1);
  return static_cast<DWORD>(std::min<std::uint64_t>(60000000ull * SMF_TICKS / qwPerMinute, 0xFFFFFFFFu));
}

DWORD BeatsPerMinute(DWORD dwMicros, LONG lBeatLen) {
  const std::uint64_t qwPerBeat = static_cast<std::uint64_t>(std::max<DWORD>(dwMicros, 1)) * std::max<LONG>(lBeatLen, 1);
  return static_cast<DWORD>(60000000ull * SMF_TICKS / qwPerBeat);
}

BOOL ReadMIDIFile(HFILE hFile, std::int16_t nFirstTrack, BOOL bMerge) {
  static SMFSTREAM stStream;  // 8 KB: kept off the stack
  OpenSmfStream(stStream, hFile);
  IMPORT s{};
  s.bMerge = bMerge ? 1 : 0;
  s.dwInitialMicros = FILE_DEFAULT_MICROS;
  s.nInitialBeats = 4;
  s.nInitialBeatUnit = 4;
  BeginLoadProgress(LOADKIND::MIDI, FALSE, 255);
  SetLoadProgressText(IDS_SMFREADHEADER, 0);
  WORD wChunks = 0;
  bool bRead = ReadFileHeader(s, stStream, wChunks) && StartTempoMap(s);
  if (bRead) {
    if (!bMerge) stSongHdr.nPlayTracks = static_cast<std::int16_t>(std::min<int>(wChunks, NUM_TRACKS));
    bRead = ImportTracks(s, stStream, wChunks, nFirstTrack);
    if (!bMerge && !InstallConductor(s)) bRead = false;
    stSongHdr.lSongLength = SongLengthFor(s.lSongEnd);  // rounded as a song file's is
  }
  EndTempoMap(s);
  EndLoadProgress();
  ReportIncomplete(s, bRead);
  return bRead ? TRUE : FALSE;
}

// A replacing import reads into a new song of its own: the song in memory stays until the file
// was read.
BOOL ImportMIDIFile(HFILE hFile, BOOL* lpReplaced) {
  std::int16_t nFirstTrack = 0;
  BOOL bMerge = FALSE;
  const BOOL bReplace = QuestionBox(IDS_SMFREPLACE);
  if (lpReplaced) *lpReplaced = FALSE;
  if (bReplace) {
    CloseEditors();
    BeginSongReplace();
  } else {
    nFirstTrack = ChooseTrack(CHOOSE_FIRST_DESTINATION);
    if (nFirstTrack < 0) return FALSE;
    bMerge = TRUE;
    bSongChanged = 1;
  }
  const BOOL bRead = ReadMIDIFile(hFile, nFirstTrack, bMerge);
  if (bReplace) EndSongReplace(bRead);
  if (lpReplaced) *lpReplaced = bReplace && bRead;
  return bRead;
}
