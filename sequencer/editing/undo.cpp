// The one-level undo: a snapshot of what an edit may change, in a private temporary file, put
// back by the Undo command. A snapshot is kept only when all of it was written, and put back
// only when all of it was read and checked, so that Undo never leaves the song worse.
#include "editing.h"

#include "filestream.h"
#include "services.h"
#include "seekindex.h"
#include "songfile.h"

#include <algorithm>
#include <memory>
#include <vector>

BOOL16 bUndoAvailable;
char szUndoPath[PATH_SIZE];

namespace {

// What the snapshot file holds, as it was written: the readers of the song file's pieces take
// the counts of a track's list and pattern list from the record they read into.
struct SNAPSHOTTRACK {
  std::int16_t nTrack;
  LONG lEvents;
  std::int16_t nMode;
  std::int16_t nPatCount;
};

struct SNAPSHOT {
  std::int16_t nKind = 0;
  std::vector<SNAPSHOTTRACK> stTracks;
  std::int16_t nPattern = -1;
  LONG lPatternEvents = 0;
  LONG lSongLength = 0;  // before the edit, for a track snapshot
};

SNAPSHOT stSnapshot;

// A snapshot read back, not yet the song's.
struct RESTORE {
  std::vector<std::pair<std::int16_t, TRACK>> stTracks;
  SONGHDR stConductor{};
  PATTERN stPattern{};
  LONG lSongEnd = 0;
};

bool WriteTrack(FileWriter& stWriter, std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  const TRACK stStored = TrackForFile(t);
  const LONG lEvents = stStored.lEvents;
  stSnapshot.stTracks.push_back(SNAPSHOTTRACK{nTrack, lEvents, t.nMode, stStored.nPatCount});
  return stWriter.WriteValue(nTrack) && stWriter.WriteValue(lEvents) && WriteTrackEvents(stWriter, t);
}

bool WriteTracks(FileWriter& stWriter, std::int16_t nOwner) {
  std::vector<std::int16_t> stChosen;
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n)
    if (nOwner == n || (nOwner < 0 && stSelected[n])) stChosen.push_back(n);
  const auto nCount = static_cast<std::int16_t>(stChosen.size());
  if (!stWriter.WriteValue(stSnapshot.nKind) || !stWriter.WriteValue(nCount)) return false;
  stSnapshot.lSongLength = stSongHdr.lSongLength;
  for (std::int16_t nTrack : stChosen)
    if (!WriteTrack(stWriter, nTrack)) return false;
  return WriteConductor(stWriter, stSongHdr);
}

bool WritePattern(FileWriter& stWriter, std::int16_t nPattern) {
  const PATTERN& p = stPatterns[nPattern];
  stSnapshot.nPattern = nPattern;
  stSnapshot.lPatternEvents = PatternForFile(p).lEvents;
  const LONG lEvents = stSnapshot.lPatternEvents;
  return stWriter.WriteValue(std::int16_t{0}) && stWriter.WriteValue(std::int16_t{1}) && stWriter.WriteValue(nPattern) &&
         stWriter.WriteValue(lEvents) && WritePatternEvents(stWriter, p);
}

bool WriteSnapshot(HFILE hFile, std::int16_t nOwner, std::int16_t bIsTrack) {
  stSnapshot = SNAPSHOT{};
  stSnapshot.nKind = bIsTrack;
  auto stWriter = std::make_unique<FileWriter>(hFile);
  const bool bWritten = bIsTrack ? WriteTracks(*stWriter, nOwner) : WritePattern(*stWriter, nOwner);
  return bWritten && stWriter->Flush();
}

void FreeList(HGLOBAL hList) {
  if (!hList) return;
  FreeEventData(hList);
  GlobalFree(hList);
}

// Frees an owner's list, unlocking it first when the record holds it locked.
template <class OWNER>
void ReleaseList(OWNER& stOwner) {
  if (stOwner.hEvents && stOwner.lpEvents) GlobalUnlock(stOwner.hEvents);
  FreeList(stOwner.hEvents);
  stOwner.hEvents = 0;
  stOwner.lpEvents = 0;
  stOwner.lEvents = 0;
}

