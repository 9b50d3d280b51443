// Reading and writing the quick-load song file.
#include "quickload.h"

#include "services.h"
#include "songfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

namespace {

#pragma pack(push, 1)

// Option words of which only the low byte counts.
struct QLHEADER {
  // The struct is read and written whole, so field order and the one-byte packing are the file
  // layout itself; unused fields must stay to keep later offsets in place.
  char cSignature[2];
  WORD wUnused2;
  std::int16_t nTempo;
  WORD wUnused6[2];
  std::int16_t nBeats;
  std::int16_t nBeatUnit;
  WORD wLeadIn;
  WORD wLeadInRecord;
  WORD wLeadInPlay;
  WORD wAutoRewind;
  WORD wStartTime;
  WORD wStopTime;
  LONG lStartTime;
  LONG lStopTime;
  WORD wMetroRecord;
  WORD wMetroPlay;
  WORD wAccent;
  WORD wReserved5;
  BYTE cUnused42[8];
  WORD wRecChannels[16];
  WORD wOverdub;
  WORD wReserved40;
  BYTE cUnused86[40];
  WORD wChase;
  BYTE cUnused128[8];
  WORD wPunch;
  LONG lPunchIn;
  LONG lPunchOut;
  WORD wUnused146;
  WORD wLockEditors;
  BYTE cUnused150[18];
};
// These checks stop the build when a changed field moves an offset that existing files depend on.
static_assert(sizeof(QLHEADER) == 168);
static_assert(offsetof(QLHEADER, lStartTime) == 26);
static_assert(offsetof(QLHEADER, wRecChannels) == 50);
static_assert(offsetof(QLHEADER, wOverdub) == 82);
static_assert(offsetof(QLHEADER, wChase) == 126);
static_assert(offsetof(QLHEADER, wPunch) == 136);
static_assert(offsetof(QLHEADER, wLockEditors) == 148);

// One track's fixed record. Packing matters here: the 21-byte name at offset 20 puts wLinks at the
// odd offset 41.
struct QLTRACK {
  std::int16_t nChan;  // channel + 1, 0 = none; the same form for program and volume
  WORD wPort;
  std::int16_t nPlay;
  std::int16_t nProg;
  std::int16_t nUnused8;
  WORD wMode;  // 0 Linear, 1 Loop, 2 Link, 3 Setup
  WORD wPan;
  std::int16_t nBank;
  std::int16_t nTranspose;
  std::int16_t nVolume;
  char szName[21];
  WORD wLinks[64];
  std::int16_t nRoland;
  char szInstrument[21];
};
static_assert(sizeof(QLTRACK) == 192);
static_assert(offsetof(QLTRACK, szName) == 20);
static_assert(offsetof(QLTRACK, wLinks) == 41);
static_assert(offsetof(QLTRACK, nRoland) == 169);

// The number of event records that follow for one track, note-offs included, so it can exceed the
// count of events in memory.
struct QLSIZE {
  LONG lUnused;
  LONG lEvents;
};
static_assert(sizeof(QLSIZE) == 8);

// One event as stored. Note-ons and note-offs are separate records here, whereas an EVENT holds a
// note together with its end.
struct QLEVENT {
  BYTE cStatus;
  LONG lTime;
  BYTE cData1;
  BYTE cData2;
  BYTE cUnused;
};
static_assert(sizeof(QLEVENT) == 8);

#pragma pack(pop)

// The header's option words and the song header bytes they hold (the word's low byte, at its
// offset in the little-endian file).
struct OPTIONWORD {
  // Both offsets count bytes from the start of their struct, QLHEADER for the word and SONGHDR for
  // the byte.
  std::size_t nWordAt;
  std::size_t nByteAt;
};
// Reading and writing both walk this table, so an option added here is carried in both directions.
constexpr OPTIONWORD stOptionWords[] = {
    {offsetof(QLHEADER, wLeadIn), offsetof(SONGHDR, cLeadIn)},
    {offsetof(QLHEADER, wLeadInRecord), offsetof(SONGHDR, bLeadInRecord)},
    {offsetof(QLHEADER, wLeadInPlay), offsetof(SONGHDR, bLeadInPlay)},
    {offsetof(QLHEADER, wAutoRewind), offsetof(SONGHDR, bAutoRewind)},
    {offsetof(QLHEADER, wStartTime), offsetof(SONGHDR, bStartTime)},
    {offsetof(QLHEADER, wStopTime), offsetof(SONGHDR, bStopTime)},
    {offsetof(QLHEADER, wMetroRecord), offsetof(SONGHDR, bMetroRecord)},
    {offsetof(QLHEADER, wMetroPlay), offsetof(SONGHDR, bMetroPlay)},
    {offsetof(QLHEADER, wAccent), offsetof(SONGHDR, bAccent)},
    {offsetof(QLHEADER, wReserved5), offsetof(SONGHDR, cReserved5)},
    {offsetof(QLHEADER, wOverdub), offsetof(SONGHDR, bOverdub)},
    {offsetof(QLHEADER, wReserved40), offsetof(SONGHDR, cReserved40)},
    {offsetof(QLHEADER, wChase), offsetof(SONGHDR, bChase)},
    {offsetof(QLHEADER, wPunch), offsetof(SONGHDR, bPunch)},
    {offsetof(QLHEADER, wLockEditors), offsetof(SONGHDR, bLockEditors)},
};

constexpr WORD QL_LINK = 2;
constexpr DWORD QL_SKIPPED_RECORD_SIZE = 6;
constexpr DWORD QL_DBNAME_SIZE = 13;

// A note-on with velocity 0 counts as a note-off, as MIDI has it: 0x93 with data 60, 0 ends key 60
// on the channel with index 3.
bool IsNoteOff(BYTE cStatus, BYTE cData2) {
  return (cStatus & 0xF0) == 0x80 || ((cStatus & 0xF0) == 0x90 && cData2 == 0);
}
bool IsNote(const EVENT& e) { return (e.cStatus & 0xF0) == 0x90; }

// "n + 1, 0 = none" values: none is 128; anything above the range is a bad file.
bool TakePlusOne(std::int16_t nValue, std::int16_t nLimit, BYTE& cField) {
  // With a limit of 16, the values 1 to 16 become 0 to 15, 0 becomes 128, and 17 or -1 is refused
  // with the field left as it was.
  if (nValue < 0 || nValue > nLimit) return false;
  cField = nValue == 0 ? 128 : static_cast<BYTE>(nValue - 1);
  return true;
}
// The inverse of TakePlusOne: 128 gives 0 and 9 gives 10.
std::int16_t PlusOne(BYTE cValue) { return cValue == 128 ? 0 : static_cast<std::int16_t>(cValue + 1); }

// A song under construction. Everything is read into this block, so the song in memory stays
// untouched until TakeQuickLoad.
struct QLLOAD {
  SONGBLOCK stBlock;
  char szInstrumentDB[QL_DBNAME_SIZE];
  LONG lSongEnd = 0;
};

// ---- Reading --------------------------------------------------------------------------------

bool ReadQuickLoadHeader(FileReader& stReader, SONGHDR& h) {
  QLHEADER q;
  if (!stReader.Read(&q, sizeof q)) return false;
  // Signature and meter are checked before the first store into the song header.
  if (q.cSignature[0] != 'Q' || q.cSignature[1] != 'L') return Fail(IDS_QUICKLOADSIGNATURE);
  if (!IsUsableMeter(q.nBeats, q.nBeatUnit, q.nTempo)) return false;
  h.nTempo = q.nTempo;
  h.nBeats = q.nBeats;
  h.cReserved7 = LOBYTE(static_cast<WORD>(q.nBeats));
  h.nBeatUnit = q.nBeatUnit;
  // Copying the single byte at the word's offset takes its low byte, so a stored 0x0101 arrives as
  // 1.
  for (const OPTIONWORD& o : stOptionWords) reinterpret_cast<BYTE*>(&h)[o.nByteAt] = reinterpret_cast<const BYTE*>(&q)[o.nWordAt];
  for (int i = 0; i < 16; ++i) h.cRecChannels[i] = LOBYTE(q.wRecChannels[i]);
  h.lStartTime = q.lStartTime;
  h.lStopTime = q.lStopTime;
  h.lPunchIn = q.lPunchIn;
  h.lPunchOut = q.lPunchOut;
  h.bSendSetup = 1;
  h.nPlayTracks = NUM_TRACKS;
  return true;
}

bool ReadQuickLoadTrack(FileReader& stReader, TRACK& t) {
  QLTRACK q;
  if (!stReader.Read(&q, sizeof q)) return true;  // a short header leaves the track; the sizes fail
  BYTE cMode = LOBYTE(q.wMode);
  if (cMode > MODE_LINK) return false;
  if (!TakePlusOne(q.nChan, 16, t.cChan) || !TakePlusOne(q.nProg, 128, t.cProg) ||
      !TakePlusOne(q.nVolume, 128, t.cVolume))
    return false;
  t.cPort = LOBYTE(q.wPort);
  // Exactly 1 sets the play flag; other values, nonzero ones included, clear it.
  t.bPlay = q.nPlay == 1;
  // The file's 2 stands for MODE_LINK; the other accepted values are taken over with the same
  // number.
  t.nMode = cMode == QL_LINK ? std::int16_t{MODE_LINK} : std::int16_t{cMode};
  t.cPan = LOBYTE(q.wPan);
  if (t.cPan > 0x7F) return false;
  t.nBank = q.nBank;
  t.nTranspose = q.nTranspose;
  // The text ends within the 21 bytes of the file's field, and the next line also clears the byte
  // after them in the track's field.
  CopyTextField(t.szName, q.szName, sizeof q.szName);
  t.szName[sizeof q.szName] = '\0';
  for (int i = 0; i < 64; ++i) t.cLinks[i] = LOBYTE(q.wLinks[i]);
  t.bRoland = q.nRoland != 0;
  CopyTextField(t.szInstrument, q.szInstrument, sizeof q.szInstrument);
  t.szInstrument[sizeof q.szInstrument] = '\0';
  // The file carries no values for these, so they start empty; the event count and handle are
  // filled in later by ReadQuickLoadSize and ReadQuickLoadEvents.
  t.lPassOffset = 0;
  t.lEvents = 0;
  t.nLinkPos = 0;
  t.hEvents = 0;
  t.lpEvents = 0;
  return std::all_of(std::begin(t.cLinks), std::end(t.cLinks), [](BYTE c) { return c <= NUM_TRACKS; });
}

bool ReadQuickLoadSize(FileReader& stReader, TRACK& t) {
  QLSIZE q;
  if (!stReader.Read(&q, sizeof q) || q.lEvents < 0) return false;
  t.lEvents = q.lEvents;
  return true;
}

// Note-offs end their notes; every other record becomes an event.
EVENTLIST* ConvertRecords(const QLEVENT* lpRecords, LONG n, HGLOBAL& hList) {
  // A first pass counts the events so that the list is allocated at its final size; lMade then
  // starts again at 0 as the fill index. A note-on, its note-off and an end event are three
  // records but make two events.
  LONG lMade = std::count_if(lpRecords, lpRecords + n, [](const QLEVENT& q) { return !IsNoteOff(q.cStatus, q.cData2); });
  hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(lMade));
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return nullptr;
  EVENT* lpEvents = ListEvents(lpList);
  lMade = 0;
  for (LONG i = 0; i < n; ++i) {
    const QLEVENT& q = lpRecords[i];
    EVENT e{};
    e.cStatus = q.cStatus;
    e.lTime = q.lTime;
    e.cData1 = q.cData1;
    e.cData2 = q.cData2;
    if (IsNoteOff(q.cStatus, q.cData2)) {
      // The list's count has to match the events placed so far before CloseRecordNote gets the
      // list, since the slots beyond them are still zero.
      lpList->lCount = lMade;
      CloseRecordNote(e, lpList);
      continue;
    }
    // A note starts out open, with its off time equal to its start. If no note-off follows, it
    // stays marked OFFVEL_OPEN, and the writer then stores no end for it.
    e.cOffVel = OFFVEL_OPEN;
    e.lOffTime = q.lTime;
    lpEvents[lMade++] = e;
  }
  lpList->lCapacity = lMade;
  lpList->lCount = lMade;
  lpList->lPlayIndex = 0;
  return lpList;
}

