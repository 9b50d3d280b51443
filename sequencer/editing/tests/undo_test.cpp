// The undo snapshot: what it writes, what it puts back, and that a snapshot it cannot read whole
// leaves the song as it is.
#include "editing_fixture.h"

#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace editing_test;
namespace fs = std::filesystem;

// Checks the undo snapshot by saving it, changing the song and restoring it, then comparing
// tracks, patterns, conductor and song length with what was saved. The failing paths cut the file
// short, take away the folder for it or limit its size, and expect one message and an unharmed
// song. The tests work on the song's global state and on bUndoAvailable and szUndoPath, which
// SaveUndo sets. A snapshot serves for one restore, so each further round has to save again.
class UndoTest : public EditingTest {};

void SetConductor(std::initializer_list<std::int16_t> stTempos) {
  // The old block is freed first, so a test can call this again to change the tempos.
  if (stSongHdr.hConductor) GlobalFree(stSongHdr.hConductor);
  // Counts the records only; the header in front of them is added at the allocation.
  const auto wBytes = static_cast<WORD>(stTempos.size() * sizeof(CONDEVENT));
  stSongHdr.hConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + wBytes);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  lpHeader->wSize = lpHeader->wUsed = wBytes;
  auto* lpRecords = reinterpret_cast<CONDEVENT*>(lpHeader + 1);
  LONG lTime = 0;
  // A braced list is evaluated from left to right, so the time is advanced as each record is made.
  // {120, 90} gives 120 at 1920 and 90 at 3840.
  for (std::int16_t nTempo : stTempos) *lpRecords++ = CONDEVENT{CT_TEMPO, lTime += 1920, nTempo};
  GlobalUnlock(stSongHdr.hConductor);
}

std::vector<int> Tempos() {
  std::vector<int> stTempos;
  // No conductor, or one that cannot be locked, gives an empty list; there is then nothing to
  // unlock.
  auto* lpHeader = stSongHdr.hConductor ? static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor)) : nullptr;
  if (!lpHeader) return stTempos;
  const auto* lpRecords = reinterpret_cast<const CONDEVENT*>(lpHeader + 1);
  for (WORD i = 0; i < lpHeader->wUsed / sizeof(CONDEVENT); ++i) stTempos.push_back(lpRecords[i].nValue);
  GlobalUnlock(stSongHdr.hConductor);
  return stTempos;
}

void ClearTrack(std::int16_t nTrack) {
  // Takes out the events from 0 to TIME_END and leaves the track itself in place.
  EVENTLIST* lpList = Lock(nTrack);
  DeleteEventRange(0, TIME_END, 0, lpList, nTrack, 1, 0);
  Unlock(nTrack);
}

TEST_F(UndoTest, RestorePutsBackTheSelectedTracksAndTheConductorOnce) {
  AddEvents(0, {Note(0, 60, 100, 480), WithData(EV_SYSEX, 480, "\x43\x10\x4C")});
  AddEvents(2, {Channel(0xB0, 960, 7, 100)});
  AddEvents(3, {Channel(0xC0, 0, 9)});
  SetConductor({120, 90});
  // Track 3 stays unselected, to show that the snapshot covers the selection only.
  SelectOnly({0, 2});
  SaveUndo(-1, 1);
  ASSERT_TRUE(bUndoAvailable);
  // Copied now, because the name is needed after the restore to see that the file is gone.
  const std::string path = szUndoPath;
  EXPECT_EQ(fs::path(path).filename().string().substr(0, 3), "TVX");
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits; 0600 means that only the owner can read or write the
  // snapshot.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Each part is changed in its own way: track 0 is emptied, track 2 gains an event and the
  // conductor gets another tempo. Track 2 must come back with 960 alone, which shows that its
  // events are replaced and not merged.
  ClearTrack(0);
  AddEvents(2, {Note(100, 50, 1, 10)});
  ClearTrack(3);
  SetConductor({60});
  // Cleared so that only the restore can have set it when it is checked below.
  bSongChanged = 0;
  RestoreUndo();
  ASSERT_EQ(Events(0).size(), 2u);
  EXPECT_EQ(DataOf(Events(0)[1]), "\x43\x10\x4C");
  EXPECT_EQ(Times(2), std::vector<LONG>{960});
  EXPECT_TRUE(Events(3).empty());  // not in the snapshot: left as it is
  EXPECT_EQ(Tempos(), (std::vector<int>{120, 90}));
  EXPECT_TRUE(bSongChanged);
  EXPECT_FALSE(bUndoAvailable);
  EXPECT_FALSE(fs::exists(path));

  // Emptied again, since a second restore that still worked would refill the track.
  ClearTrack(0);
  RestoreUndo();  // used up: nothing happens
  EXPECT_TRUE(Events(0).empty());
  EXPECT_TRUE(stServices.errors.empty());
}