void Discard(RESTORE& stRestore) {
  for (auto& [nTrack, t] : stRestore.stTracks) {
    FreeList(t.hEvents);
    if (t.hPatList) GlobalFree(t.hPatList);
  }
  if (stRestore.stConductor.hConductor) GlobalFree(stRestore.stConductor.hConductor);
  FreeList(stRestore.stPattern.hEvents);
  stRestore = RESTORE{};
}

bool ReadTrack(FileReader& stReader, const SNAPSHOTTRACK& stWritten, RESTORE& stRestore) {
  std::int16_t nTrack;
  LONG lEvents;
  if (!stReader.Read(&nTrack, sizeof nTrack) || !stReader.Read(&lEvents, sizeof lEvents)) return false;
  if (nTrack != stWritten.nTrack || lEvents != stWritten.lEvents) return false;
  TRACK t = stTracks[nTrack];
  t.hEvents = 0;
  t.lpEvents = 0;
  t.hPatList = 0;
  t.lpPatList = 0;
  t.lEvents = lEvents;
  t.nMode = stWritten.nMode;
  t.nPatCount = stWritten.nPatCount;
  stRestore.stTracks.emplace_back(nTrack, t);
  return ReadTrackEvents(stReader, stRestore.stTracks.back().second, &stRestore.lSongEnd);
}

bool ReadTracks(FileReader& stReader, std::int16_t nCount, RESTORE& stRestore) {
  if (nCount < 0 || static_cast<std::size_t>(nCount) != stSnapshot.stTracks.size()) return false;
  for (const SNAPSHOTTRACK& stWritten : stSnapshot.stTracks)
    if (!ReadTrack(stReader, stWritten, stRestore)) return false;
  return ReadConductor(stReader, stRestore.stConductor);
}

bool ReadPattern(FileReader& stReader, std::int16_t nCount, RESTORE& stRestore) {
  std::int16_t nPattern;
  LONG lEvents;
  if (nCount != 1 || !stReader.Read(&nPattern, sizeof nPattern) || !stReader.Read(&lEvents, sizeof lEvents)) return false;
  if (nPattern != stSnapshot.nPattern || lEvents != stSnapshot.lPatternEvents) return false;
  PATTERN& p = stRestore.stPattern;
  p = stPatterns[nPattern];
  p.hEvents = 0;
  p.lpEvents = 0;
  p.lEvents = lEvents;
  return ReadPatternEvents(stReader, p);
}

bool ReadSnapshot(HFILE hFile, RESTORE& stRestore) {
  auto stReader = std::make_unique<FileReader>(hFile);
  std::int16_t nKind, nCount;
  if (!stReader->Read(&nKind, sizeof nKind) || !stReader->Read(&nCount, sizeof nCount)) return false;
  if ((nKind != 0) != (stSnapshot.nKind != 0)) return false;
  const bool bRead = nKind ? ReadTracks(*stReader, nCount, stRestore) : ReadPattern(*stReader, nCount, stRestore);
  return bRead && stReader->Remaining() == 0;
}

// How far a track the snapshot left alone reaches: its end event, or the patterns it plays one
// after another.
LONG TrackReach(const TRACK& t) {
  LONG lReach = 0;
  if (const auto* lpList = t.hEvents ? static_cast<const EVENTLIST*>(GlobalLock(t.hEvents)) : nullptr) {
    if (lpList->lCount > 0) lReach = ListEvents(lpList)[lpList->lCount - 1].lTime;
    GlobalUnlock(t.hEvents);
  }
  if (const auto* lpEntries = t.nPatCount > 0 && t.hPatList ? static_cast<const std::int16_t*>(GlobalLock(t.hPatList)) : nullptr) {
    LONG lPatterns = 0;
    for (std::int16_t i = 0; i < t.nPatCount; ++i)
      if (lpEntries[i] >= 0 && lpEntries[i] < NUM_PATTERNS) lPatterns += stPatterns[lpEntries[i]].lLength;
    GlobalUnlock(t.hPatList);
    lReach = std::max(lReach, lPatterns);
  }
  return lReach;
}