bool ReadQuickLoadEvents(FileReader& stReader, TRACK& t, LONG* lpSongEnd) {
  LONG n = t.lEvents;
  if (n == 0) return true;
  // A single record outside Link mode makes no list. It must still be skipped, because the next
  // track's records follow directly.
  if (n == 1 && t.nMode != MODE_LINK) {
    t.lEvents = 0;
    t.bPlay = 0;
    return stReader.Skip(sizeof(QLEVENT));
  }
  // The count is cleared until the list is complete, so a failure leaves the track with neither
  // events nor a handle.
  t.lEvents = 0;
  // The count comes from the file, so it is checked against the bytes left before memory is sized
  // by it: 1000 records need 8000 bytes still to come.
  if (n > MAX_FILE_EVENTS || !stReader.Holds(n, sizeof(QLEVENT))) return false;
  std::vector<QLEVENT> stRecords(static_cast<std::size_t>(n));
  if (!stReader.Read(stRecords.data(), static_cast<DWORD>(n) * sizeof(QLEVENT))) return false;
  HGLOBAL hList = 0;
  EVENTLIST* lpList = ConvertRecords(stRecords.data(), n, hList);
  stRecords = {};
  // The data belonging to events follows the whole record array. Only a track whose play flag is
  // set passes on the song end.
  bool bRead = lpList && ReadEventData(stReader, lpList, t.nMode, t.bPlay ? lpSongEnd : nullptr);
  LONG lCount = lpList ? lpList->lCount : 0;
  if (lpList) GlobalUnlock(hList);
  if (!bRead) {
    if (hList) {
      // The data owned by the events goes first, since its handles are kept in the list that is
      // freed next.
      if (lpList) FreeEventData(hList);
      GlobalFree(hList);
    }
    return false;
  }
  // The track takes ownership only here; up to this point the failure path above frees the list.
  t.hEvents = hList;
  t.lEvents = lCount;
  return true;
}

