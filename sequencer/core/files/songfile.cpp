// Reading and writing the song file and the settings file. A song is read into a block of its
// own and replaces the song only once the whole file was read and checked, so a bad file or a
// Cancel leaves the song in memory as it was.
#include "songfile.h"

#include "services.h"
#include "timeconv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Moves a whole song, or just its settings, between memory and disk. Both files hold a magic text,
// a version byte and a raw SONGBLOCK; in a song file the tracks' events and pattern lists, the
// patterns' events, the conductor, bookmarks, comments and score print settings follow. Those
// parts carry no tags, so readers and writers must keep the same order and derive the same counts.
// Loading fills a separate block whose handles pass to the song at the end or are freed on
// failure. Saving first makes a copy with corrected counts and no handles, then writes the live
// lists to match it.
constexpr char szSongMagic[] = "TivrelSong";
constexpr char szSetupMagic[] = "TivrelSetup";
// The terminating zero is not part of the file, hence the minus one.
constexpr DWORD SONG_MAGIC_SIZE = sizeof szSongMagic - 1;
constexpr DWORD SETUP_MAGIC_SIZE = sizeof szSetupMagic - 1;
constexpr DWORD FILE_EVENT_SIZE = 12;  // an EVENT without its two spare words
constexpr DWORD DATA_HEADER_SIZE = 8;  // capacity and length before a data block's bytes
// With this cap the byte count of a conductor block read from a file fits the 16-bit fields of
// CONDHEADER.
constexpr LONG MAX_CONDUCTOR_RECORDS = 0xFFFF / sizeof(CONDEVENT);  // the ring counts in 16 bits

// ---- Checks of what a file says -------------------------------------------------------------

bool IsKeyMap(BYTE cKeyMap) { return cKeyMap < 8 || cKeyMap == 128; }

constexpr BYTE NOT_SET = 128;  // channel, program and volume: none given
constexpr BYTE DATA_BITS = 0x7F;

// The mark 128 sits just above the largest data byte, so one comparison accepts 0 to 127 and the
// mark, and refuses 129 and up.
bool IsDataOrNotSet(BYTE cValue) { return cValue <= NOT_SET; }

// What goes out as MIDI must be MIDI: a track's channel, program, volume and pan are checked
// (a file with others is damaged); the effect values, which older files did not hold, are kept
// to seven bits.
bool CheckTrackSettings(TRACK& t) {
  t.cFx1 &= DATA_BITS;
  t.cFx2 &= DATA_BITS;
  return (t.cChan < 16 || t.cChan == NOT_SET) && IsDataOrNotSet(t.cProg) && IsDataOrNotSet(t.cVolume) &&
         t.cPan <= DATA_BITS;
}

// Changes the track as well as judging it: the text fields and effect values are rewritten in
// place, while a bad mode, key map, count, channel or link fails the file. A link may be 0 to
// NUM_TRACKS inclusive, one value more than there are track indexes.
bool CheckTrack(TRACK& t) {
  CopyTextField(t.szName, t.szName, sizeof t.szName);
  CopyTextField(t.szInstrument, t.szInstrument, sizeof t.szInstrument);
  CopyTextField(t.szInstrDB, t.szInstrDB, sizeof t.szInstrDB);
  if (t.nMode < MODE_LINEAR || t.nMode > MODE_LINK || !IsKeyMap(t.cKeyMap)) return false;
  if (t.lEvents < 0 || t.nPatCount < 0 || !CheckTrackSettings(t)) return false;
  return std::all_of(std::begin(t.cLinks), std::end(t.cLinks), [](BYTE c) { return c <= NUM_TRACKS; });
}

// The meter has to pass here before ReadSongHeader divides by nBeatUnit for an older file.
bool CheckHeader(SONGHDR& h) {
  CopyTextField(h.szKeyMapFile, h.szKeyMapFile, sizeof h.szKeyMapFile);
  h.cFx1Ctrl &= DATA_BITS;
  h.cFx2Ctrl &= DATA_BITS;
  return IsUsableMeter(h.nBeats, h.nBeatUnit, h.nTempo);
}

// Only forgets the handles, it frees nothing. lEvents and nPatCount stay, because the readers that
// follow need them to know how much of the file belongs to this track.
void ClearTrackRuntime(TRACK& t) {
  t.bScanned = 0;
  t.lPassOffset = 0;
  t.hEvents = 0;
  t.lpEvents = 0;
  t.hPatList = 0;
  t.lpPatList = 0;
  t.nPatPos = 0;
  t.nPatAlloc = 0;
  t.nLinkPos = 0;
  t.lElemIndex = 0;
}

void ClearPatternRuntime(PATTERN& p) {
  p.lPassOffset = 0;
  p.hEvents = 0;
  p.lpEvents = 0;
}

// wBookmarks and wCommentLen are left alone, since SongBlockForFile has just corrected them for
// the file when it calls this; ClearSongRuntime zeroes them itself.
void ClearHeaderRuntime(SONGHDR& h) {
  h.nPlayTracks = 0;
  h.hConductor = 0;
  h.lpConductor = 0;
  h.hSpare = 0;
  h.hBookmarks = 0;
  h.hComments = 0;
}

// Older files lack the effect and score settings.
void SetScoreDefaults(SONGHDR& h) {
  // cGrouping is not set here because the callers differ: a song derives it from its beat unit, a
  // settings file gets a fixed 32.
  h.cFx1Ctrl = 91;
  h.cFx2Ctrl = 93;
  h.nNoteFontSize = 18;
  h.cScoreWidth = 65;
  h.cMeasuresPerLine = 3;
  h.bShowGrid = 1;
  h.bBeamNotes = 1;
  h.bFillBeats = 1;
}

// ---- Blocks ---------------------------------------------------------------------------------

template <class T>
T* LockAs(HGLOBAL hBlock) {
  return static_cast<T*>(GlobalLock(hBlock));
}

// The data blocks are reached through handles inside the events, so they are freed before the list
// that holds those handles.
void FreeList(HGLOBAL hList) {
  if (!hList) return;
  FreeEventData(hList);
  GlobalFree(hList);
}

}  // namespace

