// Standard MIDI File export: the import's mapping read backwards.
#include "smfexport.h"

#include "filestream.h"
#include "services.h"
#include "smfimport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <queue>
#include <string>
#include <vector>

namespace {

constexpr BYTE META = 0xFF;
constexpr BYTE SYSEX_END = 0xF7;
constexpr DWORD DEFAULT_MICROS = 500000;  // what a reader assumes without a tempo meta
constexpr DWORD DATA_HEADER_SIZE = 8;

// The bytes of one track chunk, with the delta times and running status of its messages.
class CHUNKWRITER {
 public:
  const std::vector<BYTE>& Bytes() const { return bytes_; }

  void Channel(LONG lTime, BYTE cStatus, BYTE cData1, BYTE cData2, bool bFullStatus = false) {
    Delta(lTime);
    if (bFullStatus || cStatus != cRunning_) bytes_.push_back(cStatus);
    cRunning_ = bFullStatus ? 0 : cStatus;
    bytes_.push_back(cData1 & 0x7F);
    if ((cStatus & 0xE0) != 0xC0) bytes_.push_back(cData2 & 0x7F);
  }

  // Meta and system-exclusive messages end running status for every reader.
  void Meta(LONG lTime, BYTE cType, const void* lpData, DWORD dwLength) {
    Delta(lTime);
    bytes_.push_back(META);
    bytes_.push_back(cType);
    Payload(lpData, dwLength);
  }

  void Sysex(LONG lTime, const BYTE* lpData, DWORD dwLength) {
    Delta(lTime);
    bytes_.push_back(0xF0);
    bool bEnded = dwLength > 0 && lpData[dwLength - 1] == SYSEX_END;
    VarLen(dwLength + (bEnded ? 0 : 1));
    bytes_.insert(bytes_.end(), lpData, lpData + dwLength);
    if (!bEnded) bytes_.push_back(SYSEX_END);
    cRunning_ = 0;
  }

  LONG LastTime() const { return lLastTime_; }

 private:
  void Delta(LONG lTime) {
    VarLen(static_cast<DWORD>(std::max<LONG>(lTime - lLastTime_, 0)));
    lLastTime_ = std::max(lTime, lLastTime_);
  }

  void VarLen(DWORD dwValue) {
    BYTE cGroups[5];
    int n = 0;
    do {
      cGroups[n++] = static_cast<BYTE>(dwValue & 0x7F);
      dwValue >>= 7;
    } while (dwValue && n < 5);
    while (n-- > 0) bytes_.push_back(static_cast<BYTE>(cGroups[n] | (n ? 0x80 : 0)));
  }

  void Payload(const void* lpData, DWORD dwLength) {
    VarLen(dwLength);
    auto* lpBytes = static_cast<const BYTE*>(lpData);
    bytes_.insert(bytes_.end(), lpBytes, lpBytes + dwLength);
    cRunning_ = 0;
  }