TEST_F(UndoTest, APatternSnapshotLeavesTheConductorAlone) {
  EVENTLIST* lpList = GetPatternEvents(4);
  // The insertion returns the list to go on with, which need not be the one passed in.
  lpList = InsertPatternEvent(Note(100, 60, 100, 10), 4, lpList);
  GlobalUnlock(stPatterns[4].hEvents);
  SetConductor({100});
  SaveUndo(4, 0);
  // Locked again through the pattern's handle, as a pointer from before the unlock may no longer
  // hold.
  lpList = static_cast<EVENTLIST*>(GlobalLock(stPatterns[4].hEvents));
  DeleteEventRange(0, TIME_END, 0, lpList, 4, 0, 0);
  GlobalUnlock(stPatterns[4].hEvents);
  SetConductor({50});
  RestoreUndo();
  lpList = static_cast<EVENTLIST*>(GlobalLock(stPatterns[4].hEvents));
  ASSERT_NE(lpList, nullptr);
  // The list counts one record more than the single note inserted.
  EXPECT_EQ(lpList->lCount, 2);
  EXPECT_EQ(+ListEvents(lpList)[0].lTime, 100);
  GlobalUnlock(stPatterns[4].hEvents);
  EXPECT_EQ(+stPatterns[4].lEvents, 2);
  EXPECT_EQ(Tempos(), std::vector<int>{50});
}

TEST_F(UndoTest, WithNoTrackSelectedOnlyTheConductorComesBack) {
  AddEvents(0, {Note(0, 60, 100, 10)});
  SetConductor({140});
  SelectOnly({});
  SaveUndo(-1, 1);
  // Both are changed after the save: the emptied track must stay empty while tempo 140 comes back.
  ClearTrack(0);
  SetConductor({70});
  RestoreUndo();
  EXPECT_TRUE(Events(0).empty());
  EXPECT_EQ(Tempos(), std::vector<int>{140});
}

// Events shifted later lengthen the song; undone, the song ends where it did, or where a track
// the snapshot left alone now reaches, by its events or by the patterns it plays.
TEST_F(UndoTest, UndoingAShiftLaterGivesTheSongItsLengthBack) {
  AddEvents(0, {Note(0, 60, 100, 480), Note(1440, 62, 100, 480)});
  enum GROWTH { NONE, EVENTS, PATTERNS };
  // Each round begins with the notes at 0 and 1440 that the restore of the round before put back.
  for (const GROWTH eOther : {NONE, EVENTS, PATTERNS}) {
    stSongHdr.lSongLength = 3840;
    SaveUndo(0, 1);
    ShiftEventRange(7680, 0, TIME_END, 0, Lock(0));
    Unlock(0);
    ASSERT_GT(LONG{stSongHdr.lSongLength}, 7680);
    LONG lExpected = 3840;
    if (eOther == EVENTS) {
      AddEvents(5, {Note(5000, 40, 100, 100)});
      lExpected = EndTime(5);
    } else if (eOther == PATTERNS) {
      TRACK& t = stTracks[6];
      t.hPatList = GlobalAlloc(GMEM_MOVEABLE, 2 * sizeof(std::int16_t));
      auto* lpEntries = static_cast<std::int16_t*>(GlobalLock(t.hPatList));
      // Pattern 3 is played twice at 4800 ticks, so track 6 reaches 9600, beyond the events that
      // the round before left on track 5.
      lpEntries[0] = lpEntries[1] = 3;
      GlobalUnlock(t.hPatList);
      t.nPatCount = 2;
      stPatterns[3].lLength = 4800;
      lExpected = 9600;
    }
    RestoreUndo();
    EXPECT_EQ(Times(0), (std::vector<LONG>{0, 1440}));
    EXPECT_EQ(LONG{stSongHdr.lSongLength}, lExpected) << eOther;
  }
}

