// The sequencer's song model: the song block (header, 64 tracks, 255 patterns), the event lists
// of tracks and patterns, the conductor records, and the program-wide state that goes with them.
// The song and settings files store the song block byte for byte, so every record here is
// packed and fixed-width; fields that refer to memory hold 16-bit global handles.
#pragma once

#include <opendlg.h>
#include <win16/kernel.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int NUM_TRACKS = 64;
constexpr int NUM_PATTERNS = 255;
constexpr int PATH_SIZE = OFS_MAXPATHNAME;

// A far pointer field of a record names its locked block as segment:offset, with the block's
// handle as the segment; 0 while the block is not locked. It never holds a host address.
using FARPTR = DWORD;
constexpr FARPTR MakeFarPointer(HGLOBAL hBlock) { return static_cast<FARPTR>(hBlock) << 16; }

// A meter and tempo that every time conversion can divide by: the beat of 1920 / unit ticks is
// at least one tick, and the unit a note value the sequencer offers (1 to 64).
constexpr bool IsUsableMeter(int nBeats, int nBeatUnit, int nTempo) {
  return nBeats > 0 && nBeatUnit > 0 && nBeatUnit <= 64 && nTempo > 0;
}

// ---- Events -----------------------------------------------------------------------------------
constexpr BYTE EV_SYSEX = 0xF0;
constexpr BYTE EV_SYMBOL = 0xF1;
constexpr BYTE EV_LYRIC = 0xF3;
constexpr BYTE EV_MARK = 0xF4;
constexpr BYTE EV_MCI = 0xF5;
constexpr BYTE EV_END = 0xFC;
constexpr BYTE EV_DELETED = 0xFF;

constexpr BYTE OFFVEL_NONE = 128;  // the note was ended by a note-on of velocity 0
constexpr BYTE OFFVEL_OPEN = 255;  // no end found yet; also carried by every other event

#pragma pack(push, 1)

struct EVENT {
  BYTE cStatus;
  LONG lTime;
  BYTE cData1;
  BYTE cData2;
  BYTE cOffVel;
  LONG lOffTime;
  WORD wSpare1;
  WORD wSpare2;
};
static_assert(sizeof(EVENT) == 16);

// An event as the readers and recorders first make it: no end of its own yet.
inline EVENT MakeEvent(BYTE cStatus, LONG lTime, BYTE cData1 = 0, BYTE cData2 = 0) {
  EVENT e{};
  e.cStatus = cStatus;
  e.lTime = lTime;
  e.cData1 = cData1;
  e.cData2 = cData2;
  e.cOffVel = OFFVEL_OPEN;
  e.lOffTime = lTime;
  return e;
}
static_assert(offsetof(EVENT, lOffTime) == 8);

// The header of an event list block; the events follow it.
struct EVENTLIST {
  LONG lCapacity;
  LONG lCount;
  LONG lPlayIndex;
  LONG lSpare;
};
static_assert(sizeof(EVENTLIST) == 16);

// ---- Conductor --------------------------------------------------------------------------------
constexpr BYTE CT_TEMPO = 0xF1;
constexpr BYTE CT_BEATS = 0xF2;
constexpr BYTE CT_BEATLEN = 0xF3;
constexpr BYTE CT_ACCENT = 0xF4;
constexpr BYTE CT_TEMPOQL = 0xF5;
constexpr BYTE CT_KEY = 0xFA;
constexpr BYTE CT_END = 0xFC;
constexpr BYTE CT_DELETED = 0xFE;

struct CONDEVENT {
  BYTE cType;
  LONG lTime;
  std::int16_t nValue;
};
static_assert(sizeof(CONDEVENT) == 7);

// The conductor block's header, laid out like the interface manager's MidiRing header; the
// records follow from byte 14.
struct CONDHEADER {
  WORD wSize;  // capacity in bytes
  WORD wUsed;  // bytes in use
  WORD wRead;  // read (feed) index
  WORD wReserved[4];
};
static_assert(sizeof(CONDHEADER) == 14);