// Use this on a block whose handles are stale or already freed. On a block that still owns memory
// it would lose the only reference to it; DiscardSongBlock is the one that frees.
void ClearSongRuntime(SONGBLOCK& stBlock) {
  ClearHeaderRuntime(stBlock.stHeader);
  stBlock.stHeader.wBookmarks = 0;
  stBlock.stHeader.wCommentLen = 0;
  for (TRACK& t : stBlock.stTracks) ClearTrackRuntime(t);
  for (PATTERN& p : stBlock.stPatterns) ClearPatternRuntime(p);
}

// Once ReadSongHeader has cleared the handles that came from the file, the nonzero ones are those
// the readers have set, so a load that stops halfway gives back just what it allocated.
void DiscardSongBlock(SONGBLOCK& stBlock) {
  SONGHDR& h = stBlock.stHeader;
  for (HGLOBAL hBlock : {h.hConductor, h.hSpare, h.hBookmarks, h.hComments})
    if (hBlock) GlobalFree(hBlock);
  for (TRACK& t : stBlock.stTracks) {
    FreeList(t.hEvents);
    if (t.hPatList) GlobalFree(t.hPatList);
  }
  for (PATTERN& p : stBlock.stPatterns) FreeList(p.hEvents);
  ClearSongRuntime(stBlock);
}

namespace {

// A data block as events carry it: capacity and length L, then the L bytes.
HGLOBAL ReadDataBlock(FileReader& stReader, LONG lLength, bool& bRead) {
  // bRead tells whether the file is still in step, not whether there is a block: a result of 0
  // with bRead true means memory ran out and the bytes were skipped.
  bRead = false;
  HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, DATA_HEADER_SIZE + static_cast<DWORD>(lLength) + 1);
  auto* lpData = hData ? LockAs<BYTE>(hData) : nullptr;
  if (!lpData) {  // no memory: the event goes without its data, the file keeps its place
    if (hData) GlobalFree(hData);
    bRead = stReader.Skip(static_cast<DWORD>(lLength));
    return 0;
  }
  // Capacity and length start out equal. For 5 bytes the block is 8 + 5 + 1 = 14 bytes long, the
  // data is at offset 8 and the closing zero at offset 13.
  std::memcpy(lpData, &lLength, 4);
  std::memcpy(lpData + 4, &lLength, 4);
  lpData[DATA_HEADER_SIZE + lLength] = 0;
  bRead = stReader.Read(lpData + DATA_HEADER_SIZE, static_cast<DWORD>(lLength));
  GlobalUnlock(hData);
  if (bRead) return hData;
  GlobalFree(hData);
  return 0;
}

// n records of 12 bytes into a new list of capacity n. They are read into the top of the block
// and spread out from the bottom, so the file's bytes need no second buffer.
HGLOBAL ReadListRecords(FileReader& stReader, LONG n) {
  // The count comes from the file, so it is held against the format's maximum and the bytes the
  // file can still supply before any memory is asked for.
  if (n <= 0 || n > MAX_FILE_EVENTS || !stReader.Holds(n, FILE_EVENT_SIZE)) return 0;
  HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE, ListBytes(n));
  auto* lpList = hList ? LockAs<EVENTLIST>(hList) : nullptr;
  if (!lpList) {
    if (hList) GlobalFree(hList);
    return 0;
  }
  auto* lpBytes = reinterpret_cast<BYTE*>(lpList);
  DWORD dwFileBytes = static_cast<DWORD>(n) * FILE_EVENT_SIZE;
  // With 16-byte events ending the block and n = 3, the 36 file bytes lie at offsets 12 to 47 from
  // the first event. Record 0 moves from 12 to 0, record 1 from 24 to 16, record 2 from 36 to 32.
  // Each write ends at or before the next record's source, so going upward destroys nothing still
  // needed; going downward would.
  BYTE* lpSource = lpBytes + ListBytes(n) - dwFileBytes;
  if (!stReader.Read(lpSource, dwFileBytes)) {
    GlobalUnlock(hList);
    GlobalFree(hList);
    return 0;
  }
  EVENT* lpEvents = ListEvents(lpList);
  for (LONG i = 0; i < n; ++i) {
    auto* lpEvent = reinterpret_cast<BYTE*>(&lpEvents[i]);
    // A record near the end overlaps its own destination, so this must be memmove and not memcpy.
    std::memmove(lpEvent, lpSource + static_cast<DWORD>(i) * FILE_EVENT_SIZE, FILE_EVENT_SIZE);
    std::memset(lpEvent + FILE_EVENT_SIZE, 0, sizeof(EVENT) - FILE_EVENT_SIZE);
  }
  lpList->lCapacity = n;
  lpList->lCount = n;
  lpList->lPlayIndex = 0;
  lpList->lSpare = 0;
  GlobalUnlock(hList);
  return hList;
}

// Leaves the owner with no list without freeing one, so a caller holding a block has to release it
// first.
template <class OWNER>
void ClearList(OWNER& stOwner) {
  stOwner.lEvents = 0;
  stOwner.hEvents = 0;
  stOwner.lpEvents = 0;
}

// Reads a list of n records and its data into the owner; a failure leaves the owner without
// a list.
template <class OWNER>
BOOL ReadListInto(FileReader& stReader, OWNER& stOwner, LONG n, std::int16_t nMode, LONG* lpSongEnd) {
  HGLOBAL hList = ReadListRecords(stReader, n);
  if (!hList) {
    ClearList(stOwner);
    return FALSE;
  }
  auto* lpList = LockAs<EVENTLIST>(hList);
  BOOL bRead = ReadEventData(stReader, lpList, nMode, lpSongEnd);
  GlobalUnlock(hList);
  if (!bRead) {
    // ReadEventData zeroes the handles that came from the file before it reads any data, so this
    // frees only the blocks read up to the failure.
    FreeList(hList);
    ClearList(stOwner);
    return FALSE;
  }
  // The owner receives the handle only now that records and data are complete. The list is
  // unlocked by this point, so no pointer is kept.
  stOwner.lEvents = n;
  stOwner.hEvents = hList;
  stOwner.lpEvents = 0;
  return TRUE;
}