// However short the file was cut, the song stays as the edit left it: nothing is swapped in.
TEST_F(UndoTest, ATruncatedSnapshotLeavesTheSongIntactAndSaysSo) {
  AddEvents(0, {Note(0, 60, 100, 480), WithData(EV_LYRIC, 480, std::string("la\0", 3)), Note(960, 62, 100, 480)});
  SetConductor({120});
  for (int nCut : {1, 2, 3}) {
    SaveUndo(0, 1);
    ClearTrack(0);
    AddEvents(0, {Note(7, 2, 2, 2)});
    SetConductor({33});
    const auto size = fs::file_size(szUndoPath);
    // The three cuts lose the last byte, lose half of the file, or leave only three bytes.
    const std::uintmax_t keep = nCut == 1 ? size - 1 : nCut == 2 ? size / 2 : 3;
    fs::resize_file(szUndoPath, keep);
    stServices.errors.clear();
    RestoreUndo();
    // Time 7 and tempo 33 are the edited state. Finding either one replaced would mean that a part
    // was swapped in before the file had been read whole.
    EXPECT_EQ(Times(0), std::vector<LONG>{7}) << keep;
    EXPECT_EQ(Tempos(), std::vector<int>{33}) << keep;
    EXPECT_EQ(stServices.errors, std::vector<int>{IDS_UNDOREAD}) << keep;
    EXPECT_FALSE(bUndoAvailable);
    // The failed restore left the edited events, so the starting ones are put back by hand for the
    // next cut.
    ClearTrack(0);
    AddEvents(0, {Note(0, 60, 100, 480), WithData(EV_LYRIC, 480, std::string("la\0", 3)), Note(960, 62, 100, 480)});
  }
}

TEST_F(UndoTest, NoPlaceForTheFileMeans1083AndNoSnapshot) {
  const char* szOld = std::getenv("TMPDIR");
  // Copied, because the pointer from getenv may not survive the setenv that follows. The old
  // setting is put back before the checks, so later tests do not inherit it.
  const std::string old = szOld ? szOld : "";
  ::setenv("TMPDIR", "/nonexistent/tivrel-undo", 1);
  SaveUndo(-1, 1);
  if (szOld)
    ::setenv("TMPDIR", old.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_FALSE(bUndoAvailable);
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_NOTEMPFILE});
}

// A disk that fills while the snapshot is written: what was written is not kept as a snapshot.
TEST_F(UndoTest, ASnapshotThatCannotBeWrittenWholeIsDroppedWith1083) {
  std::vector<EVENT> stMany;
  for (LONG i = 0; i < 20000; ++i) stMany.push_back(Channel(0xB0, i, 7, 1));
  AddEvents(0, stMany);
  rlimit stOld{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &stOld), 0);
  // Only the soft limit is lowered. A process may raise it again up to the hard limit, whereas a
  // lowered hard limit could not be raised without privileges.
  rlimit stSmall = stOld;
  stSmall.rlim_cur = 4096;
  // By default SIGXFSZ ends the process; ignored, it lets the write past 4096 bytes fail with an
  // error that SaveUndo can handle.
  const auto fnOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &stSmall), 0);
  SaveUndo(0, 1);
  const std::string path = szUndoPath;
  ::setrlimit(RLIMIT_FSIZE, &stOld);
  std::signal(SIGXFSZ, fnOldHandler);
  EXPECT_FALSE(bUndoAvailable);
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_NOTEMPFILE});
  // Either no path was kept or the partly written file has been removed.
  EXPECT_TRUE(path.empty() || !fs::exists(path));
  EXPECT_EQ(Events(0).size(), 20000u);
}

}  // namespace
