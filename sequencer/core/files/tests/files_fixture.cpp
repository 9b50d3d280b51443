/*
 * Fills the program's global song with test data and turns a whole song into plain values that can
 * be compared with ==. The Add and Set helpers put events and movable memory blocks into the
 * song's globals, so the song must have been started before they are called. TakeSnapshot follows
 * the same handles back and replaces each by the bytes behind it, because handle values say
 * nothing about whether two songs are equal. The path and byte helpers let a test write, damage
 * and reopen files in a directory that lasts for one process.
 */
#include "files_fixture.h"

#include "services.h"
#include "songfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

// Made at first use and removed when the test program ends.
std::filesystem::path TestDir() {
  struct Dir {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tivrel-files-test-" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() {
      std::error_code stError;
      // With an error_code a failed removal does not throw; an exception leaving this destructor
      // would end the program.
      std::filesystem::remove_all(path, stError);
    }
  };
  static const Dir stDir;
  return stDir.path;
}

std::string TestPath(const std::string& name) { return (TestDir() / name).string(); }

// A file that can't be opened gives an empty vector.
std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

HFILE OpenForReading(const std::string& path) { return _lopen(path.c_str(), READ); }


EVENT Note(LONG lTime, LONG lOffTime, BYTE cNote, BYTE cOffVel, BYTE cChan) {
  EVENT e = MakeEvent(0x90 | cChan, lTime, cNote, 100);
  e.cOffVel = cOffVel;
  e.lOffTime = lOffTime;
  return e;
}

// The block is two 32-bit lengths, both the text's, then the text from byte 8: "oh" gives 2, 2,
// 'o', 'h' and a terminator that neither length counts. The event keeps the handle, so the block
// outlives this call.
EVENT WithText(BYTE cStatus, LONG lTime, const std::string& text) {
  auto lLength = static_cast<LONG>(text.size());
  HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, 8 + static_cast<DWORD>(lLength) + 1);
  auto* p = static_cast<char*>(GlobalLock(hData));
  std::memcpy(p, &lLength, 4);
  std::memcpy(p + 4, &lLength, 4);
  std::memcpy(p + 8, text.c_str(), text.size() + 1);
  GlobalUnlock(hData);
  EVENT e = MakeEvent(cStatus, lTime);
  SetEventData(e, hData);
  return e;
}

std::string DataBytes(HGLOBAL hData) {
  auto* p = hData ? static_cast<const char*>(GlobalLock(hData)) : nullptr;
  if (!p) return "<none>";
  LONG lLength;
  // The second of the two lengths, at byte 4, says how many bytes follow from byte 8.
  std::memcpy(&lLength, p + 4, 4);
  std::string bytes(p + 8, static_cast<std::size_t>(lLength));
  GlobalUnlock(hData);
  return bytes;
}

void AddTrackEvents(std::int16_t nTrack, const std::vector<EVENT>& events) {
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  // Each insertion returns the list pointer to go on with; the one passed in must not be used
  // again.
  for (const EVENT& e : events) lpList = InsertTrackEvent(e, nTrack, lpList);
  GlobalUnlock(stTracks[nTrack].hEvents);
  // Once unlocked the block may move, so the stored pointer is cleared with it.
  stTracks[nTrack].lpEvents = 0;
}

void AddPatternEvents(std::int16_t nPattern, const std::vector<EVENT>& events) {
  EVENTLIST* lpList = GetPatternEvents(nPattern);
  for (const EVENT& e : events) lpList = InsertPatternEvent(e, nPattern, lpList);
  GlobalUnlock(stPatterns[nPattern].hEvents);
  stPatterns[nPattern].lpEvents = 0;
}

// wCapacityRecords must be at least the number of records, since the room is sized from it alone.
// The header stores both sizes in bytes, not records.
void SetConductor(const std::vector<CONDEVENT>& records, WORD wCapacityRecords) {
  auto wUsed = static_cast<WORD>(records.size() * sizeof(CONDEVENT));
  auto wSize = static_cast<WORD>(wCapacityRecords * sizeof(CONDEVENT));
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + wSize + 1);
  auto* h = static_cast<CONDHEADER*>(GlobalLock(hBlock));
  h->wSize = wSize;
  h->wUsed = wUsed;
  std::memcpy(h + 1, records.data(), wUsed);
  GlobalUnlock(hBlock);
  stSongHdr.hConductor = hBlock;
}