// ---- The song file as a whole ---------------------------------------------------------------

struct SONGLOAD {
  SONGBLOCK stBlock;
  BYTE cScorePrint[SCOREPRINT_SIZE];
  // The latest event time among the linear tracks, raised by ReadEventData and turned into the
  // song's length by TakeSong.
  LONG lSongEnd = 0;
};

// Tracks in link or pattern mode can matter without events of their own, so they show progress
// too.
bool HasTrackProgress(const TRACK& t) { return t.lEvents != 0 || t.nMode == MODE_LINK || t.nMode == MODE_PATTERN; }

bool ReadTracks(FileReader& stReader, SONGLOAD& stLoad) {
  for (int n = 0; n < NUM_TRACKS; ++n) {
    TRACK& t = stLoad.stBlock.stTracks[n];
    bool bShown = HasTrackProgress(t);
    if (bShown) SetLoadProgressText(IDS_READINGTRACK, n + 1);
    // Messages are pumped before each track, and a nonzero result ends the load there; the song in
    // memory has not been touched yet.
    if (PumpMessages() || !ReadTrackEvents(stReader, t, &stLoad.lSongEnd)) return false;
    if (bShown) SetLoadProgressPos(n + 1);
  }
  return true;
}

bool ReadPatterns(FileReader& stReader, SONGLOAD& stLoad) {
  // The bar is taken to the end of the track range before the range changes to count patterns.
  SetLoadProgressPos(NUM_TRACKS);
  SetLoadProgressRange(NUM_PATTERNS);
  for (int n = 0; n < NUM_PATTERNS; ++n) {
    PATTERN& p = stLoad.stBlock.stPatterns[n];
    bool bShown = p.lEvents != 0;
    if (bShown) SetLoadProgressText(IDS_READINGPATTERN, n + 1);
    if (PumpMessages() || !ReadPatternEvents(stReader, p)) return false;
    if (bShown) SetLoadProgressPos(n + 1);
  }
  return true;
}

bool ReadSongTrailer(FileReader& stReader, SONGLOAD& stLoad, BYTE cVersion) {
  SONGHDR& h = stLoad.stBlock.stHeader;
  SetLoadProgressText(IDS_READINGCONDUCTOR, 0);
  if (!ReadConductor(stReader, h) || PumpMessages()) return false;
  if (!ReadBookmarks(stReader, h) || !ReadComments(stReader, h)) return false;
  if (cVersion >= 2) return stReader.Read(stLoad.cScorePrint, SCOREPRINT_SIZE);
  // Files before version 2 hold no score print settings, so the current ones are carried along and
  // TakeSong writes the same bytes back.
  std::memcpy(stLoad.cScorePrint, stScorePrint, SCOREPRINT_SIZE);
  return true;
}

bool ReadSongFile(FileReader& stReader, SONGLOAD& stLoad) {
  BYTE cVersion = 0;
  // The && chain runs in file order and stops at the first part that fails.
  return ReadSongHeader(stReader, stLoad.stBlock, &cVersion) && ReadTracks(stReader, stLoad) &&
         ReadPatterns(stReader, stLoad) && ReadSongTrailer(stReader, stLoad, cVersion);
}

void TakeSong(SONGLOAD& stLoad) {
  // The old song is freed before the structure copy overwrites its handles. That copy hands the
  // new handles over to the song, so stLoad must not go through DiscardSongBlock afterwards, or
  // the song's own blocks would be freed.
  FreeSong();
  stSong = stLoad.stBlock;
  std::memcpy(stScorePrint, stLoad.cScorePrint, SCOREPRINT_SIZE);
  stSongHdr.lSongLength = SongLengthFor(stLoad.lSongEnd);
}

// ---- Writing --------------------------------------------------------------------------------

template <class OWNER>
LONG ListCountToWrite(const OWNER& stOwner, bool bLoneEndIsEmpty) {
  if (!stOwner.hEvents) return 0;
  auto* lpList = LockAs<EVENTLIST>(stOwner.hEvents);
  if (!lpList) return 0;
  // The list header takes the room of one event, hence the minus one: a block of 160 bytes with
  // 16-byte events has 10 - 1 = 9 slots. A count beyond the slots is cut down so that writing
  // stays inside the block.
  LONG lSlots = static_cast<LONG>(GlobalSize(stOwner.hEvents) / sizeof(EVENT)) - 1;
  LONG lCount = std::clamp<LONG>(lpList->lCount, 0, lSlots);
  GlobalUnlock(stOwner.hEvents);
  // A list with nothing but its end event is stored as no list at all when the caller asks for it,
  // which spares the file a record.
  return (lCount == 1 && bLoneEndIsEmpty) ? 0 : lCount;
}

std::int16_t PatListCountToWrite(const TRACK& t, LONG lEvents) {
  // Mirrors ReadTrackEvents, which expects a pattern list behind a track without events only in
  // pattern mode. Writing one in another mode would shift everything after it.
  if (!t.hPatList || (lEvents == 0 && t.nMode != MODE_PATTERN)) return 0;
  auto lEntries = static_cast<LONG>(GlobalSize(t.hPatList) / sizeof(std::int16_t));
  return static_cast<std::int16_t>(std::clamp<LONG>(t.nPatCount, 0, lEntries));
}

template <class OWNER>
bool WriteListRecords(FileWriter& stWriter, const OWNER& stOwner, LONG lCount) {
  // Nothing is written for an empty list, not even a count, because the count is already in the
  // SONGBLOCK at the head of the file.
  if (lCount == 0) return true;
  auto* lpList = LockAs<EVENTLIST>(stOwner.hEvents);
  if (!lpList) return false;
  const EVENT* lpEvents = ListEvents(lpList);
  bool bWritten = true;
  for (LONG i = 0; i < lCount && bWritten; ++i) {
    // The handle is cleared in a copy, so the song's own event keeps its data.
    EVENT e = lpEvents[i];
    if (HasEventData(e.cStatus)) SetEventData(e, 0);  // a handle means nothing on disk
    bWritten = stWriter.Write(&e, FILE_EVENT_SIZE);
  }
  // The data blocks come after all the records, in event order, as ReadEventData expects them.
  bWritten = bWritten && WriteEventData(stWriter, lpList, lCount);
  GlobalUnlock(stOwner.hEvents);
  return bWritten;
}