// An edit that moved events later lengthened the song; undone, the song ends where it did
// before, unless the tracks outside the snapshot or the events put back reach further.
LONG LengthAfterRestore(const RESTORE& stRestore) {
  LONG lLength = stSnapshot.lSongLength;
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    const bool bRestored = std::any_of(stRestore.stTracks.begin(), stRestore.stTracks.end(), [n](const auto& stTrack) { return stTrack.first == n; });
    if (!bRestored) lLength = std::max(lLength, TrackReach(stTracks[n]));
  }
  return stRestore.lSongEnd >= lLength ? stRestore.lSongEnd + 1 : lLength;
}

// The tracks get their lists back, and their pattern lists when the snapshot held them; the
// conductor comes back with the tracks.
void TakeTracks(RESTORE& stRestore) {
  for (auto& [nTrack, stRead] : stRestore.stTracks) {
    TRACK& t = stTracks[nTrack];
    ReleaseList(t);
    t.hEvents = stRead.hEvents;
    t.lEvents = stRead.hEvents ? stRead.lEvents : 0;
    stRead.hEvents = 0;
    if (!stRead.hPatList) continue;
    if (t.hPatList) {
      if (t.lpPatList) GlobalUnlock(t.hPatList);
      GlobalFree(t.hPatList);
    }
    t.hPatList = stRead.hPatList;
    t.lpPatList = 0;
    t.nPatCount = stRead.nPatCount;
    t.nPatAlloc = stRead.nPatAlloc;
    stRead.hPatList = 0;
  }
  SONGHDR& h = stSongHdr;
  if (h.hConductor) {
    if (h.lpConductor) GlobalUnlock(h.hConductor);
    GlobalFree(h.hConductor);
  }
  h.hConductor = stRestore.stConductor.hConductor;
  h.lpConductor = 0;
  stRestore.stConductor.hConductor = 0;
  stSongHdr.lSongLength = LengthAfterRestore(stRestore);
}

void TakePattern(RESTORE& stRestore) {
  PATTERN& p = stPatterns[stSnapshot.nPattern];
  ReleaseList(p);
  p.hEvents = stRestore.stPattern.hEvents;
  p.lEvents = p.hEvents ? stRestore.stPattern.lEvents : 0;
  stRestore.stPattern.hEvents = 0;
}

void RemoveFile(LPCSTR szPath) {
  OFSTRUCT stInfo{};
  if (szPath[0]) OpenFile(szPath, &stInfo, OF_DELETE);
}

}  // namespace

void SaveUndo(std::int16_t nOwner, std::int16_t bIsTrack) {
  ForgetSeekIndexes(nOwner, bIsTrack);  // what is about to change may change in place
  DeleteUndo();
  if (!GetTempFileName(0, "TVX", 0, szUndoPath)) {
    szUndoPath[0] = '\0';
    ErrorBox(IDS_NOTEMPFILE);
    return;
  }
  // The name came with the file, made for this user alone: it is opened, never created again.
  const HFILE hFile = _lopen(szUndoPath, OF_WRITE);
  if (hFile == HFILE_ERROR) {
    DeleteUndo();
    ErrorBox(IDS_NOTEMPFILE);
    return;
  }
  bUndoAvailable = 1;
  const bool bWritten = WriteSnapshot(hFile, nOwner, bIsTrack);
  if (_lclose(hFile) == HFILE_ERROR || !bWritten) {
    DeleteUndo();
    ErrorBox(IDS_NOTEMPFILE);
  }
}

void DeleteUndo() {
  RemoveFile(szUndoPath);
  szUndoPath[0] = '\0';
  stSnapshot = SNAPSHOT{};
  bUndoAvailable = 0;
}

void RestoreUndo() {
  if (!bUndoAvailable) return;
  const HFILE hFile = _lopen(szUndoPath, OF_READ);
  if (hFile == HFILE_ERROR) {
    ErrorBox(IDS_NOTEMPFILE);
    return;
  }
  RESTORE stRestore;
  const bool bRead = ReadSnapshot(hFile, stRestore);
  _lclose(hFile);
  if (bRead) {
    if (stSnapshot.nKind)
      TakeTracks(stRestore);
    else
      TakePattern(stRestore);
    bSongChanged = 1;
  }
  Discard(stRestore);
  DeleteUndo();
  if (!bRead) ErrorBox(IDS_UNDOREAD);
}