  std::vector<BYTE> bytes_;
  LONG lLastTime_ = 0;
  BYTE cRunning_ = 0;
};

void PutBigEndian(std::vector<BYTE>& bytes, DWORD dwValue, int nCount) {
  for (int i = nCount - 1; i >= 0; --i) bytes.push_back(static_cast<BYTE>(dwValue >> (8 * i)));
}

// ---- The conductor chunk ----------------------------------------------------------------------

constexpr DWORD MAX_FILE_MICROS = 0xFFFFFF;  // three bytes

void WriteTempo(CHUNKWRITER& w, LONG lTime, DWORD dwMicroseconds) {
  dwMicroseconds = std::min(dwMicroseconds, MAX_FILE_MICROS);
  BYTE cBytes[3] = {static_cast<BYTE>(dwMicroseconds >> 16), static_cast<BYTE>(dwMicroseconds >> 8),
                    static_cast<BYTE>(dwMicroseconds)};
  w.Meta(lTime, 0x51, cBytes, 3);
}

// The denominator as a power of two: the beat length's note value, rounded down to one.
void WriteMeter(CHUNKWRITER& w, LONG lTime, int nBeats, int nBeatLen) {
  int nPower = 0;
  while (nPower < 7 && (1920 >> (nPower + 1)) >= nBeatLen) ++nPower;
  BYTE cBytes[4] = {static_cast<BYTE>(std::clamp(nBeats, 1, 255)), static_cast<BYTE>(nPower), 24, 8};
  w.Meta(lTime, 0x58, cBytes, 4);
}

void WriteKey(CHUNKWRITER& w, LONG lTime, std::int16_t nKey) {
  BYTE cBytes[2] = {static_cast<BYTE>(KEY_SHARPS[std::clamp<std::int16_t>(nKey, 0, KEY_NONE)]), 0};
  w.Meta(lTime, 0x59, cBytes, 2);
}

std::vector<CONDEVENT> ConductorRecords() {
  std::vector<CONDEVENT> records;
  if (!stSongHdr.hConductor) return records;
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  if (!lpHeader) return records;
  const BYTE* lpRecords = reinterpret_cast<const BYTE*>(lpHeader + 1);
  WORD wUsed = std::min<WORD>(lpHeader->wUsed, static_cast<WORD>(GlobalSize(stSongHdr.hConductor) - sizeof(CONDHEADER)));
  records.resize(wUsed / sizeof(CONDEVENT));
  std::memcpy(records.data(), lpRecords, records.size() * sizeof(CONDEVENT));
  GlobalUnlock(stSongHdr.hConductor);
  return records;
}

int SongBeatLen() { return 1920 / std::clamp<int>(stSongHdr.nBeatUnit, 1, 1920); }

bool HasRecordAtStart(const std::vector<CONDEVENT>& records, BYTE cType, BYTE cOtherType = 0) {
  return std::any_of(records.begin(), records.end(), [&](const CONDEVENT& r) {
    return r.lTime == 0 && (r.cType == cType || (cOtherType && r.cType == cOtherType));
  });
}

// The song's initial values stand at tick 0 unless records there say otherwise, and only where
// they differ from what a reader assumes without them (120, 4/4, no sharps or flats), as the
// import makes no record for what the file does not say.
void WriteInitialConductor(CHUNKWRITER& w, const std::vector<CONDEVENT>& records) {
  const DWORD dwMicros = MicrosPerQuarter(stSongHdr.nTempo, SongBeatLen());
  if (!HasRecordAtStart(records, CT_TEMPO, CT_TEMPOQL) && dwMicros != DEFAULT_MICROS) WriteTempo(w, 0, dwMicros);
  if (!HasRecordAtStart(records, CT_BEATS, CT_BEATLEN) && (stSongHdr.nBeats != 4 || stSongHdr.nBeatUnit != 4))
    WriteMeter(w, 0, stSongHdr.nBeats, SongBeatLen());
  if (!HasRecordAtStart(records, CT_KEY) && stSongHdr.nInitialKey != 0) WriteKey(w, 0, stSongHdr.nInitialKey);
}

// The song counts its tempo in beats of the meter, a file in quarter notes: a tempo counts
// beats of the meter in force after every change at its tick, and a change of the beat length
// alone changes the file's tempo. The records of one tick keep their order.
std::vector<BYTE> ConductorChunk() {
  std::vector<CONDEVENT> records = ConductorRecords();
  auto itEnd = std::find_if(records.begin(), records.end(), [](const CONDEVENT& r) { return r.cType == CT_END; });
  records.erase(itEnd, records.end());
  CHUNKWRITER w;
  WriteInitialConductor(w, records);
  int nBeats = stSongHdr.nBeats;
  int nBeatLen = SongBeatLen();
  std::int16_t nTempo = stSongHdr.nTempo;
  DWORD dwWritten = MicrosPerQuarter(nTempo, nBeatLen);
  LONG lEnd = 0;
  for (std::size_t i = 0; i < records.size();) {
    const LONG lTick = records[i].lTime;
    std::size_t nEnd = i;
    for (; nEnd < records.size() && records[nEnd].lTime == lTick; ++nEnd) {
      if (records[nEnd].cType == CT_BEATS) nBeats = records[nEnd].nValue;
      if (records[nEnd].cType == CT_BEATLEN) nBeatLen = std::max<int>(records[nEnd].nValue, 1);
    }
    bool bMeterWritten = false, bTempoWritten = false;
    for (; i < nEnd; ++i) {
      const CONDEVENT r = records[i];
      if (r.cType == CT_TEMPO || r.cType == CT_TEMPOQL) {
        nTempo = r.nValue;
        dwWritten = MicrosPerQuarter(nTempo, nBeatLen);
        WriteTempo(w, lTick, dwWritten);
        bTempoWritten = true;
      } else if ((r.cType == CT_BEATS || r.cType == CT_BEATLEN) && !bMeterWritten) {
        WriteMeter(w, lTick, nBeats & 0xFF, nBeatLen);
        bMeterWritten = true;
      } else if (r.cType == CT_KEY) {
        WriteKey(w, lTick, r.nValue);
      }  // accents have no meta event
    }
    const DWORD dwMicros = MicrosPerQuarter(nTempo, nBeatLen);
    if (!bTempoWritten && dwMicros != dwWritten) WriteTempo(w, lTick, dwMicros);
    dwWritten = dwMicros;
    lEnd = std::max(lEnd, lTick);
  }
  w.Meta(lEnd, 0x2F, nullptr, 0);
  return w.Bytes();
}

// ---- Track chunks -----------------------------------------------------------------------------

struct NOTEOFF {
  LONG lTime;
  LONG lOrder;
  BYTE cStatus;
  BYTE cKey;
  BYTE cVelocity;
  bool operator>(const NOTEOFF& o) const { return lTime != o.lTime ? lTime > o.lTime : lOrder > o.lOrder; }
};
using NOTEOFFS = std::priority_queue<NOTEOFF, std::vector<NOTEOFF>, std::greater<NOTEOFF>>;

// A name field padded with blanks by the import is written without them.
std::string FieldText(const char* szField, std::size_t nSize) {
  std::string text(szField, strnlen(szField, nSize));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsTrackInUse(const TRACK& t) {
  return t.lEvents > 1 || t.szName[0] || t.szInstrument[0];
}

BYTE SettingsChannel(const TRACK& t, const EVENT* lpEvents, LONG lCount) {
  if (t.cChan != 128) return t.cChan & 0x0F;
  for (LONG i = 0; i < lCount; ++i)
    if (lpEvents[i].cStatus >= 0x80 && lpEvents[i].cStatus < 0xF0) return lpEvents[i].cStatus & 0x0F;
  return 0;
}

// Bank, volume, pan and program come first, each with its own status byte, so that the import
// takes them as the track's settings again.
void WriteTrackHeader(CHUNKWRITER& w, const TRACK& t, BYTE cChan) {
  std::string name = FieldText(t.szName, sizeof t.szName);
  std::string instrument = FieldText(t.szInstrument, sizeof t.szInstrument);
  if (!name.empty()) w.Meta(0, 0x03, name.data(), static_cast<DWORD>(name.size()));
  if (!instrument.empty()) w.Meta(0, 0x04, instrument.data(), static_cast<DWORD>(instrument.size()));
  BYTE cPort = t.cPort;
  if (cPort) w.Meta(0, 0x21, &cPort, 1);
  BYTE cPrefix = t.cChan;
  if (cPrefix != 128) w.Meta(0, 0x20, &cPrefix, 1);
  BYTE cControl = static_cast<BYTE>(0xB0 | cChan);
  std::int16_t nBank = t.nBank;
  if (nBank) {
    w.Channel(0, cControl, 0, static_cast<BYTE>(nBank / 128), true);
    w.Channel(0, cControl, 32, static_cast<BYTE>(nBank % 128), true);
  }
  if (t.cVolume != 128) w.Channel(0, cControl, 7, t.cVolume, true);
  if (t.cPan != 64) w.Channel(0, cControl, 10, t.cPan, true);
  if (t.cProg != 128) w.Channel(0, static_cast<BYTE>(0xC0 | cChan), t.cProg, 0, true);
}

void FlushNoteOffs(CHUNKWRITER& w, NOTEOFFS& offs, LONG lUpTo) {
  while (!offs.empty() && offs.top().lTime <= lUpTo) {
    NOTEOFF off = offs.top();
    offs.pop();
    w.Channel(off.lTime, off.cStatus, off.cKey, off.cVelocity);
  }
}

// A data block's bytes: the system-exclusive bytes up to the first F7, or the text.
std::vector<BYTE> DataBytes(const EVENT& e) {
  std::vector<BYTE> bytes;
  HGLOBAL hData = EventData(e);
  auto* lpBlock = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr;
  if (!lpBlock) return bytes;
  LONG lLength;
  std::memcpy(&lLength, lpBlock + 4, 4);
  DWORD dwMax = GlobalSize(hData) - DATA_HEADER_SIZE;
  DWORD dwLength = std::min<DWORD>(static_cast<DWORD>(std::max<LONG>(lLength, 0)), dwMax);
  const BYTE* lpBytes = lpBlock + DATA_HEADER_SIZE;
  const BYTE* lpEnd = e.cStatus == EV_SYSEX ? std::find(lpBytes, lpBytes + dwLength, SYSEX_END) : lpBytes + dwLength;
  if (e.cStatus == EV_SYSEX && lpEnd != lpBytes + dwLength) ++lpEnd;
  if (e.cStatus != EV_SYSEX) lpEnd = std::find(lpBytes, lpEnd, '\0');
  bytes.assign(lpBytes, lpEnd);
  GlobalUnlock(hData);
  return bytes;
}

// A note's end goes into the queue of note-offs. It ends where playback ends it: at its end
// time, with its release velocity, or as a note-on of velocity 0 when it has none (also while
// it is still open).
void WriteEvent(CHUNKWRITER& w, NOTEOFFS& offs, const EVENT& e, BYTE cChan, LONG lOrder) {
  FlushNoteOffs(w, offs, e.lTime);
  BYTE cStatus = e.cStatus;
  if (cStatus >= 0x80 && cStatus < 0xF0) {
    if (cChan != 128) cStatus = static_cast<BYTE>((cStatus & 0xF0) | cChan);
    w.Channel(e.lTime, cStatus, e.cData1, e.cData2);
    if ((cStatus & 0xF0) != 0x90) return;
    const bool bNoteOnZero = e.cOffVel >= 0x80;
    BYTE cOff = static_cast<BYTE>((bNoteOnZero ? 0x90 : 0x80) | (cStatus & 0x0F));
    offs.push(NOTEOFF{std::max<LONG>(+e.lOffTime, +e.lTime), lOrder, cOff, e.cData1, bNoteOnZero ? BYTE{0} : e.cOffVel});
    return;
  }
  if (cStatus != EV_SYSEX && cStatus != EV_LYRIC && cStatus != EV_MARK) return;  // no SMF form
  std::vector<BYTE> bytes = DataBytes(e);
  if (cStatus == EV_SYSEX)
    w.Sysex(e.lTime, bytes.data(), static_cast<DWORD>(bytes.size()));
  else
    w.Meta(e.lTime, cStatus == EV_LYRIC ? 0x05 : 0x06, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::vector<BYTE> TrackChunk(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  CHUNKWRITER w;
  EVENTLIST* lpList = t.hEvents && t.lEvents > 1 ? static_cast<EVENTLIST*>(GlobalLock(t.hEvents)) : nullptr;
  const EVENT* lpEvents = lpList ? ListEvents(lpList) : nullptr;
  LONG lCount = lpList ? lpList->lCount : 0;
  WriteTrackHeader(w, t, SettingsChannel(t, lpEvents, lCount));
  NOTEOFFS offs;
  LONG lEnd = 0;
  for (LONG i = 0; i < lCount; ++i) {
    EVENT e = lpEvents[i];
    if (e.cStatus == EV_END) {
      lEnd = e.lTime;
      break;
    }
    WriteEvent(w, offs, e, t.cChan, i);
  }
  if (lpList) GlobalUnlock(t.hEvents);
  FlushNoteOffs(w, offs, std::numeric_limits<LONG>::max());
  lEnd = std::max(lEnd, w.LastTime());
  w.Meta(lEnd, 0x2F, nullptr, 0);
  return w.Bytes();
}

// ---- The file ---------------------------------------------------------------------------------

bool WriteChunk(FileWriter& stWriter, const char* szTag, const std::vector<BYTE>& data) {
  std::vector<BYTE> header(szTag, szTag + 4);
  PutBigEndian(header, static_cast<DWORD>(data.size()), 4);
  return stWriter.Write(header.data(), static_cast<DWORD>(header.size())) &&
         stWriter.Write(data.data(), static_cast<DWORD>(data.size()));
}

int TracksToWrite() {
  int nTracks = 0;
  for (int n = 0; n < NUM_TRACKS; ++n)
    if (IsTrackInUse(stTracks[n])) nTracks = n + 1;
  return nTracks;
}

struct EXPORT {
  BOOL16 bCancelled;
};

bool WriteSong(FileWriter& stWriter, void* lpContext) {
  auto& stExport = *static_cast<EXPORT*>(lpContext);
  int nTracks = TracksToWrite();
  SetLoadProgressRange(nTracks + 1);
  std::vector<BYTE> header;
  PutBigEndian(header, 1, 2);
  PutBigEndian(header, static_cast<DWORD>(nTracks + 1), 2);
  PutBigEndian(header, SMF_TICKS, 2);
  if (!WriteChunk(stWriter, "MThd", header)) return false;
  SetLoadProgressText(IDS_SMFWRITETEMPO, 0);
  if (!WriteChunk(stWriter, "MTrk", ConductorChunk())) return false;
  SetLoadProgressPos(1);
  for (std::int16_t n = 0; n < nTracks; ++n) {
    if (PumpMessages()) {
      stExport.bCancelled = 1;
      return false;
    }
    SetLoadProgressText(IDS_SMFWRITETRACK, n + 1);
    if (!WriteChunk(stWriter, "MTrk", TrackChunk(n))) return false;
    SetLoadProgressPos(n + 2);
  }
  return true;
}

}  // namespace

BOOL ExportMIDIFile(LPCSTR szPath) {
  EXPORT stExport{};
  BeginLoadProgress(LOADKIND::MIDI, TRUE, 1);
  SetLoadProgressText(IDS_SMFWRITEHEADER, 0);
  BOOL bWritten = SaveFileSafely(szPath, WriteSong, &stExport);
  EndLoadProgress();
  if (!bWritten && !stExport.bCancelled) ErrorBox(IDS_SMFWRITEERROR);
  return bWritten;
}