struct BOOKMARK {
  char szName[21];
  LONG lTime;
};
static_assert(sizeof(BOOKMARK) == 25);

// ---- The song block ---------------------------------------------------------------------------
enum TRACKMODE : std::int16_t { MODE_LINEAR = 0, MODE_LOOP = 1, MODE_PATTERN = 2, MODE_SETUP = 3, MODE_LINK = 4 };

struct SONGHDR {
  BYTE cLeadIn;
  BYTE bMetroPlay;
  BYTE bLeadInPlay;
  BYTE bMetroRecord;
  BYTE bLeadInRecord;
  BYTE cReserved5;
  BYTE bAccent;
  BYTE cReserved7;
  BYTE bLoop;
  BYTE bAutoRewind;
  BYTE bStartTime;
  BYTE bStopTime;
  LONG lStartTime;
  LONG lStopTime;
  WORD wRecFilter;
  BYTE cRecPort;
  BYTE cRecChannels[16];
  BYTE bOverdub;
  BYTE cReserved40;
  BYTE bChase;
  BYTE bSendSetup;
  BYTE bPunch;
  LONG lPunchIn;
  LONG lPunchOut;
  BYTE bLockEditors;
  std::int16_t nPlayTracks;
  std::int16_t nTempo;
  std::int16_t nBeats;
  std::int16_t nBeatUnit;
  BYTE cSmpteOffset[4];
  LONG lSongLength;
  std::int16_t bFollow;
  BYTE bShowComments;
  char szKeyMapFile[13];
  BYTE cReserved85;
  BYTE cMarkFontSize;
  BYTE cLyricFontSize;
  std::int16_t nNoteFontSize;
  BYTE cScoreWidth;
  BYTE bFillBeats;
  std::int16_t nInitialKey;
  BYTE bBeamNotes;
  BYTE cGrouping;
  BYTE bShowGrid;
  BYTE cMeasuresPerLine;
  BYTE bMixRecord;
  BYTE bMixPlayMoves;
  BYTE cFx1Ctrl;
  BYTE cFx2Ctrl;
  WORD wCommentLen;
  WORD wBookmarks;
  HGLOBAL hConductor;
  FARPTR lpConductor;
  HGLOBAL hSpare;
  HGLOBAL hBookmarks;
  HGLOBAL hComments;
};
static_assert(sizeof(SONGHDR) == 118);
static_assert(offsetof(SONGHDR, lStartTime) == 12);
static_assert(offsetof(SONGHDR, cRecPort) == 22);
static_assert(offsetof(SONGHDR, bOverdub) == 39);
static_assert(offsetof(SONGHDR, lPunchIn) == 44);
static_assert(offsetof(SONGHDR, nPlayTracks) == 53);
static_assert(offsetof(SONGHDR, cSmpteOffset) == 61);
static_assert(offsetof(SONGHDR, lSongLength) == 65);
static_assert(offsetof(SONGHDR, szKeyMapFile) == 72);
static_assert(offsetof(SONGHDR, nNoteFontSize) == 88);
static_assert(offsetof(SONGHDR, nInitialKey) == 92);
static_assert(offsetof(SONGHDR, cFx1Ctrl) == 100);
static_assert(offsetof(SONGHDR, hConductor) == 106);
static_assert(offsetof(SONGHDR, hComments) == 116);