void ConvertQuickLoadTempos(SONGHDR& h) {
  auto* lpHeader = h.hConductor ? static_cast<CONDHEADER*>(GlobalLock(h.hConductor)) : nullptr;
  if (!lpHeader) return;
  auto* lpRecords = reinterpret_cast<CONDEVENT*>(lpHeader + 1);
  // The field wUsed counts bytes, not records, hence the division.
  for (WORD i = 0; i < lpHeader->wUsed / sizeof(CONDEVENT); ++i)
    if (lpRecords[i].cType == CT_TEMPOQL) lpRecords[i].cType = CT_TEMPO;
  GlobalUnlock(h.hConductor);
}

bool SkipQuickLoadRecords(FileReader& stReader, SONGHDR& h) {
  WORD wCount;
  // No handle is kept for these records. They are passed over by their count: 3 records are 18
  // bytes.
  h.hSpare = 0;
  return stReader.Read(&wCount, sizeof wCount) && stReader.Skip(wCount * QL_SKIPPED_RECORD_SIZE);
}

void ReadQuickLoadTrailer(FileReader& stReader, QLLOAD& stLoad) {
  char cName[QL_DBNAME_SIZE];
  // A missing or short name ends the trailer without failing the load, and the default from
  // PrepareQuickLoad stays in force.
  if (!stReader.Read(cName, sizeof cName)) return;
  CopyTextField(stLoad.szInstrumentDB, cName, sizeof cName);
  for (TRACK& t : stLoad.stBlock.stTracks) CopyTextField(t.szInstrDB, cName, sizeof cName);
  stReader.Read(stLoad.stBlock.stHeader.cSmpteOffset, sizeof stLoad.stBlock.stHeader.cSmpteOffset);
}