bool WriteDataBlock(FileWriter& stWriter, HGLOBAL hData) {
  auto* lpData = hData ? LockAs<BYTE>(hData) : nullptr;
  if (!lpData) return stWriter.WriteValue(LONG{0});
  LONG lLength;
  std::memcpy(&lLength, lpData + 4, 4);
  // Subtracting the smaller of the two keeps the unsigned result from wrapping when the block is
  // shorter than its header. A 14-byte block leaves room for 6 bytes, a 5-byte block for 0, and
  // the stored length is cut to that.
  DWORD dwRoom = GlobalSize(hData) - std::min<DWORD>(GlobalSize(hData), DATA_HEADER_SIZE);
  lLength = std::clamp<LONG>(lLength, 0, static_cast<LONG>(dwRoom));
  bool bWritten = stWriter.WriteValue(lLength) && stWriter.Write(lpData + DATA_HEADER_SIZE, static_cast<DWORD>(lLength));
  GlobalUnlock(hData);
  return bWritten;
}

// Counts the whole entries that fit behind an optional header: a block of 108 bytes with a header
// of 8 and 20-byte entries holds 5. A null handle gives 0, so callers can use this to limit any
// stored count.
template <class T>
DWORD EntriesIn(HGLOBAL hBlock, DWORD dwHeader = 0) {
  DWORD dwSize = hBlock ? GlobalSize(hBlock) : 0;
  return dwSize > dwHeader ? (dwSize - dwHeader) / sizeof(T) : 0;
}

bool WriteComments(FileWriter& stWriter, const SONGHDR& h) {
  // ReadComments takes the length as a signed 16-bit number, so longer text is cut at 0x7FFF
  // characters.
  auto nLength = static_cast<std::int16_t>(std::min<DWORD>({h.wCommentLen, EntriesIn<char>(h.hComments), 0x7FFF}));
  auto* lpText = nLength > 0 ? LockAs<char>(h.hComments) : nullptr;
  if (!lpText) return stWriter.WriteValue(std::int16_t{0});
  bool bWritten = stWriter.WriteValue(nLength) && stWriter.Write(lpText, static_cast<DWORD>(nLength));
  GlobalUnlock(h.hComments);
  return bWritten;
}

bool WriteSongFile(FileWriter& stWriter, void*) {
  SetLoadProgressText(IDS_WRITINGHEADER, 0);
  // The counts in this copy tell the reader how much follows. WriteTrackEvents and
  // WritePatternEvents work them out again from the live song, so the song must not change before
  // the last list is written.
  SONGBLOCK stBlock = SongBlockForFile();
  bool bWritten = stWriter.Write(szSongMagic, SONG_MAGIC_SIZE) && stWriter.WriteValue(SONGFILE_VERSION) &&
                  stWriter.WriteValue(stBlock);
  for (int n = 0; n < NUM_TRACKS && bWritten; ++n) {
    SetLoadProgressText(IDS_WRITINGTRACK, n + 1);
    bWritten = WriteTrackEvents(stWriter, stTracks[n]);
    SetLoadProgressPos(n + 1);
  }
  SetLoadProgressRange(NUM_PATTERNS);
  for (int n = 0; n < NUM_PATTERNS && bWritten; ++n) {
    if (stBlock.stPatterns[n].lEvents) SetLoadProgressText(IDS_WRITINGPATTERN, n + 1);
    bWritten = WritePatternEvents(stWriter, stPatterns[n]);
    SetLoadProgressPos(n + 1);
  }
  SetLoadProgressText(IDS_WRITINGCONDUCTOR, 0);
  return bWritten && WriteConductor(stWriter, stSongHdr) && WriteBookmarks(stWriter, stSongHdr) &&
         WriteComments(stWriter, stSongHdr) && stWriter.Write(stScorePrint, SCOREPRINT_SIZE);
}

bool WriteSettingsFile(FileWriter& stWriter, void*) {
  char szDir[FILEDIR_SIZE] = {};
  // A directory too long for the field is stored as an empty text, which TakeSettings reads as
  // leaving the current directory alone.
  if (lstrlen(szFileDir) < FILEDIR_SIZE) lstrcpy(szDir, szFileDir);
  SONGBLOCK stBlock = SongBlockForFile();
  return stWriter.Write(szSetupMagic, SETUP_MAGIC_SIZE) && stWriter.WriteValue(SONGFILE_VERSION) &&
         stWriter.WriteValue(stBlock) && stWriter.Write(szDir, FILEDIR_SIZE) &&
         stWriter.Write(stScorePrint, SCOREPRINT_SIZE);
}

// ---- Settings -------------------------------------------------------------------------------

struct SETTINGSLOAD {
  SONGBLOCK stBlock;
  char szDir[FILEDIR_SIZE];
  // Filled only for files of version 2 and later; check cVersion before using it.
  BYTE cScorePrint[SCOREPRINT_SIZE];
  BYTE cVersion;
};

bool ReadSettingsFile(FileReader& stReader, SETTINGSLOAD& stLoad) {
  char cMagic[SETUP_MAGIC_SIZE];
  if (!stReader.Read(cMagic, SETUP_MAGIC_SIZE)) return Fail(IDS_READERROR);
  if (std::memcmp(cMagic, szSetupMagic, SETUP_MAGIC_SIZE) != 0) return Fail(IDS_HEADERCORRUPT);
  if (!stReader.Read(&stLoad.cVersion, 1)) return Fail(IDS_READERROR);
  if (stLoad.cVersion > SONGFILE_VERSION) return Fail(IDS_VERSIONNEWER);
  bool bRead = stReader.Read(&stLoad.stBlock, sizeof stLoad.stBlock) && stReader.Read(stLoad.szDir, FILEDIR_SIZE);
  if (bRead && stLoad.cVersion >= 2) bRead = stReader.Read(stLoad.cScorePrint, SCOREPRINT_SIZE);
  // TakeSettings copies the directory with lstrcpy, so a field without a terminating zero is
  // refused here.
  bRead = bRead && CheckHeader(stLoad.stBlock.stHeader) && std::memchr(stLoad.szDir, 0, FILEDIR_SIZE);
  // The handles in this block are not cleared, as TakeTrackSettings copies named fields only and
  // none of them is a handle.
  for (TRACK& t : stLoad.stBlock.stTracks) bRead = bRead && CheckTrack(t);
  if (!bRead) ErrorBox(IDS_READERROR);
  return bRead;
}