struct TRACK {
  char szName[22];
  char szInstrument[22];
  BYTE bPlay;
  BYTE bSolo;
  BYTE bScanned;
  BYTE cChan;
  BYTE cVolume;
  BYTE cPan;
  BYTE cPort;
  BYTE cProg;
  BYTE cKeyMap;
  std::int16_t nTranspose;
  std::int16_t nMode;  // TRACKMODE
  std::int16_t nBank;
  LONG lPassOffset;
  BYTE cClef;
  BYTE cSplitNote;
  BYTE cResolution;
  BYTE cReserved66;
  LONG lEvents;
  HGLOBAL hEvents;
  FARPTR lpEvents;
  HGLOBAL hPatList;
  FARPTR lpPatList;
  std::int16_t nPatPos;
  std::int16_t nPatCount;
  std::int16_t nPatAlloc;
  char szInstrDB[13];
  BYTE cReserved102;
  BYTE cLinks[64];
  std::int16_t nLinkPos;
  LONG lElemIndex;
  BYTE bRoland;
  BYTE cFx1;
  BYTE cFx2;
  BYTE cReserved176[2];
};
static_assert(sizeof(TRACK) == 178);
static_assert(offsetof(TRACK, bPlay) == 44);
static_assert(offsetof(TRACK, nTranspose) == 53);
static_assert(offsetof(TRACK, lPassOffset) == 59);
static_assert(offsetof(TRACK, lEvents) == 67);
static_assert(offsetof(TRACK, hEvents) == 71);
static_assert(offsetof(TRACK, hPatList) == 77);
static_assert(offsetof(TRACK, nPatCount) == 85);
static_assert(offsetof(TRACK, szInstrDB) == 89);
static_assert(offsetof(TRACK, cLinks) == 103);
static_assert(offsetof(TRACK, nLinkPos) == 167);
static_assert(offsetof(TRACK, bRoland) == 173);

struct PATTERN {
  char szName[16];
  BYTE cChan;
  BYTE cPort;
  BYTE cBeats;
  BYTE cBeatUnit;
  std::int16_t nTempo;
  BYTE cKeyMap;
  BYTE cReserved23[3];
  LONG lEvents;
  LONG lLength;
  LONG lPassOffset;
  LONG lReserved38;
  HGLOBAL hEvents;
  FARPTR lpEvents;
};
static_assert(sizeof(PATTERN) == 48);
static_assert(offsetof(PATTERN, lEvents) == 26);
static_assert(offsetof(PATTERN, hEvents) == 42);

struct SONGBLOCK {
  SONGHDR stHeader;
  TRACK stTracks[NUM_TRACKS];
  PATTERN stPatterns[NUM_PATTERNS];
};
static_assert(sizeof(SONGBLOCK) == 23750);
static_assert(offsetof(SONGBLOCK, stTracks) == 118);
static_assert(offsetof(SONGBLOCK, stPatterns) == 11510);
static_assert(std::is_trivially_copyable_v<SONGBLOCK>);  // read and written as bytes

#pragma pack(pop)

// ---- Program-wide state -----------------------------------------------------------------------
extern SONGBLOCK stSong;  // the one song; stored whole by the song and settings files
extern SONGHDR& stSongHdr;
extern TRACK (&stTracks)[NUM_TRACKS];
extern PATTERN (&stPatterns)[NUM_PATTERNS];

extern std::int16_t stSelected[NUM_TRACKS];  // nonzero = track selected
extern LONG lBlockStart;                     // the block mark; equal ends mean none
extern LONG lBlockEnd;

// Transport state that the song model reads and sets; the frame window drives it.
extern BOOL16 bSongChanged;
extern BOOL16 bRecording;
extern BOOL16 bPatternMode;
// Set while the active editor shows a pattern; the time conversion then uses pattern
// nSelPattern's meter.
extern BOOL16 bPatternWindowActive;
extern std::int16_t nSelPattern;
// Whether the song's MCI commands may run: a song made here may; one read from a file only
// once the user agreed (asked once for that song).
enum MCITRUST : std::int16_t { MCI_UNASKED = 0, MCI_AGREED = 1, MCI_REFUSED = -1 };
extern std::int16_t nMciTrust;

extern HINSTANCE hInst;    // the program's instance, kept by the start-up
extern DWORD dwWinFlags;   // the Windows mode flags, read once at start-up

// Paths and settings read by InitPaths.
extern char szProgramDir[PATH_SIZE];       // ends with its separator
// szFileDir, where the open-file dialogs start, is the open-file request's (opendlg.h).
extern char szSettingsDir[PATH_SIZE];      // directory of the last settings file loaded
extern char szDefaultSettings[PATH_SIZE];  // DEFAULT.TVS in the program directory
extern char szBackupFile[PATH_SIZE];       // this copy's own backup song file
extern BOOL16 bAbsoluteSmpte;
extern BOOL16 bBigDisplay;
extern BYTE cRemoteChannel;
extern std::int16_t nRemotePort;
extern BOOL16 bRemoteOn;
extern std::int16_t nRemoteNotes[5];  // record, play, stop, rewind, fast forward