void SetBookmarks(const std::vector<BOOKMARK>& marks) {
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(marks.size() * sizeof(BOOKMARK)));
  std::memcpy(GlobalLock(hBlock), marks.data(), marks.size() * sizeof(BOOKMARK));
  GlobalUnlock(hBlock);
  stSongHdr.hBookmarks = hBlock;
  stSongHdr.wBookmarks = static_cast<WORD>(marks.size());
}

void SetComments(const std::string& text) {
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(text.size() + 1));
  std::memcpy(GlobalLock(hBlock), text.c_str(), text.size() + 1);
  GlobalUnlock(hBlock);
  stSongHdr.hComments = hBlock;
  // The terminator is stored in the block but not counted.
  stSongHdr.wCommentLen = static_cast<WORD>(text.size());
}

namespace {

std::string EventText(const EVENT& e) {
  EVENT stCopy = e;
  // The handle would make equal events differ, so it is zeroed in the copy and the data's own
  // bytes are appended instead.
  if (HasEventData(e.cStatus)) SetEventData(stCopy, 0);
  std::string text(reinterpret_cast<const char*>(&stCopy), sizeof stCopy);
  if (HasEventData(e.cStatus)) text += "|" + DataBytes(EventData(e));
  return text;
}

template <class OWNER>
std::vector<std::string> ListTexts(const OWNER& stOwner, LONG lCount) {
  std::vector<std::string> texts;
  auto* lpList = lCount ? static_cast<EVENTLIST*>(GlobalLock(stOwner.hEvents)) : nullptr;
  if (!lpList) return texts;
  for (LONG i = 0; i < lCount; ++i) texts.push_back(EventText(ListEvents(lpList)[i]));
  GlobalUnlock(stOwner.hEvents);
  return texts;
}

std::vector<BYTE> BlockBytes(HGLOBAL hBlock, DWORD dwFrom, DWORD dwBytes) {
  auto* p = hBlock ? static_cast<const BYTE*>(GlobalLock(hBlock)) : nullptr;
  if (!p) return {};
  std::vector<BYTE> bytes(p + dwFrom, p + dwFrom + dwBytes);
  GlobalUnlock(hBlock);
  return bytes;
}

}  // namespace

SongSnapshot TakeSnapshot() {
  SongSnapshot s;
  // Counts come from the block as the writers store it, so a list with only its end event counts
  // as none outside Link mode. The lists themselves are read through the live records, whose
  // handles the stored form leaves out.
  SONGBLOCK stBlock = SongBlockForFile();
  auto* p = reinterpret_cast<const BYTE*>(&stBlock);
  s.block.assign(p, p + sizeof stBlock);
  for (int n = 0; n < NUM_TRACKS; ++n) {
    s.lists.push_back(ListTexts(stTracks[n], stBlock.stTracks[n].lEvents));
    std::vector<std::int16_t> patterns(static_cast<std::size_t>(stBlock.stTracks[n].nPatCount));
    if (!patterns.empty()) {
      std::memcpy(patterns.data(), GlobalLock(stTracks[n].hPatList), patterns.size() * 2);
      GlobalUnlock(stTracks[n].hPatList);
    }
    s.patternLists.push_back(patterns);
  }
  for (int n = 0; n < NUM_PATTERNS; ++n) s.lists.push_back(ListTexts(stPatterns[n], stBlock.stPatterns[n].lEvents));
  if (stSongHdr.hConductor) {
    auto* h = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
    WORD wUsed = h->wUsed;
    GlobalUnlock(stSongHdr.hConductor);
    // Only the used bytes are taken, so conductors with different spare room still compare equal.
    s.conductor = BlockBytes(stSongHdr.hConductor, sizeof(CONDHEADER), wUsed);
  }
  s.bookmarks = BlockBytes(stSongHdr.hBookmarks, 0, stBlock.stHeader.wBookmarks * sizeof(BOOKMARK));
  auto comments = BlockBytes(stSongHdr.hComments, 0, stBlock.stHeader.wCommentLen);
  s.comments.assign(comments.begin(), comments.end());
  s.scorePrint.assign(stScorePrint, stScorePrint + SCOREPRINT_SIZE);
  return s;
}