void TakeHeaderSettings(const SONGHDR& f, BYTE cVersion) {
  SONGHDR& h = stSongHdr;
  // Everything in front of lStartTime goes over in one piece, so a field added before it is taken
  // from the file as well. From lStartTime on, a field that is not named in this function keeps
  // the song's value.
  std::memcpy(&h, &f, offsetof(SONGHDR, lStartTime));
  h.lStartTime = f.lStartTime;
  h.lStopTime = f.lStopTime;
  h.wRecFilter = f.wRecFilter;
  h.cRecPort = f.cRecPort;
  std::memcpy(h.cRecChannels, f.cRecChannels, sizeof h.cRecChannels);
  h.bOverdub = f.bOverdub;
  h.cReserved40 = f.cReserved40;
  h.bChase = f.bChase;
  h.bSendSetup = f.bSendSetup;
  h.bPunch = f.bPunch;
  h.lPunchIn = f.lPunchIn;
  h.lPunchOut = f.lPunchOut;
  h.bLockEditors = f.bLockEditors;
  h.nTempo = f.nTempo;
  h.nBeats = f.nBeats;
  h.nBeatUnit = f.nBeatUnit;
  std::memcpy(h.cSmpteOffset, f.cSmpteOffset, sizeof h.cSmpteOffset);
  h.bFollow = f.bFollow;
  std::memcpy(h.szKeyMapFile, f.szKeyMapFile, sizeof h.szKeyMapFile);
  // These files have none of the fields copied below, so defaults are set and the copies are
  // skipped.
  if (cVersion < 3) {
    SetScoreDefaults(h);
    h.cGrouping = 32;
    return;
  }
  h.cFx1Ctrl = f.cFx1Ctrl;
  h.cFx2Ctrl = f.cFx2Ctrl;
  h.nNoteFontSize = f.nNoteFontSize;
  h.cScoreWidth = f.cScoreWidth;
  h.cMeasuresPerLine = f.cMeasuresPerLine;
  h.bShowGrid = f.bShowGrid;
  h.cGrouping = f.cGrouping;
  h.bBeamNotes = f.bBeamNotes;
  h.bFillBeats = f.bFillBeats;
}

void TakeTrackSettings(TRACK& t, const TRACK& f) {
  // The names take 21 characters plus a zero. Events, pattern list, links, effect values and
  // resolution are not copied, so the track keeps its music and changes only its playing settings.
  std::memcpy(t.szName, f.szName, 21);
  t.szName[21] = '\0';
  std::memcpy(t.szInstrument, f.szInstrument, 21);
  t.szInstrument[21] = '\0';
  t.bPlay = f.bPlay;
  t.bSolo = f.bSolo;
  t.cChan = f.cChan;
  t.cVolume = f.cVolume;
  t.cPan = f.cPan;
  t.cPort = f.cPort;
  t.cProg = f.cProg;
  t.cKeyMap = f.cKeyMap;
  t.nTranspose = f.nTranspose;
  t.nMode = f.nMode;
  t.nBank = f.nBank;
  std::memcpy(t.szInstrDB, f.szInstrDB, sizeof t.szInstrDB);
  t.bRoland = f.bRoland;
}

void TakeSettings(const SETTINGSLOAD& stLoad) {
  TakeHeaderSettings(stLoad.stBlock.stHeader, stLoad.cVersion);
  for (int n = 0; n < NUM_TRACKS; ++n) TakeTrackSettings(stTracks[n], stLoad.stBlock.stTracks[n]);
  if (stLoad.szDir[0]) lstrcpy(szFileDir, stLoad.szDir);
  // Unlike an older song file, which keeps the current score print settings, an older settings
  // file resets their first byte to 0.
  if (stLoad.cVersion >= 2)
    std::memcpy(stScorePrint, stLoad.cScorePrint, SCOREPRINT_SIZE);
  else
    stScorePrint[0] = 0;
}

}  // namespace

// ---- The pieces -------------------------------------------------------------------------------

BOOL Fail(int nId) {
  // Lets a reader report and give up in one return statement. A song that fails this way still
  // gets LoadSong's general message afterwards.
  ErrorBox(nId);
  return FALSE;
}

// The next measure may lie past the last tick a song holds: the length stops there.
LONG SongLengthFor(LONG lSongEnd) {
  MBT stPosition{};
  std::int16_t nBeatsPerMeasure = TicksToMBT(lSongEnd, &stPosition);
  if (stPosition.nBeat != 0 && stPosition.nTick != 0) {
    // Rounds up to the end of the measure. If tick 1000 is beat 2, tick 40 of a four-beat measure,
    // then 1000 / 480 * 480 = 960 and (4 - 2) * 480 = 960 give 1920. The sum is made in 64 bits
    // because it can pass the largest LONG.
    const std::int64_t llRounded = static_cast<std::int64_t>(lSongEnd / 480) * 480 +
                                   static_cast<std::int64_t>(nBeatsPerMeasure - stPosition.nBeat) * 480;
    lSongEnd = static_cast<LONG>(std::min<std::int64_t>(llRounded, 0x7FFFFFFF));
  }
  // A song without events on linear tracks arrives here with 0 and gets length 1.
  return lSongEnd > 0 ? lSongEnd : 1;
}

bool CheckPattern(PATTERN& p) {
  CopyTextField(p.szName, p.szName, sizeof p.szName);
  return IsKeyMap(p.cKeyMap) && IsUsableMeter(p.cBeats, p.cBeatUnit, p.nTempo) && p.lEvents >= 0 &&
         p.lLength >= 0;
}