bool ReadQuickLoadTracks(FileReader& stReader, QLLOAD& stLoad) {
  for (TRACK& t : stLoad.stBlock.stTracks)
    if (!ReadQuickLoadTrack(stReader, t)) return false;
  // The sizes of all tracks stand together ahead of the first track's events, so they need a loop
  // of their own. A nonzero PumpMessages ends the load just as a read error does.
  for (TRACK& t : stLoad.stBlock.stTracks)
    if (!ReadQuickLoadSize(stReader, t) || PumpMessages()) return false;
  for (int n = 0; n < NUM_TRACKS; ++n) {
    SetLoadProgressText(IDS_CONVERTINGTRACK, n + 1);
    if (!ReadQuickLoadEvents(stReader, stLoad.stBlock.stTracks[n], &stLoad.lSongEnd) || PumpMessages()) return false;
    SetLoadProgressPos(n + 1);
  }
  return true;
}

bool ReadQuickLoadFile(FileReader& stReader, QLLOAD& stLoad) {
  SONGHDR& h = stLoad.stBlock.stHeader;
  if (!ReadQuickLoadHeader(stReader, h) || !ReadQuickLoadTracks(stReader, stLoad)) return false;
  SetLoadProgressText(IDS_READINGCONDUCTOR, 0);
  SetLoadProgressPos(NUM_TRACKS);
  if (!ReadConductor(stReader, h)) return false;
  ConvertQuickLoadTempos(h);
  if (!SkipQuickLoadRecords(stReader, h) || PumpMessages()) return false;
  // Everything from the bookmarks on is optional: if they can't be read, the trailer is not tried
  // and the song still loads.
  if (ReadBookmarks(stReader, h)) ReadQuickLoadTrailer(stReader, stLoad);
  return true;
}