// ---- The song model ---------------------------------------------------------------------------
void InitTrack(std::int16_t nTrack);
void InitPattern(std::int16_t nPattern);
BOOL NewSong();  // TRUE when the settings came from DEFAULT.TVS
void FreeSong();
// A file replaces the song only once it was read: the song in memory is kept aside and a new
// one made to read into; EndSongReplace frees the kept song when the read succeeded, and
// otherwise frees what was read and gives the kept song back as it was, its unchanged flag,
// score print settings and file directory included.
void BeginSongReplace();
void EndSongReplace(BOOL bRead);
void FreeEventData(HGLOBAL hList);
void InitPaths();
void ClearTrackSelection();
void NoteToName(std::int16_t nNote, char* szBuffer);
std::int16_t NameToNote(char* szText);

// ---- Event lists ------------------------------------------------------------------------------
// String-table ids of the event lists' messages.
constexpr int IDS_TRACKFULL = 1065;        // "Can't Make more room in the Track."
constexpr int IDS_CANTLOCKRECORD = 1066;   // "Can't Lock the Record Track."
constexpr int IDS_CANTLOCKTRACK = 1067;    // "Can't Lock Selected Track."

constexpr LONG LIST_STEP = 512;                // slots added by a growth, spare slots a trim keeps
constexpr LONG MAX_TRACK_EVENTS_STANDARD = 62491;
constexpr LONG MAX_TRACK_EVENTS = 995935;
LONG TrackEventLimit();  // by the Windows mode

inline EVENT* ListEvents(EVENTLIST* lpList) { return reinterpret_cast<EVENT*>(lpList + 1); }
inline const EVENT* ListEvents(const EVENTLIST* lpList) { return reinterpret_cast<const EVENT*>(lpList + 1); }
constexpr DWORD ListBytes(LONG lCapacity) {
  return static_cast<DWORD>(lCapacity + 2) * sizeof(EVENT);
}

// System exclusive, lyric, mark and MCI events keep the handle of their data block in the two
// data bytes; the event that holds the handle owns the block.
constexpr bool HasEventData(BYTE cStatus) {
  return cStatus == EV_SYSEX || cStatus == EV_LYRIC || cStatus == EV_MARK || cStatus == EV_MCI;
}
constexpr HGLOBAL EventData(const EVENT& stEvent) { return MAKEWORD(stEvent.cData1, stEvent.cData2); }
inline void SetEventData(EVENT& stEvent, HGLOBAL hData) {
  stEvent.cData1 = LOBYTE(hData);
  stEvent.cData2 = HIBYTE(hData);
}
// Gives a copy of an event a data block of its own; FALSE (and no block) when memory fails.
BOOL CopyEventData(EVENT& stEvent);

// The functions below take and return the locked list; an insertion may move the block, so its
// result replaces the caller's pointer. An inserted event's data block now belongs to the list.
EVENTLIST* GetTrackEvents(std::int16_t nTrack);
EVENTLIST* GetPatternEvents(std::int16_t nPattern);
EVENTLIST* InsertTrackEvent(EVENT stEvent, std::int16_t nTrack, EVENTLIST* lpList);
EVENTLIST* InsertPatternEvent(EVENT stEvent, std::int16_t nPattern, EVENTLIST* lpList);
void TrimTrackEvents(std::int16_t nTrack);      // -1: every track
void TrimPatternEvents(std::int16_t nPattern);  // -1: every pattern
void DeleteEvent(LONG lIndex, EVENTLIST* lpList, std::int16_t nOwner, std::int16_t bIsTrack);
void CloseRecordNote(EVENT stNoteOff, EVENTLIST* lpList);
void ClosePatternNote(EVENT stNoteOff, std::int16_t nPattern, EVENTLIST* lpList);