BOOL ReadSongHeader(FileReader& stReader, SONGBLOCK& stBlock, BYTE* lpVersion) {
  char cMagic[SONG_MAGIC_SIZE];
  if (!stReader.Read(cMagic, SONG_MAGIC_SIZE)) return Fail(IDS_READERROR);
  if (std::memcmp(cMagic, szSongMagic, SONG_MAGIC_SIZE) != 0) return Fail(IDS_HEADERCORRUPT);
  if (!stReader.Read(lpVersion, 1)) return Fail(IDS_READERROR);
  // The version is judged before the block is read, so a file from a newer format gets its own
  // message and not a general read error.
  if (*lpVersion > SONGFILE_VERSION) return Fail(IDS_VERSIONNEWER);
  if (!stReader.Read(&stBlock, sizeof stBlock)) return FALSE;
  // Handles stored in the file mean nothing in this process. They go before the checks, so that a
  // refused block does not lead DiscardSongBlock to free them.
  ClearSongRuntime(stBlock);
  bool bSound = CheckHeader(stBlock.stHeader);
  // The check stands to the left of bSound so that it runs for every track, even after an earlier
  // one failed.
  for (TRACK& t : stBlock.stTracks) bSound = CheckTrack(t) && bSound;
  for (PATTERN& p : stBlock.stPatterns) bSound = CheckPattern(p) && bSound;
  if (!bSound) return FALSE;
  if (*lpVersion < 3) {
    SONGHDR& h = stBlock.stHeader;
    SetScoreDefaults(h);
    // A beat unit of 4 gives 16 and one of 8 gives 8. The meter was accepted above, and the
    // tracks' resolution follows the same value.
    h.cGrouping = static_cast<BYTE>(64 / h.nBeatUnit);
    for (TRACK& t : stBlock.stTracks) t.cResolution = h.cGrouping;
  }
  return TRUE;
}

// A list holding only its end event is read as an empty, muted track, except in Link mode; its
// pattern list still follows it.
BOOL ReadTrackEvents(FileReader& stReader, TRACK& stTrack, LONG* lpSongEnd) {
  LONG n = stTrack.lEvents;
  if (n == 0) {
    // Without events a pattern list follows only in pattern mode; in other modes the count is
    // dropped, since there is nothing in the file to match it.
    if (stTrack.nMode == MODE_PATTERN) return ReadPatternList(stReader, stTrack);
    stTrack.nPatCount = 0;
    return TRUE;
  }
  if (n == 1 && stTrack.nMode != MODE_LINK) {
    ClearList(stTrack);
    stTrack.bPlay = 0;
    // The end event's 12 bytes are still in the file and have to be passed over to reach the
    // pattern list.
    return stReader.Skip(FILE_EVENT_SIZE) && ReadPatternList(stReader, stTrack);
  }
  return ReadListInto(stReader, stTrack, n, stTrack.nMode, lpSongEnd) && ReadPatternList(stReader, stTrack);
}

BOOL ReadPatternEvents(FileReader& stReader, PATTERN& stPattern) {
  if (stPattern.lEvents == 0) return TRUE;
  // Event times inside a pattern do not count toward the song's length, hence the null pointer.
  return ReadListInto(stReader, stPattern, stPattern.lEvents, MODE_PATTERN, nullptr);
}

// The list's events end with exactly one end event, the last; data handles from the file are
// cleared before any block is read, so the list can be freed at any point.
BOOL ReadEventData(FileReader& stReader, EVENTLIST* lpList, std::int16_t nMode, LONG* lpSongEnd) {
  EVENT* lpEvents = ListEvents(lpList);
  LONG lCount = lpList->lCount;
  LONG lEnd = -1;
  for (LONG i = 0; i < lCount; ++i) {
    EVENT& e = lpEvents[i];
    if (HasEventData(e.cStatus)) SetEventData(e, 0);
    if (e.cStatus >= 0x80 && e.cStatus < 0xF0) {  // a channel message's data bytes are sent as they are
      e.cData1 &= DATA_BITS;
      e.cData2 &= DATA_BITS;
    }
    if (e.cStatus == EV_END && lEnd < 0) lEnd = i;
  }
  // Refuses a list without an end event and one whose first end event comes before the last
  // record.
  if (lEnd < 0 || lEnd != lCount - 1) return FALSE;
  if (lpSongEnd && nMode == MODE_LINEAR)
    for (LONG i = 0; i < lEnd; ++i) {
      LONG lTime = lpEvents[i].lTime;  // packed: copied before it binds to a reference
      *lpSongEnd = std::max(*lpSongEnd, lTime);
    }
  for (LONG i = 0; i < lEnd; ++i) {
    EVENT& e = lpEvents[i];
    if (!HasEventData(e.cStatus)) continue;
    LONG lLength;
    // The length is held against what the file has left before memory is allocated for it.
    if (!stReader.Read(&lLength, sizeof lLength) || !stReader.Holds(lLength, 1)) return FALSE;
    // Length 0 stands for an event without data; its handle was already cleared above.
    if (lLength == 0) continue;
    bool bRead;
    SetEventData(e, ReadDataBlock(stReader, lLength, bRead));
    if (!bRead) return FALSE;
  }
  return TRUE;
}

BOOL ReadPatternList(FileReader& stReader, TRACK& stTrack) {
  LONG c = stTrack.nPatCount;
  stTrack.hPatList = 0;
  stTrack.nPatAlloc = 0;
  if (c == 0) return TRUE;
  // The count stays 0 until the list is complete, so a failure never leaves a count without a list
  // behind it.
  stTrack.nPatCount = 0;
  if (!stReader.Holds(c, sizeof(std::int16_t))) return Fail(IDS_READERROR);
  HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(c) * sizeof(std::int16_t));
  auto* lpList = hList ? LockAs<std::int16_t>(hList) : nullptr;
  if (!lpList) {
    if (hList) GlobalFree(hList);
    return FALSE;
  }
  // Each entry has to be a valid pattern index, because a single one outside 0 to NUM_PATTERNS - 1
  // fails the load.
  bool bRead = stReader.Read(lpList, static_cast<DWORD>(c) * sizeof(std::int16_t)) &&
               std::all_of(lpList, lpList + c, [](std::int16_t n) { return n >= 0 && n < NUM_PATTERNS; });
  GlobalUnlock(hList);
  if (!bRead) {
    GlobalFree(hList);
    return Fail(IDS_READERROR);
  }
  stTrack.hPatList = hList;
  stTrack.nPatCount = static_cast<std::int16_t>(c);
  stTrack.nPatAlloc = static_cast<std::int16_t>(c);
  return TRUE;
}