// The song before the file is read: runtime state and every block gone, the defaults of a
// quick-load song.
void PrepareQuickLoad(QLLOAD& stLoad) {
  stLoad.stBlock = stSong;
  // The copy above repeats the current song's handles, so the runtime state must be cleared before
  // anything can fail: a failed load discards this block while the current song lives on.
  ClearSongRuntime(stLoad.stBlock);
  for (TRACK& t : stLoad.stBlock.stTracks) {
    t.lEvents = 0;
    t.nPatCount = 0;
  }
  for (PATTERN& p : stLoad.stBlock.stPatterns) p.lEvents = 0;
  SONGHDR& h = stLoad.stBlock.stHeader;
  h.lSongLength = 1;
  std::fill(std::begin(h.cSmpteOffset), std::end(h.cSmpteOffset), BYTE{0});
  lstrcpy(stLoad.szInstrumentDB, "instrmnt.db");
}

void TakeQuickLoad(QLLOAD& stLoad) {
  // The old song is freed before the assignment overwrites its handles. After the assignment the
  // global song owns the loaded blocks, and the caller must not discard them.
  FreeSong();
  stSong = stLoad.stBlock;
  lstrcpy(szInstrumentDB, stLoad.szInstrumentDB);
  // This replaces the provisional length of 1 with one worked out from the end collected over the
  // playing tracks.
  stSongHdr.lSongLength = SongLengthFor(stLoad.lSongEnd);
}

// ---- Writing --------------------------------------------------------------------------------

QLHEADER QuickLoadHeader() {
  const SONGHDR& h = stSongHdr;
  // Zero-filling leaves the unused fields 0, as well as the high bytes of the option words, of
  // which only the low byte is set below.
  QLHEADER q{};
  q.cSignature[0] = 'Q';
  q.cSignature[1] = 'L';
  q.nTempo = h.nTempo;
  q.nBeats = h.nBeats;
  q.nBeatUnit = h.nBeatUnit;
  for (const OPTIONWORD& o : stOptionWords) reinterpret_cast<BYTE*>(&q)[o.nWordAt] = reinterpret_cast<const BYTE*>(&h)[o.nByteAt];
  for (int i = 0; i < 16; ++i) q.wRecChannels[i] = h.cRecChannels[i];
  q.lStartTime = h.lStartTime;
  q.lStopTime = h.lStopTime;
  q.lPunchIn = h.lPunchIn;
  q.lPunchOut = h.lPunchOut;
  return q;
}

// The format has no Pattern mode: such a track is stored as Linear.
WORD QuickLoadMode(std::int16_t nMode) {
  if (nMode == MODE_LINK) return QL_LINK;
  if (nMode == MODE_PATTERN) return MODE_LINEAR;
  return static_cast<WORD>(nMode);
}

QLTRACK QuickLoadTrack(const TRACK& t) {
  QLTRACK q{};
  q.nChan = PlusOne(t.cChan);
  q.wPort = t.cPort;
  // Any nonzero flag is stored as 1, the one value that the reader takes as playing.
  q.nPlay = t.bPlay ? 1 : 0;
  q.nProg = PlusOne(t.cProg);
  q.wMode = QuickLoadMode(t.nMode);
  q.wPan = t.cPan;
  q.nBank = t.nBank;
  q.nTranspose = t.nTranspose;
  q.nVolume = PlusOne(t.cVolume);
  // A name that fills all 21 bytes is stored without a NUL; the reader puts one in the last byte,
  // so at most 20 characters come back.
  std::memcpy(q.szName, t.szName, sizeof q.szName);
  for (int i = 0; i < 64; ++i) q.wLinks[i] = t.cLinks[i];
  q.nRoland = t.bRoland ? 1 : 0;
  std::memcpy(q.szInstrument, t.szInstrument, sizeof q.szInstrument);
  return q;
}