BOOL ReadConductor(FileReader& stReader, SONGHDR& h) {
  if (h.hConductor) GlobalFree(h.hConductor);
  h.hConductor = 0;
  h.lpConductor = 0;
  WORD wCount;
  if (!stReader.Read(&wCount, sizeof wCount)) return FALSE;
  if (wCount == 0) return TRUE;
  if (wCount > MAX_CONDUCTOR_RECORDS || !stReader.Holds(wCount, sizeof(CONDEVENT))) return FALSE;
  auto wBytes = static_cast<WORD>(wCount * sizeof(CONDEVENT));
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, wBytes + sizeof(CONDHEADER) + 1);
  auto* lpHeader = hBlock ? LockAs<CONDHEADER>(hBlock) : nullptr;
  if (!lpHeader) {
    if (hBlock) GlobalFree(hBlock);
    // A song is not loaded without its conductor, whereas missing memory for comments or event
    // data only drops those.
    return Fail(IDS_NOTEMPOMAP);
  }
  // The ring starts out full, with all its bytes in use and reading at the first record.
  lpHeader->wSize = wBytes;
  lpHeader->wUsed = wBytes;
  lpHeader->wRead = 0;
  bool bRead = stReader.Read(lpHeader + 1, wBytes);
  GlobalUnlock(hBlock);
  if (!bRead) {
    GlobalFree(hBlock);
    return FALSE;
  }
  h.hConductor = hBlock;
  return TRUE;
}

BOOL ReadBookmarks(FileReader& stReader, SONGHDR& h) {
  // Any handle already in h is overwritten without being freed, so h must not own a bookmark block
  // when this is called.
  h.hBookmarks = 0;
  h.wBookmarks = 0;
  WORD wCount;
  if (!stReader.Read(&wCount, sizeof wCount)) return FALSE;
  if (wCount == 0) return TRUE;
  if (!stReader.Holds(wCount, sizeof(BOOKMARK))) return FALSE;
  DWORD dwBytes = static_cast<DWORD>(wCount) * sizeof(BOOKMARK);
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, dwBytes);
  auto* lpMarks = hBlock ? LockAs<BOOKMARK>(hBlock) : nullptr;
  if (!lpMarks) {
    if (hBlock) GlobalFree(hBlock);
    return Fail(IDS_NOTEMPOMAP);
  }
  bool bRead = stReader.Read(lpMarks, dwBytes);
  for (WORD i = 0; i < wCount; ++i) CopyTextField(lpMarks[i].szName, lpMarks[i].szName, sizeof lpMarks[i].szName);
  GlobalUnlock(hBlock);
  if (!bRead) {
    GlobalFree(hBlock);
    return FALSE;
  }
  h.hBookmarks = hBlock;
  h.wBookmarks = wCount;
  return TRUE;
}

BOOL ReadComments(FileReader& stReader, SONGHDR& h) {
  if (h.hComments) GlobalFree(h.hComments);
  h.hComments = 0;
  h.wCommentLen = 0;
  std::int16_t nLength;
  if (!stReader.Read(&nLength, sizeof nLength)) return FALSE;
  if (nLength <= 0) return TRUE;
  if (!stReader.Holds(nLength, 1)) return Fail(IDS_COMMENTSREADERROR);
  // The extra zeroed byte ends the text, since the file stores it without a terminator.
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(nLength) + 1);
  auto* lpText = hBlock ? LockAs<char>(hBlock) : nullptr;
  if (!lpText) {  // no memory: the song goes without its comments
    if (hBlock) GlobalFree(hBlock);
    // Skipping the text keeps the file in step for the score print settings that follow.
    return stReader.Skip(static_cast<DWORD>(nLength));
  }
  bool bRead = stReader.Read(lpText, static_cast<DWORD>(nLength));
  GlobalUnlock(hBlock);
  if (!bRead) {
    GlobalFree(hBlock);
    return Fail(IDS_COMMENTSREADERROR);
  }
  h.hComments = hBlock;
  h.wCommentLen = static_cast<WORD>(nLength);
  return TRUE;
}

// Makes the record that goes into the file. The event count is settled first because the pattern
// count depends on it: a linear track with only its end event gets 0 events and so 0 patterns.
TRACK TrackForFile(const TRACK& stTrack) {
  TRACK t = stTrack;
  t.lEvents = ListCountToWrite(stTrack, stTrack.nMode != MODE_LINK);
  t.nPatCount = PatListCountToWrite(stTrack, t.lEvents);
  ClearTrackRuntime(t);
  return t;
}

PATTERN PatternForFile(const PATTERN& stPattern) {
  PATTERN p = stPattern;
  // A lone end event is kept for a pattern, as ReadPatternEvents has no special case for a single
  // record.
  p.lEvents = ListCountToWrite(stPattern, false);
  ClearPatternRuntime(p);
  return p;
}

SONGBLOCK SongBlockForFile() {
  SONGBLOCK stBlock = stSong;
  SONGHDR& h = stBlock.stHeader;
  // Both counts are limited by the real block sizes while the handles are still there;
  // ClearHeaderRuntime zeroes them right after.
  h.wBookmarks = static_cast<WORD>(std::min<DWORD>(h.wBookmarks, EntriesIn<BOOKMARK>(h.hBookmarks)));
  h.wCommentLen = static_cast<WORD>(std::min<DWORD>({h.wCommentLen, EntriesIn<char>(h.hComments), 0x7FFF}));
  ClearHeaderRuntime(h);
  for (int n = 0; n < NUM_TRACKS; ++n) stBlock.stTracks[n] = TrackForFile(stTracks[n]);
  for (int n = 0; n < NUM_PATTERNS; ++n) stBlock.stPatterns[n] = PatternForFile(stPatterns[n]);
  return stBlock;
}

BOOL WriteTrackEvents(FileWriter& stWriter, const TRACK& stTrack) {
  // Works out the same counts as the stored header, so the amount written is the amount the reader
  // will look for.
  TRACK stStored = TrackForFile(stTrack);
  if (!WriteListRecords(stWriter, stTrack, stStored.lEvents)) return FALSE;
  if (stStored.nPatCount == 0) return TRUE;
  auto* lpList = LockAs<std::int16_t>(stTrack.hPatList);
  if (!lpList) return FALSE;
  bool bWritten = stWriter.Write(lpList, static_cast<DWORD>(stStored.nPatCount) * sizeof(std::int16_t));
  GlobalUnlock(stTrack.hPatList);
  return bWritten;
}

BOOL WritePatternEvents(FileWriter& stWriter, const PATTERN& stPattern) {
  return WriteListRecords(stWriter, stPattern, PatternForFile(stPattern).lEvents);
}

// Every event of a data kind before the end event gets its length and bytes; one without a
// block is written with length 0, so the reader stays in step.
BOOL WriteEventData(FileWriter& stWriter, const EVENTLIST* lpList, LONG lCount) {
  const auto* lpEvents = reinterpret_cast<const EVENT*>(lpList + 1);
  for (LONG i = 0; i < lCount && lpEvents[i].cStatus != EV_END; ++i)
    if (HasEventData(lpEvents[i].cStatus) && !WriteDataBlock(stWriter, EventData(lpEvents[i]))) return FALSE;
  return stWriter.Ok();
}

// The records in use are counted from the bytes in use, not from the block's capacity.
BOOL WriteConductor(FileWriter& stWriter, const SONGHDR& h) {
  auto* lpHeader = h.hConductor ? LockAs<CONDHEADER>(h.hConductor) : nullptr;
  // A count of 0 is also written when the block cannot be locked, and ReadConductor takes it as no
  // conductor.
  if (!lpHeader) return stWriter.WriteValue(WORD{0});
  DWORD dwRecords = std::min<DWORD>(lpHeader->wUsed / sizeof(CONDEVENT), EntriesIn<CONDEVENT>(h.hConductor, sizeof(CONDHEADER)));
  auto wCount = static_cast<WORD>(dwRecords);
  bool bWritten = stWriter.WriteValue(wCount) && stWriter.Write(lpHeader + 1, wCount * sizeof(CONDEVENT));
  GlobalUnlock(h.hConductor);
  return bWritten;
}

BOOL WriteBookmarks(FileWriter& stWriter, const SONGHDR& h) {
  // The count is limited again here because h is the live header, not the corrected copy at the
  // head of the file.
  auto wCount = static_cast<WORD>(std::min<DWORD>(h.wBookmarks, EntriesIn<BOOKMARK>(h.hBookmarks)));
  auto* lpMarks = wCount ? LockAs<BOOKMARK>(h.hBookmarks) : nullptr;
  if (!lpMarks) return stWriter.WriteValue(WORD{0});
  bool bWritten = stWriter.WriteValue(wCount) && stWriter.Write(lpMarks, wCount * sizeof(BOOKMARK));
  GlobalUnlock(h.hBookmarks);
  return bWritten;
}

// ---- The commands ---------------------------------------------------------------------------

BOOL LoadSong(HFILE hFile) {
  BeginLoadProgress(LOADKIND::SONG, FALSE, NUM_TRACKS);
  SetLoadProgressText(IDS_READINGHEADER, 0);
  auto stLoad = std::make_unique<SONGLOAD>();
  BOOL bLoaded;
  {
    // The reader lives in its own scope so that it is gone before the file handle is closed.
    auto stReader = std::make_unique<FileReader>(hFile);
    bLoaded = ReadSongFile(*stReader, *stLoad);
  }
  // The handle is closed here on success and failure alike, so the caller must not use it again;
  // LoadSettings leaves its handle open.
  _lclose(hFile);
  if (bLoaded)
    TakeSong(*stLoad);
  else
    DiscardSongBlock(stLoad->stBlock);
  EndLoadProgress();
  if (!bLoaded) ErrorBox(IDS_SONGREADERROR);
  return bLoaded;
}

// The settings take effect only after the whole file was read and checked. SETTINGSLOAD owns no
// memory blocks, so a failure needs no cleanup beyond the structure itself.
BOOL LoadSettings(HFILE hFile) {
  auto stLoad = std::make_unique<SETTINGSLOAD>();
  auto stReader = std::make_unique<FileReader>(hFile);
  if (!ReadSettingsFile(*stReader, *stLoad)) return FALSE;
  TakeSettings(*stLoad);
  return TRUE;
}

BOOL SaveSong(LPCSTR szPath) {
  BeginLoadProgress(LOADKIND::SONG, TRUE, NUM_TRACKS);
  // The progress display is ended before any message box appears, as in LoadSong.
  BOOL bSaved = WriteSongQuietly(szPath);
  EndLoadProgress();
  if (!bSaved) ErrorBox(IDS_FILEWRITEERROR);
  return bSaved;
}

// Reports failure only through its result; SaveSong adds the progress display and the message.
BOOL WriteSongQuietly(LPCSTR szPath) { return SaveFileSafely(szPath, WriteSongFile, nullptr); }

BOOL SaveSettings(LPCSTR szPath) {
  BOOL bSaved = SaveFileSafely(szPath, WriteSettingsFile, nullptr);
  if (!bSaved) ErrorBox(IDS_FILEWRITEERROR);
  return bSaved;
}

// Works in place, so szPath needs room for the new extension and its zero. The old dot is cut off
// too, so szExtension brings its own: SONG.MID with .BAK becomes SONG.BAK.
void ReplaceExtension(char* szPath, const char* szExtension) {
  char* lpDot = std::strrchr(szPath, '.');
  if (lpDot) *lpDot = '\0';
  std::strcat(szPath, szExtension);
}