// The track's list for writing: locked, and its event count as stored (a lone end event
// outside Link mode is stored as no list), or null.
EVENTLIST* LockListToWrite(const TRACK& t, LONG& lCount) {
  // Both the size table and the event records get their count here, so the two passes agree on
  // which tracks have no list. Callers unlock only when the result is not null.
  lCount = TrackForFile(t).lEvents;
  if (lCount == 0) return nullptr;
  return static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
}

LONG QuickLoadRecordCount(const TRACK& t) {
  LONG lCount;
  EVENTLIST* lpList = LockListToWrite(t, lCount);
  if (!lpList) return 0;
  const EVENT* lpEvents = ListEvents(lpList);
  // This must equal what WriteQuickLoadEvents puts out, because the sizes are written first. One
  // closed note, one open note and an end event are 3 events but 4 records.
  LONG lRecords = lCount + std::count_if(lpEvents, lpEvents + lCount, [](const EVENT& e) {
                    return IsNote(e) && e.cOffVel != OFFVEL_OPEN;
                  });
  GlobalUnlock(t.hEvents);
  return lRecords;
}

QLEVENT Record(BYTE cStatus, LONG lTime, BYTE cData1, BYTE cData2) { return QLEVENT{cStatus, lTime, cData1, cData2, 0}; }

// A note's end: a note-off with its release velocity, or a note-on of velocity 0 when it had
// none.
QLEVENT NoteOffRecord(const EVENT& e) {
  // The channel is kept and the status rebuilt: a note of status 0x93 ends as 0x93 with velocity
  // 0, or as 0x83 with its release velocity.
  BYTE cChannel = e.cStatus & 0x0F;
  if (e.cOffVel == OFFVEL_NONE) return Record(0x90 | cChannel, e.lOffTime, e.cData1, 0);
  return Record(0x80 | cChannel, e.lOffTime, e.cData1, e.cOffVel);
}

// Note-offs wait in time order, earlier notes first among equal times, and go out before any
// later event; those still waiting at the end event go out before it.
struct PENDINGOFF {
  LONG lTime;
  LONG lOrder;
  QLEVENT stRecord;
  // With std::greater the queue's top is the smallest entry. Offs at times 96 (event 5), 96 (event
  // 2) and 48 (event 7) leave as event 7, then 2, then 5.
  bool operator>(const PENDINGOFF& o) const { return lTime != o.lTime ? lTime > o.lTime : lOrder > o.lOrder; }
};

bool WriteQuickLoadEvents(FileWriter& stWriter, const TRACK& t) {
  LONG lCount;
  EVENTLIST* lpList = LockListToWrite(t, lCount);
  if (!lpList) return true;
  const EVENT* lpEvents = ListEvents(lpList);
  std::priority_queue<PENDINGOFF, std::vector<PENDINGOFF>, std::greater<>> stPending;
  auto WriteDueOffs = [&](const EVENT& e) {
    // Equal times count as due, so when a key is struck again at time 96, the off of its earlier
    // note at 96 goes out before the new note-on.
    while (!stPending.empty() && (e.cStatus == EV_END || stPending.top().lTime <= e.lTime)) {
      stWriter.WriteValue(stPending.top().stRecord);
      stPending.pop();
    }
  };
  for (LONG i = 0; i < lCount; ++i) {
    const EVENT& e = lpEvents[i];
    WriteDueOffs(e);
    bool bHandle = HasEventData(e.cStatus);  // a handle means nothing on disk
    stWriter.WriteValue(Record(e.cStatus, e.lTime, bHandle ? 0 : e.cData1, bHandle ? 0 : e.cData2));
    // The off is queued after its own note-on was written, so even a note of zero length has its
    // start before its end.
    if (IsNote(e) && e.cOffVel != OFFVEL_OPEN) stPending.push({e.lOffTime, i, NoteOffRecord(e)});
  }
  // A made-up end event empties the queue when the list has none of its own or has notes after it.
  // It is not written itself, but the offs it releases were counted in the size table.
  EVENT stEnd{};
  stEnd.cStatus = EV_END;
  WriteDueOffs(stEnd);
  bool bWritten = WriteEventData(stWriter, lpList, lCount);
  GlobalUnlock(t.hEvents);
  return bWritten;
}

// The conductor's tempo records are stored with the quick-load tempo type.
bool WriteQuickLoadConductor(FileWriter& stWriter) {
  const SONGHDR& h = stSongHdr;
  auto* lpHeader = h.hConductor ? static_cast<CONDHEADER*>(GlobalLock(h.hConductor)) : nullptr;
  // With no conductor a count of 0 is still written, so the sections after it keep their place.
  if (!lpHeader) return stWriter.WriteValue(WORD{0});
  // The number of records is limited by what the memory block can hold as well as by wUsed, so the
  // loop never reads past the block.
  DWORD dwRoom = (GlobalSize(h.hConductor) - sizeof(CONDHEADER)) / sizeof(CONDEVENT);
  auto wCount = static_cast<WORD>(std::min<DWORD>(lpHeader->wUsed / sizeof(CONDEVENT), dwRoom));
  const auto* lpRecords = reinterpret_cast<const CONDEVENT*>(lpHeader + 1);
  stWriter.WriteValue(wCount);
  for (WORD i = 0; i < wCount; ++i) {
    // The type is changed in a copy, so the conductor in memory keeps CT_TEMPO;
    // ConvertQuickLoadTempos turns it back on reading.
    CONDEVENT c = lpRecords[i];
    if (c.cType == CT_TEMPO) c.cType = CT_TEMPOQL;
    stWriter.WriteValue(c);
  }
  GlobalUnlock(h.hConductor);
  return stWriter.Ok();
}

bool WriteQuickLoadFile(FileWriter& stWriter, void*) {
  SetLoadProgressText(IDS_WRITINGHEADER, 0);
  // The order of sections must match ReadQuickLoadFile: header, all track records, all sizes, each
  // track's events, conductor, skipped records, bookmarks, trailer. Results ignored here are not
  // lost, since the writer remembers its first failure and the loop tests Ok.
  stWriter.WriteValue(QuickLoadHeader());
  for (const TRACK& t : stTracks) stWriter.WriteValue(QuickLoadTrack(t));
  for (const TRACK& t : stTracks) stWriter.WriteValue(QLSIZE{0, QuickLoadRecordCount(t)});
  for (int n = 0; n < NUM_TRACKS && stWriter.Ok(); ++n) {
    SetLoadProgressText(IDS_WRITINGTRACK, n + 1);
    if (!WriteQuickLoadEvents(stWriter, stTracks[n])) return false;
    SetLoadProgressPos(n + 1);
  }
  SetLoadProgressText(IDS_WRITINGCONDUCTOR, 0);
  char szName[QL_DBNAME_SIZE] = {};
  CopyTextField(szName, szInstrumentDB, sizeof szName);
  // The zero word is the count that SkipQuickLoadRecords reads, so no such records are stored.
  return WriteQuickLoadConductor(stWriter) && stWriter.WriteValue(WORD{0}) && WriteBookmarks(stWriter, stSongHdr) &&
         stWriter.Write(szName, sizeof szName) &&
         stWriter.Write(stSongHdr.cSmpteOffset, sizeof stSongHdr.cSmpteOffset);
}

}  // namespace

BOOL ReadQuickLoad(HFILE hFile) {
  BeginLoadProgress(LOADKIND::QUICKLOAD, FALSE, NUM_TRACKS);
  SetLoadProgressText(IDS_READINGHEADER, 0);
  auto stLoad = std::make_unique<QLLOAD>();
  PrepareQuickLoad(*stLoad);
  BOOL bLoaded;
  {
    auto stReader = std::make_unique<FileReader>(hFile);
    bLoaded = ReadQuickLoadFile(*stReader, *stLoad);
  }
  // The file is closed here whether the load succeeded or not, so the caller must not close it
  // again.
  _lclose(hFile);
  if (bLoaded)
    TakeQuickLoad(*stLoad);
  else
    DiscardSongBlock(stLoad->stBlock);
  EndLoadProgress();
  if (!bLoaded) ErrorBox(IDS_QUICKLOADREADERROR);
  return bLoaded;
}

BOOL WriteQuickLoad(LPCSTR szPath) {
  BeginLoadProgress(LOADKIND::QUICKLOAD, TRUE, NUM_TRACKS);
  // The message waits until the progress display has ended. On failure SaveFileSafely has already
  // returned without replacing the old file.
  BOOL bSaved = SaveFileSafely(szPath, WriteQuickLoadFile, nullptr);
  EndLoadProgress();
  if (!bSaved) ErrorBox(IDS_QUICKLOADWRITEERROR);
  return bSaved;
}
